/*
 * Turns a form's definition, stored or made by the default hooks, into parallel tables in memory
 * and serves cells, rows and notes from them. Two column numberings meet here: the per-column
 * tables go by definition index, cell calls by display index, and m_shownMap leads from the second
 * to the first. PrepareOpen has to come before BuildDefinition because it sets the database, and
 * rows can be added only afterwards, since building empties them and a blank row takes its length
 * from m_nShown. Saving and closing go through the SaveData and GetSavePrompt hooks, whose base
 * versions store and ask nothing.
 */
#include "forms/CLxDoc.h"

#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "core/TextHelpers.h"
#include "forms/CFormDataType.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxFormView.h"
#include "forms/CLxPublicSheet.h"
#include "forms/CLxTemplateList.h"
#include "platform/GbkText.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/Installation.h"
#include "shell/Session.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>

namespace {

// The cell methods compare an area with these two names and take anything else as the tail, so a
// misspelt area name ends up in the tail rows.
const QString kText = QStringLiteral("TEXT");
const QString kHead = QStringLiteral("HEAD");

bool IsNumberType(const QString& type)
{
    return type.startsWith(QLatin1String("NUMBER"));
}

// The first index at which two lists differ; -1 when their counts differ.
constexpr int kNoDifference = -2;

// Compares element by element once the counts agree: [a, b, c] against [a, x, c] gives 1, [a, b]
// against [a] gives -1. Equal lists give kNoDifference, which is apart from -1 because a differing
// count is a change that must still be asked about.
template <class T>
int FirstDifference(const QList<T>& a, const QList<T>& b)
{
    if (a.size() != b.size()) {
        return -1;
    }
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return i;
        }
    }
    return kNoDifference;
}

// An empty text counts as blank, as all_of holds for an empty range. The ideographic space U+3000
// is not in the list, so a text holding it is not blank.
bool IsBlankText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
}

} // namespace

CLxDoc::CLxDoc()
{
    // The update handlers read the stored flag and do not ask IsReadOnly, so they show the answer
    // of the last UpdateReadOnlyFlag call.
    MapUpdate(fw::ID_FILE_SAVE, [this](fw::CmdUI& ui) { ui.Enable(m_nReadOnly == 0); });
    MapUpdate(ID_LOAD_TEXT_ROWS, [this](fw::CmdUI& ui) { ui.Enable(m_nReadOnly == 0); });
    MapCommand(ID_DOC_PROPERTIES, [this] { OnProperties(); });
    MapUpdate(ID_DOC_PROPERTIES, [this](fw::CmdUI& ui) { ui.Enable(m_definition.nTopNum != 0); });
}

CLxDoc::~CLxDoc() = default;

CLxDocTemplate* CLxDoc::GetFormTemplate() const
{
    return dynamic_cast<CLxDocTemplate*>(GetDocTemplate());
}

// ---- opening ------------------------------------------------------------------

void CLxDoc::PrepareOpen()
{
    m_pDatabase = GetYearDatabase();
    m_definition.SetKeys(m_pDatabase, m_nFlag, m_formEntry.nForm);
    // Reset before InitQueryParameters runs, so that a number of extra cells set by an override of
    // that hook survives.
    m_nExtraCells = 0;
    m_queryTexts.clear();
    // Without a settings database the list stays empty and the open goes on; InitQueryParameters
    // has to cope with missing texts.
    if (CDaoDatabase* settings = GetSettingsDatabase()) {
        ParamRec(settings).LoadTextList(kQueryTextCode, m_nFlag, m_formEntry.nForm, m_queryTexts, settings);
    }
    InitQueryParameters();
}

void CLxDoc::InitQueryParameters()
{
}

void CLxDoc::BuildDefinition()
{
    // The keys are taken again from m_formEntry, so a form number changed by the hooks since
    // PrepareOpen is the one loaded.
    m_definition.SetKeys(m_pDatabase, m_nFlag, m_formEntry.nForm);
    ClearLayout();
    m_nShown = 0;
    const bool stored = m_definition.LoadForm() != 0;
    if (!stored) {
        MakeDefaultFormHeader(m_definition);
        MakeDefaultColumns(m_definition);
        MakeDefaultNotes(m_definition);
    } else {
        m_formEntry.nPageSum = m_definition.m_nPageSum;
        ApplyColumnVisibility(m_definition);
        // Blocks over columns the module has just hidden have nothing to stand on.
        m_definition.RemoveStrayHeaderBlocks();
    }
    AdjustColumns(m_definition);
    // A form without columns stops here: nothing is stored, m_nShown stays 0 and the head and tail
    // get no cells, even if the definition has notes.
    if (m_definition.m_columns.isEmpty()) {
        return;
    }

    TakeShownColumns();
    if (!stored) {
        MakeDefaultHeaderBlocks(m_definition);
        // The only place where a form's defaults reach the database; later
        // opens read the stored copy.
        m_definition.SaveForm();
    }
    // This hook runs after the save and before the per-column tables are taken. Its changes to a
    // column's spec therefore reach those tables but not the database through this method, while
    // the shown map and widths are already fixed; after a change of visibility RebuildColumnTables
    // is needed.
    OnDefinitionBuilt(m_definition);
    TakeColumnTables();
}

void CLxDoc::RebuildColumnTables()
{
    // This has to come first: it clears every table, and TakeColumnTables only appends to the
    // per-column ones, which would otherwise double.
    TakeShownColumns();
    TakeColumnTables();
}

// Fills the map from display to definition index. With columns 0 and 2 shown and 1 hidden,
// m_shownMap becomes [0, 2] and m_nShown 2, so display column 1 stands for definition column 2.
void CLxDoc::TakeShownColumns()
{
    ClearLayout();
    m_nShown = 0;
    for (int i = 0; i < m_definition.m_columns.size(); ++i) {
        const FormColumn& column = m_definition.m_columns[i];
        if (column.IsShown()) {
            m_shownWidths.append(column.DisplayWidth());
            m_shownMap.append(i);
            ++m_nShown;
        }
    }
}

void CLxDoc::TakeColumnTables()
{
    // Hidden columns are taken too, so that an index from m_shownMap fits these lists directly and
    // formulas can refer to a column that is not shown.
    for (const FormColumn& column : m_definition.m_columns) {
        const FormColumnSpec spec = column.ParseSpec();
        m_types.append(spec.type);
        m_alignments.append(spec.alignment);
        m_kinds.append(spec.kind);
        m_formulas.append(spec.formula);
        m_scales.append(spec.scale);
        m_sumModes.append(spec.sumMode);
        m_editWidths.append(column.EditWidth());
        m_mostDecimals.append(column.nMore);
        m_leastDecimals.append(column.nLess);
    }
    // Waits until all formulas are in the list, because a formula may refer to a column further
    // right.
    SubstituteColumnReferences();
    BuildNoteArea(1, m_tailCellFields, m_tailRows, m_tailMarks);
    BuildNoteArea(0, m_headCellFields, m_headRows, m_headMarks);
}

// Fills three lists that run parallel, cell for cell. If the notes 0, 1 and 3 all lie in row 0 of
// this side and note 0 is a fixed text, fields[0] becomes [1, 3], rows[0] two empty texts and
// marks[0] "00". The index kept in fields is the way back from a cell to its note; a row of fixed
// texts alone has no cells.
void CLxDoc::BuildNoteArea(int side, QList<QList<int>>& fields, QList<QStringList>& rows, QStringList& marks)
{
    const int count = m_definition.GetNoteRowCount(side, 1);
    fields = QList<QList<int>>(count);
    rows = QList<QStringList>(count);
    marks = QStringList(count);
    for (int r = 0; r < count; ++r) {
        for (int i = 0; i < m_definition.m_notes.size(); ++i) {
            const FormNote& note = m_definition.m_notes[i];
            // Fixed texts have no cell: the views draw them as they stand.
            if (note.bIsTail == side && note.nRow == r && note.bIsSystem != 0) {
                fields[r].append(i);
                rows[r].append(QString());
                marks[r].append(QLatin1Char('0'));
            }
        }
    }
}

void CLxDoc::MakeDefaultFormHeader(FormDefinition&)
{
}

void CLxDoc::MakeDefaultColumns(FormDefinition& def)
{
    ApplyColumnVisibility(def);
}

void CLxDoc::AdjustColumns(FormDefinition&)
{
}

int CLxDoc::ApplyColumnVisibility(FormDefinition& def)
{
    for (int i = 0; i < def.m_columns.size(); ++i) {
        FormColumn& column = def.m_columns[i];
        const int id = column.ColumnId();
        // Columns that users added are theirs to show or hide.
        if (id == 0) {
            continue;
        }
        // The type carries both the id and the visibility: for id 7, an answer of 1 makes it 107
        // and an answer of 0 makes it 7. Other answers leave the stored type alone. The hook sees
        // the columns before this one already changed.
        switch (GetColumnVisibility(def, i)) {
        case 1:
            column.nType = id + 100;
            break;
        case 0:
            column.nType = id;
            break;
        default:
            break;
        }
    }
    return int(def.m_columns.size());
}

int CLxDoc::GetColumnVisibility(const FormDefinition&, int)
{
    return 2;
}

void CLxDoc::MakeDefaultNotes(FormDefinition&)
{
}

bool CLxDoc::IsReadOnly()
{
    // The base form is read-only, so a module whose form takes input has to override this;
    // otherwise SaveModified returns before asking for a save.
    return true;
}

bool CLxDoc::AcceptArguments(QStringList)
{
    return false;
}

bool CLxDoc::AskQueryParameters(int)
{
    return true;
}

void CLxDoc::MakeInitialRows()
{
    AddBlankRow();
}

void CLxDoc::LoadRows()
{
}

// The mark covers the shown cells and not the extra ones: 3 shown and 2 extra cells give five
// empty texts and the mark "000". m_nShown and m_nExtraCells must be final by then, as rows
// already made are not lengthened later.
void CLxDoc::MakeBlankRow(QStringList& row, QString& mark)
{
    row = QStringList(m_nShown + m_nExtraCells);
    mark = QString(m_nShown, QLatin1Char('0'));
}

void CLxDoc::AddBlankRow()
{
    QStringList row;
    QString mark;
    MakeBlankRow(row, mark);
    m_rows.append(row);
    m_rowMarks.append(mark);
}

void CLxDoc::UpdateNote(int, QString&, int)
{
}

QString CLxDoc::ColumnCaption(const FormColumn& column)
{
    return column.sFormula.section(QLatin1Char('/'), 0, 0);
}

// "1,234,567.00" becomes "1234567.00". A text without a comma is returned as it is.
QString CLxDoc::StripSeparators(const QString& text)
{
    if (!text.contains(QLatin1Char(','))) {
        return text;
    }
    QString out = text;
    out.remove(QLatin1Char(','));
    return out;
}

void CLxDoc::MakeDefaultHeaderBlocks(FormDefinition& def)
{
    // A definition without columns keeps whatever blocks it has.
    if (def.m_columns.isEmpty()) {
        return;
    }
    def.m_headerBlocks.clear();
    // Blocks count columns and header rows from 1, and hidden columns take no position. With
    // columns 0 and 2 shown and two header rows, the blocks are (1, 1, 1, 2) and (2, 1, 2, 2).
    int position = 0;
    for (const FormColumn& column : def.m_columns) {
        if (column.IsShown()) {
            ++position;
            def.m_headerBlocks.append(FormHeaderBlock(position, 1, position, def.nTopNum, ColumnCaption(column)));
        }
    }
}

void CLxDoc::OnDefinitionBuilt(FormDefinition&)
{
}

void CLxDoc::AddHeaderBlocksForColumns(FormDefinition& def, const QList<int>& ids)
{
    for (int id : ids) {
        // Two lookups are needed: the block stands at the display position, while the caption is
        // read by definition index. The + 1 below turns the display index, counted from 0, into a
        // block position.
        const int shown = FindShownColumn(id, &def);
        const int index = FindColumn(id, &def);
        if (shown >= 0 && index >= 0) {
            def.m_headerBlocks.append(
                FormHeaderBlock(shown + 1, 1, shown + 1, def.nTopNum, ColumnCaption(def.m_columns[index])));
        }
    }
}

bool CLxDoc::SaveData(int)
{
    return true;
}

bool CLxDoc::GetSavePrompt(QString& text)
{
    text.clear();
    return false;
}

bool CLxDoc::CanEditProperties()
{
    return true;
}

// ---- cells --------------------------------------------------------------------

void CLxDoc::GetCell(int row, int column, QStringView area, QString& text, QString& type, int& width,
                     int& decimals, bool)
{
    if (area == kText) {
        text = row >= 0 && row < m_rows.size() ? m_rows.at(row).value(column) : QString();
        // An extra cell lies beyond the shown map, so c becomes -1 and value() gives an empty type
        // and zeros, though the text itself is still returned. The same defaults answer a column
        // out of range.
        const int c = m_shownMap.value(column, -1);
        type = m_types.value(c);
        width = m_editWidths.value(c);
        decimals = m_mostDecimals.value(c);
        return;
    }
    const bool head = area == kHead;
    const QList<QStringList>& rows = head ? m_headRows : m_tailRows;
    const QList<QList<int>>& fields = head ? m_headCellFields : m_tailCellFields;
    text = rows.value(row).value(column);
    const int field = fields.value(row).value(column, -1);
    width = field >= 0 && field < m_definition.m_notes.size() ? m_definition.m_notes[field].CellLength() : 0;
    decimals = 0;
    type = QStringLiteral("STRING");
}

ColumnValueRule CLxDoc::CellRule(int row, int column, QStringView area) const
{
    QString caption;
    if (area == kText) {
        const int c = m_shownMap.value(column, -1);
        if (c >= 0 && c < m_definition.m_columns.size()) {
            caption = ColumnCaption(m_definition.m_columns[c]);
        }
    } else {
        const QList<QList<int>>& fields = area == kHead ? m_headCellFields : m_tailCellFields;
        const int field = fields.value(row).value(column, -1);
        if (field >= 0 && field < m_definition.m_notes.size()) {
            caption = m_definition.m_notes[field].sNote;
        }
    }
    // "摘      要" is spaced out for its header; a prompt ends in a colon.
    caption.remove(QLatin1Char(' '));
    caption.remove(QChar(u'\u3000'));
    // The blanks are gone by now, so a colon that had blanks after it is at the end as well: "摘
    // 要： " ends as "摘要".
    while (caption.endsWith(u'：') || caption.endsWith(u':')) {
        caption.chop(1);
    }
    return {caption, false};
}

// Stores the text as given: no number format is applied, no formula is calculated and no view is
// marked as modified. A position outside the area is ignored, but extra cells can be written,
// since the limit is the length of the row.
void CLxDoc::SetCellText(int row, int column, QStringView area, const QString& text)
{
    QList<QStringList>& rows = area == kText ? m_rows : area == kHead ? m_headRows : m_tailRows;
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size()) {
        return;
    }
    rows[row][column] = text;
}

// Missing marks are added as '0's and surplus ones cut at the end. Marks already there keep their
// length and content.
void CLxDoc::SyncRowMarks()
{
    while (m_rowMarks.size() < m_rows.size()) {
        m_rowMarks.append(QString(m_nShown, QLatin1Char('0')));
    }
    if (m_rowMarks.size() > m_rows.size()) {
        m_rowMarks.resize(m_rows.size());
    }
}

void CLxDoc::ResizeRows(int n)
{
    SyncRowMarks();
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            AddBlankRow();
        }
        return;
    }
    // n is widened before it is negated, so that even the smallest int cannot overflow. With 3
    // rows and n = -5, drop becomes 3 and one blank row is put back; n = 0 drops nothing but still
    // gives an empty grid its one row.
    const qsizetype drop = std::min<qsizetype>(-qsizetype(n), m_rows.size());
    m_rows.resize(m_rows.size() - drop);
    m_rowMarks.resize(m_rows.size());
    if (m_rows.isEmpty()) {
        AddBlankRow();
    }
}

void CLxDoc::InsertRows(int first, int last, int n)
{
    // The marks below are removed and inserted at the same indexes as the rows, which holds only
    // while both lists have the same length.
    SyncRowMarks();
    const qsizetype count = m_rows.size();
    QStringList blank;
    QString mark;
    MakeBlankRow(blank, mark);
    if (n > 0) {
        // Requests reaching outside the rows change nothing.
        if (first < 0 || last + 1 < 0 || last + 1 + qsizetype(n) > count || first > count - n) {
            return;
        }
        // The rows after last go first, while last + 1 still points at them. With 10 rows, first
        // 2, last 5 and n 2, rows 6 and 7 are dropped and blanks put at 2 and 3; the old rows 2 to
        // 5 move to 4 to 7, and 8 and 9 stay in place.
        m_rows.remove(last + 1, n);
        m_rowMarks.remove(last + 1, n);
        m_rows.insert(first, n, blank);
        m_rowMarks.insert(first, n, mark);
    } else if (n < 0) {
        const int m = -n;
        if (last + 1 < 0 || last + 1 > count || first - m < 0 || first > count + m) {
            return;
        }
        // The order is reversed here, since removing first would shift last + 1. With first 4,
        // last 6 and n -2, blanks go in at 7, then rows 2 and 3 are removed: the old rows 4 to 6
        // end at 2 to 4, the blanks at 5 and 6, and everything from row 7 on stays in place.
        m_rows.insert(last + 1, m, blank);
        m_rowMarks.insert(last + 1, m, mark);
        m_rows.remove(first - m, m);
        m_rowMarks.remove(first - m, m);
    }
}

bool CLxDoc::MayChangeDefinitionKind(int, int, int, const FormDefinition&, const FormDefinition&)
{
    return true;
}

bool CLxDoc::MayChangeDefinition(int source, const FormDefinition& baseline, const FormDefinition& edited,
                                 const std::function<bool()>& numberFree)
{
    if (edited == baseline) {
        return true;
    }
    QString why;
    if (!m_module) {
        why = QStringLiteral("内部错误：文档没有所属的模块，不能修改它的格式！");
    }
    // The module is asked about the form as it is stored, hence the baseline keys, and not about a
    // new number it may get.
    if (!m_module || !m_module->MayChangeDefinition(baseline.nFlag, baseline.nForm, why)) {
        fw::AfxMessageBox(why, fw::MB_OK | fw::MB_ICONERROR);
        return false;
    }
    auto ask = [&](int kind, int index) { return MayChangeDefinitionKind(source, kind, index, baseline, edited); };
    if (!ask(-1, 0)) {
        return false;
    }
    // An empty numberFree means no check of the number. If it refuses, the hook is not asked about
    // kind 5.
    if (edited.nForm != baseline.nForm && ((numberFree && !numberFree()) || !ask(5, 0))) {
        return false;
    }
    if ((edited.sFna != baseline.sFna && !ask(3, 0)) || (edited.nTopNum != baseline.nTopNum && !ask(4, 0)) ||
        (edited.m_nPageSum != baseline.m_nPageSum && !ask(6, 0))) {
        return false;
    }
    const int columns = FirstDifference(edited.m_columns, baseline.m_columns);
    const int blocks = FirstDifference(edited.m_headerBlocks, baseline.m_headerBlocks);
    const int notes = FirstDifference(edited.m_notes, baseline.m_notes);
    // The first refusal ends the questions. A sixth column added to five asks (0, -1); a change in
    // column 3 alone asks (0, 3) and nothing about blocks or notes.
    return (columns == kNoDifference || ask(0, columns)) && (blocks == kNoDifference || ask(1, blocks)) &&
           (notes == kNoDifference || ask(2, notes));
}

// Looks for the widest column in the first run of shown columns that are neither numbers nor
// calculated. For number 40, text 60, text 120, number 80, text 200 it skips the first, takes
// index 1, then 2, and stops at the number column, so the last text is not considered. Of equal
// widths the leftmost wins.
int CLxDoc::GetTotalLabelColumn()
{
    int result = -1;
    int best = 0;
    for (int i = 0; i < m_shownMap.size(); ++i) {
        const int c = m_shownMap[i];
        if (IsNumberType(m_types.value(c)) || m_kinds.value(c) > 0) {
            if (result >= 0) {
                break;
            }
            continue;
        }
        if (m_shownWidths.value(i) > best) {
            best = m_shownWidths.value(i);
            result = i;
        }
    }
    return result;
}

// ---- framework ------------------------------------------------------------------

void CLxDoc::SetTitle(const QString&)
{
    QString title = m_formEntry.sName;
    // The limit is in GBK bytes, where a Chinese character takes two: 15 of them fit as they are,
    // while 16 make 32 bytes and are cut to 14 and the dots.
    if (GbkLength(title) > 30) {
        title = GbkLeft(title, 28) + QStringLiteral("...");
    }
    fw::Document::SetTitle(title);
}

bool CLxDoc::OnOpenDocument(const QString&)
{
    return false;
}

bool CLxDoc::DoFileSave()
{
    if (!SaveData(0)) {
        return false;
    }
    // Reached only after a successful save; a refused one leaves the views marked as modified.
    ForgetUnsavedEdits();
    return true;
}

bool CLxDoc::SaveModified()
{
    // Asks IsReadOnly afresh, so a form that has become read-only since the last check closes
    // without a question.
    if (UpdateReadOnlyFlag()) {
        return true;
    }
    QString prompt;
    if (!GetSavePrompt(prompt)) {
        return true;
    }
    if (prompt.isEmpty()) {
        prompt = QStringLiteral("当前文档已发生了变化，存盘吗？");
    }
    switch (fw::AfxMessageBox(prompt, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION, fw::AFX_IDP_ASK_TO_SAVE)) {
    case fw::IDCANCEL:
        return false;
    case fw::IDYES:
        // A save that fails gives false just as Cancel does, so the edits are not lost with the
        // document. The answer No lets the close go on.
        return DoFileSave();
    default:
        return true;
    }
}

void CLxDoc::SaveQueryTexts()
{
    CDaoDatabase* settings = GetSettingsDatabase();
    if (!settings) {
        return;
    }
    // Only this form's own list, under its own keys: another open form of
    // the template keeps its texts.
    const int form = m_formEntry.nForm;
    // The old list is deleted before the new one is written, so that a shorter list leaves no old
    // entries behind; both steps share one transaction.
    RunInTransaction(settings, [&] {
        ParamRec param(settings);
        param.DeleteTextList(kQueryTextCode, m_nFlag, form, settings);
        param.SaveTextList(kQueryTextCode, m_nFlag, form, m_queryTexts, settings);
    });
}

AppModuleList* CLxDoc::Modules() const
{
    return m_module ? m_module->Modules() : nullptr;
}

void CLxDoc::OnCloseDocument()
{
    // The close goes on whatever the settings database answers; the user
    // hears why the texts were not kept.
    try {
        SaveQueryTexts();
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }

    if (CFormDataType* dt = m_module) {
        auto* list = qobject_cast<CLxTemplateList*>(dt->GetModuleWindow());
        // The row number is taken before the refresh, which may change the list, and is checked
        // against the new count afterwards. It is a position, not an entry: of several selected
        // rows just the first is selected again.
        const int row = list && list->GetSelectedCount() > 0 ? list->GetFirstSelectedItem() : -1;
        dt->RefreshModuleWindow();
        if (list && row >= 0 && row < list->GetItemCount()) {
            list->SelectRow(row, true);
        }
    }

    fw::Document::OnCloseDocument();
    RestoreMainFrameAfterLastForm();
}

void CLxDoc::RestoreMainFrameAfterLastForm()
{
    RestoreMainFrameBarsAfterLastDocument();
}

bool CLxDoc::RunPropertiesSheet()
{
    fw::App* app = fw::App::Instance();
    CLxPublicSheet sheet(this, QStringLiteral("文档属性"), app ? app->GetMainWnd() : nullptr);
    // OK alone is not enough: if the sheet stored nothing, the caller gets false and has nothing
    // to reload.
    return sheet.DoModal() == fw::IDOK && sheet.Stored();
}

void CLxDoc::OnProperties()
{
    RunPropertiesSheet();
}

// ---- services ----------------------------------------------------------------------

bool CLxDoc::UpdateReadOnlyFlag()
{
    m_nReadOnly = IsReadOnly() ? 1 : 0;
    return m_nReadOnly != 0;
}

bool CLxDoc::HasUnsavedEdits() const
{
    // Goes by the stored flag, not by a new call of IsReadOnly. Views of other classes are passed
    // over, as they carry no such edit mark.
    if (m_nReadOnly != 0) {
        return false;
    }
    const QList<fw::View*>& views = Views();
    return std::any_of(views.cbegin(), views.cend(), [](fw::View* view) {
        auto* form = qobject_cast<CLxFormView*>(view);
        return form && form->bModified != 0;
    });
}

void CLxDoc::ForgetUnsavedEdits()
{
    for (fw::View* view : Views()) {
        if (auto* form = qobject_cast<CLxFormView*>(view)) {
            form->bModified = 0;
        }
    }
}

int CLxDoc::FindShownColumn(int id, const FormDefinition* def) const
{
    const FormDefinition& d = def ? *def : m_definition;
    int shown = 0;
    for (const FormColumn& column : d.m_columns) {
        if (!column.IsShown()) {
            continue;
        }
        // The remainder lets a caller pass either an id or a shown type: 7 and 107 find the same
        // column. Columns added by users share id 0, so asking for 0 gives the first shown one of
        // them.
        if (column.ColumnId() == id % 100) {
            return shown;
        }
        ++shown;
    }
    return -1;
}

int CLxDoc::FindColumn(int id, const FormDefinition* def) const
{
    const FormDefinition& d = def ? *def : m_definition;
    for (int i = 0; i < d.m_columns.size(); ++i) {
        if (d.m_columns[i].ColumnId() == id % 100) {
            return i;
        }
    }
    return -1;
}

bool CLxDoc::FindNote(const QString& prompt, int& row, int& cell, int& tail) const
{
    // The head is searched first, so a prompt used in both areas gives the head cell. The output
    // arguments are the loop counters themselves: they hold the position on a match, while row and
    // cell mean nothing after a failure.
    const QList<QList<int>>* areas[] = {&m_headCellFields, &m_tailCellFields};
    for (tail = 0; tail < 2; ++tail) {
        const QList<QList<int>>& fields = *areas[tail];
        for (row = 0; row < fields.size(); ++row) {
            for (cell = 0; cell < fields[row].size(); ++cell) {
                const int field = fields[row][cell];
                if (field >= 0 && field < m_definition.m_notes.size() && m_definition.m_notes[field].sNote == prompt) {
                    return true;
                }
            }
        }
    }
    // The loop leaves tail at 2; this brings it back into the range 0 to 1.
    tail = 1;
    return false;
}

// The argument goes in as the prompt and comes out as the value, so a caller that still needs the
// prompt must keep a copy.
bool CLxDoc::GetNoteValue(QString& text) const
{
    int row = 0;
    int cell = 0;
    int tail = 0;
    if (!FindNote(text, row, cell, tail)) {
        text.clear();
        return false;
    }
    text = (tail ? m_tailRows : m_headRows).value(row).value(cell);
    return true;
}

void CLxDoc::UpdateNotes(int argument)
{
    for (int row = 0; row < m_headRows.size(); ++row) {
        for (int cell = 0; cell < m_headRows[row].size(); ++cell) {
            // The hook gets the cell by reference and changes it in place, so an override must not
            // rebuild the note areas during the call. A cell without a field is passed as -1.
            UpdateNote(m_headCellFields.value(row).value(cell, -1), m_headRows[row][cell], argument);
        }
    }
    for (int row = 0; row < m_tailRows.size(); ++row) {
        for (int cell = 0; cell < m_tailRows[row].size(); ++cell) {
            UpdateNote(m_tailCellFields.value(row).value(cell, -1), m_tailRows[row][cell], argument);
        }
    }
}

bool CLxDoc::AreColumnsAdjacent(const FormDefinition& def, int& first, QList<int>& found, const QList<int>& ids) const
{
    if (ids.isEmpty()) {
        return false;
    }
    found.clear();
    first = -1;
    // The runs of marked columns: more than one means they are apart.
    int runs = 0;
    bool previous = false;
    int display = 0;
    for (const FormColumn& column : def.m_columns) {
        if (!column.IsShown()) {
            continue;
        }
        // With ids 3, 5, 8 and 9 shown, the list {8, 5} gives first 1, found [5, 8] and one run,
        // hence true; {3, 8} gives two runs, hence false. Hidden columns between two listed ones
        // do not part them, and found follows the display order with the values as the caller
        // listed them.
        const auto listed = std::find_if(ids.cbegin(), ids.cend(), [&](int id) { return id % 100 == column.ColumnId(); });
        const bool marked = listed != ids.cend();
        if (marked) {
            found.append(*listed);
            if (first < 0) {
                first = display;
            }
            if (!previous) {
                ++runs;
            }
        }
        previous = marked;
        ++display;
    }
    return runs <= 1;
}

bool CLxDoc::IsRowEmpty(int row) const
{
    const QStringList cells = m_rows.value(row);
    // Extra cells do not count, so a row holding data only there is empty. A row shorter than the
    // layout is read as far as it goes, and a row number out of range counts as empty too.
    const int shown = std::min<int>(m_nShown, int(cells.size()));
    for (int i = 0; i < shown; ++i) {
        if (!IsBlankText(cells[i])) {
            return false;
        }
    }
    return true;
}

bool CLxDoc::AreAllRowsEmpty() const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!IsRowEmpty(row)) {
            return false;
        }
    }
    return true;
}

// Empties the grid rows along with the tables but leaves m_nShown and m_nExtraCells alone; the
// callers here set m_nShown to 0 themselves.
void CLxDoc::ClearLayout()
{
    m_headCellFields.clear();
    m_tailCellFields.clear();
    m_headRows.clear();
    m_tailRows.clear();
    m_headMarks.clear();
    m_tailMarks.clear();
    m_shownWidths.clear();
    m_shownMap.clear();
    m_alignments.clear();
    m_types.clear();
    m_editWidths.clear();
    m_mostDecimals.clear();
    m_leastDecimals.clear();
    m_kinds.clear();
    m_scales.clear();
    m_sumModes.clear();
    m_formulas.clear();
    m_rows.clear();
    m_rowMarks.clear();
}

void CLxDoc::SubstituteColumnReferences()
{
    SubstituteColumnReferences(m_types, m_formulas);
}

void CLxDoc::SubstituteColumnReferences(const QStringList& types, QStringList& formulas)
{
    const int count = int(formulas.size());
    for (int j = 0; j < count; ++j) {
        if (types.value(j) == QLatin1String("0")) {
            continue;
        }
        // References count from 1 with two digits, so index 2 is "@03".
        const QString reference = QStringLiteral("@%1").arg(j + 1, 2, 10, QLatin1Char('0'));
        for (int k = 0; k < count; ++k) {
            if (k == j || types.value(k) == QLatin1String("0")) {
                continue;
            }
            if (formulas[k].contains(reference)) {
                // The text goes in without added parentheses, so a formula that needs them has to
                // bring its own. Chains resolve in either direction: with "@02", "@03" and "x",
                // the pass for column 2 turns the first into "@03" and the pass for column 3 turns
                // both into "x".
                formulas[k] = ReplaceAll(formulas[k], reference, formulas[j]);
            }
        }
    }
}
