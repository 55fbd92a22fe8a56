#pragma once
// The ledger ("分类账", template 102): the book of one account, an account
// list or a code pattern over a range of months. The account decides the
// format each time it is prepared (0 three-column, 1 quantity, 2 foreign
// currency, 9 multi-column); the format is kept as the form number, so each
// format has its own stored layout. The engines compute the rows, the row
// output turns them into grid rows: one text per shown column, then four
// extra cells (date, voucher number, full summary, voucher number taken from
// the summary) that the view reads to drill down and to print.
// The document never writes to the journal.
#include "books/LedgerQuery.h"
#include "forms/CLxDoc.h"

#include <QList>
#include <QString>
#include <QStringList>

class CLxDocTemplate;
class LedgerRow;
class MultiColumnLedgerRow;
class QuantityLedgerRow;

class CZwSanLDoc : public CLxDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 102;
    static constexpr int kQueryTextCount = 13;
    static constexpr int kExtraCellCount = 4;

    // Ledger formats, kept in the form number.
    enum Format { kThreeColumn = 0, kQuantity = 1, kForeignCurrency = 2, kMultiColumn = 9 };
    // Column ids (a shown column has 100 added).
    enum Column {
        kYearColumn = 2,
        kMonthColumn = 3,
        kDayColumn = 4,
        kVoucherColumn = 5,
        kSummaryColumn = 6,
        kDebitColumn = 20,
        kCreditColumn = 22,
        kDirectionColumn = 23,
        kBalanceColumn = 24,
        kDebitQuantityColumn = 30,
        kCreditQuantityColumn = 32,
        kBalanceQuantityColumn = 34,
        kDebitPriceColumn = 40,
        kCreditPriceColumn = 42,
        kBalancePriceColumn = 44,
        kOperatorColumn = 50,
    };
    // The extra cells behind the shown ones, counted from the first.
    enum ExtraCell { kDateCell = 0, kVoucherCell = 1, kFullSummaryCell = 2, kSummaryVoucherCell = 3 };

    CZwSanLDoc();
    ~CZwSanLDoc() override;

    // The template with its one form, for the accounting module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber);
    // "01","12","","0","1","0","1","0","1","0","5","0","".
    static QStringList DefaultQueryTexts();

    // ---- hooks of the form document -------------------------------------------
    // Stores the query texts under form 0 whatever the format shown.
    void OnCloseDocument() override;
    void InitQueryParameters() override;
    // The base definition, the title template, and for format 9 the amount
    // columns and header blocks of the current column page.
    void BuildDefinition() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    // Start month, end month and code of a drill-down.
    bool AcceptArguments(QStringList arguments) override;
    // Dialog 860 in its query mode; FALSE on cancel.
    bool AskQueryParameters(int load) override;
    // PrepareAccount, BuildRows, ReplaceYearPlaceholder.
    void LoadRows() override;
    void MakeDefaultHeaderBlocks(FormDefinition& def) override;
    // Cells left empty by the row output stay empty (no balance on year
    // totals); the others take their column's decimals.
    void FormatNumberColumns() override;
    // The session's operator may see the vouchers behind the rows: the
    // general ledger's right 14, asked at the moment of use.
    bool MayViewVouchers() const;

    // ---- the ledger's own steps (subclasses replace them) -------------------------
    // Current account, full name, period caption, format, auxiliary name,
    // title and detail mode.
    virtual void PrepareAccount();
    // Runs the engine of the format and its row output, then the formula and
    // number columns; the number of ledger rows.
    virtual int BuildRows();
    // Engine rows to grid rows; a year-end row may be appended to the array.
    // The number of ledger rows.
    virtual int OutputAmountRows(QList<LedgerRow>& rows);
    virtual int OutputQuantityRows(QList<QuantityLedgerRow>& rows);
    // The rows of the current column page.
    virtual int OutputMultiColumnRows(int count, QList<MultiColumnLedgerRow>& rows);

    // ---- further operations ----------------------------------------------------------
    // Rebuilds the account list with every account that has journal rows
    // below it (with the multi-column option only those, without it also
    // those with rows of their own); the new count.
    int ExpandAccountList();
    // Format 9: columns of the account and its rows; the row count.
    int PrepareMultiColumnRows(QList<MultiColumnLedgerRow>& rows);
    // The book's title (m_definition.sFna) for the format.
    virtual void SetLedgerTitle(int format);
    // A heading over 10 bytes split in two lines ('\') at its middle, when
    // the header has at least three rows.
    QString SplitHeaderText(const QString& text) const;
    // "#fy" in the header blocks becomes the year ("2017年").
    void ReplaceYearPlaceholder();
    // The column pages of the multi-column ledger from its column counts,
    // the first-page setting and the repeat option.
    void UpdateColumnPages();

    // ---- values the view reads ---------------------------------------------------------
    int GetFormat() const { return m_formEntry.nForm; }
    // "P0" for the accounting module (kind 1), else "PX".
    QString Journal() const;
    // 1 the chart of accounts, 0 the item chart.
    int AccountKind() const;
    // What the document's books read: journal, accounts, months, entry states.
    LedgerQuery Query() const;
    // Detail rows: extra cell 2 (voucher) set; for module kind 2 extra cell 4.
    bool IsDetailRow(int row) const;
    // Extra cell i (0..3) of a grid row; "" when missing.
    QString ExtraCell(int row, int cell) const;

    // The direction of a balance: "借" above 0.00001, "贷" below -0.00001, else "平".
    static QString DirectionText(double balance);
    // amount / quantity when |quantity| > 0.00001 and amount × quantity > 0.0001, else 0.
    static double UnitPrice(double amount, double quantity);
    // Summary text of a year total or a year-end row ("本年累计", "结转下年"
    // once blanks, tabs and line ends are taken out).
    static bool IsYearTotalOrCarry(const QString& summary);
    // An amount cell: at most mostDecimals, zero blank, no separators.
    static QString AmountText(double value, int mostDecimals);

    // ---- query and state (names of the ledger's query) ----------------------------------
    QStringList m_accountList;          // query text 12
    int m_accountCount = 0;
    int m_currentAccount = 0;           // index into the account list
    QString m_accountCode;              // code, ';' list or pattern (query text 2)
    QString m_accountFullName;
    QString m_startMonth;               // query text 0
    QString m_endMonth;                 // query text 1
    QString m_yearText;
    QString m_periodCaption;
    QString m_auxiliaryName;            // unit or currency name
    int m_outputChoice = 0;             // 0 automatic, 1 detail, 2 month summary (text 3)
    int m_detailMode = 1;               // 1 detail rows, 0 month rows (text 4)
    int m_summaryAccount = 0;           // pattern, list, or account with sub-accounts
    int m_includeUnreviewed = 0;        // text 5
    int m_secondState = 1;              // text 6, "本账"
    int m_withSubAccountPages = 0;      // text 11
    int m_columnCount = 0;              // multi-column
    int m_debitColumnCount = 0;
    int m_firstPageSetting = 5;         // text 10, "首页金额栏数"
    int m_firstPageColumns = 0;
    int m_columnPageCount = 0;
    int m_currentColumnPage = 0;
    int m_pageFirstColumn = 0;
    int m_pageColumnCount = 0;
    int m_pageDebitColumnCount = 0;
    int m_firstAmountCell = 0;          // grid position of the first amount column
    int m_multiColumnOption = 0;        // text 7, "多栏账"
    int m_hideEmptyColumns = 1;         // text 8, "隐藏空栏"
    int m_repeatDateSummary = 0;        // text 9
    QStringList m_columnCodes;
    QStringList m_columnNames;
    QList<int> m_columnWidths;
    QString m_titleTemplate;

protected:
    // Fills the extra cells of a grid row.
    void PutExtraCells(QStringList& cells, const QString& date, const QString& voucherNo,
                       const QString& summary) const;
    // Puts the text into the shown column with that id; nothing when it is hidden.
    void PutCell(QStringList& cells, int id, const QString& text) const;
    // The next year's file exists, or for "P0" the business month is 12.
    bool IsYearFinished() const;
    // The end date of period 12, eight digits.
    QString YearEndDate() const;
    // Appends a grid row and its blank mark.
    void AppendGridRow(const QStringList& cells, const QString& mark);
    // Format 9 after the base definition: amount columns and header blocks.
    void AddMultiColumnDefinition();
    // Formats 0, 1 and 2: the blocks over the date columns.
    void AddDateHeaderBlocks(FormDefinition& def, int half);
    // One heading over the upper rows of the columns and one below each of
    // them when all stand side by side; else a full-height block per column.
    void AddGroupHeaderBlocks(FormDefinition& def, int half, const QList<int>& ids, const QString& upper,
                              const QStringList& lower);

private:
    void WriteQueryText(int index, const QString& text);
    // The display position of each column id (-1 hidden), taken once per
    // output so that each cell is put without a walk over the columns.
    void IndexShownColumns();
    void PutShown(QStringList& cells, int id, const QString& text) const;
    // Within an output: a blank grid row with its extra cells and its date,
    // voucher and summary columns (the summary up to its TAB) filled.
    QStringList MakeLedgerRow(const QString& year, const QString& month, const QString& day, const QString& voucherNo,
                              const QString& summary, QString& mark);

    QList<int> m_shownAt;
};
