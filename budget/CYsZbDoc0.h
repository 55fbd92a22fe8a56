#pragma once
// 收入预算表 (template 220): the income budget documents, on the income
// subjects (groups 0 to 2), opened from list dialog 924.
#include "budget/CYsZbDoc.h"

class CYsZbDoc0 : public CYsZbDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 220;

    CYsZbDoc0(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CYsZbDoc0() override;

    void MakeDefaultFormHeader(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    bool AskQueryParameters(int load) override;
    // The template list always keeps form 0.
    void OnCloseDocument() override;
};
