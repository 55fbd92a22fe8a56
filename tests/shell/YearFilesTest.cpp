/*
 * Checks the rules behind year files from the folder name an operator types to the transfer of
 * module data between two years. The early tests work on names and placeholder files, where only a
 * file's presence counts. The later ones build real files: CreateYearFile picks a source year and
 * carries identity, operators, rights and parameters, and RunCopySteps then carries the chosen
 * module groups. Each module step either goes through or is rolled back, and CopyStepsMessage
 * turns the outcome into what the operator reads. TwoYears supplies a filled 2016, from which most
 * of these tests make a 2017.
 */
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/PathHelpers.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWorkspace.h"
#include "shell/AccountSetSearch.h"
#include "shell/COperEnv.h"
#include "shell/YearEndTransfer.h"
#include "shell/YearFiles.h"
#include "tests/common/TestFiles.h"
#include "tests/shell/YearFileFixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

using lxtest::WriteFile;
using yeartest::AccountSet;

// Same extension as YearApp sets in its identity.
const QString kExt = QStringLiteral("qkd");

TEST(YearFolder, TypedFoldersAreCompletedOrRefused)
{
    struct Case {
        const char* typed;
        const char* expected;   // "" refused
    };
    // NormaliseYearFolder works on the text alone here, so this root need not exist on the
    // machine.
    const QString root = QStringLiteral("/home/u/Quorel数据/");
    const Case cases[] = {
        {"第二单位", "/home/u/Quorel数据/第二单位/"},      // a plain name lies under the data root
        {"单位/2016", "/home/u/Quorel数据/单位/2016/"},
        {"./单位/../第三单位", "/home/u/Quorel数据/第三单位/"},
        {"..", ""},                                    // out of the root
        {"../其他", ""},
        {"单位/../../其他", ""},
        {".", ""},                                     // the root itself holds account sets
        {"/srv/账套/data", "/srv/账套/data/"},          // an absolute folder stays where it was typed
        {"/srv/data/", "/srv/data/"},
        {"\\srv\\data", "/srv/data/"},                // typed with backslashes
        {"/srv//data", ""},                            // two separators in a row
        {"/srv/a?b", ""},
        {"/srv/a*b", ""},
        {"/srv/a:b", ""},
        {"/srv/a|b", ""},
        {"/srv/\"a\"", ""},
        {"/srv/<a>", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Dots are resolved before the result is held against the root. In 单位/../../其他 the first
        // .. cancels 单位 and the second leaves the root, so it is refused; ./单位/../第三单位 ends up
        // inside and is accepted. An accepted folder has forward slashes and ends with one.
        EXPECT_EQ(NormaliseYearFolder(QString::fromUtf8(c.typed), root), QString::fromUtf8(c.expected)) << c.typed;
    }
    // Without an absolute root a relative name has nowhere to go.
    EXPECT_EQ(NormaliseYearFolder(QStringLiteral("第二单位"), QString()), QString());
}

TEST_F(AccountSet, APlainNameIsMadeUnderTheDataRootAndNowhereElse)
{
    const QString made = PrepareYearFolder(QStringLiteral("第二单位"), root);
    // root has no closing slash here, unlike the one in the table above; the separator is
    // supplied.
    EXPECT_EQ(made, root + QStringLiteral("/第二单位/"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/第二单位")).isDir());
    EXPECT_EQ(PrepareYearFolder(QStringLiteral("../逃出"), root), QString());
    // The parent of root is where ../逃出 would have landed. A refusal must not leave a folder
    // behind.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(root).path() + QStringLiteral("/逃出")));
}

TEST_F(AccountSet, MissingFoldersAreMadeDownTheWholePath)
{
    // None of the three levels exists yet, and the path is absolute, so root plays no part in
    // where it goes.
    const QString typed = root + QStringLiteral("/新单位/2017/data");
    EXPECT_EQ(PrepareYearFolder(typed, root), typed + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(typed).isDir());

    // A file where a folder should be cannot become one.
    WriteFile(root + QStringLiteral("/plain"), "x");
    EXPECT_EQ(PrepareYearFolder(root + QStringLiteral("/plain/data"), root), QString());
}

TEST_F(AccountSet, NewYearsAndTheirSources)
{
    const QStringList listed{QStringLiteral("2014"), QStringLiteral("2016")};
    // 1990 is the first year allowed. A year also needs four digits and must not be in the list
    // already.
    EXPECT_FALSE(IsNewYearAllowed(QStringLiteral("1989"), listed));
    EXPECT_FALSE(IsNewYearAllowed(QStringLiteral("199"), listed));
    EXPECT_FALSE(IsNewYearAllowed(QStringLiteral("2016"), listed));
    EXPECT_TRUE(IsNewYearAllowed(QStringLiteral("1990"), listed));

    // The listed years' files, and one the list does not hold.
    for (const char* year : {"2014", "2016", "2015"}) {
        // The content does not matter: choosing a source year does not open the file.
        WriteFile(PathOf(QString::fromLatin1(year)), "x");
    }
    // 2015 has a file but is not listed, so it is no candidate. 2014 and 2016 are equally near,
    // and the earlier year wins.
    EXPECT_EQ(ChooseSourceYear(folder, listed, QStringLiteral("2015"), kExt), QStringLiteral("2014"));
    EXPECT_EQ(ChooseSourceYear(folder, listed, QStringLiteral("2017"), kExt), QStringLiteral("2016"));
    // No listed year lies before 2013, so the nearest later one is taken.
    EXPECT_EQ(ChooseSourceYear(folder, listed, QStringLiteral("2013"), kExt), QStringLiteral("2014"));
    // However far back the nearest listed year lies.
    EXPECT_EQ(ChooseSourceYear(folder, listed, QStringLiteral("2030"), kExt), QStringLiteral("2016"));
    // Files in the folder do not help when the list is empty.
    EXPECT_EQ(ChooseSourceYear(folder, {}, QStringLiteral("2013"), kExt), QString());

    // The shift counts in years and keeps month and day, except that 29 February becomes the 28th
    // in a year without it. Text that is not a full eight-digit date comes back as it was.
    EXPECT_EQ(ShiftPeriodDate(QStringLiteral("20160101"), 1), QStringLiteral("20170101"));
    EXPECT_EQ(ShiftPeriodDate(QStringLiteral("20161231"), -2), QStringLiteral("20141231"));
    EXPECT_EQ(ShiftPeriodDate(QStringLiteral("20160229"), 1), QStringLiteral("20170228"));
    EXPECT_EQ(ShiftPeriodDate(QStringLiteral("2016"), 1), QStringLiteral("2016"));
}

TEST_F(AccountSet, ListedAreTheFilesTheCheckAccepts)
{
    MakeYear(QStringLiteral("2016"));
    MakeYear(QStringLiteral("2014"), {QStringLiteral("2016")});
    // A two-digit name or another extension is ruled out by the file name, so these two never
    // reach the check.
    WriteFile(folder + QStringLiteral("16.qkd"), "x");
    WriteFile(folder + QStringLiteral("2015.mdb"), "x");
    WriteFile(folder + QStringLiteral("2013.qkd"), "x");
    QStringList asked;
    // The check has the last word on a well-named file, and it notes each one it is asked about.
    const QStringList years = ListYearFiles(folder, kExt, [&](const QString& path) {
        asked << QFileInfo(path).fileName();
        return !path.endsWith(QStringLiteral("2013.qkd"));
    });
    EXPECT_EQ(years, (QStringList{QStringLiteral("2014"), QStringLiteral("2016")}));
    // Only the set of questions matters, not their order, while the list of years itself is
    // expected in ascending order.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("2013.qkd"), QStringLiteral("2014.qkd"), QStringLiteral("2016.qkd")}));
}

// A year file whose extension is written in capitals ("2015.QKD", as a copy
// from another file system names it) is the configuration's own: listed,
// found, and named by its own name wherever a path to it is given.
TEST_F(AccountSet, AYearFileWithItsExtensionInCapitalsIsOneOfTheSetByItsOwnName)
{
    MakeYear(QStringLiteral("2015"));
    MakeYear(QStringLiteral("2016"), {QStringLiteral("2015")});
    const QString capitals = folder + QStringLiteral("2015.QKD");
    // On a file system that tells capitals apart, 2015.qkd no longer exists after this, so a path
    // put together from the year and the extension would miss the file.
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("2015.qkd"), capitals));

    // The whole extension is compared without regard to case; a longer one or one with another
    // letter is not a match.
    EXPECT_TRUE(IsDataFileExtension(QStringLiteral("QKD"), kExt));
    EXPECT_TRUE(IsDataFileExtension(QStringLiteral("Qkd"), kExt));
    EXPECT_FALSE(IsDataFileExtension(QStringLiteral("qkd2"), kExt));
    EXPECT_FALSE(IsDataFileExtension(QStringLiteral("gkd"), kExt));

    // The new year file dialog's list, and the path of a listed year.
    EXPECT_EQ(ListYearFiles(folder, kExt, [](const QString& path) { return QFileInfo(path).isFile(); }),
              (QStringList{QStringLiteral("2015"), QStringLiteral("2016")}));
    EXPECT_EQ(YearFilePath(folder, QStringLiteral("2015"), kExt), capitals);
    EXPECT_EQ(YearFilePath(folder, QStringLiteral("2016"), kExt), folder + QStringLiteral("2016.qkd"));
    // A year without a file is named with the configuration's own code.
    EXPECT_EQ(YearFilePath(folder, QStringLiteral("2017"), kExt), folder + QStringLiteral("2017.qkd"));

    // The account-set search, as the login's search button runs it.
    AccountSetSearch search(kExt);
    // The search has to run before YearsOf and YearFilePath have anything to answer from.
    search.SearchFolder(folder);
    EXPECT_EQ(search.YearsOf(folder), (QStringList{QStringLiteral("2015"), QStringLiteral("2016")}));
    EXPECT_EQ(search.YearFilePath(folder, QStringLiteral("2015")), capitals);

    // The session's year before, and the year file opened by a name given
    // without its extension.
    COperEnv env;
    // A separate session beside the application's own, opened without an operator.
    ASSERT_TRUE(env.Open(folder + QStringLiteral("2016.qkd"), QString(), false, kExt));
    // true asks for the year before the open one, false for the year after, as used below.
    EXPECT_EQ(env.GetAdjacentYearFile(true), capitals);
    ASSERT_TRUE(env.Open(folder + QStringLiteral("2015"), QString(), false, kExt));
    EXPECT_EQ(env.GetFilePath(), capitals);
    EXPECT_EQ(env.GetAdjacentYearFile(false), folder + QStringLiteral("2016.qkd"));
}

TEST_F(AccountSet, FirstFileGetsTheInitialRowsAndEveryModulesTables)
{
    // No year is listed, so nothing is copied and the rows checked here are the initial ones.
    MakeYear(QStringLiteral("2016"));
    EXPECT_EQ(Count(QStringLiteral("2016"), QStringLiteral("SELECT Max(PY) FROM SYSTAB")), 2016);
    EXPECT_EQ(Query(QStringLiteral("2016"), QStringLiteral("SELECT RTrim(OPNO) FROM OPR ORDER BY OPNO"), 1),
              (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    const QList<ParamRec> periods = Params(QStringLiteral("2016"), lxtest::ParamsOf(ParamCode::BusinessPeriods));
    // Counts only values of eight characters, the length of a date such as 20160101. A year has 13
    // periods.
    EXPECT_EQ(std::count_if(periods.begin(), periods.end(), [](const ParamRec& row) { return row.CsVal.size() == 8; }), 13);
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, PathOf(QStringLiteral("2016"))));
    // These tables come from the modules' UpgradeData, which shows that both modules were run on
    // the new file.
    for (const char* table : {"Acc", "Bal", "Rpt", "RptCell"}) {
        EXPECT_TRUE(TableExists(&db, QString::fromLatin1(table))) << table;
    }
}

// The year 2016 of a unit with a third operator, its own rights, parameters
// that stay behind, and data in every module group.
class TwoYears : public AccountSet {
protected:
    // Only 2016 exists after this; a test makes the second year itself, mostly from Listed().
    void SetUp() override
    {
        AccountSet::SetUp();
        MakeYear(QStringLiteral("2016"));
        Exec(QStringLiteral("2016"), {
            QStringLiteral("Update Systab Set NA='河西区财政所',KJ='王会计',AN='1234567890',T1='李所长',T13='备注'"),
            QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','出纳','')"),
            QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('103','0006')"),
            QStringLiteral("INSERT INTO Acc(KNo,NA) VALUES('101','现金')"),
            QStringLiteral("INSERT INTO Acc(KNo,NA) VALUES('102','银行存款')"),
            QStringLiteral("INSERT INTO Bal(KNo,MY) VALUES('101',500)"),
            QStringLiteral("INSERT INTO Rpt(nNo,sNa) VALUES(1,'资产负债表')"),
            QStringLiteral("INSERT INTO RptCell(nNo,nx,sText) VALUES(1,1,'资产')"),
        });
        // Codes 9000 and 6 must not reach a new year, while code 77 must; the first test below
        // counts them in 2017.
        PutParams(QStringLiteral("2016"), {lxtest::Param(9000, 1, "", "上次查询"), lxtest::Param(6, 1, "", "x"),
                                           lxtest::Param(77, 1, "留下", "y")});
    }

    QStringList Listed() const
    {
        // Takes any file with a fitting name. The folder is read on each call, so years made in
        // the meantime are included.
        return ListYearFiles(folder, kExt, [](const QString&) { return true; });
    }
};

TEST_F(TwoYears, NewYearCarriesIdentityOperatorsRightsAndChosenGroupsOnly)
{
    // The list is drawn up before the file is made, so 2017 cannot be its own source.
    MakeYear(QStringLiteral("2017"), Listed());
    const QString y = QStringLiteral("2017");
    // PY must be the new year, while name, supervisor, code, representative and remark come from
    // the source row.
    EXPECT_EQ(Query(y, QStringLiteral("SELECT RTrim(NA),RTrim(KJ),RTrim(AN),RTrim(T1),RTrim(T13),RTrim(JT),CStr(PY),CStr(MM) FROM SYSTAB"), 8),
              QStringList{QStringLiteral("河西区财政所|王会计|1234567890|李所长|备注|031|2017|0")});
    EXPECT_EQ(Query(y, QStringLiteral("SELECT RTrim(OPNO) FROM OPR ORDER BY OPNO"), 1),
              (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
    EXPECT_EQ(Query(y, QStringLiteral("SELECT RTrim(PWR) FROM PWR WHERE OPNO='103'"), 1), QStringList{"0006"});
    // Comparing totals also catches rights of the other operators that were lost or entered twice.
    EXPECT_EQ(Count(y, QStringLiteral("SELECT Count(*) FROM PWR")), Count(QStringLiteral("2016"), QStringLiteral("SELECT Count(*) FROM PWR")));

    // The periods moved into the new year, so the file opens without a rebuild.
    ParamRec param;
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, PathOf(y)));
    QList<ParamRec> periods;
    // Each date moved on by a year: 20160101 became 20170101, and the last period ends on
    // 20171231.
    EXPECT_EQ(param.LoadList(4, periods, &db), 13);
    EXPECT_EQ(periods.first().CsVal, QStringLiteral("20170101"));
    EXPECT_EQ(periods.last().CsVal, QStringLiteral("20171231"));
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(9000) || lxtest::ParamsOf(6)), 0);
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(77)), 1);
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamAt(9133, 1)), 1);

    // Module data waits for the transfer; the operator chooses the accounts only.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From Acc")), 0);
    CDaoDatabase source;
    ASSERT_TRUE(OpenDatabase(&source, PathOf(QStringLiteral("2016"))));
    // 1000 is group 0 of module 1. The names run parallel to the codes, and the source comes
    // before the target.
    const QList<CopyStepFailure> failures =
        RunCopySteps({1000}, {QStringLiteral("会计科目")}, &source, &db);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From Acc")), 2);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From Bal")), 0);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From Rpt")), 0);
    // A single 0 means one call with kind 0 and item 0. It also shows that making the two year
    // files ran no copy step.
    EXPECT_EQ(app.ledger->steps, QList<int>{0});
}

TEST_F(TwoYears, SourceIsTheNearestListedYear)
{
    // The order matters, as each file can be the source of the next. 2014 can only come from 2016,
    // two years back; 2015 then has 2014 and 2016 at equal distance and takes the earlier; 2013
    // comes from 2014.
    MakeYear(QStringLiteral("2014"), Listed());
    MakeYear(QStringLiteral("2015"), Listed());
    MakeYear(QStringLiteral("2013"), Listed());
    const QList<ParamRec> periods = Params(QStringLiteral("2015"), lxtest::ParamsOf(ParamCode::BusinessPeriods) &&
                                                                       Condition::BeginsWith("CSVAL", "2015"));
    // All 13 periods must start with 2015, whichever year they were shifted from.
    EXPECT_EQ(periods.size(), 13);
    // Called directly because the test needs the result, which MakeYear keeps to itself. Nothing
    // lies before 2012, so the nearest later year, 2013, is the source.
    const NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2012"), kExt, Listed());
    EXPECT_EQ(made.sourceYear, QStringLiteral("2013"));
    EXPECT_EQ(made.status, NewYearFileResult::Created);
}

TEST_F(TwoYears, AFileThatFailsIsRemovedAndAnExistingOneIsNeverTouched)
{
    // The source named by the list does not open.
    WriteFile(PathOf(QStringLiteral("2015")), "not a database");
    // The list names 2015 alone. The good 2016 file in the same folder is not tried in its place.
    NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2017"), kExt, {QStringLiteral("2015")});
    EXPECT_EQ(made.status, NewYearFileResult::SourceOpenFailed);
    EXPECT_EQ(made.sourcePath, PathOf(QStringLiteral("2015")));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("2017"))));

    // The source has no identity row: the copy fails and takes nothing with it.
    Exec(QStringLiteral("2016"), {QStringLiteral("DELETE FROM SYSTAB")});
    made = CreateYearFile(app, folder, QStringLiteral("2017"), kExt, {QStringLiteral("2016")});
    EXPECT_EQ(made.status, NewYearFileResult::CopyFailed);
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("2017"))));
    // The pattern also finds any file whose name merely starts with 2017, so leftovers beside the
    // year file would be noticed.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("2017*")}, QDir::Files).isEmpty());

    // A file of that name is there already (not a year file the list accepts).
    made = CreateYearFile(app, folder, QStringLiteral("2015"), kExt, {QStringLiteral("2016")});
    EXPECT_EQ(made.status, NewYearFileResult::CreateFailed);
    QFile kept(PathOf(QStringLiteral("2015")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Comparing the bytes shows that the refused attempt neither emptied nor replaced the file.
    EXPECT_EQ(kept.readAll(), QByteArray("not a database"));
}

TEST_F(TwoYears, AFailingModuleStepLeavesItsTablesAsTheyWereAndIsReported)
{
    MakeYear(QStringLiteral("2017"), Listed());
    // Row 9 is in the target only. After a failed step the table must hold exactly this row again.
    Exec(QStringLiteral("2017"), {QStringLiteral("INSERT INTO Rpt(nNo,sNa) VALUES(9,'自编表')")});
    Exec(QStringLiteral("2016"), {QStringLiteral("INSERT INTO Rpt(nNo,sNa) VALUES(2,'收支表')")});
    QList<int> codes;
    QStringList names;
    QStringList tables;
    app.GetCopyableTableGroups(codes, names, tables);
    // Each code is the module number times 1000 plus the group: 1 * 1000 + 1 gives 1001, and
    // module 3 starts at 3000.
    ASSERT_EQ(codes, (QList<int>{1000, 1001, 3000}));

    // Both rounds use the same two files. The second finds accounts and balances already carried
    // by the first, and their counts must not grow.
    for (auto failure : {yeartest::ReportModule::Failure::Refuse, yeartest::ReportModule::Failure::Throw}) {
        app.reports->failure = failure;
        CDaoDatabase source;
        CDaoDatabase target;
        ASSERT_TRUE(OpenDatabase(&source, PathOf(QStringLiteral("2016"))));
        ASSERT_TRUE(OpenDatabase(&target, PathOf(QStringLiteral("2017"))));
        CopyStepsDone done;
        // The empty braces mean that nobody is there to ask. done collects what went through,
        // while the failures are the return value.
        const QList<CopyStepFailure> failures = RunCopySteps(codes, names, &source, &target, {}, &done);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(done.names, (QStringList{QStringLiteral("会计科目"), QStringLiteral("会计账余额")}));
        EXPECT_EQ(failures[0].code, 3000);
        EXPECT_EQ(failures[0].name, QStringLiteral("报表表样"));
        // A refused step has no reason to give, while an exception supplies one.
        EXPECT_EQ(failures[0].reason.isEmpty(), failure == yeartest::ReportModule::Failure::Refuse);
        // The rows it had copied before failing went back out.
        EXPECT_EQ(yeartest::Rows(&target, QStringLiteral("SELECT CStr(nNo) FROM Rpt"), 1), QStringList{"9"});
        EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From RptCell")), 0);
        // The first module's groups went through.
        EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From Acc")), 2);
        EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From Bal")), 1);
        // Level 0 means that no transaction was left open, so later writes to the target do not
        // hang on an unfinished one.
        EXPECT_EQ(target.m_pWorkspace->GetTransactionLevel(), 0);

        const QString message = CopyStepsMessage(failures, done);
        EXPECT_TRUE(message.startsWith(QStringLiteral("下列项目未能结转，其数据保持原样：\n    报表表样")))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("\n已结转：会计科目、会计账余额"))) << message.toStdString();
    }
    // Without failures or carried groups the message is the bare closing line.
    EXPECT_EQ(CopyStepsMessage({}), QStringLiteral("结转完毕！"));
    CopyStepsDone carried;
    carried.names = QStringList{QStringLiteral("会计科目"), QStringLiteral("报表表样")};
    carried.notes = QStringList{QStringLiteral("一条注记")};
    // Carried groups share one line, and each part starts on a new line, with notes after the
    // groups.
    EXPECT_EQ(CopyStepsMessage({}, carried), QStringLiteral("结转完毕！\n已结转：会计科目、报表表样\n一条注记"));
}

// A step the operator answers no is his choice, not a failure: rolled back
// like one, and told as what he chose (the step's note, else the group's
// name) with an information icon; without anyone to ask, the step is
// refused, which is a failure.
TEST_F(TwoYears, AStepTheOperatorDeclinesIsRolledBackAndToldAsHisChoice)
{
    MakeYear(QStringLiteral("2017"), Listed());
    Exec(QStringLiteral("2016"), {QStringLiteral("INSERT INTO Rpt(nNo,sNa) VALUES(2,'收支表')")});
    QList<int> codes;
    QStringList names;
    QStringList tables;
    app.GetCopyableTableGroups(codes, names, tables);
    app.reports->failure = yeartest::ReportModule::Failure::Ask;
    struct Case {
        bool asker;
        bool answer;
        const char* note;
        int failed;
        const char* declined;   // the message's first line, "" none
        const char* rows;
    };
    // The first two cases decline with and without a note, the third has nobody to ask, and the
    // fourth agrees. Only the third counts as a failure, and only the fourth leaves rows 1 and 2
    // in Rpt. The third sets a note too, yet its message opens with the failure heading.
    const Case cases[] = {
        {true, false, "没有复制报表：按您的选择。", 0, "没有复制报表：按您的选择。", ""},
        {true, false, "", 0, "按您的选择未结转：报表表样", ""},
        {false, false, "没有复制报表：按您的选择。", 1, "下列项目未能结转，其数据保持原样：", ""},
        {true, true, "", 0, "结转完毕！", "1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asker << c.answer << c.note);
        app.reports->note = QString::fromUtf8(c.note);
        CDaoDatabase source;
        CDaoDatabase target;
        ASSERT_TRUE(OpenDatabase(&source, PathOf(QStringLiteral("2016"))));
        ASSERT_TRUE(OpenDatabase(&target, PathOf(QStringLiteral("2017"))));
        // Gives each case an empty table, so rows found later were copied in that same case.
        target.Execute(QStringLiteral("DELETE FROM Rpt"));
        QStringList asked;
        UserTalk talk;
        // In the third case ask stays unset, which is how a run without an operator looks to the
        // step.
        if (c.asker) {
            talk.ask = [&](const UserMessage& question) {
                asked << question.text;
                return c.answer;
            };
        }
        CopyStepsDone done;
        const QList<CopyStepFailure> failures = RunCopySteps(codes, names, &source, &target, talk, &done);
        EXPECT_EQ(failures.size(), c.failed);
        EXPECT_EQ(asked, c.asker ? QStringList{QStringLiteral("仍要复制报表吗？")} : QStringList());
        // A declined group is listed apart from the failures, and only when someone was really
        // asked.
        EXPECT_EQ(done.declined, c.asker && !c.answer ? QStringList{QStringLiteral("报表表样")} : QStringList());
        EXPECT_EQ(yeartest::Rows(&target, QStringLiteral("SELECT CStr(nNo) FROM Rpt"), 1).join(QLatin1Char(',')),
                  QString::fromUtf8(c.rows));
        const QString message = CopyStepsMessage(failures, done, QStringLiteral("年度文件已建立。"));
        // Only the first line depends on the outcome. The text passed in and the carried groups
        // follow it in all four cases, as the next check shows.
        EXPECT_EQ(message.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.declined)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("\n年度文件已建立。\n已结转：会计科目、会计账余额")))
            << message.toStdString();
        // Error for the case with nobody to ask, information for the two declined ones, none when
        // all went through.
        EXPECT_EQ(CopyStepsIcon(failures, done, 0),
                  c.failed ? unsigned(fw::MB_ICONERROR) : c.asker && !c.answer ? unsigned(fw::MB_ICONINFORMATION) : 0u);
    }
}

TEST_F(TwoYears, RunningTheTransferTwiceAddsNothing)
{
    MakeYear(QStringLiteral("2017"), Listed());
    QList<int> codes;
    QStringList names;
    QStringList tables;
    app.GetCopyableTableGroups(codes, names, tables);
    CDaoDatabase source;
    CDaoDatabase target;
    ASSERT_TRUE(OpenDatabase(&source, PathOf(QStringLiteral("2016"))));
    ASSERT_TRUE(OpenDatabase(&target, PathOf(QStringLiteral("2017"))));
    for (int run = 0; run < 2; ++run) {
        // The second run meets rows whose keys are already in the target. It must succeed without
        // adding them again.
        EXPECT_TRUE(RunCopySteps(codes, names, &source, &target).isEmpty());
        EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From Acc")), 2);
        EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From Bal")), 1);
        EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From Rpt")), 1);
        EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From RptCell")), 1);
    }
}

TEST_F(TwoYears, GroupsAreEmptyUntilATableHoldsARow)
{
    MakeYear(QStringLiteral("2017"), Listed());
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, PathOf(QStringLiteral("2017"))));
    // No table names, stray blanks between names and a table that does not exist all count as
    // empty and raise no error.
    EXPECT_TRUE(IsGroupEmpty(&db, QString()));
    EXPECT_TRUE(IsGroupEmpty(&db, QStringLiteral(" Rpt  RptCell ")));
    EXPECT_TRUE(IsGroupEmpty(&db, QStringLiteral("NoSuchTable")));
    db.Execute(QStringLiteral("INSERT INTO RptCell(nNo,nx,sText) VALUES(1,1,'x')"));
    // One row in one table is enough: Rpt is still empty, but the group as a whole holds data.
    EXPECT_FALSE(IsGroupEmpty(&db, QStringLiteral("Rpt RptCell")));
}

TEST_F(AccountSet, PreviousYearIsTheNearestAcceptedWithinTenYears)
{
    for (const char* year : {"2005", "2014", "2015"}) {
        // Placeholder files will do, as the search goes by file names and by the check passed in.
        WriteFile(PathOf(QString::fromLatin1(year)), "x");
    }
    const auto refuse2015 = [](const QString& path) { return !path.endsWith(QStringLiteral("2015.qkd")); };
    // Going back from 2016, the check turns 2015 down and 2014 is the next one found.
    EXPECT_EQ(FindPreviousYearFile(folder, 2016, kExt, kCarrySourceReach, refuse2015), PathOf(QStringLiteral("2014")));
    // The year just before, whatever the check: 2015's file is there.
    EXPECT_EQ(FindPreviousYearFile(folder, 2016, kExt, kYearJustBefore), PathOf(QStringLiteral("2015")));
    // There is no 2016 file, and with this reach the search does not go on to 2015.
    EXPECT_EQ(FindPreviousYearFile(folder, 2017, kExt, kYearJustBefore), QString());
    QFile::remove(PathOf(QStringLiteral("2014")));
    // With 2014 gone only 2005 is left, 11 years before 2016 and so out of reach. Seen from 2015
    // it is exactly 10 years back, which still counts.
    EXPECT_EQ(FindPreviousYearFile(folder, 2016, kExt, kCarrySourceReach, refuse2015), QString());
    EXPECT_EQ(FindPreviousYearFile(folder, 2015, kExt, kCarrySourceReach, refuse2015), PathOf(QStringLiteral("2005")));
}

TEST_F(AccountSet, AYearFileInUseIsNotDeleted)
{
    MakeYear(QStringLiteral("2016"));
    {
        // The inner block keeps the database open during the first attempt and closes it before
        // the second.
        CDaoDatabase open;
        ASSERT_TRUE(OpenDatabase(&open, PathOf(QStringLiteral("2016"))));
        EXPECT_FALSE(DeleteYearFile(PathOf(QStringLiteral("2016"))));
        EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("2016"))));
    }
    EXPECT_TRUE(DeleteYearFile(PathOf(QStringLiteral("2016"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("2016"))));
    // A file that is already gone is reported as not deleted.
    EXPECT_FALSE(DeleteYearFile(PathOf(QStringLiteral("2016"))));
}

TEST_F(AccountSet, UnitIdentityIsWrittenQuoted)
{
    MakeYear(QStringLiteral("2016"));
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, PathOf(QStringLiteral("2016"))));
    // The apostrophe would end the SQL text early if it were not escaped, so the name must read
    // back exactly as given. The arguments go to NA, AN, KJ and T1 in that order.
    UpdateUnitIdentity(&db, QStringLiteral("O'Neil单位"), QStringLiteral("12"), QStringLiteral("张三"), QStringLiteral("李四"));
    EXPECT_EQ(yeartest::Rows(&db, QStringLiteral("SELECT RTrim(NA),RTrim(AN),RTrim(KJ),RTrim(T1) FROM SYSTAB"), 4),
              QStringList{QStringLiteral("O'Neil单位|12|张三|李四")});
    // Tabs and line ends are trimmed as well as blanks, at both ends.
    EXPECT_EQ(TrimIdentityText(QStringLiteral(" \t张三\r\n")), QStringLiteral("张三"));
}

} // namespace
