// The database layer against raw SQLite on the same rows, in the same run:
// a one-value query issued over and over, a fixed-prefix Like sum, and the
// grouped journal sum of the balance table. Both files are encrypted with the
// same key; the raw file has the plain schema (binary texts).
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWorkspace.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

constexpr int kJournalRows = 1000000;
const char* const kPassword = "bench-key";

// Account codes: 40 first-level accounts with 0 to 24 sub-accounts each.
QStringList Accounts()
{
    QStringList codes;
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        const QString top = QString::number(101 + i * 3 + (i >= 20 ? 1800 : 0));
        codes << top;
        const int subs = int(rng() % 25);
        for (int s = 1; s <= subs; ++s) {
            codes << top + QLatin1Char('-') + QString::number(s);
        }
    }
    return codes;
}

struct Journal {
    QString t, cer, mry, kno, mk, tt;
    int rn, f;
    double my;
};

template <typename F>
void ForEachRow(F&& row)
{
    const QStringList codes = Accounts();
    std::mt19937 rng(11);
    Journal j;
    for (int i = 0; i < kJournalRows; ++i) {
        const int day = i * 365 / kJournalRows;
        j.t = QDate(2016, 1, 1).addDays(day).toString(QStringLiteral("yyyyMMdd"));
        j.cer = QString::asprintf("%04d", i / 4 % 10000);
        j.rn = i % 4 + 1;
        j.mry = QStringLiteral("摘要%1").arg(i % 97);
        j.kno = codes[int(rng() % uint(codes.size()))];
        j.f = (i % 2) ? 1 : -1;
        j.my = double(rng() % 1000000) / 100.0;
        j.mk = QStringLiteral("4");
        j.tt = QString::asprintf("%02d", day / 31 + 1);
        row(j);
    }
}

double RawOneValue(sqlite3* db, const char* sql);

struct Files {
    QTemporaryDir dir;
    QString layerPath;
    QString rawPath;
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    sqlite3* rawTuned = nullptr;

    static Files& Get()
    {
        static Files files;
        return files;
    }

    Files()
    {
        SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
        layerPath = dir.path() + "/layer.qkd";
        rawPath = dir.path() + "/raw.db";
        BuildLayerFile();
        BuildRawFile();
        raw = OpenRaw(false);
        rawTuned = OpenRaw(true);
        // Every connection starts with the journal in its page cache, as in a session.
        SelectDouble(&layer, "Select Sum(F*MY) From P0");
        SelectDouble(&layer, "Select Count(*) From P0 Where KNO>'' And T>''");
        RawOneValue(rawTuned, "SELECT sum(F*MY) FROM P0");
        RawOneValue(rawTuned, "SELECT count(*) FROM P0 WHERE KNO>'' AND T>''");
    }

    void BuildLayerFile()
    {
        if (!CreateDatabase(&layer, layerPath)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(layerPath));
            std::abort();
        }
        layer.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        layer.Execute("CREATE Index SYSCSTAB On SysCsTab(CS)");
        layer.Execute("CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),KNO CHAR(25),F LONG,"
                      "MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1))");
        layer.Execute("CREATE INDEX P0 ON P0(TT,CER)");
        layer.Execute("CREATE INDEX P01 ON P0(KNO,T)");
        layer.BeginTrans();
        for (int cs = 1; cs <= 200; ++cs) {
            for (int n = 0; n < 5; ++n) {
                layer.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", dbFailOnError,
                              {cs * 50, n, QString(), QStringLiteral("value%1").arg(n)});
            }
        }
        const QString insert = QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                              "Values(?,?,?,'',?,?,?,?,0,?,?,'101','0','0')");
        ForEachRow([&](const Journal& j) {
            layer.Execute(insert, dbFailOnError, {j.t, j.cer, j.rn, j.mry, j.kno, j.f, j.my, j.mk, j.tt});
        });
        layer.CommitTrans();
        ReopenDatabase(&layer);
    }

    static void Check(sqlite3* db, int rc)
    {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
            std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
    }

    void BuildRawFile()
    {
        sqlite3* db = nullptr;
        Check(db, sqlite3_open(QFile::encodeName(rawPath).constData(), &db));
        Check(db, sqlite3_key(db, kPassword, int(strlen(kPassword))));
        Check(db, sqlite3_exec(db,
                               "CREATE TABLE SysCsTab(CS INTEGER,CSN INTEGER,CSNA TEXT,CSVAL TEXT);"
                               "CREATE INDEX SysCsTab1 ON SysCsTab(CS);"
                               "CREATE TABLE P0(T TEXT,CER TEXT,RN INTEGER,DZ TEXT,MRY TEXT,KNO TEXT,F INTEGER,"
                               "MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT);"
                               "CREATE INDEX P0a ON P0(TT,CER); CREATE INDEX P01 ON P0(KNO,T); BEGIN;",
                               nullptr, nullptr, nullptr));
        sqlite3_stmt* cs = nullptr;
        Check(db, sqlite3_prepare_v2(db, "INSERT INTO SysCsTab VALUES(?,?,'',?)", -1, &cs, nullptr));
        for (int c = 1; c <= 200; ++c) {
            for (int n = 0; n < 5; ++n) {
                const QByteArray v = QStringLiteral("value%1").arg(n).toUtf8();
                sqlite3_bind_int(cs, 1, c * 50);
                sqlite3_bind_int(cs, 2, n);
                sqlite3_bind_text(cs, 3, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                Check(db, sqlite3_step(cs));
                sqlite3_reset(cs);
            }
        }
        sqlite3_finalize(cs);
        sqlite3_stmt* ins = nullptr;
        Check(db, sqlite3_prepare_v2(db, "INSERT INTO P0 VALUES(?,?,?,'',?,?,?,?,0,?,?,'101','0','0')", -1, &ins, nullptr));
        ForEachRow([&](const Journal& j) {
            const QByteArray t = j.t.toUtf8(), cer = j.cer.toUtf8(), mry = j.mry.toUtf8(), kno = j.kno.toUtf8(),
                             mk = j.mk.toUtf8(), tt = j.tt.toUtf8();
            sqlite3_bind_text(ins, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, cer.constData(), int(cer.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 3, j.rn);
            sqlite3_bind_text(ins, 4, mry.constData(), int(mry.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 5, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 6, j.f);
            sqlite3_bind_double(ins, 7, j.my);
            sqlite3_bind_text(ins, 8, mk.constData(), int(mk.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 9, tt.constData(), int(tt.size()), SQLITE_TRANSIENT);
            Check(db, sqlite3_step(ins));
            sqlite3_reset(ins);
        });
        sqlite3_finalize(ins);
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    // tuned: the page cache and temporary storage the layer gives its connections.
    sqlite3* OpenRaw(bool tuned)
    {
        sqlite3* db = nullptr;
        Check(db, sqlite3_open_v2(QFile::encodeName(rawPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr));
        Check(db, sqlite3_key(db, kPassword, int(strlen(kPassword))));
        if (tuned) {
            Check(db, sqlite3_exec(db, "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr));
        }
        return db;
    }
};

double RawOneValue(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    double v = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        v = sqlite3_column_double(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return v;
}

int RawRows(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* kno = sqlite3_column_text(stmt, 0);
        benchmark::DoNotOptimize(kno);
        sum += sqlite3_column_double(stmt, 1);
        ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
    return rows;
}

// 1. A one-value query issued freely.
void BM_SelectLong_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SelectLong(&f.layer, "Select Count(*) From SysCsTab Where Cs=9000"));
    }
}
BENCHMARK(BM_SelectLong_Layer)->Iterations(100000)->Unit(benchmark::kMicrosecond);

void BM_SelectLong_RawPrepareStepFinalize(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawOneValue(f.raw, "SELECT count(*) FROM SysCsTab WHERE CS=9000"));
    }
}
BENCHMARK(BM_SelectLong_RawPrepareStepFinalize)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// 2. A fixed-prefix Like over the journal.
void BM_LikeSum_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            SelectDouble(&f.layer, "Select iif(Count(*)=0,0,Sum(F*MY)) From P0 Where KNO Like '101*'"));
    }
}
BENCHMARK(BM_LikeSum_Layer)->Unit(benchmark::kMillisecond);

void BM_LikeSum_RawHandWritten(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawOneValue(
            f.rawTuned, "SELECT CASE WHEN count(*)=0 THEN 0 ELSE sum(F*MY) END FROM P0 WHERE KNO>='101' AND KNO<'102'"));
    }
}
BENCHMARK(BM_LikeSum_RawHandWritten)->Unit(benchmark::kMillisecond);

// 3. The grouped sum of the balance table, read row by row.
void BM_GroupBy_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        LX_Dbset set(0, 1, 1, &f.layer);
        set.m_textNames[0] = "KNO";
        set.m_doubleNames[0] = "Expr1001";
        set.Open(dbOpenDynaset, "Select KNO,Sum(F*MY) From P0 Group By KNO");
        int rows = 0;
        while (!set.IsEOF()) {
            ++rows;
            set.MoveNext();
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_GroupBy_Layer)->Unit(benchmark::kMillisecond);

void BM_GroupBy_RawPlannerDefaultCache(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawRows(f.raw, "SELECT KNO,sum(F*MY) FROM P0 GROUP BY KNO"));
    }
}
BENCHMARK(BM_GroupBy_RawPlannerDefaultCache)->Unit(benchmark::kMillisecond);

void BM_GroupBy_RawPlannerLargeCache(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawRows(f.rawTuned, "SELECT KNO,sum(F*MY) FROM P0 GROUP BY KNO"));
    }
}
BENCHMARK(BM_GroupBy_RawPlannerLargeCache)->Unit(benchmark::kMillisecond);

void BM_GroupBy_RawTableScan(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawRows(f.rawTuned, "SELECT KNO,sum(F*MY) FROM P0 NOT INDEXED GROUP BY KNO"));
    }
}
BENCHMARK(BM_GroupBy_RawTableScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
