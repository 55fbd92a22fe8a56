#pragma once
// The header form of the expenditure indicator documents: the document number, the operation class with the allocations and their source, title, body, notes and signatory.
#include "budget/CYsZbFormView.h"

class CYsZbFormView2 : public CYsZbFormView {
    Q_OBJECT
public:
    enum : int { IDD = 923 };
    CYsZbFormView2();
    ~CYsZbFormView2() override;

    void SaveToDocument() override;
    void LoadFromDocument() override;

protected:
    void InitForm() override;
};
