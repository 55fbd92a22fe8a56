/*
 * Turns menu commands into changes of the document's chosen account, scope and filter flags, then
 * has the rows read again and the window laid out to match. The query state lives in the document,
 * so menu check marks and footer are worked out from it when needed. Moving to a parent or
 * sub-account goes through ReloadRows, while scope and filter changes go through OnReload; both
 * change the document first and reload afterwards. Footer totals are built in two stages:
 * AccumulateRowTotals sums signed figures, and FooterTexts later splits the sums into a direction
 * word and an amount.
 */
#include "books/CZwFaShengEView.h"

#include "books/CZwFaShengEDoc.h"
#include "core/DateText.h"
#include "core/NumberFormat.h"
#include "forms/FormNote.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"

#include <algorithm>
#include <cmath>

namespace {

// Expects the sign of a debit-positive figure: 1 gives the debit word, -1 the credit word, and 0
// an empty text because a settled balance has no side.
QString DirectionText(int d)
{
    return d == 1 ? QStringLiteral("借") : d == -1 ? QStringLiteral("贷") : QString();
}

} // namespace

CZwFaShengEView::CZwFaShengEView()
{
    MapCommand(ID_SUB_ACCOUNT_BALANCE, [this] { OnSubAccountBalance(); });
    MapCommand(ID_BALANCE_GO_BACK, [this] { OnGoBack(); });
    MapCommand(ID_SCOPE_NEXT_LEVEL, [this] { OnScopeNextLevel(); });
    MapCommand(ID_SCOPE_ALL_LEVELS, [this] { OnScopeAllLevels(); });
    MapCommand(ID_TOGGLE_FIRST_OPTION, [this] { OnToggleFirstOption(); });
    MapCommand(ID_TOGGLE_SECOND_OPTION, [this] { OnToggleSecondOption(); });
    MapCommand(ID_TOGGLE_DROP_BALANCED, [this] { OnToggleDropBalanced(); });
    MapCommand(ID_TOGGLE_DROP_ZERO_MOVEMENT, [this] { OnToggleDropZeroMovement(); });
    MapCommand(ID_BALANCE_RELOAD, [this] { OnReload(); });
    // The id is captured by value since the loop variable is gone by the time the menu asks for
    // its state.
    for (int id : {int(ID_SUB_ACCOUNT_BALANCE), int(ID_BALANCE_GO_BACK)}) {
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(id)); });
    }
    for (int id : {int(ID_SCOPE_NEXT_LEVEL), int(ID_SCOPE_ALL_LEVELS), int(ID_TOGGLE_FIRST_OPTION),
                   int(ID_TOGGLE_SECOND_OPTION), int(ID_TOGGLE_DROP_BALANCED), int(ID_TOGGLE_DROP_ZERO_MOVEMENT)}) {
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.SetCheck(IsContextCommandChecked(id) ? 1 : 0); });
    }
}

CZwFaShengEView::~CZwFaShengEView() = default;

CZwFaShengEDoc* CZwFaShengEView::GetBalanceDocument() const
{
    // The cast yields null when there is no document or it is of another class, so callers test
    // the result before use.
    return qobject_cast<CZwFaShengEDoc*>(GetDocument());
}

// Moving between accounts depends on this: RowCode gives an empty text when the code column is
// hidden, so there would be no code to drill into or to find again.
bool CZwFaShengEView::CodeColumnShown() const
{
    const CZwFaShengEDoc* doc = GetBalanceDocument();
    return doc && doc->FindShownColumn(CZwFaShengEDoc::kCodeColumn) >= 0;
}

void CZwFaShengEView::RefreshFromDocument()
{
    const CZwFaShengEDoc* doc = GetBalanceDocument();
    // Set before the base class refreshes, so that it works with the new footer height. In a
    // subtree listing, a parent of 100 with children of 60 and 40 would otherwise total 200.
    nFormFootRows = doc && doc->m_scope == u"0" ? 0 : 1;
    CForthView::RefreshFromDocument();
}

void CZwFaShengEView::FillNoteText(FormNote& note)
{
    const CZwFaShengEDoc* doc = GetBalanceDocument();
    if (!doc) {
        return;
    }
    if (note.sNote == u"账户代码") {
        note.sWords = doc->m_accountCode;
    } else if (note.sNote == u"账户名称") {
        note.sWords = doc->m_accountName;
    } else if (note.sNote == u"日期") {
        note.sWords = PeriodCaption(doc->m_startDate, doc->m_endDate, QString(), true);
    }
}

void CZwFaShengEView::AddContextMenuItems(fw::Menu& popup)
{
    const CZwFaShengEDoc* doc = GetBalanceDocument();
    // The position moves on after each insertion, which keeps the items in the order written here.
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_SUB_ACCOUNT_BALANCE, QStringLiteral("子目余额"));
    popup.InsertMenu(at++, ID_BALANCE_GO_BACK, QStringLiteral("后退"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_SCOPE_NEXT_LEVEL, QStringLiteral("下级同级账户"));
    popup.InsertMenu(at++, ID_SCOPE_ALL_LEVELS, QStringLiteral("所有下级账户"));
    popup.InsertSeparator(at++);
    // The first option is one command and one document flag under two captions: unreviewed
    // vouchers for module kind 1, the opposite account's book records otherwise.
    if (doc && doc->m_nModule == 1) {
        popup.InsertMenu(at++, ID_TOGGLE_FIRST_OPTION, QStringLiteral("包含未核凭证"));
    } else {
        popup.InsertMenu(at++, ID_TOGGLE_SECOND_OPTION, QStringLiteral("含本账户账簿记录"));
        popup.InsertMenu(at++, ID_TOGGLE_FIRST_OPTION, QStringLiteral("含对方账户账簿记录"));
    }
    popup.InsertMenu(at++, ID_TOGGLE_DROP_BALANCED, QStringLiteral("去掉余额平的账户"));
    if (doc && doc->m_withMovements) {
        popup.InsertMenu(at++, ID_TOGGLE_DROP_ZERO_MOVEMENT, QStringLiteral("去掉零发生额的账户"));
    }
    popup.InsertSeparator(at);
    // The position is looked up afresh because the insertions above have shifted the items that
    // follow them.
    popup.InsertMenu(PositionBefore(popup, fw::ID_EDIT_SELECT_ALL), ID_BALANCE_RELOAD, QStringLiteral("刷新"));
}

bool CZwFaShengEView::IsContextCommandChecked(int command)
{
    const CZwFaShengEDoc* doc = GetBalanceDocument();
    if (!doc) {
        return CForthView::IsContextCommandChecked(command);
    }
    switch (command) {
    case ID_SCOPE_NEXT_LEVEL: return doc->m_scope == u"1";
    // Tested as "not 1" rather than "0", so exactly one of the two scope items is marked whatever
    // the scope holds.
    case ID_SCOPE_ALL_LEVELS: return doc->m_scope != u"1";
    case ID_TOGGLE_FIRST_OPTION: return doc->m_includeUnreviewed != 0;
    case ID_TOGGLE_SECOND_OPTION: return doc->m_nModule == 2 && doc->m_secondState != 0;
    case ID_TOGGLE_DROP_BALANCED: return doc->m_dropBalanced != 0;
    case ID_TOGGLE_DROP_ZERO_MOVEMENT: return doc->m_withMovements && doc->m_dropZeroMovement != 0;
    default: return CForthView::IsContextCommandChecked(command);
    }
}

bool CZwFaShengEView::IsContextCommandEnabled(int command)
{
    CZwFaShengEDoc* doc = GetBalanceDocument();
    if (command != ID_BALANCE_GO_BACK && command != ID_SUB_ACCOUNT_BALANCE) {
        return true;
    }
    if (!doc || !Cursor().InText() || !CodeColumnShown()) {
        return false;
    }
    if (command == ID_BALANCE_GO_BACK) {
        QString chosen;
        // Passing false only asks whether an account is chosen; the document stays where it is and
        // the returned code is dropped.
        return doc->GoToParentAccount(chosen, false);
    }
    // With false the document only reports whether the row's account has sub-accounts.
    // OnSubAccountBalance makes the same call with true to move there.
    return doc->DrillDownAccount(doc->RowCode(Cursor().nCurRow()), false);
}

bool CZwFaShengEView::ShownCellText(int row, int col, QString& text) const
{
    const CZwFaShengEDoc* doc = GetBalanceDocument();
    if (!doc || col != doc->FindShownColumn(CZwFaShengEDoc::kCodeColumn) ||
        doc->FindShownColumn(CZwFaShengEDoc::kNameColumn) >= 0) {
        return false;
    }
    // Only the text drawn is replaced. The cell itself keeps the code, so RowCode and the commands
    // built on it still work while names are on display.
    text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraName);
    return true;
}

// Adds one row's figures to the running totals, indexed by shown column. Balances come from the
// extra cells because the shown ones leave their side to the direction column: a debit of 500 and
// a credit of 300 must give 500 - 300 = 200, not 800.
void CZwFaShengEView::AccumulateRowTotals(int row, QList<double>& totals)
{
    const CZwFaShengEDoc* doc = GetBalanceDocument();
    if (!doc || row < 0 || row >= doc->GetRowCount()) {
        return;
    }
    const QStringList& cells = doc->m_rows.at(row);
    for (int col = 0; col < totals.size() && col < doc->m_nShown; ++col) {
        if (!IsNumericColumn(col) || ColumnSumMode(col) != 1) {
            continue;
        }
        // Shown positions shift when columns are hidden, so the position is mapped back to the
        // definition's column and the choice below is made on its fixed id.
        const int id = doc->m_definition.m_columns.value(doc->m_shownMap.value(col, -1)).ColumnId();
        QString text;
        int decimals = 2;
        switch (id) {
        case CZwFaShengEDoc::kOpeningBalance: text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraOpeningBalance); break;
        case CZwFaShengEDoc::kClosingBalanceColumn:
            text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraClosingBalance);
            break;
        case CZwFaShengEDoc::kDebitAmountColumn:
        case CZwFaShengEDoc::kCreditAmountColumn: text = cells.value(col); break;
        // The quantities behind the footer's direction, signed as the balances.
        case CZwFaShengEDoc::kOpeningQuantity:
            text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraOpeningQuantity);
            decimals = 4;
            break;
        case CZwFaShengEDoc::kClosingQuantityColumn:
            text = doc->ExtraCell(row, CZwFaShengEDoc::kExtraClosingQuantity);
            decimals = 4;
            break;
        // This continues the column loop, not just the switch, so unit prices and other columns
        // are never summed.
        default: continue;
        }
        // The total so far is rounded before the row is added, which keeps binary fractions from
        // piling up: 0.1 + 0.2 is brought back to 0.3 before the third row. Amounts use two
        // decimals, quantities four.
        totals[col] = RoundTo(totals[col], decimals) + TextToDouble(text);
    }
}

// Works on the signed totals. A total of -200 becomes the credit word with 200, while a zero total
// gets no word and keeps its text.
QStringList CZwFaShengEView::FooterTexts(const QStringList& texts, QStringList& directions) const
{
    QStringList out = texts;
    const CZwFaShengEDoc* doc = GetBalanceDocument();
    directions = QStringList(texts.size());
    if (!doc) {
        return out;
    }
    const struct {
        int direction, balance, quantity;
    } groups[] = {
        {CZwFaShengEDoc::kOpeningDirection, CZwFaShengEDoc::kOpeningBalance, CZwFaShengEDoc::kOpeningQuantity},
        {CZwFaShengEDoc::kClosingDirection, CZwFaShengEDoc::kClosingBalanceColumn,
         CZwFaShengEDoc::kClosingQuantityColumn},
    };
    for (const auto& g : groups) {
        const int dirAt = doc->FindShownColumn(g.direction);
        // With the direction column hidden the group is left alone, so a credit total keeps its
        // minus sign, the only mark of its side.
        if (dirAt < 0 || dirAt >= directions.size()) {
            continue;
        }
        const int balanceAt = doc->FindShownColumn(g.balance);
        const int quantityAt = doc->FindShownColumn(g.quantity);
        const double balance = balanceAt >= 0 ? TextToDouble(texts.value(balanceAt)) : 0.0;
        const double quantity = quantityAt >= 0 ? TextToDouble(texts.value(quantityAt)) : 0.0;
        // The balance decides the side; the quantity does so only when the balance is zero within
        // the tolerance and its column is shown. A balance of 0 with a quantity of -5 gives the
        // credit word and 5.
        const double value = std::fabs(balance) <= 0.000001 && quantityAt >= 0 ? quantity : balance;
        const int d = Sign(value);
        directions[dirAt] = DirectionText(d);
        if (d == 0) {
            continue;
        }
        if (balanceAt >= 0 && balanceAt < out.size()) {
            out[balanceAt] = CLxDoc::StripSeparators(FormatNumber(balance * d, 0, 0, 6));
        }
        if (quantityAt >= 0 && quantityAt < out.size()) {
            // The quantity is turned by the same sign as the balance, so one that runs against it
            // stays negative: balance -200 with quantity 5 shows as credit, 200 and -5.
            out[quantityAt] = CLxDoc::StripSeparators(FormatNumber(quantity * d, 0, 0, 6));
        }
    }
    return out;
}

// Draws the direction words itself, each spanning the footer from first to last in its own column,
// then hands the base class the amounts already freed of their sign.
void CZwFaShengEView::FormatTotalsRow(int first, int last, const QStringList& texts, PrintDC& dc)
{
    QStringList directions;
    const QStringList shown = FooterTexts(texts, directions);
    if (const CZwFaShengEDoc* doc = GetBalanceDocument()) {
        for (int id : {int(CZwFaShengEDoc::kOpeningDirection), int(CZwFaShengEDoc::kClosingDirection)}) {
            const int col = doc->FindShownColumn(id);
            if (col >= 0) {
                DrawCellRangeText(dc, directions.value(col), col, first, col, last, QStringLiteral("FORMFOOT"),
                                  QStringLiteral("MID"));
            }
        }
    }
    CForthView::FormatTotalsRow(first, last, shown, dc);
}

// Used after a move to another account. The caller must have checked the document, as it is used
// here without a test.
void CZwFaShengEView::ReloadRows()
{
    CZwFaShengEDoc* doc = GetBalanceDocument();
    // Taken before the reload, which can change it: going from an account without quantities to
    // one of quantity kind 1 turns format 1 into 1 + 4 × 1 = 5, and the columns must then be laid
    // out anew.
    const int format = doc->Format();
    Reload();
    if (doc->Format() != format) {
        RefreshFromDocument();
    }
}

void CZwFaShengEView::OnReload()
{
    if (!GetBalanceDocument()) {
        return;
    }
    Reload();
    // Done even when the format is unchanged, because a scope change alters the footer height
    // without touching the format.
    RefreshFromDocument();
    Cursor().Collapse();
    // A filter can shorten the list, so the new row count is stored first and the cursor then held
    // within it; a cursor on row 30 has no place in a list of 25.
    nTextRows = GetBalanceDocument()->GetRowCount();
    if (Cursor().ClampRow(nTextRows)) {
        EnsureCurrentCellVisible();
        LoadCurrentCell();
    }
    UpdateScrollSizes(true);
}

void CZwFaShengEView::OnGoBack()
{
    CZwFaShengEDoc* doc = GetBalanceDocument();
    if (!doc || !CodeColumnShown()) {
        return;
    }
    QString left;
    // The code of the account being left is handed back here, before its parent takes its place.
    // It is needed after the reload to find that account's row in the parent's list.
    if (!doc->GoToParentAccount(left, true)) {
        return;
    }
    ReloadRows();
    ShowRowOfCode(left, [doc](int r) { return doc->RowCode(r); }, doc->GetRowCount());
}

void CZwFaShengEView::OnSubAccountBalance()
{
    CZwFaShengEDoc* doc = GetBalanceDocument();
    if (!doc || !Cursor().InText() || !CodeColumnShown()) {
        return;
    }
    // The row's code has to be read before the cursor moves. Once this succeeds the document
    // already points at the sub-account, while the rows still belong to the old one until
    // ReloadRows.
    if (!doc->DrillDownAccount(doc->RowCode(Cursor().nCurRow()), true)) {
        return;
    }
    // The old row number belongs to the previous list and may lie beyond the end of the new one,
    // so the cursor goes to the top before the rows change.
    Cursor().SetRow(0);
    Cursor().Collapse();
    ReloadRows();
    ShowTextRow(0);
}

void CZwFaShengEView::OnScopeNextLevel()
{
    if (CZwFaShengEDoc* doc = GetBalanceDocument()) {
        doc->m_scope = QStringLiteral("1");
        OnReload();
    }
}

void CZwFaShengEView::OnScopeAllLevels()
{
    if (CZwFaShengEDoc* doc = GetBalanceDocument()) {
        doc->m_scope = QStringLiteral("0");
        OnReload();
    }
}

void CZwFaShengEView::OnToggleFirstOption()
{
    if (CZwFaShengEDoc* doc = GetBalanceDocument()) {
        doc->m_includeUnreviewed = !doc->m_includeUnreviewed;
        OnReload();
    }
}

void CZwFaShengEView::OnToggleSecondOption()
{
    if (CZwFaShengEDoc* doc = GetBalanceDocument()) {
        doc->m_secondState = !doc->m_secondState;
        OnReload();
    }
}

void CZwFaShengEView::OnToggleDropBalanced()
{
    if (CZwFaShengEDoc* doc = GetBalanceDocument()) {
        doc->m_dropBalanced = !doc->m_dropBalanced;
        OnReload();
    }
}

void CZwFaShengEView::OnToggleDropZeroMovement()
{
    CZwFaShengEDoc* doc = GetBalanceDocument();
    // Without movements the flag is left as it is and nothing is reloaded, matching the menu,
    // which offers this item only when movements are shown.
    if (doc && doc->m_withMovements) {
        doc->m_dropZeroMovement = !doc->m_dropZeroMovement;
        OnReload();
    }
}
