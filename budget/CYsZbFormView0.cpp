/*
 * Ties the shared header form to dialog 921 and adds nothing.
 */
#include "budget/CYsZbFormView0.h"

CYsZbFormView0::CYsZbFormView0()
    : CYsZbFormView(IDD)
{
}

CYsZbFormView0::~CYsZbFormView0() = default;
