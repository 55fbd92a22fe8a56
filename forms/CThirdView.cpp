/*
 * Implements the form layer that modules derive from: it takes a module's form definition, lays
 * out and draws its head and tail fields, prints odd or even pages alone, and routes menu and key
 * commands to the editing operations of the base views. OnInitialUpdate must run first, since it
 * marks the view ready for resizing and builds the context menu. RefreshFromDocument copies the
 * definition into the view, and the drawing methods work from that copy alone. Modules refine the
 * result through small virtual hooks whose defaults do nothing or leave the decision to this
 * class. The page parity set from the menu is shared by the menu ticks and by OnPrepareDC.
 */
#include "forms/CThirdView.h"

#include "core/DateText.h"
#include "core/TextHelpers.h"
#include "forms/FormDefinition.h"
#include "forms/FormNote.h"
#include "platform/Clock.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

const QString kText = QStringLiteral("TEXT");

} // namespace

CThirdView::CThirdView()
{
    // Before the initial update nothing is laid out.
    bEnterMovesDown = 0;
    bPrintDirect = 0;
    // Qt can deliver a resize before the initial update; while this is 0, resizeEvent leaves the
    // scroll sizes and the caret alone.
    bReady = 0;
    MapCommand(fw::ID_FILE_PRINT, [this] { OnFilePrint(); });
    MapCommand(ID_PRINT_ODD_PAGES, [this] { OnPrintOddPages(); });
    MapUpdate(ID_PRINT_ODD_PAGES, [this](fw::CmdUI& ui) { ui.SetCheck(nPageParity == 1 ? 1 : 0); });
    MapCommand(ID_PRINT_EVEN_PAGES, [this] { OnPrintEvenPages(); });
    MapUpdate(ID_PRINT_EVEN_PAGES, [this](fw::CmdUI& ui) { ui.SetCheck(nPageParity == 2 ? 1 : 0); });
    MapCommand(ID_LOAD_TEXT_ROWS, [this] { OnImportText(); });
    MapUpdate(ID_LOAD_TEXT_ROWS, [this](fw::CmdUI& ui) { ui.Enable(bEditable != 0); });
    MapCommand(fw::ID_FILE_SAVE_AS, [this] { OnExportFile(); });
    MapUpdate(fw::ID_FILE_SAVE_AS, [](fw::CmdUI& ui) { ui.Enable(CanExportDocuments()); });
    MapCommand(ID_ACTIVATE_CELL, [this] { OnActivateCellCommand(); });
}

CThirdView::~CThirdView() = default;

// ---- hooks ---------------------------------------------------------------------------------------

void CThirdView::DrawAreaText(int row, PrintDC& dc, const QString& text, const QString& align, const QString& area)
{
    // DrawHeading draws the title through this hook, so an override can change the title's drawing
    // without repeating the heading logic.
    DrawCellText(row, dc, text, align, area);
}

// DrawNotes sends its head and tail texts through here, so an override sees each one after its
// placeholders are resolved. For those calls cell is a position in thousandths of the width, not a
// column number.
void CThirdView::DrawAreaCellText(int row, int cell, PrintDC& dc, const QString& text, const QString& align,
                                  const QString& area)
{
    DrawCellString(row, cell, dc, text, align, area, 0);
}

// Called at the end of BuildContextMenu, so a module's items land below the standard ones. The
// menu is built once, at the initial update; what varies from one popup to the next belongs in the
// two queries below.
void CThirdView::AddContextMenuItems(fw::Menu& popup)
{
    (void)popup;
}

// The answer is combined by "and" with IsContextItemAllowed: an override can disable a command
// further but cannot enable one the form refuses.
bool CThirdView::IsContextCommandEnabled(int command)
{
    (void)command;
    return true;
}

// The answer is combined by "or" with the parity ticks, so an override can add a tick but not
// remove the one on the odd or even item.
bool CThirdView::IsContextCommandChecked(int command)
{
    (void)command;
    return false;
}

// With null, RefreshFromDocument returns at once and leaves the definition and layout as they
// were. An override may return the address of the view's own definition member; the copy is then
// skipped.
const FormDefinition* CThirdView::GetFormDefinition()
{
    return nullptr;
}

// False hands a plain Enter on to CSecondView::keyPressEvent, true ends its handling. It is asked
// only while the view is editable.
bool CThirdView::OnEnterKey()
{
    return false;
}

// Reached by a double click, after the base has handled the click, and by F2 through
// ID_ACTIVATE_CELL. F2 works in read-only views too, so an override that edits has to check
// bEditable itself.
void CThirdView::ActivateCell() {}

bool CThirdView::ShownCellText(int row, int col, QString& text) const
{
    Q_UNUSED(row);
    Q_UNUSED(col);
    Q_UNUSED(text);
    return false;
}

// ---- head and tail fields ---------------------------------------------------------------------------

void CThirdView::ResolveNoteField(PrintDC& dc, FormNote& field)
{
    // The field's kind is recognised by the start of its caption, and a caption that matches none
    // keeps its stored words. Only sWords is written, so this reference stays valid throughout.
    const QString& caption = field.sNote;
    if (caption.startsWith(u"页码") || caption.startsWith(u"套打页码")) {
        ExpandPageNumber(dc, field);
        return;
    }
    if (caption.startsWith(u"主体名")) {
        // Without a session the text becomes empty, and DrawNotes then skips the field unless
        // FillNoteText supplies one.
        field.sWords = pSession ? pSession->GetUnitName() : QString();
    } else if (caption.startsWith(u"主管名")) {
        field.sWords = pSession ? pSession->GetSupervisor() : QString();
    } else if (caption.startsWith(u"操作员")) {
        field.sWords = pSession ? pSession->GetOperatorName() + u'(' + pSession->GetOperatorNo() + u')' : QString();
    } else if (caption.startsWith(u"当前时间")) {
        // Here the stored words are a template: "#yy-#mm" drawn in March 2024 gives "2024-03". #fy
        // is the session's year, which may differ from the clock's, and is 0 without a session.
        QString text = field.sWords;
        // One moment for all three: read apart, the turn of a year between
        // them could print 2016-01-01.
        const QDateTime now = ClockNow();
        text.replace(QStringLiteral("#yy"), TimeText(now, QStringLiteral("%Y")));
        text.replace(QStringLiteral("#mm"), TimeText(now, QStringLiteral("%m")));
        text.replace(QStringLiteral("#dd"), TimeText(now, QStringLiteral("%d")));
        text.replace(QStringLiteral("#fy"), QString::number(pSession ? pSession->GetYear() : 0));
        field.sWords = text;
    }
}

// Replaces the words of a page-number field by the number of the page being printed. The words are
// cleared first, so the early returns leave the field blank: on screen, and when its caption
// belongs to the other print mode. Overlay printing takes only the one caption, ordinary printing
// only the other.
void CThirdView::ExpandPageNumber(PrintDC& dc, FormNote& field)
{
    const QString kept = field.sWords;
    field.sWords.clear();
    if (!dc.IsPrinting()) {
        return;
    }
    const bool overlay = bOverlay != 0;
    if (overlay ? !field.sNote.startsWith(u"套打页码") : !field.sNote.startsWith(u"页码")) {
        return;
    }
    const int r = GetVisibleRowCount(true);
    int page = r;
    int pages = 0;
    if (r >= 1) {
        // Rounds up: 45 rows at 20 a page give 44 / 20 + 1 = 3 pages, and 40 rows give 39 / 20 + 1
        // = 2. The page follows from the first row shown: row 40 gives 40 / 20 + 1 = 3. The test
        // on r keeps both divisions from dividing by zero.
        pages = (nTextRows - 1) / r + 1;
        page = GetFirstVisibleRow(&dc) / r + 1;
    }
    QString text = kept;
    // A field with no words of its own gets a default pattern: the bare number on pre-printed
    // paper, the number with its wording otherwise.
    if (text.isEmpty()) {
        text = overlay ? QStringLiteral("#pp") : QStringLiteral("第 #pp 页");
    }
    text.replace(QStringLiteral("#pp"), QString::number(page));
    text.replace(QStringLiteral("#pt"), QString::number(pages));
    field.sWords = text;
}

void CThirdView::DrawNotes(PrintDC& dc)
{
    const bool printing = dc.IsPrinting();
    // A module's FillNoteText may look at the definition; walk a copy.
    const QList<FormNote> notes = definition.m_notes;
    for (const FormNote& stored : notes) {
        // The placeholders are resolved in a copy; written back to the definition, "#pp" would be
        // gone after the first page and later pages would repeat its number.
        FormNote note = stored;
        ResolveNoteField(dc, note);
        // Runs after the built-in texts are resolved, so a module can replace them, and before the
        // empty test, so it can also fill a blank field.
        FillNoteText(note);
        // Fields with bIsSystem set are not drawn here; RefreshFromDocument hands them to the grid
        // through SetAreaFields.
        if (note.sWords.isEmpty() || note.bIsSystem != 0) {
            continue;
        }
        // On pre-printed paper only the fields marked bIsUse are printed; the screen still shows
        // the others.
        if (printing && bOverlay && !note.bIsUse) {
            continue;
        }
        // "PERCENT" expects thousandths of the width, hence the factor: position 50 becomes 500,
        // the middle.
        DrawAreaCellText(note.nRow, note.Position() * 10, dc, note.sWords, QStringLiteral("PERCENT"),
                         note.bIsTail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
    }
}

// ---- layout -------------------------------------------------------------------------------------------

void CThirdView::InitViewState()
{
    bDeleting = 0;
    bEditable = 0;
    bModified = 0;
    nFormFootRows = 0;
    CSecondView::InitViewState();
}

void CThirdView::FreeViewState()
{
    // Both users of the menu test for null, so a right click after this point shows nothing.
    pContextMenu.reset();
    CSecondView::FreeViewState();
}

void CThirdView::OnInitialUpdate()
{
    // Calls the framework's version directly, passing over CSecondView's, so the steps that follow
    // are the set-up this class relies on.
    fw::View::OnInitialUpdate();
    nPageParity = 0;
    bReady = 1;
    InitViewState();
    UpdateScrollSizes(true);
    // AddContextMenuItems is virtual: called from the constructor, it would not reach a derived
    // class's override.
    BuildContextMenu();
}

void CThirdView::RefreshFromDocument()
{
    const FormDefinition* def = GetFormDefinition();
    if (!def) {
        return;
    }
    bHasDefinition = 1;
    bRuleHeader = 0;
    if (&definition != def) {
        definition = *def;
    }
    // A definition without a header row is kept and counts as present, but the row counts and
    // field slots of the previous layout stay in force.
    if (definition.nTopNum < 1) {
        return;
    }
    nFlag = definition.nFlag;
    printSettings.m_sFieldMode = QString::number(definition.nForm);
    SetAreaRowCounts(nTextRows, definition.nTopNum, nFormFootRows, definition.GetNoteRowCount(0, 1),
                     definition.GetNoteRowCount(1, 1));
    for (int side : {1, 0}) {
        const int rows = side ? nFootRows : nHeadRows;
        const QString area = side ? QStringLiteral("TAIL") : QStringLiteral("HEAD");
        // SetAreaFields is called for rows without system fields too, with an empty list, so that
        // a row is reported even when it has nothing to place.
        for (int row = 0; row < rows; ++row) {
            QList<AreaFieldSlot> slots;
            for (const FormNote& note : definition.m_notes) {
                // The complement of the test in DrawNotes: system fields become slots of the grid,
                // the rest are drawn as plain text. Both use the same scale of thousandths.
                if (note.bIsTail == side && note.nRow == row && note.bIsSystem != 0) {
                    slots.append({note.Position() * 10, note.CellLength()});
                }
            }
            SetAreaFields(area, row, slots);
        }
    }
}

// ---- drawing --------------------------------------------------------------------------------------------

void CThirdView::DrawExtras(PrintDC& dc)
{
    if (bHasDefinition) {
        DrawNotes(dc);
    }
}

void CThirdView::DrawHeading(PrintDC& dc)
{
    // Without room for a single body row the title, notes and column header are all left out.
    if (!bHasDefinition || GetVisibleRowCount(dc.IsPrinting()) < 1) {
        return;
    }
    DrawAreaText(0, dc, definition.sFna, QStringLiteral("MID"), QStringLiteral("TOPIC"));
    DrawNotes(dc);
    DrawHeaderBlocks(dc);
}

void CThirdView::RedrawTextCell(int row, int col)
{
    // Moves the cell's rectangle from page to window coordinates and clips it to the window. A
    // cell scrolled out of sight leaves an empty rectangle, for which Qt paints nothing.
    const QRect page = GetCellRect(row, col, kText);
    repaint(page.translated(-GetScrollX(), -GetScrollRow()).intersected(ClientRect()));
}

// ---- printing --------------------------------------------------------------------------------------------

int CThirdView::ParityPage(int mode, int loopPage, int from, int to)
{
    // Maps the print loop's page, which advances one at a time from "from", to a page of the
    // wanted parity; 0 means the range is used up. Odd pages of 2 to 7: shift is 1, so loop pages
    // 2, 3, 4 give 3, 5, 7, and 5 gives 9, past the end. A range may also run backwards: odd pages
    // of 7 to 2 give 7, 5, 3, then 1, which ends it.
    const int step = to < from ? -1 : 1;
    // The first page beyond the range in the direction of travel. 0xFFFF is kept as it is instead
    // of being stepped on.
    const int end = to == 0xFFFF ? 0xFFFF : to + step;
    const bool oddMode = mode == 1;
    const bool fromOdd = from % 2 != 0;
    const int shift = oddMode != fromOdd ? step : 0;
    const int page = 2 * loopPage + shift - from;
    if (step > 0 ? page >= end : page <= end) {
        return 0;
    }
    return page;
}

void CThirdView::OnPrepareDC(PrintDC& dc, CPrintInfo* info)
{
    // Only a print job with odd or even pages chosen takes the path below; the screen and ordinary
    // printing use the base's preparation.
    if (!dc.IsPrinting() || !info || (nPageParity != 1 && nPageParity != 2)) {
        CSecondView::OnPrepareDC(dc, info);
        return;
    }
    if (!info->m_bContinuePrinting) {
        return;
    }
    const int minPage = int(info->GetMinPage());
    const int maxPage = int(info->GetMaxPage());
    // The limits are applied before the mapping, because ParityPage counts from the start page: a
    // start below the first page would shift the whole sequence.
    const int from = std::clamp(int(info->GetFromPage()), minPage, maxPage);
    const int to = std::clamp(int(info->GetToPage()), minPage, maxPage);
    const int page = ParityPage(nPageParity, int(info->m_nCurPage), from, to);
    // Clearing the flag is how the print loop learns that no page of this parity is left.
    if (page == 0) {
        info->m_bContinuePrinting = false;
        return;
    }
    // The end of the job has to be settled even when nothing is being drawn, so this test comes
    // after it and before the painter is used.
    if (!dc.IsDrawing()) {
        return;
    }
    QPainter& p = dc.Painter();
    p.resetTransform();
    // The offset is counted in body rows: page 3 at 20 rows a page moves the origin by -40. The
    // transform is reset first so that offsets do not add up from page to page.
    p.translate(0, -(page - 1) * GetVisibleRowCount(true));
}

void CThirdView::OnFilePrint()
{
    Print(fw::ID_FILE_PRINT);
    repaint();
}

void CThirdView::OnPrintOddPages()
{
    // Choosing the ticked item again returns to 0, printing all pages; choosing the other parity
    // replaces this one, so both are never ticked together.
    nPageParity = nPageParity == 1 ? 0 : 1;
}

void CThirdView::OnPrintEvenPages()
{
    nPageParity = nPageParity == 2 ? 0 : 2;
}

// ---- editing -----------------------------------------------------------------------------------------------

void CThirdView::FillFromNeighbourCell()
{
    // Fills an empty editable cell with the nearest value of its column, looking upwards first.
    // From row 5 the rows 4 to 0 are tried, then 6 onwards, so a value in row 1 wins over one in
    // row 6. A cell that already has text is left alone.
    if (!bEditable || !Cursor().InText() || !CanEditCell(Cursor().nCurRow(), Cursor().nCurCol(), kText)) {
        return;
    }
    auto cellText = [this](int row) {
        QString text, type;
        int limit1 = 0, limit2 = 0;
        GetCell(row, Cursor().nCurCol(), kText, text, type, limit1, limit2, false);
        return text;
    };
    if (!cellText(Cursor().nCurRow()).isEmpty()) {
        return;
    }
    QString found;
    for (int row = Cursor().nCurRow() - 1; row >= 0 && found.isEmpty(); --row) {
        found = cellText(row);
    }
    for (int row = Cursor().nCurRow() + 1; row < nTextRows && found.isEmpty(); ++row) {
        found = cellText(row);
    }
    if (found.isEmpty()) {
        return;
    }
    // Taken once before the write, so that the calls below all address the same cell even if one
    // of them moves the cursor.
    const int row = Cursor().nCurRow();
    const int col = Cursor().nCurCol();
    SetCellText(row, col, kText, found);
    // The change is announced only after the text is stored, so a handler that reads the cell
    // finds the new value.
    OnCellChanged(found, row, col, kText);
    OnCellActivated(row, col, kText);
    SetCurrentCell(row, col, 0, kText);
    bModified = 1;
    update();
}

void CThirdView::OnActivateCellCommand()
{
    ActivateCell();
}

void CThirdView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CSecondView::mouseDoubleClickEvent(event);
    ActivateCell();
}

void CThirdView::resizeEvent(QResizeEvent* event)
{
    // The grid's own resize handling runs only once the form is laid out.
    fw::View::resizeEvent(event);
    if (bReady) {
        UpdateScrollSizes(true);
        ShowCaretIfVisible();
    }
}

// ---- context menu ------------------------------------------------------------------------------------------

void CThirdView::BuildContextMenu()
{
    pContextMenu = fw::Menu::Create();
    fw::Menu& menu = *pContextMenu;
    menu.AppendMenu(ID_PRINT_ODD_PAGES, QStringLiteral("打印奇数页"));
    menu.AppendMenu(ID_PRINT_EVEN_PAGES, QStringLiteral("打印偶数页"));
    menu.AppendSeparator();
    if (const fw::MenuPtr resource = fw::Menu::Load(IDR_FORM_CONTEXT)) {
        if (const fw::MenuPtr first = resource->GetSubMenu(0)) {
            // Only the top level of the resource's first submenu is copied; nested popups are
            // dropped.
            for (const fw::MenuItem& item : first->Items()) {
                if (item.IsSeparator()) {
                    menu.AppendSeparator();
                } else if (!item.popup) {
                    menu.AppendMenu(item.id, item.text);
                }
            }
        }
    }
    // The part after the tab is only the label of a shortcut. Ctrl+B, Ctrl+L, Shift+Enter and
    // Ctrl+Enter are not taken by HandleEditKey and go on to CSecondView::keyPressEvent.
    menu.AppendMenu(ID_PASTE_IN_CELLS, QStringLiteral("在多个单元格内粘贴(&B)\tCtrl+B"));
    menu.AppendMenu(ID_PASTE_IN_COLUMN, QStringLiteral("将此单元格内容在整栏粘贴\tCtrl+L"));
    menu.AppendMenu(ID_INSERT_ROW_BEFORE, QStringLiteral("在当前行处加一空行\tShift+Enter"));
    menu.AppendMenu(ID_INSERT_ROW_AFTER, QStringLiteral("在当前行后加一空行\tCtrl+Enter"));
    menu.AppendMenu(ID_ITEM_DELETE, QStringLiteral("删除(&D)\tDelete"));
    menu.AppendMenu(fw::ID_EDIT_SELECT_ALL, QStringLiteral("全选(&L)\tCtrl+A"));
    menu.AppendSeparator();
    menu.AppendMenu(fw::ID_EDIT_FIND, QStringLiteral("查找(&F)...\tCtrl+F"));
    menu.AppendMenu(fw::ID_EDIT_REPEAT, QStringLiteral("查找下一个(&I)\tF3"));
    menu.AppendMenu(fw::ID_EDIT_REPLACE, QStringLiteral("替换(&E)\tCtrl+H"));
    AddContextMenuItems(menu);
}

bool CThirdView::IsContextItemAllowed(int command) const
{
    const bool sameArea = Cursor().IsOneArea();
    const bool inText = Cursor().InText();
    switch (command) {
    case ID_ITEM_DELETE:
        return bEditable && sameArea;
    case ID_PASTE_IN_CELLS:
        return bEditable && sameArea && ClipboardHasText();
    // Filling a column needs a second row to fill.
    case ID_PASTE_IN_COLUMN:
        return bEditable && inText && nTextRows > 1;
    case ID_INSERT_ROW_BEFORE:
    case ID_INSERT_ROW_AFTER:
    case fw::ID_EDIT_REPLACE:
        return bEditable && inText;
    case fw::ID_EDIT_COPY:
        return HasCopyableSelection();
    case fw::ID_EDIT_CUT:
        return bEditable && HasCopyableSelection();
    case fw::ID_EDIT_PASTE:
        return bEditable && ClipboardHasText();
    case fw::ID_EDIT_REPEAT:
        return !sFindText.isEmpty();
    // Commands not listed, a module's own among them, are left to IsContextCommandEnabled.
    default:
        return true;
    }
}

fw::PopupMenuRequest CThirdView::MakeContextMenuRequest(QPoint globalPos)
{
    fw::PopupMenuRequest request;
    request.pos = globalPos;
    if (!pContextMenu) {
        return request;
    }
    for (const fw::MenuItem& item : pContextMenu->Items()) {
        fw::PopupMenuItem out;
        // A nested popup becomes the same default entry as a separator; its submenu is not carried
        // into the request.
        if (item.IsSeparator() || item.popup) {
            request.items.append(out);
            continue;
        }
        out.id = item.id;
        out.text = item.text;
        out.checked = (item.id == ID_PRINT_ODD_PAGES && nPageParity == 1) ||
                      (item.id == ID_PRINT_EVEN_PAGES && nPageParity == 2) || IsContextCommandChecked(item.id);
        out.enabled = IsContextItemAllowed(item.id) && IsContextCommandEnabled(item.id);
        request.items.append(out);
    }
    return request;
}

void CThirdView::OnContextMenuPopup(QPoint globalPos)
{
    if (!pContextMenu) {
        return;
    }
    const fw::PopupMenuRequest request = MakeContextMenuRequest(globalPos);
    const int chosen = fw::TrackPopupMenu(request);
    if (chosen == 0) {
        return;
    }
    for (const fw::PopupMenuItem& item : request.items) {
        // The choice is checked against the states computed before the menu opened, and a disabled
        // item runs nothing. Going through ExecuteCommand reaches the same mapped handlers as the
        // other command sources.
        if (item.id == chosen && item.enabled) {
            fw::ExecuteCommand(this, chosen);
            return;
        }
    }
}

void CThirdView::contextMenuEvent(QContextMenuEvent* event)
{
    OnContextMenuPopup(event->globalPos());
    event->accept();
}

// ---- keys -----------------------------------------------------------------------------------------------------

bool CThirdView::HandleEditKey(QKeyEvent* event)
{
    // The mask drops the keypad flag Qt sets on numeric-pad keys; with it, the pad's Enter would
    // not count as unmodified. True means the key is used up, even if the command found nothing to
    // do.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return OnEnterKey();
        case Qt::Key_Delete:
            OnEditDelete();
            return true;
        case Qt::Key_F3:
            OnFindNext();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ShiftModifier) {
        if (key == Qt::Key_Insert) {
            PasteFromClipboard();
            return true;
        }
        if (key == Qt::Key_Delete) {
            CutToClipboard();
            return true;
        }
        return false;
    }
    if (mods != Qt::ControlModifier) {
        return false;
    }
    switch (key) {
    case Qt::Key_Insert:
    case Qt::Key_C:
        CopyToClipboard();
        return true;
    case Qt::Key_A:
        OnSelectAll();
        return true;
    case Qt::Key_F:
        OnFind();
        return true;
    case Qt::Key_H:
        OnReplace();
        return true;
    case Qt::Key_V:
        PasteFromClipboard();
        return true;
    case Qt::Key_X:
        CutToClipboard();
        return true;
    case Qt::Key_Y:
        OnRedo();
        return true;
    case Qt::Key_Z:
        OnUndo();
        return true;
    default:
        return false;
    }
}

void CThirdView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // F2 is the form's accelerator: it works in read-only views as well.
    if (event->key() == Qt::Key_F2 && mods == Qt::NoModifier) {
        fw::ExecuteCommand(this, ID_ACTIVATE_CELL);
        return;
    }
    // A read-only view skips the edit keys altogether, so there even Ctrl+C and Ctrl+F are left to
    // the base's handler.
    if (bEditable && HandleEditKey(event)) {
        return;
    }
    CSecondView::keyPressEvent(event);
}
