// Saving a voucher on multi-dimensional accounts in the big year (2,500
// accounts, 1,000,000 journal rows): 20 lines with 10 item rows each,
// stored over its former version (header, item rows and lines replaced in
// one transaction, the item rows checked against the item table), against
// the same deletes and inserts by hand on kept statements over a plain twin
// with the same rows and indexes, warm and on a new connection, in the
// same run.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"
#include "bench/PeakMemory.h"

#include "core/DatabaseAccess.h"
#include "ledger/VoucherCategory.h"
#include "multidim/CCkDoc.h"
#include "multidim/CCkType.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/ProgramResources.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "vouchers/VoucherSave.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The first ten lines carry direction 1 and the last ten -1, each with 10+11+...+19 = 145, so both
// sides of the voucher total 1,450. An odd count would upset that balance.
constexpr int kLines = 20;
// RawSave::Run also divides by this number to find the line an item row belongs to, so every line
// must have exactly this many rows.
constexpr int kRowsPerLine = 10;
// The twin is built and later opened with this same text; a different key on either side would
// make the file unreadable.
const char* const kRawKey = "x'6c782d62656e63682d64696d2d766f75636865722d2d2d303132333435363738396162'";

class BenchApp : public CLxApp {
public:
    // The base class fills in the identity first, so the three values set here have the last word.
    // The extension must stay the same as the one given to CCkType and CreateYearFile.
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = QStringLiteral("qkd");
        Identity().internalName = QStringLiteral("Lxqk");
    }
    void CreateDataTypes() override { (new CCkType(Configuration(QStringLiteral("qkd"))))->Create(); }
};

QString LineAccount(int i)
{
    return QStringLiteral("%1-%2").arg(i < kLines / 2 ? 501 : 502).arg(i % (kLines / 2) + 1, 2, 10, QLatin1Char('0'));
}

struct Voucher {
    VoucherRecord header;
    VoucherEntryArray lines;
    PmRowArray rows;

    // Builds the voucher once, and both sides then save the same content. The header values are
    // repeated as literals in the SQL of RawSave and in the count query of BM_SaveItemVoucher, so
    // a change here has to be made there too.
    Voucher()
    {
        header.T = QStringLiteral("20170315");
        header.TT = QStringLiteral("03");
        header.CER = QStringLiteral("1001");
        header.OPP = QStringLiteral("102");
        header.MK = QStringLiteral("0");
        header.LY = QStringLiteral("0");
        header.bz = QStringLiteral("0");
        for (int i = 0; i < kLines; ++i) {
            VoucherEntry line;
            line.summary = QStringLiteral("分摊%1").arg(i);
            line.account = LineAccount(i);
            line.direction = i < kLines / 2 ? 1 : -1;
            for (int k = 0; k < kRowsPerLine; ++k) {
                PmRow row;
                row.KNO = line.account;
                row.KNO0 = QStringLiteral("1%1").arg(k + 1, 2, 10, QLatin1Char('0'));
                row.KNO1 = QStringLiteral("2%1").arg(i % 10 + 1, 2, 10, QLatin1Char('0'));
                row.F = line.direction;
                row.MY = 10 + k;
                line.amount += row.MY;
                rows << row;
            }
            lines << line;
        }
    }
};

// Both files live in the temporary folder. It is the first member and so is destroyed last, after
// the database object that has its file open there.
struct Year {
    QTemporaryDir folder;
    BenchApp app;
    QString path;
    QString rawPath;
    std::unique_ptr<CDaoDatabase> db = std::make_unique<CDaoDatabase>();
    Voucher voucher;

    // The order matters: the registry path, identity and data types are set before the year file
    // is created with the app, and the accounts and items are prepared only once the big year is
    // filled. The plain twin comes last.
    Year()
    {
        RegisterProgramResources();
        RegistryStore::SetFilePath(folder.path() + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        const QString dir = folder.path() + QStringLiteral("/单位账套/");
        QDir().mkpath(dir);
        const NewYearFileResult made = CreateYearFile(app, dir, QStringLiteral("2017"), QStringLiteral("qkd"), {});
        // OpenDatabase is tried only if the file was created. Without an open year file nothing
        // can be measured, so the program stops here.
        if (made.status != NewYearFileResult::Created || !OpenDatabase(db.get(), made.path)) {
            std::abort();
        }
        path = made.path;
        app.SetYearDatabase(db.get());
        // The voucher is the operator's own, so he may replace it.
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        bench::FillBigYear(db.get());
        db->BeginTrans();
        for (int i = 0; i < kLines; ++i) {
            // An Update changes only rows that exist, so the accounts must already have been put
            // in by FillBigYear. K0 and K1 are set to 1 and 2, the leading digits of the codes the
            // voucher carries in KNO0 and KNO1.
            db->Execute(QStringLiteral("Update Subt Set OP='a',K0='1',K1='2' Where KNO=?"), dbFailOnError,
                        {LineAccount(i)});
        }
        // Creates the items 101 to 110 and 201 to 210, which covers every code the voucher uses.
        // Since the item rows are checked on saving, a wider range of codes in Voucher needs more
        // items here.
        for (int k = 1; k <= 10; ++k) {
            for (const char* group : {"1", "2"}) {
                db->Execute(QStringLiteral("Insert Into PRG(KNO,NA,UN,Path) Values(?,'项目','','')"), dbFailOnError,
                            {QStringLiteral("%1%2").arg(QLatin1String(group)).arg(k, 2, 10, QLatin1Char('0'))});
            }
        }
        VoucherCategoryTable().Insert(db.get(), {QStringLiteral("1"), QStringLiteral("记账")});
        db->CommitTrans();
        rawPath = folder.path() + QStringLiteral("/twin.db");
        bench::BuildBigYearRaw(rawPath, kRawKey);
        // Adds the two tables RawSave needs besides P0, which must already be in the twin at this
        // point. Its inserts name no columns, so the column order here has to match the order of
        // their values. The connection is closed again because each hand-written benchmark opens
        // its own.
        sqlite3* raw = bench::OpenRawSqlite(rawPath, kRawKey);
        bench::CheckSqlite(
            raw, sqlite3_exec(raw,
                              "CREATE TABLE CERDIR(T TEXT,CER TEXT,OPP TEXT,OPN TEXT,PN INTEGER,LY TEXT,MK TEXT,TT TEXT,"
                              "bz TEXT); CREATE INDEX CERDIRa ON CERDIR(T,CER); CREATE INDEX CERDIR1 ON CERDIR(TT,CER);"
                              "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,"
                              "KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,"
                              "LY TEXT,bz TEXT,JC TEXT); CREATE INDEX PM0 ON PM(TT,CER); CREATE INDEX PM1 ON PM(KNO);"
                              "CREATE INDEX PM2 ON PM(KNO0); CREATE INDEX PM3 ON PM(KNO1); CREATE INDEX PM4 ON PM(KNO2);"
                              "CREATE INDEX PM5 ON PM(KNO3); CREATE INDEX PM6 ON PM(KNO4); CREATE INDEX PM7 ON PM(KNO,KNO0,KNO1);"
                              "CREATE INDEX PM8 ON PM(KNO4,KNO0);",
                              nullptr, nullptr, nullptr));
        sqlite3_close(raw);
    }
    // The database object is destroyed before the app, since members go in reverse order of
    // declaration. The app's pointer to it is therefore withdrawn first.
    ~Year() { app.SetYearDatabase(nullptr); }
};

Year& TheYear()
{
    // Built on the first call and shared by all four benchmarks. Each of them calls this before
    // its loop, so filling the files is not timed.
    static Year year;
    return year;
}

// The document's save of the voucher: header, item rows, lines.
bool Save(CDaoDatabase* db, bool replace)
{
    Year& year = TheYear();
    // A new document is made for every save, so its construction and the handing over of the item
    // rows are part of the measured time.
    CCkDoc doc(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
    doc.m_pDatabase = db;
    // The rows must be in the document before StoreVoucher runs, because the callback passed to it
    // writes them through doc.SaveExtraRows.
    doc.ApplyPmRows(year.voucher.rows);
    const VoucherRecord& header = year.voucher.header;
    // When replacing, the same header serves as the new and the former version, so the voucher
    // takes its own place under an unchanged month and number. A null pointer stands for a first
    // save.
    const VoucherStoreResult result = StoreVoucher(
        header, replace ? &header : nullptr, lxtest::SessionOperatorNo(), year.voucher.lines,
        [&](const VoucherRecord& h, const VoucherEntryArray& l, CDaoDatabase* d) { return doc.SaveExtraRows(h, l, d); },
        db, {}, bench::RegisteredLedger()->Modules());
    if (result != VoucherStoreResult::Stored) {
        std::fprintf(stderr, "save: result %d\n", int(result));
    }
    return result == VoucherStoreResult::Stored;
}

void BM_SaveItemVoucher(benchmark::State& state)
{
    Year& year = TheYear();
    // The year outlives a single call of this function, so a repetition may find the voucher
    // already stored. The count decides whether the untimed first save adds or replaces it; after
    // that, every timed save has a former version of 200 item rows to remove.
    const bool stored = SelectLong(year.db.get(), QStringLiteral("Select Count(*) From CERDIR Where TT='03' And "
                                                                 "CER='1001'")) > 0;
    if (!Save(year.db.get(), stored)) {
        state.SkipWithError("first save refused");
        return;
    }
    for (auto _ : state) {
        if (!Save(year.db.get(), true)) {
            state.SkipWithError("save refused");
            break;
        }
    }
    // Each save replaces 200 item rows with 200 new ones, so this number should not depend on the
    // number of rounds. Rows left behind by a replacement would show up as growth.
    state.counters["itemRows"] = double(SelectLong(year.db.get(), QStringLiteral("Select Count(*) From PM")));
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
// The fixed count gives this side and its baseline the same number of rounds, and real time
// includes waiting for the disk.
BENCHMARK(BM_SaveItemVoucher)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// By hand: the former version's header, item rows and lines deleted and
// the new ones inserted on kept statements, in one transaction.
struct RawSave {
    sqlite3* db;
    sqlite3_stmt *begin, *commit, *dropHeader, *dropLines, *dropRows, *header, *row, *line;

    // The statements belong to the given connection, which must stay open until this object is
    // destroyed. BEGIN and COMMIT are prepared as well, so no SQL text is parsed during a run.
    explicit RawSave(sqlite3* raw) : db(raw)
    {
        begin = bench::PrepareRaw(db, "BEGIN");
        commit = bench::PrepareRaw(db, "COMMIT");
        dropHeader = bench::PrepareRaw(db, "DELETE FROM CERDIR WHERE TT='03' AND CER='1001'");
        dropLines = bench::PrepareRaw(db, "DELETE FROM P0 WHERE TT='03' AND CER='1001'");
        dropRows = bench::PrepareRaw(db, "DELETE FROM PM WHERE TT='03' AND CER='1001'");
        header = bench::PrepareRaw(db, "INSERT INTO CERDIR VALUES('20170315','1001','102','',0,'0','0','03','0')");
        row = bench::PrepareRaw(db, "INSERT INTO PM VALUES('20170315','1001',?,?,?,?,?,'','','',?,?,0,'0','03','102',"
                                    "'0','0','0')");
        line = bench::PrepareRaw(db, "INSERT INTO P0 VALUES('20170315','1001',?,'',?,?,?,?,0,'0','03','102','0','0')");
    }
    ~RawSave()
    {
        // Finalizing has to happen before sqlite3_close, which refuses to close a connection that
        // still has prepared statements.
        for (sqlite3_stmt* s : {begin, commit, dropHeader, dropLines, dropRows, header, row, line}) {
            sqlite3_finalize(s);
        }
    }
    // The reset makes the statement ready for its next use; binding new values to one that has
    // been stepped and not reset fails with SQLITE_MISUSE.
    static void Step(sqlite3* db, sqlite3_stmt* s)
    {
        bench::CheckSqlite(db, sqlite3_step(s));
        sqlite3_reset(s);
    }
    void Run(const Voucher& v)
    {
        // The old version goes before the new header is inserted, since the deletes select by
        // month and number and would take the new rows too. Deletes that match nothing, as in
        // CERDIR and PM on the first run, are no error.
        for (sqlite3_stmt* s : {begin, dropHeader, dropLines, dropRows, header}) {
            Step(db, s);
        }
        int rn = 0;
        for (const PmRow& r : v.rows) {
            const QByteArray mry = v.lines[rn / kRowsPerLine].summary.toUtf8();
            const QByteArray kno = r.KNO.toUtf8(), kno0 = r.KNO0.toUtf8(), kno1 = r.KNO1.toUtf8();
            sqlite3_bind_int(row, 1, ++rn);
            // SQLite takes its own copy of the text, because a binding stays in place after the
            // reset while the byte array ends with this pass of the loop.
            sqlite3_bind_text(row, 2, mry.constData(), int(mry.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 3, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 4, kno0.constData(), int(kno0.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 5, kno1.constData(), int(kno1.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(row, 6, r.F);
            sqlite3_bind_double(row, 7, r.MY);
            Step(db, row);
        }
        for (int i = 0; i < v.lines.size(); ++i) {
            const VoucherEntry& l = v.lines[i];
            const QByteArray mry = l.summary.toUtf8(), kno = l.account.toUtf8();
            sqlite3_bind_int(line, 1, i + 1);
            sqlite3_bind_text(line, 2, mry.constData(), int(mry.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 3, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 4, l.direction);
            sqlite3_bind_double(line, 5, l.amount);
            Step(db, line);
        }
        Step(db, commit);
    }
};

void BM_HandWrittenSave(benchmark::State& state)
{
    Year& year = TheYear();
    // One connection and one set of statements serve all rounds. The inner block ends the life of
    // RawSave before the connection is closed.
    sqlite3* raw = bench::OpenRawSqlite(year.rawPath, kRawKey);
    {
        RawSave save(raw);
        for (auto _ : state) {
            save.Run(year.voucher);
        }
    }
    sqlite3_close(raw);
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_HandWrittenSave)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// On a connection opened for the save (open, save, close timed).
void BM_SaveItemVoucherFresh(benchmark::State& state)
{
    Year& year = TheYear();
    for (auto _ : state) {
        // The local object is destroyed at the end of each round, so opening and closing both
        // count. Replacement is always requested, which requires the voucher to be stored already,
        // as BM_SaveItemVoucher leaves it.
        CDaoDatabase db;
        if (!OpenDatabase(&db, year.path)) {
            state.SkipWithError("open failed");
            break;
        }
        if (!Save(&db, true)) {
            state.SkipWithError("save refused");
            break;
        }
    }
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_SaveItemVoucherFresh)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_HandWrittenSaveFresh(benchmark::State& state)
{
    Year& year = TheYear();
    for (auto _ : state) {
        // Unlike the warm baseline, each round also pays for opening the file, preparing eight
        // statements and closing.
        sqlite3* raw = bench::OpenRawSqlite(year.rawPath, kRawKey);
        {
            RawSave save(raw);
            save.Run(year.voucher);
        }
        sqlite3_close(raw);
    }
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_HandWrittenSaveFresh)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The zero keeps a platform that is already set in the environment. This must come before
    // QApplication, which chooses its platform plugin while being constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        // Results are looked up by benchmark name as plain text, so a renamed benchmark function
        // has to be renamed here too.
        bench::Compare("voucher of 20 lines with 10 item rows each: save", "BM_SaveItemVoucher",
                       "hand SQL on kept statements", "BM_HandWrittenSave");
        bench::Compare("the same on a new connection", "BM_SaveItemVoucherFresh", "raw SQLite, new connection",
                       "BM_HandWrittenSaveFresh");
        bench::Value("peak memory", double(PeakMemoryKiB()) / 1024, "MB", "goal under 200 MB");
    });
}
