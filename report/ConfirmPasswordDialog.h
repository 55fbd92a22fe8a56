#pragma once
// Dialog 837 "确认密码": the changed report passwords typed once more. A
// password that is not to be confirmed (empty) has its field disabled.
#include "ui/CLxDlg.h"

#include <QString>

class CFilterEdit;

class ConfirmPasswordDialog : public CLxDlg {
    Q_OBJECT
public:
    ConfirmPasswordDialog(const QString& readToConfirm, const QString& writeToConfirm, QWidget* parent = nullptr);
    ~ConfirmPasswordDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

private:
    QString m_read;
    QString m_write;
    CFilterEdit* m_writeEdit = nullptr;
    CFilterEdit* m_readEdit = nullptr;
};
