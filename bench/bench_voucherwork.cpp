// Voucher work on a year file of 100,008 vouchers (8,334 a month, two
// lines each, made by operator 103), against the same reads and writes
// written by hand on raw SQLite with kept prepared statements, in the
// same run:
// 1. the voucher list of the whole year: the dialog made and filled, warm
//    and as the first call on a fresh connection;
// 2. one voucher of 20 lines opened: its header and its lines in the grid
//    with the accounts' names;
// 3. 1,000 vouchers reviewed in a loop by operator 102.
// Both files are encrypted and made by a child process.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "core/DatabaseAccess.h"
#include "forms/CLxDoc.h"
#include "ledger/CZwDataType.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/VoucherListDialog.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherStore.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPerMonth = 8334;
constexpr int kReviews = 1000;
constexpr int kBigLines = 20;
const char* const kPassword = "bench-key";
const char* const kBigNumber = "9001";

class BenchApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().dataFileExt = QStringLiteral("qkd");
    }
    void CreateDataTypes() override { (new CZwDataType(QStringLiteral("qkd")))->Create(); }
};

QString g_folder;

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

QString LayerFile()
{
    return g_folder + QStringLiteral("/2017.qkd");
}

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

QString FreshCopy(const QString& path, const QString& name)
{
    const QString copy = g_folder + QLatin1Char('/') + name;
    QFile::remove(copy);
    QFile::copy(path, copy);
    return copy;
}

QByteArray MonthOf(int i)
{
    return QByteArray::number(i % 12 + 1).rightJustified(2, '0');
}

QByteArray NumberOf(int i)
{
    return QByteArray::number(i / 12 + 1).rightJustified(4, '0');
}

// The account of line rn (from 1) of the 20-line voucher.
QByteArray BigAccount(int rn)
{
    return "5" + QByteArray::number(rn).rightJustified(3, '0') + "-01";
}

// One row of both files, through the layer's bulk load and a raw statement.
class TwinTable {
public:
    TwinTable(CDaoDatabase* db, sqlite3* raw, const char* table, const QStringList& columns)
        : m_bulk(db, QString::fromLatin1(table), columns), m_raw(raw)
    {
        QByteArray sql = "INSERT INTO " + QByteArray(table) + "(" + columns.join(QLatin1Char(',')).toLatin1() + ") VALUES(";
        for (int i = 0; i < columns.size(); ++i) {
            sql += i ? ",?" : "?";
        }
        bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, (sql + ")").constData(), -1, &m_stmt, nullptr));
    }
    ~TwinTable() { sqlite3_finalize(m_stmt); }
    void Text(const QByteArray& v)
    {
        m_bulk.AddUtf8(v);
        sqlite3_bind_text(m_stmt, ++m_column, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    void Int(int v)
    {
        m_bulk.AddInt(v);
        sqlite3_bind_int(m_stmt, ++m_column, v);
    }
    void Real(double v)
    {
        m_bulk.AddReal(v);
        sqlite3_bind_double(m_stmt, ++m_column, v);
    }
    void End()
    {
        m_bulk.EndRow();
        bench::CheckSqlite(m_raw, sqlite3_step(m_stmt));
        sqlite3_reset(m_stmt);
        m_column = 0;
    }
    void Finish() { m_bulk.Finish(); }

private:
    CDaoBulkLoad m_bulk;
    sqlite3* m_raw;
    sqlite3_stmt* m_stmt = nullptr;
    int m_column = 0;
};

void Line(TwinTable& p0, const QByteArray& t, const QByteArray& tt, const QByteArray& cer, int rn, const QByteArray& kno,
          int f)
{
    for (const QByteArray& v : {t, cer}) {
        p0.Text(v);
    }
    p0.Int(rn);
    p0.Text("");
    p0.Text("摘要");
    p0.Text(kno);
    p0.Int(f);
    p0.Real(100);
    p0.Real(0);
    p0.Text("0");
    p0.Text(tt);
    p0.Text("103");
    p0.Text("0");
    p0.Text("0");
    p0.End();
}

void BuildFiles()
{
    BenchApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    sqlite3* raw = OpenRaw(RawFile());
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw,
                            "CREATE TABLE PM(TT TEXT,CER TEXT,F INTEGER,MY REAL,NU REAL,KNO TEXT);"
                            "CREATE INDEX PMa ON PM(TT,CER);"
                            "CREATE TABLE SUBT(KNO TEXT,NA TEXT,OP TEXT,FZ TEXT,CLAS INTEGER);"
                            "CREATE INDEX SUBTa ON SUBT(KNO); CREATE INDEX SUBT1 ON SUBT(CLAS,KNO);"
                            "BEGIN;",
                            nullptr, nullptr, nullptr));
    {
        TwinTable subt(&db, raw, "SUBT", {"KNO", "NA", "OP", "FZ"});
        const auto account = [&](const QByteArray& kno, const QByteArray& name) {
            subt.Text(kno);
            subt.Text(name);
            subt.Text("0");
            subt.Text("0");
            subt.End();
        };
        account("101", "现金");
        account("102", "银行存款");
        for (int rn = 1; rn <= kBigLines; ++rn) {
            account(BigAccount(rn).left(4), "费用" + QByteArray::number(rn));
            account(BigAccount(rn), "明细" + QByteArray::number(rn));
        }
        subt.Finish();

        TwinTable headers(&db, raw, "CERDIR", {"T", "CER", "OPP", "OPN", "PN", "LY", "MK", "TT", "bz"});
        TwinTable lines(&db, raw, "P0",
                        {"T", "CER", "RN", "DZ", "MRY", "KNO", "F", "MY", "NU", "MK", "TT", "OPNO", "LY", "bz"});
        const auto header = [&](const QByteArray& t, const QByteArray& tt, const QByteArray& cer) {
            for (const QByteArray& v : {t, cer, QByteArray("103"), QByteArray()}) {
                headers.Text(v);
            }
            headers.Int(0);
            for (const QByteArray& v : {QByteArray("0"), QByteArray("0"), tt, QByteArray("0")}) {
                headers.Text(v);
            }
            headers.End();
        };
        for (int i = 0; i < 12 * kPerMonth; ++i) {
            const QByteArray tt = MonthOf(i);
            const QByteArray t = "2017" + tt + "15";
            const QByteArray cer = NumberOf(i);
            header(t, tt, cer);
            Line(lines, t, tt, cer, 1, "101", 1);
            Line(lines, t, tt, cer, 2, "102", -1);
        }
        header("20170115", "01", kBigNumber);
        for (int rn = 1; rn <= kBigLines; ++rn) {
            Line(lines, "20170115", "01", kBigNumber, rn, BigAccount(rn), rn % 2 ? 1 : -1);
        }
        headers.Finish();
        lines.Finish();
    }
    db.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','制单','')"));
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    // The year file's covering index and kept totals, kept on the raw side by
    // its own triggers, so that a review changes the same rows on both sides.
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kCoveringJournalIndex, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawJournalTotals, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::RawJournalTotalsTriggers().c_str(), nullptr, nullptr, nullptr));
    sqlite3_close(raw);
}

// ---- the list ----------------------------------------------------------------

// What the list shows of a voucher, read by hand.
struct RawHeader {
    std::string t, tt, cer, opp, opn, ly, mk, bz;
    int pn = 0;
};

std::string Column(sqlite3_stmt* s, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, size_t(sqlite3_column_bytes(s, i))) : std::string();
}

std::vector<RawHeader> RawList(sqlite3* db, sqlite3_stmt* s)
{
    std::vector<RawHeader> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        rows.push_back({Column(s, 0), Column(s, 1), Column(s, 2), Column(s, 3), Column(s, 4), Column(s, 5), Column(s, 6),
                        Column(s, 7), sqlite3_column_int(s, 8)});
    }
    bench::CheckSqlite(db, sqlite3_reset(s));
    return rows;
}

const char* const kRawListSql = "SELECT trim(T),trim(TT),trim(CER),trim(OPP),trim(OPN),trim(LY),rtrim(MK),rtrim(bz),PN "
                                "FROM CERDIR ORDER BY TT,CER";

// A document holding the list's filter: every month, nothing else.
void PrepareListDoc(CLxDoc& doc, CDaoDatabase* db)
{
    doc.m_pDatabase = db;
    doc.QueryTexts() = {QString(), QStringLiteral("0001"), QStringLiteral("20170101"), QStringLiteral("0"),
                        QStringLiteral("0"), QString(), QString(), QString(), QString(), QStringLiteral("0"),
                        QStringLiteral("0"), QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
}

int OpenList(CLxDoc& doc)
{
    const lxtest::SessionVoucherOperator who;
    VoucherListDialog dialog(&doc, who, 0);
    dialog.OnInitDialog();
    return dialog.List()->GetItemCount();
}

constexpr int kAll = 12 * kPerMonth + 1;

void BM_VoucherList(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    CLxDoc doc;
    PrepareListDoc(doc, &db);
    for (auto _ : state) {
        if (OpenList(doc) != kAll) {
            state.SkipWithError("wrong count");
        }
    }
}
BENCHMARK(BM_VoucherList)->Unit(benchmark::kMillisecond);

void BM_RawVoucherList(benchmark::State& state)
{
    sqlite3* raw = OpenRaw(RawFile());
    sqlite3_stmt* s = nullptr;
    bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, kRawListSql, -1, &s, nullptr));
    for (auto _ : state) {
        if (RawList(raw, s).size() != size_t(kAll)) {
            state.SkipWithError("wrong count");
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(raw);
}
BENCHMARK(BM_RawVoucherList)->Unit(benchmark::kMillisecond);

void BM_VoucherListFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::EvictFromOsCache(QFile::encodeName(LayerFile()).toStdString());
        state.ResumeTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        CLxDoc doc;
        PrepareListDoc(doc, &db);
        benchmark::DoNotOptimize(OpenList(doc));
    }
}
BENCHMARK(BM_VoucherListFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawVoucherListFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::EvictFromOsCache(QFile::encodeName(RawFile()).toStdString());
        state.ResumeTiming();
        sqlite3* raw = OpenRaw(RawFile());
        sqlite3_stmt* s = nullptr;
        bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, kRawListSql, -1, &s, nullptr));
        benchmark::DoNotOptimize(RawList(raw, s).size());
        sqlite3_finalize(s);
        sqlite3_close(raw);
    }
}
BENCHMARK(BM_RawVoucherListFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- one voucher of 20 lines --------------------------------------------------

// The voucher document with its layout built, as the form's open leaves it
// before the rows are loaded.
class OpenedDoc : public CLxzwpzDoc {
public:
    explicit OpenedDoc(CDaoDatabase* db)
    {
        m_nModule = 1;
        m_nFlag = 100;
        m_formEntry.sName = QStringLiteral("记账凭证");
        PrepareOpen();
        m_pDatabase = db;
        BuildDefinition();
    }
    int Open()
    {
        LoadVoucherHeader(QStringLiteral("01"), QString::fromLatin1(kBigNumber), m_edited, m_pDatabase);
        m_nLoad = 1;
        LoadRows();
        return GetRowCount();
    }
};

void BM_OpenVoucher20(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    OpenedDoc doc(&db);
    for (auto _ : state) {
        if (doc.Open() != kBigLines) {
            state.SkipWithError("wrong rows");
        }
    }
}
BENCHMARK(BM_OpenVoucher20)->Unit(benchmark::kMillisecond);

// By hand: the header, the lines, each account's name and its parent's.
void BM_RawOpenVoucher20(benchmark::State& state)
{
    sqlite3* raw = OpenRaw(RawFile());
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* lines = nullptr;
    sqlite3_stmt* names = nullptr;
    bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT trim(T),trim(TT),trim(CER),trim(OPP),trim(OPN),trim(LY),rtrim(MK),"
                                       "rtrim(bz),PN FROM CERDIR WHERE TT=?1 AND CER=?2",
                                  -1, &header, nullptr));
    bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT rtrim(MRY),rtrim(KNO),rtrim(OPNO),F,MY,NU FROM P0 WHERE TT=?1 AND CER=?2 "
                                       "ORDER BY RN",
                                  -1, &lines, nullptr));
    bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT rtrim(KNO),rtrim(NA),rtrim(FZ) FROM SUBT WHERE KNO IN (?1,?2)", -1,
                                  &names, nullptr));
    for (auto _ : state) {
        for (sqlite3_stmt* s : {header, lines}) {
            sqlite3_bind_text(s, 1, "01", 2, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, kBigNumber, 4, SQLITE_STATIC);
        }
        std::vector<RawHeader> found = RawList(raw, header);
        std::vector<std::string> rows;
        while (sqlite3_step(lines) == SQLITE_ROW) {
            const std::string kno = Column(lines, 1);
            const std::string parent = kno.substr(0, kno.find('-'));
            sqlite3_bind_text(names, 1, parent.c_str(), int(parent.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(names, 2, kno.c_str(), int(kno.size()), SQLITE_TRANSIENT);
            std::string name;
            while (sqlite3_step(names) == SQLITE_ROW) {
                name += Column(names, 1) + "/";
            }
            sqlite3_reset(names);
            rows.push_back(Column(lines, 0) + kno + name + std::to_string(sqlite3_column_double(lines, 4)));
        }
        sqlite3_reset(lines);
        if (found.size() != 1 || rows.size() != size_t(kBigLines)) {
            state.SkipWithError("wrong rows");
        }
    }
    for (sqlite3_stmt* s : {header, lines, names}) {
        sqlite3_finalize(s);
    }
    sqlite3_close(raw);
}
BENCHMARK(BM_RawOpenVoucher20)->Unit(benchmark::kMillisecond);

// ---- reviews ----------------------------------------------------------------

void BM_Review1000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = FreshCopy(LayerFile(), QStringLiteral("review.qkd"));
        CDaoDatabase db;
        OpenDatabase(&db, copy);
        state.ResumeTiming();
        QString message;
        for (int i = 0; i < kReviews; ++i) {
            if (!ReviewVoucher(message, QString::fromLatin1(MonthOf(i)), QString::fromLatin1(NumberOf(i)), &db,
                               lxtest::SessionOperatorNo())) {
                state.SkipWithError(message.toStdString().c_str());
                break;
            }
        }
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
    state.counters["vouchers"] = kReviews;
}
BENCHMARK(BM_Review1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// By hand: the same checks (header, lines, sub-account rows, each account
// a leaf) and the two updates in one transaction per voucher, the checks
// inside it as a write relying on them needs; the raw file keeps the same
// totals by its triggers.
void BM_RawReview1000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = FreshCopy(RawFile(), QStringLiteral("review.db"));
        sqlite3* raw = OpenRaw(copy);
        sqlite3_stmt* header = nullptr;
        sqlite3_stmt* lines = nullptr;
        sqlite3_stmt* sub = nullptr;
        sqlite3_stmt* account = nullptr;
        sqlite3_stmt* mark = nullptr;
        sqlite3_stmt* markLines = nullptr;
        bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT OPP,OPN FROM CERDIR WHERE TT=?1 AND CER=?2", -1, &header, nullptr));
        bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT MRY,KNO,F,MY FROM P0 WHERE TT=?1 AND CER=?2 ORDER BY RN", -1, &lines,
                                      nullptr));
        bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT F,MY,NU,KNO FROM PM WHERE TT=?1 AND CER=?2", -1, &sub, nullptr));
        bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT OP FROM SUBT WHERE KNO=?1 OR KNO LIKE ?1||'-%'", -1, &account,
                                      nullptr));
        bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "UPDATE CERDIR SET MK='4',OPN='102' WHERE TT=?1 AND CER=?2", -1, &mark,
                                      nullptr));
        bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "UPDATE P0 SET MK='4' WHERE TT=?1 AND CER=?2", -1, &markLines, nullptr));
        state.ResumeTiming();
        for (int i = 0; i < kReviews; ++i) {
            const QByteArray tt = MonthOf(i);
            const QByteArray cer = NumberOf(i);
            for (sqlite3_stmt* s : {header, lines, sub, mark, markLines}) {
                sqlite3_bind_text(s, 1, tt.constData(), 2, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, cer.constData(), 4, SQLITE_TRANSIENT);
            }
            bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
            bool ok = sqlite3_step(header) == SQLITE_ROW && Column(header, 0) != "102" && Column(header, 1).empty();
            sqlite3_reset(header);
            double balance = 0;
            while (sqlite3_step(lines) == SQLITE_ROW) {
                const std::string kno = Column(lines, 1);
                sqlite3_bind_text(account, 1, kno.c_str(), int(kno.size()), SQLITE_TRANSIENT);
                int count = 0;
                while (sqlite3_step(account) == SQLITE_ROW) {
                    ++count;
                }
                sqlite3_reset(account);
                ok = ok && count == 1 && !Column(lines, 0).empty();
                balance += sqlite3_column_int(lines, 2) * sqlite3_column_double(lines, 3);
            }
            sqlite3_reset(lines);
            while (sqlite3_step(sub) == SQLITE_ROW) {
            }
            sqlite3_reset(sub);
            if (!ok || std::abs(balance) > 0.001) {
                sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
                state.SkipWithError("refused");
                break;
            }
            for (sqlite3_stmt* s : {mark, markLines}) {
                bench::CheckSqlite(raw, sqlite3_step(s));
                sqlite3_reset(s);
            }
            bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        }
        state.PauseTiming();
        for (sqlite3_stmt* s : {header, lines, sub, account, mark, markLines}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(raw);
        state.ResumeTiming();
    }
    state.counters["vouchers"] = kReviews;
}
BENCHMARK(BM_RawReview1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
    QTemporaryDir dir;
    g_folder = dir.path();
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildFiles();
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    BenchApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("复核"));
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("voucher list of 100,008 vouchers", "BM_VoucherList", "raw SQLite", "BM_RawVoucherList");
        bench::Compare("voucher list, first open from the disk", "BM_VoucherListFresh", "raw SQLite",
                       "BM_RawVoucherListFresh");
        bench::Compare("one 20-line voucher opened", "BM_OpenVoucher20", "raw SQLite", "BM_RawOpenVoucher20");
        bench::Compare("1,000 vouchers reviewed", "BM_Review1000", "raw SQLite, totals kept", "BM_RawReview1000", 1.5);
    });
}
