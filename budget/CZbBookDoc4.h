#pragma once
// 单位指标支出账: a unit's indicators against its expenditure from the
// vouchers and the payment slips, with the quotas issued and used.
#include "budget/CZbBookDoc3.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;

class CZbBookDoc4 : public CZbBookDoc3 {
    Q_OBJECT
public:
    static constexpr int kTemplate = 227;

    CZbBookDoc4(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CZbBookDoc4() override;

    // The template the ledger module of the other editions registers.
    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    void MakeDefaultColumns(FormDefinition& def) override;
    void LoadRows() override;
};
