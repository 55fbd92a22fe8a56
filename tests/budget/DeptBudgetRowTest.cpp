// Department budget rows: storing, the plain and summed loads with subject
// totals, the fetch formulas of indicator categories and the import of
// department budget data files.
#include "budget/DeptBudgetImport.h"
#include "budget/DeptBudgetRow.h"
#include "budget/IndicatorRow.h"
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SortOrder.h"
#include "fiscal/DimLevels.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "tests/budget/BudgetModuleYear.h"
#include "tests/common/UiScript.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

// Checks how department budget rows are stored, counted, summed, fetched into indicator rows and
// imported from data files. Row() builds the rows, each with a single amount, in bd0 unless
// another column is given. They go into the year file through InsertRows(), or into a data file
// through MakeDpxFile(), which CheckAndImport() compares with the year file before it replaces
// anything. Import runs in a fixed order: refusals for missing data, units or forms, then the
// overwrite question, then the question whether to go on. Message boxes and file dialogs are
// answered by a script that has to be set up before the call.
DeptBudgetRow Row(int form, const QString& unit, const QString& subject, const QString& item, double value,
                  int column = 0)
{
    DeptBudgetRow r;
    r.m_templateNumber = 235;
    r.m_form = form;
    r.m_unit = unit;
    r.m_texts[0] = subject;
    r.m_texts[1] = QStringLiteral("名称");
    r.m_texts[2] = item;
    r.m_values[column] = value;
    return r;
}

// One line per row with subject, name, item and bd0. Amounts in other columns do not show, so it
// suits only rows built with the default column.
QStringList Show(const DeptBudgetRowArray& rows)
{
    QStringList out;
    for (const DeptBudgetRow& r : rows) {
        out << QStringLiteral("%1|%2|%3|%4").arg(r.m_texts[0], r.m_texts[1], r.m_texts[2]).arg(r.m_values[0]);
    }
    return out;
}

class DeptBudget : public BudgetModuleYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        Open();
        // These are the units, subjects and forms the import is checked against. Only forms 0 and
        // 3 of template 235 are added here, so a data file with form 7 is refused.
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','机关','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','乡镇','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3201','一般公共服务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3202','国防','','')",
              "INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(235,0,'部门预算表',0,0)",
              "INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(235,3,'基本支出',0,0)"});
    }
    // Subjects of group 3 have levels of 3, 2 and 2 digits.
    static DimLevels SubjectLevels()
    {
        // The lengths lie in one list with kDimLevels entries per group, so index 3 * kDimLevels
        // is the first level of group 3. With it set to 3, key 320101 splits into the group digit
        // 3, 201 and 01, and its parent is 3201.
        QList<ParamRec> rows = StandardDimLevelLengths();
        rows[3 * kDimLevels].CsVal = QStringLiteral("3");
        return DimLevels(rows);
    }
    // As the import command does: the questions asked, what the checks
    // found shown.
    bool ImportedAsTheCommandDoes(CDaoDatabase* file)
    {
        QList<UserMessage> told;
        // Questions are asked while the checks run, but refusals are only collected in told and
        // shown afterwards. A script therefore lists the questions first.
        const bool imported = work.CheckAndImport(file, &db, AskUser, &told);
        ShowUserMessages(told);
        return imported;
    }
    DeptBudgetRow work;
};

TEST_F(DeptBudget, RowsWithoutValuesAreNeverStoredAndTextsKeepTheirQuotes)
{
    // Of the three rows only the one with 5 is stored: 0 is no value, and 1e-8 is small enough to
    // count as none.
    work.InsertRows({Row(0, "9101", "3201", "", 0), Row(0, "9101", "3201", "它's \"项\"", 5),
                     Row(0, "9102", "3202", "", 1e-8)},
                    &db);
    DeptBudgetRowArray rows;
    EXPECT_EQ(work.LoadFormRows(235, 0, QStringLiteral("91"), rows, &db), 1);
    EXPECT_EQ(rows[0].m_texts[2], QStringLiteral("它's \"项\""));
    // Form -1 stands for every form and an empty unit code for every unit, so this counts the
    // whole template.
    EXPECT_EQ(work.CountRows(235, -1, QString(), &db), 1);
    EXPECT_EQ(work.CountRows(235, 1, QString(), &db), 0);
    EXPECT_EQ(work.CountRows(235, 0, QStringLiteral("9102"), &db), 0);
    // A unit code matches only itself and the codes below it.
    EXPECT_EQ(work.CountRows(235, -1, QStringLiteral("9*"), &db), 0);
}

TEST_F(DeptBudget, TheSummedTableAddsUnitsAndPutsTotalsAboveSubjects)
{
    // Unit 9201 does not begin with 91, so its 100 must not appear in any sum of the summed load.
    work.InsertRows({Row(0, "9101", "320101", "", 10), Row(0, "9101", "320101", "甲", 5), Row(0, "9102", "320101", "", 1),
                     Row(0, "9102", "3202", "", 7), Row(0, "9101", "3203", "乙", 2), Row(0, "9201", "3202", "", 100)},
                    &db);
    DeptBudgetRowArray rows;
    EXPECT_EQ(work.LoadTable(SubjectLevels(), true, 2, 235, 0, QStringLiteral("91"), rows, &db), 6);
    // Subject 320101 without an item adds both units, 10 + 1 = 11, and its item 甲 has 5, so the
    // total above them is 16. 3202 has its amount on the subject itself and needs no extra total,
    // while 3203 has only an item and gets one. Rows with stored amounts carry 实体行 as their name,
    // pure totals an empty one.
    EXPECT_EQ(Show(rows),
              (QStringList{QStringLiteral("3201|||16"), QStringLiteral("320101|实体行||11"), QStringLiteral("320101|实体行|甲|5"),
                           QStringLiteral("3202|实体行||7"), QStringLiteral("3203|||2"), QStringLiteral("3203|实体行|乙|2")}));
    DeptBudgetRowArray plain;
    // The plain load of one unit returns its three stored rows, 10, 5 and 2, without sums or
    // totals.
    EXPECT_EQ(work.LoadTable(SubjectLevels(), false, 2, 235, 0, QStringLiteral("9101"), plain, &db), 3);
}

TEST_F(DeptBudget, FetchFormulasExpandOnlyToTheirColumns)
{
    // Each form:columns term becomes an iif that yields 0 for rows of other forms, so one sum over
    // all forms picks out the right amounts. Spaces and line breaks are dropped, and operators,
    // brackets and plain numbers stay. A missing form, a missing or empty column, a column number
    // of 25 or any foreign text makes the whole formula fail.
    struct Case {
        const char* formula;
        bool ok;
        const char* expanded;
    } cases[] = {
        {"3:1;2+5:4", true, "iif(nForm=3,bd1+bd2,0)+iif(nForm=5,bd4,0)"},
        {" 3:1 ;2\n*2", true, "iif(nForm=3,bd1+bd2,0)*2"},
        {"(0:0-0:3)/100", true, "(iif(nForm=0,bd0,0)-iif(nForm=0,bd3,0))/100"},
        {":1", false, ""},
        {"3:", false, ""},
        {"3:1;;2", false, ""},
        {"3:25", false, ""},
        {"3:1) From Subt--", false, ""},
        {"1;2", false, ""},
    };
    for (const Case& c : cases) {
        QString formula = QString::fromUtf8(c.formula);
        // The formula is rewritten in place, so each case works on its own copy. The text left by
        // a failed expansion is not checked, and callers should not rely on it.
        EXPECT_EQ(work.ExpandFetchFormula(formula), c.ok) << c.formula;
        if (c.ok) {
            EXPECT_EQ(formula, QString::fromUtf8(c.expanded)) << c.formula;
        }
    }
}

TEST_F(DeptBudget, AnIndicatorCategoryFetchesOneRowPerUnitAndSubject)
{
    // With formula 3:1;2 unit 9101 gets 10 + 5 = 15, its item row being added to the subject, and
    // 9102 gets 7. The row of form 4 yields 0 and so no indicator row, and 9201 lies outside the
    // units asked for.
    work.InsertRows({Row(3, "9101", "320101", "", 10, 1), Row(3, "9101", "320101", "甲", 5, 2), Row(3, "9102", "3202", "", 7, 1),
                     Row(4, "9101", "3202", "", 9, 1), Row(3, "9201", "3202", "", 1, 1)},
                    &db);
    IndicatorRow fetch;
    IndicatorRowArray rows;
    ASSERT_TRUE(fetch.FetchFromDepartmentBudgets(QStringLiteral("91"), QStringLiteral("601"), QStringLiteral("3:1;2"), rows, &db));
    QStringList shown;
    for (const IndicatorRow& r : rows) {
        shown << QStringLiteral("%1|%2|%3|%4").arg(r.KNO4, r.KNO0, r.KNO2).arg(r.MY);
    }
    EXPECT_THAT(shown, ElementsAre(QStringLiteral("9101|320101|601|15"), QStringLiteral("9102|3202|601|7")));
    // A refused formula returns false and leaves the rows fetched before as they are.
    EXPECT_FALSE(fetch.FetchFromDepartmentBudgets(QString(), QStringLiteral("601"), QStringLiteral("3:1 Or 1=1"), rows, &db));
    EXPECT_EQ(rows.size(), 2);
    // An empty formula is no error: it succeeds and adds nothing.
    EXPECT_TRUE(fetch.FetchFromDepartmentBudgets(QString(), QStringLiteral("601"), QString(), rows, &db));
    EXPECT_EQ(rows.size(), 2);
}

using DeptBudgetImport = DeptBudget;

TEST_F(DeptBudgetImport, AFileWithoutRowsOrWithUnknownUnitsImportsNothing)
{
    {
        CDaoDatabase file;
        ASSERT_TRUE(OpenDatabaseReadOnly(&file, MakeDpxFile({})));
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("报入数据文件中不含有数据！"), fw::IDOK);
        EXPECT_FALSE(ImportedAsTheCommandDoes(&file));
    }
    CDaoDatabase file;
    ASSERT_TRUE(OpenDatabaseReadOnly(&file, MakeDpxFile({Row(0, "9101", "3201", "", 1), Row(0, "9305", "3201", "", 1),
                                                      Row(0, "9306", "3201", "", 1)})));
    lxtest::UiScript ui;
    // Unknown units are listed without their group digit, each followed by a tab. The known unit
    // 9101 is in the same file, and its row is not imported either.
    ui.ExpectMessage(QStringLiteral("报入数据中下列代码对应的单位不存在，不能导入数据！\n305\t306\t"), fw::IDOK);
    EXPECT_FALSE(ImportedAsTheCommandDoes(&file));
    CDaoDatabase forms;
    ASSERT_TRUE(OpenDatabaseReadOnly(&forms, MakeDpxFile({Row(7, "9101", "3201", "", 1)})));
    ui.ExpectMessage(QStringLiteral("报入数据中下列表号对应的表格不存在，不能导入数据！\n7\t"), fw::IDOK);
    EXPECT_FALSE(ImportedAsTheCommandDoes(&forms));
    // Counts every form and unit after all three refusals, so a partly done import would show
    // here.
    EXPECT_EQ(work.CountRows(235, -1, QString(), &db), 0);
}

TEST_F(DeptBudgetImport, AnImportReplacesTheUnitsRowsAfterTheQuestions)
{
    // The import is for 9101 only, but it also clears the rows of its sub-unit 910101, even in
    // form 3, which the data file does not contain. 9102 is not in the file and keeps its 3.
    work.InsertRows({Row(0, "9101", "3201", "", 1), Row(3, "910101", "3201", "", 2), Row(0, "9102", "3202", "", 3)}, &db);
    CDaoDatabase file;
    ASSERT_TRUE(OpenDatabaseReadOnly(&file, MakeDpxFile({Row(0, "9101", "3201", "它's", 40)})));
    lxtest::UiScript ui;
    // The overwrite question comes first and is asked only when a unit in the file has data
    // already. Both need a Yes.
    ui.ExpectMessage(QStringLiteral("报入数据中下列单位的数据已存在，覆盖吗？\n101 ---- 机关\n"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("报入数据中含下列单位的数据，继续吗？\n101 ---- 机关\n"), fw::IDYES);
    EXPECT_TRUE(ImportedAsTheCommandDoes(&file));
    DeptBudgetRowArray rows;
    work.LoadRows(false, Condition(), SortOrder::By(QStringLiteral("DNO")), rows, &db);
    // The row with 2 of unit 910101 is gone, and the quote in the item arrives unchanged.
    EXPECT_THAT(Show(rows), ElementsAre(QStringLiteral("3201|名称|它's|40"), QStringLiteral("3202|名称||3")));
}

TEST_F(DeptBudgetImport, ARowRefusedAtTheEndLeavesTheTableAsItWas)
{
    work.InsertRows({Row(0, "9101", "3201", "", 1)}, &db);
    // Fifty characters are more than the item column of the year file takes, so the second row can
    // be read from the data file but not inserted.
    const QString tooLong = QString(50, QChar(0x9879));
    CDaoDatabase file;
    ASSERT_TRUE(OpenDatabaseReadOnly(&file, MakeDpxFile({Row(0, "9101", "3201", "", 40), Row(0, "9102", "3202", tooLong, 4)}, true)));
    // Taken after the old row is stored. The first new row fits and the old one would have been
    // replaced by then, so equal bytes show that the whole import was undone and not just the
    // failing row.
    const QByteArray before = FileBytes();
    lxtest::UiScript ui;
    // Two questions answered Yes, then the message about the refused row; only the answers matter
    // here, not the texts.
    ui.ExpectMessage(fw::IDYES);
    ui.ExpectMessage(fw::IDYES);
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(ImportedAsTheCommandDoes(&file));
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(DeptBudgetImport, TheCommandAsksForTheFileAndRemembersItsPath)
{
    const QString chosen = MakeDpxFile({Row(0, "9102", "3202", "", 8)});
    lxtest::UiScript ui;
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        EXPECT_EQ(r.filter, QStringLiteral("部门预算数据文件(*.dpx)|*.dpx||"));
        EXPECT_EQ(r.defaultExt, QStringLiteral("dpx"));
        // Setting the name and returning true stands for choosing a file, returning false for
        // cancelling.
        r.fileName = chosen;
        return true;
    });
    // 9102 has no rows yet, so the overwrite question is left out and this is the only one.
    ui.ExpectMessage(QStringLiteral("报入数据中含下列单位的数据，继续吗？\n102 ---- 乡镇\n"), fw::IDYES);
    EXPECT_TRUE(ImportDepartmentBudgetFile(&db));
    EXPECT_EQ(work.CountRows(235, 0, QStringLiteral("9102"), &db), 1);
    EXPECT_EQ(ParamRec(&db).GetValue(ParamCode::LastFolders, 50), chosen);
    // The second run offers the remembered path as its starting name. Cancelling makes the command
    // return false before any question is asked.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        EXPECT_EQ(r.fileName, chosen);
        return false;
    });
    EXPECT_FALSE(ImportDepartmentBudgetFile(&db));
}

} // namespace
} // namespace budgettest

namespace budgettest {
namespace {

TEST_F(DeptBudgetImport, LongUnitListsAreCutInBothQuestions)
{
    DeptBudgetRowArray incoming;
    QString confirm = QStringLiteral("报入数据中含下列单位的数据，继续吗？\n");
    for (int i = 1; i <= 20; ++i) {
        // The number is padded to two digits, which gives 9501 to 9520, so the codes sort in the
        // order they are made.
        const QString unit = QStringLiteral("95%1").arg(i, 2, 10, QLatin1Char('0'));
        db.Execute(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','单位%2','','')").arg(unit).arg(i));
        incoming << Row(0, unit, "3201", "", i);
        // The question names the first 15 units and then gives the full count, 20, in a closing
        // line.
        if (i <= 15) {
            confirm += QStringLiteral("%1 ---- 单位%2\n").arg(unit.mid(1)).arg(i);
        }
    }
    confirm += QStringLiteral("等20个单位\n");
    // The first and the seventeenth unit have data already.
    work.InsertRows({Row(0, "9501", "3201", "", 1), Row(0, "9517", "3201", "", 1)}, &db);
    CDaoDatabase file;
    ASSERT_TRUE(OpenDatabaseReadOnly(&file, MakeDpxFile(incoming)));
    lxtest::UiScript ui;
    // Only 501 is named. The seventeenth unit also has data but lies beyond the first 15, so the
    // line of dots stands for it.
    ui.ExpectMessage(QStringLiteral("报入数据中下列单位的数据已存在，覆盖吗？\n501 ---- 单位1\n……………………\n"), fw::IDYES);
    ui.ExpectMessage(confirm, fw::IDNO);
    EXPECT_FALSE(ImportedAsTheCommandDoes(&file));
    // The second question was answered No after a Yes to the first, and both old rows are still
    // there: nothing is deleted before the last answer.
    EXPECT_EQ(work.CountRows(235, -1, QString(), &db), 2);
}

} // namespace
} // namespace budgettest

namespace budgettest {
namespace {

TEST_F(DeptBudgetImport, TheChecksHandTheirQuestionsAndRefusalsToTheCaller)
{
    work.InsertRows({Row(0, "9101", "3201", "", 1)}, &db);
    CDaoDatabase file;
    ASSERT_TRUE(OpenDatabaseReadOnly(&file, MakeDpxFile({Row(0, "9101", "3201", "", 40)})));
    lxtest::UiScript ui;
    // Without an asker the answer is No: nothing is imported.
    QList<UserMessage> told;
    // A No, even one given for lack of an asker, is not a refusal, so the import returns false and
    // told stays empty.
    EXPECT_FALSE(work.CheckAndImport(&file, &db, {}, &told));
    EXPECT_TRUE(told.isEmpty());
    QStringList asked;
    EXPECT_TRUE(work.CheckAndImport(&file, &db, [&](const UserMessage& question) {
        asked << question.text;
        EXPECT_EQ(question.style, unsigned(fw::MB_YESNO | fw::MB_ICONQUESTION));
        return true;
    }));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("报入数据中下列单位的数据已存在，覆盖吗？\n101 ---- 机关\n"),
                                  QStringLiteral("报入数据中含下列单位的数据，继续吗？\n101 ---- 机关\n")}));
    CDaoDatabase empty;
    ASSERT_TRUE(OpenDatabaseReadOnly(&empty, MakeDpxFile({})));
    EXPECT_FALSE(work.CheckAndImport(&empty, &db, {}, &told));
    // value(0) gives an empty message when the list is empty, so a missing refusal fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(told.value(0).text, QStringLiteral("报入数据文件中不含有数据！"));
    EXPECT_EQ(told.value(0).style, unsigned(fw::MB_OK | fw::MB_ICONINFORMATION));
    // The checks open no message box themselves; showing what they hand over is left to the
    // caller.
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace
} // namespace budgettest

namespace budgettest {
namespace {

TEST_F(DeptBudgetImport, AnUnreadableFileAndARefusedRowAreHandedToTheCallerInOrder)
{
    // A data file without the table: the failed read, then the empty file.
    const QString path = root + QStringLiteral("/无表.dpx");
    {
        CDaoDatabase bare;
        ASSERT_TRUE(CreateDatabase(&bare, path));
    }
    CDaoDatabase file;
    ASSERT_TRUE(OpenDatabaseReadOnly(&file, path));
    lxtest::UiScript ui;
    QList<UserMessage> told;
    EXPECT_FALSE(work.CheckAndImport(&file, &db, AskUser, &told));
    // Fatal, because the lines below index both messages.
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].text.startsWith(QStringLiteral("执行下SQL语句出错！\nSelect ")));
    EXPECT_EQ(told[0].style, unsigned(fw::MB_OK | fw::MB_ICONERROR));
    EXPECT_EQ(told[1].text, QStringLiteral("报入数据文件中不含有数据！"));
    // A row the year file cannot hold is refused with its statement.
    DeptBudgetRow tooLong = Row(0, "9102", "3202", QString(50, QChar(0x9879)), 4);
    UserMessage refused;
    // Insert() returns false and fills in the message with the failed statement, but shows
    // nothing.
    EXPECT_FALSE(tooLong.Insert(&db, &refused));
    EXPECT_TRUE(refused.text.startsWith(QStringLiteral("执行下SQL语句出错！\nInsert Into BmYs(")));
    QList<UserMessage> skipped;
    // InsertRows() goes on after a refused row: one message is collected and the second row is
    // stored. The import differs, since there one refused row undoes everything.
    work.InsertRows({tooLong, Row(0, "9101", "3201", "", 1)}, &db, &skipped);
    EXPECT_EQ(skipped.size(), 1);
    EXPECT_EQ(work.CountRows(235, -1, QString(), &db), 1);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace
} // namespace budgettest
