#pragma once
// An operator sets, changes or cancels his own password: first the old one
// is checked, then the new one is entered twice. It is stored hashed.
#include "ui/CLxDlg.h"

class CDaoDatabase;
class CFilterEdit;
class QLabel;

class PasswordDialog : public CLxDlg {
    Q_OBJECT
public:
    PasswordDialog(CDaoDatabase* db, const QString& operatorNo, QWidget* parent = nullptr);
    ~PasswordDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // 0 while the old password is to be checked, 1 once the new one is entered.
    int Stage() const { return m_stage; }

protected:
    void DoDataExchange(bool save) override;

private:
    CDaoDatabase* m_db;
    QString m_operatorNo;
    QString m_entry;
    QString m_confirm;
    int m_stage = 0;
    QLabel* m_label = nullptr;
    QLabel* m_confirmLabel = nullptr;
    CFilterEdit* m_entryEdit = nullptr;
    CFilterEdit* m_confirmEdit = nullptr;
};
