#pragma once
// The ledger-record search (template 107, "分类账记录搜索"): reviewed journal
// rows found by summary text, account with its sub-accounts, amount or
// amount range, side and months, listed with their vouchers. Module 1
// searches P0 with Subt; any other module PX with XM, showing DZ.
#include "books/SearchRow.h"
#include "forms/CLxDoc.h"

#include <QString>

#include <optional>

class CLxDocTemplate;

class CMarkyDoc : public CLxDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 107;
    static constexpr int kQueryTextCount = 9;
    // Column ids.
    enum { kYear = 2, kMonth = 3, kDay = 4, kVoucher = 5, kCode = 6, kName = 7, kSummary = 8, kSide = 9, kAmount = 20 };
    // Cells behind the shown ones.
    enum { kNameCell = 0, kDateCell = 1 };

    CMarkyDoc();
    ~CMarkyDoc() override;

    // The template with its one form, for a module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber);
    static QStringList DefaultQueryTexts(const QString& year);

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    void MakeDefaultHeaderBlocks(FormDefinition& def) override;
    bool IsReadOnly() override;
    // The condition dialog; FALSE on cancel, and the search does not open.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;

    // The rows of the search, read again.
    void FillSearchResult();
    bool SearchesAccounts() const { return m_nModule == 1; }
    QString AccountTable() const;
    // The cell of a column id in a row; "" when the column is not shown.
    QString RowCell(int row, int columnId) const;

    // The search the rows come from; none before the condition dialog's OK.
    std::optional<LedgerSearchQuery> m_search;
    QString m_yearText;
    QString m_caption;
};
