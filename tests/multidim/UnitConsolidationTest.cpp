// Consolidation of lower units: unit files found by their Path, structure
// and item checks, imports replacing a unit's earlier ones, deletion by
// month or year, and the batch report.
#include "core/ParamCodes.h"
#include "fiscal/DimItemListDialog.h"
#include "fiscal/UnitConsolidation.h"
#include "multidim/UnitConsolidationCommands.h"
#include "resources/ProgramResources.h"
#include "shell/COperEnv.h"
#include "tests/common/FixedClock.h"
#include "tests/common/ParamRows.h"
#include "tests/multidim/MultidimFixture.h"
#include "tests/multidim/UnitExchangeShown.h"
#include "ui/UserMessageBox.h"

#include <QAbstractItemView>
#include <QFile>

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Consolidation : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        Chart(&db);
        Unit(QStringLiteral("901"), QStringLiteral("东城"), &east, {40, 10, 5});
        Unit(QStringLiteral("902"), QStringLiteral("西城"), &west, {7, 2, 1});
    }
    void Chart(CDaoDatabase* in)
    {
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2", "", "", "9"}, in);
        AddItem(QStringLiteral("101"), QStringLiteral("道路"), in);
        AddItem(QStringLiteral("10101"), QStringLiteral("东路"), in);
        AddItem(QStringLiteral("201"), QStringLiteral("办公室"), in);
    }
    // A unit item of the summary with its own year file (folder named
    // after the unit, relative to the summary's folder): an opening, a
    // reviewed movement in 02, one in 03 and an unreviewed one.
    void Unit(const QString& code, const QString& name, CDaoDatabase* file, const QList<double>& amounts)
    {
        const QString unitFolder = folder + code + QLatin1Char('/');
        QDir().mkpath(unitFolder);
        const NewYearFileResult made = CreateYearFile(app, unitFolder, QStringLiteral("2017"), QStringLiteral("qkd"), {});
        ASSERT_EQ(made.status, NewYearFileResult::Created);
        ASSERT_TRUE(OpenDatabase(file, made.path));
        Chart(file);
        AddPmRow(QStringLiteral("01"), QString(), QStringLiteral("501"), {"10101", "201"}, 1, amounts[0],
                 QStringLiteral("4"), QStringLiteral("0"), file);
        AddPmRow(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, amounts[1],
                 QStringLiteral("4"), QStringLiteral("0"), file);
        AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, -1, amounts[2],
                 QStringLiteral("4"), QStringLiteral("0"), file);
        AddPmRow(QStringLiteral("03"), QStringLiteral("0002"), QStringLiteral("501"), {"10101", "201"}, 1, 1000,
                 QStringLiteral("0"), QStringLiteral("0"), file);
        CCkKm item(LedgerItems(), code);
        item.NA = name;
        item.Path = code + QLatin1Char('/');
        ASSERT_TRUE(item.Add(&db));
    }
    // As the commands do: why the file did not open is shown.
    static bool Opened(const CCkKm& unit, CDaoDatabase* file)
    {
        UserMessage why;
        const bool opened = OpenUnitAccountSet(unit, GetYearDatabase(), file, true, &why);
        ShowUserMessage(why);
        return opened;
    }
    double UnitBalance(const QString& unit)
    {
        return Sum(QStringLiteral("Select iif(Count(*)>0,Sum(F*MY),0) From PM Where JC='1' And KNO4='%1'").arg(unit));
    }

    // Who backs up in the fixture's session, and a unit as the batch hands it on.
    UnitBackupAuthor Author()
    {
        return {.productId = app.GetProductId(),
                .year = 2017,
                .edition = QStringLiteral("qkd"),
                .createTables = [this](CDaoDatabase* d) { app.CreateSystemTables(d); }};
    }
    UnitBackupTarget East()
    {
        return {QStringLiteral("01"), &east, {QDir::cleanPath(folder + QStringLiteral("902/2017.qkd"))}};
    }

    CDaoDatabase east;
    CDaoDatabase west;
};

TEST_F(Consolidation, UnitFilesAreFoundByPathBesideTheYearFile)
{
    CCkKm unit(LedgerItems(), QStringLiteral("903"));
    unit.NA = QStringLiteral("南城");
    unit.Path = QStringLiteral("/u/A/");
    EXPECT_EQ(UnitYearFilePath(unit, &db), QStringLiteral("/u/A/2017.qkd"));
    unit.Path = QStringLiteral("901");
    EXPECT_EQ(UnitYearFilePath(unit, &db), QDir::cleanPath(folder + QStringLiteral("901/2017.qkd")));
    CDaoDatabase file;
    lxtest::UiScript ui;
    unit.Path.clear();
    ui.ExpectMessage(QStringLiteral("南城未定义有效账套路径！"), fw::IDOK);
    EXPECT_FALSE(Opened(unit, &file));
    unit.Path = QStringLiteral("/u/A/");
    ui.ExpectMessage(QStringLiteral("文件“/u/A/2017.qkd”不存在！"), fw::IDOK);
    EXPECT_FALSE(Opened(unit, &file));
    EXPECT_FALSE(OpenUnitAccountSet(unit, &db, &file));
}

TEST_F(Consolidation, UnitsComeInWithTheirReviewedTotalsAndGoByMonthOrYear)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据汇入完毕！"), fw::IDOK);
    ASSERT_TRUE(ImportSelectedUnits(*app.ledger, LedgerItems().Levels(), {QStringLiteral("01"), QStringLiteral("02")}, &db));
    EXPECT_DOUBLE_EQ(UnitBalance(QStringLiteral("901")), 45);
    EXPECT_DOUBLE_EQ(UnitBalance(QStringLiteral("902")), 8);
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(TT)+' '+Rtrim(Cer)+' '+Rtrim(T) From PM Where KNO4='901' Order By TT")),
                ElementsAre(QStringLiteral("01  20170101"), QStringLiteral("02 0000 20170228"),
                            QStringLiteral("03 0000 20170331")));
    // A second import leaves one set of rows.
    ui.ExpectMessage(QStringLiteral("数据汇入完毕！"), fw::IDOK);
    ASSERT_TRUE(ImportSelectedUnits(*app.ledger, LedgerItems().Levels(), {QStringLiteral("01")}, &db));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where KNO4='901'")), 3);

    ui.ExpectMessage(QStringLiteral("真的要删除被选择单位03月的报入数据吗？"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("数据删除完毕！"), fw::IDOK);
    ASSERT_TRUE(DeleteSelectedUnitData(*app.ledger, {QStringLiteral("01")}, QStringLiteral("03"), &db));
    EXPECT_DOUBLE_EQ(UnitBalance(QStringLiteral("901")), 50);
    ui.ExpectMessage(QStringLiteral("真的要删除被选择单位全年的报入数据吗？"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("数据删除完毕！"), fw::IDOK);
    ASSERT_TRUE(DeleteSelectedUnitData(*app.ledger, {QStringLiteral("01")}, QString(), &db));
    EXPECT_DOUBLE_EQ(UnitBalance(QStringLiteral("901")), 0);
    EXPECT_DOUBLE_EQ(UnitBalance(QStringLiteral("902")), 8);
}

TEST_F(Consolidation, SkippedUnitsAreNamedWithTheirReasonsInsteadOfSuccess)
{
    CCkKm lost(LedgerItems(), QStringLiteral("903"));
    lost.NA = QStringLiteral("南城");
    ASSERT_TRUE(lost.Add(&db));
    // The west unit keeps an item the summary splits.
    AddItem(QStringLiteral("1010101"), QStringLiteral("东路一段"));
    lxtest::UiScript ui;
    for (int i = 0; i < 4; ++i) {
        ui.ExpectMessage(fw::IDOK);
    }
    EXPECT_FALSE(ImportSelectedUnits(*app.ledger, LedgerItems().Levels(), {QStringLiteral("0")}, &db));
    const QStringList messages = ui.Messages();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_THAT(messages[0].toStdString(), HasSubstr("下列多维子目在汇总账中未被定义或非末级：\n  东城(0101)东路"));
    EXPECT_THAT(messages[2].toStdString(), HasSubstr("南城未定义有效账套路径！"));
    EXPECT_THAT(messages[3].toStdString(), HasSubstr("下列单位的数据未能汇入："));
    EXPECT_THAT(messages[3].toStdString(), HasSubstr("南城"));
    EXPECT_THAT(messages[3].toStdString(), HasSubstr("西城"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where JC='1'")), 0);
}

// A chart that cannot be read, in the unit's file or the summary's, is told
// to the caller without a box, and the check goes on as before.
TEST_F(Consolidation, AChartThatCannotBeReadIsToldByTheAccountCheck)
{
    lxtest::UiScript ui;  // no box may show
    for (CDaoDatabase* broken : {&east, &db}) {
        broken->Execute(QStringLiteral("Drop Table Subt"));
        QString groups;
        UserMessage told;
        EXPECT_TRUE(CheckUnitDimAccounts(QStringLiteral("东城"), groups, &db, &east,
                                         [](const UserMessage&) { return true; }, told));
        EXPECT_TRUE(told.text.startsWith(QStringLiteral("错误2：\nSelect "))) << told.text.toStdString();
        EXPECT_EQ(told.style, unsigned(fw::MB_OK | fw::MB_ICONERROR));
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// A unit file whose item table cannot be read is not imported unchecked:
// the import from the unit list's menu shows the query's error box, then
// names the unit among those that did not come in.
TEST_F(Consolidation, AUnitWhoseItemsCannotBeReadIsRefusedWithTheQueryError)
{
    RegisterProgramResources();
    for (const char* right : {"0111", "0141"}) {
        Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(QLatin1String(right)));
    }
    COperEnv& env = app.GetOperEnv();
    ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
    env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    env.LoadRights();
    env.Close();
    east.Execute(QStringLiteral("Drop Table PRG"));

    DimItemListDialog list(LedgerItems(), &db, 0, QStringLiteral("9"), true, true);
    list.Create();
    list.CodeList().SelectItemsByText({QStringLiteral("01")});
    lxtest::UiScript ui;
    ui.ExpectPopupMenu(DimItemListDialog::ID_UNIT_IMPORT)
        .ExpectMessage(QStringLiteral("执行SQL查询语句出错:\nSelect KNO,NA,UN,Path From PRG Where '12' Like "
                                      "'*'+Left(KNO,1)+'*' Order By KNO"),
                       fw::IDOK)
        .ExpectMessage(QStringLiteral("下列单位的数据未能汇入：\n    东城：执行SQL查询语句出错"), fw::IDOK);
    list.CodeList().OnContextMenu(list.CodeList().CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(ui.Done());
    EXPECT_DOUBLE_EQ(UnitBalance(QStringLiteral("901")), 0);
}

TEST(UnitBatchReport, ListsAtMostFiftyNames)
{
    const auto names = [](int n, const char* prefix) {
        QStringList list;
        for (int i = 0; i < n; ++i) {
            list << QString::fromLatin1(prefix) + QString::number(i);
        }
        return list;
    };
    const QString big = UnitBatchReport(names(60, "d"), names(10, "f"));
    EXPECT_THAT(big.toStdString(), HasSubstr("下列60个单位数据已被成功处理：\n    d0\t    d1\n"));
    EXPECT_THAT(big.toStdString(), HasSubstr("    d34\t    ……… ………\n\n下列10个单位数据无法处理：\n"));
    EXPECT_EQ(big.count(QStringLiteral("    d")), 35);
    EXPECT_EQ(big.count(QStringLiteral("    f")), 10);
    const QString even = UnitBatchReport(names(30, "d"), names(30, "f"));
    EXPECT_EQ(even.count(QStringLiteral("    d")), 30);
    EXPECT_EQ(even.count(QStringLiteral("    f")), 20);
}

} // namespace

namespace {

TEST_F(Consolidation, BatchBackupsStayInTheirFolderAndRestoreTheNewest)
{
    lxtest::FixedClock clock(QDate(2017, 6, 30));
    east.Execute(QStringLiteral("Update SYSTAB Set NA='东城'"));
    west.Execute(QStringLiteral("Update SYSTAB Set NA='../x*'"));
    const QString backups = root + QStringLiteral("/备份");
    QDir().mkpath(backups);
    const QString report = app.ledger->BackupOrRestoreUnitSets({QStringLiteral("01"), QStringLiteral("02")}, backups + QLatin1Char('/'), false, &db);
    EXPECT_EQ(report, QStringLiteral("下列2个单位数据已被成功处理：\n    东城\t    西城\n"));
    const QString date = QStringLiteral("20170630");
    EXPECT_THAT(QDir(backups).entryList(QDir::Files, QDir::Name),
                ElementsAre(QStringLiteral("_x_(02)") + date + QStringLiteral("_2017_qkd.bak"),
                            QStringLiteral("东城(01)") + date + QStringLiteral("_2017_qkd.bak")));
    EXPECT_EQ(lxtest::ParamTexts(&db, lxtest::ParamsOf(ParamCode::LastFolders) &&lxtest::ParamNumber(10),
                                 [](const ParamRec& r) { return r.CsVal; }),
              QStringList{backups});

    // An older backup and one of another naming are passed over.
    QFile::copy(backups + QStringLiteral("/东城(01)") + date + QStringLiteral("_2017_qkd.bak"),
                backups + QStringLiteral("/东城(01)20000101_2017_qkd.bak"));
    EXPECT_EQ(FindLatestUnitBackup(backups, East(), Author()), backups + QStringLiteral("/东城(01)") + date + QStringLiteral("_2017_qkd.bak"));

    AddPmRow(QStringLiteral("05"), QStringLiteral("0009"), QStringLiteral("501"), {"10101", "201"}, 1, 1, QStringLiteral("4"),
             QStringLiteral("0"), &east);
    const int rows = SelectLong(&east, QStringLiteral("Select Count(*) From PM"));
    // Nobody else holds the unit's file while it is replaced.
    east.Close();
    const QString restored = app.ledger->BackupOrRestoreUnitSets({QStringLiteral("01")}, backups, true, &db);
    EXPECT_EQ(restored, QStringLiteral("下列1个单位数据已被成功处理：\n    东城\t"));
    ASSERT_TRUE(OpenDatabase(&east, folder + QStringLiteral("901/2017.qkd")));
    EXPECT_EQ(SelectLong(&east, QStringLiteral("Select Count(*) From PM")), rows - 1);

    // A unit without a folder fails and is named.
    CCkKm lost(LedgerItems(), QStringLiteral("903"));
    lost.NA = QStringLiteral("南城");
    ASSERT_TRUE(lost.Add(&db));
    EXPECT_THAT(app.ledger->BackupOrRestoreUnitSets({QStringLiteral("03")}, backups, false, &db).toStdString(),
                HasSubstr("下列1个单位数据无法处理：\n    南城\t"));
}

// A unit's file is never replaced by a backup of a file another
// configuration made: the batch restore reads the backed-up file's maker
// before anything is replaced, refuses it with the login's words and leaves
// the unit's file as it was.
TEST_F(Consolidation, ABatchRestoreRefusesABackupOfAnotherConfigurationsFile)
{
    east.Execute(QStringLiteral("Update SYSTAB Set NA='东城'"));
    const auto madeBy = [this](const char* code) {
        east.Execute(QStringLiteral("Delete From SysCsTab Where CS=? And CSN=?"), dbFailOnError,
                     {ParamCode::VersionStamp, ParamCode::ConfigurationNumber});
        east.Execute(QStringLiteral("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(?,?,'',?)"), dbFailOnError,
                     {ParamCode::VersionStamp, ParamCode::ConfigurationNumber, QString::fromLatin1(code)});
    };
    const QString backups = root + QStringLiteral("/备份他版");
    QDir().mkpath(backups);
    for (const char* maker : {"gkd", "qkd"}) {
        SCOPED_TRACE(maker);
        for (const QString& file : QDir(backups).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(backups + QLatin1Char('/') + file);
        }
        madeBy(maker);
        ASSERT_EQ(app.ledger->BackupOrRestoreUnitSets({QStringLiteral("01")}, backups + QLatin1Char('/'), false, &db),
                  QStringLiteral("下列1个单位数据已被成功处理：\n    东城\t"));
        // The unit's file as qkd makes it, with a row the backup lacks.
        madeBy("qkd");
        AddPmRow(QStringLiteral("05"), QStringLiteral("0009"), QStringLiteral("501"), {"10101", "201"}, 1, 1,
                 QStringLiteral("4"), QStringLiteral("0"), &east);
        const int rows = SelectLong(&east, QStringLiteral("Select Count(*) From PM"));
        east.Close();
        const bool foreign = QByteArray(maker) == "gkd";
        lxtest::UiScript ui;
        if (foreign) {
            ui.ExpectMessage(fw::IDOK);
        }
        const QString report = app.ledger->BackupOrRestoreUnitSets({QStringLiteral("01")}, backups, true, &db);
        ASSERT_TRUE(OpenDatabase(&east, folder + QStringLiteral("901/2017.qkd")));
        if (foreign) {
            ASSERT_EQ(ui.Messages().size(), 1);
            EXPECT_THAT(ui.Messages()[0].toStdString(), HasSubstr("_2017_qkd.bak”不是"));
            EXPECT_THAT(ui.Messages()[0].toStdString(), HasSubstr("不能打开！"));
            EXPECT_THAT(report.toStdString(), HasSubstr("下列1个单位数据无法处理：\n    东城\t"));
            EXPECT_EQ(SelectLong(&east, QStringLiteral("Select Count(*) From PM")), rows);
        } else {
            EXPECT_EQ(report, QStringLiteral("下列1个单位数据已被成功处理：\n    东城\t"));
            EXPECT_EQ(SelectLong(&east, QStringLiteral("Select Count(*) From PM")), rows - 1);
        }
        EXPECT_EQ(SelectText(&east, QStringLiteral("Select Max(CSVAL) From SysCsTab Where CS=9133 And CSN=3")).trimmed(),
                  QStringLiteral("qkd"));
    }
}

// The units' account sets moved (a new folder for 东城): a backup made
// before holds the file's former path, which is no unit's file now. It is
// 东城's when the name and the identification code it records are those
// of 东城's file and the code is set; without a code nothing tells it from
// another unit's of the same name, and it is refused naming both.
TEST_F(Consolidation, ABackupOfAMovedAccountSetIsTheUnitsWhenItsNameAndCodeSaySo)
{
    const QString backups = root + QStringLiteral("/备份迁移");
    QDir().mkpath(backups);
    for (const bool coded : {true, false}) {
        SCOPED_TRACE(coded ? "with its identification code" : "without one");
        for (const QString& file : QDir(backups).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(backups + QLatin1Char('/') + file);
        }
        const QString before = coded ? QStringLiteral("901") : QStringLiteral("901新");
        const QString after = coded ? QStringLiteral("901新") : QStringLiteral("901");
        east.Execute(QStringLiteral("Update SYSTAB Set NA='东城',AN=?"), dbFailOnError,
                     {coded ? QStringLiteral("3201") : QString()});
        ASSERT_EQ(app.ledger->BackupOrRestoreUnitSets({QStringLiteral("01")}, backups + QLatin1Char('/'), false, &db),
                  QStringLiteral("下列1个单位数据已被成功处理：\n    东城\t"));
        AddPmRow(QStringLiteral("05"), QStringLiteral("0009"), QStringLiteral("501"), {"10101", "201"}, 1, 1,
                 QStringLiteral("4"), QStringLiteral("0"), &east);
        const int rows = SelectLong(&east, QStringLiteral("Select Count(*) From PM"));
        east.Close();
        ASSERT_TRUE(QDir(folder).rename(before, after));
        db.Execute(QStringLiteral("Update PRG Set Path=? Where KNO='901'"), dbFailOnError, {after + QLatin1Char('/')});
        const QString moved = QDir::cleanPath(folder + after + QStringLiteral("/2017.qkd"));
        lxtest::UiScript ui;
        if (!coded) {
            ui.ExpectMessage(fw::IDOK);
        }
        const QString report = app.ledger->BackupOrRestoreUnitSets({QStringLiteral("01")}, backups, true, &db);
        ASSERT_TRUE(OpenDatabase(&east, moved));
        if (coded) {
            EXPECT_EQ(report, QStringLiteral("下列1个单位数据已被成功处理：\n    东城\t"));
            EXPECT_EQ(SelectLong(&east, QStringLiteral("Select Count(*) From PM")), rows - 1);
        } else {
            ASSERT_EQ(ui.Messages().size(), 1);
            EXPECT_THAT(ui.Messages()[0].toStdString(),
                        HasSubstr(QStringLiteral("备份的是“东城”的数据文件“%1”，不是“东城”的数据文件“%2”，不能恢复！")
                                      .arg(QDir::cleanPath(folder + before + QStringLiteral("/2017.qkd")), moved)
                                      .toStdString()));
            EXPECT_THAT(report.toStdString(), HasSubstr("下列1个单位数据无法处理：\n    东城\t"));
            EXPECT_EQ(SelectLong(&east, QStringLiteral("Select Count(*) From PM")), rows);
        }
    }
}

// A unit's name with a line break, a tab or a carriage return (typed or
// pasted into its item) gives a backup whose name holds none of them, as
// every proposed file name; a backup an earlier build named after the
// name as it was is still found, and the newer of the two restores.
TEST_F(Consolidation, ABatchBackupsNameHoldsNoControlCharactersAndOlderOnesAreStillFound)
{
    const QString backups = root + QStringLiteral("/备份控制");
    QDir().mkpath(backups);
    lxtest::FixedClock clock(QDate(2017, 6, 30));
    const QString date = QStringLiteral("20170630");
    const UnitBackupAuthor author = Author();
    const struct {
        const char* name;
        const char* stored;  // the name in the file name
        const char* former;  // as an earlier build wrote it
    } cases[] = {{"东城\n区", "东城_区", "东城\n区"},
                 {"东城\t区\r", "东城_区", "东城\t区"},
                 {"../东[城]*", "_东[城]_", "东城"}};
    const UnitBackupTarget unit = East();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : QDir(backups).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(backups + QLatin1Char('/') + file);
        }
        east.Execute(QStringLiteral("Update SYSTAB Set NA=?"), dbFailOnError, {QString::fromUtf8(c.name)});
        EXPECT_EQ(app.ledger->BackupOrRestoreUnitSets({QStringLiteral("01")}, backups + QLatin1Char('/'), false, &db),
                  QStringLiteral("下列1个单位数据已被成功处理：\n    东城\t"));
        const QString made = QString::fromUtf8(c.stored) + QStringLiteral("(01)") + date + QStringLiteral("_2017_qkd.bak");
        EXPECT_THAT(QDir(backups).entryList(QDir::Files | QDir::Hidden), ElementsAre(made));
        EXPECT_EQ(FindLatestUnitBackup(backups, unit, author), backups + QLatin1Char('/') + made);

        // Only a backup named as an earlier build named it: found; a newer
        // date of either naming wins.
        const QString former = backups + QLatin1Char('/') + QString::fromUtf8(c.former) + QStringLiteral("29991231_2017_qkd.bak");
        ASSERT_TRUE(QFile::rename(backups + QLatin1Char('/') + made, former));
        EXPECT_EQ(FindLatestUnitBackup(backups, unit, author), former);
        ASSERT_TRUE(QFile::copy(former, backups + QLatin1Char('/') + made));
        EXPECT_EQ(FindLatestUnitBackup(backups, unit, author), former);
        // Another unit's, year's or edition's backups are passed over.
        ASSERT_TRUE(QFile::remove(former));
        for (const QString& other : {QStringLiteral("西城29991231_2017_qkd.bak"),
                                     QString::fromUtf8(c.stored) + QStringLiteral("(01)29991231_2016_qkd.bak"),
                                     QString::fromUtf8(c.stored) + QStringLiteral("(01)29991231_2017_gkd.bak"),
                                     QString::fromUtf8(c.stored) + QStringLiteral("(02)29991231_2017_qkd.bak"),
                                     QString::fromUtf8(c.stored) + QStringLiteral("(01)2999123_2017_qkd.bak")}) {
            ASSERT_TRUE(QFile::copy(backups + QLatin1Char('/') + made, backups + QLatin1Char('/') + other));
        }
        EXPECT_EQ(FindLatestUnitBackup(backups, unit, author), backups + QLatin1Char('/') + made);
    }
}

} // namespace

namespace {

TEST_F(Consolidation, OneUnitByItsFileAndOneByExchangeFileAddUpByUnit)
{
    // The west unit reviews its last voucher before it reports the year.
    west.Execute(QStringLiteral("Update PM Set Mk='4'"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("已成功地卸出数据！"), fw::IDOK);
    const QString file = root + QStringLiteral("/西城_12.ckbb");
    ASSERT_TRUE(multidimtest::ExportUnitDataShown(*app.ledger, file, QStringLiteral("12"), true, false, &west));
    ui.ExpectMessage(QStringLiteral("已成功地载入数据！"), fw::IDOK);
    ASSERT_TRUE(multidimtest::LoadUnitDataShown(*app.ledger, file, QStringLiteral("02"), &db));
    ui.ExpectMessage(QStringLiteral("数据汇入完毕！"), fw::IDOK);
    ASSERT_TRUE(ImportSelectedUnits(*app.ledger, LedgerItems().Levels(), {QStringLiteral("01")}, &db));
    // Each unit's balance is its reviewed total, by month as well.
    for (const auto& [unit, file2] : {std::pair<QString, CDaoDatabase*>{QStringLiteral("901"), &east},
                                      std::pair<QString, CDaoDatabase*>{QStringLiteral("902"), &west}}) {
        EXPECT_DOUBLE_EQ(UnitBalance(unit),
                         SelectDouble(file2, QStringLiteral("Select Sum(F*MY) From PM Where Mk='4' And JC='0'")))
            << unit.toStdString();
        EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(TT)+':'+CStr(Sum(F*MY)) From PM Where KNO4='%1' Group By TT "
                                       "Order By TT")
                            .arg(unit)),
                  Texts(QStringLiteral("Select Rtrim(TT)+':'+CStr(Sum(F*MY)) From PM Where Mk='4' Group By TT Order By TT"),
                        1, file2));
    }
    ui.ExpectMessage(QStringLiteral("真的要删除被选择单位全年的报入数据吗？"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("数据删除完毕！"), fw::IDOK);
    ASSERT_TRUE(DeleteSelectedUnitData(*app.ledger, {QStringLiteral("02")}, QString(), &db));
    EXPECT_DOUBLE_EQ(UnitBalance(QStringLiteral("902")), 0);
    EXPECT_DOUBLE_EQ(UnitBalance(QStringLiteral("901")), 45);
}

} // namespace

namespace {

TEST_F(Consolidation, AUnitsFindingsAndQuestionGoToTheCallerNotToTheScreen)
{
    CCkKm unit(LedgerItems(), QStringLiteral("901"));
    ASSERT_EQ(unit.Select(&db, CCkKm::kExact), 1);
    lxtest::UiScript ui;
    // An account the summary does not know: asked, and No refuses the unit.
    AddDimAccount(QStringLiteral("502"), QStringLiteral("基本支出"), {"1", "2", "", "", "9"}, &east);
    QStringList asked;
    const UserQuestion no = [&](const UserMessage& question) {
        asked << question.text;
        EXPECT_EQ(question.style, unsigned(fw::MB_YESNO | fw::MB_ICONQUESTION));
        return false;
    };
    UserMessage told;
    EXPECT_EQ(ImportUnitTotals(*app.ledger, unit, &db, no, &told), QStringLiteral("会计科目的多维子目结构不符"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_THAT(asked[0].toStdString(), HasSubstr("在汇总账中未被定义多维子目核算的会计科目：\n  (502)基本支出\n"));
    EXPECT_TRUE(told.IsEmpty());
    // Without an asker the answer is No.
    EXPECT_EQ(ImportUnitTotals(*app.ledger, unit, &db), QStringLiteral("会计科目的多维子目结构不符"));
    // Yes goes on to the items: one the summary splits refuses the unit
    // with the list for the caller.
    AddItem(QStringLiteral("1010101"), QStringLiteral("东路一段"));
    EXPECT_EQ(ImportUnitTotals(*app.ledger, unit, &db, [](const UserMessage&) { return true; }, &told),
              QStringLiteral("多维子目在汇总账中未被定义或非末级"));
    EXPECT_EQ(told.style, unsigned(fw::MB_ICONERROR));
    EXPECT_THAT(told.text.toStdString(), HasSubstr("下列多维子目在汇总账中未被定义或非末级：\n  东城(0101)东路"));
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where JC='1'")), 0);
}

} // namespace

namespace {

// An amount of the unit's file that is no number, or beyond what a voucher
// takes (alone or summed), refuses the unit, named with its file and row;
// its earlier import stays as it was.
TEST_F(Consolidation, UnitAmountsThatAreNoNumbersOrBeyondTheVoucherBoundRefuseTheUnit)
{
    CCkKm unit(LedgerItems(), QStringLiteral("901"));
    ASSERT_EQ(unit.Select(&db, CCkKm::kExact), 1);
    ASSERT_EQ(ImportUnitTotals(*app.ledger, unit, &db), QString());
    const QStringList before =
        Texts(QStringLiteral("Select Rtrim(TT)+' '+Rtrim(Cer)+' '+CStr(F*MY) From PM Where JC='1' Order By TT,Cer"));
    ASSERT_EQ(before.size(), 3);
    const QString file = UnitYearFilePath(unit, &db);
    const struct {
        const char* craft;
        const char* named;
    } cases[] = {
        {"Update PM Set MY=NULL Where TT='02'", "”02月0001号凭证第1行"},
        {"Update PM Set MY=1e308 Where TT='02'", "”02月0001号凭证第1行"},
        {"Update PM Set MY=1e308*10 Where TT='01'", "”01月期初余额"},
        {"Update PM Set MY=70368744177663.99 Where TT='02'", "”科目501的02月合计"},
        // Last: the column keeps text from here on.
        {"Alter Table PM Alter Column MY Text(20);Update PM Set MY='abc' Where TT='01'", "”01月期初余额（科目501）的金额不合适（“abc”）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.craft);
        east.Execute(QStringLiteral("Delete From PM"));
        AddPmRow(QStringLiteral("01"), QString(), QStringLiteral("501"), {"10101", "201"}, 1, 40, QStringLiteral("4"),
                 QStringLiteral("0"), &east);
        AddPmRow(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, 10,
                 QStringLiteral("4"), QStringLiteral("0"), &east);
        AddPmRow(QStringLiteral("02"), QStringLiteral("0002"), QStringLiteral("501"), {"10101", "201"}, 1, 5,
                 QStringLiteral("4"), QStringLiteral("0"), &east);
        // A text amount needs a text column: the engine takes no text into a number.
        for (const QString& statement : QString::fromUtf8(c.craft).split(QLatin1Char(';'))) {
            east.Execute(statement);
        }
        UserMessage told;
        EXPECT_FALSE(ImportUnitTotals(*app.ledger, unit, &db, {}, &told).isEmpty());
        EXPECT_TRUE(told.text.contains(QStringLiteral("“") + file + QString::fromUtf8(c.named))) << told.text.toStdString();
        EXPECT_EQ(told.style, unsigned(fw::MB_ICONERROR));
        EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(TT)+' '+Rtrim(Cer)+' '+CStr(F*MY) From PM Where JC='1' Order By TT,Cer")),
                  before);
    }
}

// A unit whose folder is the summary's own, by "." or a way round, or lies
// outside the data root, is refused before its file is read; the summary
// takes nothing of itself.
TEST_F(Consolidation, AUnitPathOfTheSummaryItselfOrOutsideTheDataRootIsRefused)
{
    const QString outside = lxtest::MakeTempDir(QStringLiteral("outside"));
    ASSERT_EQ(CreateYearFile(app, outside + QLatin1Char('/'), QStringLiteral("2017"), QStringLiteral("qkd"), {}).status,
              NewYearFileResult::Created);
    ASSERT_TRUE(QFile::link(folder, root + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/away")));
    AddPmRow(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, 10);
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {".", "指向汇总账套本身"},
        {"./", "指向汇总账套本身"},
        {"../单位账套", "指向汇总账套本身"},
        {"901/..", "指向汇总账套本身"},
        {"../link", "指向汇总账套本身"},
        {"../away", "不在数据目录"},
        {"", "不在数据目录"},  // the absolute folder outside, filled in below
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CCkKm unit(LedgerItems(), QStringLiteral("95%1").arg(++n));
        unit.NA = QStringLiteral("自身%1").arg(n);
        unit.Path = *c.path ? QString::fromUtf8(c.path) : outside;
        ASSERT_TRUE(unit.Add(&db));
        CDaoDatabase file;
        UserMessage why;
        EXPECT_FALSE(OpenUnitAccountSet(unit, &db, &file, true, &why));
        EXPECT_TRUE(why.text.startsWith(unit.NA)) << why.text.toStdString();
        EXPECT_TRUE(why.text.contains(QString::fromUtf8(c.message))) << why.text.toStdString();
        UserMessage told;
        EXPECT_FALSE(ImportUnitTotals(*app.ledger, unit, &db, [](const UserMessage&) { return true; }, &told).isEmpty());
        EXPECT_EQ(told.text, why.text);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where JC='1'")), 0);
    }
    // The unit's own folder still opens, also through a link inside the root.
    CCkKm east901(LedgerItems(), QStringLiteral("901"));
    ASSERT_EQ(east901.Select(&db, CCkKm::kExact), 1);
    east901.Path = QStringLiteral("../link/901");
    CDaoDatabase file;
    EXPECT_TRUE(OpenUnitAccountSet(east901, &db, &file));
}

} // namespace
