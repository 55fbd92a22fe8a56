// The month's pooling voucher lines, on a year file holding 1,000,000
// sub-account journal rows (PM) of which 10,000 are flagged own-level income
// rows of month 03 over 500 units, against the same work written by hand on
// raw SQLite (one query over the journal joined to the units, the ratio
// applied and rounded per row) with the same indexes, in the same run, warm
// and on a fresh connection. The files are made by a child process, so that
// the growth of the resident set during a run is the run's own.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/PeakMemory.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/DimensionItemRow.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "shell/Session.h"
#include "treasury/PoolingVoucherWizard.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The session's operator and year, as a document hands them its wizards.
VoucherMaker SessionMaker()
{
    const COperEnv* session = CurrentSession();
    return session ? VoucherMaker{session->GetOperatorNo(), session->GetYear()} : VoucherMaker{};
}

// BuildFiles takes the income rows from the indexes divisible by 100, so kIncomeRows must stay a
// hundredth of this: 1,000,000 / 100 = 10,000. If only one of the two changes, the line counts
// checked in the benchmarks no longer match.
constexpr int kJournalRows = 1000000;
constexpr int kIncomeRows = 10000;
constexpr int kUnits = 500;

QString g_folder;
// Set by main from layer.txt, because the path is known only in the child process that made the
// year file.
QString g_layerFile;
bench::GrowthLog g_growth;
// An optional so that each layer benchmark can open a new window with emplace, which replaces the
// one left by the benchmark before it.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

// Codes run from 91000 to 91499 and then repeat, so 7 and 507 both give 91007. The prefix 91 keeps
// them clear of the '92' codes that the raw queries leave out, and three digits are enough for at
// most 1,000 units.
QByteArray Unit(int i)
{
    return "91" + QByteArray::number(i % kUnits).rightJustified(3, '0');
}

// A whole percentage from 1 to 20, repeating every 20 units: unit 2 gets 3, unit 19 gets 20 and
// unit 20 gets 1 again. Both files store it as text.
QByteArray Ratio(int unit)
{
    return QByteArray::number(unit % 20 + 1);
}

// The inserts into these tables name no columns, so their values must follow the order declared
// here. The two SysCsTab rows give role 0 the account 401 and role 1 the account 402, the same
// pair BuildFiles binds in the year file.
const char* const kRawTables =
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX PMi ON PM(TT,CER);CREATE INDEX PM0 ON PM(KNO);CREATE INDEX PM1 ON PM(KNO0);CREATE INDEX PM2 ON PM(KNO1);"
    "CREATE INDEX PM3 ON PM(KNO2);CREATE INDEX PM4 ON PM(KNO3);CREATE INDEX PM5 ON PM(KNO4);"
    "CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1);CREATE INDEX PM7 ON PM(KNO4,KNO0);"
    "CREATE TABLE PRG(KNO TEXT PRIMARY KEY,Na TEXT,UN TEXT,Path TEXT);"
    "CREATE TABLE SysCsTab(Cs INTEGER,CsN INTEGER,CsNa TEXT,CsVal TEXT);CREATE INDEX SysCsTab1 ON SysCsTab(Cs);"
    "INSERT INTO SysCsTab VALUES(9136,0,'r','401');INSERT INTO SysCsTab VALUES(9136,1,'r','402');";

// Fills the year file and the raw file from the same computed values in one pass, so that both
// benchmarks work on equal rows. It runs in the child process and aborts if the year file cannot
// be made or opened.
void BuildFiles()
{
    RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
    bench::TreasuryApp app;
    app.GetOperEnv().SetDataRoot(g_folder + QLatin1Char('/'));
    app.SetIdentity();
    app.CreateDataTypes();
    QDir().mkpath(g_folder + QStringLiteral("/单位/"));
    const NewYearFileResult made = CreateYearFile(app, g_folder + QStringLiteral("/单位/"), QStringLiteral("2017"),
                                                  QStringLiteral("tvd"), {});
    if (made.status != NewYearFileResult::Created) {
        std::abort();
    }
    CDaoDatabase db;
    if (!OpenDatabase(&db, made.path)) {
        std::abort();
    }
    {
        // Variables set here do not reach the parent process, so the path of the year file is
        // handed over in a text file that main reads back.
        QFile f(g_folder + QStringLiteral("/layer.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(made.path.toUtf8());
    }
    for (const char* code : {"401", "402"}) {
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) VALUES('%1','收入',1,'a','0',1,'','','','','9')")
                       .arg(QLatin1String(code)));
    }
    // The two income accounts bound as key subjects 0 and 1.
    ParamRec binding(&db);
    for (int role = 0; role < 2; ++role) {
        ParamRec row;
        row.Set(ParamCode::KeySubjectBindings, role, QStringLiteral("r"), QString::number(401 + role));
        binding.Insert(row);
    }

    sqlite3* raw = bench::OpenRawSqlite(RawFile(), bench::kRawPageKey, bench::kRawLayerPragmas);
    CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    // One transaction holds all the raw inserts up to the COMMIT below. Without it SQLite would
    // commit each of the million rows on its own.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    // The parameters are numbered by the order of the binds below, not by column: ?1 lands in TT,
    // near the end, and ?2 in CER. MK is '4' in each row of both files, so the unreviewed check
    // finds nothing and the lines get made.
    sqlite3_stmt* pm = bench::PrepareRaw(raw, "INSERT INTO PM VALUES('20170315',?2,1,'收入',?3,'','','','',?4,?5,?6,0,'4',?1,"
                                              "'103',?7,'0','0')");
    sqlite3_stmt* prg = bench::PrepareRaw(raw, "INSERT INTO PRG VALUES(?1,'单位',' ',?2)");
    // SQLITE_TRANSIENT makes SQLite copy the bytes. Some callers pass a char pointer, which
    // becomes a temporary QByteArray that is gone before the statement is stepped.
    auto text = [](sqlite3_stmt* s, int i, const QByteArray& v) {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    for (int u = 0; u < kUnits; ++u) {
        const QByteArray code = Unit(u);
        const QByteArray ratio = Ratio(u);
        DimensionItemTable().Insert(&db, {QString::fromLatin1(code), QStringLiteral("单位"), QString(),
                                          QString::fromLatin1(ratio)});
        text(prg, 1, code);
        text(prg, 2, ratio);
        CheckSqlite(raw, sqlite3_step(prg));
        sqlite3_reset(prg);
    }
    {
        // The Add calls for a row must follow this list of 19 columns in order and type: two
        // texts, an integer, seven texts, an integer, two reals and six texts.
        CDaoBulkLoad pmLoad(&db, QStringLiteral("PM"),
                            {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU", "MK",
                             "TT", "OPNO", "LY", "bz", "JC"});
        for (int i = 0; i < kJournalRows; ++i) {
            // Every 100th row is flagged income of 03; the rest spread over
            // the year, accounts and flags.
            const bool pooled = i % 100 == 0;
            // Adding 101 and keeping two digits pads the month: i = 14 gives 14 % 12 + 101 = 103,
            // so "03". Such unflagged rows of 03 have i % 3 == 2 and therefore fall on account
            // 601, which leaves the flagged rows as the only ones of 401 in that month.
            const QByteArray tt = pooled ? QByteArray("03") : QByteArray::number(i % 12 + 101).right(2);
            // Four rows in a row share a number, and the numbers start again after 9000: i = 0 to
            // 3 give 0001, and so does i = 36000.
            const QByteArray cer = QByteArray::number(i / 4 % 9000 + 1).rightJustified(4, '0');
            const char* kno = pooled ? "401" : (i % 3 == 0 ? "401" : (i % 3 == 1 ? "2011" : "601"));
            // The 10,000 flagged rows go round the 500 units, 20 rows each. Of the others, every
            // fifth gets 9201, a code that the raw queries must filter out.
            const QByteArray kno4 = pooled ? Unit(i / 100) : (i % 5 == 0 ? "9201" : Unit(i / 7));
            const char* ly = pooled ? "d" : "0";
            // The amount is later taken as -F * MY, so -1 makes the flagged rows positive income.
            const int f = pooled ? -1 : (i % 2 ? 1 : -1);
            // Amounts run from 10.25 to 59.25, but a multiple of 100 is also a multiple of 50, so
            // each flagged row carries exactly 10.25.
            const double my = 10.25 + i % 50;
            pmLoad.AddUtf8("20170315");
            pmLoad.AddUtf8(cer);
            pmLoad.AddInt(1);
            for (QByteArrayView v : {QByteArrayView("收入"), QByteArrayView(kno), QByteArrayView(""), QByteArrayView(""),
                                     QByteArrayView(""), QByteArrayView(""), QByteArrayView(kno4)}) {
                pmLoad.AddUtf8(v);
            }
            pmLoad.AddInt(f);
            pmLoad.AddReal(my);
            pmLoad.AddReal(0);
            for (QByteArrayView v : {QByteArrayView("4"), QByteArrayView(tt), QByteArrayView("103"), QByteArrayView(ly),
                                     QByteArrayView("0"), QByteArrayView("0")}) {
                pmLoad.AddUtf8(v);
            }
            pmLoad.EndRow();
            text(pm, 1, tt);
            text(pm, 2, cer);
            text(pm, 3, kno);
            text(pm, 4, kno4);
            sqlite3_bind_int(pm, 5, f);
            sqlite3_bind_double(pm, 6, my);
            text(pm, 7, ly);
            CheckSqlite(raw, sqlite3_step(pm));
            // SQLite refuses new binds on a statement that has been stepped and not reset.
            sqlite3_reset(pm);
        }
        pmLoad.Finish();
    }
    for (sqlite3_stmt* s : {pm, prg}) {
        // The statements go before the connection, since sqlite3_close refuses to close while one
        // of them is still prepared.
        sqlite3_finalize(s);
    }
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    db.Close();
}

// The hand-written lines: the roles, the unreviewed check, then one query
// over the month's flagged own-level income joined to the units.
class RawPooling {
public:
    // Opens the connection and prepares the three statements once; Lines then only binds, steps
    // and resets them, however often it is called.
    explicit RawPooling(const QString& path)
        : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        m_role = bench::PrepareRaw(m_db, "SELECT CsVal FROM SysCsTab WHERE Cs=9136 AND CsN=?1");
        // TT can be compared as text because months are always stored with two digits.
        m_unreviewed = bench::PrepareRaw(m_db, "SELECT COUNT(*) FROM PM WHERE KNO=?1 AND TT<=?2 AND substr(KNO4,1,2)<>'92' "
                                               "AND MK<>'4'");
        // The left join keeps a journal row whose unit is missing from PRG, with a null Path;
        // Lines drops it there.
        m_rows = bench::PrepareRaw(m_db, "SELECT PM.KNO4,PM.F,PM.MY,PRG.Na,PRG.Path FROM PM LEFT JOIN PRG ON PRG.KNO=PM.KNO4 "
                                         "WHERE PM.TT=?1 AND PM.KNO=?2 AND substr(PM.KNO4,1,2)<>'92' AND PM.LY='d' "
                                         "AND PM.CER<>'' ORDER BY PM.KNO4,PM.KNO0");
    }
    ~RawPooling()
    {
        for (sqlite3_stmt* s : {m_role, m_unreviewed, m_rows}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }
    // Returns an empty string when the role has no row. The text is copied before the reset, which
    // ends the life of the pointer SQLite gave.
    std::string Role(int role)
    {
        sqlite3_bind_int(m_role, 1, role);
        std::string code;
        if (sqlite3_step(m_role) == SQLITE_ROW) {
            code = reinterpret_cast<const char*>(sqlite3_column_text(m_role, 0));
        }
        sqlite3_reset(m_role);
        return code;
    }
    // The item rows made (a debit and a credit per income row); the total in total.
    int Lines(double& total)
    {
        struct Row {
            std::string unit, summary;
            double my;
        };
        const std::string income = Role(0);
        const std::string fund = Role(1);
        // The binding outlives this call on the kept statement, so the local string has to be
        // copied, while the literal "03" can be bound as static.
        sqlite3_bind_text(m_unreviewed, 1, income.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_unreviewed, 2, "03", 2, SQLITE_STATIC);
        const double unreviewed = bench::StepOneValue(m_unreviewed);
        // An unreviewed row or an unbound second role stops the work with no lines and leaves
        // total as the caller set it.
        if (unreviewed > 0 || fund.empty()) {
            return 0;
        }
        sqlite3_bind_text(m_rows, 1, "03", 2, SQLITE_STATIC);
        sqlite3_bind_text(m_rows, 2, income.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<Row> rows;
        total = 0;
        while (sqlite3_step(m_rows) == SQLITE_ROW) {
            const double my = -sqlite3_column_int(m_rows, 1) * sqlite3_column_double(m_rows, 2);
            const char* path = reinterpret_cast<const char*>(sqlite3_column_text(m_rows, 4));
            if (std::fabs(my) < 0.000001 || !path) {
                continue;
            }
            const double ratio = std::strtod(path, nullptr);
            // The ratio is a percentage, so ratio * my is already in hundredths and is rounded
            // there before the division. With ratio 3 and 10.25 that is 30.75, rounded to 31, so
            // 0.31; ratio 2 gives 20.5, which rounds away from zero to 0.21.
            const double pooled = std::round(ratio * my) / 100.0;
            // Rounding to hundredths after each addition keeps binary fractions from building up
            // an error over thousands of rows.
            total = std::round((total + pooled) * 100.0) / 100.0;
            Row row{reinterpret_cast<const char*>(sqlite3_column_text(m_rows, 0)), "提03月统筹(" + std::string(path) + "％)",
                    pooled};
            // The same content stands for the debit and the credit line. The copy has to come
            // first, as the move leaves the row without its texts.
            rows.push_back(row);
            rows.push_back(std::move(row));
        }
        sqlite3_reset(m_rows);
        return int(rows.size());
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_role = nullptr;
    sqlite3_stmt* m_unreviewed = nullptr;
    sqlite3_stmt* m_rows = nullptr;
};

// Builds a new wizard for each call, so each pass makes its lines from the start. A refusal comes
// back as 0, which the callers report as a wrong count.
int WizardLines(CDaoDatabase* db)
{
    PoolingVoucherWizard wizard(db, QStringLiteral("03"), SessionMaker(), bench::RegisteredLedger()->GetConfiguration(),
                                bench::RegisteredLedger()->GetItemLedger());
    if (!wizard.MakeLines()) {
        return 0;
    }
    return int(wizard.Rows().size());
}

void BM_PoolingLines(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    // The window opens after the connection, so the growth it reports leaves out what opening the
    // file took.
    g_window.emplace();
    for (auto _ : state) {
        if (WizardLines(&db) != 2 * kIncomeRows) {
            state.SkipWithError("wrong lines");
            // SkipWithError does not leave a range-for loop by itself.
            break;
        }
    }
    g_growth.Keep("BM_PoolingLines", *g_window);
}
// A fixed count of five passes spares the library its trial runs, so one memory window covers
// exactly these passes.
BENCHMARK(BM_PoolingLines)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawPoolingLines(benchmark::State& state)
{
    // Opened outside the loop, so the five passes share one connection, its page cache and its
    // prepared statements.
    RawPooling raw(RawFile());
    for (auto _ : state) {
        double total = 0;
        if (raw.Lines(total) != 2 * kIncomeRows) {
            state.SkipWithError("wrong lines");
            break;
        }
    }
}
BENCHMARK(BM_RawPoolingLines)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PoolingLinesFresh(benchmark::State& state)
{
    // Opened before the first connection, so unlike the warm benchmark this growth includes
    // opening the file.
    g_window.emplace();
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that opening and closing both fall in the paused stretches; the timed
        // part is only the first run of the wizard on a new connection.
        auto* db = new CDaoDatabase;
        OpenDatabase(db, g_layerFile);
        state.ResumeTiming();
        if (WizardLines(db) != 2 * kIncomeRows) {
            state.SkipWithError("wrong lines");
        }
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
    g_growth.Keep("BM_PoolingLinesFresh", *g_window);
}
BENCHMARK(BM_PoolingLinesFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawPoolingLinesFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The constructor also prepares the statements, so neither that nor the opening is timed
        // here.
        auto* raw = new RawPooling(RawFile());
        state.ResumeTiming();
        double total = 0;
        benchmark::DoNotOptimize(raw->Lines(total));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawPoolingLinesFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // The build comes before main creates its own application objects, and no benchmark runs
    // unless it succeeded.
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildFiles();
            return 0;
        })) {
        return 1;
    }
    {
        QFile f(g_folder + QStringLiteral("/layer.txt"));
        f.open(QIODevice::ReadOnly);
        g_layerFile = QString::fromUtf8(f.readAll());
    }
    QApplication qapp(argc, argv);
    // The same registry file the child used, set before the application is constructed, as in
    // BuildFiles.
    RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
    bench::TreasuryApp app;
    app.ReadyAs(QStringLiteral("102"));
    // Must agree with the year the child gave CreateYearFile; SessionMaker passes the session's
    // year and operator on to the wizard.
    app.GetOperEnv().SetYear(2017);
    return bench::RunAndReport(argc, argv, [] {
        // These strings repeat the names of the benchmark functions, so renaming a function means
        // changing them here too.
        bench::Compare("pooling voucher lines (10,000 income rows, 500 units)", "BM_PoolingLines", "raw SQLite",
                       "BM_RawPoolingLines");
        bench::Compare("pooling voucher lines, fresh connection", "BM_PoolingLinesFresh", "raw SQLite",
                       "BM_RawPoolingLinesFresh");
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
        std::printf("peak resident memory of the run: %.1f MB\n", double(PeakMemoryKiB()) / 1024.0);
    });
}
