// The report module as the shell drives it: the report tables of every year
// file it opens, its rights, its copyable group and its default variables.
#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "platform/RegistryStore.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportTables.h"
#include "shell/CLxApp.h"
#include "tests/common/OldTableShapes.h"
#include "tests/common/TableShape.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"
#include "ui/UserMessageBox.h"

#include <gtest/gtest.h>

namespace {

// The new-file test looks up these names, while kStoredReportTables further down describes the
// same eight tables with columns and indexes. A new report table belongs in both, or one of the
// tests will not look at it.
const QStringList kReportTables = {QStringLiteral("bbInfo"),  QStringLiteral("bbInfo1"), QStringLiteral("bbInfo2"),
                                   QStringLiteral("bbInfo3"), QStringLiteral("bbInfo4"), QStringLiteral("bbInfo5"),
                                   QStringLiteral("bbInfo6"), QStringLiteral("bbInfo7")};
// Compared as a whole text, both by the scripted message boxes and by the test with its own talk,
// so a change of wording in the module has to be made here too.
const QString kUpgradeMessage = QStringLiteral("需要为“报表的多级化”而升级本年度数据");

// googletest builds a new fixture for each test, so a test starts with a year file that holds only
// the variable table. The report tables are left out on purpose: a test makes the state it needs,
// by upgrading the bare file, by CreateTables or by MakeOlderFile.
class ReportModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is set through a static call and so outlives the fixture object. TearDown has
        // to take it back, or later tests would keep using a file in this folder.
        root = lxtest::MakeTempDir(QStringLiteral("reportmodule"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        // A failure here returns from SetUp at once, and googletest then skips the test body, so
        // no test runs on a database that was not created.
        ASSERT_TRUE(CreateDatabase(&db, root + QStringLiteral("/2026.qkd")));
        AddVariableTable(db);
    }
    // Reports keep their variables in the year file's variable table.
    static void AddVariableTable(CDaoDatabase& d)
    {
        VarSet::CreateTable(&d);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, so this call can meet a database that was never
        // opened.
        db.Close();
        RegistryStore::SetFilePath(QString());
    }

    // The report tables of a year file from before multi-level sub-tables:
    // bbInfo6 numbers its sub-tables, and there is no bbInfo7.
    void MakeOlderFile()
    {
        // Makes the present tables first and then replaces only the two that differ, so bbInfo to
        // bbInfo5 have their current shape and the upgrade finds just the sub-tables out of date.
        CLxbbDataDatabase::CreateTables(&db);
        db.Execute(QStringLiteral("Drop Table bbInfo7"));
        db.Execute(QStringLiteral("Drop Table bbInfo6"));
        NumberedSubTableValues().Create(&db);
        // Report 1 has its counts as plain numbers and report 2 has them negated already, so one
        // upgrade meets both forms.
        db.Execute(QStringLiteral("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(1,'资产负债表',4,3)"));
        db.Execute(QStringLiteral("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(2,'收支表',-5,-2)"));
        // Each row is report, sub-table number, two cell positions and value. Sub-table 3 has two
        // cells, which shows whether the upgrade names a sub-table once or once per cell. The
        // number 1234567890 has ten digits, to show that a long number becomes text without being
        // cut or rewritten.
        const JetParams rows[] = {{1, 3, 0, 0, QStringLiteral("10")}, {1, 3, 1, 0, QStringLiteral("11")},
                                  {1, 12, 0, 0, QStringLiteral("20")}, {2, 1234567890, 0, 0, QStringLiteral("9")}};
        for (const JetParams& row : rows) {
            db.Execute(NumberedSubTableValues().InsertSql(), dbFailOnError, row);
        }
    }
    // Only FMT1 gets a row when rows are wanted; the other three tables stay empty. One row in one
    // table must therefore be enough for the upgrade to ask before dropping them.
    void MakeOldFormatTables(bool withRows)
    {
        for (const char* table : {"FMT1", "FMT2", "FMT3", "SheetTab"}) {
            lxtest::oldshape::ReportFormat(QLatin1String(table)).Create(&db);
        }
        if (withRows) {
            db.Execute(QStringLiteral("Insert Into FMT1(nNo,sValue) Values(1,'旧表')"));
        }
    }
    // The queries passed in are aggregates, which yield one row even when nothing matches, so
    // there is always a row to read.
    int Count(const QString& sql) { return SelectLong(&db, sql); }

    QString root;
    CDaoDatabase db;
    CBbDataType module{QStringLiteral("tvd")};
};

// The file holds no report tables yet, so the upgrade has nothing to convert and must create them
// silently. The script expects no message and would record one if it came.
TEST_F(ReportModule, ANewYearFileGetsTheEightTablesWithoutAQuestion)
{
    lxtest::UiScript ui;
    module.UpgradeData(&db, TalkInMessageBoxes());
    for (const QString& table : kReportTables) {
        EXPECT_TRUE(TableExists(&db, table)) << table.toStdString();
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
    // A report saved into it reads back with its counts.
    CLxbbData grid = reporttest::MakeGrid(3, 4, {QStringLiteral("x")});
    // MakeGrid takes columns before rows, so 3, 4 means four rows. Saving stores the count
    // negated, hence the -4 expected below.
    CLxbbDataDatabase::SaveAllToDatabase(grid, 7, QString(), false, &db);
    EXPECT_EQ(Count(QStringLiteral("Select Min(nRowNum) From bbInfo Where nNo=7")), -4);
}

// Runs the upgrade twice on one old file. The first run must tell the user and convert; the second
// must find nothing left to do, since the shell may open the same year file any number of times.
TEST_F(ReportModule, AnOlderFileIsUpgradedOnceToNamedSubTables)
{
    MakeOlderFile();
    {
        // The inner block ends this script before the one for the second run is made, so each
        // script sees the messages of one run only.
        lxtest::UiScript ui;
        ui.ExpectMessage(kUpgradeMessage, fw::IDOK);
        module.UpgradeData(&db, TalkInMessageBoxes());
        // Stops the test when no message came, because the next line would otherwise index an
        // empty list.
        ASSERT_EQ(ui.Transcript().size(), 1);
        EXPECT_EQ(ui.Transcript().at(0).icon, unsigned(fw::MB_ICONINFORMATION));
    }
    // One catalogue row per report, one per sub-table, the sub-tables named "月".
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From bbInfo7 Where sSubNo=''")), 2);
    // The row with an empty sSubNo stands for the report itself and takes its name from bbInfo.
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select Min(sNa) From bbInfo7 Where nNo=1 And sSubNo=''")),
              QStringLiteral("资产负债表"));
    // Two rows, for sub-tables 3 and 12, although three cells were stored: the two cells of
    // sub-table 3 give one catalogue row.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From bbInfo7 Where nNo=1 And sSubNo<>'' And sNa='月'")), 2);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From bbInfo7 Where nNo=1 And sSubNo='12'")), 1);
    // Both cells of sub-table 3 survive, with their key changed from the number 3 to the text '3'.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From bbInfo6 Where nNo=1 And sSubNo='3'")), 2);
    // The longest key is 1234567890 written as ten plain characters, with no padding, sign or
    // exponent.
    EXPECT_EQ(Count(QStringLiteral("Select Max(Len(sSubNo)) From bbInfo6")), 10);
    EXPECT_FALSE(TableExists(&db, QStringLiteral("bbInfotmp")));
    // Counts kept negated; the already negated ones unchanged.
    EXPECT_EQ(Count(QStringLiteral("Select Min(nRowNum) From bbInfo Where nNo=1")), -4);
    EXPECT_EQ(Count(QStringLiteral("Select Min(nColNum) From bbInfo Where nNo=1")), -3);
    // Simply flipping the sign would turn -5 into 5, and would also undo report 1's -4 at the next
    // opening. The upgrade has to look at the sign first.
    EXPECT_EQ(Count(QStringLiteral("Select Min(nRowNum) From bbInfo Where nNo=2")), -5);

    // Opening it again asks nothing and changes nothing.
    lxtest::UiScript quiet;
    module.UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_TRUE(quiet.Messages().isEmpty());
    // Two rows for the reports, two for sub-tables 3 and 12 of report 1, and one for the sub-table
    // of report 2.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From bbInfo7")), 5);
    EXPECT_EQ(Count(QStringLiteral("Select Min(nRowNum) From bbInfo Where nNo=1")), -4);

    // The upgraded file keeps sub-table values where the reports read them.
    CLxbbData sub;
    // Finds the sub-table by its new text key. Only the success of the load is checked; the
    // figures themselves were counted above.
    ASSERT_TRUE(CLxbbDataDatabase::LoadFromDatabase(sub, 1, QStringLiteral("3"), true, &db));
}

// Dropping bbInfo6 takes away the table the conversion has to read. The notice is still expected,
// so the failure comes after the user was told, and the exception must reach the caller with none
// of the upgrade's changes left in the file.
TEST_F(ReportModule, AFailingUpgradeLeavesTheFileAsItWas)
{
    MakeOlderFile();
    db.Execute(QStringLiteral("Drop Table bbInfo6"));
    lxtest::UiScript ui;
    ui.ExpectMessage(kUpgradeMessage, fw::IDOK);
    EXPECT_THROW(module.UpgradeData(&db, TalkInMessageBoxes()), CDaoException);
    EXPECT_FALSE(TableExists(&db, QStringLiteral("bbInfotmp")));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("bbInfo7")));
    // Still the plain 4: the counts may not be negated in a file whose sub-tables were not
    // converted.
    EXPECT_EQ(Count(QStringLiteral("Select Min(nRowNum) From bbInfo Where nNo=1")), 4);
}

// Three cases: rows and the answer No keep the old tables, rows and Yes drop them, and empty
// tables go without a question because nothing is lost.
TEST_F(ReportModule, OldFormatReportsAreDroppedOnlyWithTheUsersWord)
{
    struct Case {
        bool withRows;
        int answer;     // 0: nothing asked
        bool dropped;
    } cases[] = {{true, fw::IDNO, false}, {true, fw::IDYES, true}, {false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withRows << " " << c.answer);
        // An upgrade changes the file, so each case gets a new one. The fixture's db object is
        // used again because Count and MakeOldFormatTables work on it.
        db.Close();
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("old")) + QStringLiteral("/2026.qkd")));
        // These tables already have named sub-tables, so the upgrade notice is not due and the
        // question is the only message that can come.
        CLxbbDataDatabase::CreateTables(&db);
        db.Execute(QStringLiteral("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(1,'表',4,3)"));
        MakeOldFormatTables(c.withRows);
        {
            lxtest::UiScript ui;
            if (c.answer != 0) {
                // Matches on the answer alone; the wording of the question is compared in the test
                // with its own talk.
                ui.ExpectMessage(c.answer);
            }
            module.UpgradeData(&db, TalkInMessageBoxes());
            if (c.answer != 0) {
                ASSERT_EQ(ui.Transcript().size(), 1);
                // No is the default button, so confirming the box without reading it keeps the
                // reports.
                EXPECT_EQ(ui.Transcript().at(0).buttons, (QList<int>{fw::IDYES, fw::IDNO}));
                EXPECT_EQ(ui.Transcript().at(0).defaultButton, fw::IDNO);
            }
        }
        for (const char* table : {"FMT1", "FMT2", "FMT3", "SheetTab"}) {
            // One answer decides for the four tables together, including the three that hold no
            // rows.
            EXPECT_EQ(TableExists(&db, QString::fromLatin1(table)), !c.dropped) << table;
        }
        if (!c.dropped) {
            EXPECT_EQ(SelectText(&db, QStringLiteral("Select Min(sValue) From FMT1")), QStringLiteral("旧表"));
        }
        // The rest of the upgrade goes on either way.
        EXPECT_EQ(Count(QStringLiteral("Select Min(nRowNum) From bbInfo Where nNo=1")), -4);
    }
}

// The upgrade tells and asks through the caller's talk only: the notice
// before the sub-tables, the question before old-format reports go; without
// an asker they stay. Nothing shows on the screen.
TEST_F(ReportModule, TheUpgradeTellsAndAsksThroughTheCallersTalkOnly)
{
    // Both reasons to speak are present at once, so the list shows their order: first the notice,
    // then the question.
    MakeOlderFile();
    MakeOldFormatTables(true);
    lxtest::UiScript ui;
    QList<UserMessage> heard;
    UserTalk talk;
    talk.tell = [&](const UserMessage& notice) { heard << notice; };
    // Answers No after noting the question, so the old tables must remain.
    talk.ask = [&](const UserMessage& question) {
        heard << question;
        return false;
    };
    module.UpgradeData(&db, talk);
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[0].text, kUpgradeMessage);
    EXPECT_EQ(heard[0].style, unsigned(fw::MB_OK | fw::MB_ICONINFORMATION));
    EXPECT_EQ(heard[1].text, QStringLiteral("本年度数据中有旧格式的报表，它们不能转换为现在的格式。\n\n删除这些旧格式的报表吗？"));
    EXPECT_EQ(heard[1].style, unsigned(fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2));
    // Refusing the deletion does not hold up the conversion: FMT1 is still there and bbInfo7 has
    // been made.
    EXPECT_TRUE(TableExists(&db, QStringLiteral("FMT1")));
    EXPECT_TRUE(TableExists(&db, QStringLiteral("bbInfo7")));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// An empty talk can neither tell nor ask. The module has to take the missing asker as a No, even
// though the tables hold a row that would otherwise raise the question.
TEST_F(ReportModule, WithoutAnAskerOldFormatReportsStay)
{
    CLxbbDataDatabase::CreateTables(&db);
    MakeOldFormatTables(true);
    lxtest::UiScript ui;
    module.UpgradeData(&db, {});
    EXPECT_TRUE(TableExists(&db, QStringLiteral("FMT1")));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The lists are filled in parallel: a code and its name share an index, and so do a group, its
// name and its tables.
TEST_F(ReportModule, RightsAndTheCopyableGroup)
{
    QStringList codes;
    QStringList names;
    module.GetRights(codes, names);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("03"), QStringLiteral("04")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("导出报表"), QStringLiteral("载入报表")}));

    QList<int> groups;
    QStringList groupNames;
    QStringList tables;
    module.GetCopyableTables(groups, groupNames, tables);
    EXPECT_EQ(groups, QList<int>{0});
    EXPECT_EQ(groupNames, QStringList{QStringLiteral("报表表样")});
    // One entry names two tables, parted by a blank, so whoever reads the list must split it.
    EXPECT_EQ(tables, QStringList{QStringLiteral("bbInfo bbInfo1")});
}

// Report 5 exists in both files under different names and report 6 only in the source. The target
// must keep its own 5, gain 6 with its layout and the catalogue row of its sub-table, and receive
// no sub-table figures.
TEST_F(ReportModule, CopyingLayoutsKeepsTheTargetsOwnReportsAndLeavesFiguresBehind)
{
    module.UpgradeData(&db, TalkInMessageBoxes());
    CDaoDatabase target;
    ASSERT_TRUE(CreateDatabase(&target, root + QStringLiteral("/2027.qkd")));
    AddVariableTable(target);
    module.UpgradeData(&target, TalkInMessageBoxes());
    CLxbbData five = reporttest::MakeGrid(2, 2, {QStringLiteral("源五")});
    five.sNa = QStringLiteral("源表五");
    CLxbbData six = reporttest::MakeGrid(2, 2, {QStringLiteral("源六")});
    six.sNa = QStringLiteral("源表六");
    CLxbbDataDatabase::SaveAllToDatabase(five, 5, QString(), false, &db);
    CLxbbDataDatabase::SaveAllToDatabase(six, 6, QString(), false, &db);
    // Gives source report 6 a sub-table with a figure and a name, so that the copy has something
    // to leave behind and something to take along.
    CLxbbData figures = reporttest::MakeGrid(2, 2, {QStringLiteral("99")});
    CLxbbDataDatabase::WriteSubTable(figures, 6, QStringLiteral("1"), true, &db);
    CLxbbDataDatabase::WriteTableName(figures, 6, QStringLiteral("1"), &db);
    CLxbbData own = reporttest::MakeGrid(2, 2, {QStringLiteral("目标五")});
    own.sNa = QStringLiteral("目标表五");
    CLxbbDataDatabase::SaveAllToDatabase(own, 5, QString(), false, &target);

    EXPECT_TRUE(module.CopyDataStep(1, 0, &db, &target, nullptr, {}));   // another step does nothing
    // Only the target's own report 5 is there, so the call above copied nothing although it
    // returned true.
    EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From bbInfo")), 1);
    ASSERT_TRUE(module.CopyDataStep(0, 0, &db, &target, nullptr, {}));
    ASSERT_TRUE(module.CopyDataStep(0, 0, &db, &target, nullptr, {}));   // a second run adds nothing

    EXPECT_EQ(SelectText(&target, QStringLiteral("Select Min(sNa) From bbInfo Where nNo=5")), QStringLiteral("目标表五"));
    CLxbbData copied;
    ASSERT_TRUE(CLxbbDataDatabase::LoadFromDatabase(copied, 6, QString(), false, &target));
    EXPECT_EQ(copied.sNa, QStringLiteral("源表六"));
    // One row after two runs: the second run found report 6 already present and did not add it
    // again.
    EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From bbInfo Where nNo=6")), 1);
    EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From bbInfo6")), 0);
    EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From bbInfo7 Where nNo=6 And sSubNo='1'")), 1);
    target.Close();
}

// The application object is new and no module is created in it, so there is no report template to
// open with. The call must explain this in a message and return null.
TEST_F(ReportModule, WithoutAReportTemplateNothingOpens)
{
    CLxApp app;
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("没有安装报表处理模块！"), fw::IDOK);
    EXPECT_EQ(CBbDataType::OpenReportDocument(QString(), true, 3, QString(), false), nullptr);
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_EQ(ui.Transcript().at(0).icon, unsigned(fw::MB_ICONERROR));
}

// The report tables as stored files hold them: what the declarations must
// still make.
const lxtest::StoredTable kStoredReportTables[] = {
    {"bbInfo",
     {"nNo LONG", "sNa CHAR(60)", "sCopyRight CHAR(10)", "sWritePsd CHAR(20)", "sReadPsd CHAR(20)", "nRowNum LONG",
      "nColNum LONG"},
     {"bbInfo(nNo)"}},
    {"bbInfo1",
     {"nNo LONG", "rectBound CHAR(30)", "rectStatic CHAR(30)", "sizePaper CHAR(12)", "bIsRowFirst LONG",
      "nScrFact LONG", "nLpFact LONG"},
     {"bbInfo1(nNo)"}},
    {"bbInfo2", {"nNo LONG", "sFlg CHAR(1)", "sValue CHAR(20)"}, {"bbInfo2(nNo,sFlg)"}},
    {"bbInfo3", {"nNo LONG", "sFlg CHAR(1)", "nxy LONG", "nValue LONG"}, {"bbInfo3(nNo,sFlg,nxy)"}},
    {"bbInfo4", {"nNo LONG", "sFlg CHAR(1)", "nx LONG", "ny LONG", "sValue CHAR(30)"}, {"bbInfo4(nNo,sFlg,nx,ny)"}},
    {"bbInfo5", {"nNo LONG", "sFlg CHAR(1)", "nx LONG", "ny LONG", "sValue CHAR(250)"}, {"bbInfo5(nNo,sFlg,nx,ny)"}},
    {"bbInfo6",
     {"nNo LONG", "sSubNo CHAR(15)", "nx LONG", "ny LONG", "sValue CHAR(250)"},
     {"bbInfo6(nNo,sSubNo,nx,ny)"}},
    {"bbInfo7", {"nNo LONG", "sSubNo CHAR(15)", "sNa CHAR(60)", "srptNo CHAR(20)"}, {"bbInfo7(nNo,sSubNo)"}},
};

// Compares columns and indexes with the stored shapes for a new file, for one from before named
// sub-tables and for damaged ones. Rows are checked as well, since remaking a damaged table from
// nothing would give the right shape but lose the data.
TEST_F(ReportModule, NewAndUpgradedFilesHoldTheReportTablesAsStoredFilesDo)
{
    const auto expectSameShapes = [&](CDaoDatabase& file) {
        for (const lxtest::StoredTable& table : kStoredReportTables) {
            SCOPED_TRACE(table.name.toStdString());
            EXPECT_EQ(lxtest::LayoutOf(file, table.name), table);
        }
    };
    {
        SCOPED_TRACE("new file");
        module.UpgradeData(&db, TalkInMessageBoxes());
        expectSameShapes(db);
    }
    const struct {
        const char* name;
        QStringList damage;
    } older[] = {
        {"before sub-tables", {}},
        // What an interrupted copy of a file can lack: a table, an index, a column.
        {"lacking parts",
         {"Drop Table bbInfo3", "Drop Index bbInfo2 On bbInfo2",
          "Insert Into bbInfo7(nNo,sSubNo,sNa) Values(1,'','资产负债表')", "Alter Table bbInfo7 Drop Column srptNo"}},
        // The page table is what tells a new file: the others are kept, not made again.
        {"lacking the page table",
         {"Drop Table bbInfo1", "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'','资产负债表','')"}},
    };
    for (const auto& c : older) {
        SCOPED_TRACE(c.name);
        CDaoDatabase file;
        ASSERT_TRUE(CreateDatabase(&file, lxtest::MakeTempDir(QStringLiteral("reportshape")) + QStringLiteral("/old.qkd")));
        AddVariableTable(file);
        // An empty damage list doubles as the mark for the file from before named sub-tables; this
        // decides which tables are made, what is inserted and whether a notice is due.
        const bool beforeSubTables = c.damage.isEmpty();
        for (const TableDeclaration& table : CLxbbDataDatabase::Tables()) {
            if (!beforeSubTables || (table.Name() != QLatin1String("bbInfo6") && table.Name() != QLatin1String("bbInfo7"))) {
                table.Create(&file);
            }
        }
        // The counts are written as plain numbers, so the -4 at the end shows that the upgrade
        // went through bbInfo in each case.
        file.Execute(QStringLiteral("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(1,'资产负债表',4,3)"));
        if (beforeSubTables) {
            NumberedSubTableValues().Create(&file);
            file.Execute(NumberedSubTableValues().InsertSql(), dbFailOnError, {1, 3, 0, 0, QStringLiteral("10")});
        }
        // The statements run in the order listed, after the tables and the bbInfo row exist,
        // because they drop parts of those tables or add to them.
        for (const QString& sql : c.damage) {
            file.Execute(sql);
        }
        lxtest::UiScript ui;
        // Only the conversion of numbered sub-tables is announced; missing tables, indexes and
        // columns are put back without a message.
        if (c.damage.isEmpty()) {
            ui.ExpectMessage(kUpgradeMessage, fw::IDOK);
        }
        module.UpgradeData(&file, TalkInMessageBoxes());
        expectSameShapes(file);
        // The rows stay.
        EXPECT_EQ(SelectText(&file, QStringLiteral("Select Min(sNa) From bbInfo7 Where nNo=1 And sSubNo=''")),
                  QStringLiteral("资产负债表"));
        EXPECT_EQ(SelectLong(&file, QStringLiteral("Select Min(nRowNum) From bbInfo Where nNo=1")), -4);
    }
}

} // namespace
