#pragma once
// 上下级指标对账单: what this year file allocated to a unit against what
// the unit's own year file recorded as received from above. The unit's
// file is opened read-only for one load and closed after it.
#include "budget/CZbBookDoc3.h"

class CZbBookDoc5 : public CZbBookDoc3 {
    Q_OBJECT
public:
    CZbBookDoc5(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CZbBookDoc5() override;

    void MakeDefaultColumns(FormDefinition& def) override;
    // A unit that is not found, has no year file or whose file does not
    // open is told and gives no statement.
    void LoadRows() override;
};
