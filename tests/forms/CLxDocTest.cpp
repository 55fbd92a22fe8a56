// The form document: its layout from the module's defaults or the stored
// form, the cells of its three areas, its rows, its title, the save question,
// its commands and the query texts kept for each form.
#include "core/CCaculate.h"
#include "core/ParamRec.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/forms/FormApp.h"
#include "tests/forms/FormPrinters.h"

namespace formtest {
namespace {

using Document = FormApp;

// A document outside any window, for the operations that need none.
class Loose : public CLxDoc {
public:
    // Builds by hand part of the column tables that opening a form fills: the shown map, display
    // widths, types and kinds. Alignments, edit widths, decimals and formulas stay empty, so an
    // operation that reads those needs a form opened through the fixture.
    explicit Loose(const QList<QPair<QString, int>>& columns)
    {
        // Each column: its spec text and its display width.
        for (int i = 0; i < columns.size(); ++i) {
            // The type is 100 plus the column's id, which makes it a shown column. The width code
            // holds the display width in hundreds and the edit width in its last two digits: a
            // display width of 12 gives 1210, so the edit width is 10 for each column here.
            m_definition.m_columns.append(
                FormColumn(101 + i, columns[i].second * 100 + 10, 0, 2, columns[i].first));
        }
        // No column is hidden, so the shown map is the identity and a display index equals the
        // definition index.
        for (int i = 0; i < columns.size(); ++i) {
            const FormColumn& c = m_definition.m_columns[i];
            const FormColumnSpec spec = c.ParseSpec();
            m_shownMap.append(i);
            m_shownWidths.append(c.DisplayWidth());
            m_types.append(spec.type);
            m_kinds.append(spec.kind);
        }
        // The count has to agree with the map and width lists, because new rows take their number
        // of cells from the shown columns.
        m_nShown = int(columns.size());
    }
    // Joins whole rows, cells beyond the shown columns included: a blank row with two shown
    // columns and one extra cell reads ",,".
    QStringList Texts() const
    {
        QStringList out;
        for (const QStringList& row : m_rows) {
            out << row.join(QLatin1Char(','));
        }
        return out;
    }
};

TEST_F(Document, TheFirstOpenStoresTheModulesDefaultsAndLaterOpensReadThemBack)
{
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    // A second definition object reads the form from the year database, so the checks below see
    // what was stored and not what the open document holds in memory.
    FormDefinition stored(&yearDb, kLedgerTemplate, 0);
    ASSERT_EQ(stored.LoadForm(), 1);
    EXPECT_EQ(stored.sFna, QStringLiteral("收入明细账"));
    EXPECT_EQ(stored.nTopNum, 1);
    EXPECT_EQ(stored.m_columns, LedgerColumns());
    EXPECT_EQ(stored.m_notes.size(), 3);
    // One header block per shown column, with its caption.
    EXPECT_EQ(stored.m_headerBlocks,
              (QList<FormHeaderBlock>{{1, 1, 1, 1, "日期"}, {2, 1, 2, 1, "摘要"}, {3, 1, 3, 1, "借方"},
                                      {4, 1, 4, 1, "贷方"}, {5, 1, 5, 1, "余额"}}));
    // The first document has to be gone before the defaults change, so that the next Open builds
    // its layout afresh.
    doc->OnCloseDocument();
    Flush();

    // The module's defaults change; the stored form stays what it was.
    Script().columns.removeLast();
    // Columns, notes and top rows all move away from the stored values, so a layout taken from the
    // defaults again would differ from the expected one.
    Script().notes.clear();
    Script().topRows = 2;
    // Empties the call log, since the first open put MakeDefaultFormHeader into it and the check
    // below is about the second open alone.
    Script().calls.clear();
    doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(Script().calls.contains(QStringLiteral("MakeDefaultFormHeader")));
    EXPECT_EQ(doc->m_definition.m_columns, LedgerColumns());
    EXPECT_EQ(doc->m_definition.nTopNum, 1);
    EXPECT_EQ(doc->m_nShown, 5);
    // The other form of the template has its own stored layout.
    EXPECT_EQ(SelectLong(&yearDb, QStringLiteral("SELECT Count(*) FROM LxFormList WHERE nFlag=801")), 1);
}

// Two index spaces meet here. Types, alignments, edit widths, decimals, kinds, scales, sum modes
// and formulas have one entry per defined column, five in all; the shown widths have one per
// visible column, four. A display index must go through m_shownMap before it indexes the first
// group.
TEST_F(Document, ColumnTablesComeFromTheLayoutInDefinitionOrderAndShownColumnsInDisplayOrder)
{
    // Type 2 is below 100 and so hidden; 100 and above are shown. In the two-digit spec field the
    // tens digit is the sum mode and the units digit the kind: 12 gives sum mode 1 and kind 2, 02
    // gives sum mode 0 and kind 2.
    Script().columns = {
        FormColumn(101, 808, 0, 0, QStringLiteral("日期/STRING DIGIT/MID/00/0/")),
        FormColumn(2, 1210, 0, 0, QStringLiteral("凭证号/STRING/LEFT")),
        FormColumn(103, 1413, 1, 3, QStringLiteral("金额/NUMBER 13 2/RIGHT/11/-4/")),
        FormColumn(100, 1205, 0, 2, QStringLiteral("差额/NUMBER/RIGHT/02/0/@03*2")),
        FormColumn(100, 1205, 0, 2, QStringLiteral("合计/NUMBER/RIGHT/12/0/@04+@03")),
    };
    SampleDoc* doc = Open(ledger(), 0, 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_nShown, 4);
    // Definition index 1 is the hidden column, so display index 1 leads to definition index 2.
    EXPECT_EQ(doc->m_shownMap, (QList<int>{0, 2, 3, 4}));
    EXPECT_EQ(doc->m_shownWidths, (QList<int>{8, 14, 12, 12}));
    EXPECT_EQ(doc->m_types, (QStringList{"STRING DIGIT", "STRING", "NUMBER 13 2", "NUMBER", "NUMBER"}));
    EXPECT_EQ(doc->m_alignments, (QStringList{"MID", "LEFT", "RIGHT", "RIGHT", "RIGHT"}));
    EXPECT_EQ(doc->m_editWidths, (QList<int>{8, 10, 13, 5, 5}));
    // Decimals come from the column's own third and fourth values, least 1 and most 3 for the
    // amount column, not from the 2 in its type text "NUMBER 13 2".
    EXPECT_EQ(doc->m_mostDecimals, (QList<int>{0, 0, 3, 2, 2}));
    EXPECT_EQ(doc->m_leastDecimals, (QList<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(doc->m_kinds, (QList<int>{0, 0, 1, 2, 2}));
    EXPECT_EQ(doc->m_scales, (QList<int>{0, 0, -4, 0, 0}));
    EXPECT_EQ(doc->m_sumModes, (QList<int>{0, 0, 1, 0, 1}));
    // "@NN" stands for column NN's whole formula; later columns see earlier rewrites.
    EXPECT_EQ(doc->m_formulas, (QStringList{"", "", "", "*2", "*2+"}));

    QString text;
    QString type;
    int width = 0;
    int decimals = 0;
    // Cell 1 is a display index, so the answer describes the amount column at definition index 2.
    // Its width is the edit width 13 out of 1413, not the display width 14.
    doc->GetCell(0, 1, u"TEXT", text, type, width, decimals, false);
    EXPECT_EQ(type, QStringLiteral("NUMBER 13 2"));
    EXPECT_EQ(width, 13);
    EXPECT_EQ(decimals, 3);
}

// References are replaced as plain text from left to right over the columns, with no brackets
// added. "(@01)*@01" with "#c1+1" for column 1 becomes "(#c1+1)*#c1+1", so a spec that needs
// grouping must write the brackets itself.
TEST_F(Document, CrossColumnReferencesSubstituteWholeFormulasExceptForColumnsOfTypeZero)
{
    Script().columns = {
        FormColumn(100, 1205, 0, 2, QStringLiteral("甲/NUMBER/RIGHT/02/0/#c1+1")),
        FormColumn(100, 1205, 0, 2, QStringLiteral("乙/NUMBER/RIGHT/02/0/(@01)*@01")),
        FormColumn(100, 1205, 0, 2, QStringLiteral("丙/0/RIGHT/02/0/@01")),
        FormColumn(100, 1205, 0, 2, QStringLiteral("丁/NUMBER/RIGHT/02/0/@02-@03")),
    };
    SampleDoc* doc = Open(ledger(), 0, 0);
    ASSERT_TRUE(doc);
    // The third column has type "0": its own "@01" is left alone, and the "@03" that points to it
    // stays in the fourth formula, while the "@02" beside it is replaced by the second column's
    // already rewritten text.
    EXPECT_EQ(doc->m_formulas, (QStringList{"#c1+1", "(#c1+1)*#c1+1", "@01", "(#c1+1)*#c1+1-@03"}));
}

TEST_F(Document, HeadAndTailCellsAreTheModuleFilledFieldsOnly)
{
    // The first value of a note picks head (0) or tail (1), the second its line, and the fifth is
    // 1 where the module fills the field. The display width is the hundreds of the third value:
    // 1250 gives 12 and 870 gives 8.
    Script().notes = {
        FormNote(0, 0, 1005, 1, 1, QStringLiteral("单位"), QString()),
        FormNote(0, 0, 60, 1, 0, QStringLiteral("说明"), QStringLiteral("单位：元")),
        FormNote(0, 2, 1250, 0, 1, QStringLiteral("期间"), QString()),
        FormNote(1, 0, 810, 1, 1, QStringLiteral("制表"), QString()),
        FormNote(1, 0, 870, 1, 1, QStringLiteral("审核"), QString()),
    };
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    // Head lines 0 to 2; the fixed text has no cell and line 1 none at all.
    ASSERT_EQ(doc->m_headRows.size(), 3);
    // The inner numbers are indexes into m_notes, kept parallel to the cells of m_headRows. An
    // unused line keeps an empty entry, so line numbers still work as row indexes.
    EXPECT_EQ(doc->m_headCellFields, (QList<QList<int>>{{0}, {}, {2}}));
    // One mark character per cell, hence an empty string for the line without cells.
    EXPECT_EQ(doc->m_headMarks, (QStringList{"0", "", "0"}));
    ASSERT_EQ(doc->m_tailRows.size(), 1);
    EXPECT_EQ(doc->m_tailCellFields, (QList<QList<int>>{{3, 4}}));

    // Row 2, cell 0 of the head is note 2, and cell 1 of the tail line is note 4, the second of
    // the two tail fields.
    doc->SetCellText(2, 0, u"HEAD", QStringLiteral("2016年1月"));
    doc->SetCellText(0, 1, u"FOOT", QStringLiteral("李四"));
    // The argument works both ways: it carries the field's name in and its value out, so it has to
    // be set to a name again before the next call.
    QString text = QStringLiteral("期间");
    EXPECT_TRUE(doc->GetNoteValue(text));
    EXPECT_EQ(text, QStringLiteral("2016年1月"));
    text = QStringLiteral("审核");
    EXPECT_TRUE(doc->GetNoteValue(text));
    EXPECT_EQ(text, QStringLiteral("李四"));
    // A fixed text has no cell, so the lookup fails and also clears the string; a caller cannot
    // count on finding the name still there.
    text = QStringLiteral("说明");
    EXPECT_FALSE(doc->GetNoteValue(text));
    EXPECT_TRUE(text.isEmpty());
    int row = -1;
    int cell = -1;
    int tail = -1;
    ASSERT_TRUE(doc->FindNote(QStringLiteral("审核"), row, cell, tail));
    EXPECT_EQ(QList<int>({row, cell, tail}), QList<int>({0, 1, 1}));

    QString type;
    int width = 0;
    // Starts at 7 so that the 0 expected below proves the call writes the decimals for a head cell
    // too.
    int decimals = 7;
    doc->GetCell(2, 0, u"HEAD", text, type, width, decimals, true);
    EXPECT_EQ(text, QStringLiteral("2016年1月"));
    EXPECT_EQ(type, QStringLiteral("STRING"));
    EXPECT_EQ(width, 12);
    EXPECT_EQ(decimals, 0);
    // Any area but TEXT and HEAD is the tail.
    doc->GetCell(0, 1, u"TAIL", text, type, width, decimals, false);
    EXPECT_EQ(text, QStringLiteral("李四"));
    EXPECT_EQ(width, 8);
    // Areas are compared exactly.
    doc->GetCell(0, 1, u"foot", text, type, width, decimals, false);
    EXPECT_EQ(text, QStringLiteral("李四"));
    doc->GetCell(0, 0, u"head", text, type, width, decimals, false);
    EXPECT_EQ(text, QString());
}

TEST_F(Document, UpdateNotesVisitsHeadThenTailCellsWithTheirFieldsAndKeepsTheirChanges)
{
    // Records the order and arguments of the calls, then overwrites the text through the reference
    // to show that the change lands in the cell.
    struct Noting : SampleDoc {
        QStringList seen;
        void UpdateNote(int field, QString& text, int argument) override
        {
            seen << QStringLiteral("%1:%2:%3").arg(field).arg(text).arg(argument);
            text = m_definition.m_notes[field].sNote;
        }
    };
    // This document is never opened, so the cell fields and the rows are filled by hand. The two
    // lists of an area must have the same shape, since a cell's position is what finds its field.
    Noting doc;
    doc.m_definition.m_notes = LedgerNotes();
    doc.m_headCellFields = {{0}};
    doc.m_headRows = {{QStringLiteral("甲单位")}};
    doc.m_tailCellFields = {{2}};
    doc.m_tailRows = {{QString()}};
    doc.UpdateNotes(7);
    // Note 1 is in neither field list and is not visited. The argument 7 reaches the module
    // unchanged, and the empty tail cell arrives as an empty text.
    EXPECT_EQ(doc.seen, (QStringList{"0:甲单位:7", "2::7"}));
    EXPECT_EQ(doc.m_headRows[0][0], QStringLiteral("单位"));
    EXPECT_EQ(doc.m_tailRows[0][0], QStringLiteral("制表"));
}

// Showing and hiding adds 100 to a column's type or takes it away; the column keeps its place in
// the definition. User columns, types 100 and 0, have id 0 and keep their types.
TEST_F(Document, ModulesShowAndHideTheirColumnsButNeverUserColumns)
{
    Script().columns = {
        FormColumn(101, 808, 0, 0, QStringLiteral("日期")),
        FormColumn(2, 808, 0, 0, QStringLiteral("类别")),
        FormColumn(103, 808, 0, 0, QStringLiteral("摘要")),
        FormColumn(100, 808, 0, 0, QStringLiteral("用户栏")),
        FormColumn(0, 808, 0, 0, QStringLiteral("隐藏的用户栏")),
    };
    // The answers are keyed by column id: 0 hides (101 becomes 1), 1 shows (2 becomes 102) and 2
    // leaves the type as it is (103 stays).
    Script().visibility = {{1, 0}, {2, 1}, {3, 2}};
    SampleDoc* doc = Open(ledger(), 0, 0);
    ASSERT_TRUE(doc);
    QList<int> types;
    for (const FormColumn& c : doc->m_definition.m_columns) {
        types << c.nType;
    }
    EXPECT_EQ(types, (QList<int>{1, 102, 103, 100, 0}));
    EXPECT_EQ(doc->m_shownMap, (QList<int>{1, 2, 3}));
    doc->OnCloseDocument();
    Flush();

    // The stored layout is asked again at every open; its blocks over a
    // column hidden since then go.
    Script().visibility = {{1, 0}, {2, 0}, {3, 2}};
    doc = Open(ledger(), 0, 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_shownMap, (QList<int>{2, 3}));
    EXPECT_EQ(doc->m_definition.m_headerBlocks, (QList<FormHeaderBlock>{{1, 1, 1, 1, "类别"}, {2, 1, 2, 1, "摘要"}}));
}

// With no shown column a loaded row still counts as a row but has no cells, so code that walks
// rows must not assume a first cell. The text "甲" from the module is dropped.
TEST_F(Document, AFormWithoutColumnsOpensWithAnEmptyLayoutAndStoresNothing)
{
    Script().columns.clear();
    Script().rows = {{QStringLiteral("甲")}};
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_nShown, 0);
    EXPECT_TRUE(doc->m_headRows.isEmpty());
    ASSERT_EQ(doc->GetRowCount(), 1);
    EXPECT_TRUE(doc->m_rows[0].isEmpty());
    EXPECT_EQ(doc->GetTotalLabelColumn(), -1);
    EXPECT_EQ(SelectLong(&yearDb, QStringLiteral("SELECT Count(*) FROM LxFormList WHERE nFlag=801")), 0);
}

// The limit counts GBK bytes, two for each Chinese character. A name over 30 bytes is cut to 28,
// or to 27 where byte 28 would split a character, and then gets three dots.
TEST_F(Document, TheTitleIsTheFormNameCutAtWholeCharactersBeyondThirtyBytes)
{
    struct Case {
        QString name;
        QString title;
    };
    const QString thirty = QStringLiteral("一二三四五六七八九十一二三四五");   // 30 bytes
    // The letter shifts the characters to odd offsets: 1 + 13 * 2 = 27 bytes fit whole, and the
    // fourteenth character would need bytes 28 and 29. The title is therefore 27 + 3 = 30 bytes
    // long.
    const QString halfAt28 = QStringLiteral("a一二三四五六七八九十一二三四五");   // 31 bytes, byte 28 inside a character
    const QList<Case> cases = {
        {thirty, thirty},
        {thirty + QStringLiteral("a"), QStringLiteral("一二三四五六七八九十一二三四") + QStringLiteral("...")},
        {halfAt28, QStringLiteral("a一二三四五六七八九十一二三") + QStringLiteral("...")},
        {QString(30, QLatin1Char('x')), QString(30, QLatin1Char('x'))},
        {QString(31, QLatin1Char('x')), QString(28, QLatin1Char('x')) + QStringLiteral("...")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SampleDoc doc;
        doc.m_formEntry.sName = c.name;
        // The given title is ignored: the name in m_formEntry decides, and an empty name gives an
        // empty title.
        doc.SetTitle(QStringLiteral("别的标题"));
        EXPECT_EQ(doc.GetTitle(), c.title) << c.name.toStdString();
        // A cut title can be one byte longer than the longest uncut one: 28 + 3 = 31, as for the
        // 31 letters x.
        EXPECT_LE(GbkLength(doc.GetTitle()), 31);
    }
    // Checks the samples themselves, since the cases prove nothing about the limit if these
    // lengths are off.
    EXPECT_EQ(GbkLength(thirty), 30);
    EXPECT_EQ(GbkLength(halfAt28), 31);
}

// The argument is a change in the row count, not a new count. Shrinking takes rows from the end,
// and marks must grow and shrink together with the rows.
TEST_F(Document, ShrinkingRowsAlwaysKeepsOneAndGrowingAddsBlankRowsWithMarks)
{
    Loose doc({{QStringLiteral("摘要/STRING"), 10}, {QStringLiteral("金额/NUMBER"), 10}});
    // New rows get the shown cells plus this one, three in all, while their marks cover the two
    // shown cells only: ",," goes with "00".
    doc.m_nExtraCells = 1;
    for (int i = 0; i < 5; ++i) {
        doc.m_rows.append({QString::number(i), QString::number(i * 10), QStringLiteral("x")});
        doc.m_rowMarks.append(QStringLiteral("11"));
    }
    doc.ResizeRows(-2);
    EXPECT_EQ(doc.Texts(), (QStringList{"0,0,x", "1,10,x", "2,20,x"}));
    doc.ResizeRows(2);
    EXPECT_EQ(doc.Texts(), (QStringList{"0,0,x", "1,10,x", "2,20,x", ",,", ",,"}));
    EXPECT_EQ(doc.m_rowMarks, (QStringList{"11", "11", "11", "00", "00"}));
    // When the change would leave no row, the one that remains is blank: "0,0,x" is gone as well,
    // and its mark is back to "00".
    doc.ResizeRows(-1000);
    EXPECT_EQ(doc.Texts(), QStringList{QStringLiteral(",,")});
    EXPECT_EQ(doc.m_rowMarks, QStringList{QStringLiteral("00")});
    doc.ResizeRows(0);
    EXPECT_EQ(doc.GetRowCount(), 1);
}

// The rows first to last move by n, down for a positive n and up for a negative one. The rows they
// run over are lost and blank ones fill the gap behind them, so anything outside that stretch
// keeps its index.
TEST_F(Document, InsertRowsMovesBlankRowsWithinTheRangeAndNeverChangesTheRowCount)
{
    struct Case {
        int first;
        int last;
        int n;
        QString rows;   // the rows afterwards, "_" for a blank one
    };
    // With 3, 4, -1 the rows d and e move up over c and leave a blank at index 4: "abde_f". A call
    // does nothing when n is 0, when first is negative or last is past the final row, or when
    // there is no row to run over.
    const QList<Case> cases = {
        {1, 2, 1, "a_bcef"},     // a blank row at 1, the row after last (d) gone
        {0, 0, 2, "__adef"},     // two blank rows at 0, b and c gone
        {3, 4, -1, "abde_f"},    // a blank row after last, the row before first (c) gone
        {2, 5, -2, "cdef__"},
        {1, 1, 0, "abcdef"},
        {4, 5, 1, "abcdef"},     // nothing after last to drop
        {0, 2, -1, "abcdef"},    // nothing before first to drop
        {-3, 1, 2, "abcdef"},
        {1, 9, -1, "abcdef"},
    };
    for (const Case& c : cases) {
        Loose doc({{QStringLiteral("摘要"), 4}});
        for (const char* letter : {"a", "b", "c", "d", "e", "f"}) {
            doc.m_rows.append({QString::fromLatin1(letter)});
        }
        // Original rows carry mark 1 and blank ones get 0, so a mark that failed to move with its
        // row shows up in the last check.
        doc.m_rowMarks = QStringList(6, QStringLiteral("1"));
        doc.InsertRows(c.first, c.last, c.n);
        QString rows;
        for (const QStringList& row : doc.m_rows) {
            rows += row[0].isEmpty() ? QStringLiteral("_") : row[0];
        }
        EXPECT_EQ(rows, c.rows) << c.first << "," << c.last << "," << c.n;
        ASSERT_EQ(doc.m_rowMarks.size(), 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(doc.m_rowMarks[i], doc.m_rows[i][0].isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }
}

// The rows are assigned directly and m_rowMarks is still empty, so InsertRows has to bring the
// marks up to one per row before it moves the two lists in step. Row c is overrun, and the count
// stays at three.
TEST_F(Document, RowsLoadedWithoutMarksGetMarksBeforeTheyAreMoved)
{
    Loose doc({{QStringLiteral("摘要"), 4}, {QStringLiteral("金额/NUMBER"), 4}});
    doc.m_rows = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    doc.InsertRows(0, 1, 1);
    EXPECT_EQ(doc.Texts(), (QStringList{",", "a,1", "b,2"}));
    EXPECT_EQ(doc.m_rowMarks, (QStringList{"00", "00", "00"}));
}

TEST_F(Document, CellsOutsideTheRowsReadEmptyAndIgnoreWrites)
{
    Loose doc({{QStringLiteral("摘要"), 4}});
    doc.AddBlankRow();
    doc.SetCellText(0, 0, u"TEXT", QStringLiteral("甲"));
    // Three writes miss: a row past the end, a cell past the last, and a head area without any
    // rows. None of them may extend the document.
    doc.SetCellText(1, 0, u"TEXT", QStringLiteral("乙"));
    doc.SetCellText(0, 3, u"TEXT", QStringLiteral("丙"));
    doc.SetCellText(0, 0, u"HEAD", QStringLiteral("丁"));
    EXPECT_EQ(doc.Texts(), QStringList{QStringLiteral("甲")});
    // Holds old text so that an empty result proves the read clears it rather than leaving it as
    // it was.
    QString text = QStringLiteral("旧");
    QString type;
    int width = 0;
    int decimals = 0;
    doc.GetCell(4, 0, u"TEXT", text, type, width, decimals, false);
    EXPECT_TRUE(text.isEmpty());
    doc.GetCell(0, 9, u"TEXT", text, type, width, decimals, false);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(Document, RowsAreEmptyWhenTheirShownCellsHoldOnlyWhiteSpace)
{
    Loose doc({{QStringLiteral("摘要"), 4}, {QStringLiteral("金额"), 4}});
    doc.m_nExtraCells = 1;
    // The third cell is an extra one beyond the two shown, so its text does not keep row 0 from
    // being empty. The second row holds U+3000, which QString::trimmed would strip; a test built
    // on it would wrongly call that row empty.
    doc.m_rows = {{" \t", "\r\n", "隐藏值"}, {"", "　", ""}, {"", "", ""}};
    EXPECT_TRUE(doc.IsRowEmpty(0));
    EXPECT_FALSE(doc.IsRowEmpty(1));   // a double-byte blank is text
    EXPECT_TRUE(doc.IsRowEmpty(2));
    EXPECT_FALSE(doc.AreAllRowsEmpty());
    doc.m_rows.removeAt(1);
    EXPECT_TRUE(doc.AreAllRowsEmpty());
}

// The search runs from the left, skips number and formula columns until it has met a text column,
// and ends at the next number or formula column after that. Without a text column the answer is
// -1.
TEST_F(Document, TheTotalsLabelGoesToTheWidestTextColumnBeforeTheFirstNumberColumn)
{
    struct Case {
        QList<QPair<QString, int>> columns;
        int label;
    };
    // In the second case two columns share the width 12 and the first wins, and the column of
    // width 30 lies past the number column. In the fourth the formula column ends the search
    // before the column of width 40. In the last a width of 0 does not count as a text column, so
    // the search goes on past the number.
    const QList<Case> cases = {
        {{{"借方/NUMBER", 12}, {"贷方/NUMBER 13 2", 12}}, -1},
        {{{"日期", 8}, {"摘要", 12}, {"对方", 12}, {"借方/NUMBER", 14}, {"备注", 30}}, 1},
        // Number and formula columns before any text column are passed over.
        {{{"借方/NUMBER", 14}, {"公式/STRING/LEFT/01/0/", 30}, {"日期", 8}, {"摘要", 10}, {"金额/NUMBER", 9}}, 3},
        {{{"日期", 8}, {"计算/STRING/LEFT/02/0/", 30}, {"摘要", 40}}, 0},
        {{{"空", 0}, {"金额/NUMBER", 9}, {"摘要", 10}}, 2},
    };
    for (const Case& c : cases) {
        Loose doc(c.columns);
        EXPECT_EQ(doc.GetTotalLabelColumn(), c.label) << c.columns.first().first.toStdString();
    }
}

// Ids are compared by their last two digits, so 5 and 105 name the same column and 220 finds type
// 120. FindColumn answers with a definition index and takes the first match, hidden or not;
// FindShownColumn answers with a display index.
TEST_F(Document, ColumnsAreFoundByTheirIdsAmongAllOrShownColumns)
{
    FormDefinition def;
    def.m_columns = {FormColumn(101, 800, 0, 0, "日期"), FormColumn(5, 800, 0, 0, "隐藏"),
                     FormColumn(103, 800, 0, 0, "摘要"), FormColumn(100, 800, 0, 0, "用户"),
                     FormColumn(105, 800, 0, 0, "重复"), FormColumn(120, 800, 0, 0, "借方")};
    // The shown map of this document is empty, so the results for shown columns can come only from
    // the types in the definition.
    Loose doc({});
    doc.m_definition = def;
    EXPECT_EQ(doc.FindColumn(5), 1);
    EXPECT_EQ(doc.FindColumn(105), 1);
    // Definition index 1 also has id 5 but is hidden; the shown one is type 105, the fourth
    // visible column.
    EXPECT_EQ(doc.FindShownColumn(5), 3);
    EXPECT_EQ(doc.FindShownColumn(3, &def), 1);
    EXPECT_EQ(doc.FindShownColumn(0), 2);
    EXPECT_EQ(doc.FindShownColumn(220), 4);
    EXPECT_EQ(doc.FindColumn(7), -1);
    EXPECT_EQ(doc.FindShownColumn(7), -1);

    struct Case {
        QList<int> ids;
        bool adjacent;
        int first;
        QList<int> found;
    };
    // Ids are looked up among shown columns and returned as they were given, sorted by display
    // position: 105 is at 3 and 0 at 2, which gives 0, 105 and a first position of 2. Ids that
    // match nothing still count as adjacent, with first at -1, so callers must check first too.
    const QList<Case> cases = {
        {{105, 0}, true, 2, {0, 105}},   // in display order; 105 names the shown column of id 5
        {{20, 1}, false, 0, {1, 20}},
        {{7, 8}, true, -1, {}},
        {{5, 20}, true, 3, {5, 20}},
        {{3, 5}, false, 1, {3, 5}},
        {{}, false, -1, {}},
    };
    for (const Case& c : cases) {
        // Both outputs start with values no case expects, which shows that they are overwritten
        // even when no id is found.
        int first = 99;
        QList<int> found = {42};
        EXPECT_EQ(doc.AreColumnsAdjacent(def, first, found, c.ids), c.adjacent) << c.ids.size();
        // An empty id list answers false, and nothing is required of the outputs then.
        if (!c.ids.isEmpty()) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(found, c.found);
        }
    }
}

// A block holds left column, top line, right column and bottom line, all counted from 1, and its
// caption is the spec text before the first slash. Columns are display positions, so the column of
// id 4 gets position 3.
TEST_F(Document, AddHeaderBlocksForColumnsCoversEachListedShownColumn)
{
    Loose doc({});
    FormDefinition def;
    def.nTopNum = 3;
    def.m_columns = {FormColumn(101, 800, 0, 0, "日期/STRING"), FormColumn(2, 800, 0, 0, "隐藏"),
                     FormColumn(103, 800, 0, 0, "摘要"), FormColumn(104, 800, 0, 0, "金额/NUMBER/RIGHT")};
    def.m_headerBlocks = {FormHeaderBlock(1, 1, 2, 1, "旧")};
    // Blocks are appended in the order of the list. Id 2 is hidden and 9 does not exist, so both
    // are passed over, and the old block stays although it shares position 2 with a new one.
    doc.AddHeaderBlocksForColumns(def, {4, 2, 9, 3});
    EXPECT_EQ(def.m_headerBlocks,
              (QList<FormHeaderBlock>{{1, 1, 2, 1, "旧"}, {3, 1, 3, 3, "金额"}, {2, 1, 2, 3, "摘要"}}));

    // The default blocks replace them all, one per shown column.
    doc.MakeDefaultHeaderBlocks(def);
    EXPECT_EQ(def.m_headerBlocks,
              (QList<FormHeaderBlock>{{1, 1, 1, 3, "日期"}, {2, 1, 2, 3, "摘要"}, {3, 1, 3, 3, "金额"}}));
    // Without columns there is nothing to build from, and the existing blocks are kept rather than
    // cleared.
    FormDefinition none;
    none.m_headerBlocks = {FormHeaderBlock(1, 1, 1, 1, "留")};
    doc.MakeDefaultHeaderBlocks(none);
    EXPECT_EQ(none.m_headerBlocks.size(), 1);
}

TEST_F(Document, TheBaseDocumentIsReadOnlyClosesWithoutAskingAndDisablesSaveAndImport)
{
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    // The module wants the question asked, yet a read-only document may close without it.
    Script().askSave = true;
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(doc->m_nReadOnly, 1);
    EXPECT_FALSE(fw::QueryCommand(doc, fw::ID_FILE_SAVE).enabled);
    EXPECT_FALSE(fw::QueryCommand(doc, ID_LOAD_TEXT_ROWS).enabled);
    EXPECT_TRUE(fw::QueryCommand(doc, ID_DOC_PROPERTIES).enabled);
    // The properties command depends on the number of top rows as well, and a layout with none
    // disables it.
    doc->m_definition.nTopNum = 0;
    EXPECT_FALSE(fw::QueryCommand(doc, ID_DOC_PROPERTIES).enabled);
    EXPECT_EQ(Script().saves, 0);
}

// Yes closes the window only if the save succeeds, No closes without saving, and Cancel keeps it
// open. An empty prompt from the module is replaced by the standard question.
TEST_F(Document, TheSaveQuestionSavesClosesOrKeepsTheWindow)
{
    Script().readOnly = false;
    Script().askSave = true;
    struct Case {
        QString prompt;
        QString shown;
        int answer;
        bool saveResult;
        bool closes;
        int saves;
    };
    const QList<Case> cases = {
        {QString(), QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDYES, true, true, 1},
        {QStringLiteral("凭证已修改，保存吗？"), QStringLiteral("凭证已修改，保存吗？"), fw::IDNO, true, true, 0},
        {QString(), QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDCANCEL, true, false, 0},
        {QString(), QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDYES, false, false, 1},
    };
    for (const Case& c : cases) {
        Script().savePrompt = c.prompt;
        Script().saveResult = c.saveResult;
        Script().saves = 0;
        SampleDoc* doc = Open(ledger(), 0);
        ASSERT_TRUE(doc);
        ViewOf(doc)->Type(0, 1, QStringLiteral("改"));
        lxtest::UiScript ui;
        ui.ExpectMessage(c.shown, c.answer);
        EXPECT_TRUE(fw::ExecuteCommand(frame, fw::ID_FILE_CLOSE));
        Flush();
        ASSERT_EQ(ui.Transcript().size(), 1);
        EXPECT_EQ(ui.Transcript()[0].buttons, (QList<int>{fw::IDYES, fw::IDNO, fw::IDCANCEL}));
        EXPECT_EQ(ui.Transcript()[0].helpId, 61699u);
        EXPECT_EQ(frame->ChildFrames().isEmpty(), c.closes) << c.answer;
        // Counts attempts, so the failed save in the last case counts as 1 as well.
        EXPECT_EQ(Script().saves, c.saves);
        if (!c.closes) {
            // A refused or cancelled save keeps the edits marked.
            EXPECT_EQ(ViewOf(doc)->bModified, 1);
            EXPECT_TRUE(doc->HasUnsavedEdits());
            // Closes the window that the answer left open. Otherwise it would still be among the
            // child frames in the next case, where the check for none would fail.
            doc->OnCloseDocument();
            Flush();
        }
    }
}

TEST_F(Document, SavingClearsTheEditedMarkOfEveryFormView)
{
    Script().readOnly = false;
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    // The flag is a stored copy of the module's answer, so it is refreshed here before edits are
    // judged by it.
    doc->UpdateReadOnlyFlag();
    EXPECT_FALSE(doc->HasUnsavedEdits());
    ViewOf(doc)->Type(0, 0, QStringLiteral("20160301"));
    EXPECT_TRUE(doc->HasUnsavedEdits());
    EXPECT_TRUE(fw::ExecuteCommand(frame, fw::ID_FILE_SAVE));
    EXPECT_EQ(Script().saves, 1);
    EXPECT_EQ(ViewOf(doc)->bModified, 0);
    EXPECT_FALSE(doc->HasUnsavedEdits());

    Script().saveResult = false;
    ViewOf(doc)->Type(0, 0, QStringLiteral("20160302"));
    EXPECT_FALSE(doc->DoFileSave());
    // The mark is cleared only after a successful save, so a failed one leaves the edit to be
    // saved again.
    EXPECT_EQ(ViewOf(doc)->bModified, 1);
    // Edits of a read-only document are nothing to save.
    Script().readOnly = true;
    // The view is still marked as modified at this point; it is the refreshed read-only flag alone
    // that turns the answer to false.
    doc->UpdateReadOnlyFlag();
    EXPECT_FALSE(doc->HasUnsavedEdits());
}

TEST_F(Document, FormDocumentsAreNeverReadFromFiles)
{
    SampleDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(root + QStringLiteral("/2016.tvd")));
}

TEST_F(Document, QueryTextsAreStoredPerFormInTheSettingsDatabase)
{
    // Seeds two texts before the open; the module's hook must receive exactly these and may
    // replace them in place.
    ParamRec(app->GetSettingsDatabase())
        .SaveTextList(9000, kLedgerTemplate, 0, {QStringLiteral("01"), QStringLiteral("12")}, app->GetSettingsDatabase());
    QStringList seen;
    Script().onQueryTexts = [&](QStringList& texts) {
        seen = texts;
        texts = {QStringLiteral("03"), QStringLiteral("06"), QStringLiteral("现金'")};
    };
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(seen, (QStringList{"01", "12"}));
    doc->OnCloseDocument();
    Flush();
    // After the bar comes the position padded to three places, directly followed by the text: "
    // 0" and "03" give "  003". The apostrophe in the third text has to survive being written to
    // the database.
    EXPECT_EQ(StoredQueryTexts(kLedgerTemplate, 0), (QStringList{"0|  003", "0|  106", "0|  2现金'"}));
    EXPECT_TRUE(StoredQueryTexts(kLedgerTemplate, 1).isEmpty());
}

// Both documents are open together and are closed one after the other, so a list shared by the
// template would let the second overwrite the first. The lists differ in length, two and three, so
// leftover entries would show as well.
TEST_F(Document, TwoFormsOfOneTemplateOpenAtOnceKeepTheirOwnQueryTexts)
{
    // Fills in a default only when nothing is stored, so stored texts reach the document
    // unchanged.
    Script().onQueryTexts = [](QStringList& texts) {
        if (texts.isEmpty()) {
            texts = {QStringLiteral("默认")};
        }
    };
    SampleDoc* income = Open(ledger(), 0);
    SampleDoc* spending = Open(ledger(), 1);
    ASSERT_TRUE(income && spending);
    income->QueryTexts() = {QStringLiteral("收入"), QStringLiteral("01")};
    spending->QueryTexts() = {QStringLiteral("支出"), QStringLiteral("02"), QStringLiteral("03")};
    income->OnCloseDocument();
    spending->OnCloseDocument();
    Flush();
    EXPECT_EQ(StoredQueryTexts(kLedgerTemplate, 0), (QStringList{"0|  0收入", "0|  101"}));
    EXPECT_EQ(StoredQueryTexts(kLedgerTemplate, 1), (QStringList{"1|  0支出", "1|  102", "1|  203"}));

    QStringList seen;
    Script().onQueryTexts = [&](QStringList& texts) { seen = texts; };
    SampleDoc* again = Open(ledger(), 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(seen, (QStringList{"收入", "01"}));
}

// Refilling the list loses its selection, so the row has to be selected after the refill; the
// other order would leave nothing selected.
TEST_F(Document, ClosingAFormSelectsTheTemplateListsRowAgainAfterItsRefill)
{
    CLxTemplateList* forms = module()->Forms();
    ASSERT_EQ(forms->GetItemCount(), 3);
    forms->SelectRow(1, true);
    SampleDoc* doc = Open(ledger(), 1);
    ASSERT_TRUE(doc);
    // Taken after the open, so that only the refill caused by closing is counted.
    const int refills = module()->refills;
    doc->OnCloseDocument();
    Flush();
    EXPECT_EQ(module()->refills, refills + 1);
    ASSERT_EQ(forms->GetSelectedCount(), 1);
    EXPECT_EQ(forms->GetFirstSelectedItem(), 1);
}

} // namespace
} // namespace formtest
