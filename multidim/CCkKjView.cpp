/*
 * Shows and edits the item rows of one voucher line in a pane that shares its document with the
 * voucher view. ShowLine selects the line and rebuilds columns, row count and widths; m_kinds
 * records what each grid column holds. A changed value reaches the document through SetCellText,
 * OnCellChanged derives the matching amount or price, and PushTotalToVoucher writes the line's sum
 * into the voucher cell at the caret. Page setup, head and tail fields come from the voucher. The
 * voucher pane can be absent, so code that uses it tests for null first.
 */
#include "multidim/CCkKjView.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "forms/CFormDataType.h"
#include "forms/FormNote.h"
#include "ledger/CZwSubt.h"
#include "multidim/CCkDoc.h"
#include "fiscal/CCkKm.h"
#include "multidim/VoucherPanes.h"
#include "fiscal/DimItemPicker.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "ui/PrintDC.h"
#include "ui/UserMessageBox.h"
#include "vouchers/CLxzwpzChild.h"
#include "vouchers/CLxzwpzView.h"

#include <cmath>

namespace {

// The voucher pane's body area has the same name, so PushTotalToVoucher can use this constant for
// both panes.
const QString kAttachedBody = QStringLiteral("TEXT");
const QString kAttachedFoot = QStringLiteral("FORMFOOT");
constexpr int kDetailLedgerTemplate = 260;
// While the voucher's caret stands in the column with this id, a line without a direction becomes
// -1, elsewhere 1.
constexpr int kCreditColumnId = 22;
constexpr COLORREF kSilver = 0xC0C0C0;

// Formats without thousands commas or padding, so the result can be written into a cell like typed
// text.
QString Plain(double value, int decimals)
{
    return FormatNumber(value, 0, 0, decimals, false).remove(QLatin1Char(',')).trimmed();
}

} // namespace

CCkKjView::CCkKjView()
{
    const auto otherPane = [this] {
        // The panes are looked up when the command runs, not when it is mapped, since the view is
        // still under construction here.
        if (VoucherPanes* panes = VoucherPanesOf(this)) {
            panes->ActivateOtherPane(this);
        }
    };
    MapCommand(ID_SWITCH_PANE, otherPane);
    MapCommand(fw::ID_NEXT_PANE, otherPane);
    MapCommand(ID_DIM_ITEMS, [this] { OnPickItem(); });
    MapCommand(ID_OPEN_LEDGER, [this] { OnOpenDetailLedger(); });
    MapCommand(ID_SUMMARY_SWITCH, [this] { OnToggleSwitch(CCkDoc::kSummarySwitch); });
    MapCommand(ID_CODE_SWITCH, [this] { OnToggleSwitch(CCkDoc::kCodeSwitch); });
    MapCommand(ID_PRINT_SWITCH, [this] { OnToggleSwitch(CCkDoc::kPrintSwitch); });
    // New, open and page setup belong to the voucher, and so does the step
    // to the previous or next voucher (Ctrl+PgUp, Ctrl+PgDn) while the
    // caret stands in this table.
    for (int id : {int(fw::ID_FILE_NEW), int(fw::ID_FILE_OPEN), int(fw::ID_FILE_PAGE_SETUP), int(ID_GO_BACK),
                   int(ID_GO_FORWARD)}) {
        // id is captured by value because the loop variable is gone by the time the command runs.
        MapCommand(id, [this, id] {
            if (CLxzwpzView* pane = VoucherPane()) {
                fw::ExecuteCommand(pane, id);
            }
        });
    }
    MapCommand(CLxzwpzChild::IDC_FETCH_FLAG, [this] {
        if (CLxzwpzView* pane = VoucherPane()) {
            fw::ExecuteCommand(pane, CLxzwpzChild::IDC_FETCH_FLAG);
        }
    });
}

CCkKjView::~CCkKjView() = default;

CCkDoc* CCkKjView::GetCkDocument() const
{
    return qobject_cast<CCkDoc*>(GetDocument());
}

// Returns the first voucher view among the document's views, or null when there is no document or
// no such view.
CLxzwpzView* CCkKjView::VoucherPane() const
{
    const CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return nullptr;
    }
    for (fw::View* view : doc->Views()) {
        if (auto* pane = qobject_cast<CLxzwpzView*>(view)) {
            return pane;
        }
    }
    return nullptr;
}

// ---- layout -------------------------------------------------------------------------------------------------

int CCkKjView::ColumnOfKind(int kind) const
{
    const CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return -1;
    }
    // Counts the shown columns to the left of the wanted one. With the summary on, dimensions 0
    // and 2 shown and quantities kept, the summary is column 0, the dimensions 1 and 2, quantity
    // 3, price 4 and amount 1 + 2 + 2 = 5. The order must match the one in which
    // BuildAttachedLayout fills m_kinds.
    int col = doc->GetSwitch(CCkDoc::kSummarySwitch) ? 1 : 0;
    const int dims = kind < CCkDoc::kDimensions ? kind : CCkDoc::kDimensions;
    for (int d = 0; d < dims; ++d) {
        // The flag is added as a number, so it has to be 0 or 1 for the count to be right; the
        // same holds for QuantityFlag below.
        col += doc->DimensionColumn(d);
    }
    if (kind < CCkDoc::kDimensions) {
        return doc->DimensionColumn(kind) ? col : -1;
    }
    const int q = doc->QuantityFlag();
    if (kind == kQuantityKind || kind == kPriceKind) {
        return q ? col + (kind == kPriceKind ? 1 : 0) : -1;
    }
    return col + 2 * q;
}

// A column outside the layout gives -2, distinct from -1 for the summary, so callers that test for
// kind >= 0 pass over both.
int CCkKjView::KindOfColumn(int col) const
{
    return col >= 0 && col < m_kinds.size() ? m_kinds[col] : -2;
}

// Rebuilds m_layout and m_kinds together from the current line's account and the switches. The
// kinds, widths and captions are filled side by side, and a column added to one list must be added
// to the others at the same place.
void CCkKjView::BuildAttachedLayout()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    m_layout = FormDefinition();
    m_layout.m_pDatabase = doc->m_pDatabase;
    m_layout.nFlag = doc->m_definition.nFlag;
    m_layout.nForm = doc->AttachedFormNumber();
    m_layout.sFna = QStringLiteral("记账凭证附表");
    m_layout.nTopNum = 1;
    m_layout.nOpen = 0;
    // The notes are the voucher's, because the head and tail fields drawn here are looked up in
    // them by the voucher's field index.
    m_layout.m_notes = doc->m_definition.m_notes;
    m_kinds.clear();
    QList<int> widths;
    QStringList captions;
    if (doc->GetSwitch(CCkDoc::kSummarySwitch)) {
        m_kinds << -1;
        widths << 16;
        captions << QStringLiteral("摘要");
    }
    for (int d = 0; d < CCkDoc::kDimensions; ++d) {
        if (!doc->DimensionColumn(d)) {
            continue;
        }
        int kind = 0;
        QString name;
        LoadDimGroupDefinition(doc->LineAccount().DimGroup(d).trimmed().toInt(), kind, name, doc->m_pDatabase);
        m_kinds << d;
        widths << 26;
        // A group without a name still needs a heading, so it gets the general word for account.
        captions << (name.trimmed().isEmpty() ? QStringLiteral("科目") : name.trimmed());
    }
    if (doc->QuantityFlag()) {
        m_kinds << kQuantityKind << kPriceKind;
        widths << 6 << 7;
        captions << QStringLiteral("数量") << QStringLiteral("单价");
    }
    m_kinds << kAmountKind;
    widths << 10;
    captions << QStringLiteral("金额");
    for (int c = 0; c < captions.size(); ++c) {
        // The width is packed twice into one number: 16 becomes 1616 and 26 becomes 2626.
        m_layout.m_columns << FormColumn(100, widths[c] * 100 + widths[c], 0, 0, captions[c]);
        // Header blocks count columns from 1, while c counts from 0.
        m_layout.m_headerBlocks << FormHeaderBlock(c + 1, 1, c + 1, 1, captions[c]);
    }
    // The defaults go in first, because ApplyStoredWidths starts from the widths now in the grid
    // and then loads the stored ones.
    SetColumnWidths(widths);
    ApplyStoredWidths();
    // For an account without dimensions the pane takes no keyboard or mouse input, and OnDraw
    // shows a greeting in place of the table.
    setEnabled(doc->IsMultiDimensionalAccount(doc->LineAccount().Code()));
}

// The pointer leads to a member of this view, so it lives as long as the view, but its contents
// are replaced at each rebuild.
const FormDefinition* CCkKjView::GetFormDefinition()
{
    return &m_layout;
}

void CCkKjView::SetLineRowCount()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    // The blank row gives the caret a cell to stand in when the line has no items yet.
    if (doc->CountLineRows() == 0) {
        doc->AppendLineRow();
    }
    nTextRows = doc->CountLineRows();
}

void CCkKjView::RefreshFromDocument()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    nMarginLeft = 10;
    nMarginTop = 2;
    nMarginRight = 10;
    nMarginBottom = 2;
    // DrawExtras draws the caption and total only while there is a foot row.
    nFormFootRows = 1;
    // While this is 0, PushTotalToVoucher and OnPickItem return at once, so rebuilding the table
    // does not write to the voucher.
    bEditable = 0;
    BuildAttachedLayout();
    SetLineRowCount();
    CThirdView::RefreshFromDocument();
}

void CCkKjView::TakeVoucherPageSettings()
{
    CCkDoc* doc = GetCkDocument();
    CLxzwpzView* pane = VoucherPane();
    if (!doc || !pane) {
        return;
    }
    // This copies the voucher's settings whole, including its field key and column widths. The key
    // is replaced on the next line; the widths are left to the callers, which must set their own
    // afterwards.
    printSettings = pane->printSettings;
    printSettings.m_sFieldMode = QString::number(doc->AttachedFormNumber());
}

void CCkKjView::TakeVoucherPrintSettings()
{
    TakeVoucherPageSettings();
    // The voucher's widths belong to the voucher's columns.
    printSettings.m_fieldWidths = arColumnWidth.mid(0, nColumns);
}

void CCkKjView::ApplyStoredWidths()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc || !doc->m_pDatabase) {
        return;
    }
    printSettings.m_fieldWidths = arColumnWidth.mid(0, nColumns);
    // A database error is reported and the table goes on with the widths it has, since widths are
    // not worth stopping the display for.
    try {
        printSettings.LoadFieldWidths(doc->m_pDatabase, m_layout.nFlag, QString::number(m_layout.nForm));
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    // Widths stored for another set of columns are not taken.
    SyncColumnWidths();
}

void CCkKjView::StoreColumnWidths()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc || !VoucherPane()) {
        return;
    }
    TakeVoucherPageSettings();
    // This has to follow TakeVoucherPageSettings, which has just put the voucher's widths into
    // printSettings; in the other order those would be saved for this table.
    printSettings.m_fieldWidths = arColumnWidth.mid(0, nColumns);
    if (doc->m_pDatabase) {
        try {
            printSettings.SaveFieldWidths(doc->m_pDatabase, nFlag, printSettings.m_sFieldMode);
        } catch (const CDaoException& e) {
            fw::ReportException(e);
        }
    }
    UpdateScrollSizes(true);
}

void CCkKjView::InitViewState()
{
    CThirdView::InitViewState();
    TakeVoucherPrintSettings();
}

void CCkKjView::ShowLine(int row, const QString& area)
{
    CCkDoc* doc = GetCkDocument();
    // A result of 0 leaves the present table on screen untouched.
    if (!doc || doc->SelectLine(row, area) == 0) {
        return;
    }
    RefreshFromDocument();
    // The new line can have fewer rows or columns than the last one, so the caret goes back to the
    // first cell, which is sure to exist.
    Cursor().SetCell(0, 0, kAttachedBody);
    // Runs after the refresh, because it copies arColumnWidth and nColumns, which now describe the
    // new line's columns.
    TakeVoucherPrintSettings();
    UpdateScrollSizes(true);
    update();
}

// ---- cells --------------------------------------------------------------------------------------------------

void CCkKjView::GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1,
                        int& limit2, bool forEditing)
{
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    if (area == kAttachedBody) {
        // The text is cleared when the document has no such cell, so the caller does not keep what
        // it passed in.
        if (!doc->GetAttachedCell(row, col, area, text, type, limit1, limit2)) {
            text.clear();
        }
        return;
    }
    // The head and tail fields are the voucher's.
    doc->GetCell(row, col, area, text, type, limit1, limit2, forEditing);
}

void CCkKjView::SetCellText(int row, int col, const QString& area, const QString& text)
{
    CCkDoc* doc = GetCkDocument();
    // Head and foot cells are ignored, as their contents belong to the voucher and cannot be
    // changed from this table.
    if (!doc || area != kAttachedBody) {
        return;
    }
    const bool amount = KindOfColumn(col) == kAmountKind;
    const double before = amount ? doc->SumLineAmounts(row, row + 1) : 0;
    const int index = doc->LineRowIndex(row);
    // The old amount has to be read before SetAttachedCell overwrites it. A row not yet in the
    // list counts as 0.
    const double old = index < doc->PmRows().size() ? doc->PmRows()[index].MY : 0;
    doc->SetAttachedCell(row, col, area, text);
    (void)before;
    // Differences below 0.001 count as no change, so writing the same amount again does not touch
    // the voucher.
    if (amount && std::fabs(TextToDouble(text) - old) >= 0.001) {
        PushTotalToVoucher();
    }
}

bool CCkKjView::CanEditCell(int row, int col, const QString& area)
{
    (void)row;
    (void)col;
    (void)area;
    return true;
}

// Stores a derived value through SetCellText and not through OnCellChanged; otherwise a new amount
// would recalculate the price, which would recalculate the amount, and so on. A kind that is not
// shown is passed over.
void CCkKjView::WriteCell(int row, int kind, const QString& text)
{
    const int col = ColumnOfKind(kind);
    if (col < 0) {
        return;
    }
    SetCellText(row, col, kAttachedBody, text);
    RedrawTextCell(row, col);
}

// Keeps quantity, price and amount of a row in step after an edit: a new quantity or price gives
// the amount, and a new amount gives the price. Without quantities the amount stands alone. The
// base class handles the change first.
void CCkKjView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    CThirdView::OnCellChanged(text, row, col, area);
    CCkDoc* doc = GetCkDocument();
    if (!doc || area != kAttachedBody) {
        return;
    }
    const int kind = KindOfColumn(col);
    // Reads another cell of the same row from the document. It is called only in branches where
    // QuantityFlag is set, so the quantity and price columns exist.
    const auto value = [&](int k) {
        QString t, type;
        int w = 0, dec = 0;
        doc->GetAttachedCell(row, ColumnOfKind(k), kAttachedBody, t, type, w, dec);
        return TextToDouble(t);
    };
    if (kind >= 0 && kind < CCkDoc::kDimensions) {
        // Every code typed is looked up (a group whose first level has one
        // digit has codes of one character); a single character that names
        // no item is taken as begun, without a beep.
        const QString typed = text.trimmed();
        const bool found = doc->RefreshLineItem(row, kind, !typed.isEmpty());
        if (typed.size() >= 2 && !found) {
            fw::MessageBeep();
        }
        RedrawTextCell(row, col);
    } else if (doc->QuantityFlag() && kind == kQuantityKind) {
        const double price = value(kPriceKind);
        // A negative price leaves the amount as it is; the small tolerance lets a rounding error
        // around zero pass. A quantity of 3 at a price of 12.5 writes 37.5.
        if (price >= -0.00001) {
            WriteCell(row, kAmountKind, Plain(price * TextToDouble(text), 2));
        }
    } else if (doc->QuantityFlag() && kind == kPriceKind) {
        const double price = TextToDouble(text);
        if (price >= -0.00001) {
            WriteCell(row, kAmountKind, Plain(value(kQuantityKind) * price, 2));
        }
    } else if (doc->QuantityFlag() && kind == kAmountKind) {
        const double quantity = value(kQuantityKind);
        const double amount = TextToDouble(text);
        double price = 0;
        // An amount of 100 with a quantity of 8 gives a price of 12.5. With a quantity near zero,
        // or with amount and quantity of opposite sign, the price becomes 0 while the typed amount
        // stays.
        if (std::fabs(quantity) > 0.00001 && amount / quantity >= -0.00001) {
            price = amount / quantity;
        }
        WriteCell(row, kPriceKind, Plain(price, 4));
    }
    bModified = 1;
    update();
    // Comes after the recalculation, so the total includes the amount just derived.
    PushTotalToVoucher();
}

// The range includes first and excludes end, so a single row is (row, row + 1).
double CCkKjView::LineTotal(int first, int end) const
{
    const CCkDoc* doc = GetCkDocument();
    return doc ? doc->SumLineAmounts(first, end) : 0;
}

void CCkKjView::PushTotalToVoucher()
{
    CCkDoc* doc = GetCkDocument();
    CLxzwpzView* pane = VoucherPane();
    // The target is the voucher cell at the caret, so nothing is written unless that caret stands
    // in the voucher's body and this table is editable.
    if (!bEditable || !doc || !pane || pane->Cursor().szCurArea() != kAttachedBody) {
        return;
    }
    const double total = doc->SumLineAmounts(0, doc->CountLineRows());
    // A line without a direction takes it from the voucher column that holds the caret. A zero
    // total does not decide it, so an empty line stays open to either side.
    if (doc->LineDirection() == 0 && std::fabs(total) > 0.0001) {
        doc->SetLineDirection(pane->ColumnIdAt(pane->Cursor().nCurCol()) == kCreditColumnId ? -1 : 1);
    }
    const int row = pane->Cursor().nCurRow();
    const int col = pane->Cursor().nCurCol();
    const QString text = Plain(total, 2);
    // The cell is written directly, so the recalculation, the redraw and the modified mark that go
    // with a change are carried out here one by one.
    pane->SetCellText(row, col, kAttachedBody, text);
    pane->RecalcAmountCells(text, row, col);
    pane->RedrawTextCell(row, col);
    pane->RedrawTotals();
    pane->bModified = 1;
    pane->update();
}

void CCkKjView::ResizeRows(int delta)
{
    if (CCkDoc* doc = GetCkDocument()) {
        doc->ResizeLineRows(delta);
        // The grid adds delta to its count afterwards, as for every form;
        // the line may keep a row more (it never has none).
        nTextRows = doc->CountLineRows() - delta;
    }
}

void CCkKjView::InsertRows(int at, int last, int count)
{
    if (CCkDoc* doc = GetCkDocument()) {
        doc->MoveLineRows(at, last, count);
    }
}

// ---- drawing ------------------------------------------------------------------------------------------------

void CCkKjView::OnDraw(PrintDC& dc)
{
    CCkDoc* doc = GetCkDocument();
    // The greeting replaces the table on screen only; printing goes to the base class whatever the
    // account is.
    if (doc && !dc.IsPrinting() && !doc->IsMultiDimensionalAccount(doc->LineAccount().Code())) {
        const QRect area = ClientRect();
        dc.FillSolidRect(area, kSilver);
        LOGFONT font = dc.GetFont();
        // Multiplying before dividing keeps the half in whole numbers: 15 becomes 22, where 3 / 2
        // taken first would leave it at 15.
        font.lfHeight = font.lfHeight * 3 / 2;
        font.lfUnderline = 0;
        font.lfFaceName = QStringLiteral("楷体_GB2312");
        dc.SelectFont(font);
        dc.SetBkMode(TRANSPARENT);
        const QString greeting = QStringLiteral("欢迎您使用Quorel软件");
        const QSize size = dc.GetTextExtent(greeting);
        // The text is centred across the pane and starts a third of the way down: in an area 400
        // wide, a text of 100 starts at 150.
        dc.TextOut(area.width() / 2 - size.width() / 2, area.height() / 3, greeting);
        return;
    }
    CThirdView::OnDraw(dc);
}

// Body cells are drawn straight from the document's rows, without GetCell; head and tail cells
// take the voucher's text.
void CCkKjView::DrawCell(PrintDC& dc, int row, int col, const QString& area)
{
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    if (area != kAttachedBody) {
        // The foot row is drawn by DrawExtras, and drawing it here as well would put text over the
        // total.
        if (area == kAttachedFoot) {
            return;
        }
        const QList<QList<int>>& fields = area == u"HEAD" ? doc->m_headCellFields : doc->m_tailCellFields;
        // The lookups with value() give -1 and then an empty caption for a cell without a field,
        // so uneven rows do no harm.
        const int field = fields.value(row).value(col, -1);
        const QString caption = m_layout.m_notes.value(field).sNote;
        // FillNoteText blanks the same captions, and the two conditions should be changed
        // together.
        if (caption == u"凭证号" || caption == u"凭证号后缀" || caption.contains(u"附件")) {
            return;
        }
        QString text, type;
        int width = 0, decimals = 0;
        doc->GetCell(row, col, area, text, type, width, decimals, false);
        const QList<AreaFieldRow>& rows = area == u"HEAD" ? arHeadFields : arFootFields;
        DrawAreaCellText(row, rows.value(row).fields.value(col).nPosition, dc, text, QStringLiteral("PERCENT"), area);
        return;
    }
    const int index = doc->LineRowIndex(row);
    // Grid rows past the end of the list stay blank.
    if (index >= doc->PmRows().size()) {
        return;
    }
    const PmRow& r = doc->PmRows()[index];
    const int kind = KindOfColumn(col);
    QString text;
    QString align = QStringLiteral("RIGHT");
    if (kind == kAmountKind) {
        text = FormatNumber(r.MY, 0, 2, 2, false);
    } else if (kind == kPriceKind) {
        // The price is worked out from the row's amount and quantity, so 100 over 8 shows 12.5. A
        // quantity near zero or a negative result shows as 0.
        const double price = std::fabs(r.NU) < 0.00001 ? 0 : r.MY / r.NU;
        text = FormatNumber(price < -0.00001 ? 0 : price, 0, 2, 4, false);
    } else if (kind == kQuantityKind) {
        text = FormatNumber(r.NU, 0, 0, 4, false);
    } else if (kind >= 0 && kind < CCkDoc::kDimensions) {
        align = QStringLiteral("LEFT");
        text = doc->ItemNames(kind).value(index);
        // The first character of an item is not part of the code that the user sees and types:
        // "2015" is shown as "(015)" before the name.
        const QString code = r.Item(kind).mid(1);
        if (doc->GetSwitch(CCkDoc::kCodeSwitch) && !code.isEmpty()) {
            // Both texts go into one arg call, so a "%1" or "%2" inside a code or name is not
            // taken for a placeholder.
            text = QStringLiteral("(%1)%2").arg(code, text);
        }
    } else {
        align = QStringLiteral("LEFT");
        text = r.Mry;
    }
    DrawAreaCellText(row, col, dc, text, align, area);
}

// The column comes before the row here, unlike in the other cell methods of this class.
COLORREF CCkKjView::GetAreaFont(int col, int row, const QString& area)
{
    const CCkDoc* doc = GetCkDocument();
    const int kind = KindOfColumn(col);
    if (doc && area == kAttachedBody && kind >= 0 && kind < CCkDoc::kDimensions) {
        const int index = doc->LineRowIndex(row);
        // An item is drawn in blue unless its mark is '1'; a row that has no mark yet counts as
        // unmarked.
        if ((index >= doc->Marks(kind).size() || doc->Marks(kind).at(index) != QLatin1Char('1'))) {
            return RGB(0, 0, 255);
        }
    }
    return CThirdView::GetAreaFont(col, row, area);
}

void CCkKjView::DrawFootAmounts(PrintDC& dc)
{
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    const int rows = doc->CountLineRows();
    int first = 0;
    int end = rows;
    if (dc.IsPrinting()) {
        // At least one row per page is assumed, so the range still moves forward when the grid
        // reports no room.
        const int perPage = std::max(GetVisibleRowCount(true), 1);
        const int pageFirst = GetFirstVisibleRow(&dc);
        // With 23 rows at 10 a page, the third page starts at row 20 and ends at min(30, 23) = 23.
        // With nPageSum the total covers rows 20 to 22, without it rows 0 to 22.
        end = std::min(pageFirst + perPage, rows);
        first = doc->m_formEntry.nPageSum ? pageFirst : 0;
    }
    DrawAreaCellText(0, ColumnOfKind(kAmountKind), dc, FormatNumber(doc->SumLineAmounts(first, end), 0, 2, 2, false),
                     QStringLiteral("RIGHT"), kAttachedFoot);
}

int CCkKjView::FootCaptionColumn() const
{
    const CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return -1;
    }
    // The caption stands in column 0 in both cases; -1 means that the table begins with a quantity
    // or amount column, where the caption would take the place of a figure.
    if (doc->GetSwitch(CCkDoc::kSummarySwitch)) {
        return 0;
    }
    // The first dimension column, which follows the summary.
    return !m_kinds.isEmpty() && m_kinds[0] >= 0 && m_kinds[0] < CCkDoc::kDimensions ? 0 : -1;
}

void CCkKjView::DrawFootColumnLines(int column, PrintDC& dc)
{
    DrawFootColumnRules(column, dc);
}

void CCkKjView::DrawFootCaption(PrintDC& dc)
{
    // A form printed over keeps its own caption and rules.
    if (dc.IsPrinting() && bOverlay) {
        return;
    }
    const int caption = FootCaptionColumn();
    if (caption >= 0) {
        DrawAreaCellText(0, caption, dc, QStringLiteral("合      计"), QStringLiteral("MID"), kAttachedFoot);
    }
    // On paper the pen width follows the printer's resolution, since a line one unit wide would
    // come out too thin; on screen one unit is enough.
    const int width = dc.IsPrinting() ? PrinterUnitsPerQuarterMm(dc.Painter().device()) : 1;
    dc.SelectPen(width, COLORREF(printSettings.FormLine));
    DrawFootColumnLines(caption, dc);
    DrawFootColumnLines(ColumnOfKind(kAmountKind), dc);
}

void CCkKjView::DrawExtras(PrintDC& dc)
{
    if (nFormFootRows > 0) {
        DrawFootCaption(dc);
        DrawFootAmounts(dc);
    }
    CThirdView::DrawExtras(dc);
}

void CCkKjView::ResolveNoteField(PrintDC& dc, FormNote& field)
{
    CCkDoc* doc = GetCkDocument();
    if (!doc || field.sNote != u"凭证号前导") {
        CThirdView::ResolveNoteField(dc, field);
        return;
    }
    // The voucher's number, with the page of a table printed on several.
    QString page;
    // With 23 rows at 10 a page, the page that starts at row 10 gives 10 / 10 + 1 = 2 of 22 / 10 +
    // 1 = 3, printed as "(2/3)". Taking 1 off the row count keeps 20 rows at 2 pages. The test for
    // perPage > 0 guards both divisions.
    const int perPage = GetVisibleRowCount(true);
    if (dc.IsPrinting() && perPage > 0 && nTextRows > perPage) {
        page = QStringLiteral("(%1/%2)").arg(GetFirstVisibleRow(&dc) / perPage + 1).arg((nTextRows - 1) / perPage + 1);
    }
    field.sWords = QStringLiteral("第") + doc->m_edited.CER + page + QStringLiteral("号");
}

void CCkKjView::FillNoteText(FormNote& note)
{
    CThirdView::FillNoteText(note);
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    const QString& caption = note.sNote;
    // The number and attachment fields are left empty here; the voucher number appears through the
    // field "凭证号前导", which ResolveNoteField fills.
    if (caption == u"凭证号" || caption == u"凭证号后缀" || caption.contains(u"附件")) {
        note.sWords.clear();
    } else if (caption.startsWith(u"主体名")) {
        QString name = doc->LineAccount().Name();
        // The name is looked up in the database by code only when the account carries none.
        // Without a code as well, the label stands alone.
        if (name.isEmpty() && !doc->LineAccount().Code().isEmpty()) {
            name = AccountName(doc->LineAccount().Code(), doc->m_pDatabase);
        }
        note.sWords = QStringLiteral("科目：") + name;
    }
}

// ---- keys, menus and commands ----------------------------------------------------------------------------

bool CCkKjView::OnEnterKey()
{
    // A result of true means that the key has been used up here, and false leaves it to the
    // caller. Enter on a known item therefore goes on as usual, while an empty or unknown one
    // opens the item list.
    CCkDoc* doc = GetCkDocument();
    const int kind = KindOfColumn(Cursor().nCurCol());
    if (!doc || Cursor().szCurArea() != kAttachedBody || kind < 0 || kind >= CCkDoc::kDimensions) {
        return false;
    }
    const int index = doc->LineRowIndex(Cursor().nCurRow());
    const QString code = index < doc->PmRows().size() ? doc->PmRows()[index].Item(kind) : QString();
    CCkKm item(doc->GetItemLedger(), code);
    UserMessage why;
    // A code of one character has nothing after its leading character, so it counts as empty and
    // the database is not asked.
    const bool found = code.size() > 1 && item.Select(doc->m_pDatabase, CCkKm::kExact, &why) == 1;
    ShowUserMessage(why);
    if (found) {
        return false;
    }
    OnPickItem();
    return true;
}

void CCkKjView::ActivateCell()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc || Cursor().szCurArea() != kAttachedBody) {
        return;
    }
    // Item cells open the list and the summary cell is filled from its neighbour; quantity, price
    // and amount cells do nothing.
    const int kind = KindOfColumn(Cursor().nCurCol());
    if (kind >= 0 && kind < CCkDoc::kDimensions) {
        OnPickItem();
    } else if (kind == -1) {
        FillFromNeighbourCell();
    }
}

void CCkKjView::OnPickItem()
{
    CCkDoc* doc = GetCkDocument();
    const int kind = KindOfColumn(Cursor().nCurCol());
    if (!doc || Cursor().szCurArea() != kAttachedBody || doc->m_nReadOnly || !bEditable || kind < 0 ||
        kind >= CCkDoc::kDimensions) {
        return;
    }
    // The cell is noted before the list opens, so the choice goes back to the place it was asked
    // for.
    const int row = Cursor().nCurRow();
    const int col = Cursor().nCurCol();
    const int index = doc->LineRowIndex(row);
    const QString group = doc->LineAccount().DimGroup(kind).trimmed();
    QString code = index < doc->PmRows().size() ? doc->PmRows()[index].Item(kind) : QString();
    // A cell without an item starts the list at the group itself.
    if (code.isEmpty()) {
        code = group;
    }
    if (!PickDimItem(doc->GetItemLedger(), doc->m_pDatabase, group.toInt(), 1, code, this)) {
        return;
    }
    const QString text = code.mid(1);
    // The choice takes the same two steps as an edit: SetCellText stores the code, then
    // OnCellChanged looks up the item and passes on the total. Leaving out the second would skip
    // the lookup.
    SetCellText(row, col, kAttachedBody, text);
    OnCellChanged(text, row, col, kAttachedBody);
    SetCurrentCell(row, col, 0, kAttachedBody);
    LoadCurrentCell();
    bModified = 1;
    update();
}

void CCkKjView::OnOpenDetailLedger()
{
    CCkDoc* doc = GetCkDocument();
    if (!doc || Cursor().szCurArea() != kAttachedBody) {
        return;
    }
    const int index = doc->LineRowIndex(Cursor().nCurRow());
    // The list holds the account code and then one entry per dimension, empty where no item is
    // known, so an item's position tells its dimension.
    QStringList arguments{doc->LineAccount().Code()};
    for (int d = 0; d < CCkDoc::kDimensions; ++d) {
        QString item;
        const QString group = doc->LineAccount().DimGroup(d).trimmed();
        if (doc->DimensionColumn(d) && index < doc->PmRows().size()) {
            item = doc->PmRows()[index].Item(d);
        } else if (!group.isEmpty()) {
            // The account has this dimension but the table does not supply an item for it. If the
            // group has exactly one leaf, that leaf must be the item; with more, the entry stays
            // empty.
            CCkKm only(doc->GetItemLedger());
            UserMessage why;
            const int leaves = only.FindOnlyLeafOfGroup(doc->m_pDatabase, group.toInt(), &why);
            ShowUserMessage(why);
            if (leaves == 1) {
                item = only.KNO;
            }
        }
        arguments << item;
    }
    if (CFormDataType* module = doc->FormModule()) {
        module->OpenForm(kDetailLedgerTemplate, 0, arguments);
    }
}

void CCkKjView::OnToggleSwitch(int which)
{
    CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return;
    }
    doc->SetSwitch(which, !doc->GetSwitch(which));
    // This switch does not change the columns, so the table and its caret are left alone.
    if (which == CCkDoc::kPrintSwitch) {
        return;
    }
    if (CLxzwpzView* pane = VoucherPane()) {
        // The other switches change columns or cell text, so the line at the voucher's caret is
        // shown afresh, which also puts this table's caret back in its first cell.
        ShowLine(pane->Cursor().nCurRow(), pane->Cursor().szCurArea());
    }
}

void CCkKjView::AddContextMenuItems(fw::Menu& popup)
{
    int at = popup.FindCommand(fw::ID_EDIT_CUT);
    // The commands go in before Cut, or at the end of a menu that has no Cut; at moves on with
    // each insertion to keep them in the order written.
    if (at < 0) {
        at = int(popup.Items().size());
    }
    popup.InsertMenu(at++, ID_SWITCH_PANE, QStringLiteral("窗口切换\tF6"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_DIM_ITEMS, QStringLiteral("项目科目...\tF2"));
    popup.InsertMenu(at++, ID_OPEN_LEDGER, QStringLiteral("查明细账"));
    popup.InsertMenu(at++, ID_SUMMARY_SWITCH, QStringLiteral("显示摘要栏"));
    popup.InsertMenu(at++, ID_CODE_SWITCH, QStringLiteral("名称前显示代码"));
    popup.InsertMenu(at++, ID_PRINT_SWITCH, QStringLiteral("附表与凭证同时打印"));
    popup.InsertSeparator(at);
}

bool CCkKjView::IsContextCommandEnabled(int command)
{
    if (command == ID_OPEN_LEDGER) {
        const CCkDoc* doc = GetCkDocument();
        // The ledger opens for the row at the caret, so the caret must be in the body and the
        // document must permit it.
        return Cursor().szCurArea() == kAttachedBody && doc && doc->MayOpenLedger();
    }
    return true;
}

bool CCkKjView::IsContextCommandChecked(int command)
{
    const CCkDoc* doc = GetCkDocument();
    if (!doc) {
        return false;
    }
    switch (command) {
    case ID_SUMMARY_SWITCH: return doc->GetSwitch(CCkDoc::kSummarySwitch);
    case ID_CODE_SWITCH: return doc->GetSwitch(CCkDoc::kCodeSwitch);
    case ID_PRINT_SWITCH: return doc->GetSwitch(CCkDoc::kPrintSwitch);
    default: return false;
    }
}
