#pragma once
// 上级指标文书 (template 221, form 0: class 11, operation 1) and
// 本级预留指标表 (form 1: class 22), opened from filter dialog 925.
#include "budget/CYsZbDoc.h"

class CYsZbDoc1 : public CYsZbDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 221;

    CYsZbDoc1(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CYsZbDoc1() override;

    void MakeDefaultFormHeader(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    bool AskQueryParameters(int load) override;
    // The base checks, then the document number.
    bool ValidateHeader() override;
};
