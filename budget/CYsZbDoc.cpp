/*
 * Keeps the header and grid rows of an indicator document and moves them between the store, the
 * session's query texts and the view. InitQueryParameters restores the last choices, LoadRows
 * reads the document at currentIndex and lays out its rows, and StoreQueryTexts puts the choices
 * back at closing. A row holds its shown cells first and, from m_nShown on, hidden cells with the
 * names and full codes. The column positions have to be renewed whenever the definition changes,
 * before rows are filled. loadedHeader is the state against which GetSavePrompt looks for changes.
 */
#include "budget/CYsZbDoc.h"

#include "budget/IndicatorBalance.h"
#include "budget/IndicatorDocListDialog.h"
#include "budget/IndicatorStore.h"
#include "budget/IndicatorText.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/LX_Dbset.h"
#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/SqlQuote.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"

#include <QHash>

namespace {

// The query-text index of each member kept there.
enum QueryText : int {
    kDate = 0,
    kNumber = 1,
    kSubject = 2,
    kSummary = 3,
    kAbbreviated = 4,
    kUnreviewed = 5,
    kReviewed = 6,
    kDocNumbers = 7,
    kDepartment = 8,
    kWord = 9,
    kWordNumber = 10,
    kCategory = 11,
    kListDepartment = 12,
    kListWord = 13,
    kClass = 14,
    kListMonth = 15,
    kShowCode = 16,
    kSigner = 17,
    kOperation = 46,
};

QString OperatorNumber()
{
    COperEnv* session = CurrentSession();
    return session ? session->GetOperatorNo() : QString();
}

QString OperatorName(const QString& number, CDaoDatabase* db)
{
    if (number.isEmpty() || !db) {
        return QString();
    }
    COperatorRec rec;
    return FindOperator(number, rec, db) ? rec.Name : QString();
}

// One lookup per code while a document fills: its name, and whether it is
// known and of the lowest level.
struct CodeInfo {
    bool known = false;
    bool leaf = false;
    QString name;
};

// Lives for one fill of the grid, so a changed code table is seen at the next load. Unknown codes
// are kept as well and are not asked for twice.
class CodeCache {
public:
    explicit CodeCache(CDaoDatabase* db) : m_db(db) {}
    // The reference points into the hash and holds only until the next Find, which may insert an
    // entry and move the others.
    const CodeInfo& Find(const QString& code)
    {
        auto it = m_known.find(code);
        if (it != m_known.end()) {
            return *it;
        }
        CodeInfo info;
        info.known = CYsZbDoc::LookUpCode(code, m_db, &info.name, &info.leaf);
        return *m_known.insert(code, info);
    }

private:
    CDaoDatabase* m_db;
    QHash<QString, CodeInfo> m_known;
};

} // namespace

// False for a missing database, an empty code or an unknown one, and then name and leaf are left
// untouched. Either pointer may be null; without leaf the second query is not run.
bool CYsZbDoc::LookUpCode(const QString& code, CDaoDatabase* db, QString* name, bool* leaf)
{
    if (!db || code.isEmpty()) {
        return false;
    }
    // Bound rather than written into the statement: a grid of 500 rows asks
    // for hundreds of codes, and one kept statement serves them all.
    QVariant found;
    if (!db->QueryFirstValue(QStringLiteral("Select Na From PRG Where KNO=?"), {code}, QStringLiteral("Na"), found)) {
        return false;
    }
    if (name) {
        *name = DaoTextOf(found);
        LX_Dbset::TrimFetchedText(*name);
    }
    // If "30101" follows "301", it starts with "301" and so "301" is not a leaf; if the next code
    // is "302", it is one.
    if (leaf) {
        // The next code in order starts with this one exactly when an item lies
        // below it: one step in the index instead of counting the subtree.
        *leaf = !SelectText(db, QStringLiteral("Select Min(KNO) From PRG Where KNO>?"), {code}).startsWith(code);
    }
    return true;
}

// The reverse of ColumnIndex, found by trying ids 1 to 7. It returns 0 when no id has this
// position.
int CYsZbDoc::ColumnId(int col) const
{
    for (int id = 1; id <= 7; ++id) {
        // A column that is not shown has a negative index, so without the test on col a position
        // of -1 would match it.
        if (ColumnIndex(id) == col && col >= 0) {
            return id;
        }
    }
    return 0;
}

// Departments, units and categories each have a fixed group. For a subject the order is the typed
// prefix, then the row's stored full code, then the default of 0 for kind 0 and 3 for the others.
int CYsZbDoc::GroupOfCell(int row, int id, QString& code) const
{
    switch (id) {
    case kDepartmentColumn:
        return kDepartmentGroup;
    case kUnitColumn:
        return kUnitGroup;
    case kCategoryColumn:
        return kCategoryGroup;
    default:
        break;
    }
    // "4-2010" gives group 4 and cuts the caller's code down to "2010".
    if (code.size() >= 2 && code[1] == u'-' && code[0].isDigit()) {
        const int group = code[0].digitValue();
        code = code.mid(2);
        return group;
    }
    // A plain code keeps the group the row already had: a hidden "42010" gives 4.
    const QString full = m_rows.value(row).value(m_nShown + FullCodeCell(id));
    if (!full.isEmpty() && full[0].isDigit()) {
        return full[0].digitValue();
    }
    return kind == 0 ? 0 : 3;
}

// Settles everything that hangs on a coded cell: the bare code, the hidden full code and name, the
// shown subject name and the flag. "4-2010" in a subject column leaves "2010" in the cell and
// "42010" hidden, which is also what is looked up. A row out of range or a column without codes
// changes nothing.
CYsZbDoc::CodeChange CYsZbDoc::OnCodeCellChanged(const QString& text, int row, int col)
{
    CodeChange change;
    const int id = ColumnId(col);
    if (row < 0 || row >= GetRowCount() || !IsCodedColumn(id)) {
        return change;
    }
    QString code = text;
    const int group = GroupOfCell(row, id, code);
    QStringList& cells = m_rows[row];
    cells[col] = code;
    const QString full = QString::number(group) + code;
    if (IsSubjectColumn(id)) {
        // An emptied cell drops its full code too, so the next plain code typed there starts from
        // the default group.
        cells[m_nShown + FullCodeCell(id)] = code.isEmpty() ? QString() : full;
    }
    QString name;
    bool leaf = false;
    const bool known = !code.isEmpty() && LookUpCode(full, m_pDatabase, &name, &leaf);
    // The hidden name cells follow the column ids from 1, in the same layout that
    // FillRowsFromIndicatorRows writes. An unknown code clears the old name.
    cells[m_nShown + id - 1] = known ? name : QString();
    const int nameCell = ColumnIndex(kSubjectNameColumn);
    if (id == kSubjectColumn && nameCell >= 0) {
        cells[nameCell] = known ? name : QString();
        change.nameCell = nameCell;
    }
    QChar flag = u'0';
    // An empty cell is not flagged. A code that is unknown, or that has others below it, is.
    if (!code.isEmpty() && !(known && leaf)) {
        change.beep = true;
        flag = u'1';
    }
    if (row < m_rowMarks.size() && col < m_rowMarks[row].size()) {
        m_rowMarks[row][col] = flag;
        // The subject's name is marked along with its code, so both cells look alike.
        if (id == kSubjectColumn && nameCell >= 0 && nameCell < m_rowMarks[row].size()) {
            m_rowMarks[row][nameCell] = flag;
        }
    }
    return change;
}

// Stores only the code and, for a subject, the full code with the picked group. Name and flag are
// left to OnCodeCellChanged, which finds the group again in the hidden cell.
void CYsZbDoc::SetPickedCode(int row, int col, const QString& code, int group)
{
    if (row < 0 || row >= GetRowCount()) {
        return;
    }
    const int id = ColumnId(col);
    QStringList& cells = m_rows[row];
    cells[col] = code;
    if (IsSubjectColumn(id)) {
        cells[m_nShown + FullCodeCell(id)] = QString::number(group) + code;
    }
}

void CYsZbDoc::StepDocument(int step)
{
    const int count = int(docNumbers.size());
    if (count == 0) {
        return;
    }
    // Adding count keeps a step back from going below zero: with 3 documents at index 0, a step of
    // -1 gives (0 + 3 - 1) % 3 = 2, the last one.
    currentIndex = (currentIndex + count + step) % count;
    LoadRows();
}

// The cells themselves are changed, not just their display, so what reads m_rows while the short
// form is on finds blanks for repeated values.
void CYsZbDoc::ToggleAbbreviated()
{
    abbreviated = abbreviated ? 0 : 1;
    if (abbreviated) {
        CompressRepeatedCells();
    } else {
        ExpandRepeatedCells();
    }
}

CYsZbDoc::CYsZbDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CYsZbDoc::~CYsZbDoc() = default;

// Template 222 covers two kinds, with forms 0 and 1 for kind 3 and higher ones for kind 4.
// FormOfClass must keep to the same split.
int CYsZbDoc::KindOf(int templateNumber, int form)
{
    switch (templateNumber) {
    case 221:
        return form == 0 ? 1 : 2;
    case 222:
        return form <= 1 ? 3 : 4;
    default:
        return 0;
    }
}

// Kind 3 uses forms 0 and 1, kind 4 forms 2 and 3; the odd one of each pair is for a non-zero
// class. Kind 4 with class 1 gives 1 + 2 = 3.
int CYsZbDoc::FormOfClass(int docKind, int docClass)
{
    return (docClass != 0 ? 1 : 0) + (docKind == 4 ? 2 : 0);
}

// The line breaks are encoded before cutting, so the pieces hold the encoded text and have to be
// joined before decoding. Anything beyond kNotePieces pieces is not returned.
QStringList CYsZbDoc::NotePieces(const QString& note)
{
    return CutTextPieces(EncodeLineBreaks(note, true), kPieceBytes).mid(0, kNotePieces);
}

// The text is cut into blocks first and each block into pieces, so no piece runs across the edge
// of a block. Joined in order, the pieces give the encoded text again.
QStringList CYsZbDoc::BodyPieces(const QString& body)
{
    QStringList pieces;
    for (const QString& block : CutTextPieces(EncodeLineBreaks(body, true), kBodyBlockBytes)) {
        pieces << CutTextPieces(block, kPieceBytes);
    }
    return pieces;
}

void CYsZbDoc::InitQueryParameters()
{
    m_nExtraCells = kExtraCells;
    currentIndex = 0;
    QStringList& texts = QueryTexts();
    // A list of another length has not been filled yet and gets the defaults. StoreQueryTexts
    // writes exactly kQueryTexts entries, so its list is taken as it is.
    if (texts.size() != kQueryTexts) {
        texts = QStringList(kQueryTexts);
        texts[kDate] = YearDateToday(SessionYear());
        texts[kSubject] = QStringLiteral("0");
        texts[kAbbreviated] = QStringLiteral("0");
        texts[kCategory] = QStringLiteral("0");
        texts[kClass] = QStringLiteral("0");
        texts[kShowCode] = QStringLiteral("1");
    }
    header.Clear();
    // The last document's date, unless it was last year's (a text the new
    // year's file carried over).
    header.T = YearDateProposed(texts[kDate], SessionYear());
    header.DH = texts[kNumber];
    header.KNO0 = texts[kSubject];
    header.Mry = texts[kSummary];
    abbreviated = TextToInt(texts[kAbbreviated], 0);
    listUnreviewed = TextToInt(texts[kUnreviewed], 0);
    listReviewed = TextToInt(texts[kReviewed], 0);
    docNumbers = texts[kDocNumbers].split(QLatin1Char('-'));
    header.KNO1 = texts[kDepartment];
    header.WNZ = texts[kWord];
    header.WNO = TextToInt(texts[kWordNumber], 0);
    listCategory = TextToInt(texts[kCategory], 0);
    listDepartment = texts[kListDepartment];
    listNumberWord = texts[kListWord];
    header.LB = TextToInt(texts[kClass], 0);
    listMonth = texts[kListMonth];
    showCode = texts[kShowCode] == QLatin1String("1") ? 1 : 0;
    header.OPNO3 = texts[kSigner];
    header.OP = TextToInt(texts[kOperation], 0);
    // The pieces are joined before decoding, since a cut may fall inside an encoded line break.
    header.NT = FormatParagraphs(
        EncodeLineBreaks(texts.mid(kNoteFirst, kNotePieces).join(QString()), false), false);
    header.TXT = FormatParagraphs(
        EncodeLineBreaks(texts.mid(kBodyFirst, kBodyPieces).join(QString()), false), true);
    // The kind comes from the template and form, and later steps such as MakeDefaultColumns and
    // IsReadOnly depend on it.
    kind = KindOf(m_nFlag, m_formEntry.nForm);
    generatedTexts = QStringList{QString(), QString(), QString()};
}

// The counterpart of InitQueryParameters: each value has to go to the index it is read from there.
// The list is built new, so an entry not written here ends up empty.
void CYsZbDoc::StoreQueryTexts()
{
    QStringList& texts = QueryTexts();
    texts = QStringList(kQueryTexts);
    texts[kDate] = header.T;
    texts[kNumber] = header.DH;
    texts[kSubject] = header.KNO0;
    texts[kSummary] = header.Mry;
    texts[kAbbreviated] = QString::number(abbreviated);
    texts[kUnreviewed] = QString::number(listUnreviewed);
    texts[kReviewed] = QString::number(listReviewed);
    texts[kDocNumbers] = docNumbers.join(QLatin1Char('-'));
    texts[kDepartment] = header.KNO1;
    texts[kWord] = header.WNZ;
    texts[kWordNumber] = QString::number(header.WNO);
    texts[kCategory] = QString::number(listCategory);
    texts[kListDepartment] = listDepartment;
    texts[kListWord] = listNumberWord;
    texts[kClass] = QString::number(header.LB);
    texts[kListMonth] = listMonth;
    texts[kShowCode] = QString::number(showCode);
    texts[kSigner] = header.OPNO3;
    texts[kOperation] = QString::number(header.OP);
    const QStringList notes = NotePieces(header.NT);
    // All places are written; where the text has fewer pieces, value gives an empty string and no
    // old piece remains.
    for (int i = 0; i < kNotePieces; ++i) {
        texts[kNoteFirst + i] = notes.value(i);
    }
    const QStringList body = BodyPieces(header.TXT);
    for (int i = 0; i < kBodyPieces; ++i) {
        texts[kBodyFirst + i] = body.value(i);
    }
}

// The texts are stored and the form is reset before the base class closes, so that it works with
// the final values. Form 1 goes back to 0 and form 3 to 2.
void CYsZbDoc::OnCloseDocument()
{
    StoreQueryTexts();
    // The query texts and the template list always keep the even form.
    if (kind == 3 || kind == 4) {
        m_formEntry.nForm = kind == 3 ? 0 : 2;
    }
    CLxDoc::OnCloseDocument();
}

// On an odd form the subject name gives way to a source subject, so a row names both the subject
// the money leaves and the one it goes to. The form number must therefore be set before the
// definition is built.
void CYsZbDoc::MakeDefaultColumns(FormDefinition& def)
{
    const bool odd = (kind == 3 || kind == 4) && (m_formEntry.nForm % 2) == 1;
    struct Column {
        int id;
        const char* spec;
        int width;
        int decimals;
    };
    QList<Column> columns = {{kDepartmentColumn, "业务部门/STRING DIGIT/LEFT", 1212, 0},
                             {kUnitColumn, "预算单位/STRING DIGIT/LEFT", 1818, 0}};
    if (odd) {
        columns << Column{kSourceColumn, "源科目/STRING 9876543210-/LEFT", 1818, 0}
                << Column{kSubjectColumn, "目标科目/STRING 9876543210-/LEFT", 1818, 0};
    } else {
        columns << Column{kSubjectColumn, "科目/STRING 9876543210-/LEFT", 1818, 0}
                << Column{kSubjectNameColumn, "科目名称/STRING 9876543210-/LEFT", 1818, 0};
    }
    columns << Column{kCategoryColumn, "指标类别/STRING DIGIT/LEFT", 1414, 0}
            << Column{kAmountColumn, "金额/NUMBER/RIGHT", 1212, 2};
    def.m_columns.clear();
    for (const Column& c : columns) {
        def.m_columns.append(FormColumn(c.id, c.width, c.decimals, c.decimals, QString::fromUtf8(c.spec)));
    }
    CLxDoc::MakeDefaultColumns(def);
}

void CYsZbDoc::MakeDefaultNotes(FormDefinition& def)
{
    def.m_notes.clear();
    const QString generated = QStringLiteral("系统生成");
    def.m_notes.append(FormNote(1, 0, 0, 1, 0, QStringLiteral("主体名"), generated));
    def.m_notes.append(FormNote(1, 0, 49, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页")));
    def.m_notes.append(FormNote(1, 0, 60, 1, 0, QStringLiteral("复核"), generated));
    def.m_notes.append(FormNote(1, 0, 80, 1, 0, QStringLiteral("制单"), generated));
}

// A missing right or an entry in OPNO2 closes the document whatever its kind. After that the
// operator decides: kind 4 is open if OPNO1 is empty or is the operator, kind 3 only to OPNO0 and
// only until OPNO1 is filled, the others to OPNO0.
bool CYsZbDoc::IsReadOnly()
{
    if (!HasModuleRight(12, rightNumber) || !header.OPNO2.isEmpty()) {
        return true;
    }
    const QString me = OperatorNumber();
    switch (kind) {
    case 4:
        return !(header.OPNO1.isEmpty() || header.OPNO1 == me);
    case 3:
        return !header.OPNO1.isEmpty() || header.OPNO0 != me;
    default:
        return header.OPNO0 != me;
    }
}

// Id n goes into slot n - 1. Run this after each change of the shown columns; with old positions,
// codes and amounts would land in the wrong cells.
void CYsZbDoc::UpdateColumnIndexes()
{
    for (int i = 0; i < 7; ++i) {
        columnIndex[i] = FindShownColumn(i + 1);
    }
}

void CYsZbDoc::UpdateOperatorTexts()
{
    // Kind 4 names its second maker, the others the first. Without a number only the label is
    // shown.
    makerText = QStringLiteral("制作：") + OperatorName(kind == 4 ? header.OPNO1 : header.OPNO0, m_pDatabase);
    reviewerText = QStringLiteral("复核：") + OperatorName(header.OPNO2, m_pDatabase);
}

// Starts a new document with one blank row and the operator as its maker, and keeps the other
// header values proposed from the query texts.
void CYsZbDoc::MakeInitialRows()
{
    m_rows.clear();
    m_rowMarks.clear();
    AddBlankRow();
    UpdateColumnIndexes();
    header.OPNO0 = OperatorNumber();
    if (kind <= 2) {
        header.OPNO3.clear();
    }
    m_stored = false;
    UpdateOperatorTexts();
    // Taken last, so that the values proposed above do not count as changes to be saved.
    loadedHeader = header;
}

// Only kinds 3 and 4 change their columns with the header's class. If the form already fits, the
// definition is left alone.
void CYsZbDoc::FollowHeaderClass()
{
    if (kind != 3 && kind != 4) {
        return;
    }
    const int form = FormOfClass(kind, header.LB);
    if (form == m_formEntry.nForm) {
        return;
    }
    // Both copies of the form number change before BuildDefinition, because MakeDefaultColumns
    // chooses its columns by it.
    m_formEntry.nForm = form;
    m_definition.nForm = form;
    BuildDefinition();
    UpdateColumnIndexes();
}

// Reads the document at currentIndex. A number that is not found leaves an empty header with just
// that number, and the grid gets one blank row.
void CYsZbDoc::LoadRows()
{
    UpdateColumnIndexes();
    const QString number = docNumbers.value(currentIndex);
    header.Clear();
    header.DH = number;
    IndicatorRowArray rows;
    m_stored = m_pDatabase && header.LoadIndicatorDocument(number, m_pDatabase);
    if (m_stored) {
        LoadDocumentRows(number, header.LB, rows, m_pDatabase);
    } else {
        // A failed load may have filled part of the header, so it is cleared again.
        header.Clear();
        header.DH = number;
    }
    // Has to come before the rows are filled: the header just read may call for other columns, and
    // the cells are placed by the current positions.
    FollowHeaderClass();
    FillRowsFromIndicatorRows(rows);
    // A kind-4 document without a second maker takes the operator as one;
    // that is the loaded state, not a change to be saved.
    if (kind == 4 && m_stored && header.OPNO1.isEmpty()) {
        header.OPNO1 = OperatorNumber();
    }
    loadedHeader = header;
    UpdateOperatorTexts();
}

void CYsZbDoc::FillRowsFromIndicatorRows(const IndicatorRowArray& rows)
{
    m_rows.clear();
    m_rowMarks.clear();
    CodeCache codes(m_pDatabase);
    const int nameCell = ColumnIndex(kSubjectNameColumn);
    const int amountCell = ColumnIndex(kAmountColumn);
    for (const IndicatorRow& source : rows) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        // The order is that of column ids 1 to 5, so j + 1 is the id and j the place of the hidden
        // name cell.
        const QString fields[5] = {source.KNO1, source.KNO4, source.DK, source.KNO0, source.KNO2};
        for (int j = 0; j < 5; ++j) {
            const int cell = ColumnIndex(j + 1);
            // The name and full code of a column that is not shown are skipped as well.
            if (cell < 0) {
                continue;
            }
            const QString& code = fields[j];
            // The stored code starts with its group digit: "32010" is shown as "2010", while the
            // two subject columns keep the whole code in a hidden cell.
            row[cell] = code.mid(1);
            if (j == 2 || j == 3) {
                row[m_nShown + (j == 2 ? kSourceCodeCell : kSubjectCodeCell)] = code;
            }
            const CodeInfo& info = codes.Find(code);
            bool flagged = false;
            if (!info.known) {
                flagged = true;
            } else {
                row[m_nShown + j] = info.name;
                if (j == 3 && nameCell >= 0) {
                    row[nameCell] = info.name;
                }
                // On kind 3 a known code that has others below it is accepted on loading; on the
                // other kinds it is marked.
                flagged = kind != 3 && !info.leaf;
            }
            if (flagged) {
                mark[cell] = QLatin1Char('1');
                if (j == 3 && nameCell >= 0) {
                    mark[nameCell] = QLatin1Char('1');
                }
            }
        }
        if (amountCell >= 0) {
            row[amountCell] = StripSeparators(FormatNumber(source.MY, 0, 2, 2));
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
    if (m_rows.isEmpty()) {
        // There is at least one row to type in, even for a document without any.
        AddBlankRow();
    }
    // The new rows are complete, so the short form has to be applied again after each fill.
    if (abbreviated) {
        CompressRepeatedCells();
    }
}

// Works from the bottom up, so each row is compared with one that is still complete. With A, A, A
// the third is cleared against the second, then the second against the first; from the top, the
// third would be compared with a blank and stay. Amounts are kept even when equal, and the hidden
// cells are shortened too.
void CYsZbDoc::CompressRepeatedCells()
{
    const int amountCell = ColumnIndex(kAmountColumn);
    for (qsizetype r = m_rows.size() - 1; r >= 1; --r) {
        QStringList& row = m_rows[r];
        const QStringList& above = m_rows[r - 1];
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c != amountCell && c < above.size() && row[c] == above[c]) {
                row[c].clear();
            }
        }
    }
}

// Works from the top down, so a value passes through a run of blanks: A, blank, blank becomes A,
// A, A because each row is already filled when the next one looks at it. Blank amounts stay blank.
void CYsZbDoc::ExpandRepeatedCells()
{
    const int amountCell = ColumnIndex(kAmountColumn);
    for (qsizetype r = 1; r < m_rows.size(); ++r) {
        QStringList& row = m_rows[r];
        const QStringList& above = m_rows[r - 1];
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c != amountCell && c < above.size() && row[c].isEmpty()) {
                row[c] = above[c];
            }
        }
    }
}

// Only takes over the choices made in the list; no document is loaded here and currentIndex stays
// as it is.
void CYsZbDoc::TakeListSelection(const IndicatorDocListDialog& dialog)
{
    listUnreviewed = dialog.Unreviewed() ? 1 : 0;
    listReviewed = dialog.Reviewed() ? 1 : 0;
    docNumbers = dialog.ChosenNumbers();
    listCategory = dialog.ClassIndex();
    listDepartment = dialog.Department();
    listNumberWord = dialog.NumberWord();
    listMonth = dialog.Month();
}

// Replaces the grid with what is left of the superior document header.DM. If that fails, a message
// is shown when there is one, and the grid is still filled with whatever rows came back.
void CYsZbDoc::LoadSourceRows()
{
    IndicatorRowArray rows;
    QString message;
    if (!SuperiorDocumentRemainder(header.DM, rows, m_pDatabase, message) && !message.isEmpty()) {
        fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONINFORMATION);
    }
    for (IndicatorRow& row : rows) {
        // Source and target start out as the same subject, and the user then changes the target.
        row.DK = row.KNO0;
    }
    FillRowsFromIndicatorRows(rows);
}

// The text stays empty; the result alone says whether to ask. A changed header counts as much as
// an edited cell.
bool CYsZbDoc::GetSavePrompt(QString& text)
{
    text.clear();
    return !header.Equals(loadedHeader) || HasUnsavedEdits();
}

bool CYsZbDoc::HasSingleDepartment()
{
    if (!m_pDatabase) {
        return false;
    }
    CCkKm item(m_itemLedger);
    UserMessage why;
    // Only a count of exactly 1 is a yes. None and several both give false, as does a missing
    // database.
    const bool one = item.FindOnlyLeafOfGroup(m_pDatabase, kDepartmentGroup, &why) == 1;
    ShowUserMessage(why);
    return one;
}

// The caller supplies the refusal text, which is shown here, so after false it need only stop.
bool CYsZbDoc::MayCreate(const QString& refusal)
{
    if (HasModuleRight(12, rightNumber)) {
        return true;
    }
    fw::AfxMessageBox(refusal, fw::MB_OK | fw::MB_ICONERROR);
    return false;
}

QString CYsZbDoc::OperatorNo()
{
    return OperatorNumber();
}
