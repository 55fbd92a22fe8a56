/*
 * Shows and prints the ledger held by the document, and turns commands into changes of the
 * document's state. The handlers for accounts, column pages and options change a member and call
 * OnReload, which has the document rebuild its rows and then brings widths, cursor and scroll
 * sizes into line. Printing works on those same rows: OnPaginate puts carry rows among them and
 * notes the positions in arInsertedRows, and OnEndPrinting must follow to take them out.
 * PrintSelectedAccounts walks the same state through accounts and column pages, and OnDraw adds
 * the red rules to printed detail pages.
 */
#include "books/CZwSanLView.h"

#include "books/CZwSanLDoc.h"
#include "books/VoucherDrillDown.h"
#include "core/NumberFormat.h"
#include "forms/FormNote.h"
#include "ledger/CZwDataType.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/BookViewIds.h"
#include "resources/FormResource.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"
#include "ui/PrintRun.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kText = QStringLiteral("TEXT");
const QString kCarryOut = QStringLiteral("  过  次  页");
const QString kCarryIn = QStringLiteral("  承  前  页");
// A COLORREF holds blue, green and red from the high byte down, so the low byte is the red one.
constexpr COLORREF kRed = 0x0000FF;

QString CarriedNumber(double value, int mostDecimals)
{
    return CLxDoc::StripSeparators(FormatNumber(value, 0, 0, mostDecimals, true));
}

// The price of a carried amount and quantity: empty unless both agree in sign.
QString CarriedPrice(double amount, double quantity)
{
    if (std::fabs(quantity) > 0.00001 && amount * quantity > 0.00001) {
        return CarriedNumber(amount / quantity, 4);
    }
    return QString();
}

// The summary without blanks, tabs and line breaks.
QString Stripped(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

CZwSanLView::CZwSanLView()
{
    MapCommand(ID_VIEW_VOUCHER, [this] { OnViewVoucher(); });
    MapCommand(ID_BOOK_RELOAD, [this] { OnReload(); });
    // The three output commands share one handler; 0, 1 and 2 are the values of m_outputChoice
    // that IsContextCommandEnabled compares.
    MapCommand(ID_OUTPUT_AUTO, [this] { OnOutputMode(0); });
    MapCommand(ID_OUTPUT_DETAIL, [this] { OnOutputMode(1); });
    MapCommand(ID_OUTPUT_SUMMARY, [this] { OnOutputMode(2); });
    MapCommand(ID_FIRST_OPTION, [this] { OnToggleFirstOption(); });
    MapCommand(ID_SECOND_OPTION, [this] { OnToggleSecondOption(); });
    MapCommand(ID_PREVIOUS_ACCOUNT, [this] { OnPreviousAccount(); });
    MapCommand(ID_NEXT_ACCOUNT, [this] { OnNextAccount(); });
    MapCommand(ID_LEFT_COLUMN_PAGE, [this] { OnLeftColumnPage(); });
    MapCommand(ID_RIGHT_COLUMN_PAGE, [this] { OnRightColumnPage(); });
    MapCommand(fw::ID_FILE_PRINT, [this] { PrintSelectedAccounts(false); });
    MapCommand(ID_OVERLAY_PRINT, [this] { PrintSelectedAccounts(true); });
    // Every other way to the printer takes the carry rows out afterwards too.
    MapCommand(fw::ID_FILE_PRINT_DIRECT, [this] { RunPrint(fw::ID_FILE_PRINT_DIRECT); });
    MapCommand(fw::ID_FILE_PRINT_PREVIEW, [this] { RunPrint(fw::ID_FILE_PRINT_PREVIEW); });
    MapCommand(ID_OVERLAY_PREVIEW, [this] {
        OnOverlayPreview();
        OnEndPrinting();
    });
    for (int id : {ID_OUTPUT_AUTO, ID_OUTPUT_DETAIL, ID_OUTPUT_SUMMARY, ID_PREVIOUS_ACCOUNT, ID_NEXT_ACCOUNT,
                   ID_LEFT_COLUMN_PAGE, ID_RIGHT_COLUMN_PAGE, ID_VIEW_VOUCHER}) {
        // The id is captured by value because the update runs long after the loop variable is
        // gone.
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(id)); });
    }
}

CZwSanLView::~CZwSanLView() = default;

// The cast gives null when there is no document or one of another type, which is why the callers
// test the result.
CZwSanLDoc* CZwSanLView::GetLedgerDocument() const
{
    return qobject_cast<CZwSanLDoc*>(GetDocument());
}

void CZwSanLView::OnInitialUpdate()
{
    CForthView::OnInitialUpdate();
    // The ledger's keys belong to its own window only.
    if (fw::ChildFrame* frame = GetParentFrame()) {
        fw::AccelTable& keys = frame->Accelerators();
        keys.Add(QStringLiteral("F5"), ID_BOOK_RELOAD);
        keys.Add(QStringLiteral("Ctrl+PgUp"), ID_PREVIOUS_ACCOUNT);
        keys.Add(QStringLiteral("Ctrl+PgDown"), ID_NEXT_ACCOUNT);
        keys.Add(QStringLiteral("Ctrl+Left"), ID_LEFT_COLUMN_PAGE);
        keys.Add(QStringLiteral("Ctrl+Right"), ID_RIGHT_COLUMN_PAGE);
        keys.Add(QStringLiteral("Ctrl+P"), fw::ID_FILE_PRINT);
        keys.Add(QStringLiteral("Ctrl+T"), ID_OVERLAY_PRINT);
    }
}

// ---- refresh and reload -----------------------------------------------------------------------

void CZwSanLView::RefreshFromDocument()
{
    nFormFootRows = 0;
    // The noted positions belong to the rows before the rebuild. If they were kept, a later
    // OnEndPrinting would remove ledger rows that now stand there.
    arInsertedRows.clear();
    CForthView::RefreshFromDocument();
    CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc || doc->GetFormat() != CZwSanLDoc::kMultiColumn) {
        return;
    }
    // Each column-page layout keeps its own stored widths.
    const bool first = doc->m_currentColumnPage == 0;
    // The key for the stored widths combines the kind of page with its number of columns, four
    // leading ones included where they are shown. A first page with 6 amount columns gives 110, a
    // later one with 7 gives 211 with repeated date and summary and 307 without.
    const int b = first ? 1 : (doc->m_repeatDateSummary ? 2 : 3);
    const int c = doc->m_pageColumnCount + (first || doc->m_repeatDateSummary ? 4 : 0);
    printSettings.LoadFieldWidths(doc->m_pDatabase, doc->m_nFlag, QString::number(100 * b + c));
    SyncColumnWidths();
}

// The handlers change members such as m_currentAccount and leave the rest to this method.
// PrepareAccount comes before BuildRows, so that the rows are queried for the account now current,
// and the view is refreshed once the rows are complete.
void CZwSanLView::OnReload()
{
    CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc) {
        return;
    }
    doc->PrepareAccount();
    doc->BuildRows();
    doc->ReplaceYearPlaceholder();
    if (doc->GetRowCount() == 0) {
        doc->AddBlankRow();
    }
    RefreshFromDocument();
    // A selection may reach over rows that no longer exist, so it is collapsed before the current
    // row is clamped to the new count.
    Cursor().Collapse();
    nTextRows = doc->GetRowCount();
    if (Cursor().ClampRow(nTextRows)) {
        EnsureCurrentCellVisible();
        LoadCurrentCell();
    }
    UpdateScrollSizes(true);
}

void CZwSanLView::OnOutputMode(int choice)
{
    CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc) {
        return;
    }
    doc->m_outputChoice = choice;
    // Automatic choice means detail unless m_summaryAccount is set: choice 0 gives 1 for
    // m_summaryAccount 0 and 0 otherwise, choice 1 gives 1 and choice 2 gives 0.
    const int detail = choice == 0 ? (doc->m_summaryAccount == 0 ? 1 : 0) : (choice == 1 ? 1 : 0);
    // The rows depend on the resolved mode, not on the choice. Going from automatic to detail
    // while automatic already meant detail saves the reload.
    if (detail != doc->m_detailMode) {
        doc->m_detailMode = detail;
        OnReload();
    }
    // The next opening starts with the same choice.
    QStringList& texts = doc->QueryTexts();
    // The list may be shorter than its full length, so it is padded before entries 3 and 4 are
    // assigned by index.
    while (texts.size() < CZwSanLDoc::kQueryTextCount) {
        texts.append(QString());
    }
    texts[3] = QString::number(choice);
    texts[4] = QString::number(doc->m_detailMode);
}

void CZwSanLView::OnToggleFirstOption()
{
    if (CZwSanLDoc* doc = GetLedgerDocument()) {
        // One member serves both modules; the menu labels this option 包含未核凭证 for module 1 and
        // 含对方账户账簿记录 otherwise.
        doc->m_includeUnreviewed = doc->m_includeUnreviewed ? 0 : 1;
        OnReload();
    }
}

void CZwSanLView::OnToggleSecondOption()
{
    if (CZwSanLDoc* doc = GetLedgerDocument()) {
        doc->m_secondState = doc->m_secondState ? 0 : 1;
        OnReload();
    }
}

void CZwSanLView::OnPreviousAccount()
{
    CZwSanLDoc* doc = GetLedgerDocument();
    // The enabling test also bounds the step: with 3 accounts the index stays between 0 and 2.
    if (doc && IsContextCommandEnabled(ID_PREVIOUS_ACCOUNT)) {
        // Another account can have fewer column pages, so its display starts at the first.
        doc->m_currentColumnPage = 0;
        --doc->m_currentAccount;
        OnReload();
    }
}

void CZwSanLView::OnNextAccount()
{
    CZwSanLDoc* doc = GetLedgerDocument();
    if (doc && IsContextCommandEnabled(ID_NEXT_ACCOUNT)) {
        doc->m_currentColumnPage = 0;
        ++doc->m_currentAccount;
        OnReload();
    }
}

void CZwSanLView::OnLeftColumnPage()
{
    CZwSanLDoc* doc = GetLedgerDocument();
    if (doc && IsContextCommandEnabled(ID_LEFT_COLUMN_PAGE)) {
        // Changing the index is enough, because the reload works out the page's slice of columns
        // again in UpdateColumnPages.
        --doc->m_currentColumnPage;
        OnReload();
    }
}

void CZwSanLView::OnRightColumnPage()
{
    CZwSanLDoc* doc = GetLedgerDocument();
    if (doc && IsContextCommandEnabled(ID_RIGHT_COLUMN_PAGE)) {
        ++doc->m_currentColumnPage;
        OnReload();
    }
}

// ---- head texts, menu and enabling ----------------------------------------------------------

QString CZwSanLView::ColumnPagePrefix() const
{
    const CZwSanLDoc* doc = GetLedgerDocument();
    // A multi-column ledger gets the prefix even with a single page, then "1-"; page index 1 gives
    // "2-".
    if (!doc || (doc->GetFormat() != CZwSanLDoc::kMultiColumn && doc->m_columnPageCount <= 1)) {
        return QString();
    }
    return QStringLiteral("%1-").arg(doc->m_currentColumnPage + 1);
}

void CZwSanLView::FillNoteText(FormNote& note)
{
    const CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc) {
        return;
    }
    if (note.sNote == u"账户代码") {
        note.sWords = doc->m_accountCode;
    } else if (note.sNote == u"账户名称") {
        note.sWords = doc->m_accountFullName;
    } else if (note.sNote == u"日期") {
        note.sWords = doc->m_periodCaption;
    } else if (note.sNote == u"辅助核算") {
        note.sWords = doc->m_auxiliaryName;
    } else if (note.sNote == u"套打页码" || note.sNote == u"页码") {
        // Here just the marker #pc is replaced, so the rest of the page number text stays, whereas
        // the notes above are overwritten whole.
        note.sWords.replace(QStringLiteral("#pc"), ColumnPagePrefix());
    }
}

void CZwSanLView::AddContextMenuItems(fw::Menu& popup)
{
    const CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc) {
        return;
    }
    const int format = doc->GetFormat();
    // The position moves on with each insertion, which keeps the items in the order written here,
    // ahead of the cut command.
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    if (format == CZwSanLDoc::kThreeColumn || format == CZwSanLDoc::kMultiColumn) {
        popup.InsertMenu(at++, ID_OUTPUT_AUTO, QStringLiteral("自动选择输出方式"));
        popup.InsertMenu(at++, ID_OUTPUT_DETAIL, QStringLiteral("输出明细记录"));
        popup.InsertMenu(at++, ID_OUTPUT_SUMMARY, QStringLiteral("输出汇总记录"));
    }
    if (LedgerModuleOf(*doc)) {
        popup.InsertMenu(at++, ID_VIEW_VOUCHER, QStringLiteral("查凭证"));
    }
    popup.InsertSeparator(at++);
    if (doc->m_nModule == 1) {
        popup.InsertMenu(at++, ID_FIRST_OPTION, QStringLiteral("包含未核凭证"));
    } else {
        popup.InsertMenu(at++, ID_SECOND_OPTION, QStringLiteral("含本账户账簿记录"));
        popup.InsertMenu(at++, ID_FIRST_OPTION, QStringLiteral("含对方账户账簿记录"));
    }
    popup.InsertSeparator(at++);
    // The count the stepping commands use: a book by item pages through
    // combinations that are not in the account list.
    if (doc->m_accountCount > 1) {
        popup.InsertMenu(at++, ID_PREVIOUS_ACCOUNT, QStringLiteral("上一个账户\tCtrl+PgUp"));
        popup.InsertMenu(at++, ID_NEXT_ACCOUNT, QStringLiteral("下一个账户\tCtrl+PgDown"));
        popup.InsertSeparator(at++);
    }
    if (format == CZwSanLDoc::kMultiColumn && doc->m_columnPageCount > 1) {
        popup.InsertMenu(at++, ID_LEFT_COLUMN_PAGE, QStringLiteral("左栏页\tCtrl+←"));
        popup.InsertMenu(at++, ID_RIGHT_COLUMN_PAGE, QStringLiteral("右栏页\tCtrl+→"));
        popup.InsertSeparator(at++);
    }
    // The position is looked up afresh, since this item has another anchor and the insertions
    // above have shifted the menu.
    popup.InsertMenu(PositionBefore(popup, fw::ID_EDIT_SELECT_ALL), ID_BOOK_RELOAD, QStringLiteral("刷新"));
}

bool CZwSanLView::IsContextCommandChecked(int command)
{
    const CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc) {
        return false;
    }
    if (command == ID_FIRST_OPTION) {
        return doc->m_includeUnreviewed != 0;
    }
    return command == ID_SECOND_OPTION && doc->m_nModule == 2 && doc->m_secondState != 0;
}

// Serves both the menu's enabling and the handlers' own bounds checks. Without a document the
// commands other than the voucher one count as enabled; their handlers then return on the null
// document.
bool CZwSanLView::IsContextCommandEnabled(int command)
{
    const CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc) {
        return command != ID_VIEW_VOUCHER;
    }
    const int accounts = doc->m_accountCount;
    const bool paged = doc->GetFormat() == CZwSanLDoc::kMultiColumn && doc->m_columnPageCount > 1;
    switch (command) {
    case ID_PREVIOUS_ACCOUNT: return accounts > 1 && doc->m_currentAccount > 0;
    case ID_NEXT_ACCOUNT: return accounts > 1 && doc->m_currentAccount < accounts - 1;
    case ID_LEFT_COLUMN_PAGE: return paged && doc->m_currentColumnPage > 0;
    case ID_RIGHT_COLUMN_PAGE: return paged && doc->m_currentColumnPage < doc->m_columnPageCount - 1;
    case ID_VIEW_VOUCHER: return CanViewVoucher();
    // The output choice already in force is disabled, so the menu offers the other two.
    case ID_OUTPUT_AUTO: return doc->m_outputChoice != 0;
    case ID_OUTPUT_DETAIL: return doc->m_outputChoice != 1;
    case ID_OUTPUT_SUMMARY: return doc->m_outputChoice != 2;
    default: return true;
    }
}

// ---- the voucher of a row ---------------------------------------------------------------------

bool CZwSanLView::CanViewVoucher() const
{
    // The voucher number comes from the extra cells, so the command works even when the voucher
    // column is hidden. The cursor must be in the text area, as its row is the one looked up.
    const CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc || !LedgerModuleOf(*doc) || !doc->MayViewVouchers() || !Cursor().InText()) {
        return false;
    }
    // Posted interest carries the voucher number '0': no voucher stands behind it.
    const QString voucher = doc->ExtraCell(Cursor().nCurRow(), CZwSanLDoc::kVoucherCell).trimmed();
    return !voucher.isEmpty() && voucher != QLatin1String("0");
}

QString CZwSanLView::VoucherKey(int row) const
{
    const CZwSanLDoc* doc = GetLedgerDocument();
    return doc ? VoucherOpenKey(doc->ExtraCell(row, CZwSanLDoc::kDateCell),
                                doc->ExtraCell(row, CZwSanLDoc::kVoucherCell), doc->m_pDatabase)
               : QString();
}

void CZwSanLView::OnViewVoucher()
{
    // The right is checked here as well: a key or a script reaches the
    // handler without the menu's enabling.
    if (CanViewVoucher()) {
        // CanViewVoucher has already established that there is a document, so the pointer is used
        // without another test.
        OpenVoucherForm(LedgerModuleOf(*GetLedgerDocument()), VoucherKey(Cursor().nCurRow()));
    }
}

// ---- printing ---------------------------------------------------------------------------------

void CZwSanLView::OnPaginate()
{
    CZwSanLDoc* doc = GetLedgerDocument();
    arInsertedRows.clear();
    // Carry rows belong to the detail output; a summary ledger is printed with its rows unchanged.
    if (!doc || !doc->m_detailMode) {
        return;
    }
    const int pageRows = GetVisibleRowCount(true);
    // A page without rows would make the remainder below divide by zero.
    if (pageRows < 1) {
        return;
    }
    // A column that is not shown gives a negative index, which the helpers put and value pass
    // over, so the code below needs no case for each format.
    const int voucherCol = doc->FindShownColumn(CZwSanLDoc::kVoucherColumn);
    const int summaryCol = doc->FindShownColumn(CZwSanLDoc::kSummaryColumn);
    const int debitQtyCol = doc->FindShownColumn(CZwSanLDoc::kDebitQuantityColumn);
    const int debitPriceCol = doc->FindShownColumn(CZwSanLDoc::kDebitPriceColumn);
    const int debitCol = doc->FindShownColumn(CZwSanLDoc::kDebitColumn);
    const int creditQtyCol = doc->FindShownColumn(CZwSanLDoc::kCreditQuantityColumn);
    const int creditPriceCol = doc->FindShownColumn(CZwSanLDoc::kCreditPriceColumn);
    const int creditCol = doc->FindShownColumn(CZwSanLDoc::kCreditColumn);
    const int multiCount = doc->GetFormat() == CZwSanLDoc::kMultiColumn ? doc->m_pageColumnCount : 0;
    const int firstAmount = doc->m_firstAmountCell;

    // Running debit and credit totals of quantity and amount; the list after them holds one total
    // for each amount column on this page.
    double qd = 0, ad = 0, qc = 0, ac = 0;
    QList<double> columns(multiCount, 0.0);
    QStringList blank;
    QString blankMark;
    doc->MakeBlankRow(blank, blankMark);

    QList<QStringList>& rows = doc->m_rows;
    QStringList& marks = doc->m_rowMarks;
    const auto put = [](QStringList& row, int col, const QString& text) {
        if (col >= 0 && col < row.size()) {
            row[col] = text;
        }
    };
    const auto value = [](const QStringList& row, int col) { return col >= 0 ? TextToDouble(row.value(col)) : 0.0; };
    // Positions are noted as they are at the moment of insertion and in rising order, which is
    // what lets OnEndPrinting undo them from the back. Rows and marks must grow together.
    const auto insert = [&](int at, const QStringList& row) {
        rows.insert(at, row);
        marks.insert(std::min<qsizetype>(at, marks.size()), blankMark);
        arInsertedRows.append(at);
    };

    // The size is read anew on each pass because the loop itself inserts rows.
    for (int i = 0; i < rows.size(); ++i) {
        // A row that is not a detail row, such as a total, restarts the sums, so a carried figure
        // covers the detail rows since then.
        if (!doc->IsDetailRow(i)) {
            qd = ad = qc = ac = 0;
            std::fill(columns.begin(), columns.end(), 0.0);
        }
        // True for the last line of a page: with 20 rows to a page, i = 19. If rows 18 and 19 are
        // details, the carry-out row goes in at 19 and the carry-in row at 20, and the old row 19
        // moves to 21, the second line of the next page.
        if (i > 0 && i % pageRows == pageRows - 1 && doc->IsDetailRow(i)) {
            if (doc->IsDetailRow(i - 1)) {
                // Starting from a copy of the previous row keeps its balance and direction. Its
                // extra cells come along too, so RedRuleKind still sees a voucher of the same
                // month and draws no rule at the page break.
                QStringList carry = rows[i - 1];
                put(carry, voucherCol, QString());
                put(carry, summaryCol, kCarryOut);
                put(carry, debitQtyCol, CarriedNumber(qd, 4));
                put(carry, creditQtyCol, CarriedNumber(qc, 4));
                // The price is worked out from the totals, as prices cannot be added: 2 at 10 and
                // 8 at 5 make 60 for 10, so 6.
                put(carry, debitPriceCol, CarriedPrice(ad, qd));
                put(carry, creditPriceCol, CarriedPrice(ac, qc));
                put(carry, debitCol, CarriedNumber(ad, 2));
                put(carry, creditCol, CarriedNumber(ac, 2));
                for (int j = 0; j < multiCount; ++j) {
                    put(carry, firstAmount + j, CarriedNumber(columns[j], 2));
                }
                insert(i, carry);
                // Only the summary changes, so the new page opens with the very figures the old
                // one closed with.
                put(carry, summaryCol, kCarryIn);
                insert(i + 1, carry);
                i += 2;
            } else {
                // The detail row starts the next page.
                insert(i, blank);
                i += 1;
            }
        }
        // The row is added after the page break was handled, so a carried sum stops at the row
        // before it. The figures are read back from the cell texts.
        if (doc->IsDetailRow(i)) {
            const QStringList& row = rows[i];
            qd += value(row, debitQtyCol);
            ad += value(row, debitCol);
            qc += value(row, creditQtyCol);
            ac += value(row, creditCol);
            for (int j = 0; j < multiCount; ++j) {
                columns[j] += value(row, firstAmount + j);
            }
        }
    }
    nTextRows = doc->GetRowCount();
}

void CZwSanLView::OnEndPrinting()
{
    CZwSanLDoc* doc = GetLedgerDocument();
    if (doc && !arInsertedRows.isEmpty()) {
        // Removal runs from the last position to the first, because taking out a row shifts those
        // behind it. With positions 19 and 20, removing 19 first would leave 20 pointing at a
        // ledger row. A second call finds the list empty and removes nothing.
        for (auto it = arInsertedRows.crbegin(); it != arInsertedRows.crend(); ++it) {
            if (*it >= 0 && *it < doc->m_rows.size()) {
                doc->m_rows.removeAt(*it);
                if (*it < doc->m_rowMarks.size()) {
                    doc->m_rowMarks.removeAt(*it);
                }
            }
        }
    }
    arInsertedRows.clear();
    if (doc) {
        nTextRows = std::max(doc->GetRowCount(), 1);
    }
}

bool CZwSanLView::OnPreparePrinting(CPrintInfo& info)
{
    const bool accepted = CForthView::OnPreparePrinting(info);
    if (!accepted) {
        // A refused print goes no further, so rows inserted up to here are taken out at once.
        OnEndPrinting();
    } else if (const CZwSanLDoc* doc = GetLedgerDocument()) {
        nTextRows = doc->GetRowCount();
    }
    return accepted;
}

void CZwSanLView::RunPrint(int commandId)
{
    // Taken out also when the print run throws.
    struct EndPrinting {
        CZwSanLView* view;
        ~EndPrinting() { view->OnEndPrinting(); }
    } end{this};
    Print(commandId);
}

// Prints the current account and column page once, through the base classes' own methods. The
// guard takes the carry rows out before PrintSelectedAccounts moves on, also when printing throws.
void CZwSanLView::PrintOnce(bool overlay)
{
    struct EndPrinting {
        CZwSanLView* view;
        ~EndPrinting() { view->OnEndPrinting(); }
    } end{this};
    if (overlay) {
        CSecondView::OnOverlayPrint();
    } else {
        CThirdView::OnFilePrint();
    }
}

void CZwSanLView::PrintSelectedAccounts(bool overlay)
{
    CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc) {
        return;
    }
    // One document: asked where to once, every account's pages in it.
    PrintRun run;
    const RunScope inRun(*this, run);
    // Zero lets the first print ask; once it is accepted, the value 1 keeps the later ones quiet.
    // It is set back to zero at the end for the next command.
    SetPrintDirect(0);
    // At least one pass is made, so a ledger with an account count of 0 is printed too.
    const int accounts = std::max(doc->m_accountCount, 1);
    bool refused = false;
    // Starts at the current account and wraps round: with 3 accounts and index 1 the order is 1,
    // 2, 0. The step after the last one leads back to 1, so the view ends where it began.
    for (int a = 0; a < accounts && !refused; ++a) {
        const bool multiColumn = doc->GetFormat() == CZwSanLDoc::kMultiColumn;
        // Taken per account, after the reload that made it current, since the number of column
        // pages can differ between accounts.
        const int pages = multiColumn ? std::max(doc->m_columnPageCount, 1) : 1;
        for (int printed = 1;; ++printed) {
            PrintOnce(overlay);
            if (!GetPrintAccepted() || run.Stopped()) {
                refused = true;
                break;
            }
            // The later prints ask nothing.
            SetPrintDirect(1);
            if (!multiColumn) {
                break;
            }
            // The first account starts at the page on view and wraps round in the same way: from
            // page 1 of 3 it prints 1, 2, 0. Its index is then reset to 0 for the next account.
            doc->m_currentColumnPage = (doc->m_currentColumnPage + 1) % pages;
            if (printed >= pages) {
                break;
            }
            OnReload();
        }
        if (refused) {
            break;
        }
        doc->m_currentColumnPage = 0;
        doc->m_currentAccount = (doc->m_currentAccount + 1) % accounts;
        OnReload();
    }
    SetPrintDirect(0);
}

// Returns 0 for no rule, 1 for a single and 2 for a double one. A row without a voucher is ruled
// if its summary starts with 本 or 结; a voucher row is ruled when the next row has no voucher or
// belongs to another month.
int CZwSanLView::RedRuleKind(int row) const
{
    const CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc || row < 0 || row >= doc->GetRowCount()) {
        return 0;
    }
    const QString voucher = doc->ExtraCell(row, CZwSanLDoc::kVoucherCell);
    const QString summary = Stripped(doc->ExtraCell(row, CZwSanLDoc::kFullSummaryCell));
    bool ruled = false;
    if (voucher.isEmpty()) {
        ruled = summary.startsWith(u'本') || summary.startsWith(u'结');
    } else {
        const bool nextHasVoucher = !doc->ExtraCell(row + 1, CZwSanLDoc::kVoucherCell).isEmpty();
        const bool sameMonth = doc->ExtraCell(row, CZwSanLDoc::kDateCell).left(6) ==
                               doc->ExtraCell(row + 1, CZwSanLDoc::kDateCell).left(6);
        ruled = !(nextHasVoucher && sameMonth);
    }
    if (!ruled) {
        return 0;
    }
    // A year total gets the double rule just within the last two rows, because a 结转下年 row may
    // still follow it. With 40 rows these are 38 and 39.
    const bool lastTwo = row >= doc->GetRowCount() - 2;
    return summary == u"结转下年" || (summary == u"本年累计" && lastTwo) ? 2 : 1;
}

void CZwSanLView::OnDraw(PrintDC& dc)
{
    // The base class draws first, so the rules lie on top of the finished grid.
    CForthView::OnDraw(dc);
    const CZwSanLDoc* doc = GetLedgerDocument();
    if (!doc || !doc->m_detailMode || !dc.IsPrinting() || nColumns < 1) {
        return;
    }
    const int pageRows = GetVisibleRowCount(true);
    const int first = GetFirstVisibleRow(&dc);
    const int last = std::min(first + pageRows, doc->GetRowCount());
    const int left = GetColumnX(0, true, kText, first);
    const int right = GetColumnX(nColumns, true, kText, first);
    // The rules stop short by half the width of the first column at both ends; a grid of one
    // column gets no inset.
    const int inset = nColumns > 1 ? (GetColumnX(1, true, kText, first) - left) / 2 : 0;
    dc.SelectPen(1, kRed);
    for (int r = std::max(first, 0); r < last; ++r) {
        const int kind = RedRuleKind(r);
        if (kind == 0) {
            continue;
        }
        const int top = GetRowY(r + 1, &dc, kText);
        const int height = top - GetRowY(r, &dc, kText);
        // For a height of 40 the rule lies at top + 20 - 10, that is top + 10, and the second line
        // of a double rule a quarter of the height back, at top.
        int y = top + height / 2 - height / 4;
        dc.MoveTo(left + inset, y);
        dc.LineTo(right - inset, y);
        if (kind == 2) {
            y -= height / 4;
            dc.MoveTo(left + inset, y);
            dc.LineTo(right - inset, y);
        }
    }
}
