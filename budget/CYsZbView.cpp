/*
 * Connects the indicator grid to its document: typed codes, picked items and generated rows go
 * into the document's rows, and the cells are drawn from there. A coded column shows the bare code
 * or its name, while the cells from m_nShown on hold the name and the code with its group digit in
 * front. Typed and picked codes both pass through OnCellChanged, which lets the document resolve
 * them and redraws the cells concerned. Commands that replace the rows first move to the first
 * text cell, then change the document, and end in TakeRows so that the grid follows it again.
 */
#include "budget/CYsZbView.h"

#include "budget/CYsZbDoc.h"
#include "budget/DeptBudgetDialogs.h"
#include "budget/IndicatorBalance.h"
#include "budget/IndicatorNotice.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "forms/FormNote.h"
#include "fiscal/CCkKm.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "ui/PrintDC.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <algorithm>
#include <cmath>

CYsZbView::CYsZbView()
{
    MapCommand(ID_GO_BACK, [this] { OnPreviousDocument(); });
    MapCommand(ID_GO_FORWARD, [this] { OnNextDocument(); });
    MapCommand(ID_ABBREVIATED, [this] { OnAbbreviated(); });
    MapCommand(ID_SHOW_CODE, [this] { OnShowCode(); });
    MapCommand(ID_FROM_DEPT_BUDGETS, [this] { OnFromDeptBudgets(); });
    for (int id : {int(ID_GO_BACK), int(ID_GO_FORWARD), ID_FROM_DEPT_BUDGETS}) {
        // The id is captured by value because the handler runs long after the loop variable is
        // gone.
        MapUpdate(id, [this, id](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(id)); });
    }
}

CYsZbView::~CYsZbView() = default;

CYsZbDoc* CYsZbView::GetIndicatorDocument() const
{
    return qobject_cast<CYsZbDoc*>(GetDocument());
}

int CYsZbView::ColumnId(int col) const
{
    const CYsZbDoc* doc = GetIndicatorDocument();
    return doc ? doc->ColumnId(col) : 0;
}

int CYsZbView::GroupOfCell(int row, int id, QString& code) const
{
    const CYsZbDoc* doc = GetIndicatorDocument();
    // Without a document the group falls back to 3, the digit GetCell also uses for a subject that
    // has no full code.
    return doc ? doc->GroupOfCell(row, id, code) : 3;
}

// ---- hooks ------------------------------------------------------------------------------------

void CYsZbView::RefreshFromDocument()
{
    copyDecoration = 0;
    CForthView::RefreshFromDocument();
}

void CYsZbView::GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1,
                        int& limit2, bool forEditing)
{
    CForthView::GetCell(row, col, area, text, type, limit1, limit2, forEditing);
    const CYsZbDoc* doc = GetIndicatorDocument();
    const int id = ColumnId(col);
    if (!doc || area != u"TEXT" || !CYsZbDoc::IsSubjectColumn(id)) {
        return;
    }
    // A subject may be typed or pasted with its group: "4-0101".
    type = QStringLiteral("STRING 9876543210-");
    if (!copyDecoration) {
        return;
    }
    // A copied subject carries its group, so that it pastes back into it.
    const QString full = doc->m_rows.value(row).value(doc->m_nShown + CYsZbDoc::FullCodeCell(id));
    text = QStringLiteral("%1-%2").arg(full.isEmpty() ? QChar(u'3') : full[0], text);
}

bool CYsZbView::CanEditCell(int row, int col, const QString& area)
{
    // The name follows from the code beside it and is redrawn when that code changes, so it takes
    // no input of its own.
    if (area == u"TEXT" && ColumnId(col) == CYsZbDoc::kSubjectNameColumn) {
        return false;
    }
    return CForthView::CanEditCell(row, col, area);
}

bool CYsZbView::SelectsTextOnKeyEntry(int row, int col, const QString& area)
{
    // A row's cell reached with Tab or Enter is typed over: a code or a
    // figure typed there never joins the one it held.
    (void)row;
    (void)col;
    return area == u"TEXT";
}

void CYsZbView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    CYsZbDoc* doc = GetIndicatorDocument();
    const int id = ColumnId(col);
    if (!doc || area != u"TEXT" || row < 0 || row >= doc->GetRowCount()) {
        CForthView::OnCellChanged(text, row, col, area);
        return;
    }
    // An amount touches no other cell of its row, so only the totals are drawn again.
    if (id == CYsZbDoc::kAmountColumn) {
        RedrawTotals();
        return;
    }
    if (!CYsZbDoc::IsCodedColumn(id)) {
        return;
    }
    // The document resolves the typed code and reports what to redraw; a negative nameCell means
    // that no separate name cell is affected. The code cell itself is redrawn in either case,
    // because its text or its flag colour may have changed.
    const CYsZbDoc::CodeChange change = doc->OnCodeCellChanged(text, row, col);
    if (change.nameCell >= 0) {
        RedrawTextCell(row, change.nameCell);
    }
    if (change.beep) {
        fw::MessageBeep();
    }
    RedrawTextCell(row, col);
}

bool CYsZbView::CopyToClipboard()
{
    const bool single = !Cursor().HasMultiCellSelection();
    // GetCell adds the group prefix while this flag is 1, so a single cell is copied as its bare
    // code and a larger selection with prefixes. The flag has to drop back after the copy, or
    // later reads of the subject cells would carry the prefix too.
    copyDecoration = single ? 0 : 1;
    const bool copied = CForthView::CopyToClipboard();
    copyDecoration = 0;
    return copied;
}

void CYsZbView::FillNoteText(FormNote& note)
{
    CForthView::FillNoteText(note);
    const CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    const IndicatorRow& h = doc->header;
    if (note.sNote == u"制单") {
        note.sWords = doc->makerText;
    } else if (note.sNote == u"复核") {
        note.sWords = doc->reviewerText;
    } else if (note.sNote == u"时间") {
        // T holds four characters of year, two of month and two of day, without separators.
        // Leading zeros stay, so month 03 prints as 03, and a shorter T leaves the missing parts
        // blank.
        note.sWords = QStringLiteral("%1年 %2月 %3日").arg(h.T.left(4), h.T.mid(4, 2), h.T.mid(6, 2));
    } else if (note.sNote == u"单号") {
        note.sWords = h.DH;
    } else if (note.sNote == u"文号") {
        note.sWords = FormatDocumentNumber(h);
    }
}

COLORREF CYsZbView::GetAreaFont(int col, int row, const QString& area)
{
    const CYsZbDoc* doc = GetIndicatorDocument();
    if (doc && area == u"TEXT") {
        // Each row has a string of marks with one character per column, where '0' means no flag. A
        // row without marks reads as an empty string and falls through to the base colour.
        const QString marks = doc->m_rowMarks.value(row);
        if (col >= 0 && col < marks.size() && marks[col] != u'0') {
            // The flag colour: the code is unknown or not of the lowest level.
            return RGB(0, 0, 255);
        }
    }
    return CForthView::GetAreaFont(col, row, area);
}

void CYsZbView::AddContextMenuItems(fw::Menu& popup)
{
    const CYsZbDoc* doc = GetIndicatorDocument();
    const int kind = doc ? doc->kind : 0;
    // Each insertion moves the position on by one, which keeps the items in the order written here
    // and ahead of the Cut command.
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_ACTIVATE_CELL, QStringLiteral("科目目录 ...\tF2"));
    popup.InsertMenu(at++, ID_ABBREVIATED, QStringLiteral("简省格式"));
    if (kind >= 1 && kind <= 4) {
        popup.InsertMenu(at++, ID_SHOW_CODE, QStringLiteral("名称前显示代码"));
    }
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_GO_BACK, QStringLiteral("上一张凭证\tCtrl+PgUp"));
    popup.InsertMenu(at++, ID_GO_FORWARD, QStringLiteral("下一张凭证\tCtrl+PgDown"));
    popup.InsertSeparator(at++);
    if (kind == 3 || kind == 4) {
        popup.InsertMenu(at++, ID_FROM_DEPT_BUDGETS, QStringLiteral("从部门预算数中生成指标文书 ..."));
        popup.InsertSeparator(at);
    }
}

bool CYsZbView::IsContextCommandEnabled(int command)
{
    CYsZbDoc* doc = GetIndicatorDocument();
    switch (command) {
    case ID_GO_BACK:
    case ID_GO_FORWARD:
        return doc && doc->docNumbers.size() > 1;
    case ID_FROM_DEPT_BUDGETS:
        // Generated rows replace the grid: only an empty one takes them.
        return doc && (doc->kind == 3 || doc->kind == 4) && !doc->IsReadOnly() && doc->AreAllRowsEmpty();
    default:
        return CForthView::IsContextCommandEnabled(command);
    }
}

bool CYsZbView::IsContextCommandChecked(int command)
{
    const CYsZbDoc* doc = GetIndicatorDocument();
    if (doc && command == ID_ABBREVIATED) {
        return doc->abbreviated != 0;
    }
    if (doc && command == ID_SHOW_CODE) {
        return doc->showCode != 0;
    }
    return CForthView::IsContextCommandChecked(command);
}

// Returns true when Enter was used up by opening the picker or asking for the balance, and false
// when the key is left to the caller. A cell that is already complete lets Enter pass; an
// unfinished one brings up help first.
bool CYsZbView::OnEnterKey()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc || doc->IsReadOnly() || !Cursor().InText() || Cursor().nCurRow() >= doc->GetRowCount()) {
        return false;
    }
    const int id = ColumnId(Cursor().nCurCol());
    const QString cell = doc->m_rows.value(Cursor().nCurRow()).value(Cursor().nCurCol());
    if (CYsZbDoc::IsCodedColumn(id)) {
        QString code = cell;
        // GroupOfCell also strips a typed prefix from code, so the cell "4-0101" gives group 4,
        // code "0101" and the full code "40101".
        const QString full = QString::number(GroupOfCell(Cursor().nCurRow(), id, code)) + code;
        bool leaf = false;
        const bool known = !code.isEmpty() && CYsZbDoc::LookUpCode(full, doc->m_pDatabase, nullptr, &leaf);
        // A code normally has to be of the lowest level to count as complete. Units in documents
        // of kind 3 may stay at a higher level, provided the code is known and has at least two
        // characters after its group digit.
        if (known && (leaf || (doc->kind == 3 && id == CYsZbDoc::kUnitColumn && full.size() > 2))) {
            return false;
        }
        ActivateCell();
        return true;
    }
    if (id == CYsZbDoc::kAmountColumn) {
        // An empty or zero amount asks for the balance left on the source. Enter counts as handled
        // even when ShowBalance finds nothing to show.
        if (std::abs(TextToDouble(cell)) > 0.00001) {
            return false;
        }
        ActivateCell();
        return true;
    }
    return false;
}

void CYsZbView::ActivateCell()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc || !Cursor().InText() || Cursor().nCurRow() < 0 || Cursor().nCurRow() >= doc->GetRowCount()) {
        CForthView::ActivateCell();
        return;
    }
    const int id = ColumnId(Cursor().nCurCol());
    if (id == CYsZbDoc::kAmountColumn) {
        ShowBalance();
        return;
    }
    if (!CYsZbDoc::IsCodedColumn(id)) {
        return;
    }
    // This is a copy, so the prefix that GroupOfCell strips from it stays in the document's cell
    // until a pick replaces it.
    QString code = doc->m_rows[Cursor().nCurRow()][Cursor().nCurCol()];
    const int group = GroupOfCell(Cursor().nCurRow(), id, code);
    const bool readOnly = doc->IsReadOnly();
    DimItemListDialog picker(doc->GetItemLedger(), doc->m_pDatabase, readOnly ? 0 : 1, QString::number(group) + code,
                             CYsZbDoc::IsSubjectColumn(id), false, this);
    // A read-only document may still open the picker to browse its items, but the choice is then
    // dropped.
    if (picker.DoModal() != fw::IDOK || readOnly) {
        return;
    }
    const QString picked = picker.CurrentLevel();
    // The pick is stored together with its group first, since the bare code passed to
    // OnCellChanged no longer tells which group it came from. From there on it takes the same path
    // as a typed code.
    doc->SetPickedCode(Cursor().nCurRow(), Cursor().nCurCol(), picked, picker.Group());
    OnCellChanged(picked, Cursor().nCurRow(), Cursor().nCurCol(), QStringLiteral("TEXT"));
    SetCurrentCell(Cursor().nCurRow(), Cursor().nCurCol(), 0, QStringLiteral("TEXT"));
    // The pick was written straight into the document, so the grid has to be marked as edited
    // here.
    bModified = 1;
    update();
}

void CYsZbView::ShowBalance()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    const int lb = doc->header.LB;
    // Just the header classes 10 and 20 have a balance to show; they are passed on as 1 and 2.
    if (lb != 10 && lb != 20) {
        return;
    }
    const int fullCell = doc->m_nShown + CYsZbDoc::kSourceCodeCell;
    const QString source = doc->m_rows[Cursor().nCurRow()].value(fullCell);
    bool leaf = false;
    // A source of one character is a bare group digit without a code. Unknown codes and those
    // above the lowest level are passed over silently as well.
    if (source.size() <= 1 || !CYsZbDoc::LookUpCode(source, doc->m_pDatabase, nullptr, &leaf) || !leaf) {
        return;
    }
    double balance = IndicatorBalance(lb == 10 ? 1 : 2, doc->header.DM, doc->loadedHeader.DH, source, doc->m_pDatabase);
    const int amountCell = doc->ColumnIndex(CYsZbDoc::kAmountColumn);
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        // The other rows on the same source use up part of the balance, while the current row is
        // left out, so the result is what this row can still take. With a balance of 1000.00 and
        // two other rows of 300.00 and 250.50, 449.50 is shown. Rounding at each step keeps binary
        // fractions from adding up.
        if (r != Cursor().nCurRow() && doc->m_rows[r].value(fullCell) == source) {
            balance = RoundTo(balance - TextToDouble(doc->m_rows[r].value(amountCell)), 2);
        }
    }
    // Anything within 0.001 of zero counts as settled. A balance below zero also takes the first
    // message.
    if (std::abs(balance) > 0.001) {
        fw::AfxMessageBox(QStringLiteral("该科目的指标余额为：%1").arg(FormatNumber(balance, 0, 2, 2)),
                          fw::MB_OK | fw::MB_ICONINFORMATION);
    } else {
        fw::AfxMessageBox(QStringLiteral("该科目的指标余额已平"), fw::MB_OK | fw::MB_ICONINFORMATION);
    }
}

bool CYsZbView::DrawCellCustom(PrintDC& dc, int row, int col, const QString& area)
{
    const CYsZbDoc* doc = GetIndicatorDocument();
    const int id = ColumnId(col);
    if (!doc || area != u"TEXT" || !CYsZbDoc::IsCodedColumn(id)) {
        return CForthView::DrawCellCustom(dc, row, col, area);
    }
    // When the names have a column of their own, the subject column keeps showing its code;
    // otherwise the name is drawn in place of the code.
    if (id == CYsZbDoc::kSubjectColumn && doc->ColumnIndex(CYsZbDoc::kSubjectNameColumn) >= 0) {
        return CForthView::DrawCellCustom(dc, row, col, area);
    }
    const QString code = doc->m_rows.value(row).value(col);
    if (code.isEmpty()) {
        return CForthView::DrawCellCustom(dc, row, col, area);
    }
    // The names start at cell m_nShown in the order of the column ids, so id 1 reads the first of
    // them. With showCode on, the code "0101" is drawn as "(0101)" followed by the name.
    QString text = doc->m_rows.value(row).value(doc->m_nShown + id - 1);
    if (doc->showCode) {
        text = QStringLiteral("(%1)%2").arg(code, text);
    }
    // Alignments are kept by definition column, not by shown column, hence the mapping. A column
    // without a mapping gives -1, which falls back to LEFT.
    const int index = doc->m_shownMap.value(col, -1);
    DrawAreaCellText(row, col, dc, text, doc->m_alignments.value(index, QStringLiteral("LEFT")), area);
    return true;
}

// ---- the header form's services and the commands ----------------------------------------------

void CYsZbView::GoToFirstTextCell()
{
    SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
}

void CYsZbView::TakeRows(bool edited)
{
    RefreshFromDocument();
    // Set after the refresh, so that the caller's value stands whatever the refresh did to the
    // flag.
    bModified = edited ? 1 : 0;
    UpdateScrollSizes(true);
    update();
}

void CYsZbView::RebuildForHeaderClass()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    // An open edit has to be committed while the old columns still exist, because its cell may
    // have no counterpart in the new layout.
    GoToFirstTextCell();
    // A header class other than 0 adds 1 and kind 4 adds 2: kind 4 with class 10 uses form 3, with
    // class 0 form 2, and the other kinds use form 0 or 1.
    const int form = (doc->header.LB != 0 ? 1 : 0) + (doc->kind == 4 ? 2 : 0);
    doc->m_formEntry.nForm = form;
    doc->m_definition.nForm = form;
    // The order matters: the definition is built from the form number, the column indexes from the
    // definition, and the blank row needs the finished columns.
    doc->BuildDefinition();
    doc->UpdateColumnIndexes();
    doc->AddBlankRow();
    TakeRows(bModified != 0);
}

void CYsZbView::LoadSourceRowsCommand()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    GoToFirstTextCell();
    doc->LoadSourceRows();
    TakeRows(true);
}

void CYsZbView::StepDocument(int step)
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc || doc->docNumbers.size() < 2) {
        return;
    }
    // Stepping replaces the rows, so the current document has to be dealt with first; a false
    // result keeps it on screen.
    if (!doc->SaveModified()) {
        return;
    }
    GoToFirstTextCell();
    // The undo and redo steps belong to the rows of the document being left and would not fit
    // those of the next one.
    arUndo.clear();
    arRedo.clear();
    doc->StepDocument(step);
    // The rows come fresh from the stored document, so the grid starts out unmodified.
    TakeRows(false);
    // The header form shows the new document too.
    for (fw::View* view : doc->Views()) {
        // This view has just been refreshed by TakeRows and is left out.
        if (view != this) {
            view->OnUpdate(this);
        }
    }
}

void CYsZbView::OnPreviousDocument()
{
    StepDocument(-1);
}

void CYsZbView::OnNextDocument()
{
    StepDocument(1);
}

void CYsZbView::OnAbbreviated()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    doc->ToggleAbbreviated();
    // The current cell is loaded again so that its editor matches the display that was just
    // switched.
    LoadCurrentCell();
    update();
}

void CYsZbView::OnShowCode()
{
    if (CYsZbDoc* doc = GetIndicatorDocument()) {
        doc->ToggleShowCode();
        // DrawCellCustom reads showCode at each paint, so a repaint is enough to switch the
        // display.
        update();
    }
}

namespace {

// The codes of a ";"-separated list with the group digit in front; a code
// already covered by an earlier one (its prefix) is left out.
QStringList GroupCodes(const QString& list, int group)
{
    QStringList codes;
    const int count = CountFields(list, QLatin1Char(';'));
    for (int i = 0; i < count; ++i) {
        const QString piece = GetField(list, i, QLatin1Char(';'));
        if (piece.isEmpty()) {
            continue;
        }
        const QString code = QString::number(group) + piece;
        // For the list "01;0102;02" and group 5 the result is "501" and "502": "50102" starts with
        // "501" and is dropped. A repeated code goes the same way.
        if (std::none_of(codes.begin(), codes.end(), [&](const QString& c) { return code.startsWith(c); })) {
            codes << code;
        }
    }
    return codes;
}

} // namespace

void CYsZbView::OnFromDeptBudgets()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    // This check also covers a missing document, for which the command is disabled, so doc can be
    // used below.
    if (!IsContextCommandEnabled(ID_FROM_DEPT_BUDGETS)) {
        return;
    }
    DeptBudgetFetchDialog dialog(doc->GetItemLedger(), doc->m_pDatabase, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    IndicatorRowArray rows;
    QString errors;
    {
        // The popup lives just for this block and is gone before the grid is filled and the errors
        // are shown.
        WaitPopup wait;
        QStringList units = GroupCodes(dialog.m_units, CYsZbDoc::kUnitGroup);
        QStringList categories = GroupCodes(dialog.m_classes, ClassificationGroup(0));
        // With no unit chosen, one empty entry keeps the outer loop running once, so the figures
        // are fetched without a particular unit.
        if (units.isEmpty()) {
            units << QString();
        }
        if (categories.isEmpty()) {
            // The bare group digit is the start of each code in the group, so no choice means the
            // whole group.
            categories << QString::number(ClassificationGroup(0));
        }
        // A category's fetch formula is checked before it becomes part of a
        // query; one that fails is listed once and the others still count.
        for (qsizetype u = 0; u < units.size(); ++u) {
            for (const QString& category : categories) {
                CCkKmArray items;
                UserMessage why;
                CCkKm::LoadLeaves(doc->GetItemLedger().Levels(), category, items, doc->m_pDatabase, &why);
                ShowUserMessage(why);
                for (const CCkKm& item : items) {
                    IndicatorRow work;
                    // The fetch stands first in the condition so that it runs for each unit,
                    // adding its results to rows. The test on u just limits the error list to the
                    // first pass, since the same formula would be reported again for every further
                    // unit.
                    if (!work.FetchFromDepartmentBudgets(units[u], item.KNO, item.Path, rows, doc->m_pDatabase) &&
                        u == 0) {
                        // The group digit is cut off, so the message shows the code without it.
                        errors += QStringLiteral("%1 ---- %2\n").arg(item.KNO.mid(1), item.NA);
                    }
                }
            }
        }
    }
    GoToFirstTextCell();
    // The fetched rows go in before the errors are reported, so a failed formula does not hold
    // back what the others delivered.
    doc->FillRowsFromIndicatorRows(rows);
    TakeRows(true);
    if (!errors.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("下列指标类别的取数公式出错：\n%1").arg(errors), fw::MB_OK | fw::MB_ICONINFORMATION);
    }
}
