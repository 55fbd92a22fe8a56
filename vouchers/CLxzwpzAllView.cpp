/*
 * Shows the debit and credit totals of the chosen vouchers per account and moves through the
 * levels of the chart. The level on screen depends on the document's sAccountPrefix alone: going
 * down sets it to the code of the cursor row, going back sets it to the parent code, and both then
 * reload the rows. CanGoDown and CanGoBack decide for the commands as well as for the context
 * menu. The drawing methods take their figures from the document and leave the totals row to the
 * shared voucher functions.
 */
#include "vouchers/CLxzwpzAllView.h"

#include "core/AccountScope.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "forms/CFormDataType.h"
#include "forms/FormNote.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "ui/PrintDC.h"
#include "vouchers/CLxzwpzAllDoc.h"
#include "vouchers/VoucherTotals.h"

#include <algorithm>
#include <cmath>

namespace {

// Column ids, not positions: FindShownColumn turns an id into the position on screen, negative
// when the column is hidden.
enum : int { kAccount = 2, kAccountName = 3, kDebit = 20, kCredit = 22 };

constexpr int kLedgerTemplate = 102;

const QString kText = QStringLiteral("TEXT");

} // namespace

CLxzwpzAllView::CLxzwpzAllView()
{
    MapCommand(ID_OPEN_LEDGER, [this] { OnOpenLedger(); });
    MapCommand(ID_GO_FORWARD, [this] { OnSubAccounts(); });
    MapCommand(ID_GO_BACK, [this] { OnBackLevel(); });
    MapCommand(ID_TREE_REFRESH, [this] { OnReloadSummary(); });
    MapUpdate(ID_OPEN_LEDGER, [this](fw::CmdUI& ui) { ui.Enable(Cursor().InText()); });
    MapUpdate(ID_GO_FORWARD, [this](fw::CmdUI& ui) { ui.Enable(CanGoDown()); });
    MapUpdate(ID_GO_BACK, [this](fw::CmdUI& ui) { ui.Enable(CanGoBack()); });
}

CLxzwpzAllView::~CLxzwpzAllView() = default;

CLxzwpzAllDoc* CLxzwpzAllView::GetSummaryDocument() const
{
    // Gives null without a document or with one of another class, which is why the callers test
    // the result.
    return qobject_cast<CLxzwpzAllDoc*>(GetDocument());
}

void CLxzwpzAllView::RefreshFromDocument()
{
    nFormFootRows = 1;
    CForthView::RefreshFromDocument();
}

void CLxzwpzAllView::FillNoteText(FormNote& note)
{
    const CLxzwpzAllDoc* doc = GetSummaryDocument();
    if (!doc) {
        return;
    }
    const QString& selection = doc->sVoucherSelection;
    const int count = doc->SelectionCount();
    if (note.sNote == u"汇总凭证数") {
        note.sWords = QString::number(count);
    } else if (note.sNote == u"起始凭证号") {
        // An empty selection gives an empty text here, so no test of the count is needed.
        note.sWords = selection.left(CLxzwpzAllDoc::kItemLength);
    } else if (note.sNote == u"终止凭证号") {
        // The last whole item: for "01_000101_0005" the count is 2, and seven characters from
        // position 7 give "01_0005".
        note.sWords = count > 0 ? selection.mid((count - 1) * CLxzwpzAllDoc::kItemLength, CLxzwpzAllDoc::kItemLength)
                                : QString();
    }
}

bool CLxzwpzAllView::DrawCellCustom(PrintDC& dc, int row, int col, const QString& area)
{
    CLxzwpzAllDoc* doc = GetSummaryDocument();
    if (!doc) {
        return false;
    }
    if (area == kText) {
        const int accountColumn = doc->FindShownColumn(kAccount);
        if (col != accountColumn || doc->FindShownColumn(kAccountName) >= 0) {
            return false;
        }
        // The name column hidden: the account column shows the name.
        const int c = doc->m_shownMap.value(col, -1);
        // The cell just behind the m_nShown shown ones holds the name. A column without a stored
        // alignment is drawn to the left.
        DrawAreaCellText(row, col, dc, doc->m_rows.value(row).value(doc->m_nShown),
                         doc->m_alignments.value(c, QStringLiteral("LEFT")), area);
        return true;
    }
    if ((area == u"HEAD" || area == u"FOOT") && dc.IsPrinting()) {
        const QList<QList<int>>& fields = area == u"HEAD" ? doc->m_headCellFields : doc->m_tailCellFields;
        const int field = fields.value(row).value(col, -1);
        // Nothing is drawn for the voucher number field in print, yet true is returned as for a
        // cell drawn here. On screen the field takes the normal way.
        return field >= 0 && doc->m_definition.m_notes.value(field).sNote == u"凭证号";
    }
    return false;
}

void CLxzwpzAllView::DrawTotals(PrintDC& dc)
{
    if (CLxzwpzAllDoc* doc = GetSummaryDocument()) {
        DrawVoucherTotals(*this, *doc, dc);
    }
}

void CLxzwpzAllView::SumAmounts(PrintDC& dc, double& debit, double& credit)
{
    // Cleared first, so that the caller gets zeros and not leftovers when there is no document.
    debit = 0;
    credit = 0;
    if (CLxzwpzAllDoc* doc = GetSummaryDocument()) {
        SumVoucherAmounts(*this, *doc, dc, debit, credit);
    }
}

QString CLxzwpzAllView::DifferenceText(double debit, double credit)
{
    // Keeps its sign: debit 100 against credit 120 gives -20. Only the test for balance uses the
    // absolute value.
    const double difference = debit - credit;
    // A thousandth apart counts as balanced, also when the doubles land a
    // hair beyond it (100.001 - 100).
    if (std::fabs(difference) <= 0.001 + 1e-9) {
        return QString();
    }
    // A difference under half a cent would print as nothing after the sign.
    const QString number = FormatNumber(difference, 0, 2, 2);
    return QStringLiteral("借-贷=") + (number.trimmed().isEmpty() ? QStringLiteral("0.00") : number);
}

void CLxzwpzAllView::DrawTotalsArea(PrintDC& dc)
{
    if (CLxzwpzAllDoc* doc = GetSummaryDocument()) {
        DrawVoucherTotalsArea(*this, *doc, dc, kAccountName);
    }
}

void CLxzwpzAllView::AddContextMenuItems(fw::Menu& popup)
{
    // Each insertion moves the cut command down by one, so counting up places the items in the
    // order written here.
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_OPEN_LEDGER, QStringLiteral("查分类账"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_GO_FORWARD, QStringLiteral("按子目汇总"));
    popup.InsertMenu(at++, ID_GO_BACK, QStringLiteral("后退"));
    popup.InsertSeparator(at);
    // The place is looked up afresh, because the insertions above have shifted the rest of the
    // menu.
    popup.InsertMenu(PositionBefore(popup, fw::ID_EDIT_SELECT_ALL), ID_TREE_REFRESH, QStringLiteral("刷新"));
}

bool CLxzwpzAllView::IsContextCommandEnabled(int command)
{
    // These conditions repeat the MapUpdate lines of the constructor; a change to one belongs in
    // the other too.
    switch (command) {
    case ID_GO_BACK: return CanGoBack();
    case ID_GO_FORWARD: return CanGoDown();
    case ID_OPEN_LEDGER: return Cursor().InText();
    default: return true;
    }
}

bool CLxzwpzAllView::CanGoBack() const
{
    const CLxzwpzAllDoc* doc = GetSummaryDocument();
    return doc && !doc->sAccountPrefix.isEmpty();
}

bool CLxzwpzAllView::CanGoDown() const
{
    const CLxzwpzAllDoc* doc = GetSummaryDocument();
    if (!doc || !Cursor().InText() || doc->FindShownColumn(kAccount) < 0) {
        return false;
    }
    return doc->HasSubAccounts(doc->RowCode(Cursor().nCurRow()));
}

void CLxzwpzAllView::OnOpenLedger()
{
    CLxzwpzAllDoc* doc = GetSummaryDocument();
    if (!doc || doc->FindShownColumn(kAccount) < 0) {
        return;
    }
    const QString code = doc->RowCode(Cursor().nCurRow());
    if (code.isEmpty()) {
        return;
    }
    if (CFormDataType* module = doc->FormModule()) {
        module->OpenForm(kLedgerTemplate, 0, {QStringLiteral("01"), QStringLiteral("12"), code});
    }
}

void CLxzwpzAllView::OnSubAccounts()
{
    // Tested again, so that the prefix never becomes an account without sub-accounts, whichever
    // way the command arrives.
    if (!CanGoDown()) {
        return;
    }
    CLxzwpzAllDoc* doc = GetSummaryDocument();
    // Read before the cursor moves and the rows are reloaded, since both change what the current
    // row is.
    doc->sAccountPrefix = doc->RowCode(Cursor().nCurRow());
    Cursor().SetRow(0);
    Reload();
}

void CLxzwpzAllView::OnBackLevel()
{
    CLxzwpzAllDoc* doc = GetSummaryDocument();
    if (!doc || doc->sAccountPrefix.isEmpty()) {
        return;
    }
    // Kept because the prefix is overwritten next, while the search after the reload still needs
    // the old code to find the account the user came from.
    const QString left = doc->sAccountPrefix;
    doc->sAccountPrefix = ParentCode(left);
    Reload();
    ShowRowOfCode(left, [doc](int r) { return doc->RowCode(r); }, doc->GetRowCount());
}

void CLxzwpzAllView::OnReloadSummary()
{
    // The prefix stays as it is, so the same level is read again.
    Reload();
}
