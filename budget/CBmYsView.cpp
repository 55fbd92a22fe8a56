/*
 * Shows the department budget in a grid and passes what the user does there to CBmYsDoc, which
 * owns the cells, row keys and marks. Form 0 is the overview, where the commands check, import or
 * delete the data behind the selected cells; the other forms are tables with editable cells,
 * formula columns and a totals line. A changed cell goes through OnCellChanged to the document,
 * which settles key, name and flag and then recalculates the row, and the view redraws what came
 * back. Commands test their own conditions again when they run.
 */
#include "budget/CBmYsView.h"

#include "budget/CBmYsDoc.h"
#include "budget/DeptBudgetImport.h"
#include "core/NumberFormat.h"
#include "forms/FormNote.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <algorithm>

CBmYsView::CBmYsView()
{
    MapCommand(ID_TREE_REFRESH, [this] { OnRefresh(); });
    MapCommand(kCheckRelations, [this] { OnCheckRelations(); });
    MapCommand(kDeleteData, [this] { OnDeleteData(); });
    MapCommand(kImportUnits, [this] { OnImportUnits(); });
    // Both commands take their enabled state from IsContextCommandEnabled, the same test their
    // handlers make before acting, so the menu and the handler cannot disagree.
    for (int id : {int(kDeleteData), int(kImportUnits)}) {
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(id)); });
    }
    MapUpdate(ID_ITEM_DELETE, [this](fw::CmdUI& ui) { ui.Enable(CanDeleteHere()); });
}

CBmYsView::~CBmYsView() = default;

void CBmYsView::OnInitialUpdate()
{
    CForthView::OnInitialUpdate();
    if (fw::ChildFrame* frame = GetParentFrame()) {
        frame->Accelerators().Add(QStringLiteral("F5"), ID_TREE_REFRESH);
    }
}

// Null when there is no document or it is of another class, so callers test the result before use.
CBmYsDoc* CBmYsView::GetBudgetDocument() const
{
    return qobject_cast<CBmYsDoc*>(GetDocument());
}

void CBmYsView::RefreshFromDocument()
{
    CBmYsDoc* doc = GetBudgetDocument();
    // A table sums its number columns on a totals line; the overview has none.
    nFormFootRows = doc && doc->m_formEntry.nForm != 0 ? 1 : 0;
    CForthView::RefreshFromDocument();
    if (doc && !doc->m_checkMessage.isEmpty()) {
        // The message is copied and cleared before the box opens, so a refresh that happens while
        // the box is up does not show it a second time.
        const QString message = doc->m_checkMessage;
        doc->m_checkMessage.clear();
        bModified = 1;
        fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONINFORMATION);
    }
}

int CBmYsView::ColumnId(int col) const
{
    const CBmYsDoc* doc = GetBudgetDocument();
    return doc ? doc->ColumnId(col) : -1;
}

// The base class supplies the text, and only a block copy adds to it: with copyDecoration set,
// "2010" on a row with key "32010" becomes "3-2010". Rows past the document's end and rows without
// a key keep the plain text.
void CBmYsView::GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1,
                        int& limit2, bool forEditing)
{
    CForthView::GetCell(row, col, area, text, type, limit1, limit2, forEditing);
    const CBmYsDoc* doc = GetBudgetDocument();
    if (!copyDecoration || !doc || area != u"TEXT" || row >= doc->GetRowCount() || ColumnId(col) != 1) {
        return;
    }
    const QString& key = doc->RowKey(row);
    if (!key.isEmpty()) {
        text = QStringLiteral("%1-%2").arg(key[0], text);
    }
}

// A single cell is copied as it stands, a block with group digits, which EnterSubjectCode takes
// off again when such a text is entered. The flag must be back at 0 afterwards, or every later
// GetCell for text would carry the prefix.
bool CBmYsView::CopyToClipboard()
{
    const bool single = !Cursor().HasMultiCellSelection();
    copyDecoration = single ? 0 : 1;
    const bool copied = CForthView::CopyToClipboard();
    copyDecoration = 0;
    return copied;
}

// Needs a document, which OnCellChanged has already tested. The document names the cells it
// filled, and only those are redrawn.
void CBmYsView::EnterSubjectCode(const QString& typed, int row, int col)
{
    const CBmYsDoc::SubjectChange change = GetBudgetDocument()->EnterSubjectCode(typed, row, col);
    if (change.beep) {
        fw::MessageBeep();
    }
    for (int c : change.nameCells) {
        RedrawTextCell(row, c);
    }
}

// The base class takes the change first. A code column then gets its key, name and flag before the
// formulas run, so RecalculateRow works on a row that is already settled.
void CBmYsView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    CForthView::OnCellChanged(text, row, col, area);
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc || area != u"TEXT" || row >= doc->GetRowCount()) {
        return;
    }
    if (ColumnId(col) == 1) {
        EnterSubjectCode(text, row, col);
    }
    // The formula columns follow the typing.
    if (doc->m_formEntry.nForm != 0 && CanEditCell(row, col, area) && doc->RecalculateRow(row)) {
        RedrawTotals();
        update();
    }
}

// Each row has a string of marks with one character for each column, where '0' is normal. A row or
// column without a mark falls through to the base colour.
COLORREF CBmYsView::GetAreaFont(int col, int row, const QString& area)
{
    const CBmYsDoc* doc = GetBudgetDocument();
    if (doc && area == u"TEXT") {
        const QString marks = doc->m_rowMarks.value(row);
        if (col >= 0 && col < marks.size() && marks[col] != u'0') {
            return RGB(0, 0, 255);
        }
    }
    return CForthView::GetAreaFont(col, row, area);
}

// Enter on a code of the lowest level goes on to the base class as usual. On any other code it
// opens the subject picker through ActivateCell instead, and true tells the caller that the key is
// used up.
bool CBmYsView::OnEnterKey()
{
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc || !Cursor().InText() || Cursor().nCurRow() >= doc->GetRowCount() || ColumnId(Cursor().nCurCol()) != 1 ||
        !CanEditCell(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea())) {
        return CForthView::OnEnterKey();
    }
    if (doc->IsLeafSubject(Cursor().nCurRow())) {
        return CForthView::OnEnterKey();
    }
    ActivateCell();
    return true;
}

// The relation check comes first and returns by itself on a table, so only the overview is marked
// by it. After that, an editable code cell opens the picker and an editable column with an id
// above 2 is filled from its neighbour; ids 0 and 2 do nothing, and -1 is stopped by CanEditCell.
void CBmYsView::ActivateCell()
{
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc || !Cursor().InText()) {
        return;
    }
    OnCheckRelations();
    const int id = ColumnId(Cursor().nCurCol());
    if (id == 0 || id == 2 || !CanEditCell(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea())) {
        return;
    }
    if (id > 2) {
        FillFromNeighbourCell();
    } else if (id == 1) {
        PickSubject();
    }
}

void CBmYsView::PickSubject()
{
    CBmYsDoc* doc = GetBudgetDocument();
    // This call may add rows and rewrite the cell, so it has to come before the picker opens.
    // Leaving the picker by anything but OK changes nothing further.
    const QString start = doc->SubjectPickerStart(Cursor().nCurRow(), Cursor().nCurCol());
    DimItemListDialog picker(doc->GetItemLedger(), doc->m_pDatabase, 1, start, true, false, this);
    if (picker.DoModal() != fw::IDOK) {
        return;
    }
    const QString picked = picker.CurrentLevel();
    // The picked group must be in the row key before OnCellChanged runs, because the text passed
    // there has no group digit of its own.
    doc->SetPickedSubject(Cursor().nCurRow(), Cursor().nCurCol(), picker.Group(), picked);
    OnCellChanged(picked, Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea());
    // The cell is entered again so that its editor takes up the text the document now holds.
    SetCurrentCell(Cursor().nCurRow(), Cursor().nCurCol(), 0, Cursor().szCurArea());
    bModified = 1;
    update();
}

// Where the document sums unit rows only, this replaces the base sum: a row without the hidden
// unit cell adds nothing. In all other cases, also for a row outside the document, the base class
// decides.
void CBmYsView::AccumulateRowTotals(int row, QList<double>& totals)
{
    const CBmYsDoc* doc = GetBudgetDocument();
    if (!doc || !doc->SumsUnitRowsOnly() || row < 0 || row >= doc->GetRowCount()) {
        CForthView::AccumulateRowTotals(row, totals);
        return;
    }
    if (!doc->RowCountsInTotals(row)) {
        return;
    }
    const QStringList& cells = doc->m_rows[row];
    // The totals list may be longer than the shown columns, so both lengths bound the loop. A
    // column adds up only if it holds numbers and its sum mode is 1.
    for (int col = 0; col < totals.size() && col < doc->m_nShown; ++col) {
        if (doc->IsNumberColumn(col) && ColumnSumMode(col) == 1) {
            totals[col] += TextToDouble(cells.value(col));
        }
    }
}

// A note for which the document has no words keeps the text it came with.
void CBmYsView::FillNoteText(FormNote& note)
{
    const CBmYsDoc* doc = GetBudgetDocument();
    if (!doc) {
        return;
    }
    if (const std::optional<QString> words = doc->NoteWords(note.sNote)) {
        note.sWords = *words;
    }
}

bool CBmYsView::CanEditCell(int row, int col, const QString& area)
{
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc || doc->m_nReadOnly || area != u"TEXT" || col < 0 || col >= doc->m_shownMap.size()) {
        return false;
    }
    // The kinds, types and formulas are indexed by the definition's column, not by the shown
    // position, so the position is translated first.
    const int c = doc->m_shownMap[col];
    const int id = doc->m_definition.m_columns.value(c).ColumnId();
    if (id == 2) {
        return false;
    }
    // Only a NUMBER column with a non-zero kind can be closed by a formula. The part before the
    // first backslash counts: "A\B" has the part "A" and is not editable, while "\B" has an empty
    // one and is left to the base class.
    if (doc->m_kinds.value(c) == 0 || !doc->m_types.value(c).startsWith(QLatin1String("NUMBER"))) {
        return CForthView::CanEditCell(row, col, area);
    }
    // A column whose first formula part computes is the formula's to fill.
    return doc->m_formulas.value(c).section(QLatin1Char('\\'), 0, 0).trimmed().isEmpty() &&
           CForthView::CanEditCell(row, col, area);
}

void CBmYsView::AddContextMenuItems(fw::Menu& popup)
{
    const CBmYsDoc* doc = GetBudgetDocument();
    // The position moves on with each insertion, so the commands stand in the order written here,
    // and the separator after them parts them from the cut command.
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_TREE_REFRESH, QStringLiteral("刷新\tF5"));
    if (doc && doc->m_formEntry.nForm == 0) {
        popup.InsertMenu(at++, kCheckRelations, QStringLiteral("数据关系检测"));
        popup.InsertMenu(at++, kImportUnits, QStringLiteral("导入单位数据 ...."));
        popup.InsertMenu(at++, kDeleteData, QStringLiteral("删除数据"));
    }
    popup.InsertSeparator(at);
    // The overview's 删除 is 删除数据, listed above.
    if (doc && doc->m_formEntry.nForm == 0) {
        popup.RemoveCommand(ID_ITEM_DELETE);
    }
}

bool CBmYsView::IsContextCommandEnabled(int command)
{
    const CBmYsDoc* doc = GetBudgetDocument();
    if (doc && (command == kDeleteData || command == kImportUnits)) {
        // Both commands need the overview, the operator's right and a selection in the text area.
        // OnDeleteData and OnImportUnits rely on this test as well.
        return doc->m_formEntry.nForm == 0 && doc->MayChangeUnitData() && Cursor().IsTextBlock();
    }
    return CForthView::IsContextCommandEnabled(command);
}

// The overview and read-only tables are loaded afresh. An editable table is not, since a reload
// would discard what was typed.
void CBmYsView::OnRefresh()
{
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc) {
        return;
    }
    if (doc->m_formEntry.nForm == 0 || doc->m_nReadOnly) {
        Reload();
        return;
    }
    // Unsaved edits stay: only the formula columns are computed again.
    doc->CalculateFormulaColumns();
    // Formatting follows the calculation because it works on the values just computed. The current
    // cell is then loaded again, so that its editor does not keep the old text.
    doc->FormatNumberColumns();
    LoadCurrentCell();
    update();
}

void CBmYsView::OnCheckRelations()
{
    CBmYsDoc* doc = GetBudgetDocument();
    int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    if (!doc || doc->m_formEntry.nForm != 0 || !GetSelectionRange(row0, col0, row1, col1)) {
        return;
    }
    WaitPopup wait;
    doc->MarkRelations(row0, col0, row1, col1);
    update();
}

// The order is check, ask, delete: a refusal or a selection without marks ends the command before
// the question is put. Only Yes goes on; No and Cancel both leave the data alone.
void CBmYsView::OnDeleteData()
{
    CBmYsDoc* doc = GetBudgetDocument();
    int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    if (!doc || !IsContextCommandEnabled(kDeleteData) || !GetSelectionRange(row0, col0, row1, col1)) {
        return;
    }
    // Every marked cell is checked before anything is deleted.
    QList<CBmYsDoc::UnitTable> tables;
    QString refusal;
    if (!doc->MarkedUnitTables(row0, col0, row1, col1, tables, refusal)) {
        fw::AfxMessageBox(refusal, fw::MB_OK | fw::MB_ICONERROR);
        return;
    }
    if (tables.isEmpty()) {
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的要删除这些数据吗？"), fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) !=
        fw::IDYES) {
        return;
    }
    QString failure;
    bool deleted = false;
    {
        // The inner block ends the wait popup before a failure message can open.
        WaitPopup wait;
        deleted = doc->DeleteUnitTables(tables, failure);
    }
    if (!deleted && !failure.isEmpty()) {
        fw::AfxMessageBox(failure, fw::MB_OK | fw::MB_ICONERROR);
    }
    // Runs after a failure too. On the overview it reloads, so the cells show what the database
    // holds now.
    OnRefresh();
}

bool CBmYsView::IsOverview() const
{
    const CBmYsDoc* doc = GetBudgetDocument();
    return doc && doc->m_formEntry.nForm == 0;
}

// The selection must lie in one area and run from column 0 to the last one; with 8 columns that
// means 0 to 7. The overview never qualifies. The row numbers are meaningful only when the result
// is true.
bool CBmYsView::WholeRowsChosen(int& row0, int& row1) const
{
    int col0 = 0, col1 = 0;
    return !IsOverview() && Cursor().HasMultiCellSelection() && Cursor().IsOneArea() &&
           GetSelectionRange(row0, col0, row1, col1) && col0 == 0 && col1 >= nColumns - 1;
}

bool CBmYsView::CanDeleteHere()
{
    if (!IsOverview()) {
        return CanDeleteAtCursor();
    }
    // The same collection as in OnDeleteData is made, but its refusal text is dropped. A refusal
    // still enables the command, and a selection without marks does not.
    const CBmYsDoc* doc = GetBudgetDocument();
    int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    QList<CBmYsDoc::UnitTable> tables;
    QString refusal;
    // A marked cell outside the table columns is refused by the command, with its reason.
    return IsContextCommandEnabled(kDeleteData) && GetSelectionRange(row0, col0, row1, col1) &&
           (!doc->MarkedUnitTables(row0, col0, row1, col1, tables, refusal) || !tables.isEmpty());
}

void CBmYsView::OnEditDelete()
{
    if (IsOverview()) {
        OnDeleteData();
        return;
    }
    int row0 = 0, row1 = 0;
    if (!bEditable || !WholeRowsChosen(row0, row1)) {
        CForthView::OnEditDelete();
        return;
    }
    // The chosen rows go and blank ones come in at the end, which then go too
    // (one row always stays).
    const int count = row1 - row0 + 1;
    // With 10 rows and rows 2 to 4 chosen, rows 5 to 9 move up by 3 and the last 3 are cut,
    // leaving 7. With all 10 chosen, the smaller of 10 and 9 is cut and one blank row stays.
    InsertRows(row1 + 1, nTextRows - 1, -count);
    const int removed = std::min(count, nTextRows - 1);
    if (removed > 0) {
        ResizeRows(-removed);
        nTextRows -= removed;
    }
    // The old first row may lie past the new end. If rows 8 and 9 of 10 went, the last row is now
    // 7 and the cursor goes there.
    Cursor().GoTo(std::min(row0, nTextRows - 1), 0, QStringLiteral("TEXT"), 0);
    bModified = 1;
    AfterRowCountChanged();
    RedrawTotals();
    update();
}

void CBmYsView::OnImportUnits()
{
    CBmYsDoc* doc = GetBudgetDocument();
    if (!doc || !IsContextCommandEnabled(kImportUnits)) {
        return;
    }
    // The overview is read again only if the import reports success.
    if (ImportDepartmentBudgetFile(doc->m_pDatabase)) {
        OnRefresh();
    }
}
