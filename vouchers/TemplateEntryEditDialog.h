/*
 * Declares the dialog through which one template line is entered, checked and stored. The caller
 * passes a record and whether it is new, runs the dialog and reads Record() after OK. The control
 * pointers are created in the constructor with the dialog as parent, so Qt deletes them with it.
 */
#pragma once
// Adds a line of an entry template or changes one (dialog 873): line
// number, summary, account or mask, dimension flags, direction and the two
// fetch formulas. OK means the line was written; Record() holds it.
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"
#include "vouchers/TemplateEntryRecord.h"

#include <array>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

class TemplateEntryEditDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 873,
        IDC_ENTRY_NUMBER = 1019,
        IDC_ENTRY_SUMMARY = 1020,
        IDC_ENTRY_ACCOUNT = 1021,
        IDC_ENTRY_DEBIT = 1022,
        IDC_ENTRY_CREDIT = 1023,
        IDC_ENTRY_AMOUNT = 1024,
        IDC_ENTRY_QUANTITY = 1025,
        IDC_ENTRY_PICK = 1027,
        IDC_ENTRY_FLAG1 = 1036, // to 1040
    };
    // The largest number that fits the three digits of the line-number edit.
    static constexpr int kMostNumber = 999;
    // Limit in bytes, applied to both formulas.
    static constexpr int kFormulaBytes = 250;

    TemplateEntryEditDialog(CDaoDatabase* db, const QString& templateNumber, const TemplateEntryRecord& record,
                            bool isNew, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~TemplateEntryEditDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    // Holds the record passed in until a write succeeds, so it is the stored line only after OK.
    const TemplateEntryRecord& Record() const { return m_record; }
    QPlainTextEdit* AmountEdit() const { return m_amount; }
    QPlainTextEdit* QuantityEdit() const { return m_quantity; }
    QRadioButton* CreditButton() const { return m_credit; }

protected:
    void DoDataExchange(bool save) override;

private:
    void OnPickAccount();
    void Warn(const QString& text, QWidget* control);

    // Not deleted here; it must stay open while the dialog runs.
    CDaoDatabase* m_db;
    QString m_templateNumber;
    TemplateEntryRecord m_record;
    bool m_isNew;
    // Row key for an update, unaffected by edits to m_number.
    QString m_former;
    QString m_number;
    QString m_summary;
    QString m_account;
    CFilterEdit* m_numberEdit = nullptr;
    CFilterEdit* m_summaryEdit = nullptr;
    CFilterEdit* m_accountEdit = nullptr;
    QPlainTextEdit* m_amount = nullptr;
    QPlainTextEdit* m_quantity = nullptr;
    QRadioButton* m_debit = nullptr;
    QRadioButton* m_credit = nullptr;
    std::array<QCheckBox*, TemplateEntryRecord::kFlagCount> m_flags{};

private:
    ChartAccessFor m_chartAccess;
};
