#pragma once
// Dialog 928 "新增资金账户" / "修改资金账户": one account, checked and saved
// on OK; a refusal keeps the dialog open with what was typed.
#include "ledger/ChartAccess.h"
#include "treasury/BankAccountDialogBase.h"

class BankAccountEditDialog : public BankAccountDialogBase {
    Q_OBJECT
public:
    enum : int {
        IDD = 928,
        IDC_NUMBER = 1018,
        IDC_HOLDER = 1019,
        IDC_ADDRESS = 1020,
        IDC_SUBJECT = 1028,
        IDC_SUBJECT_PICK = 1029,
        IDC_SUBJECT_NAME = 1030,
        IDC_CODE = 1031,
    };

    // year: the open file's accounting year; an account opened in a later
    // year is refused (0: not checked).
    BankAccountEditDialog(const ItemLedger& itemLedger, bool isNew, const QString& code, int year,
                          CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~BankAccountEditDialog() override;

    // A new account starts from this one's fields with the next free code.
    void StartFrom(const BankAccountRow& account);

    bool OnInitDialog() override;
    bool ValidateOK() override;

protected:
    void DoDataExchange(bool save) override;

private:
    void RefreshSubjectName();
    // The subject and its picker are enabled for fiscal accounts (kind 2) alone.
    void ApplySubjectRule();
    void OnPickSubject();
    void Refuse(const QString& text, QWidget* focus);

    bool m_isNew;
    bool m_startGiven = false;
    QString m_oldCode;
    int m_year;
    QString m_subjectName;
    CFilterEdit* m_code = nullptr;
    CFilterEdit* m_number = nullptr;
    CFilterEdit* m_holder = nullptr;
    WordComboBox* m_address = nullptr;
    CFilterEdit* m_subject = nullptr;
    QLineEdit* m_subjectNameEdit = nullptr;
    QPushButton* m_subjectPick = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
