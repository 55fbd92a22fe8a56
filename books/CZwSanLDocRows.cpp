// The ledger's rows: the engine of the format, its rows turned into grid
// rows, the year-end row and the column pages of the multi-column ledger.
#include "books/CZwSanLDoc.h"

#include "books/AmountLedger.h"
#include "books/LedgerRow.h"
#include "books/MultiColumnLedger.h"
#include "books/MultiColumnLedgerRow.h"
#include "books/QuantityLedger.h"
#include "books/QuantityLedgerRow.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "shell/BusinessPeriods.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/WaitPopup.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// IsYearTotalOrCarry removes the blanks again, so this spaced text still counts as 结转下年 and its
// row gets no direction or balance.
const QString kCarryForward = QStringLiteral("  结 转 下 年");

// Amounts carry at most two decimals, quantities and prices four.
constexpr int kAmountDecimals = 2;
constexpr int kQuantityDecimals = 4;

} // namespace

// ---- cell texts ------------------------------------------------------------------------------

QString CZwSanLDoc::DirectionText(double balance)
{
    // A band of 0.00001 on both sides counts as zero, so a remainder such as 0.000004 from adding
    // doubles reads as 平.
    if (balance > 0.00001) {
        return QStringLiteral("借");
    }
    if (balance < -0.00001) {
        return QStringLiteral("贷");
    }
    return QStringLiteral("平");
}

// The price is 0 unless amount and quantity agree in sign and are large enough: 100 and 4 give 25,
// as do -100 and -4, while -100 and 4 give 0. The quantity test also rules out a zero divisor.
double CZwSanLDoc::UnitPrice(double amount, double quantity)
{
    return std::fabs(quantity) > 0.00001 && amount * quantity > 0.0001 ? amount / quantity : 0.0;
}

bool CZwSanLDoc::IsYearTotalOrCarry(const QString& summary)
{
    const QString bare = RemoveChars(summary, u" \n\t\r\n");
    return bare == u"本年累计" || bare == u"结转下年";
}

QString CZwSanLDoc::AmountText(double value, int mostDecimals)
{
    return StripSeparators(FormatNumber(value, 0, 0, mostDecimals));
}

void CZwSanLDoc::PutCell(QStringList& cells, int id, const QString& text) const
{
    const int column = FindShownColumn(id);
    if (column >= 0 && column < m_nShown && column < cells.size()) {
        cells[column] = text;
    }
}

// Fills the table PutShown reads: column id to position among the shown columns, -1 for an id not
// shown. The output methods run this before making rows. With ids 5, 7 and 9 and 7 hidden, 5 maps
// to 0 and 9 to 1.
void CZwSanLDoc::IndexShownColumns()
{
    m_shownAt = QList<int>(100, -1);
    int shown = 0;
    for (const FormColumn& column : std::as_const(m_definition.m_columns)) {
        if (!column.IsShown()) {
            continue;
        }
        // The id is the index into 100 slots, so it must lie between 0 and 99. If an id occurs
        // twice, the first shown column keeps it.
        int& at = m_shownAt[column.ColumnId()];
        if (at < 0) {
            at = shown;
        }
        ++shown;
    }
}

void CZwSanLDoc::PutShown(QStringList& cells, int id, const QString& text) const
{
    const int column = m_shownAt.value(id % 100, -1);
    // The extra cells lie directly behind the shown ones, so the bound m_nShown keeps a shown text
    // from overwriting them.
    if (column >= 0 && column < m_nShown && column < cells.size()) {
        cells[column] = text;
    }
}

// Stores the date, voucher number and whole summary behind the shown cells, where the view finds
// them even if their columns are hidden. A summary "rent\t12" also puts "12" into a cell of its
// own, while MakeLedgerRow shows "rent".
void CZwSanLDoc::PutExtraCells(QStringList& cells, const QString& date, const QString& voucherNo,
                               const QString& summary) const
{
    if (cells.size() < m_nShown + kExtraCellCount) {
        cells.resize(m_nShown + kExtraCellCount);
    }
    cells[m_nShown + kDateCell] = date;
    cells[m_nShown + kVoucherCell] = voucherNo;
    cells[m_nShown + kFullSummaryCell] = summary;
    const qsizetype tab = summary.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        cells[m_nShown + kSummaryVoucherCell] = summary.mid(tab + 1);
    }
}

// The date is the three parts joined, such as "20240315"; the view compares its first six
// characters to tell months apart.
QStringList CZwSanLDoc::MakeLedgerRow(const QString& year, const QString& month, const QString& day,
                                      const QString& voucherNo, const QString& summary, QString& mark)
{
    QStringList cells;
    MakeBlankRow(cells, mark);
    PutExtraCells(cells, year + month + day, voucherNo, summary);
    PutShown(cells, kYearColumn, year);
    PutShown(cells, kMonthColumn, month);
    PutShown(cells, kDayColumn, day);
    PutShown(cells, kVoucherColumn, voucherNo);
    PutShown(cells, kSummaryColumn, GetField(summary, 0, QLatin1Char('\t')));
    return cells;
}

void CZwSanLDoc::AppendGridRow(const QStringList& cells, const QString& mark)
{
    m_rows.append(cells);
    m_rowMarks.append(mark);
}

// An adjacent year file settles the question; without one, the journal must be P0 and the month
// 12. No session means false, hence no carry row.
bool CZwSanLDoc::IsYearFinished() const
{
    COperEnv* session = CurrentSession();
    if (!session) {
        return false;
    }
    COperEnv& env = *session;
    if (!env.GetAdjacentYearFile(false).isEmpty()) {
        return true;
    }
    return Journal() == QLatin1String("P0") && env.GetMonth(true) == 12;
}

QString CZwSanLDoc::YearEndDate() const
{
    return m_pDatabase ? GetPeriodDateText(m_pDatabase, 12, true) : QString();
}

void CZwSanLDoc::FormatNumberColumns()
{
    // An empty cell is a figure the ledger does not show, not a zero.
    FormatNumberCells(true);
}

// ---- building -------------------------------------------------------------------------------------

int CZwSanLDoc::BuildRows()
{
    m_columnCount = 0;
    m_debitColumnCount = 0;
    int count = 0;
    const int format = GetFormat();
    if (format == kMultiColumn) {
        QList<MultiColumnLedgerRow> rows;
        // The order matters: the accounts give the number of columns, that number gives the slice
        // of the current page, and the definition must stand before OutputMultiColumnRows indexes
        // its shown columns.
        const int built = PrepareMultiColumnRows(rows);
        UpdateColumnPages();
        BuildDefinition();
        SetLedgerTitle(format);
        count = OutputMultiColumnRows(built, rows);
    } else if (format == kThreeColumn) {
        QList<LedgerRow> rows;
        if (m_detailMode == 1) {
            BuildAmountLedger(Query(), rows, m_pDatabase);
        } else {
            BuildMonthlyLedger(Query(), rows, m_pDatabase);
        }
        count = OutputAmountRows(rows);
    } else {
        QList<QuantityLedgerRow> rows;
        BuildQuantityLedger(Query(), rows, m_pDatabase);
        count = OutputQuantityRows(rows);
    }
    // The blank row is not counted: an empty ledger still returns 0.
    if (m_rows.isEmpty()) {
        AddBlankRow();
    }
    CalculateFormulaColumns();
    FormatNumberColumns();
    return count;
}

int CZwSanLDoc::PrepareMultiColumnRows(QList<MultiColumnLedgerRow>& rows)
{
    m_debitColumnCount = ListMultiColumnAccounts(AccountKind(), m_accountCode, m_columnCodes, m_columnNames,
                                                 m_columnWidths, m_pDatabase);
    m_columnCount = int(m_columnCodes.size());
    BuildMultiColumnLedger(Query(), m_columnCodes, m_debitColumnCount, m_detailMode == 0, rows, m_pDatabase);
    // Which columns are empty is known once the rows are built, so they are dropped last, from the
    // lists and the rows together.
    if (m_hideEmptyColumns) {
        m_columnCount = RemoveEmptyColumns(m_columnCodes, m_columnNames, m_columnWidths, m_debitColumnCount, rows);
    }
    return int(rows.size());
}

// Splits n columns into pages: the first takes f - 1, later ones f + 4 - 4 * r, because a page
// that does not repeat date and summary has room for four more. Without a positive setting, the
// earlier page size stays in use.
void CZwSanLDoc::UpdateColumnPages()
{
    const int n = m_columnCount;
    const int d = m_debitColumnCount;
    const int s = m_firstPageSetting;
    const int r = m_repeatDateSummary != 0 ? 1 : 0;
    if (s > 0) {
        // Counts the pages when the first holds i - 1 columns, rounding the later ones up. For n =
        // 20, i = 8 and r = 1, 13 columns remain at 8 a page, so 2 + 1 = 3.
        const auto pages = [&](int i) {
            if (i > n) {
                return 1;
            }
            const int rest = n - i + 1;
            const int step = i - 4 * r + 4;
            return (rest + step - 1) / step + 1;
        };
        const int wanted = pages(s);
        int first = s;
        // Lowers the size while the page count stays the same, to even out the pages. In that
        // example 7 still gives 3 pages but 6 gives 4, so 7 is kept: 6, 7 and 7 columns.
        for (int i = s - 1; i >= 1 && pages(i) == wanted; --i) {
            first = i;
        }
        m_columnPageCount = wanted;
        m_firstPageColumns = first;
    }
    const int f = m_firstPageColumns;
    const int later = f + 4 - 4 * r;
    // With pages of 6, 7 and 7 columns the starts are 0, 6 and 13. A page index past the last
    // column falls back to the first page.
    m_pageFirstColumn = m_currentColumnPage <= 0 ? 0 : f - 1 + later * (m_currentColumnPage - 1);
    if (m_currentColumnPage < 0 || m_pageFirstColumn >= n) {
        m_currentColumnPage = 0;
        m_pageFirstColumn = 0;
    }
    const int end = std::min(f - 1 + later * m_currentColumnPage, n);
    m_pageColumnCount = std::max(0, end - m_pageFirstColumn);
    // Debit columns come first in the list, so the page holds those before index d. With d = 8 the
    // three example pages hold 6, 2 and 0.
    if (m_pageFirstColumn >= d) {
        m_pageDebitColumnCount = 0;
    } else if (end >= d) {
        m_pageDebitColumnCount = d - m_pageFirstColumn;
    } else {
        m_pageDebitColumnCount = m_pageColumnCount;
    }
}

// ---- row output ------------------------------------------------------------------------------------

int CZwSanLDoc::OutputAmountRows(QList<LedgerRow>& rows)
{
    m_rows.clear();
    m_rowMarks.clear();
    IndexShownColumns();
    WaitPopup wait;
    if (rows.isEmpty()) {
        return 0;
    }
    // The carry row joins the caller's list, so it passes through the loop below and counts in the
    // result.
    if (std::fabs(rows.last().balance) > 0.00001 && IsYearFinished()) {
        LedgerRow carry;
        carry.SetDate(YearEndDate());
        carry.summary = kCarryForward;
        rows.append(carry);
    }
    for (const LedgerRow& row : std::as_const(rows)) {
        QString mark;
        QStringList cells = MakeLedgerRow(row.year, row.month, row.day, row.voucherNo, row.summary, mark);
        PutShown(cells, kOperatorColumn, row.operatorNo);
        PutShown(cells, kDebitColumn, AmountText(row.debit, kAmountDecimals));
        PutShown(cells, kCreditColumn, AmountText(row.credit, kAmountDecimals));
        // A row with a voucher keeps its balance even if its summary reads like a year total.
        if (!row.voucherNo.isEmpty() || !IsYearTotalOrCarry(row.summary)) {
            PutShown(cells, kDirectionColumn, DirectionText(row.balance));
            PutShown(cells, kBalanceColumn, AmountText(std::fabs(row.balance), kAmountDecimals));
        }
        AppendGridRow(cells, mark);
    }
    return int(rows.size());
}

int CZwSanLDoc::OutputQuantityRows(QList<QuantityLedgerRow>& rows)
{
    m_rows.clear();
    m_rowMarks.clear();
    IndexShownColumns();
    WaitPopup wait;
    if (rows.isEmpty()) {
        return 0;
    }
    const QuantityLedgerRow& last = rows.last();
    // Absolute values are added so that amount and quantity cannot cancel out; amount 0 with
    // quantity 3 still carries. The reference last must not be read after the append, which may
    // move the elements.
    if (std::fabs(last.balanceAmount) + std::fabs(last.balanceQuantity) > 0.000001 && IsYearFinished()) {
        QuantityLedgerRow carry;
        carry.SetDate(YearEndDate());
        carry.summary = kCarryForward;
        rows.append(carry);
    }
    for (const QuantityLedgerRow& row : std::as_const(rows)) {
        QString mark;
        QStringList cells = MakeLedgerRow(row.year, row.month, row.day, row.voucherNo, row.summary, mark);
        PutShown(cells, kOperatorColumn, row.operatorNo);
        PutShown(cells, kDebitColumn, AmountText(row.debitAmount, kAmountDecimals));
        PutShown(cells, kCreditColumn, AmountText(row.creditAmount, kAmountDecimals));
        PutShown(cells, kDebitQuantityColumn, AmountText(row.debitQuantity, kQuantityDecimals));
        PutShown(cells, kCreditQuantityColumn, AmountText(row.creditQuantity, kQuantityDecimals));
        PutShown(cells, kDebitPriceColumn,
                AmountText(UnitPrice(row.debitAmount, row.debitQuantity), kQuantityDecimals));
        PutShown(cells, kCreditPriceColumn,
                AmountText(UnitPrice(row.creditAmount, row.creditQuantity), kQuantityDecimals));
        if (!row.voucherNo.isEmpty() || !IsYearTotalOrCarry(row.summary)) {
            PutShown(cells, kDirectionColumn, DirectionText(row.balanceAmount));
            PutShown(cells, kBalanceQuantityColumn, AmountText(std::fabs(row.balanceQuantity), kQuantityDecimals));
            PutShown(cells, kBalancePriceColumn,
                    AmountText(UnitPrice(row.balanceAmount, row.balanceQuantity), kQuantityDecimals));
            PutShown(cells, kBalanceColumn, AmountText(std::fabs(row.balanceAmount), kAmountDecimals));
        }
        AppendGridRow(cells, mark);
    }
    return int(rows.size());
}

int CZwSanLDoc::OutputMultiColumnRows(int count, QList<MultiColumnLedgerRow>& rows)
{
    m_rows.clear();
    m_rowMarks.clear();
    IndexShownColumns();
    count = std::clamp(count, 0, int(rows.size()));
    if (count == 0) {
        return 0;
    }
    const MultiColumnLedgerRow& last = rows[count - 1];
    bool open = false;
    // The columns of the current page decide about the carry row; value() reads a missing column
    // as 0.
    for (int j = 0; j < m_pageColumnCount; ++j) {
        open = open || std::fabs(last.columns.value(m_pageFirstColumn + j)) > 0.000001;
    }
    if (open && IsYearFinished()) {
        MultiColumnLedgerRow carry;
        carry.SetColumnCount(last.ColumnCount());
        carry.SetDate(YearEndDate());
        carry.summary = kCarryForward;
        // Inserted at count, since the list may be longer than the part being output.
        rows.insert(count, carry);
        ++count;
    }
    for (int i = 0; i < count; ++i) {
        const MultiColumnLedgerRow& row = rows[i];
        QString mark;
        QStringList cells = MakeLedgerRow(row.year, row.month, row.day, row.voucherNo, row.summary, mark);
        if (!row.voucherNo.isEmpty() || !IsYearTotalOrCarry(row.summary)) {
            PutShown(cells, kDirectionColumn, DirectionText(row.balance));
            PutShown(cells, kBalanceColumn, AmountText(std::fabs(row.balance), kAmountDecimals));
        }
        for (int j = 0; j < m_pageColumnCount; ++j) {
            // Amount cells are addressed by position: with m_firstAmountCell 7 and a page starting
            // at column 6, j = 2 fills cell 9 from column 8.
            const int cell = m_firstAmountCell + j;
            if (cell >= 0 && cell < m_nShown) {
                cells[cell] = AmountText(row.columns.value(m_pageFirstColumn + j), kAmountDecimals);
            }
        }
        AppendGridRow(cells, mark);
    }
    return count;
}
