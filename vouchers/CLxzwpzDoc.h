#pragma once
// The accounting voucher (记账凭证) as a form document: one voucher, its
// header as a VoucherRecord and its lines as grid rows. It opens a voucher
// chosen in the voucher list or starts a new one, steps through the
// vouchers selected there, keeps the head fields and the header in step,
// decides whether the voucher may be edited, tells whether it differs from
// the stored one, and saves it whole.
//
// Form 0 shows summary, account, (name), debit and credit; form 1 adds the
// quantity or foreign amount and the rate, and is used while a line's
// account keeps a quantity or a currency. Each row carries three cells
// after the shown ones: the account's full name, its FZ and the quantity.
#include "ledger/VoucherEntry.h"
#include "vouchers/VoucherOperatorDoc.h"
#include "vouchers/VoucherRecord.h"

#include <QString>
#include <QStringList>

class CLxzwpzDoc : public VoucherOperatorDoc {
    Q_OBJECT
public:
    // Column ids.
    enum { kSummary = 1, kAccount = 2, kAccountName = 3, kQuantity = 10, kRate = 14, kDebit = 20, kCredit = 22 };
    // Cells behind the shown ones.
    enum { kNameCell = 0, kAttributeCell = 1, kQuantityCell = 2 };
    static constexpr int kQueryTextCount = 15;
    // The selection that stands for one new voucher.
    static constexpr const char* kNewVoucherKey = "1234567";

    CLxzwpzDoc();
    ~CLxzwpzDoc() override;

    void SetTitle(const QString& title) override;
    void OnCloseDocument() override;
    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    // Without the right to make vouchers, on a reviewed voucher and on
    // another operator's voucher.
    bool IsReadOnly() override;
    // A drill-down names one voucher by its selection key.
    bool AcceptArguments(QStringList arguments) override;
    // load 1: the voucher list chooses; load 0: a new voucher, for those
    // who may make one.
    bool AskQueryParameters(int load) override;
    void MakeInitialRows() override;
    void LoadRows() override;
    // toText 1: header to field; 0: field to header.
    void UpdateNote(int field, QString& text, int toText) override;
    bool SaveData(int argument) override;
    bool GetSavePrompt(QString& text) override;

    // The grid rows of the edited header's stored lines.
    virtual void LoadLines();
    // A derived voucher's own rows, written after the header and before the
    // lines; FALSE undoes the save.
    virtual bool SaveExtraRows(const VoucherRecord& header, const VoucherEntryArray& lines, CDaoDatabase* db);
    // Why the save would leave out a row the user typed ("" when it is kept
    // or blank): an account without an amount, an amount without an account.
    virtual QString LeftOutReason(int row);

    // Saves with the messages of a refusal; FALSE when nothing was stored.
    bool SaveVoucher(int flag);
    // Why the voucher on screen cannot be stored ("" when it can), its valid
    // lines into lines: the date, the number, the rows. Reads the file, so
    // it runs in the save's transaction.
    QString CheckBeforeStore(VoucherEntryArray& lines);
    // Every view's cell being edited is taken as leaving it would take it,
    // so that a save stores what the windows show.
    void CommitEditedCells();
    // The valid lines of the grid; returns the bad rows' count.
    int CheckVoucherRows(VoucherEntryArray& lines, QList<int>* badRows = nullptr);
    // The head fields into the header, then the date check; "" when sound.
    QString CheckVoucherDateField();
    // A date field left: the number the window proposed for a new voucher,
    // while the field shows it as proposed, becomes the first free number of
    // the period the date on screen falls in (of the month typed while the
    // date is not whole). TRUE when the number field changed.
    bool FollowDateWithNumber();
    // Whether the voucher on screen differs from the stored one.
    bool IsChanged();

    // Stepping through the vouchers chosen in the list; FALSE when there
    // is nowhere to go or the user kept the voucher on screen.
    bool FindAdjacentVoucher(VoucherRecord& header, bool forward);
    bool MoveToVoucher(bool forward);
    bool HasQuantityAccount() const;
    // Every grid row as a line, blank rows too, with its name cell, FZ and
    // account mark.
    void CollectRows(VoucherEntryArray& lines, QStringList& names, QString& attributes, QString& marks) const;
    void AppendLineRows(const VoucherEntryArray& lines, const QStringList& names, const QString& attributes,
                        const QString& marks);
    // TRUE for an empty or unknown account and one without multi-dimensional
    // sub-accounts.
    bool GetAccountOpAttribute(const QString& account);
    // Switches between the plain and the quantity form, rebuilding the layout.
    void SetFormNumber(int form);

    // The voucher list's first query texts, in the session's year.
    static QStringList DefaultListTexts();

    // The cell of a column id in a row; "" when the column is not shown.
    QString RowCell(int row, int columnId) const;
    void SetRowCell(int row, int columnId, const QString& text);

    VoucherRecord m_edited;
    VoucherRecord m_loaded;
    QString m_preparerText;
    QString m_reviewerText;
    int m_selectionIndex = 0;
    QString m_selection;
    // The vouchers the list showed when one of them alone was opened from
    // it: stepping to the previous and next voucher goes through them.
    QString m_listed;
    // The keys the window steps through: the selection, or the listed
    // vouchers around the one voucher opened from the list.
    const QString& StepKeys() const { return m_listed.isEmpty() ? m_selection : m_listed; }

private:
    // The number proposed for the new voucher and the period it is of;
    // empty for a stored voucher.
    QString m_proposedNumber;
    QString m_proposedPeriod;

    void FillOperatorTexts();
    void FillRowFromLine(QStringList& row, const VoucherEntry& line, const QString& name, const QString& attribute,
                         int quantityDecimals);
};
