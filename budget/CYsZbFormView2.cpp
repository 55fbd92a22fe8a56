/*
 * Runs dialog 923, which creates and loads its expenditure controls after the number controls;
 * saving takes the base and number steps.
 */
#include "budget/CYsZbFormView2.h"

CYsZbFormView2::CYsZbFormView2()
    : CYsZbFormView(IDD)
{
}

CYsZbFormView2::~CYsZbFormView2() = default;

void CYsZbFormView2::InitForm()
{
    InitNumberControls();
    InitExpenditureControls();
}

void CYsZbFormView2::SaveToDocument()
{
    CYsZbFormView::SaveToDocument();
    SaveNumberFields();
}

void CYsZbFormView2::LoadFromDocument()
{
    LoadBaseFields();
    LoadNumberFields();
    LoadExpenditureFields();
}
