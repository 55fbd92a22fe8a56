#pragma once
// The header form of the superior and reserve indicator documents: the shared fields with the document number and the body.
#include "budget/CYsZbFormView.h"

class CYsZbFormView1 : public CYsZbFormView {
    Q_OBJECT
public:
    enum : int { IDD = 922 };
    CYsZbFormView1();
    ~CYsZbFormView1() override;

    void SaveToDocument() override;
    void LoadFromDocument() override;

protected:
    void InitForm() override;
};
