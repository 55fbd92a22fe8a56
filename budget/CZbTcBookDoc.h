#pragma once
// 三栏式指标账: indicator documents in date order with own-level and
// superior indicators side by side, a running balance, month totals and
// year-to-date lines.
#include "budget/CZbBookDoc.h"

class CZbTcBookDoc : public CZbBookDoc {
    Q_OBJECT
public:
    CZbTcBookDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CZbTcBookDoc() override;

    void InitQueryParameters() override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // Dialog 935; FALSE on cancel.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    void UpdateHeadTexts() override;
};
