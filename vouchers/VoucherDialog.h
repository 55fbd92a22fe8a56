#pragma once
// Dialog 796 "生成会计记账凭证": the base of the wizards that turn another
// module's data into one general-ledger voucher. It asks for the date,
// number and attachments; the subclass makes the lines; the base merges and
// checks them and stores the voucher, unreviewed and made by the logged-in
// operator, together with the subclass's own step after storing, as one
// unit of work in which a month closed meanwhile is refused.
#include "ledger/VoucherEntry.h"
#include "ui/PlacementDialog.h"
#include "vouchers/VoucherRecord.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;
class QTextEdit;

// Who makes the voucher and the year its date is first proposed in: the
// session's, handed on by the document or application that opens the wizard.
struct VoucherMaker {
    QString operatorNo;
    int year = 0;
};

class VoucherDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum {
        IDD = 796,
        IDC_YEAR = 1001,
        IDC_MONTH = 1002,
        IDC_DAY = 1003,
        IDC_NUMBER = 1004,
        IDC_ATTACHMENTS = 1005,
        IDC_MAX_NUMBER = 1006,
        IDC_EXPLANATION = 1007,
    };

    // month: "01".."12", the month the voucher starts in.
    VoucherDialog(CDaoDatabase* db, const QString& month, const QString& caption, const VoucherMaker& maker,
                  QWidget* parent = nullptr);
    ~VoucherDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // Hook run first in the initialisation.
    virtual void PrepareFields();
    // Merges lines of one account and direction, puts the debits first and
    // checks that every account is a leaf of the chart; 0 stops the OK.
    virtual int CheckLines();
    // Fills the lines; 0 when it made none (it has said why).
    virtual int MakeLines();
    // Why the lines made hold no amount, told after the refusal of an empty
    // voucher ("" when there is nothing to add).
    virtual QString NoLinesReason() const;
    // What the stored voucher leaves out, told after "凭证生成完毕！" (""
    // when there is nothing to add).
    virtual QString DoneNote() const;
    // Runs once the voucher is stored with at least one line, inside the
    // same transaction: an engine error here undoes the voucher too, and so
    // does RefuseSavedVoucher.
    virtual void OnVoucherSaved();

    // "&B.最大号": the next number of the typed number's category in the typed month.
    void OnMaxNumber();
    // The date typed: a number the dialog proposed and the user left as it
    // was follows the period of the date (the month typed while the date is
    // not whole), so that it is never one the period has used.
    void OnDateEdited();

    const VoucherRecord& Header() const { return m_header; }
    const VoucherEntryArray& Lines() const { return m_lines; }

protected:
    void DoDataExchange(bool save) override;
    void SetExplanation(const QString& text) { m_explanation = text; }
    // From OnVoucherSaved: the whole voucher is undone and the text shown.
    void RefuseSavedVoucher(const QString& text) { m_savedRefusal = text; }
    VoucherEntryArray& EditLines() { return m_lines; }
    // A date set here before the dialog runs is the one it proposes.
    VoucherRecord& EditHeader() { return m_header; }
    CDaoDatabase* Database() const { return m_db; }
    const VoucherMaker& Maker() const { return m_maker; }

private:
    // An error box, then the focus on the control.
    void Refuse(const QString& text, int focusId);
    // Header and lines stored through the one store of vouchers, with the
    // closed months checked in its transaction; false when the month was
    // closed meanwhile, the number was refused, no line had an amount or
    // OnVoucherSaved refused (the message is shown and nothing stays).
    bool StoreVoucher();
    // The explanation shown in its box, five whole lines high.
    void ShowExplanation();
    // The period the fields' date falls in, else the month typed; "" when
    // neither is one of the year's.
    QString PeriodOfFields() const;
    // The next number of the category of the number shown, in the period,
    // proposed in the number field.
    void ProposeNumber(const QString& period);

    CFilterEdit* m_edits[5] = {};
    QTextEdit* m_explanationEdit = nullptr;
    QString m_year;
    QString m_month;
    QString m_day;
    QString m_attachments;
    QString m_explanation;
    QString m_startMonth;
    QString m_caption;
    QString m_savedRefusal;
    // The number last proposed and the period it was proposed for.
    QString m_proposed;
    QString m_proposedPeriod;
    VoucherRecord m_header;
    VoucherEntryArray m_lines;
    VoucherMaker m_maker;
    CDaoDatabase* m_db;
};
