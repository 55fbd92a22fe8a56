// Reports travelling between two year files in a report data file: export,
// opening, planning and loading, the file as outside input, and dialog 794.
#include "report/ReportExchange.h"

#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/SqlQuote.h"
#include "platform/jet/StatementHook.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/JetConnection.h"
#include "report/CBbDataType.h"
#include "report/CBbExChangeTree.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportExchangeDialog.h"
#include "report/ReportExchangeList.h"
#include "report/ReportOpenPasswordDialog.h"
#include "resources/Resource.h"
#include "shell/CCaculateChild.h"
#include "shell/CLxApp.h"
#include "shell/CLxMDBBak.h"
#include "shell/ModuleList.h"
#include "shell/COperEnv.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/report/GridMaker.h"
#include "tests/report/ReportYearFile.h"
#include "ui/UserMessageBox.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include <sys/stat.h>

using reporttest::MakeGrid;

namespace {

// First line of the message for a file that is refused as a report data file. Where the file is
// damaged, the reason follows on a second line, which the tests append.
const QString kNotUsable = QStringLiteral("所选择源文件，不是可用备份件！");

// As the exchange dialog does: the questions are put to the operator, and
// what a failure has to tell is shown.
void AskAsTheDialog(ReportExchange& exchange)
{
    exchange.m_ask = AskUser;
    exchange.m_askPassword = ReportOpenPasswordDialog::Ask;
}
// Export as the dialog runs it. Messages are shown whatever the result, so a test that expects a
// failure has to script the box for it beforehand.
bool Exported(ReportExchange& exchange, const QList<ExchangeRow>& rows, const QString& unit, const QString& path)
{
    AskAsTheDialog(exchange);
    const bool done = exchange.Export(rows, unit, path);
    ShowUserMessages(exchange.Messages());
    return done;
}
// On success unit holds the name of the reporting unit that was given at export. The tests hand it
// on to Load, which names the loaded sub-tables after it.
bool Opened(ReportExchange& exchange, const QString& path, QString& unit)
{
    AskAsTheDialog(exchange);
    const bool done = exchange.OpenFile(path, unit);
    ShowUserMessages(exchange.Messages());
    return done;
}
// True means that at least one row was loaded, not that all were: a report whose password was
// refused may stay behind while a sub-table beside it is replaced. With false the year file has to
// be as it was.
bool Loaded(ReportExchange& exchange, const QList<ExchangeRow>& rows, const QString& unit)
{
    AskAsTheDialog(exchange);
    const bool done = exchange.Load(rows, unit);
    ShowUserMessages(exchange.Messages());
    return done;
}

// The application with the report module as the one data type it registers here. The fixture's
// Reports() looks that module up again by its number, so CreateDataTypes has to run before a
// dialog or a tree is built.
class ExchangeApp : public CLxApp {
public:
    void CreateDataTypes() override { (new CBbDataType(QStringLiteral("tvd")))->Create(); }
};

// Points the temporary folder at one of the test's own, so that what an
// operation leaves behind there can be counted.
class TempFolder {
public:
    explicit TempFolder(const QString& path)
        : m_old(qgetenv("TMPDIR"))
    {
        QDir().mkpath(path);
        qputenv("TMPDIR", path.toLocal8Bit());
    }
    ~TempFolder() { qputenv("TMPDIR", m_old); }

private:
    QByteArray m_old;
};

// Each test works with two year files below one temporary root: home(), the file the application
// has open, and other, which plays the unit at the far end. Reports are stored in one, exported to
// a .bbdata file and opened through an exchange built on the receiving database. Operator 102
// starts with the rights 0303 and 0304, and root/tmp serves as the temporary folder.
class ReportExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("reportexchange"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        // Program path and registry file are set before the application object exists, so that
        // whatever it looks up through them comes from the test's own folder.
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app = std::make_unique<ExchangeApp>();
        app->SetIdentity();
        ASSERT_TRUE(app->OpenSettingsDatabase());
        app->CreateDataTypes();
        // The files crafted by hand further down carry the same year in their BackupIdentity; a
        // change here has to be made there too.
        app->GetOperEnv().SetYear(2026);
        app->GetOperEnv().SetUnitName(QStringLiteral("第一中学"));
        MakeYearFile(*home(), root + QStringLiteral("/home/2026.qkd"));
        MakeYearFile(other, root + QStringLiteral("/other/2026.qkd"));
        app->SetYearDatabase(home());
        // SetOperator writes into the PWR table of home(), so the year file and its system tables
        // have to exist by now.
        SetOperator(QStringLiteral("102"), {QStringLiteral("0303"), QStringLiteral("0304")});
        // Comes last, so that the folder holds nothing from the setup and whatever TempEntries
        // finds was left by the test itself.
        temp = std::make_unique<TempFolder>(root + QStringLiteral("/tmp"));
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT may leave its hook behind, which would then throw
        // into the statements of the next test. It is cleared before anything else is taken down.
        SetStatementHook({});
        temp.reset();
        other.Close();
        app->SetYearDatabase(nullptr);
        app.reset();
        RegistryStore::SetFilePath(QString());
    }

    // Gives db a new file with the application's system tables and makes sure the report catalogue
    // is among them. An ASSERT in a helper leaves only the helper: the failure is recorded, but
    // the calling code goes on.
    void MakeYearFile(CDaoDatabase& db, const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(CreateDatabase(&db, path));
        app->CreateSystemTables(&db);
        ASSERT_TRUE(TableExists(&db, QStringLiteral("bbInfo7")));
    }
    CDaoDatabase* home() { return app->GetOperEnv().GetDatabase(); }
    // What the report module hands the exchange of the session.
    BackupSession Session() { return AppBackupSession(*app); }
    // The report module the program registered.
    CBbDataType& Reports() { return *dynamic_cast<CBbDataType*>(FindDataType(kReportModuleNumber)); }

    // Empties PWR before filling it, so the operator has exactly the rights listed and none from
    // an earlier call. LoadRights comes last, when both the rows and the operator's number are in
    // place.
    void SetOperator(const QString& number, const QStringList& rights)
    {
        home()->Execute(QStringLiteral("Delete From PWR"));
        for (const QString& right : rights) {
            home()->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values(%1,%2)").arg(SqlQuote(number), SqlQuote(right)));
        }
        app->GetOperEnv().SetOperator(number, QStringLiteral("张三"));
        app->GetOperEnv().LoadRights();
    }

    // Report n, cols × rows, with texts, one variable and its 上报表号.
    static void StoreReport(CDaoDatabase& db, int n, const QString& name, int cols, int rows, const QStringList& texts,
                            const QString& rptNo = {}, const QString& writePassword = {})
    {
        CLxbbData g = MakeGrid(cols, rows, texts);
        g.sNa = name;
        g.srptNo = rptNo;
        g.sWritePsd = writePassword;
        // The grid's own variables make way for a single one that carries the report's number:
        // report 3 gets #收入3 with the expression 1+3. A test can tell by the name whose variable
        // has travelled.
        g.varSet.Clear();
        g.varSet.Add(VarItem(QStringLiteral("#收入%1").arg(n), QStringLiteral("1+%1").arg(n), 4, QStringLiteral("说明")));
        g.SaveAllToDatabase(n, QString(), false, &db);
    }
    // Sub-table values of report n (its size), row by row.
    static void StoreSub(CDaoDatabase& db, int n, const QString& sub, const QStringList& values, const QString& rptNo = {})
    {
        CLxbbData header;
        // The report must be stored before its sub-table, because its row and column counts give
        // the size of the grid the values are laid out in.
        ASSERT_TRUE(CLxbbDataDatabase::ReadInfo(header, n, &db));
        CLxbbData g = MakeGrid(header.nColNum, header.nRowNum, values);
        // The name is the sub-table's own, such as 子1. After a load it is replaced by the
        // reporting unit's name, which shows in the catalogue which sub-tables were loaded.
        g.sTableNa = QStringLiteral("子") + sub;
        g.srptNo = rptNo;
        CLxbbDataDatabase::WriteSubTable(g, n, sub, true, &db);
    }
    // One line for each catalogue row, its fields joined by a bar. "5||收支表|" is report 5 itself,
    // with no sub-number and no number to report under; "5|1|子1|7\2" is its sub-table 1, reported
    // as 7\2.
    static QStringList Catalogue(CDaoDatabase& db)
    {
        return lxtest::ReadLines(db, QStringLiteral("Select nNo,sSubNo,sNa,srptNo From bbInfo7 Order By nNo,sSubNo"));
    }
    // One line for each stored value as column|row|text, row by row. Empty texts have no row of
    // their own: 1, nothing, 3 in the first row gives "1|1|1" and "3|1|3".
    static QStringList Values(CDaoDatabase& db, int n, const QString& sub)
    {
        return lxtest::ReadLines(db, QStringLiteral("Select nx,ny,sValue From bbInfo6 Where nNo=%1 And sSubNo=%2 "
                                                    "Order By ny,nx")
                                         .arg(n)
                                         .arg(SqlQuote(sub)));
    }
    // A failed read is recorded by the EXPECT and the grid comes back all the same, so the
    // caller's comparisons still run and may fail as well.
    static CLxbbData Whole(CDaoDatabase& db, int n)
    {
        CLxbbData g;
        EXPECT_TRUE(CLxbbDataDatabase::LoadFromDatabase(g, n, QString(), false, &db));
        return g;
    }
    // Name and expression are what the tests compare; the number and the description stored with a
    // variable are left out.
    static QStringList VariablesOf(const CLxbbData& g)
    {
        QStringList out;
        for (int i = 0; i < g.varSet.GetSize(); ++i) {
            const VarItem v = g.varSet.GetAt(i);
            out << v.m_name + QLatin1Char('=') + v.m_expression;
        }
        return out;
    }

    // Exports the rows from db into a file; true when written.
    bool ExportFrom(CDaoDatabase& db, const QList<ExchangeRow>& rows, const QString& path,
                    const QString& unit = QStringLiteral("下级单位"))
    {
        // The exchange is built on the sending database, so the rows' own keys and the numbers to
        // report under refer to db and not to the year file the application has open.
        ReportExchange exchange(&db, Session());
        return Exported(exchange, rows, unit, path);
    }
    QString FilePath(const QString& name) const { return root + QLatin1Char('/') + name; }
    QStringList TempEntries() const
    {
        // Hidden entries count too; a leftover whose name starts with a dot would otherwise go
        // unnoticed.
        return QDir(root + QStringLiteral("/tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QString root;
    std::unique_ptr<ExchangeApp> app;
    CDaoDatabase other;
    std::unique_ptr<TempFolder> temp;
};

// ---- export -----------------------------------------------------------------------------

TEST_F(ReportExchangeTest, ExportWritesTheListsRptNoIntoTheCatalogueFirst)
{
    StoreReport(other, 5, QStringLiteral("收支表"), 2, 2, {QStringLiteral("a"), QStringLiteral("b")});
    StoreSub(other, 5, QStringLiteral("1"), {QStringLiteral("10"), QStringLiteral("20")});
    const QString file = FilePath(QStringLiteral("u.bbdata"));
    // A row gives the number the receiver files the table under, then the table's key in the file
    // it is taken from, then its name. Here sub-table 1 of report 5 goes out as 7\2.
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("7\\2"), QStringLiteral("5\\1"), QStringLiteral("收支表")}}, file));
    // Only the row of the exported sub-table receives the number; the report above it was not in
    // the list and keeps its empty one.
    EXPECT_EQ(Catalogue(other), (QStringList{"5||收支表|", "5|1|子1|7\\2"}));

    ReportExchange reader(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(reader, file, unit));
    EXPECT_EQ(unit, QStringLiteral("下级单位"));
    // A sub-table travels with its report's name and without layout.
    EXPECT_EQ(reader.RowsFromFile(), (QList<ExchangeRow>{{QStringLiteral("7\\2"), QStringLiteral("5\\1"), QStringLiteral("收支表")}}));
    EXPECT_EQ(SelectLong(reader.ExchangeDatabase(), QStringLiteral("Select Count(*) From bbInfo5")), 0);
    EXPECT_EQ(Values(*reader.ExchangeDatabase(), 5, QStringLiteral("1")), (QStringList{"1|1|10", "2|1|20"}));
}

TEST_F(ReportExchangeTest, SettingsRowsAndTheDefaultFileName)
{
    EXPECT_EQ(ReportExchange::DefaultFileName(QStringLiteral("/home/u"), QStringLiteral("第一中学")),
              QStringLiteral("/home/u/第一中学报表数据.bbdata"));
    // Number 0 keeps the export file, 1 the file to load and 2 the reporting unit, as the dialog
    // tests below confirm. Number 2 is saved twice to show that the later value replaces the
    // earlier one instead of adding a row.
    ReportExchange::SaveSetting(app->GetSettingsDatabase(), 0, QStringLiteral("/a/x.bbdata"));
    ReportExchange::SaveSetting(app->GetSettingsDatabase(), 1, QStringLiteral("/b/y.bbdata"));
    ReportExchange::SaveSetting(app->GetSettingsDatabase(), 2, QStringLiteral("一中"));
    ReportExchange::SaveSetting(app->GetSettingsDatabase(), 2, QStringLiteral("二中"));
    EXPECT_EQ(lxtest::ParamLines(app->GetSettingsDatabase(), lxtest::ParamsOf(9010), lxtest::NumberThenValue()),
              (QStringList{"0|报表数据文件|/a/x.bbdata", "1|报表数据文件|/b/y.bbdata", "2|上报表单位名称|二中"}));
    EXPECT_EQ(ReportExchange::LoadSetting(app->GetSettingsDatabase(), 1), QStringLiteral("/b/y.bbdata"));
}

// A unit's name is the user's text: what would make it a path is no part of
// the proposed file's name, which stays in the folder proposed.
TEST_F(ReportExchangeTest, TheProposedFileNameKeepsNoPathOfTheUnitsName)
{
    struct Case {
        const char* unit;
        const char* file;
    };
    // Slash, backslash and colon each become an underscore and the dots stay: ../上级 turns into
    // .._上级, which is a plain file name and no step to the parent folder.
    const Case cases[] = {{"第一中学", "第一中学报表数据.bbdata"},
                          {"教育局/财务科", "教育局_财务科报表数据.bbdata"},
                          {"../上级", ".._上级报表数据.bbdata"},
                          {"a\\b:c", "a_b_c报表数据.bbdata"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(ReportExchange::DefaultFileName(QStringLiteral("/home/u"), QString::fromUtf8(c.unit)),
                  QStringLiteral("/home/u/") + QString::fromUtf8(c.file));
    }
    // The export dialog proposes it when the unit is typed and 浏览 is pressed.
    lxtest::UiScript ui;
    ReportExchangeDialog dialog(0, home(), Reports());
    // These steps run while DoModal below is open. The file dialog expected further down is met
    // when 浏览 is clicked here, so it may be scripted after this block as long as that happens
    // before DoModal.
    ui.ExpectDialog(IDD_REPORT_EXCHANGE, [&](QDialog&) {
        QLineEdit* unit = lxtest::Edit(dialog, IDC_EXCHANGE_UNIT);
        unit->setFocus();
        unit->selectAll();
        uitest::Type(unit, QStringLiteral("教育局/财务科"));
        lxtest::Click(dialog, IDC_EXCHANGE_BROWSE);
        lxtest::Click(dialog, fw::IDCANCEL);
    });
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        EXPECT_EQ(r.fileName, QDir::homePath() + QStringLiteral("/教育局_财务科报表数据.bbdata"));
        // False cancels the file dialog, so only the proposed name is looked at and none is taken
        // over.
        return false;
    });
    dialog.DoModal();
}

TEST_F(ReportExchangeTest, KeysAreNumbersJoinedByBackslashes)
{
    struct Case {
        const char* key;
        bool valid;
    };
    // A key is empty or made of numbers joined by single backslashes, with blanks and tabs around
    // it allowed. An empty part, a leading zero as in 7\02, any other character and a number of
    // ten digits make it invalid. An empty key passes here, although Load later turns down a row
    // that has one as its target.
    const Case cases[] = {{"7", true},     {"7\\2", true},   {" 9\\4\\1\t", true}, {"", true},
                          {"7\\", false},  {"\\7", false},   {"7\\\\2", false},    {"7\\02", false},
                          {"7a", false},   {"7/2", false},   {"1' Or '1", false},  {"1234567890", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReportExchange::IsValidKey(QString::fromUtf8(c.key)), c.valid) << c.key;
    }
}

// ---- round trip and the plan ------------------------------------------------------------

TEST_F(ReportExchangeTest, RoundTripBetweenTwoYearFilesComparesEqual)
{
    const QStringList texts{QStringLiteral("收入\x01" "bb(1,1)"), QStringLiteral("12.5"), QStringLiteral("支出"),
                            QStringLiteral("it's")};
    // The first text has a formula behind character 1 and the last one a quote, so the round trip
    // also covers what the SQL that writes the rows must not trip over.
    StoreReport(other, 3, QStringLiteral("资产表"), 2, 2, texts, QStringLiteral("3"));
    StoreSub(other, 3, QStringLiteral("1"), {QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("4")},
             QStringLiteral("3\\1"));
    // The receiving file already has a report 3 under another name. The old name has to appear in
    // the question and be gone after the load.
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 2, {QStringLiteral("旧")});
    const QString file = FilePath(QStringLiteral("rt.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("资产表")},
                            {QStringLiteral("3\\1"), QStringLiteral("3\\1"), QStringLiteral("资产表")}},
                           file));

    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    {
        lxtest::UiScript ui;
        // The question names the report that would be lost, 旧表, and not the one coming in.
        ui.ExpectMessage(QStringLiteral("报表“(3)旧表”已存在，\n要用载入的报表替换它吗？"), fw::IDYES);
        ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    }
    // Both grids are read back from their year files, so the comparison covers what was stored and
    // not what was built in memory.
    const CLxbbData sent = Whole(other, 3);
    const CLxbbData got = Whole(*home(), 3);
    EXPECT_EQ(got.sNa, QStringLiteral("资产表"));
    EXPECT_EQ(got.arrCellText, sent.arrCellText);
    EXPECT_EQ(got.arrColWidth, sent.arrColWidth);
    EXPECT_EQ(got.arrLineColor, sent.arrLineColor);
    EXPECT_EQ(VariablesOf(got), VariablesOf(sent));
    EXPECT_EQ(Values(*home(), 3, QStringLiteral("1")), Values(other, 3, QStringLiteral("1")));
    // Loaded tables keep no 上报表号; the sub-table is named after the reporting unit.
    EXPECT_EQ(Catalogue(*home()), (QStringList{"3||资产表|", "3|1|下级单位|"}));
}

// Chosen among few reports, a report's rows are read in the table's order;
// among many, through the index: the file holds the same rows either way.
TEST_F(ReportExchangeTest, AFileCarriesOnlyTheChosenTablesRows)
{
    StoreReport(other, 3, QStringLiteral("三"), 3, 2, {QStringLiteral("a"), QStringLiteral("b\x01" "c")}, QStringLiteral("3"));
    // Report 4 and, further down, sub-table 2 of report 3 are not chosen for the export; any row
    // of theirs in the file is an error.
    StoreReport(other, 4, QStringLiteral("四"), 2, 2, {QStringLiteral("d")}, QStringLiteral("4"));
    StoreSub(other, 3, QStringLiteral("1"), {QStringLiteral("1"), QStringLiteral("2")});
    StoreSub(other, 3, QStringLiteral("2"), {QStringLiteral("3")});
    StoreSub(other, 4, QStringLiteral("1"), {QStringLiteral("4")});
    // With 0 more the year file holds two reports, with 6 it holds eight, for the two ways of
    // reading named above. The second round adds reports 21 to 26 to the same year file.
    for (int more : {0, 6}) {
        SCOPED_TRACE(more);
        for (int n = 1; n <= more; ++n) {
            StoreReport(other, 20 + n, QStringLiteral("另%1").arg(n), 2, 2, {QStringLiteral("e")}, QString::number(20 + n));
        }
        const QString file = FilePath(QStringLiteral("chosen%1.bbdata").arg(more));
        ASSERT_TRUE(ExportFrom(other,
                               {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")},
                                {QStringLiteral("3\\1"), QStringLiteral("3\\1"), QStringLiteral("三")}},
                               file));
        ReportExchange reader(home(), Session());
        QString unit;
        ASSERT_TRUE(Opened(reader, file, unit));
        CDaoDatabase* sent = reader.ExchangeDatabase();
        // Row, column and cell rows of report 3 only, as the year file stores them.
        for (const char* table : {"bbInfo3", "bbInfo4", "bbInfo5"}) {
            // bbInfo3 has one position column, nxy, where the other two tables have nx and ny. The
            // place %1 occurs twice in the text and both are filled with the same columns, which
            // makes the order of the rows definite.
            const QString rows = QStringLiteral("Select nNo,sFlg,%1 From %2 Order By nNo,sFlg,%1")
                                     .arg(QLatin1String(table) == QLatin1String("bbInfo3") ? QStringLiteral("nxy")
                                                                                           : QStringLiteral("nx,ny"),
                                          QLatin1String(table));
            // The same query narrowed to report 3 is used for the year file only. For the exported
            // file it runs without the condition, so a stray row of another report would show up.
            const QString ofThree =
                QString(rows).replace(QStringLiteral("Order By"), QStringLiteral("Where nNo=3 Order By"));
            // Two empty lists would compare equal, so the year file must have rows in each table
            // for the next check to mean something.
            EXPECT_FALSE(lxtest::ReadLines(other, ofThree).isEmpty()) << table;
            EXPECT_EQ(lxtest::ReadLines(*sent, rows), lxtest::ReadLines(other, ofThree)) << table;
        }
        EXPECT_EQ(lxtest::ReadLines(*sent, QStringLiteral("Select nNo,sSubNo,nx,ny,sValue From bbInfo6 Order By nx")),
                  (QStringList{"3|1|1|1|1", "3|1|2|1|2"}));
        // The variable bears the number of its report, so a single #收入3 shows that those of report
        // 4 and of the added reports stayed behind.
        EXPECT_EQ(lxtest::ReadLines(*sent, QStringLiteral("Select nNo,SVAR From LXVAR Where nSoft=3")),
                  QStringList{"3|#收入3"});
        // In the file's catalogue the sub-table bears the name of its report, 三, where the year
        // file has 子1.
        EXPECT_EQ(Catalogue(*sent), (QStringList{"3||三|3", "3|1|三|3\\1"}));
    }
}

// Loading into a year file that holds little else rebuilds the cell tables'
// indexes afterwards; into one that holds many reports it files the rows
// into them as they come. Both give the same reports and keep the indexes.
TEST_F(ReportExchangeTest, LoadsGiveTheSameReportsIntoSmallAndLargeYearFiles)
{
    const QStringList texts{QStringLiteral("收入\x01" "bb(1,1)"), QStringLiteral("12.5"), QStringLiteral("it's"),
                            QString(), QStringLiteral("合计")};
    StoreReport(other, 5, QStringLiteral("资产表"), 3, 2, texts, QStringLiteral("5"));
    StoreSub(other, 5, QStringLiteral("1"), {QStringLiteral("1"), QString(), QStringLiteral("3")}, QStringLiteral("5\\1"));
    const QString file = FilePath(QStringLiteral("sizes.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("资产表")},
                            {QStringLiteral("5\\1"), QStringLiteral("5\\1"), QStringLiteral("资产表")}},
                           file));
    const CLxbbData expected = Whole(other, 5);

    // With 0 the target holds just the report to be replaced. With 12 it also has reports 11 to
    // 22, each with 100 cell texts and a sub-table of 100 values, for the two ways of writing
    // named above.
    for (int others : {0, 12}) {
        SCOPED_TRACE(others);
        CDaoDatabase target;
        MakeYearFile(target, root + QStringLiteral("/t%1/2026.qkd").arg(others));
        QStringList fill;
        for (int i = 0; i < 100; ++i) {
            fill << QStringLiteral("格%1").arg(i);
        }
        for (int n = 1; n <= others; ++n) {
            StoreReport(target, 10 + n, QStringLiteral("其他%1").arg(n), 10, 10, fill);
            StoreSub(target, 10 + n, QStringLiteral("1"), fill);
        }
        // The old report 5 has 2 x 2 cells against 3 x 2 in the file, and its sub-table has other
        // values, so rows left over or a size that was kept would show in the comparisons below.
        StoreReport(target, 5, QStringLiteral("旧"), 2, 2, {QStringLiteral("旧")});
        StoreSub(target, 5, QStringLiteral("1"), {QStringLiteral("x"), QStringLiteral("y")});
        // Report 11 is read before the load as the witness for what must not change. It exists
        // only in the larger year file, hence the empty grid otherwise.
        const CLxbbData untouched = others ? Whole(target, 11) : CLxbbData();
        // Counts the indexes of each table that takes cell rows or values. The load may take
        // indexes away while it writes, but afterwards the counts have to be those from before.
        auto indexes = [&target] {
            QStringList counts;
            for (const char* table : {"bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6"}) {
                CDaoTableDef def(&target);
                def.Open(QLatin1String(table));
                counts << QString::number(def.GetIndexCount());
            }
            return counts;
        };
        const QStringList indexesBefore = indexes();

        ReportExchange exchange(&target, Session());
        QString unit;
        ASSERT_TRUE(Opened(exchange, file, unit));
        {
            lxtest::UiScript ui;
            // Only the answer is given here; the wording of the question is checked in the tests
            // that are about it.
            ui.ExpectMessage(fw::IDYES);
            ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
        }
        const CLxbbData got = Whole(target, 5);
        EXPECT_EQ(got.arrCellText, expected.arrCellText);
        EXPECT_EQ(got.arrColWidth, expected.arrColWidth);
        EXPECT_EQ(got.arrRowHeight, expected.arrRowHeight);
        EXPECT_EQ(got.arrNumFormat, expected.arrNumFormat);
        // The file's second value is empty and has no row. The old y stood at that place, so it
        // would still be seen here if the load had only overwritten what it brings.
        EXPECT_EQ(Values(target, 5, QStringLiteral("1")), (QStringList{"1|1|1", "3|1|3"}));
        // Nothing of the replaced report stays behind.
        EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From bbInfo5 Where nNo=5")),
                  SelectLong(&other, QStringLiteral("Select Count(*) From bbInfo5 Where nNo=5")));
        if (others) {
            const CLxbbData kept = Whole(target, 11);
            EXPECT_EQ(kept.arrCellText, untouched.arrCellText);
            EXPECT_EQ(Values(target, 11, QStringLiteral("1")).size(), 100);
        }
        EXPECT_EQ(indexes(), indexesBefore);
        target.Close();
    }
}

TEST_F(ReportExchangeTest, ReplacingAsksAndNoLeavesTheYearFileAsItWas)
{
    StoreReport(other, 3, QStringLiteral("资产表"), 2, 2, {QStringLiteral("新")}, QStringLiteral("3"));
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 2, {QStringLiteral("旧")});
    const QString file = FilePath(QStringLiteral("no.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("资产表")}}, file));
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    // Taken after the file has been opened, so that the comparison covers the load alone. An
    // answer of no must not cost the year file a single changed byte.
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("报表“(3)旧表”已存在，\n要用载入的报表替换它吗？"), fw::IDNO);
        EXPECT_FALSE(Loaded(exchange, exchange.RowsFromFile(), unit));
    }
    EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
}

TEST_F(ReportExchangeTest, MissingParentsAreMadeEmptyAndNamedWithAQuestionMark)
{
    StoreReport(other, 2, QStringLiteral("收支表"), 2, 1, {});
    // Sub-table 1 of report 2 is to be filed as 9\4\1. Report 9 exists in the receiving file, but
    // the sub-table 4 between the two does not.
    StoreSub(other, 2, QStringLiteral("1"), {QStringLiteral("5"), QStringLiteral("6")}, QStringLiteral("9\\4\\1"));
    StoreReport(*home(), 9, QStringLiteral("汇总表"), 2, 1, {});
    StoreSub(*home(), 9, QStringLiteral("1"), {QStringLiteral("x")});
    const QString file = FilePath(QStringLiteral("p.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("9\\4\\1"), QStringLiteral("2\\1"), QStringLiteral("收支表")}}, file));

    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    QList<ExchangeLoadPair> pairs;
    QList<ReportCatalogEntry> display;
    exchange.BuildLoadPlan(exchange.RowsFromFile(), unit, pairs, display);
    // One pair is the sub-table itself, the other the parent 9\4 that has to be made for it. The
    // placeholder follows the table that needs it, so the pairs are not in the order of their
    // keys.
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_FALSE(pairs[0].placeholder);
    EXPECT_TRUE(pairs[1].placeholder);
    // The report that receives them stays, its untouched sub-table 9\1 does not.
    QStringList shown;
    for (const ReportCatalogEntry& e : display) {
        shown << QStringLiteral("%1|%2|%3").arg(e.nNo).arg(e.sSubNo, e.sNa);
    }
    EXPECT_EQ(shown, (QStringList{"9||汇总表", "9|4\\1|下级单位", "9|4|?"}));

    ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    // The catalogue still has 9\1, which the plan left out of its display: the display shows what
    // a load touches, not all that the report has. The parent that was made bears a question mark
    // as its name and has no values.
    EXPECT_EQ(Catalogue(*home()), (QStringList{"9||汇总表|", "9|1|子1|", "9|4|?|", "9|4\\1|下级单位|"}));
    EXPECT_TRUE(Values(*home(), 9, QStringLiteral("4")).isEmpty());
    EXPECT_EQ(Values(*home(), 9, QStringLiteral("4\\1")), (QStringList{"1|1|5", "2|1|6"}));
}

TEST_F(ReportExchangeTest, ASubTableLoadsOnlyUnderAReportTheYearFileHadBefore)
{
    StoreReport(other, 7, QStringLiteral("七"), 2, 1, {QStringLiteral("t")}, QStringLiteral("7"));
    StoreSub(other, 7, QStringLiteral("2"), {QStringLiteral("1")}, QStringLiteral("7\\2"));
    const QString file = FilePath(QStringLiteral("s.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("七")},
                            {QStringLiteral("7\\2"), QStringLiteral("7\\2"), QStringLiteral("七")}},
                           file));
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    // A whole report may arrive under a number that is still free. Its sub-table needs report 7 to
    // be there already, and the report that comes in with the same load does not count.
    EXPECT_TRUE(exchange.CheckTarget(QStringLiteral("7"), QStringLiteral("7")));
    EXPECT_FALSE(exchange.CheckTarget(QStringLiteral("7\\2"), QStringLiteral("7\\2")));
    // The row that cannot be used is passed over without failing the load, and the report beside
    // it is still written.
    ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    EXPECT_EQ(Catalogue(*home()), QStringList{"7||七|"});
}

TEST_F(ReportExchangeTest, SubTableValuesBeyondTheTargetReportAreDropped)
{
    StoreReport(other, 1, QStringLiteral("宽表"), 4, 2, {});
    // Eight values laid out in 4 columns and 2 rows: a to d fill the first row, e to h the second.
    StoreSub(other, 1, QStringLiteral("1"),
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
              QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h")},
             QStringLiteral("6\\1"));
    StoreReport(*home(), 6, QStringLiteral("窄表"), 2, 1, {});
    const QString file = FilePath(QStringLiteral("w.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("6\\1"), QStringLiteral("1\\1"), QStringLiteral("宽表")}}, file));
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    // The target has 2 columns and 1 row, so a and b stay and c to h fall away while the load
    // succeeds. Sub-table values are cut to the target in this way, whereas cell rows outside
    // their own report refuse the whole load, as tests further down show.
    EXPECT_EQ(Values(*home(), 6, QStringLiteral("1")), (QStringList{"1|1|a", "2|1|b"}));
}

// ---- failures and outside input ---------------------------------------------------------

TEST_F(ReportExchangeTest, ALoadFailedAtItsLastTableLeavesTheYearFileByteIdentical)
{
    // Report 3 goes to the free number 4 and its sub-table to 8\1 below an existing report that
    // has none yet. Nothing is replaced, so the only box to expect is the failure.
    StoreReport(other, 3, QStringLiteral("三"), 2, 2, {QStringLiteral("x")}, QStringLiteral("4"));
    StoreSub(other, 3, QStringLiteral("1"), {QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("8\\1"));
    StoreReport(*home(), 8, QStringLiteral("八"), 2, 2, {});
    const QString file = FilePath(QStringLiteral("f.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("三")},
                            {QStringLiteral("8\\1"), QStringLiteral("3\\1"), QStringLiteral("三")}},
                           file));
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    const QString yearPath = home()->GetName();
    const QByteArray before = lxtest::FileDigest(yearPath);
    const QStringList catalogueBefore = Catalogue(*home());
    // The sub-table's catalogue row is the load's very last statement.
    int seen = 0;
    // bbInfo7 gets one row for the report and one for the sub-table. Counting starts at matching
    // statements alone, because ++seen is reached only when the text fits, so the second one fails
    // when the rows before it have been written.
    SetStatementHook([&seen](const QString& sql) {
        if (sql.startsWith(QStringLiteral("Insert into bbInfo7"), Qt::CaseInsensitive) && ++seen == 2) {
            throw CDaoException(3260);
        }
    });
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(Loaded(exchange, exchange.RowsFromFile(), unit));
    }
    SetStatementHook({});
    // The catalogue is read through the open connection and the digest comes from the file on
    // disk; a load that was rolled back must leave both unchanged.
    EXPECT_EQ(Catalogue(*home()), catalogueBefore);
    EXPECT_EQ(lxtest::FileDigest(yearPath), before);
}

// A load that replaces every report of the year file empties its tables
// whole; failed at its last statement it leaves the file as it was, and
// through it the connection keeps overwriting what it deletes.
TEST_F(ReportExchangeTest, ALoadThatEmptiesTablesWholeFailsWithoutATraceAndLoadsWhole)
{
    StoreReport(other, 3, QStringLiteral("三"), 3, 2, {QStringLiteral("新1"), QStringLiteral("新2")}, QStringLiteral("8"));
    StoreSub(other, 3, QStringLiteral("1"), {QStringLiteral("1"), QString(), QStringLiteral("3")}, QStringLiteral("8\\1"));
    const QString file = FilePath(QStringLiteral("whole.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("三")},
                            {QStringLiteral("8\\1"), QStringLiteral("3\\1"), QStringLiteral("三")}},
                           file));
    // Read once from the sender and used for both cases, since the exports and loads below do not
    // change report 3 there.
    const CLxbbData expected = Whole(other, 3);
    struct Case {
        const char* name;
        bool otherReport; // a report and a sub-table the load keeps: the tables are not emptied
    };
    // In the first case the target holds nothing but the report to be replaced, so its tables can
    // be emptied whole. In the second, report 9 and sub-table 8\2 have to survive, and the rows
    // must be deleted by report.
    for (const Case& c : {Case{"only the replaced report", false}, Case{"a kept report beside it", true}}) {
        SCOPED_TRACE(c.name);
        CDaoDatabase target;
        MakeYearFile(target, root + QStringLiteral("/w%1/2026.qkd").arg(int(c.otherReport)));
        StoreReport(target, 8, QStringLiteral("八"), 2, 2, {QStringLiteral("旧"), QStringLiteral("旧2")});
        StoreSub(target, 8, QStringLiteral("1"), {QStringLiteral("x"), QStringLiteral("y")});
        if (c.otherReport) {
            StoreSub(target, 8, QStringLiteral("2"), {QStringLiteral("z")});
            StoreReport(target, 9, QStringLiteral("九"), 2, 2, {QStringLiteral("留")});
            StoreSub(target, 9, QStringLiteral("1"), {QStringLiteral("9")});
        }
        const CLxbbData kept = c.otherReport ? Whole(target, 9) : CLxbbData();
        // The connection's setting for overwriting deleted content is noted before the load.
        // Whatever the load does with it in between, it must be back at this value after the
        // failure and after the success.
        const int wipe = target.Connection()->SecureDelete();
        ReportExchange exchange(&target, Session());
        QString unit;
        ASSERT_TRUE(Opened(exchange, file, unit));

        const QByteArray before = lxtest::FileDigest(target.GetName());
        int seen = 0;
        SetStatementHook([&seen](const QString& sql) {
            if (sql.startsWith(QStringLiteral("Insert into bbInfo7"), Qt::CaseInsensitive) && ++seen == 2) {
                throw CDaoException(3260);
            }
        });
        {
            lxtest::UiScript ui;
            // Two boxes in this order: the question whether report 8 is to be replaced, then the
            // message about the failed statement.
            ui.ExpectMessage(fw::IDYES);
            ui.ExpectMessage(fw::IDOK);
            EXPECT_FALSE(Loaded(exchange, exchange.RowsFromFile(), unit));
        }
        // From here on statements run undisturbed, and the same exchange loads the same open file
        // again. The failed attempt must not have used it up.
        SetStatementHook({});
        EXPECT_EQ(lxtest::FileDigest(target.GetName()), before);
        EXPECT_EQ(target.Connection()->SecureDelete(), wipe);

        {
            lxtest::UiScript ui;
            ui.ExpectMessage(fw::IDYES);
            ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
        }
        EXPECT_EQ(target.Connection()->SecureDelete(), wipe);
        const CLxbbData got = Whole(target, 8);
        EXPECT_EQ(got.arrCellText, expected.arrCellText);
        EXPECT_EQ(got.arrColWidth, expected.arrColWidth);
        EXPECT_EQ(Values(target, 8, QStringLiteral("1")), (QStringList{"1|1|1", "3|1|3"}));
        for (const char* table : {"bbInfo3", "bbInfo4", "bbInfo5"}) {
            // Report 3 of the sender has become report 8 here, hence the two numbers. Equal counts
            // show that no old row stayed and no new one was lost.
            EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From %1 Where nNo=8").arg(QLatin1String(table))),
                      SelectLong(&other, QStringLiteral("Select Count(*) From %1 Where nNo=3").arg(QLatin1String(table))))
                << table;
        }
        if (c.otherReport) {
            // A sub-table the file does not carry keeps its values.
            EXPECT_EQ(Values(target, 8, QStringLiteral("2")), (QStringList{"1|1|z"}));
            EXPECT_EQ(Whole(target, 9).arrCellText, kept.arrCellText);
            EXPECT_EQ(Values(target, 9, QStringLiteral("1")), (QStringList{"1|1|9"}));
        }
        target.Close();
    }
}

TEST_F(ReportExchangeTest, BadFilesAreRefusedWithTheirMessageAndChangeNothing)
{
    StoreReport(other, 3, QStringLiteral("三"), 2, 2, {}, QStringLiteral("3"));
    const QString good = FilePath(QStringLiteral("good.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, good));
    const QByteArray bytes = lxtest::ReadFile(good);

    // A file naming a table that a new year file does not have.
    CDaoDatabase crafted;
    ASSERT_TRUE(CreateDatabase(&crafted, FilePath(QStringLiteral("crafted.db"))));
    app->CreateSystemTables(&crafted);
    TableDeclaration(QStringLiteral("Evil"), {LongColumn("x")}).Create(&crafted);
    crafted.Execute(QStringLiteral("Insert Into Evil(x) Values(1)"));
    // Product and year are those of the session, and the file is written by the program's own
    // backup class, so what remains to object to is the additional table.
    BackupIdentity identity;
    identity.productId = app->GetProductId();
    identity.year = 2026;
    CLxMDBBak craftedBackup(&crafted, identity);
    const QString unknown = FilePath(QStringLiteral("unknown.bbdata"));
    ASSERT_TRUE(craftedBackup.SaveToFile(unknown));
    crafted.Close();

    lxtest::WriteFile(FilePath(QStringLiteral("text.bbdata")), QByteArray("just some text, no report data"));
    lxtest::WriteFile(FilePath(QStringLiteral("short.bbdata")), bytes.left(bytes.size() / 2));
    lxtest::WriteFile(FilePath(QStringLiteral("empty.bbdata")), QByteArray());
    // One bit of the last byte is flipped while the length and the beginning stay right. That is
    // why this file gets the second line about the failed check, which the file cut in half does
    // not.
    QByteArray changed = bytes;
    changed[changed.size() - 1] = char(changed.at(changed.size() - 1) ^ 0x01);
    lxtest::WriteFile(FilePath(QStringLiteral("changed.bbdata")), changed);
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {{"text.bbdata", "所选择源文件，不是可用备份件！"},
                          {"empty.bbdata", "所选择源文件，不是可用备份件！"},
                          {"short.bbdata", "所选择源文件，不是可用备份件！"},
                          {"changed.bbdata", "所选择源文件，不是可用备份件！\n备份件已损坏（校验不符），不能用于恢复！"},
                          {"unknown.bbdata", "所选择源文件，不是可用备份件！\nEvil(x)"}};
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, good, unit));
    // The good file stays open during all the cases. Its folder and its single row are compared
    // after each refusal, to see that a bad file does not take its place.
    const QString openFolder = exchange.ScratchFolder();
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        // This file brings up a question before the refusal. It is answered with yes, so that the
        // opening goes on to the check that names the unknown table.
        if (QByteArray(c.name) == "unknown.bbdata") {
            // The crafted file has one table more than a new year file.
            ui.ExpectMessage(QStringLiteral("备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？"), fw::IDYES);
        }
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        QString fileUnit;
        EXPECT_FALSE(Opened(exchange, FilePath(QString::fromUtf8(c.name)), fileUnit)) << c.name;
        // The file opened before stays open.
        EXPECT_EQ(exchange.ScratchFolder(), openFolder) << c.name;
        EXPECT_EQ(exchange.RowsFromFile().size(), 1) << c.name;
    }
    EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
    exchange.CloseFile();
    // CloseFile clears the folder of the good file, so anything still found here was left by one
    // of the refused ones.
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ReportExchangeTest, CraftedKeysAndNamesStayData)
{
    StoreReport(other, 3, QStringLiteral("三"), 2, 1, {}, QStringLiteral("3"));
    StoreSub(other, 3, QStringLiteral("1"), {QStringLiteral("v")}, QStringLiteral("5\\1"));
    // A name as a hostile unit might give it.
    for (const char* table : {"bbInfo", "bbInfo7"}) {
        // The name is passed as a parameter, so it lands in both tables as it stands, quote and
        // all. It is also what the export and the load have to carry without running it.
        other.Execute(QStringLiteral("Update %1 Set sNa=? Where nNo=3").arg(QLatin1String(table)), dbFailOnError,
                      JetParams{QStringLiteral("x'); Delete From bbInfo7;--")});
    }
    StoreReport(*home(), 5, QStringLiteral("五"), 2, 1, {});
    const QString file = FilePath(QStringLiteral("c.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")},
                            {QStringLiteral("5\\1"), QStringLiteral("3\\1"), QStringLiteral("三")}},
                           file));
    // A key as a hostile unit might write it into the file.
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    // Written into the scratch database of the opened file, since Export checks the keys it is
    // given and would refuse such a row.
    exchange.ExchangeDatabase()->Execute(QStringLiteral("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(3,?,'y',?)"),
                                         dbFailOnError,
                                         JetParams{QStringLiteral("1' Or '1'='1"), QStringLiteral("5' Or 1=1")});
    const QList<ExchangeRow> rows = exchange.RowsFromFile();
    // The report, its sub-table and the crafted row. RowsFromFile hands the crafted one out like
    // the others; CheckTarget is what turns it down, and the load then passes over it.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(exchange.CheckTarget(rows[2].source, rows[2].target));
    {
        lxtest::UiScript ui;
        ASSERT_TRUE(Loaded(exchange, rows, unit));
    }
    // The odd name has arrived as text in the report's row. That the catalogue still has rows at
    // all shows that the statement inside the name was not run.
    EXPECT_EQ(Catalogue(*home()),
              (QStringList{"3||x'); Delete From bbInfo7;--|", "5||五|", "5|1|下级单位|"}));
}

TEST_F(ReportExchangeTest, BadRowsGiveTheirMessageAndLeaveTheYearFileUnchanged)
{
    StoreReport(other, 3, QStringLiteral("三"), 2, 1, {}, QStringLiteral("3"));
    StoreSub(other, 3, QStringLiteral("1"), {QStringLiteral("v")}, QStringLiteral("3\\1"));
    const QString file = FilePath(QStringLiteral("b.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")},
                            {QStringLiteral("3\\1"), QStringLiteral("3\\1"), QStringLiteral("三")}},
                           file));
    StoreReport(*home(), 3, QStringLiteral("三"), 2, 1, {});
    const QByteArray homeBefore = lxtest::FileDigest(home()->GetName());
    const QByteArray otherBefore = lxtest::FileDigest(other.GetName());
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    struct Case {
        QList<ExchangeRow> rows;
        bool load;
        const char* message;
    };
    // load decides between a load into home() and an export from other. For a load a report needs
    // a plain report number as its target and a sub-table a key below one: 3 for the sub-table 3\1
    // and 3\1 for the report 3 are both turned down, as are a key with a quote and an empty one.
    const Case cases[] = {
        {{}, false, "未选择源报表！"},
        {{{QStringLiteral("3\\01"), QStringLiteral("3"), QString()}}, false, "上报表号中有非法字符！"},
        {{}, true, "没有可载入的报表！"},
        {{{QStringLiteral("3"), QStringLiteral("3\\1"), QString()}}, true, "没有可载入的报表！"},   // wrong kind
        {{{QStringLiteral("3\\1"), QStringLiteral("3"), QString()}}, true, "没有可载入的报表！"},
        {{{QStringLiteral("3'"), QStringLiteral("3"), QString()}}, true, "没有可载入的报表！"},
        {{{QString(), QStringLiteral("3"), QString()}}, true, "没有可载入的报表！"},
    };
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        if (c.load) {
            EXPECT_FALSE(Loaded(exchange, c.rows, unit)) << c.message;
        } else {
            EXPECT_FALSE(ExportFrom(other, c.rows, FilePath(QStringLiteral("x.bbdata")))) << c.message;
        }
    }
    // A refused export leaves no file. As an export writes the numbers to report under into its
    // own year file, the sender is compared too and not only the receiver.
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("x.bbdata"))));
    EXPECT_EQ(lxtest::FileDigest(home()->GetName()), homeBefore);
    EXPECT_EQ(lxtest::FileDigest(other.GetName()), otherBefore);
}

TEST_F(ReportExchangeTest, NoTemporaryFileRemainsAndTheScratchFolderIsPrivate)
{
    StoreReport(other, 3, QStringLiteral("三"), 2, 1, {}, QStringLiteral("3"));
    const QString file = FilePath(QStringLiteral("t.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, file));
    EXPECT_TRUE(TempEntries().isEmpty());
    {
        ReportExchange exchange(home(), Session());
        QString unit;
        ASSERT_TRUE(Opened(exchange, file, unit));
        const QFileInfo folder(exchange.ScratchFolder());
        ASSERT_TRUE(folder.isDir());
        EXPECT_TRUE(folder.absoluteFilePath().startsWith(root + QStringLiteral("/tmp/")));
        // The mask keeps the bits for the group and for others; all six have to be clear, whatever
        // the owner may do.
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
        ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
        exchange.CloseFile();
        // The static call asks the disk afresh, whereas the object folder may answer from what it
        // looked up while the folder was still there.
        EXPECT_FALSE(QFileInfo::exists(folder.absoluteFilePath()));
    }
    // A failed export (no such folder) and a dropped open file leave nothing either.
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QString()}},
                                FilePath(QStringLiteral("missing/t.bbdata"))));
    }
    {
        // CloseFile is left out on purpose in this block: the end of the exchange's life has to
        // clear the scratch folder as well.
        ReportExchange exchange(home(), Session());
        QString unit;
        ASSERT_TRUE(Opened(exchange, file, unit));
    }
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(QLatin1Char(' ')).toStdString();
}

// The scratch database of an opened file, which holds its rows in the
// clear, goes as soon as a load is done, whether the load wrote or not; it
// comes back from the checked copy when the file is used again.
TEST_F(ReportExchangeTest, TheScratchDatabaseGoesWhenALoadIsDone)
{
    StoreReport(other, 3, QStringLiteral("三"), 2, 1, {QStringLiteral("秘密数字")}, QStringLiteral("3"));
    const QString file = FilePath(QStringLiteral("d.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, file));
    // The files of the folder that are databases anyone can read.
    auto plainDatabases = [](const QString& folder) {
        QStringList plain;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile in(f.filePath());
            // A database file of SQLite 3 begins with this text, so a file found this way can be
            // opened and read by any SQLite program.
            if (in.open(QIODevice::ReadOnly) && in.read(16).startsWith("SQLite format 3")) {
                plain << f.fileName();
            }
        }
        return plain;
    };
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    const QString folder = exchange.ScratchFolder();
    // Looked into, the file's cells are in its scratch database.
    EXPECT_EQ(SelectLong(exchange.ExchangeDatabase(), QStringLiteral("Select Count(*) From bbInfo5")), 1);
    // Asserted so that the empty lists further down mean a database that was removed and not a
    // search that finds nothing in any case.
    ASSERT_FALSE(plainDatabases(folder).isEmpty());
    {
        lxtest::UiScript ui;
        ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    }
    EXPECT_EQ(plainDatabases(folder), QStringList());
    // The folder itself stays after the load, because the checked copy in it is needed when the
    // file is used again.
    EXPECT_EQ(exchange.ScratchFolder(), folder);

    // A second load of the same file, and a refused one.
    StoreReport(*home(), 3, QStringLiteral("改过"), 2, 1, {});
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("报表“(3)改过”已存在，\n要用载入的报表替换它吗？"), fw::IDYES);
        // Asking for the rows needs the scratch database once more, so it has to be brought back
        // here without a new OpenFile.
        EXPECT_EQ(exchange.RowsFromFile().size(), 1);
        ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    }
    EXPECT_TRUE(Whole(*home(), 3).arrCellText.value(0).startsWith(QStringLiteral("秘密数字")));
    EXPECT_EQ(plainDatabases(folder), QStringList());
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDNO);
        EXPECT_FALSE(Loaded(exchange, exchange.RowsFromFile(), unit));
    }
    EXPECT_EQ(plainDatabases(folder), QStringList());
    exchange.CloseFile();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ReportExchangeTest, AnOpenedFilesRowsStayTheOperatorsAloneWhateverTheCreationMask)
{
    StoreReport(other, 3, QStringLiteral("三"), 2, 1, {}, QStringLiteral("3"));
    const QString file = FilePath(QStringLiteral("m.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, file));
    ReportExchange exchange(home(), Session());
    QString unit;
    // With a mask of 0 the system takes nothing away from the permissions a file is created with,
    // so private files must have been asked for by the code itself. The mask belongs to the whole
    // process and is put back before the first ASSERT could leave the test.
    const mode_t mask = ::umask(0);
    const bool opened = Opened(exchange, file, unit);
    ::umask(mask);
    ASSERT_TRUE(opened);
    EXPECT_EQ(exchange.RowsFromFile(), (QList<ExchangeRow>{{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}));
    const QFileInfoList entries =
        QDir(exchange.ScratchFolder()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // An empty folder would let the loop below pass without having looked at anything.
    ASSERT_FALSE(entries.isEmpty());
    for (const QFileInfo& entry : entries) {
        EXPECT_EQ(entry.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions())
            << entry.fileName().toStdString();
    }
    exchange.CloseFile();
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ReportExchangeTest, LoadedFormulasRunUnderTheCalculatorsGuards)
{
    // The cell has no text before character 1, just the formula behind it. The formula calls sql
    // with a statement that would empty the catalogue.
    StoreReport(other, 3, QStringLiteral("三"), 1, 1, {QStringLiteral("\x01sql(\"Delete From bbInfo7\")")},
                QStringLiteral("3"));
    const QString file = FilePath(QStringLiteral("g.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, file));
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    const CLxbbData loaded = Whole(*home(), 3);
    // Part 1, counted from 0, is what stands behind the first character 1. The ASSERT after it
    // makes sure the formula has come through the load unchanged before it is evaluated.
    const QString formula = loaded.arrCellText.value(0).section(QChar(0x01), 1, 1);
    ASSERT_EQ(formula, QStringLiteral("sql(\"Delete From bbInfo7\")"));
    CCaculateChild calc;
    QString result;
    int type = 0;
    // The evaluation has to be refused, and the catalogue read next shows that the statement had
    // no effect either.
    EXPECT_FALSE(calc.Evaluate(result, type, formula));
    EXPECT_EQ(Catalogue(*home()), QStringList{"3||三|"});
}

TEST_F(ReportExchangeTest, CellRowsOutsideTheirReportRefuseTheFileAndLeaveTheYearFileAsItWas)
{
    CLxbbData sent = MakeGrid(2, 2, {QStringLiteral("a"), QStringLiteral("b")});
    sent.sNa = QStringLiteral("三");
    sent.srptNo = QStringLiteral("3");
    // Rows at the very edges of the report: the last grid point, the long text.
    sent.arrLineStyle[sent.PointIndex(2, 2)] = IntPair{2, 2};
    sent.sLongText = QStringLiteral("汇总程序，比一个存储块更长的一段文字。");
    sent.SaveAllToDatabase(3, QString(), false, &other);
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 2, {QStringLiteral("旧")});
    const QString file = FilePath(QStringLiteral("outside.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, file));
    const QString refused = QStringLiteral("报表数据文件中报表(3)的数据超出其行、栏范围，未载入任何报表！");

    struct Case {
        const char* name;
        const char* insert;   // a row of report 3 a crafted file adds
        bool loads;
    };
    // In a report of 2 x 2 cells, texts may stand at 1 to 2, while lines belong to the points
    // between and around the cells and reach 3. A text in column 3 is therefore outside, but a
    // line has to be at 4. sFlg names the part of the text or the kind of attribute, and a value
    // that is no known kind is refused like a bad position.
    const Case cases[] = {
        {"edges only", nullptr, true},
        {"text in column 3", "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'0',3,1,'x')", false},
        {"text in row 901", "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'1',1,901,'x')", false},
        {"text in column 0", "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'2',0,1,'x')", false},
        {"text of a fourth part", "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'3',1,1,'x')", false},
        {"text without a column", "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'0',Null,1,'x')", false},
        {"height of row 3", "Insert Into bbInfo3(nNo,sFlg,nxy,nValue) Values(3,'1',3,80)", false},
        {"width of column 30000", "Insert Into bbInfo3(nNo,sFlg,nxy,nValue) Values(3,'0',30000,80)", false},
        {"colour of cell (3, 1)", "Insert Into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(3,'2',3,1,'255')", false},
        {"line of point (4, 1)", "Insert Into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(3,'0',4,1,'1 1')", false},
        {"line of point (1, -2147483648)",
         "Insert Into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(3,'1',1,-2147483648,'1 1')", false},
        {"attribute of no kind", "Insert Into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(3,'9',1,1,'1 1')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the first one really loads and changes report 3.
        const QByteArray before = lxtest::FileDigest(home()->GetName());
        const QStringList rowsBefore = reporttest::ReportTableRows(*home());
        ReportExchange exchange(home(), Session());
        QString unit;
        ASSERT_TRUE(Opened(exchange, file, unit));
        if (c.insert) {
            // The row is added after the opening has finished its own checks, so it is the load
            // that has to find it.
            exchange.ExchangeDatabase()->Execute(QString::fromUtf8(c.insert));
        }
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);   // report 3 is replaced
        if (c.loads) {
            ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
            const CLxbbData got = Whole(*home(), 3);
            const CLxbbData stored = Whole(other, 3);
            EXPECT_EQ(got.arrLineStyle, sent.arrLineStyle);
            EXPECT_EQ(got.sLongText, sent.sLongText);
            EXPECT_EQ(got.arrCellText, stored.arrCellText);
            continue;
        }
        // The refusal comes after the operator has agreed to the replacement, so by then the load
        // is under way and has to leave no trace in the tables or in the file.
        ui.ExpectMessage(refused, fw::IDOK);
        EXPECT_FALSE(Loaded(exchange, exchange.RowsFromFile(), unit));
        EXPECT_EQ(reporttest::ReportTableRows(*home()), rowsBefore);
        EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
    }
}

TEST_F(ReportExchangeTest, ReportsWhoseCountsPassTheEditorsLimitsAreNotLoaded)
{
    StoreReport(other, 3, QStringLiteral("三"), 2, 2, {QStringLiteral("a")}, QStringLiteral("3"));
    const QString file = FilePath(QStringLiteral("counts.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, file));
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    struct Case {
        qint64 rows;   // as stored: negative
        qint64 cols;
    };
    // Counts are stored negated, so -901 stands for 901 rows, one above the limit, and -61 for 61
    // columns. 65536 x 65537 wraps round to 65536 in 32 bits and would look small, INT_MIN has no
    // positive counterpart in an int, and the last pair is not in the negated form at all.
    const Case cases[] = {{-901, -2}, {-2, -61}, {-30000, -30000}, {-65536, -65537}, {INT_MIN, -2}, {-2, INT_MIN}, {901, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.rows).arg(c.cols).toStdString());
        ReportExchange exchange(home(), Session());
        QString unit;
        ASSERT_TRUE(Opened(exchange, file, unit));
        // No condition is needed, as the file holds report 3 alone. The change is made after
        // opening, so the checks below see the counts as a crafted file would give them.
        exchange.ExchangeDatabase()->Execute(QStringLiteral("Update bbInfo Set nRowNum=%1,nColNum=%2").arg(c.rows).arg(c.cols));
        // CheckTarget, LoadHead and Load each have to refuse the counts on their own; none may
        // size a grid by them first.
        EXPECT_FALSE(exchange.CheckTarget(QStringLiteral("3"), QStringLiteral("3")));
        CLxbbData head;
        EXPECT_FALSE(CLxbbDataDatabase::LoadHead(head, 3, exchange.ExchangeDatabase()));
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("没有可载入的报表！"), fw::IDOK);
        EXPECT_FALSE(Loaded(exchange, exchange.RowsFromFile(), unit));
    }
    EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
}

TEST_F(ReportExchangeTest, AnExportedFileCarriesNoPasswordsAndTheLoadedReportOpens)
{
    CLxbbData g = MakeGrid(2, 1, {QStringLiteral("机密")});
    g.sNa = QStringLiteral("密表");
    g.srptNo = QStringLiteral("4");
    g.sWritePsd = QStringLiteral("Wq1secret");
    g.sReadPsd = QStringLiteral("Rq1secret");
    g.SaveAllToDatabase(4, QString(), false, &other);
    const QString file = FilePath(QStringLiteral("pw.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("密表")}}, file));
    // The sending year file keeps its passwords.
    EXPECT_EQ(Whole(other, 4).sWritePsd, QStringLiteral("Wq1secret"));

    // Cell texts stand in the file as plain bytes, which the damage tests below rely on, so a
    // password written the same way would be found by this search.
    const QByteArray bytes = lxtest::ReadFile(file);
    EXPECT_FALSE(bytes.contains("Wq1secret"));
    EXPECT_FALSE(bytes.contains("Rq1secret"));
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    // A single bar means two empty fields: the columns are still there in the file, but their
    // contents were left out of it.
    EXPECT_EQ(lxtest::ReadLines(*exchange.ExchangeDatabase(), QStringLiteral("Select sWritePsd,sReadPsd From bbInfo")),
              QStringList{"|"});
    ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    const CLxbbData got = Whole(*home(), 4);
    EXPECT_EQ(got.arrCellText, Whole(other, 4).arrCellText);
    EXPECT_TRUE(got.sWritePsd.isEmpty());
    EXPECT_TRUE(got.sReadPsd.isEmpty());
}

TEST_F(ReportExchangeTest, ReplacingAProtectedReportOrItsSubTableAsksItsModifyPassword)
{
    StoreReport(other, 3, QStringLiteral("新表"), 2, 1, {QStringLiteral("新")}, QStringLiteral("3"));
    StoreSub(other, 3, QStringLiteral("1"), {QStringLiteral("9")}, QStringLiteral("5\\1"));
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 1, {QStringLiteral("旧")}, QString(), QStringLiteral("Old3"));
    StoreReport(*home(), 5, QStringLiteral("五"), 2, 1, {}, QString(), QStringLiteral("Old5"));
    StoreSub(*home(), 5, QStringLiteral("1"), {QStringLiteral("1")});
    const QString file = FilePath(QStringLiteral("replace.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("新表")},
                            {QStringLiteral("5\\1"), QStringLiteral("3\\1"), QStringLiteral("新表")}},
                           file));
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    const QList<ExchangeRow> rows = exchange.RowsFromFile();
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    // Scripts one password box: a null text cancels it, any other is entered and confirmed. The
    // text is captured by value because the step runs later, when this function has long returned.
    auto answer = [](lxtest::UiScript& ui, const QString& text) {
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [text](QDialog& d) {
            if (text.isNull()) {
                lxtest::Click(d, fw::IDCANCEL);
                return;
            }
            lxtest::Edit(d, IDC_REPORT_WRITE_PSD)->setText(text);
            lxtest::Click(d, fw::IDOK);
        });
    };
    {
        // Neither password given: nothing is loaded.
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("报表“(3)旧表”已存在，\n要用载入的报表替换它吗？"), fw::IDYES);
        // The first box asks for the password of report 3, the second for that of report 5, which
        // owns the sub-table to be replaced. Replacing a sub-table brings no yes or no question,
        // just the password of its report.
        answer(ui, QString());
        answer(ui, QString());
        EXPECT_FALSE(Loaded(exchange, rows, unit));
    }
    EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
    {
        // Only report 5's password given: its sub-table is loaded, report 3 stays.
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        answer(ui, QString());
        answer(ui, QStringLiteral("Old5"));
        // True although report 3 was held back: each row is decided by its own password, and one
        // that was loaded is enough.
        ASSERT_TRUE(Loaded(exchange, rows, unit));
    }
    EXPECT_EQ(Whole(*home(), 3).sNa, QStringLiteral("旧表"));
    EXPECT_EQ(Values(*home(), 5, QStringLiteral("1")), QStringList{"1|1|9"});
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        answer(ui, QStringLiteral("Old3"));
        // The password of report 5 was already given for the load before and is asked for again,
        // so an answer is good for one load only.
        answer(ui, QStringLiteral("Old5"));
        ASSERT_TRUE(Loaded(exchange, rows, unit));
    }
    EXPECT_EQ(Whole(*home(), 3).sNa, QStringLiteral("新表"));
}

TEST_F(ReportExchangeTest, FailuresAndQuestionsGoToTheCallerNotToTheScreen)
{
    StoreReport(other, 3, QStringLiteral("新表"), 2, 1, {QStringLiteral("新")}, QStringLiteral("3"));
    StoreReport(other, 4, QStringLiteral("四"), 2, 1, {QStringLiteral("四")}, QStringLiteral("4"));
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 1, {QStringLiteral("旧")});
    StoreReport(*home(), 4, QStringLiteral("锁"), 2, 1, {QStringLiteral("锁")}, QString(), QStringLiteral("Old4"));
    // No box is scripted in this test. Whatever reached the screen would be in the transcript,
    // which has to be empty at the end.
    lxtest::UiScript ui;
    ReportExchange exchange(home(), Session());
    // From here Export, Load and OpenFile are called directly and not through the helpers above,
    // which would install the dialog's questions and show the messages.
    EXPECT_FALSE(exchange.Export({}, QStringLiteral("u"), FilePath(QStringLiteral("none.bbdata"))));
    ASSERT_EQ(exchange.Messages().size(), 1);
    EXPECT_EQ(exchange.Messages().first().text, QStringLiteral("未选择源报表！"));
    EXPECT_EQ(exchange.Messages().first().style, unsigned(fw::MB_ICONERROR));
    EXPECT_FALSE(exchange.Load({}, QStringLiteral("u")));
    // Still a single message: each call starts its list afresh, so Messages tells about the last
    // call alone.
    ASSERT_EQ(exchange.Messages().size(), 1);
    EXPECT_EQ(exchange.Messages().first().text, QStringLiteral("未未打开指定备份件！"));

    QString unit;
    EXPECT_FALSE(exchange.OpenFile(FilePath(QStringLiteral("missing.bbdata")), unit));
    ASSERT_EQ(exchange.Messages().size(), 1);
    EXPECT_EQ(exchange.Messages().first().text, QStringLiteral("打开文档失败。"));
    QFile plain(FilePath(QStringLiteral("plain.bbdata")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a report data file");
    plain.close();
    EXPECT_FALSE(exchange.OpenFile(plain.fileName(), unit));
    ASSERT_EQ(exchange.Messages().size(), 1);
    EXPECT_EQ(exchange.Messages().first().text, kNotUsable);
    EXPECT_EQ(exchange.Messages().first().style, unsigned(fw::MB_ICONWARNING));

    // Without anyone to ask, an existing report is not replaced and a
    // protected one keeps its rows; nothing was loaded and there is nothing to say.
    const QString file = FilePath(QStringLiteral("quiet.bbdata"));
    ReportExchange sender(&other, Session());
    ASSERT_TRUE(sender.Export({{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("新表")},
                               {QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("四")}},
                              QStringLiteral("u"), file));
    EXPECT_TRUE(sender.Messages().isEmpty());
    ReportExchange reader(home(), Session());
    ASSERT_TRUE(reader.OpenFile(file, unit));
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    // False with no message at all is how a load reports that nothing was allowed, as opposed to
    // one that failed and says why.
    EXPECT_FALSE(reader.Load(reader.RowsFromFile(), unit));
    EXPECT_TRUE(reader.Messages().isEmpty());
    EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
    QStringList asked;
    // Only the yes or no question gets an answer now. m_askPassword stays unset, so the protected
    // report 4 is agreed to but its password cannot be given.
    reader.m_ask = [&](const UserMessage& question) {
        asked << question.text;
        return true;
    };
    // Loading report 3 is enough for true; report 4 keeps its name 锁, as the check below shows.
    ASSERT_TRUE(reader.Load(reader.RowsFromFile(), unit));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("报表“(3)旧表”已存在，\n要用载入的报表替换它吗？"),
                                  QStringLiteral("报表“(4)锁”已存在，\n要用载入的报表替换它吗？")}));
    EXPECT_EQ(Whole(*home(), 3).sNa, QStringLiteral("新表"));
    EXPECT_EQ(Whole(*home(), 4).sNa, QStringLiteral("锁"));
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

// ---- dialog 794 -------------------------------------------------------------------------

TEST_F(ReportExchangeTest, ExportDialogAddsFromTheTreeAndWritesTheFile)
{
    StoreReport(*home(), 5, QStringLiteral("收支表"), 2, 1, {QStringLiteral("a")});
    StoreSub(*home(), 5, QStringLiteral("1"), {QStringLiteral("9")});
    StoreReport(*home(), 6, QStringLiteral("密表"), 2, 1, {}, QString(), QStringLiteral("pw1"));
    const QString file = FilePath(QStringLiteral("dlg.bbdata"));
    lxtest::UiScript ui;
    // Mode 0 makes it the export dialog, mode 1 the one for loading; the window titles checked in
    // the tests tell them apart.
    ReportExchangeDialog dialog(0, home(), Reports());
    // The boxes scripted after this block are met in the order the clicks bring them up: the file
    // dialog, nothing selected, the password of report 6, the invalid number and at last the
    // success.
    ui.ExpectDialog(IDD_REPORT_EXCHANGE, [&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("导出报表"));
        lxtest::Click(dialog, IDC_EXCHANGE_BROWSE);
        lxtest::Click(dialog, fw::IDOK);
        CBbExChangeTree* tree = dialog.Tree();
        ASSERT_TRUE(tree->SelectKey(QStringLiteral("5\\1")));
        tree->OnOpen();
        tree->OnOpen();   // once only
        ASSERT_TRUE(tree->SelectKey(QStringLiteral("6")));
        tree->OnOpen();   // the password is not given
        ReportExchangeList* list = dialog.List();
        // Of three attempts one item remains: 5\1 is taken once however often it is opened, and
        // report 6 stays out because its password box was cancelled.
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->ItemImage(0), ReportExchangeList::ImageUsable);
        // 7\x is no key, so the edit is refused with a message. The next one is a key with blanks
        // around it, which are trimmed before it goes into the list.
        EXPECT_FALSE(list->EndEdit(0, QStringLiteral("7\\x")));
        EXPECT_TRUE(list->EndEdit(0, QStringLiteral(" 7\\2 ")));
        EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("7\\2"));
        EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("收支表"));
        // With a row in the list this OK does the export. It also writes 7\2 into the catalogue
        // and keeps the file and the unit as settings, which is checked once the dialog has
        // closed.
        lxtest::Click(dialog, fw::IDOK);
        lxtest::Click(dialog, fw::IDCANCEL);
    });
    // The first export proposes the unit's file in the home folder.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        EXPECT_FALSE(r.open);
        EXPECT_EQ(r.fileName, QDir::homePath() + QStringLiteral("/第一中学报表数据.bbdata"));
        EXPECT_EQ(r.filter, QStringLiteral("报表数据文件(*.bbdata)|*.bbdata||"));
        r.fileName = file;
        return true;
    });
    ui.ExpectMessage(QStringLiteral("未选择源报表！"), fw::IDOK);
    ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); });
    ui.ExpectMessage(QStringLiteral("上报表号中有非法字符！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("已成功地将报表卸出到文件：\n\t%1！").arg(file), fw::IDOK);
    dialog.DoModal();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Catalogue(*home()).value(1), QStringLiteral("5|1|子1|7\\2"));
    EXPECT_EQ(ReportExchange::LoadSetting(app->GetSettingsDatabase(), 0), file);
    EXPECT_EQ(ReportExchange::LoadSetting(app->GetSettingsDatabase(), 2), QStringLiteral("第一中学"));
}

// A reporting unit typed longer than a unit's name is taken as typed and
// refused at OK with the limit, no file written; shortened, it is exported
// and kept whole.
TEST_F(ReportExchangeTest, AReportingUnitTypedLongerThanItTakesIsRefusedWithTheLimit)
{
    StoreReport(*home(), 5, QStringLiteral("收支表"), 2, 1, {QStringLiteral("a")});
    const QString file = FilePath(QStringLiteral("unit.bbdata"));
    const QString unit = QString(20, QChar(0x5355));   // 单…, 40 bytes
    lxtest::UiScript ui;
    ReportExchangeDialog dialog(0, home(), Reports());
    ui.ExpectDialog(IDD_REPORT_EXCHANGE, [&](QDialog&) {
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            r.fileName = file;
            return true;
        });
        lxtest::Click(dialog, IDC_EXCHANGE_BROWSE);
        ASSERT_TRUE(dialog.Tree()->SelectKey(QStringLiteral("5")));
        dialog.Tree()->OnOpen();
        QLineEdit* field = lxtest::Edit(dialog, IDC_EXCHANGE_UNIT);
        // The 21st character takes the name to 42 bytes, two above the limit of 40. The field has
        // to keep it all rather than cut it without a word, so that the refusal at OK can tell the
        // length.
        uitest::TypeOver(field, unit + QStringLiteral("位"));
        EXPECT_EQ(field->text(), unit + QStringLiteral("位"));
        ui.ExpectMessage(QStringLiteral("上报单位太长：最多40个字节（一个汉字占两个），现在有42个！"), fw::IDOK);
        lxtest::Click(dialog, fw::IDOK);
        // After the refusal the dialog is still open with the focus in the field at fault, and
        // nothing has been written, so the name can be corrected and OK pressed again.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), field);
        EXPECT_FALSE(QFileInfo::exists(file));
        uitest::TypeOver(field, unit);
        ui.ExpectMessage(QStringLiteral("已成功地将报表卸出到文件：\n\t%1！").arg(file), fw::IDOK);
        lxtest::Click(dialog, fw::IDOK);
        lxtest::Click(dialog, fw::IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ReportExchange::LoadSetting(app->GetSettingsDatabase(), 2), unit);
}

TEST_F(ReportExchangeTest, LoadDialogShowsThePlanEditsTargetsAndLoads)
{
    StoreReport(other, 7, QStringLiteral("七"), 2, 1, {QStringLiteral("t")}, QStringLiteral("7"));
    StoreSub(other, 7, QStringLiteral("2"), {QStringLiteral("1")}, QStringLiteral("7\\2"));
    const QString file = FilePath(QStringLiteral("l.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("七")},
                            {QStringLiteral("7\\2"), QStringLiteral("7\\2"), QStringLiteral("七")}},
                           file));
    StoreReport(*home(), 8, QStringLiteral("八"), 2, 1, {});
    lxtest::UiScript ui;
    ReportExchangeDialog dialog(1, home(), Reports());
    QString scratch;
    ui.ExpectDialog(IDD_REPORT_EXCHANGE, [&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("载入报表"));
        // OK before any file was chosen gives the message that none is named and leaves the dialog
        // open for the steps that follow.
        lxtest::Click(dialog, fw::IDOK);
        lxtest::Click(dialog, IDC_EXCHANGE_BROWSE);
        // Noted while the file is open, because the folder has to be gone when the dialog has
        // closed.
        scratch = dialog.Exchange().ScratchFolder();
        EXPECT_EQ(lxtest::Edit(dialog, IDC_EXCHANGE_UNIT)->text(), QStringLiteral("下级单位"));
        ReportExchangeList* list = dialog.List();
        ASSERT_EQ(list->GetItemCount(), 2);
        // Report 7 may be loaded under its free number. Its sub-table may not, since the year file
        // has no report 7 yet.
        EXPECT_EQ(list->ItemImage(0), ReportExchangeList::ImageUsable);
        EXPECT_EQ(list->ItemImage(1), ReportExchangeList::ImageUnusable);
        EXPECT_FALSE(list->EndEdit(1, QStringLiteral("8\\")));
        // Retargeted under report 8, the sub-table becomes usable and shows in the plan.
        EXPECT_TRUE(list->EndEdit(1, QStringLiteral("8\\3")));
        EXPECT_EQ(list->ItemImage(1), ReportExchangeList::ImageUsable);
        EXPECT_EQ(dialog.Tree()->SelectedKey(), QStringLiteral("8\\3"));
        EXPECT_EQ(dialog.Tree()->topLevelItem(0)->childCount(), 2);
        lxtest::Click(dialog, fw::IDOK);
        lxtest::Click(dialog, fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("未指定备份件！"), fw::IDOK);
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        r.fileName = file;
        return true;
    });
    ui.ExpectMessage(QStringLiteral("已成功打开报表数据文件：\n\t%1，\n请选择要载入的报表！").arg(file), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("上报表号中有非法字符！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("数据载入完毕！"), fw::IDOK);
    dialog.DoModal();
    EXPECT_EQ(Catalogue(*home()), (QStringList{"7||七|", "8||八|", "8|3|下级单位|"}));
    EXPECT_EQ(Values(*home(), 8, QStringLiteral("3")), QStringList{"1|1|1"});
    EXPECT_FALSE(QFileInfo::exists(scratch));
    EXPECT_EQ(ReportExchange::LoadSetting(app->GetSettingsDatabase(), 1), file);
}

TEST_F(ReportExchangeTest, RightsAreCheckedInTheCommandAndInOK)
{
    StoreReport(*home(), 5, QStringLiteral("收支表"), 2, 1, {});
    // With 0304 alone the export command opens nothing while the load command opens its dialog, so
    // 0303 is what an export needs.
    SetOperator(QStringLiteral("102"), {QStringLiteral("0304")});
    CLxbbTree tree(Reports());
    tree.Create(nullptr, home());
    tree.Fill();
    {
        lxtest::UiScript ui;   // no dialog opens
        tree.OnCmdMsg(CLxbbTree::ID_EXPORT_REPORTS, fw::CmdKind::Run, nullptr);
    }
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_EXCHANGE, [](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("载入报表"));
            lxtest::Click(d, fw::IDCANCEL);
        });
        tree.OnCmdMsg(CLxbbTree::ID_LOAD_REPORTS, fw::CmdKind::Run, nullptr);
    }
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    lxtest::UiScript ui;
    // The dialog is built directly, past the check the command makes, to show that OK looks at the
    // right once more before it writes.
    ReportExchangeDialog dialog(0, home(), Reports());
    ui.ExpectDialog(IDD_REPORT_EXCHANGE, [&](QDialog&) {
        ASSERT_TRUE(dialog.Tree()->SelectKey(QStringLiteral("5")));
        dialog.Tree()->OnOpen();
        lxtest::Edit(dialog, IDC_EXCHANGE_FILE)->setText(FilePath(QStringLiteral("r.bbdata")));
        lxtest::Click(dialog, fw::IDOK);
        lxtest::Click(dialog, fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("没有导出报表的权限！"), fw::IDOK);
    dialog.DoModal();
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("r.bbdata"))));
    EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
}

TEST_F(ReportExchangeTest, ContextMenusOfTheTreeAndTheList)
{
    // Loads a menu resource, lets the given control adapt its first popup and returns the texts in
    // order. A separator has no text and is listed as a dash.
    auto texts = [](int resource, const std::function<void(fw::Menu&)>& prepare) {
        fw::MenuPtr menu = fw::Menu::Load(resource);
        fw::MenuPtr popup = menu->GetSubMenu(0);
        prepare(*popup);
        QStringList out;
        for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
            const QString t = popup->GetMenuString(i);
            out << (t.isEmpty() ? QStringLiteral("-") : t);
        }
        return out;
    };
    for (int mode : {0, 1}) {
        // The dialog is not run; its tree and its list are there once it has been constructed,
        // which is all the menus need.
        ReportExchangeDialog dialog(mode, home(), Reports());
        const QStringList tree = texts(IDR_TREE_CONTEXT, [&](fw::Menu& m) { dialog.Tree()->PrepareContextMenu(m); });
        const QStringList list = texts(IDR_LIST_CONTEXT, [&](fw::Menu& m) { dialog.List()->PrepareContextMenu(m); });
        // In the load dialog the tree cannot export, so that item goes together with the separator
        // behind it; otherwise the menu would begin with a line.
        const QStringList expectedTree =
            mode == 0 ? QStringList{"此表导出(&o)\tCtrl+O", "-", "刷新", "-", "帮助(&H)\tF1", "计算器(&B)\tF12"}
                      : QStringList{"刷新", "-", "帮助(&H)\tF1", "计算器(&B)\tF12"};
        EXPECT_EQ(tree, expectedTree) << mode;
        EXPECT_EQ(list.mid(0, 3), (QStringList{"编辑上报表号(&M)\tCtrl+M", "删除(&R)\tDelete", "-"})) << mode;
        for (const char* gone : {"剪切(&T)", "复制(&C)", "粘贴(&P)", "全选(&A)", "新增(&N)...", "打开(&O)..."}) {
            EXPECT_FALSE(list.join(QLatin1Char('|')).contains(QString::fromUtf8(gone))) << gone;
        }
    }
}

} // namespace

// ---- the cell rows of an opened file ----------------------------------------------------

namespace {

// Every cell row of report n as the year file stores it, table by table.
QStringList CellRows(CDaoDatabase& db, int n)
{
    QStringList all;
    const char* const selects[] = {"Select sFlg,nxy,nValue From bbInfo3 Where nNo=%1",
                                   "Select sFlg,nx,ny,sValue From bbInfo4 Where nNo=%1",
                                   "Select sFlg,nx,ny,sValue From bbInfo5 Where nNo=%1"};
    for (const char* select : selects) {
        QStringList rows = lxtest::ReadLines(db, QString::fromUtf8(select).arg(n));
        // The queries ask for no order and two databases may give their rows differently, so the
        // lines are sorted as text before they are compared.
        rows.sort();
        // Word 3 of the query, counted from 0, is the table's name. It stands before the rows of
        // its table, so that a row in the wrong table is noticed. A report without any rows
        // therefore gives three lines and not an empty list.
        all << QString::fromUtf8(select).section(QLatin1Char(' '), 3, 3) << rows;
    }
    return all;
}

// Texts for a grid of the given number of cells, each its own, some near
// the widest a cell holds, some empty.
QStringList ManyTexts(int cells, const QString& tag)
{
    QStringList texts;
    for (int i = 0; i < cells; ++i) {
        // Tested first, so 0 and common multiples such as 1067 = 11 x 97 are empty; the long texts
        // begin at 97.
        if (i % 11 == 0) {
            texts << QString();
        } else if (i % 97 == 0) {
            texts << QStringLiteral("%1长%2:").arg(tag).arg(i) + QString(200, QLatin1Char('x'));
        } else {
            // The number is padded to five digits, so these texts have one length for a given tag
            // and none is part of another: cell00012 does not occur in cell00123. The tests that
            // look for a text in a file's bytes depend on this.
            texts << QStringLiteral("%1cell%2 it's").arg(tag).arg(i, 5, 10, QLatin1Char('0'));
        }
    }
    return texts;
}

} // namespace

// A file whose cell rows pass through the load in many pieces: every cell of
// the chosen report arrives under each of its targets, the sub-table's
// values too, and the report left out brings nothing.
TEST_F(ReportExchangeTest, EveryCellOfALargeFileArrivesUnderEachTarget)
{
    // 40 x 60 makes 2400 cells in the report and as many values in the sub-table.
    StoreReport(other, 3, QStringLiteral("大表"), 40, 60, ManyTexts(40 * 60, QStringLiteral("a")), QStringLiteral("3"));
    StoreSub(other, 3, QStringLiteral("1"), ManyTexts(40 * 60, QStringLiteral("v")), QStringLiteral("3\\1"));
    StoreReport(other, 4, QStringLiteral("小表"), 2, 2, {QStringLiteral("四")}, QStringLiteral("4"));
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 2, {QStringLiteral("旧")});
    const QString file = FilePath(QStringLiteral("large.bbdata"));
    ASSERT_TRUE(ExportFrom(other,
                           {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("大表")},
                            {QStringLiteral("3\\1"), QStringLiteral("3\\1"), QStringLiteral("大表")},
                            {QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("小表")}},
                           file));
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, file, unit));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("报表“(3)旧表”已存在，\n要用载入的报表替换它吗？"), fw::IDYES);
        // The rows are given by hand and not taken from the file: report 3 goes both to 3 and to
        // 8, its sub-table to 3\1, and report 4 is in the file but not in the list.
        ASSERT_TRUE(Loaded(exchange,
                           {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("大表")},
                            {QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("八表")},
                            {QStringLiteral("3\\1"), QStringLiteral("3\\1"), QStringLiteral("大表")}},
                           unit));
    }
    const QStringList sent = CellRows(other, 3);
    // More than 4800 lines have to come from the sender, so that a comparison of nearly empty
    // lists cannot pass for success.
    ASSERT_GT(sent.size(), 2 * 40 * 60);
    EXPECT_EQ(CellRows(*home(), 3), sent);
    EXPECT_EQ(CellRows(*home(), 8), sent);
    EXPECT_EQ(Whole(*home(), 8).arrCellText, Whole(other, 3).arrCellText);
    EXPECT_EQ(Values(*home(), 3, QStringLiteral("1")), Values(other, 3, QStringLiteral("1")));
    // 99 is a number no report has. CellRows lists the table names even then, so report 4 is
    // compared with that and not with an empty list.
    EXPECT_EQ(CellRows(*home(), 4), CellRows(*home(), 99));
}

// A file changed in its cell rows is refused when it is opened, before
// anything is written; the file opened before stays open and loads its own
// cells unchanged.
TEST_F(ReportExchangeTest, AFileDamagedInItsCellRowsIsRefusedAndTheOpenFileStays)
{
    StoreReport(other, 3, QStringLiteral("三"), 20, 30, ManyTexts(20 * 30, QStringLiteral("g")), QStringLiteral("3"));
    const QString good = FilePath(QStringLiteral("good.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, good));
    const QByteArray bytes = lxtest::ReadFile(good);
    struct Case {
        const char* name;
        const char* from;   // bytes of a cell row and what they become
        const char* to;
    };
    // The texts come from ManyTexts with the tag g; 123 and 234 are multiples of neither 11 nor
    // 97, so both are ordinary texts. Old and new bytes have the same length, which leaves the
    // layout of the file as it was and only the contents wrong.
    const Case cases[] = {{"a text's digit", "gcell00123", "gcell00124"},
                          {"a text's letter", "gcell00234", "hcell00234"},
                          {"a long text's piece", "xxxxxxxxxx", "xxxxxyxxxx"}};
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, good, unit));
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype at = bytes.indexOf(c.from);
        ASSERT_GE(at, 0);
        QByteArray changed = bytes;
        changed.replace(at, qsizetype(strlen(c.from)), c.to);
        ASSERT_EQ(changed.size(), bytes.size());
        const QString path = FilePath(QStringLiteral("damaged.bbdata"));
        lxtest::WriteFile(path, changed);
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("所选择源文件，不是可用备份件！\n备份件已损坏（校验不符），不能用于恢复！"), fw::IDOK);
        QString fileUnit;
        EXPECT_FALSE(Opened(exchange, path, fileUnit));
        // A second exchange that has nothing open is given the same file, to see that a refusal
        // does not leave a half opened one behind.
        ReportExchange fresh(home(), Session());
        ui.ExpectMessage(QStringLiteral("所选择源文件，不是可用备份件！\n备份件已损坏（校验不符），不能用于恢复！"), fw::IDOK);
        EXPECT_FALSE(Opened(fresh, path, fileUnit));
        EXPECT_FALSE(fresh.HasOpenFile());
        EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
    }
    // The good file opened before the loop has lived through three refusals and has to load as if
    // they had not happened.
    ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    EXPECT_EQ(CellRows(*home(), 3), CellRows(other, 3));
}

// What loads is what was checked when the file was opened, whatever becomes
// of the file afterwards.
TEST_F(ReportExchangeTest, AFileRemovedOrRewrittenAfterOpeningLoadsAsOpened)
{
    StoreReport(other, 3, QStringLiteral("三"), 6, 5, ManyTexts(30, QStringLiteral("o")), QStringLiteral("3"));
    StoreSub(other, 3, QStringLiteral("1"), ManyTexts(30, QStringLiteral("s")), QStringLiteral("3\\1"));
    // What the file is to bring is noted before the loop, because the third round changes the
    // sender while the file is open.
    const QStringList sentCells = CellRows(other, 3);
    const QStringList sentValues = Values(other, 3, QStringLiteral("1"));
    const QString file = FilePath(QStringLiteral("o.bbdata"));
    const QList<ExchangeRow> rows{{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")},
                                  {QStringLiteral("3\\1"), QStringLiteral("3\\1"), QStringLiteral("三")}};
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 2, {QStringLiteral("旧")});
    for (const char* change : {"removed", "rewritten in place", "replaced by another export"}) {
        SCOPED_TRACE(change);
        // Written again in each round, as the round before has removed, overwritten or replaced
        // the file.
        ASSERT_TRUE(ExportFrom(other, rows, file));
        ReportExchange exchange(home(), Session());
        QString unit;
        ASSERT_TRUE(Opened(exchange, file, unit));
        if (QByteArray(change) == "removed") {
            ASSERT_TRUE(QFile::remove(file));
        } else if (QByteArray(change) == "rewritten in place") {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const QByteArray all = f.readAll();
            ASSERT_TRUE(f.seek(all.size() / 2));
            // The second half becomes zeros within the same file, so an exchange that still read
            // from it, even through a handle kept open, would come upon the damage.
            f.write(QByteArray(int(all.size() / 2), '\0'));
        } else {
            // The same report with the same size but the tag n in place of o: cells read from the
            // later export would be well formed and still differ from sentCells.
            StoreReport(other, 3, QStringLiteral("三"), 6, 5, ManyTexts(30, QStringLiteral("n")), QStringLiteral("3"));
            ASSERT_TRUE(ExportFrom(other, rows, file));
        }
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES); // report 3 is replaced
        ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
        EXPECT_EQ(CellRows(*home(), 3), sentCells);
        EXPECT_EQ(Values(*home(), 3, QStringLiteral("1")), sentValues);
        // The year file takes the opened file's rows once more in the next round.
        StoreReport(other, 3, QStringLiteral("三"), 6, 5, ManyTexts(30, QStringLiteral("o")), QStringLiteral("3"));
    }
}

// The rows an opened file holds back are loaded from its private copy without
// being checked again: a copy changed after it was checked is refused whole,
// whatever changed in it, and the year file stays as it was.
TEST_F(ReportExchangeTest, AChangedPrivateCopyOfAnOpenedFileLoadsNothing)
{
    StoreReport(other, 3, QStringLiteral("三"), 6, 5, ManyTexts(30, QStringLiteral("o")), QStringLiteral("3"));
    StoreSub(other, 3, QStringLiteral("1"), ManyTexts(30, QStringLiteral("s")), QStringLiteral("3\\1"));
    const QString file = FilePath(QStringLiteral("o.bbdata"));
    const QList<ExchangeRow> rows{{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")},
                                  {QStringLiteral("3\\1"), QStringLiteral("3\\1"), QStringLiteral("三")}};
    ASSERT_TRUE(ExportFrom(other, rows, file));
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 2, {QStringLiteral("旧")});
    struct Change {
        const char* name;
        QByteArray from;
        QByteArray to;
    };
    // A text of the same length in a cell and in a sub-table's values.
    const Change changes[] = {
        {"a cell text", "ocell00002", "ncell00002"},
        {"a sub-table value", "scell00002", "Xcell00002"},
    };
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Each change gets an exchange of its own, since the private copy of the one before has
        // been spoilt.
        ReportExchange exchange(home(), Session());
        QString unit;
        ASSERT_TRUE(Opened(exchange, file, unit));
        QString copy;
        // The scratch folder holds other files beside the copy, so the copy is recognised by the
        // signature in its first 16 bytes and not by its name.
        for (const QFileInfo& f : QDir(exchange.ScratchFolder()).entryInfoList(QDir::Files)) {
            QFile in(f.filePath());
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            if (in.read(16).contains(CLxMDBBak::SignatureBytes())) {
                copy = f.filePath();
            }
        }
        ASSERT_FALSE(copy.isEmpty());
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        const qsizetype at = all.indexOf(change.from);
        ASSERT_GE(at, 0);
        // Length and position stay the same, so nothing but a comparison of the contents with what
        // was checked at the opening can tell the difference.
        all.replace(at, change.from.size(), change.to);
        // The whole contents go back into the same file from the start; writing without the seek
        // would append them to the end reached by readAll.
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(all), all.size());
        f.close();
        lxtest::UiScript ui;
        // The question comes first and the change is found afterwards, while the rows are being
        // taken from the copy. What was replaced until then has to come back.
        ui.ExpectMessage(fw::IDYES); // report 3 is replaced
        ui.ExpectMessage(kNotUsable + QStringLiteral("\n备份件已损坏（校验不符），不能用于恢复！"), fw::IDOK);
        EXPECT_FALSE(Loaded(exchange, exchange.RowsFromFile(), unit));
        EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
    }
}

// A sending year file's own rows beyond its report's grid travel in the file:
// the load refuses them and the year file stays as it was.
TEST_F(ReportExchangeTest, CellRowsBeyondTheGridInTheFileItselfAreRefused)
{
    const char* const inserts[] = {
        "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'0',3,1,'x')",
        "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'2',0,1,'x')",
        "Insert Into bbInfo3(nNo,sFlg,nxy,nValue) Values(3,'1',3,80)",
        "Insert Into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(3,'0',4,1,'1 1')",
        "Insert Into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(3,'9',1,1,'1 1')",
    };
    StoreReport(*home(), 3, QStringLiteral("旧表"), 2, 2, {QStringLiteral("旧")});
    for (const char* insert : inserts) {
        SCOPED_TRACE(insert);
        // The stray row of the round before goes first, so that each round has exactly one row
        // outside the grid to be refused for.
        for (const char* table : {"bbInfo3", "bbInfo4", "bbInfo5"}) {
            other.Execute(QStringLiteral("Delete From %1 Where nNo=3").arg(QLatin1String(table)), dbFailOnError);
        }
        StoreReport(other, 3, QStringLiteral("三"), 2, 1, {QStringLiteral("a")}, QStringLiteral("3"));
        // Added straight to the table, past the grid's own saving. With 2 columns and 1 row, cells
        // end at column 2 and the points of lines at 3.
        other.Execute(QString::fromUtf8(insert), dbFailOnError);
        const QString file = FilePath(QStringLiteral("beyond.bbdata"));
        ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, file));
        const QByteArray before = lxtest::FileDigest(home()->GetName());
        const QStringList rowsBefore = reporttest::ReportTableRows(*home());
        ReportExchange exchange(home(), Session());
        QString unit;
        // Opening succeeds, as the file is intact and truly holds what the sender stored. The
        // comparison with the report's size belongs to the load.
        ASSERT_TRUE(Opened(exchange, file, unit));
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectMessage(QStringLiteral("报表数据文件中报表(3)的数据超出其行、栏范围，未载入任何报表！"), fw::IDOK);
        EXPECT_FALSE(Loaded(exchange, exchange.RowsFromFile(), unit));
        EXPECT_EQ(reporttest::ReportTableRows(*home()), rowsBefore);
        EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
    }
}

// A file whose cell rows hold a value the year file's column would refuse
// is refused when it is opened, naming the row, before anything is loaded;
// the file opened before stays.
TEST_F(ReportExchangeTest, ACellValueItsColumnRefusesIsToldWhenTheFileIsOpened)
{
    StoreReport(other, 3, QStringLiteral("三"), 2, 1, {QStringLiteral("a")}, QStringLiteral("3"));
    const QString good = FilePath(QStringLiteral("good.bbdata"));
    ASSERT_TRUE(ExportFrom(other, {{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("三")}}, good));
    struct Case {
        const char* name;
        ColumnDeclaration changed;   // bbInfo5's column as the crafted file declares it
        const char* insert;
        const char* refusal;         // the engine's error number in the message
    };
    // In each case one column of bbInfo5 is declared more loosely than in a real year file, so
    // that the crafted database accepts a value the real table refuses: a text wider than 250
    // characters, and letters where nx takes a number.
    const Case cases[] = {
        {"a text wider than the cell", CharColumn("sValue", 255),
         "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'0',1,1,'%1')", "3163"},
        {"a column number as text", CharColumn("nx", 10),
         "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(3,'0','abc',1,'x')", "3464"},
    };
    ReportExchange exchange(home(), Session());
    QString unit;
    ASSERT_TRUE(Opened(exchange, good, unit));
    const QByteArray before = lxtest::FileDigest(home()->GetName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = FilePath(QStringLiteral("crafted%1.db").arg(c.refusal));
        CDaoDatabase crafted;
        ASSERT_TRUE(CreateDatabase(&crafted, path));
        app->CreateSystemTables(&crafted);
        // The table made with the others has the proper columns; it is dropped and created again
        // below with the one changed column.
        crafted.Execute(QStringLiteral("Drop Table bbInfo5"));
        QList<ColumnDeclaration> columns{LongColumn("nNo"), CharColumn("sFlg", 1), LongColumn("nx"), LongColumn("ny"),
                                         CharColumn("sValue", 250)};
        for (ColumnDeclaration& column : columns) {
            if (column.name == c.changed.name) {
                column = c.changed;
            }
        }
        TableDeclaration(QStringLiteral("bbInfo5"), columns).Create(&crafted);
        // 253 letters fit the crafted width of 255 but not the 250 of the real column. The second
        // insert has no place for them and is run as it stands.
        crafted.Execute(QString::fromUtf8(c.insert).arg(QString(253, QLatin1Char('w'))));
        BackupIdentity identity;
        identity.productId = app->GetProductId();
        identity.year = 2026;
        const QString file = FilePath(QStringLiteral("crafted%1.bbdata").arg(c.refusal));
        ASSERT_TRUE(CLxMDBBak(&crafted, identity).SaveToFile(file));
        crafted.Close();

        QString fileUnit;
        // Called directly, so that the message can be read from Messages and no box has to be
        // scripted.
        EXPECT_FALSE(exchange.OpenFile(file, fileUnit));
        ASSERT_EQ(exchange.Messages().size(), 1);
        const QString told = exchange.Messages().first().text;
        // The message opens with the statement that failed, which names the table and shows the
        // row, so the operator can tell which cell is at fault.
        EXPECT_TRUE(told.startsWith(QStringLiteral("执行下列语句出错：\nInsert Into bbInfo5("))) << told.toStdString();
        // The engine's own words for the refusal end the message.
        EXPECT_TRUE(told.contains(CDaoException(QString::fromUtf8(c.refusal).toInt()).GetErrorMessage().left(20)))
            << told.toStdString();
        // The refused file has not displaced the good one, whose single row is still offered and
        // which is loaded after the loop.
        EXPECT_EQ(exchange.RowsFromFile().size(), 1);
        EXPECT_EQ(lxtest::FileDigest(home()->GetName()), before);
    }
    ASSERT_TRUE(Loaded(exchange, exchange.RowsFromFile(), unit));
    EXPECT_EQ(CellRows(*home(), 3), CellRows(other, 3));
}
