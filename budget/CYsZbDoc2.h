#pragma once
// 支出指标明细表 (template 222): the expenditure distributions, forms 0
// (支出指标文书（一）) and 2 (支出指标文书（二）); a stored distribution
// of class 10 or 20 shows the odd form with its source subjects.
#include "budget/CYsZbDoc.h"

class CYsZbDoc2 : public CYsZbDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 222;

    CYsZbDoc2(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CYsZbDoc2() override;

    void MakeDefaultFormHeader(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    bool AskQueryParameters(int load) override;
    // The base checks, then the document number.
    bool ValidateHeader() override;
};
