#pragma once
// The voucher summary (template 101, "记账凭证汇总表"): the debit and
// credit totals of the chosen vouchers' lines per account, one level of the
// chart at a time under an account prefix. Read-only; the choice of
// vouchers is made in the voucher list and kept with the form.
#include "ledger/VoucherEntry.h"
#include "vouchers/VoucherOperatorDoc.h"

#include <QString>

class CLxDocTemplate;

class CLxzwpzAllDoc : public VoucherOperatorDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 101;
    // Month (2), "_", voucher number (4).
    static constexpr int kItemLength = 7;

    CLxzwpzAllDoc();
    ~CLxzwpzAllDoc() override;

    // The template with its one form, for the module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber);

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    bool AcceptArguments(QStringList arguments) override;
    // The voucher list in selection mode; opens only with a voucher chosen.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;

    // The lines of the selection summed per account one level below the
    // prefix and per direction, debit first; the number of lines. The
    // selection's rows in SysCsTab are gone afterwards, also after an error.
    static int SummarizeVouchers(const QString& selection, const QString& prefix, VoucherEntryArray& lines,
                                 CDaoDatabase* db);

    // The code in the account column of a row; "" when the column is hidden.
    QString RowCode(int row) const;
    // The account has sub-accounts.
    bool HasSubAccounts(const QString& code) const;
    // The number of whole items of the selection.
    int SelectionCount() const { return int(sVoucherSelection.size() / kItemLength); }

    QString sAccountPrefix;
    QString sVoucherSelection;
};
