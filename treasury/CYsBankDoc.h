#pragma once
// The account table (template 230, "银行账户表"): the bank and fund accounts
// a filter (dialog 929) selects, as a read-only form that prints and exports
// like any other; each row keeps its account code in a hidden cell. The
// filter is the form's ten query texts.
#include "forms/CLxDoc.h"
#include "fiscal/ConfiguredDocument.h"
#include "ledger/ChartAccess.h"
#include "treasury/BankAccountRow.h"


class CYsBankDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    // The chart's rights of the operator, as the account list opens.
    ChartAccess ChartRights(int kind) const;
    static constexpr int kTemplate = 230;
    static constexpr int kCodeColumn = 1;
    static constexpr int kNumberColumn = 5;

    CYsBankDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CYsBankDoc() override;

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // The account number is always shown.
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    // Opening asks the filter; the form is never made new.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    // Keeps the filter in the query texts.
    void OnCloseDocument() override;

    // The account code of a row; "" for a blank row.
    QString RowCode(int row) const;
    // The session's year, which the account editor checks opening dates
    // against.
    int SessionYear() const;
    // Whether the session's operator sets up accounts.
    bool MaySetAccounts() const;

    BankAccountRow m_filter;
    bool m_inUse = false;
    bool m_closedOnly = false;

private:
    void StoreFilter();
};
