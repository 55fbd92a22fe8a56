// A year's vouchers reviewed through the voucher list: every row selected,
// then 复核登账, on year files of 10,000 and 30,000 vouchers (two lines
// each, spread over the days of the year, made by operator 103, reviewed by
// 102), with the operation log on.
// The reference is the same review loop written by hand on raw SQLite with
// kept prepared statements: per voucher one transaction with the same
// checks (header, lines, each account a leaf, sub-account rows) and the
// same two updates, the kept journal totals changed by its own triggers,
// and the loop's one log entry written at its end. Both sides are checked
// to leave the same totals and the same entry. Files are encrypted and made
// by a child process.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "core/DatabaseAccess.h"
#include "forms/CLxDoc.h"
#include "ledger/CZwDataType.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "vouchers/VoucherListDialog.h"
#include "vouchers/VoucherOperator.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSizes[] = {10000, 30000};
const char* const kPassword = "bench-key";

class BenchApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().dataFileExt = QStringLiteral("qkd");
    }
    void CreateDataTypes() override { (new CZwDataType)->Create(); }
};

// The reviewer as the voucher document answers for him.
class Reviewer : public VoucherOperator {
public:
    QString OperatorNo() const override { return QStringLiteral("102"); }
    QString OperatorName() const override { return QStringLiteral("复核"); }
    bool HasLedgerRight(const QString&) const override { return true; }
};

QString g_folder;

QString LayerFile(int n)
{
    return g_folder + QStringLiteral("/%1.qkd").arg(n);
}

QString RawFile(int n)
{
    return g_folder + QStringLiteral("/%1.db").arg(n);
}

QString FreshCopy(const QString& path, const QString& name)
{
    const QString copy = g_folder + QLatin1Char('/') + name;
    QFile::remove(copy);
    QFile::copy(path, copy);
    return copy;
}

// Voucher i of n: month i*12/n + 1, numbered within its month.
QByteArray MonthOf(int i, int n)
{
    return QByteArray::number(i * 12 / n + 1).rightJustified(2, '0');
}

QByteArray NumberOf(int i, int n)
{
    const int first = ((i * 12 / n) * n + 11) / 12;
    return QByteArray::number(i - first + 1).rightJustified(4, '0');
}

// Its date: the month's vouchers spread over the days 1 to 28 in number order.
QByteArray DateOf(int i, int n)
{
    const int first = ((i * 12 / n) * n + 11) / 12;
    const int next = (((i * 12 / n) + 1) * n + 11) / 12;
    const int day = 1 + (i - first) * 28 / (next - first);
    return "2017" + MonthOf(i, n) + QByteArray::number(day).rightJustified(2, '0');
}

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

void BuildFiles(int n)
{
    BenchApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile(n))) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    db.Execute(QStringLiteral("INSERT INTO SUBT(KNO,NA,OP,FZ) VALUES('101','现金','0','0')"));
    db.Execute(QStringLiteral("INSERT INTO SUBT(KNO,NA,OP,FZ) VALUES('102','银行存款','0','0')"));
    db.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','制单','')"));
    sqlite3* raw = OpenRaw(RawFile(n));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw,
                                         "CREATE TABLE PM(TT TEXT,CER TEXT,F INTEGER,MY REAL,NU REAL,KNO TEXT);"
                                         "CREATE INDEX PMa ON PM(TT,CER);"
                                         "CREATE TABLE SUBT(KNO TEXT,NA TEXT,OP TEXT,FZ TEXT,CLAS INTEGER);"
                                         "CREATE INDEX SUBTa ON SUBT(KNO); CREATE INDEX SUBT1 ON SUBT(CLAS,KNO);"
                                         "INSERT INTO SUBT VALUES('101','现金','0','0',0);"
                                         "INSERT INTO SUBT VALUES('102','银行存款','0','0',0);"
                                         "CREATE TABLE LxLog(nTask INTEGER,sOp TEXT,sT TEXT,nTaskID INTEGER,sNote TEXT);"
                                         "BEGIN;",
                                         nullptr, nullptr, nullptr));
    sqlite3_stmt* header = bench::PrepareRaw(raw, "INSERT INTO CERDIR VALUES(?1,?2,'103','',0,'0','0',?3,'0')");
    sqlite3_stmt* line = bench::PrepareRaw(raw, "INSERT INTO P0 VALUES(?1,?2,?3,'','摘要',?4,?5,100,0,'0',?6,'103','0','0')");
    {
        CDaoBulkLoad headers(&db, QStringLiteral("CERDIR"),
                             {"T", "CER", "OPP", "OPN", "PN", "LY", "MK", "TT", "bz"});
        CDaoBulkLoad lines(&db, QStringLiteral("P0"),
                           {"T", "CER", "RN", "DZ", "MRY", "KNO", "F", "MY", "NU", "MK", "TT", "OPNO", "LY", "bz"});
        for (int i = 0; i < n; ++i) {
            const QByteArray tt = MonthOf(i, n);
            const QByteArray t = DateOf(i, n);
            const QByteArray cer = NumberOf(i, n);
            for (const QByteArray& v : {t, cer, QByteArray("103"), QByteArray()}) {
                headers.AddUtf8(v);
            }
            headers.AddInt(0);
            for (const QByteArray& v : {QByteArray("0"), QByteArray("0"), tt, QByteArray("0")}) {
                headers.AddUtf8(v);
            }
            headers.EndRow();
            sqlite3_bind_text(header, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(header, 2, cer.constData(), int(cer.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(header, 3, tt.constData(), int(tt.size()), SQLITE_TRANSIENT);
            bench::CheckSqlite(raw, sqlite3_step(header));
            sqlite3_reset(header);
            for (int rn = 1; rn <= 2; ++rn) {
                const QByteArray kno = rn == 1 ? "101" : "102";
                const int f = rn == 1 ? 1 : -1;
                lines.AddUtf8(t);
                lines.AddUtf8(cer);
                lines.AddInt(rn);
                lines.AddUtf8("");
                lines.AddUtf8("摘要");
                lines.AddUtf8(kno);
                lines.AddInt(f);
                lines.AddReal(100);
                lines.AddReal(0);
                lines.AddUtf8("0");
                lines.AddUtf8(tt);
                lines.AddUtf8("103");
                lines.AddUtf8("0");
                lines.AddUtf8("0");
                lines.EndRow();
                sqlite3_bind_text(line, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 2, cer.constData(), int(cer.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 3, rn);
                sqlite3_bind_text(line, 4, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 5, f);
                sqlite3_bind_text(line, 6, tt.constData(), int(tt.size()), SQLITE_TRANSIENT);
                bench::CheckSqlite(raw, sqlite3_step(line));
                sqlite3_reset(line);
            }
        }
        headers.Finish();
        lines.Finish();
    }
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kCoveringJournalIndex, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawJournalTotals, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::RawJournalTotalsTriggers().c_str(), nullptr, nullptr, nullptr));
    sqlite3_close(raw);
}

// The entry both sides leave, as the log stores it.
QString ExpectedEntry(int n)
{
    QString text = QStringLiteral("复核：");
    for (int i = 0; i < n; ++i) {
        text += QString::fromLatin1(MonthOf(i, n) + '_' + NumberOf(i, n) + ' ');
    }
    return GbkLeft(text, CLxLog::kNoteBytes) + QStringLiteral("...");
}

// What each side left, read after its run.
struct Outcome {
    long reviewed = 0;
    double reviewedDebits = 0;
    QString entry;
};
Outcome g_layer[2];
Outcome g_raw[2];
// The growth of the process's memory over the list's review, by size.
bench::GrowthLog g_growth;

int SizeIndex(int n)
{
    return n == kSizes[0] ? 0 : 1;
}

void BM_ListReviewAll(benchmark::State& state)
{
    const int n = int(state.range(0));
    CLxApp* app = GetApp();
    const Reviewer reviewer;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = FreshCopy(LayerFile(n), QStringLiteral("review.qkd"));
        const QString logPath = g_folder + QStringLiteral("/review.slg");
        QFile::remove(logPath);
        CDaoDatabase& log = app->GetLogDatabase();
        if (!CreateDatabase(&log, logPath)) {
            state.SkipWithError("no log");
            break;
        }
        CLxLog::CreateLogTables(&log);
        CDaoDatabase db;
        OpenDatabase(&db, copy);
        app->SetYearDatabase(&db);
        CLxDoc doc;
        doc.m_pDatabase = &db;
        doc.QueryTexts() = {QString(), QStringLiteral("0001"), QStringLiteral("20170101"), QStringLiteral("0"),
                            QStringLiteral("0"), QString(), QString(), QString(), QString(), QStringLiteral("0"),
                            QStringLiteral("0")};
        {
            VoucherListDialog dialog(&doc, reviewer, 0);
            dialog.OnInitDialog();
            const bench::MemoryWindow memory;
            state.ResumeTiming();
            dialog.List()->SelectAll();
            dialog.List()->ReviewVouchers(false);
            state.PauseTiming();
            g_growth.Keep(std::to_string(n), memory);
            if (dialog.List()->GetSelectedCount() != n) {
                state.SkipWithError("the reviewed rows are not selected");
            }
        }
        Outcome& out = g_layer[SizeIndex(n)];
        out.reviewed = SelectLong(&db, QStringLiteral("Select Count(*) From CerDir Where MK='4' And OPN='102'"));
        out.reviewedDebits = SelectDouble(&db, QStringLiteral("Select Sum(MJ) From P0Y Where MK='4'"));
        out.entry = SelectText(&log, QStringLiteral("Select RTrim(sNote) From LxLog Where nTaskID=105"));
        app->SetYearDatabase(nullptr);
        db.Close();
        log.Close();
        state.ResumeTiming();
    }
    state.counters["vouchers"] = n;
}
BENCHMARK(BM_ListReviewAll)->Arg(kSizes[0])->Arg(kSizes[1])->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string Column(sqlite3_stmt* s, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, size_t(sqlite3_column_bytes(s, i))) : std::string();
}

// By hand: the vouchers in the list's order, each checked and marked in a
// transaction of its own, the checks inside it; the entry once at the end.
void BM_RawReviewAll(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* raw = OpenRaw(FreshCopy(RawFile(n), QStringLiteral("review.db")));
        sqlite3_stmt* list = bench::PrepareRaw(raw, "SELECT TT,CER FROM CERDIR ORDER BY TT,CER");
        sqlite3_stmt* header = bench::PrepareRaw(raw, "SELECT OPP,OPN FROM CERDIR WHERE TT=?1 AND CER=?2");
        sqlite3_stmt* lines = bench::PrepareRaw(raw, "SELECT MRY,KNO,F,MY FROM P0 WHERE TT=?1 AND CER=?2 ORDER BY RN");
        sqlite3_stmt* sub = bench::PrepareRaw(raw, "SELECT F,MY,NU,KNO FROM PM WHERE TT=?1 AND CER=?2");
        sqlite3_stmt* account = bench::PrepareRaw(raw, "SELECT OP FROM SUBT WHERE KNO=?1 OR KNO LIKE ?1||'-%'");
        sqlite3_stmt* mark = bench::PrepareRaw(raw, "UPDATE CERDIR SET MK='4',OPN='102' WHERE TT=?1 AND CER=?2");
        sqlite3_stmt* markLines = bench::PrepareRaw(raw, "UPDATE P0 SET MK='4' WHERE TT=?1 AND CER=?2");
        sqlite3_stmt* entry = bench::PrepareRaw(raw, "INSERT INTO LxLog VALUES(1,'102 复核',?1,105,?2)");
        state.ResumeTiming();
        std::string text = "复核：";
        while (sqlite3_step(list) == SQLITE_ROW) {
            const std::string tt = Column(list, 0);
            const std::string cer = Column(list, 1);
            for (sqlite3_stmt* s : {header, lines, sub, mark, markLines}) {
                sqlite3_bind_text(s, 1, tt.c_str(), int(tt.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, cer.c_str(), int(cer.size()), SQLITE_TRANSIENT);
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
                continue;
            }
            for (sqlite3_stmt* s : {mark, markLines}) {
                bench::CheckSqlite(raw, sqlite3_step(s));
                sqlite3_reset(s);
            }
            bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
            text += tt + '_' + cer + ' ';
        }
        sqlite3_reset(list);
        const QByteArray note = (GbkLeft(QString::fromStdString(text), CLxLog::kNoteBytes) + QStringLiteral("...")).toUtf8();
        sqlite3_bind_text(entry, 1, "20170101000000", -1, SQLITE_STATIC);
        sqlite3_bind_text(entry, 2, note.constData(), int(note.size()), SQLITE_TRANSIENT);
        bench::CheckSqlite(raw, sqlite3_step(entry));
        sqlite3_reset(entry);
        state.PauseTiming();
        Outcome& out = g_raw[SizeIndex(n)];
        sqlite3_stmt* check = bench::PrepareRaw(raw, "SELECT count(*) FROM CERDIR WHERE MK='4' AND OPN='102'");
        out.reviewed = long(bench::StepOneValue(check));
        sqlite3_finalize(check);
        check = bench::PrepareRaw(raw, "SELECT total(MJ) FROM P0Y WHERE MK='4'");
        out.reviewedDebits = bench::StepOneValue(check);
        sqlite3_finalize(check);
        check = bench::PrepareRaw(raw, "SELECT sNote FROM LxLog");
        out.entry = sqlite3_step(check) == SQLITE_ROW ? QString::fromStdString(Column(check, 0)) : QString();
        sqlite3_finalize(check);
        for (sqlite3_stmt* s : {list, header, lines, sub, account, mark, markLines, entry}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(raw);
        state.ResumeTiming();
    }
    state.counters["vouchers"] = n;
}
BENCHMARK(BM_RawReviewAll)->Arg(kSizes[0])->Arg(kSizes[1])->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
    QTemporaryDir dir;
    g_folder = dir.path();
    if (!bench::BuildFilesInChild(argc, argv, [] {
            for (int n : kSizes) {
                BuildFiles(n);
            }
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    BenchApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("复核"));
    app.SetLogOn(true);
    return bench::RunAndReport(argc, argv, [] {
        const char* names[] = {"10,000", "30,000"};
        for (int i = 0; i < 2; ++i) {
            const std::string arg = "/" + std::to_string(kSizes[i]);
            // The figure counts only when both sides did the same work.
            const bool same = g_layer[i].reviewed == kSizes[i] && g_raw[i].reviewed == kSizes[i]
                && std::abs(g_layer[i].reviewedDebits - g_raw[i].reviewedDebits) < 0.005
                && g_layer[i].entry == g_raw[i].entry && g_layer[i].entry == ExpectedEntry(kSizes[i]);
            if (!same) {
                std::fprintf(stderr, "the two sides differ at %d vouchers: %ld/%ld reviewed, totals %.2f/%.2f, "
                                     "entries \"%s\" / \"%s\"\n",
                             kSizes[i], g_layer[i].reviewed, g_raw[i].reviewed, g_layer[i].reviewedDebits,
                             g_raw[i].reviewedDebits, qPrintable(g_layer[i].entry), qPrintable(g_raw[i].entry));
                bench::Value(std::string("select-all review of ") + names[i] + " vouchers", -1, "ms",
                             "NOT the same totals and entry as the raw loop");
                continue;
            }
            bench::Compare(std::string("select-all review of ") + names[i] + " vouchers through the list",
                           "BM_ListReviewAll" + arg,
                           "raw SQLite review loop, same checks, updates, totals and entry", "BM_RawReviewAll" + arg,
                           1.5);
        }
        const double small = bench::Seconds("BM_ListReviewAll/" + std::to_string(kSizes[0]));
        const double big = bench::Seconds("BM_ListReviewAll/" + std::to_string(kSizes[1]));
        if (small > 0 && big > 0) {
            bench::Row("  the list's review, 30,000 over 10,000 vouchers", big / small, "linear growth", 3.0, "x", 1.2);
        }
        const double grown = g_growth.MiB(std::to_string(kSizes[1]));
        if (grown >= 0) {
            bench::Row("  peak memory growth of the review of 30,000 vouchers", grown, "goal (200 MB)", 200e6 / 1048576.0,
                       "MiB", 1.0);
        }
    });
}
