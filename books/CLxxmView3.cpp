/*
 * Drives the window over an interest table: commands change the account, scope or record options
 * held by the document, then have its rows read again and redrawn. The row under the cursor is the
 * input to most steps, and it is identified by the text of its code cell, so moving through
 * accounts and posting need the code column on show. One pair of functions answers whether a
 * command is enabled or checked. Handlers test their own conditions again before acting. Posting
 * reads the codes and interest from the shown cells and is locked after one success.
 */
#include "books/CLxxmView3.h"

#include "books/CLxxmDoc3.h"
#include "books/InterestPostDialog.h"
#include "books/InterestQueryDialog.h"
#include "books/PostInterestRows.h"
#include "core/AccountScope.h"
#include "core/CLxData.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "forms/CFormDataType.h"
#include "forms/FormNote.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "ui/UserMessageBox.h"

#include <algorithm>

namespace {

// Area name handed to the cursor when OnGoBack puts it back among the table rows.
const QString kTextArea = QStringLiteral("TEXT");
constexpr int kPostingModule = 2;
// Templates opened by OnLedger: the first for module 1, the second for any other module.
constexpr int kLedgerTemplate = 102;
constexpr int kItemLedgerTemplate = 122;

// Cuts a yyyymmdd text by position: "20240105" becomes "2024年01月05日". Nothing is validated, so an
// empty date still yields the bare characters "年月日".
QString DateCaption(const QString& date)
{
    return date.left(4) + QStringLiteral("年") + date.mid(4, 2) + QStringLiteral("月") + date.right(2) +
           QStringLiteral("日");
}

} // namespace

// Binds each command id to its handler, then binds the state updates in two groups: commands that
// can be greyed and commands that carry a check mark. The loop variable is captured by value
// because the update lambdas run long after the loop has ended.
CLxxmView3::CLxxmView3()
{
    MapCommand(ID_SUB_ACCOUNTS, [this] { OnSubAccounts(); });
    MapCommand(ID_GO_BACK, [this] { OnGoBack(); });
    MapCommand(ID_SCOPE_NEXT_LEVEL, [this] { OnScopeNextLevel(); });
    MapCommand(ID_SCOPE_ALL_LEVELS, [this] { OnScopeAllLevels(); });
    MapCommand(ID_TOGGLE_INCLUDE, [this] { OnToggleInclude(); });
    MapCommand(ID_TOGGLE_OWN_RECORDS, [this] { OnToggleOwnRecords(); });
    MapCommand(ID_TOGGLE_DROP_ZERO, [this] { OnToggleDropZero(); });
    MapCommand(ID_LEDGER, [this] { OnLedger(); });
    MapCommand(ID_POST_INTEREST, [this] { OnPostInterest(); });
    MapCommand(ID_RELOAD, [this] { OnReload(); });
    for (int id : {int(ID_GO_BACK), int(ID_SUB_ACCOUNTS), int(ID_LEDGER), int(ID_POST_INTEREST)}) {
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(id)); });
    }
    for (int id : {int(ID_SCOPE_NEXT_LEVEL), int(ID_SCOPE_ALL_LEVELS), int(ID_TOGGLE_INCLUDE),
                   int(ID_TOGGLE_OWN_RECORDS), int(ID_TOGGLE_DROP_ZERO)}) {
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.SetCheck(IsContextCommandChecked(id) ? 1 : 0); });
    }
}

CLxxmView3::~CLxxmView3() = default;

// Null when the attached document is of another class or there is none; callers test for that
// before using it.
CLxxmDoc3* CLxxmView3::GetInterestDocument() const
{
    return qobject_cast<CLxxmDoc3*>(GetDocument());
}

bool CLxxmView3::CodeColumnShown() const
{
    const CLxxmDoc3* doc = GetInterestDocument();
    return doc && doc->FindShownColumn(CLxxmDoc3::kCodeColumn) >= 0;
}

// The trimmed code from the stored cell, not the text painted on screen, which may be the account
// name instead (see ShownCellText). Empty for a blank row, a hidden code column or no document.
QString CLxxmView3::RowCode(int row) const
{
    const CLxxmDoc3* doc = GetInterestDocument();
    return doc ? doc->RowCell(row, CLxxmDoc3::kCodeColumn).trimmed() : QString();
}

// Counts the account together with its subtree. The account itself is one of the rows, so a leaf
// gives 1 and only a count above 1 means there is something below it. This reads the database each
// time it is asked, including when the menu state is updated.
bool CLxxmView3::HasSubAccounts(const QString& code) const
{
    const CLxxmDoc3* doc = GetInterestDocument();
    if (!doc || code.isEmpty()) {
        return false;
    }
    CZwSubt account(doc->m_nModule == 1 ? CZwSubt::kAccounts : CZwSubt::kItemChart);
    account.Code() = code;
    const int rows = account.SelectFirst(doc->m_pDatabase, CLxData::kSubtree, false);
    ShowUserMessage(account.Message());
    return rows > 1;
}

// The foot row count has to be set before the base refresh runs, so that the refresh works with
// the value for the current scope.
void CLxxmView3::RefreshFromDocument()
{
    const CLxxmDoc3* doc = GetInterestDocument();
    nFormFootRows = doc && doc->m_allSubLevels ? 0 : 1;
    CForthView::RefreshFromDocument();
}

void CLxxmView3::FillNoteText(FormNote& note)
{
    const CLxxmDoc3* doc = GetInterestDocument();
    if (!doc) {
        return;
    }
    // Notes are matched by their Chinese name, so these literals must stay equal to the names used
    // in the form definition. A note with any other name keeps its words.
    if (note.sNote == u"账户代码") {
        note.sWords = doc->m_accountCode;
    } else if (note.sNote == u"账户名称") {
        note.sWords = doc->m_accountName;
    } else if (note.sNote == u"利率名称") {
        // The clamp keeps an out-of-range rate kind from indexing outside the three captions: -1
        // reads the first one, 5 the last.
        static const char* const names[] = {"日 利 率：", "月 利 率：", "年 利 率："};
        note.sWords = QString::fromUtf8(names[std::clamp(doc->m_rateKind, 0, 2)]);
    } else if (note.sNote == u"利率") {
        // The document stores a daily rate whatever kind is chosen; it is converted to the chosen
        // kind here, for display only.
        note.sWords = InterestQueryDialog::RateText(InterestQueryDialog::RateOfKind(doc->m_dailyRate, doc->m_rateKind)) +
                      QStringLiteral("‰");
    } else if (note.sNote == u"计息方法") {
        note.sWords = doc->m_equalMonth ? QStringLiteral("等月法") : QStringLiteral("实月法");
    } else if (note.sNote == u"时间") {
        note.sWords = DateCaption(doc->m_startDate) + QStringLiteral(" 至 ") + DateCaption(doc->m_endDate);
    }
}

// Inserts the items ahead of Cut. The running index moves on after each insertion, which keeps
// them in the order written here.
void CLxxmView3::AddContextMenuItems(fw::Menu& popup)
{
    const CLxxmDoc3* doc = GetInterestDocument();
    const int module = doc ? doc->m_nModule : 0;
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_SUB_ACCOUNTS, QStringLiteral("子目"));
    popup.InsertMenu(at++, ID_GO_BACK, QStringLiteral("后退"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_SCOPE_NEXT_LEVEL, QStringLiteral("下级同级账户"));
    popup.InsertMenu(at++, ID_SCOPE_ALL_LEVELS, QStringLiteral("所有下级账户"));
    popup.InsertSeparator(at++);
    // The same command and the same flag, m_include, serve both modules under different captions;
    // the own-records switch is offered outside module 1 only.
    if (module == 1) {
        popup.InsertMenu(at++, ID_TOGGLE_INCLUDE, QStringLiteral("包含未核凭证"));
    } else {
        popup.InsertMenu(at++, ID_TOGGLE_OWN_RECORDS, QStringLiteral("含本账户账簿记录"));
        popup.InsertMenu(at++, ID_TOGGLE_INCLUDE, QStringLiteral("含对方账户账簿记录"));
    }
    popup.InsertMenu(at++, ID_TOGGLE_DROP_ZERO, QStringLiteral("去掉利息为零的账户"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_LEDGER, QStringLiteral("查账"));
    popup.InsertSeparator(at++);
    if (module == kPostingModule) {
        popup.InsertMenu(at++, ID_POST_INTEREST, QStringLiteral("记账"));
        popup.InsertSeparator(at++);
    }
    // The position is looked up afresh because the insertions above have shifted the later items.
    popup.InsertMenu(PositionBefore(popup, fw::ID_EDIT_SELECT_ALL), ID_RELOAD, QStringLiteral("刷新"));
}

bool CLxxmView3::IsContextCommandChecked(int command)
{
    const CLxxmDoc3* doc = GetInterestDocument();
    if (!doc) {
        return CForthView::IsContextCommandChecked(command);
    }
    switch (command) {
    // The two scope commands act as a pair: m_allSubLevels is 0 or 1, so exactly one of them is
    // marked.
    case ID_SCOPE_NEXT_LEVEL: return doc->m_allSubLevels == 0;
    case ID_SCOPE_ALL_LEVELS: return doc->m_allSubLevels == 1;
    case ID_TOGGLE_INCLUDE: return doc->m_include != 0;
    case ID_TOGGLE_OWN_RECORDS: return doc->m_nModule == 2 && doc->m_ownRecords != 0;
    case ID_TOGGLE_DROP_ZERO: return doc->m_dropZero != 0;
    default: return CForthView::IsContextCommandChecked(command);
    }
}

bool CLxxmView3::IsContextCommandEnabled(int command)
{
    const CLxxmDoc3* doc = GetInterestDocument();
    switch (command) {
    case ID_GO_BACK: return doc && Cursor().InText() && CodeColumnShown();
    case ID_SUB_ACCOUNTS:
        return doc && Cursor().InText() && CodeColumnShown() && HasSubAccounts(RowCode(Cursor().nCurRow()));
    case ID_LEDGER:
        // The right needed depends on the module: "0101" for module 1, "0201" otherwise.
        return doc && Cursor().InText() &&
               doc->HasRight(doc->m_nModule == 1 ? QStringLiteral("0101") : QStringLiteral("0201"));
    case ID_POST_INTEREST:
        // The interest column must be shown as well, since OnPostInterest takes its figures from
        // the visible cells.
        return doc && doc->m_nModule == kPostingModule && m_postingAllowed && CodeColumnShown() &&
               doc->FindShownColumn(CLxxmDoc3::kInterestColumn) >= 0 && doc->HasRight(QStringLiteral("0213"));
    default: return true;
    }
}

bool CLxxmView3::ShownCellText(int row, int col, QString& text) const
{
    const CLxxmDoc3* doc = GetInterestDocument();
    // Steps in for the code column alone, and only while the name column is hidden. The names then
    // come from the extra cell behind the shown ones; the codes in the row stay untouched, so
    // RowCode still works.
    if (!doc || col != doc->FindShownColumn(CLxxmDoc3::kCodeColumn) ||
        doc->FindShownColumn(CLxxmDoc3::kNameColumn) >= 0) {
        return false;
    }
    text = doc->ValueCell(row, CLxxmDoc3::kNameCell);
    return true;
}

// Reads the rows again and brings the cursor back into range. Dropping zero rows can shrink a
// table from 10 rows to 4 while the cursor stands on row 8, so the row count is updated first, the
// cursor clamped to it, and the current cell loaded again if it had to move.
void CLxxmView3::OnReload()
{
    if (!GetInterestDocument()) {
        return;
    }
    Reload();
    RefreshFromDocument();
    nTextRows = GetInterestDocument()->GetRowCount();
    if (Cursor().ClampRow(nTextRows)) {
        EnsureCurrentCellVisible();
        LoadCurrentCell();
    }
    UpdateScrollSizes(true);
}

// Makes the current row's account the new parent. Its code is taken before the reload replaces the
// rows, and a leaf account leaves the table as it is.
void CLxxmView3::OnSubAccounts()
{
    CLxxmDoc3* doc = GetInterestDocument();
    if (!doc || !Cursor().InText() || !CodeColumnShown()) {
        return;
    }
    const QString code = RowCode(Cursor().nCurRow());
    if (!HasSubAccounts(code)) {
        return;
    }
    doc->m_accountCode = code;
    Cursor().SetRow(0);
    Reload();
    RefreshFromDocument();
    ShowTextRow(0);
}

// Goes up one level and lands on the account just left. If A holds B and B holds C, a table of B
// lists C: the parent of C is B, the table becomes that of A, and the cursor goes to row B. With
// an empty account code the table is already at the top and nothing happens.
void CLxxmView3::OnGoBack()
{
    CLxxmDoc3* doc = GetInterestDocument();
    if (!doc || doc->m_accountCode.isEmpty() || !CodeColumnShown()) {
        return;
    }
    // A blank table (every account dropped) has no row code: its rows would
    // have been children of the document's account.
    const QString rowCode = RowCode(Cursor().nCurRow());
    const QString left = rowCode.isEmpty() ? doc->m_accountCode : ParentCode(rowCode);
    doc->m_accountCode = ParentCode(left);
    Reload();
    RefreshFromDocument();
    // This handler does not ask for the cursor to be in the text, so the area is set before a row
    // is looked for.
    Cursor().SetArea(kTextArea);
    ShowRowOfCode(left, [this](int r) { return RowCode(r); }, doc->GetRowCount());
}

void CLxxmView3::OnScopeNextLevel()
{
    if (CLxxmDoc3* doc = GetInterestDocument()) {
        doc->m_allSubLevels = 0;
        OnReload();
    }
}

void CLxxmView3::OnScopeAllLevels()
{
    if (CLxxmDoc3* doc = GetInterestDocument()) {
        doc->m_allSubLevels = 1;
        OnReload();
    }
}

void CLxxmView3::OnToggleInclude()
{
    if (CLxxmDoc3* doc = GetInterestDocument()) {
        doc->m_include = !doc->m_include;
        OnReload();
    }
}

void CLxxmView3::OnToggleOwnRecords()
{
    if (CLxxmDoc3* doc = GetInterestDocument()) {
        doc->m_ownRecords = !doc->m_ownRecords;
        OnReload();
    }
}

void CLxxmView3::OnToggleDropZero()
{
    if (CLxxmDoc3* doc = GetInterestDocument()) {
        doc->m_dropZero = !doc->m_dropZero;
        OnReload();
    }
}

void CLxxmView3::OnLedger()
{
    CLxxmDoc3* doc = GetInterestDocument();
    if (!doc || !CodeColumnShown() || !IsContextCommandEnabled(ID_LEDGER)) {
        return;
    }
    const QString code = RowCode(Cursor().nCurRow());
    // A blank row has no account to open a ledger for.
    if (code.isEmpty()) {
        return;
    }
    if (CFormDataType* module = doc->FormModule()) {
        module->OpenForm(doc->m_nModule == 1 ? kLedgerTemplate : kItemLedgerTemplate, 0,
                         {QStringLiteral("01"), QStringLiteral("12"), code});
    }
}

// Posts the interest of the listed accounts after the user has confirmed date and summary, the
// dialog starting from the table's end date. A cancelled dialog, a result other than Posted or a
// database exception leaves m_postingAllowed set, so the command stays available.
void CLxxmView3::OnPostInterest()
{
    CLxxmDoc3* doc = GetInterestDocument();
    // The module and the right are checked here as well: a key or a script
    // reaches the handler without the menu's enabling.
    if (!doc || doc->m_nModule != kPostingModule || !m_postingAllowed || !doc->HasRight(QStringLiteral("0213"))) {
        return;
    }
    InterestPostDialog dialog(doc->m_pDatabase, doc->m_endDate);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    const int codeColumn = doc->FindShownColumn(CLxxmDoc3::kCodeColumn);
    const int interestColumn = doc->FindShownColumn(CLxxmDoc3::kInterestColumn);
    if (codeColumn < 0 || interestColumn < 0) {
        return;
    }
    QStringList codes;
    QStringList interests;
    // Both lists grow together or not at all, which keeps a code and its interest at the same
    // index. Rows without a code, such as a blank table's row, are left out.
    for (const QStringList& row : doc->m_rows) {
        if (!row.value(codeColumn).isEmpty()) {
            codes << row.value(codeColumn);
            interests << row.value(interestColumn);
        }
    }
    try {
        if (PostInterestRows(doc->m_pDatabase, dialog.m_postingDate, dialog.m_summary, codes, interests,
                             doc->Journal(), doc->m_debitDirection, doc->OperatorNo(), nullptr,
                             AskUser) != InterestPosting::Posted) {
            return;
        }
    } catch (const CDaoException& e) {
        // Nothing was posted: the window may try again.
        fw::ReportException(e);
        return;
    }
    const fw::App* app = fw::App::Instance();
    fw::MessageBox(QStringLiteral("记账完毕！"), app ? app->AppName() : QString(), fw::MB_OK);
    // Reached only after a successful posting; it locks the command for this window, since a
    // second run would enter the same interest again.
    m_postingAllowed = 0;
}
