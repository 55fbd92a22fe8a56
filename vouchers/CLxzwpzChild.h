#pragma once
// The voucher window: the form window with, on its toolbar, the drop-down
// of the voucher's fetch flag (control 1100, "0" to "9") and the voucher
// keys: F11 reviews or cancels the review, Ctrl+PgUp and Ctrl+PgDn step
// through the chosen vouchers, Ctrl+F2 takes the highest number + 1.
#include "forms/CFormChildFrm.h"

class QComboBox;

class CLxzwpzChild : public CFormChildFrm {
    Q_OBJECT
public:
    enum : int { IDC_FETCH_FLAG = 1100 };

    CLxzwpzChild();
    ~CLxzwpzChild() override;

    // nullptr when the toolbar could not take it.
    QComboBox* FetchFlagCombo() const { return m_fetchFlag; }

protected:
    int OnCreate(fw::CreateContext& context) override;

private:
    void CreateFetchFlagCombo();

    QComboBox* m_fetchFlag = nullptr;
};
