/*
 * Runs dialog 922: the number controls are created, loaded and saved after the fields that every
 * variant shares.
 */
#include "budget/CYsZbFormView1.h"

CYsZbFormView1::CYsZbFormView1()
    : CYsZbFormView(IDD)
{
}

CYsZbFormView1::~CYsZbFormView1() = default;

void CYsZbFormView1::InitForm()
{
    InitNumberControls();
}

void CYsZbFormView1::SaveToDocument()
{
    CYsZbFormView::SaveToDocument();
    SaveNumberFields();
}

void CYsZbFormView1::LoadFromDocument()
{
    LoadBaseFields();
    LoadNumberFields();
}
