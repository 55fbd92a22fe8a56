/*
 * Shows one payment slip as an editable form and passes edits on to CBkDoc, which holds the texts,
 * hidden codes and names. Typed text arrives in OnCellChanged; text chosen through ActivateCell
 * goes through Commit, which stores it and then calls the same handler. The cells hold codes,
 * while DrawCellCustom and DrawFieldName paint the matching names over them. Stepping to another
 * unit goes through ReloadSlip, which resets cursor and undo history before the document loads.
 * Printing uses the same drawing methods, but moves the slip number into a heading with page
 * counts.
 */
#include "treasury/CBkView.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "forms/FormNote.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimItemListDialog.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/BankAccountRow.h"
#include "treasury/CBkDoc.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"
#include "ui/CLxListCtrl.h"
#include "ui/CLxListView.h"
#include "ui/PrintDC.h"
#include "ui/UserMessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

// The foot goes by two names, "FOOT" and "TAIL", so both are accepted here.
bool IsHeadOrFoot(const QString& area)
{
    return area == u"HEAD" || area == u"FOOT" || area == u"TAIL";
}

// The kinds whose cells are filled from the item picker in ActivateCell.
bool IsCodeKind(int kind)
{
    return kind == CBkDoc::kBudgetSubject || kind == CBkDoc::kDepartment || kind == CBkDoc::kCategory ||
           kind == CBkDoc::kUnit;
}

} // namespace

CBkView::CBkView()
{
    MapCommand(ID_SHOW_CODE, [this] { OnShowCodeBeforeName(); });
    MapCommand(ID_COMPACT, [this] { OnCompactFormat(); });
    MapCommand(ID_GO_FORWARD, [this] { OnNextUnit(); });
    MapCommand(ID_GO_BACK, [this] { OnPreviousUnit(); });
}

CBkView::~CBkView() = default;

CBkDoc* CBkView::GetSlipDocument() const
{
    return qobject_cast<CBkDoc*>(GetDocument());
}

// Turns the position of a shown column into its kind, so callers do not depend on which columns
// are shown or in what order. Without a document the answer is 0.
int CBkView::KindAt(int col) const
{
    const CBkDoc* doc = GetSlipDocument();
    return doc ? doc->ShownKind(col) : 0;
}

// Any area other than "HEAD" is looked up in the foot, so callers test for a head or foot area
// first.
QString CBkView::FieldName(int row, int col, const QString& area) const
{
    const CBkDoc* doc = GetSlipDocument();
    return doc ? doc->NoteName(row, col, area != u"HEAD") : QString();
}

void CBkView::OnInitialUpdate()
{
    CForthView::OnInitialUpdate();
    CBkDoc* doc = GetSlipDocument();
    auto* list = doc ? qobject_cast<CLxListView*>(doc->FindView(0)) : nullptr;
    if (!list) {
        return;
    }
    // The last item loads: "新单" for a clerk who may enter slips.
    CLxListCtrl& ctrl = list->GetListCtrl();
    // An empty list gives -1 and nothing is selected.
    const int last = ctrl.GetItemCount() - 1;
    if (last >= 0) {
        // The other items are deselected first, so the selection ends up as the last item alone.
        for (int i = 0; i < last; ++i) {
            ctrl.SetItemSelected(i, false);
        }
        ctrl.SetItemSelected(last, true);
        ctrl.SetFocusedItem(last);
        ctrl.EnsureVisible(last);
    }
}

void CBkView::RefreshFromDocument()
{
    // Ends any copy state, so GetCell returns plain subject codes again.
    m_copying = 0;
    CForthView::RefreshFromDocument();
    CBkDoc* doc = GetSlipDocument();
    // An existing slip keeps the cursor where it is; a new one starts on the field the document
    // names, if the form has it.
    if (!doc || doc->IsExistingSlip()) {
        return;
    }
    const QString field = doc->StartField();
    if (field.isEmpty()) {
        return;
    }
    int row = 0;
    int cell = 0;
    int tail = 0;
    if (doc->FindNote(field, row, cell, tail)) {
        SetCurrentCell(row, cell, 0, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
    }
}

void CBkView::GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                      bool forEditing)
{
    // The base class fills in text, type and limits first; the code below then replaces only the
    // type or the text.
    CForthView::GetCell(row, col, area, text, type, limit1, limit2, forEditing);
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    if (IsHeadOrFoot(area)) {
        // Fields are recognised by name, so a field renamed in the form definition loses its digit
        // type and gets the general one.
        static const QStringList digits = {QStringLiteral("制证年"), QStringLiteral("制证月"), QStringLiteral("制证日"),
                                           QStringLiteral("凭证号"), QStringLiteral("单位"),   QStringLiteral("付款"),
                                           QStringLiteral("收款")};
        type = digits.contains(FieldName(row, col, area)) ? QStringLiteral("STRING DIGIT")
                                                          : QStringLiteral("STRING NOT |[]'\"");
        return;
    }
    if (area == u"TEXT" && m_copying && KindAt(col) == CBkDoc::kBudgetSubject) {
        // A copied budget subject carries its group.
        const QString full = doc->HiddenText(row, CBkDoc::kBudgetCode);
        // The hidden code starts with the group digit: with hidden code "3201" and cell text "201"
        // the copy reads "3-201". An empty hidden code counts as group 3.
        text = QStringLiteral("%1-%2").arg(full.isEmpty() ? QChar(u'3') : full[0], text);
    }
}

bool CBkView::CanEditCell(int row, int col, const QString& area)
{
    Q_UNUSED(row);
    CBkDoc* doc = GetSlipDocument();
    if (!doc || doc->IsReadOnly()) {
        return false;
    }
    // The receipt method column takes no typed text, even on a slip that can be edited.
    return !(area == u"TEXT" && KindAt(col) == CBkDoc::kReceiptMethod);
}

void CBkView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // The document works out what the change means and answers with flags; the view carries out as
    // many of them as are set.
    const CBkDoc::CellChange change = doc->OnCellChanged(text, row, col, area);
    if (change.beep) {
        fw::MessageBeep();
    }
    if (change.resize) {
        UpdateScrollSizes(true);
    }
    if (change.totals) {
        RedrawTotals();
    }
}

bool CBkView::CopyToClipboard()
{
    const bool single = !Cursor().HasMultiCellSelection();
    // The flag makes GetCell add the group to budget subjects while several cells are copied; a
    // single cell is copied as it stands. It must be back at 0 afterwards, or later reads would
    // get the prefixed text as well.
    m_copying = single ? 0 : 1;
    const bool copied = CForthView::CopyToClipboard();
    m_copying = 0;
    return copied;
}

void CBkView::FillNoteText(FormNote& note)
{
    // Runs first, so that the document's words for maker, reviewer and voucher replace whatever
    // the base class put in.
    CForthView::FillNoteText(note);
    const CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    if (note.sNote == u"制证员") {
        note.sWords = doc->makerText;
    } else if (note.sNote == u"复核员") {
        note.sWords = doc->reviewerText;
    } else if (note.sNote == u"会计凭证") {
        note.sWords = doc->VoucherNoteText();
    }
}

// Returns a text colour, despite its name. The document keeps one mark string per row with one
// character per cell, and any character but "0" turns the cell blue: "010" marks the second cell.
// A missing row or a short string counts as unmarked.
COLORREF CBkView::GetAreaFont(int col, int row, const QString& area)
{
    CBkDoc* doc = GetSlipDocument();
    if (doc && (area == u"TEXT" || area == u"HEAD" || area == u"TAIL" || area == u"FOOT")) {
        const QStringList& marks = area == u"TEXT" ? doc->m_rowMarks
                                   : area == u"HEAD" ? doc->m_headMarks
                                                     : doc->m_tailMarks;
        const QString rowMarks = marks.value(row);
        if (col >= 0 && col < rowMarks.size() && rowMarks[col] != u'0') {
            // Blue: the code is unknown or not of the lowest level.
            return RGB(0, 0, 255);
        }
    }
    return CForthView::GetAreaFont(col, row, area);
}

void CBkView::AddContextMenuItems(fw::Menu& popup)
{
    // The position moves on with each insertion, so the entries stand in the order written here,
    // ahead of Cut.
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_ACTIVATE_CELL, QStringLiteral("辅助...\tF2"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_SHOW_CODE, QStringLiteral("名称前显示代码"));
    popup.InsertMenu(at++, ID_COMPACT, QStringLiteral("简省格式"));
    popup.InsertSeparator(at);
}

// The commands stay enabled in every state; their handlers check for a document and ActivateCell
// checks whether the cell may be edited.
bool CBkView::IsContextCommandEnabled(int)
{
    return true;
}

bool CBkView::IsContextCommandChecked(int command)
{
    const CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return false;
    }
    if (command == ID_SHOW_CODE) {
        return doc->showCode != 0;
    }
    if (command == ID_COMPACT) {
        return doc->compactFormat != 0;
    }
    return false;
}

void CBkView::OnShowCodeBeforeName()
{
    if (CBkDoc* doc = GetSlipDocument()) {
        // DrawCellCustom reads showCode each time it draws a cell, so a repaint is enough to show
        // the change.
        doc->ToggleShowCode();
        update();
    }
}

void CBkView::OnCompactFormat()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    doc->ToggleCompactFormat();
    // The current cell is read again before the repaint, so it follows the new format too.
    LoadCurrentCell();
    update();
}

void CBkView::OnNextUnit()
{
    CBkDoc* doc = GetSlipDocument();
    // When StepUnit returns false, the slip, the cursor and the undo history stay as they are.
    if (doc && doc->StepUnit(1)) {
        ReloadSlip(false);
    }
}

void CBkView::OnPreviousUnit()
{
    CBkDoc* doc = GetSlipDocument();
    if (doc && doc->StepUnit(-1)) {
        ReloadSlip(false);
    }
}

void CBkView::ReloadSlip(bool isNew)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // Both ends on the first cell; the caret positions are left as they were.
    const QString text = QStringLiteral("TEXT");
    // The cursor goes back before the load, because its old row may not exist in the slip about to
    // be loaded.
    Cursor().SetCell(0, 0, text);
    Cursor().SetAnchor(0, 0, text, Cursor().nAnchorPos());
    // The recorded steps belong to the slip being left and would otherwise be applied to the new
    // one.
    arUndo.clear();
    arRedo.clear();
    doc->LoadSlip(isNew);
    // Comes after the cursor reset, since on a new slip it moves the cursor on to the start field.
    RefreshFromDocument();
    // A slip just loaded counts as unchanged until the first edit.
    bModified = 0;
    UpdateScrollSizes(true);
}

// ---- Enter and the assist command -------------------------------------------------

bool CBkView::OnEnterKey()
{
    CBkDoc* doc = GetSlipDocument();
    // Returning false leaves the Enter key to the caller. It is used up here only when the cell
    // can be edited and the document says it still needs a choice.
    if (!doc || !CanEditCell(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea())) {
        return false;
    }
    if (!doc->NeedsAssist(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea())) {
        return false;
    }
    ActivateCell();
    return true;
}

// Stores a chosen text along the same path as a typed one. The caller must have checked that there
// is a document.
void CBkView::Commit(const QString& text)
{
    CBkDoc* doc = GetSlipDocument();
    // Document and cursor both get "FOOT" for the lower area, whichever of its two names the
    // cursor carried.
    const QString area = Cursor().szCurArea() == u"TAIL" ? QStringLiteral("FOOT") : Cursor().szCurArea();
    // The text is stored before OnCellChanged runs, so the document's change handling finds it in
    // place; the cursor then reloads the cell.
    doc->SetCellText(Cursor().nCurRow(), Cursor().nCurCol(), area, text);
    OnCellChanged(text, Cursor().nCurRow(), Cursor().nCurCol(), area);
    SetCurrentCell(Cursor().nCurRow(), Cursor().nCurCol(), 0, area);
    bModified = 1;
    update();
}

// Opens the help that fits the current cell: a new slip number, an item or account picker, a text
// from a neighbouring cell or the quota of the line. A cancelled picker changes nothing.
void CBkView::ActivateCell()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    const int row = Cursor().nCurRow();
    const int col = Cursor().nCurCol();
    // A head or foot field that cannot be edited opens nothing. In the body the account and item
    // pickers still open for looking up, but their result is then dropped.
    const bool editable = CanEditCell(row, col, Cursor().szCurArea());
    if (IsHeadOrFoot(Cursor().szCurArea())) {
        if (!editable) {
            return;
        }
        const QString name = FieldName(row, col, Cursor().szCurArea());
        if (name == u"凭证号") {
            QString refusal;
            const QString number = doc->TakeNextSlipNumber(refusal);
            // A refusal is shown to the user and the field keeps its old text.
            if (!refusal.isEmpty()) {
                fw::AfxMessageBox(refusal + QStringLiteral("\n无法产生凭证号！"));
                return;
            }
            Commit(number);
        } else if (name == u"单位" || name == u"部门") {
            const bool unit = name == u"单位";
            DimItemListDialog picker(doc->GetItemLedger(), db, 1, doc->HeadItem(unit), false, false, this);
            if (picker.DoModal() != fw::IDOK) {
                return;
            }
            // The document gets the group digit plus the code, the cell only the code: group 9
            // with code "01" gives "901" and "01". The group must be a single digit, because
            // mid(1) cuts off one character.
            const QString chosen = QString::number(picker.Group()) + picker.CurrentLevel();
            doc->SetHeadItem(unit, chosen);
            Commit(chosen.mid(1));
        } else if (name == u"付款" || name == u"收款") {
            const bool payer = name == u"付款";
            BankAccountListDialog picker(doc->GetItemLedger(), BankAccountListDialog::Pick, doc->HeadAccount(payer), QString(),
                                         payer ? 2 : 4310, doc->Session().year, doc->Session().maySetAccounts, db,
                                         [doc](int kind) { return doc->ChartRights(kind); }, this);
            if (picker.DoModal() != fw::IDOK) {
                return;
            }
            // The full account is set before Commit, so it is already there when the change is
            // handled.
            doc->SetHeadAccount(payer, picker.SelectedCode());
            Commit(picker.SelectedCode());
        }
        return;
    }
    if (!Cursor().InText()) {
        return;
    }
    const int kind = KindAt(col);
    if (kind == CBkDoc::kSummary) {
        FillFromNeighbourCell();
    } else if (kind == CBkDoc::kAccount) {
        AccountKindListDialog picker(AccountKindListDialog::Picker, doc->m_rows.value(row).value(col),
                                     doc->GetConfiguration(), doc->GetItemLedger(), doc->Session().maySetAccounts, db,
                                     [doc](int kind) { return doc->ChartRights(kind); }, this);
        if (picker.DoModal() == fw::IDOK && editable) {
            doc->SetHiddenText(row, CBkDoc::kAccountCode, picker.ResultCode());
            Commit(picker.ResultCode());
        }
    } else if (IsCodeKind(kind)) {
        QString code;
        // Returns the group and fills in the code to start from; group 3 with code "201" opens the
        // picker at "3201".
        const int group = doc->AssistGroup(kind, row, col, code);
        DimItemListDialog picker(doc->GetItemLedger(), db, 1, QString::number(group) + code, kind == CBkDoc::kBudgetSubject, false, this);
        if (picker.DoModal() != fw::IDOK || !editable) {
            return;
        }
        // The cell alone does not tell the group of a budget subject, so the full code is kept
        // hidden beside it. GetCell reads the group back from there when copying.
        if (kind == CBkDoc::kBudgetSubject) {
            doc->SetHiddenText(row, CBkDoc::kBudgetCode, QString::number(picker.Group()) + picker.CurrentLevel());
        }
        Commit(picker.CurrentLevel());
    } else if (kind == CBkDoc::kAmount && editable) {
        ShowLineQuota();
    }
}

void CBkView::ShowLineQuota()
{
    // The status reads the figures only; nothing is stored.
    ShowUserMessage(GetSlipDocument()->LineQuotaStatus(Cursor().nCurRow()));
}

// ---- drawing ---------------------------------------------------------------------

void CBkView::DrawNotes(PrintDC& dc)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        CForthView::DrawNotes(dc);
        return;
    }
    const bool printing = dc.IsPrinting();
    int page = 1;
    int pages = 1;
    if (printing) {
        const int perPage = GetVisibleRowCount(true);
        // Rounds up: 25 rows at 10 per page make 3 pages, and a first visible row of 10 is on page
        // 2. With no visible rows both numbers stay 1, which avoids a division by zero.
        pages = perPage > 0 ? (nTextRows + perPage - 1) / perPage : 1;
        page = perPage > 0 ? GetFirstVisibleRow(&dc) / perPage + 1 : 1;
    }
    // Passed in as the field's name and replaced by the field's value.
    QString number = QStringLiteral("凭证号");
    doc->GetNoteValue(number);
    const QList<FormNote> notes = definition.m_notes;
    for (const FormNote& stored : notes) {
        // In print the number is part of the leading text built below, so drawing these two fields
        // as well would show it twice.
        if (printing && (stored.sNote == u"凭证号" || stored.sNote == u"凭证号后缀")) {
            continue;
        }
        // Works on a copy, so words filled in for this drawing do not get into the form
        // definition.
        FormNote note = stored;
        ResolveNoteField(dc, note);
        FillNoteText(note);
        if (printing && note.sNote == u"凭证号前导") {
            // Slip 12 on the first of three pages reads "第12(1/3)号"; a slip of a single page reads
            // "第12号".
            note.sWords = QStringLiteral("第") + number +
                          (pages >= 2 ? QStringLiteral("(%1/%2)").arg(page).arg(pages) : QString()) +
                          QStringLiteral("号");
        }
        // Overlay printing also leaves out the fields that are not marked for use.
        if (note.sWords.isEmpty() || note.bIsSystem != 0 || (printing && bOverlay && !note.bIsUse)) {
            continue;
        }
        DrawAreaCellText(note.nRow, note.Position() * 10, dc, note.sWords, QStringLiteral("PERCENT"),
                         note.bIsTail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
    }
}

void CBkView::DrawFieldName(int row, int col, PrintDC& dc, const QString& text, const QString& area)
{
    // A field's box is as wide as its code; the name that stands in its
    // place runs on to the next field of the line, so it shows whole.
    const bool printing = dc.IsPrinting();
    const QRect cell = GetCellRect(row, col, area, &dc);
    const int half = GetTextWidth(QStringLiteral("T"), area, printing) / 2;
    // Starts from the full width of the name and is cut back to the nearest field on the right.
    // With the cell from 100 to 160, a half width of 4, a text 120 wide and the next field at 200,
    // it falls from 224 to 196.
    int limit = cell.left() + half + GetTextWidth(text, area, printing);
    const int fields = (area == u"HEAD" ? arHeadFieldCount : arFootFieldCount).value(row);
    for (int other = 0; other < fields; ++other) {
        const int left = GetCellRect(row, other, area, &dc).left();
        if (left > cell.left()) {
            limit = std::min(limit, left - half);
        }
    }
    // The box never gets narrower than the cell itself, even when the name is short.
    const int right = std::max(cell.right() - half, limit);
    dc.SelectFont(GetAreaLogFont(area, printing));
    const int y = GetRowY(row, &dc, area);
    const COLORREF previous = dc.SetTextColor(GetAreaFont(col, row, area));
    const COLORREF back = dc.SetBkColor(0xFFFFFF);
    const int mode = dc.SetBkMode(OPAQUE);
    // The opaque white box covers what was drawn beneath it, and clipping stops a long name at the
    // next field.
    dc.ExtTextOut(cell.left() + half, y, ETO_CLIPPED | ETO_OPAQUE, QRect(QPoint(cell.left(), y), QPoint(right, cell.bottom())),
                  text);
    // The drawing context is shared with later cells, so mode and colours are put back.
    dc.SetBkMode(mode);
    dc.SetBkColor(back);
    dc.SetTextColor(previous);
}

// Returns true when the cell is dealt with here and false to leave it to the standard drawing.
bool CBkView::DrawCellCustom(PrintDC& dc, int row, int col, const QString& area)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return false;
    }
    if (IsHeadOrFoot(area)) {
        const QString name = FieldName(row, col, area);
        if (dc.IsPrinting() && name == u"凭证号") {
            // Reported as drawn although nothing is: DrawNotes has already put the number into the
            // leading text.
            return true;
        }
        QString shown;
        if (name == u"付款") {
            shown = doc->payerName;
        } else if (name == u"收款") {
            shown = doc->payeeName;
        } else if (name == u"单位" || name == u"部门") {
            shown = doc->unitName;
        } else {
            return false;
        }
        DrawFieldName(row, col, dc, shown, area == u"HEAD" ? area : QStringLiteral("FOOT"));
        return true;
    }
    if (area != u"TEXT") {
        return false;
    }
    int nameCell = -1;
    // Pairs a code column with the hidden cell that holds its name; columns of other kinds show
    // their own text.
    switch (KindAt(col)) {
    case CBkDoc::kAccount: nameCell = CBkDoc::kAccountName; break;
    case CBkDoc::kBudgetSubject: nameCell = CBkDoc::kBudgetName; break;
    case CBkDoc::kDepartment: nameCell = CBkDoc::kDepartmentName; break;
    case CBkDoc::kCategory: nameCell = CBkDoc::kCategoryName; break;
    case CBkDoc::kUnit: nameCell = CBkDoc::kUnitName; break;
    case CBkDoc::kPayerAccount: nameCell = CBkDoc::kPayerName; break;
    case CBkDoc::kPayeeAccount: nameCell = CBkDoc::kPayeeName; break;
    default: return false;
    }
    const QString code = doc->m_rows.value(row).value(col);
    QString text;
    // An empty code draws an empty cell, even if a name is still stored beside it. With showCode
    // set, code "201" appears as "(201)" in front of the name.
    if (!code.isEmpty()) {
        text = doc->HiddenText(row, nameCell);
        if (doc->showCode) {
            text = QStringLiteral("(%1)").arg(code) + text;
        }
    }
    // Alignments are kept by definition index, not by shown position. An unmapped column gives -1,
    // for which value() falls back to "LEFT".
    const int index = doc->m_shownMap.value(col, -1);
    DrawAreaCellText(row, col, dc, text, doc->m_alignments.value(index, QStringLiteral("LEFT")), area);
    return true;
}
