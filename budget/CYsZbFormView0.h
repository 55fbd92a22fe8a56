#pragma once
// The header form of the income budget tables (收入预算编制): date, processing number, summary and operation class.
#include "budget/CYsZbFormView.h"

class CYsZbFormView0 : public CYsZbFormView {
    Q_OBJECT
public:
    enum : int { IDD = 921 };
    CYsZbFormView0();
    ~CYsZbFormView0() override;
};
