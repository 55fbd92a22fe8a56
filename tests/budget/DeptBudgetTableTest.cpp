// The department budget table document: relation operators and check
// rounds, whole-or-nothing saves that name the rows they give up, the
// summed read of a unit with sub-units and the overview's marks, opened
// from the module's list.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/DeptBudgetDialogs.h"
#include "budget/DeptBudgetRow.h"
#include "core/NumberFormat.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/jet/JetConnection.h"
#include "tests/budget/DeptBudgetWindow.h"
#include "tests/budget/OldBudgetTables.h"
#include "tests/common/OtherProgram.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CFilterEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

// Counts the beeps as well.
class BeepingUi : public lxtest::UiScript {
public:
    // Counted per object, so a test that makes a new script for one typed code or one paste reads
    // the beeps of that step alone, starting from 0.
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// One relation to judge: part is the optional operator followed by the formula text, and holds is
// the answer expected when stored stands on the left of the operator and computed on the right.
struct RelationCase {
    const char* part;
    double stored;
    double computed;
    bool holds;
};

// Both halves of a check are tried without a document: taking the operator off the part, then
// comparing two numbers with it.
TEST(DeptBudgetRelations, OperatorsCompareStoredWithComputed)
{
    // A part without an operator means equality. The pairs fix the tolerance between 5e-8, which
    // still counts as equal, and 2e-7, which does not. It works for ">=" too: 3.0 holds against
    // 3.00000005 although it is slightly smaller. The strict operators refuse equal values, so 3 >
    // 3 and 3 < 3 both fail.
    const RelationCase cases[] = {
        {"1", 3.0, 3.0 + 5e-8, true},  {"1", 3.0, 3.0 + 2e-7, false}, {">=1", 3.0, 3.0 + 5e-8, true},
        {">=1", 2.0, 3.0, false},      {"<=1", 3.0, 3.0, true},        {"<=1", 4.0, 3.0, false},
        {"!=1", 3.0, 3.0, false},      {"!=1", 3.0, 4.0, true},        {">1", 3.0, 3.0, false},
        {">1", 4.0, 3.0, true},        {"<1", 3.0, 3.0, false},        {"<1", 2.0, 3.0, true},
    };
    for (const RelationCase& c : cases) {
        // TakeRelation cuts the operator out of the string it is given, so the part has to be a
        // modifiable copy. From ">=1" it leaves "1" and returns the relation.
        QString part = QString::fromLatin1(c.part);
        const int relation = CBmYsDoc::TakeRelation(part);
        EXPECT_EQ(part, QStringLiteral("1")) << c.part;
        EXPECT_EQ(CBmYsDoc::RelationHolds(relation, c.stored, c.computed), c.holds) << c.part << " " << c.stored;
    }
}

// A backslash in the formula separates its parts. The first part gives the column's value, and the
// later ones are relations that the value has to meet.
TEST_F(DeptBudgetTableWindow, FirstPartComputesLaterPartsOnlyCheck)
{
    // The doubled backslash is one character in the formula. Column 5 is computed as column 3 plus
    // column 4, and the second part then asks that it be less than that same sum, which it cannot
    // be.
    CBmYsDoc* doc = Table(QStringLiteral("9201"), QStringLiteral("#c3+#c4\\<#c3+#c4"));
    Fill(doc, 0, QStringLiteral("3200102"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
    doc->CalculateFormulaColumns();
    // Round 2 fails on equal values ("<"), round 1 on the stored 5; the last
    // failure is kept and the computed value replaces the stored one.
    EXPECT_EQ(doc->m_checkMessage, QStringLiteral("第1轮检测：第1行、第5栏数据不正确！"));
    // Columns in formulas and messages count from 1 and cells from 0, so column 5 is cell 4: 1 + 2
    // = 3 has replaced the stored 5.
    EXPECT_EQ(doc->m_rows[0][4].toDouble(), 3.0);
    EXPECT_EQ(doc->GetRowCount(), 1) << "the temporary total row is removed";

    // The cell now holds 3, so the first part agrees with it and leaves no failure. What remains
    // is 3 < 3 from the second part, and the message names round 2.
    doc->CalculateFormulaColumns();
    EXPECT_EQ(doc->m_checkMessage, QStringLiteral("第2轮检测：第1行、第5栏数据不正确！"));
}

TEST_F(DeptBudgetTableWindow, RecalculateRowReportsAChangedNumber)
{
    CBmYsDoc* doc = Table(QStringLiteral("9201"));
    Fill(doc, 0, QStringLiteral("3200102"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    // The stored 3 already equals 1 + 2, so nothing changes and the answer is false. With 7 in the
    // fourth cell the sum is 1 + 7 = 8, which differs from 3 and is reported.
    EXPECT_FALSE(doc->RecalculateRow(0));
    doc->m_rows[0][3] = QStringLiteral("7");
    EXPECT_TRUE(doc->RecalculateRow(0));
    EXPECT_EQ(doc->m_rows[0][4].toDouble(), 8.0);
}

TEST_F(DeptBudgetTableWindow, SaveNamesTheRowsItWouldDropAndAsksFirst)
{
    CBmYsDoc* doc = Table(QStringLiteral("9201"));
    ASSERT_FALSE(doc->IsReadOnly()) << "a leaf unit with right 71 edits";
    // The total is left empty on purpose here: the row stored at the end has 3 in it, so the save
    // computes the column before it writes.
    Fill(doc, 0, QStringLiteral("3200102"), QStringLiteral("1"), QStringLiteral("2"), QString());
    // Two rows that cannot be stored, for different reasons: 3209999 is no existing subject, and
    // 32001 has subjects below it. The message must give each row its own reason, with row numbers
    // that count from 1.
    Fill(doc, 1, QStringLiteral("3209999"), QStringLiteral("4"), QString(), QString());
    Fill(doc, 2, QStringLiteral("32001"), QStringLiteral("5"), QString(), QString());
    // Answering No gives up the whole save, the good first row included. The rows stay in the
    // document, so the second call asks the same question again.
    ui.ExpectMessage(fw::IDNO);
    EXPECT_FALSE(doc->SaveData(0));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_THAT(ui.Messages()[0].toStdString(), ::testing::HasSubstr("第2行（科目代码不存在）"));
    EXPECT_THAT(ui.Messages()[0].toStdString(), ::testing::HasSubstr("第3行（不是末级科目）"));
    EXPECT_TRUE(Stored().isEmpty());

    ui.ExpectMessage(fw::IDYES);
    EXPECT_TRUE(doc->SaveData(0));
    // After Yes the two named rows are left out and the good one is stored, with its total 1 + 2 =
    // 3.
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("9201|3200102|1|2|3")));
}

TEST_F(DeptBudgetTableWindow, AFailingInsertKeepsTheStoredTable)
{
    CBmYsDoc* doc = Table(QStringLiteral("9201"));
    Fill(doc, 0, QStringLiteral("3200102"), QStringLiteral("1"), QStringLiteral("2"), QString());
    ASSERT_TRUE(doc->SaveData(0));
    // The index is created after the first save, so the row stored by then is already in the table
    // and the failure falls to the second save.
    for (const QString& sql : BmYsOnceIndex().CreateIndexSql()) {
        db.Execute(sql, dbFailOnError);
    }
    Fill(doc, 0, QStringLiteral("3200102"), QStringLiteral("6"), QStringLiteral("2"), QString());
    Fill(doc, 1, QStringLiteral("3200103"), QStringLiteral("6"), QStringLiteral("1"), QString());
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(doc->SaveData(0));
    // The old figures 1, 2 and 3 are still there, not the 6 just entered for the same subject.
    // Whatever the second save had removed or written before the failing insert is undone with it.
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("9201|3200102|1|2|3")));
}

// Unit 92 has the units 9201 and 9202 below it, so its table is read as their sum and cannot be
// edited.
TEST_F(DeptBudgetTableWindow, SummaryUnitShowsSummedRowsReadOnly)
{
    ASSERT_TRUE(SaveTwoUnitTables());
    CBmYsDoc* summary = Table(QStringLiteral("92"));
    EXPECT_TRUE(summary->IsReadOnly());
    // The key alone does not settle which row is meant, so the cell at m_nShown + 1 has to be
    // filled as well. With no such row the result is -1, and the assertion below stops the test
    // before it is used as an index.
    const int entity = [&] {
        for (int r = 0; r < summary->GetRowCount(); ++r) {
            if (summary->RowKey(r) == QStringLiteral("3200102") && !summary->m_rows[r][summary->m_nShown + 1].isEmpty()) {
                return r;
            }
        }
        return -1;
    }();
    ASSERT_GE(entity, 0);
    // These sums come from the figures SaveTwoUnitTables stores, so a change to that helper has to
    // be followed here.
    EXPECT_EQ(summary->m_rows[entity][2].toDouble(), 2.0);
    EXPECT_EQ(summary->m_rows[entity][4].toDouble(), 6.0);
}

TEST_F(DeptBudgetTableWindow, OverviewFromTheListMarksUnitsAndFailures)
{
    // The good table goes through SaveData, which computes its total: 1 + 2 = 3.
    CBmYsDoc* good = Table(QStringLiteral("9201"));
    Fill(good, 0, QStringLiteral("3200102"), QStringLiteral("1"), QStringLiteral("2"), QString());
    ASSERT_TRUE(good->SaveData(0));
    // Inserted directly as a row, past the document's save, because a save would compute the total
    // again and remove the error. The values are 1, 0 and 9, and 1 + 0 is not 9.
    DeptBudgetRow bad;
    bad.m_templateNumber = 235;
    bad.m_form = 1;
    bad.m_unit = QStringLiteral("9202");
    bad.m_texts[0] = QStringLiteral("3200102");
    bad.m_values = QList<double>(DeptBudgetRow::kValues, 0.0);
    bad.m_values[0] = 1;
    bad.m_values[2] = 9;
    ASSERT_TRUE(bad.Insert(&db));

    // With -1 and no handler no open dialog is expected: the list leads straight to the overview.
    CLxDoc* opened = OpenFormFromList(CBmYsDoc::kTemplate, -1, nullptr);
    auto* overview = qobject_cast<CBmYsDoc*>(opened);
    ASSERT_TRUE(overview);
    EXPECT_TRUE(overview->IsReadOnly());
    QStringList marks;
    for (int r = 0; r < overview->GetRowCount(); ++r) {
        // The first three cells are the unit's code without its leading 9, its name and the mark
        // of its table.
        marks << overview->m_rows[r].mid(0, 3).join(QLatin1Char('|'));
    }
    // The summary unit 2 has √ although its sub-unit 202 has ×: a failure below is not carried up
    // to it.
    EXPECT_THAT(marks, ElementsAre(QStringLiteral("2|下级|√"), QStringLiteral("201|一乡|√"),
                                   QStringLiteral("202|二乡|×")));
}

TEST_F(DeptBudgetTableWindow, DeletingASummaryUnitsMarkFromTheMenuRemovesItsSubUnitsRows)
{
    ASSERT_TRUE(SaveTwoUnitTables());
    auto* overview = qobject_cast<CBmYsDoc*>(OpenFormFromList(CBmYsDoc::kTemplate, -1, nullptr));
    ASSERT_TRUE(overview);
    auto* view = qobject_cast<CBmYsView*>(overview->Views().value(0));
    ASSERT_TRUE(view);
    // The note starts with empty words, and FillNoteText chooses what to write from the note's
    // name, here the year.
    FormNote time(0, 0, 44, 1, 0, QStringLiteral("时间"), QString());
    view->FillNoteText(time);
    EXPECT_EQ(time.sWords, QStringLiteral("2016 年度"));
    ASSERT_EQ(overview->RowKey(0), QStringLiteral("92"));
    // Cursor and anchor are put on the same cell, so the selection is the single mark of unit 92
    // in row 0.
    view->Cursor().SetCell(0, 2, QStringLiteral("TEXT"));
    view->Cursor().SetAnchorCell(0, 2, QStringLiteral("TEXT"));

    // Declined: nothing goes.
    ui.ExpectPopupMenu(CBmYsView::kDeleteData);
    // The menu choice and the answer are queued before the menu opens, since both are asked for
    // while OnContextMenuPopup is still running.
    ui.ExpectMessage(QStringLiteral("真的要删除这些数据吗？"), fw::IDNO);
    view->OnContextMenuPopup(QPoint(10, 10));
    EXPECT_EQ(Stored().size(), 2);

    ui.ExpectPopupMenu(CBmYsView::kDeleteData);
    ui.ExpectMessage(QStringLiteral("真的要删除这些数据吗？"), fw::IDYES);
    view->OnContextMenuPopup(QPoint(10, 10));
    // The selected mark belonged to unit 92, but the two rows stored were those of its sub-units:
    // deleting a summary unit's table reaches down to them.
    EXPECT_TRUE(Stored().isEmpty());
    // The loop accepts an overview with no rows as well as one with blank rows. What it rules out
    // is a unit still listed.
    for (int r = 0; r < overview->GetRowCount(); ++r) {
        EXPECT_TRUE(overview->RowKey(r).isEmpty()) << "the overview is refreshed: no unit is listed";
    }
}

TEST_F(DeptBudgetTableWindow, RelationCheckFromTheMenuMarksTheSelection)
{
    DeptBudgetRow bad;
    bad.m_templateNumber = 235;
    bad.m_form = 1;
    bad.m_unit = QStringLiteral("9202");
    bad.m_texts[0] = QStringLiteral("3200102");
    // 1 + 0 is not 9, so the overview opens with × for this unit. The third value is the column
    // bd2, which the statements below change.
    bad.m_values[0] = 1;
    bad.m_values[2] = 9;
    // The document returned is not used in this test.
    Table(QStringLiteral("9202"));
    ASSERT_TRUE(bad.Insert(&db));
    auto* overview = qobject_cast<CBmYsDoc*>(OpenFormFromList(CBmYsDoc::kTemplate, -1, nullptr));
    ASSERT_TRUE(overview);
    auto* view = qobject_cast<CBmYsView*>(overview->Views().value(0));
    ASSERT_TRUE(view);
    ASSERT_EQ(overview->GetRowCount(), 2);
    // The rows of 二乡 corrected behind the overview's back: the check of the
    // selection marks the cell again.
    Exec({"UPDATE BmYs SET bd2=1"});
    // The anchor is in row 0 and the cursor in row 1, so the check runs over both units' marks.
    // With bd2 = 1 the total matches 1 + 0, and row 1 turns to √.
    view->Cursor().SetAnchorCell(0, 2, QStringLiteral("TEXT"));
    view->Cursor().SetCell(1, 2, QStringLiteral("TEXT"));
    ui.ExpectPopupMenu(CBmYsView::kCheckRelations);
    view->OnContextMenuPopup(QPoint(10, 10));
    EXPECT_EQ(overview->m_rows[1][2], QStringLiteral("√"));

    // Changing the database alone does not touch the open overview. The refresh reads the tables
    // again, and since 4 is not 1 + 0 the mark goes back to ×.
    Exec({"UPDATE BmYs SET bd2=4"});
    ui.ExpectPopupMenu(ID_TREE_REFRESH);
    view->OnContextMenuPopup(QPoint(10, 10));
    EXPECT_EQ(overview->m_rows[1][2], QStringLiteral("×"));
}

TEST_F(DeptBudgetTableWindow, ATableOpenedFromTheListShowsItsFailedCheckOnce)
{
    Table(QStringLiteral("9202"));
    // With nOpen set to 1 the list asks through the open dialog and opens a table. The tests that
    // leave it alone get the overview.
    Exec({"UPDATE LxFormList SET nOpen=1 WHERE nFlag=235 AND nForm=1"});
    DeptBudgetRow bad;
    bad.m_templateNumber = 235;
    bad.m_form = 1;
    bad.m_unit = QStringLiteral("9202");
    bad.m_texts[0] = QStringLiteral("3200102");
    bad.m_values[0] = 1;
    bad.m_values[2] = 9;
    ASSERT_TRUE(bad.Insert(&db));

    // An empty code in the open dialog: the table of every unit.
    auto* table = qobject_cast<CBmYsDoc*>(OpenFormFromList(CBmYsDoc::kTemplate, OpenDeptBudgetDialog::IDD,
                                                           [](QDialog& d) { lxtest::Click(d, fw::IDOK); }, 1));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->m_formEntry.nForm, 1);
    EXPECT_TRUE(table->IsReadOnly()) << "no unit: every unit, read-only";
    ASSERT_EQ(ui.Messages().size(), 1);
    // The text is matched up to the row number, which is left open: the round is what counts here.
    EXPECT_THAT(ui.Messages()[0].toStdString(), ::testing::HasSubstr("第1轮检测：第"));
    // The message is emptied once it has been shown, so a later step cannot show the same failure
    // again.
    EXPECT_TRUE(table->m_checkMessage.isEmpty());
}

TEST_F(DeptBudgetTableWindow, TheOpenDialogRefusesAnUnknownUnitAndOpensTheChosenOne)
{
    Table(QStringLiteral("9201"));
    Exec({"UPDATE LxFormList SET nOpen=1 WHERE nFlag=235 AND nForm=1"});

    // Cancel opens nothing.
    EXPECT_FALSE(OpenFormFromList(CBmYsDoc::kTemplate, OpenDeptBudgetDialog::IDD,
                                  [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); }));

    // Set inside the handler, because the dialog's state after the refused OK can only be seen
    // while the dialog is still running.
    bool stayedOpen = false;
    auto* table = qobject_cast<CBmYsDoc*>(
        OpenFormFromList(CBmYsDoc::kTemplate, OpenDeptBudgetDialog::IDD, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("打开部门预算表"));
            auto* code = qobject_cast<CFilterEdit*>(lxtest::Edit(d, OpenDeptBudgetDialog::IDC_CODE));
            ASSERT_TRUE(code);
            EXPECT_FALSE(code->Accepts(QStringLiteral("20a"))) << "digits only";
            auto* name = lxtest::Control<QLabel>(d, OpenDeptBudgetDialog::IDC_NAME);
            // The name follows the code as it is typed: an unknown code leaves it empty, and 201
            // brings up 一乡 before OK is pressed.
            code->setText(QStringLiteral("299"));
            EXPECT_TRUE(name->text().isEmpty());
            // Expected before the click, as the message box opens and closes within the click
            // itself.
            ui.ExpectMessage(QStringLiteral("代码对应的单位不存在！"), fw::IDOK);
            lxtest::Click(d, fw::IDOK);
            // A result other than IDOK after the click means that the refused code did not close
            // the dialog.
            stayedOpen = d.result() != fw::IDOK;
            code->setText(QStringLiteral("201"));
            EXPECT_EQ(name->text(), QStringLiteral("一乡"));
            lxtest::Click(d, fw::IDOK);
        }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_TRUE(table);
    // The dialog takes the code without its leading 9, and the document holds the full one: 201
    // becomes 9201.
    EXPECT_EQ(table->m_unit.KNO, QStringLiteral("9201"));
    // The choices of the dialog travel as texts: the unit's full code, then the read-only box as
    // "0" or "1".
    EXPECT_EQ(table->QueryTexts(), QStringList({QStringLiteral("9201"), QStringLiteral("0")}));
    EXPECT_FALSE(table->IsReadOnly()) << "a leaf unit with right 71 edits";
    auto* view = qobject_cast<CBmYsView*>(table->Views().value(0));
    ASSERT_TRUE(view);
    FormNote unit(0, 0, 0, 1, 0, QStringLiteral("单位"), QString());
    FormNote time(0, 0, 44, 1, 0, QStringLiteral("时间"), QString());
    view->FillNoteText(unit);
    view->FillNoteText(time);
    EXPECT_EQ(unit.sWords, QStringLiteral("编表单位：一乡"));
    EXPECT_EQ(time.sWords, QStringLiteral("2016 年度"));
}

// The same unit opens for editing when the box is left alone, so the read-only state here comes
// from the box and not from the unit or the right.
TEST_F(DeptBudgetTableWindow, TheOpenDialogsReadOnlyChoiceKeepsALeafUnitFromEditing)
{
    Table(QStringLiteral("9201"));
    Exec({"UPDATE LxFormList SET nOpen=1 WHERE nFlag=235 AND nForm=1"});
    auto* table = qobject_cast<CBmYsDoc*>(
        OpenFormFromList(CBmYsDoc::kTemplate, OpenDeptBudgetDialog::IDD, [](QDialog& d) {
            lxtest::Edit(d, OpenDeptBudgetDialog::IDC_CODE)->setText(QStringLiteral("201"));
            lxtest::Control<QCheckBox>(d, OpenDeptBudgetDialog::IDC_READ_ONLY)->setChecked(true);
            lxtest::Click(d, fw::IDOK);
        }));
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->IsReadOnly());
    EXPECT_EQ(table->QueryTexts(), QStringList({QStringLiteral("9201"), QStringLiteral("1")}));
}

// A typed code becomes the row's key, which is the group digit followed by the code, while the
// cell keeps the code alone. A code without a group gets group 3 in a new row.
TEST_F(DeptBudgetEntryWindow, TypedCodesTakeTheirGroupNameAndFlag)
{
    ASSERT_TRUE(OpenTable("201"));
    struct Case {
        const char* typed;
        int row;
        const char* cell;
        const char* key;
        const char* name;
        bool known;
    };
    // The order matters: the third case relies on the group 4 that the second one left in row 1.
    // It also shows that the name 文化事业 is cleared when an unknown code replaces the old one.
    const Case cases[] = {
        {"200102", 0, "200102", "3200102", "一般行政管理事务", true},
        {"4-100101", 1, "100101", "4100101", "文化事业", true},
        // The row's group stays when the code is typed again without it.
        {"100102", 1, "100102", "4100102", "", false},
        // Not of the lowest level: several items begin with it.
        {"2001", 2, "2001", "32001", "", false},
        {"209999", 2, "209999", "3209999", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        BeepingUi beeps;
        Type(c.row, 0, QString::fromUtf8(c.typed));
        EXPECT_EQ(doc->m_rows[c.row][0], QString::fromUtf8(c.cell));
        EXPECT_EQ(doc->RowKey(c.row), QString::fromUtf8(c.key));
        EXPECT_EQ(doc->m_rows[c.row][1], QString::fromUtf8(c.name));
        // The cell's flag is '1' for a code that cannot be used, and the font check below expects
        // blue for just those cells.
        EXPECT_EQ(Flag(c.row, 0), c.known ? u'0' : u'1');
        EXPECT_EQ(beeps.beeps, c.known ? 0 : 1);
        EXPECT_EQ(view->GetAreaFont(0, c.row, QStringLiteral("TEXT")) == RGB(0, 0, 255), !c.known);
    }
}

// Another user adds a sub-unit under the unit while this user's save waits
// for the file: the unit's table is then its sub-units' sum, and the save,
// which asks again under the write lock, stores nothing. With the file to
// itself the same edits are stored.
TEST_F(DeptBudgetEntryWindow, ASubUnitAddedWhileTheSaveWaitsLeavesNothingStored)
{
    // A unit of the first level, so that a unit can be added below it.
    Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('903','三乡','','')"});
    // The round with the other program comes first, and its sub-unit is deleted at the end, so the
    // second round finds the unit as a leaf again.
    for (const bool meanwhile : {true, false}) {
        SCOPED_TRACE(meanwhile ? "a sub-unit added meanwhile" : "the file to itself");
        ASSERT_TRUE(OpenTable("03"));
        ASSERT_FALSE(doc->IsReadOnly());
        Type(0, 0, QStringLiteral("200102"));
        Type(0, 2, QStringLiteral("4"));
        Type(0, 3, QStringLiteral("5"));
        view->bModified = 1;
        lxtest::OtherProgram other(path);
        if (meanwhile) {
            // The insert is pending when the save starts, and Committed() shows afterwards that it
            // went through in the meantime. In the other round nothing is held, so it is false.
            other.Hold({QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('90301','一村','','')")});
        }
        fw::ExecuteCommand(view, fw::ID_FILE_SAVE);
        EXPECT_EQ(other.Committed(), meanwhile);
        // The save that finds the new sub-unit gives up without a message. What the user sees is
        // the table turned read-only.
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        if (meanwhile) {
            EXPECT_TRUE(Stored().isEmpty());
            EXPECT_TRUE(doc->IsReadOnly()) << "the unit now has a sub-unit";
            other.Run({QStringLiteral("DELETE FROM PRG WHERE KNO='90301'")});
        } else {
            EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("903|3200102|4|5|9")));
        }
        // Closed in both rounds, so that the next OpenTable starts from a new document and reads
        // the unit's state afresh.
        doc->OnCloseDocument();
    }
}

// The same rules on the document alone, with no window: what the view is
// told (a beep, the name cells to redraw) and what the picker starts from.
TEST_F(DeptBudgetEntryWindow, TheTableDocumentCompletesTypedSubjectsWithoutAView)
{
    CBmYsDoc* table = Table(QStringLiteral("9201"));
    // Cell 0 has column id 1, the code, and cell 1 has id 2, the name. The nameCells checked below
    // hold cell indexes, hence 1.
    ASSERT_EQ(table->ColumnId(0), 1);
    ASSERT_EQ(table->ColumnId(1), 2);
    struct Case {
        const char* typed;
        int row;
        const char* key;
        const char* name;
        bool beep;
    };
    // An emptied cell counts as an unknown code: the key shrinks to the bare group digit "3" and
    // the beep is asked for.
    const Case cases[] = {
        {"200102", 0, "3200102", "一般行政管理事务", false},
        {"4-100101", 1, "4100101", "文化事业", false},
        {"100102", 1, "4100102", "", true},
        {"2001", 2, "32001", "", true},
        {"", 3, "3", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The row has to exist before its cell is written, as m_rows is indexed directly.
        while (table->GetRowCount() <= c.row) {
            table->AddBlankRow();
        }
        table->m_rows[c.row][0] = QString::fromUtf8(c.typed);
        const CBmYsDoc::SubjectChange change = table->EnterSubjectCode(QString::fromUtf8(c.typed), c.row, 0);
        EXPECT_EQ(table->RowKey(c.row), QString::fromUtf8(c.key));
        EXPECT_EQ(table->m_rows[c.row][1], QString::fromUtf8(c.name));
        EXPECT_EQ(change.beep, c.beep);
        // The name cell is reported for unknown codes too, because a name left from an earlier
        // code has to disappear from the screen.
        EXPECT_EQ(change.nameCells, QList<int>{1});
        EXPECT_EQ(table->IsLeafSubject(c.row), !c.beep);
    }
    // The picker starts from the row's key, or group 3; a typed group goes
    // into the key.
    table->m_rows[2][0] = QStringLiteral("4-1001");
    // Asking for the start also tidies the row: "4-1001" yields the key 41001, and the group
    // prefix is gone from the cell.
    EXPECT_EQ(table->SubjectPickerStart(2, 0), QStringLiteral("41001"));
    EXPECT_EQ(table->m_rows[2][0], QStringLiteral("1001"));
    table->SetPickedSubject(2, 0, 4, QStringLiteral("100101"));
    EXPECT_EQ(table->RowKey(2), QStringLiteral("4100101"));
    EXPECT_EQ(table->m_rows[2][0], QStringLiteral("100101"));
}

TEST_F(DeptBudgetEntryWindow, TheComputedColumnFollowsTheTypingAndCannotBeTyped)
{
    ASSERT_TRUE(OpenTable("201"));
    Type(0, 0, QStringLiteral("200102"));
    Type(0, 2, QStringLiteral("4"));
    Type(0, 3, QStringLiteral("5"));
    // 4 + 5 = 9 is there without a save or a refresh, straight from typing the second amount.
    EXPECT_EQ(TextToDouble(doc->m_rows[0][4]), 9.0);
    EXPECT_TRUE(view->CanEditCell(0, 3, QStringLiteral("TEXT")));
    EXPECT_FALSE(view->CanEditCell(0, 4, QStringLiteral("TEXT"))) << "its formula computes it";
    EXPECT_FALSE(view->CanEditCell(0, 1, QStringLiteral("TEXT"))) << "the name";

    // F5 keeps the unsaved edits and computes again.
    doc->m_rows[0][3] = QStringLiteral("6");
    // The 6 was written into the document directly, past the view, so the view is told by hand
    // that there are unsaved edits.
    view->bModified = 1;
    Select(0, 3, 0, 3);
    ui.ExpectPopupMenu(ID_TREE_REFRESH);
    view->OnContextMenuPopup(QPoint(10, 10));
    // The typed 6 is still there, so F5 did not go back to the database, where nothing is stored.
    // The total moves from 9 to 4 + 6 = 10.
    EXPECT_EQ(TextToDouble(doc->m_rows[0][3]), 6.0);
    EXPECT_EQ(TextToDouble(doc->m_rows[0][4]), 10.0);
    EXPECT_TRUE(Stored().isEmpty());
}

// A computed column that fetches from the ledger (March's debits of 101)
// reads the journal as it stands at each calculation: F5 from the context
// menu computes every row again after another program and after this
// program booked meanwhile, and the year file is not held once it is done.
TEST_F(DeptBudgetEntryWindow, AFetchingColumnReadsTheJournalAsItStandsAtEachCalculation)
{
    Table(QStringLiteral("9201"), QStringLiteral("#c3+fj(101,3)"));
    // The connection is a parameter, so the same booking can come from this program or from
    // another one. The date lies in March and the account is 101, which is what the formula asks
    // for.
    const auto book = [](CDaoDatabase& in, const char* number, double amount) {
        in.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES('20160310',?,1,'','摘要','101',1,?,0,'4','03','102','0','0')"),
                   dbFailOnError, {QString::fromLatin1(number), amount});
    };
    book(db, "0001", 100);
    // The open computes the blank row's 100 where nothing is stored, and tells so.
    ASSERT_TRUE(OpenTable("201", 1));
    Type(0, 0, QStringLiteral("200102"));
    Type(0, 2, QStringLiteral("4"));
    Type(1, 0, QStringLiteral("200103"));
    Type(1, 2, QStringLiteral("6"));
    // Besides reading both totals, it checks that the joint reading of the calculation has ended,
    // as otherwise the other program's booking further down could be blocked.
    const auto computed = [&] {
        EXPECT_FALSE(db.Connection()->ReadsTogether()) << "held after the calculation";
        return QList<double>{TextToDouble(doc->m_rows[0][4]), TextToDouble(doc->m_rows[1][4])};
    };
    const auto refresh = [&] {
        Select(0, 2, 0, 2);
        ui.ExpectPopupMenu(ID_TREE_REFRESH);
        view->OnContextMenuPopup(QPoint(10, 10));
        EXPECT_TRUE(ui.Done());
    };
    // The ledger gives 100 to both rows: 4 + 100 = 104 and 6 + 100 = 106. The refresh that follows
    // has nothing new to read and must give the same, not add the 100 again.
    EXPECT_EQ(computed(), (QList<double>{104, 106}));
    refresh();
    EXPECT_EQ(computed(), (QList<double>{104, 106}));
    // Another program books right after: the file is free, and F5 sees it in every row.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    book(other, "0002", 25);
    refresh();
    // The ledger is now at 100 + 25 = 125, so the rows show 129 and 131. The 10 booked next brings
    // it to 135, and the rows to 139 and 141.
    EXPECT_EQ(computed(), (QList<double>{129, 131}));
    // This program books; F5 sees that too.
    book(db, "0003", 10);
    refresh();
    EXPECT_EQ(computed(), (QList<double>{139, 141}));
    EXPECT_TRUE(Stored().isEmpty()) << "F5 computes, it does not save";
}

TEST_F(DeptBudgetEntryWindow, APastedRangeKeepsItsSubjectGroupsAndASingleCodeCellHasNoPrefix)
{
    ASSERT_TRUE(OpenTable("201"));
    Type(0, 0, QStringLiteral("200102"));
    Type(0, 2, QStringLiteral("1"));
    Type(1, 0, QStringLiteral("4-100101"));
    Type(1, 2, QStringLiteral("2"));
    Select(1, 0, 1, 0);
    // The six characters of the code are marked inside a single cell. That copies plain text,
    // without the "4-" that a range of cells puts in front.
    view->Cursor().SetAnchorPos(0);
    view->Cursor().SetCaret(6);
    ASSERT_TRUE(view->CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("100101"));
    // A range carries the group before each code, since the cells alone do not show it: without
    // the prefix 100101 would come back as group 3.
    Select(0, 0, 1, 2);
    ASSERT_TRUE(view->CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("3-200102\t一般行政管理事务\t1\n4-100101\t文化事业\t2\n"));
    EXPECT_EQ(view->copyDecoration, 0);

    // Into the same table of another unit.
    app.CloseAllDocuments(true);
    Flush();
    ASSERT_TRUE(OpenTable("202"));
    // The copied range is two rows high. The row is added to the document first, and the view then
    // has to take it up.
    doc->AddBlankRow();
    view->RefreshFromDocument();
    Select(0, 0, 0, 0);
    {
        BeepingUi beeps;
        view->PasteFromClipboard();
        EXPECT_EQ(beeps.beeps, 0);
    }
    ASSERT_GE(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->RowKey(0), QStringLiteral("3200102"));
    // The "4-" from the clipboard has gone into the key and not into the cell, which holds 100101
    // as if it had been typed.
    EXPECT_EQ(doc->RowKey(1), QStringLiteral("4100101"));
    EXPECT_EQ(doc->m_rows[1][0], QStringLiteral("100101"));
    EXPECT_EQ(Flag(1, 0), u'0');
}

TEST_F(DeptBudgetEntryWindow, EnterOnAnUnknownCodeOpensThePickerWhoseChoiceClearsTheMark)
{
    ASSERT_TRUE(OpenTable("201"));
    {
        // This script ends with the block, before ui is told to expect the picker.
        BeepingUi beeps;
        Type(0, 0, QStringLiteral("2001"));
    }
    ASSERT_EQ(Flag(0, 0), u'1');
    QString start;
    ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
        auto& picker = static_cast<DimItemListDialog&>(d);
        // Kept in a variable of the test, because the dialog is gone by the time it is compared.
        start = picker.CurrentLevel();
        // Whatever the picker has selected at the start is cleared first, so that 200103 is the
        // one item chosen.
        picker.CodeList().CurrentView()->selectionModel()->clearSelection();
        picker.CodeList().SelectItemsByText({QStringLiteral("200103")});
        lxtest::Click(d, fw::IDOK);
    });
    // True means that Enter was used up by the picker. Once the row has a valid code the call
    // returns false, and the key does its usual work.
    EXPECT_TRUE(view->OnEnterKey());
    EXPECT_EQ(start, QStringLiteral("2001")) << "it starts at the row's code";
    EXPECT_EQ(doc->RowKey(0), QStringLiteral("3200103"));
    EXPECT_EQ(doc->m_rows[0][0], QStringLiteral("200103"));
    EXPECT_EQ(doc->m_rows[0][1], QStringLiteral("机关服务"));
    EXPECT_EQ(Flag(0, 0), u'0');
    // A subject taken from the picker counts as an edit, like a typed one.
    EXPECT_EQ(view->bModified, 1);
    // A known lowest-level code: Enter as usual.
    EXPECT_FALSE(view->OnEnterKey());
}

// Seventeen nines typed into an amount: the fourteenth is beyond the largest
// amount the table keeps, and that key is refused once: the keys typed at
// speed after it reach the message box, and the thirteen nines typed before
// it stay in the cell, never an amount the table cannot keep. Then an
// amount that fits goes in.
TEST_F(DeptBudgetEntryWindow, AnAmountTooLargeIsRefusedAtTheKeyThatWentTooFar)
{
    ASSERT_TRUE(OpenTable("201"));
    Type(0, 0, QStringLiteral("200102"));
    view->setFocus();
    // Two tabs lead from the code over the name to the first amount, cell 2.
    uitest::PressKey(view, Qt::Key_Tab);
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_EQ(view->Cursor().nCurCol(), 2);
    uitest::PressKey(view, Qt::Key_Delete);
    // One message is allowed for although four of the seventeen keys lie beyond the limit: the
    // fourteenth brings it up and the rest do not reach the cell.
    ui.ExpectMessage(AmountRangeMessage(), fw::IDOK);
    uitest::TypeUntilTold(view, QString(17, QLatin1Char('9')), ui);
    EXPECT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(doc->m_rows[0][2], QString(13, QLatin1Char('9')));
    uitest::PressEnter(view);
    fw::ExecuteCommand(view, fw::ID_FILE_SAVE);
    // This holds whether or not the thirteen nines were stored. What must not be found is an
    // amount with fourteen.
    for (const QString& row : Stored()) {
        EXPECT_FALSE(row.contains(QString(14, QLatin1Char('9')))) << row.toStdString();
    }
    // An amount that fits is typed into the same cell.
    view->SetCurrentCell(0, 2, 0, QStringLiteral("TEXT"));
    // The caret goes behind the thirteen nines, so that thirteen backspaces leave the cell empty
    // before 150 is typed.
    uitest::PressKey(view, Qt::Key_End);
    for (qsizetype i = 0; i < 13; ++i) {
        uitest::PressKey(view, Qt::Key_Backspace);
    }
    uitest::Type(view, QStringLiteral("150"));
    uitest::PressEnter(view);
    fw::ExecuteCommand(view, fw::ID_FILE_SAVE);
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("9201|3200102|150|0|150")));
    // Still the one message from before: neither the saves nor the amount that fits brought up
    // another.
    EXPECT_EQ(ui.Messages().size(), 1);
}

} // namespace
} // namespace budgettest
