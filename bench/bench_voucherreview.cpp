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
#include "bench/EditionApp.h"
#include "bench/RawVoucherReview.h"
#include "bench/TwinTable.h"
#include "core/DatabaseAccess.h"
#include "forms/CLxDoc.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"
#include "vouchers/VoucherListDialog.h"
#include "vouchers/VoucherOperator.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

// Times the review of a whole year file through the list dialog against a hand-written SQLite
// loop, and gives the comparison only when both sides left the expected data. A child process
// first builds a layer file and a raw file for each size, from the same index arithmetic. Each
// benchmark then reviews a fresh copy and keeps what it left in g_layer or g_raw. After the runs,
// the report in main checks the two slots of each size against each other and against
// ExpectedEntry. g_folder has to be set before a path is asked for.
constexpr int kSizes[] = {10000, 30000};

// The reviewer as the voucher document answers for him.
class Reviewer : public VoucherOperator {
public:
    // Has to stay the number that the outcome queries look for in OPN; with another number the
    // reviewed count would come out as 0.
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

// Voucher i of n: month i*12/n + 1, numbered within its month.
QByteArray MonthOf(int i, int n)
{
    // Integer division puts the remainder in the earlier months: of 10,000 vouchers, i = 833 gives
    // 9996 / 10000 = 0, month 01, and i = 834 gives 10008 / 10000 = 1, month 02.
    return QByteArray::number(i * 12 / n + 1).rightJustified(2, '0');
}

QByteArray NumberOf(int i, int n)
{
    // The first index of the month, m * n / 12 rounded up by the + 11. For month 02 of 10,000 this
    // is 10011 / 12 = 834, so voucher 834 gets number 0001. At 30,000 vouchers a month holds
    // 2,500, which still fits the four digits.
    const int first = ((i * 12 / n) * n + 11) / 12;
    return QByteArray::number(i - first + 1).rightJustified(4, '0');
}

// Its date: the month's vouchers spread over the days 1 to 28 in number order.
QByteArray DateOf(int i, int n)
{
    const int first = ((i * 12 / n) * n + 11) / 12;
    // The first index of the following month; for December it comes to n itself. The difference to
    // first is the month's voucher count, which must not be 0 as the next line divides by it, so n
    // has to be at least 12.
    const int next = (((i * 12 / n) + 1) * n + 11) / 12;
    // The quotient stays below 28, so the day never passes 28 and exists in February too. The last
    // of January's 834 vouchers gives 833 * 28 / 834 = 27, day 28.
    const int day = 1 + (i - first) * 28 / (next - first);
    return "2017" + MonthOf(i, n) + QByteArray::number(day).rightJustified(2, '0');
}

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

void BuildFiles(int n)
{
    bench::LedgerApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile(n))) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    // The same two accounts go into the raw file below. Both sides check the accounts of each
    // voucher, so a change here has to be made there as well.
    db.Execute(QStringLiteral("INSERT INTO SUBT(KNO,NA,OP,FZ) VALUES('101','现金','0','0')"));
    db.Execute(QStringLiteral("INSERT INTO SUBT(KNO,NA,OP,FZ) VALUES('102','银行存款','0','0')"));
    db.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','制单','')"));
    sqlite3* raw = OpenRaw(RawFile(n));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawReviewTables, nullptr, nullptr, nullptr));
    // The BEGIN at the end stays open over the whole load, so the raw rows are committed once and
    // not row by row.
    bench::CheckSqlite(raw, sqlite3_exec(raw,
                                         "INSERT INTO SUBT VALUES('101','现金','0','0',0);"
                                         "INSERT INTO SUBT VALUES('102','银行存款','0','0',0);"
                                         "CREATE TABLE LxLog(nTask INTEGER,sOp TEXT,sT TEXT,nTaskID INTEGER,sNote TEXT);"
                                         "BEGIN;",
                                         nullptr, nullptr, nullptr));
    {
        // Both loaders live in a scope of their own, so they are finished and destroyed before the
        // raw COMMIT and the close of the connection.
        bench::TwinTable headers(&db, raw, QStringLiteral("CERDIR"), bench::VoucherHeaderColumns());
        bench::TwinTable lines(&db, raw, QStringLiteral("P0"), bench::JournalLoadColumns());
        for (int i = 0; i < n; ++i) {
            const QByteArray tt = MonthOf(i, n);
            const QByteArray t = DateOf(i, n);
            const QByteArray cer = NumberOf(i, n);
            bench::AddVoucherHeader(headers, {.t = t, .cer = cer, .tt = tt, .opp = "103"});
            for (int rn = 1; rn <= 2; ++rn) {
                bench::AddJournalRow(lines, {.t = t, .cer = cer, .mry = "摘要", .kno = rn == 1 ? "101" : "102",
                                             .tt = tt, .mk = "0", .rn = rn, .f = rn == 1 ? 1 : -1, .my = 100,
                                             .opno = "103"});
            }
        }
        headers.Finish();
        lines.Finish();
    }
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    bench::AddRawJournalTotals(raw);
    sqlite3_close(raw);
}

// The entry both sides leave, as the log stores it.
QString ExpectedEntry(int n)
{
    // Each voucher adds eight characters, such as "01_0001 ". With the heading, 10,000 vouchers
    // make 80,006 bytes in GBK. The dots are added without a test of the length, so this form
    // holds only for lists long enough to be cut.
    QString text = QStringLiteral("复核：");
    for (int i = 0; i < n; ++i) {
        text += QString::fromLatin1(MonthOf(i, n) + '_' + NumberOf(i, n) + ' ');
    }
    return GbkLeft(text, CLxLog::kNoteBytes) + QStringLiteral("...");
}

// What each side left, read after its run.
struct Outcome {
    // The zeros stay when a side did not run, and the report then takes that size as differing,
    // since it wants the count to equal the size.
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
    // The index follows the order of kSizes. Any size other than the first lands in slot 1, so a
    // third size needs larger arrays and a new mapping here.
    return n == kSizes[0] ? 0 : 1;
}

void BM_ListReviewAll(benchmark::State& state)
{
    const int n = int(state.range(0));
    CLxApp* app = GetApp();
    const Reviewer reviewer;
    for (auto _ : state) {
        state.PauseTiming();
        // A review changes the file, so each run takes its own copy and the built file keeps its
        // unreviewed vouchers for the next one.
        const QString copy = bench::FreshCopy(g_folder, LayerFile(n), QStringLiteral("review.qkd"));
        const QString logPath = g_folder + QStringLiteral("/review.slg");
        QFile::remove(logPath);
        // This database object belongs to the application and outlives the run. It is closed at
        // the end of the iteration, so that the next size can remove review.slg and create it anew
        // with no old entry in it.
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
            // The inner scope destroys the dialog while the document and the database it was given
            // are still there.
            VoucherListDialog dialog(&doc, reviewer, 0);
            dialog.OnInitDialog();
            // Opened after the dialog has been initialised, so memory already taken by then is not
            // counted as growth of the review.
            const bench::MemoryWindow memory;
            state.ResumeTiming();
            // The clock runs only for the selection and the review; the copying, opening, checking
            // and closing around them are left out.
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
        // db is local to the iteration, so the application must let go of it before it is closed
        // and destroyed.
        app->SetYearDatabase(nullptr);
        db.Close();
        log.Close();
        state.ResumeTiming();
    }
    state.counters["vouchers"] = n;
}
// One iteration is one review of the whole file. Real time is measured because waiting for the
// disk at a commit would not show in processor time.
BENCHMARK(BM_ListReviewAll)->Arg(kSizes[0])->Arg(kSizes[1])->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// By hand: the vouchers in the list's order, each checked and marked in a
// transaction of its own, the checks inside it; the entry once at the end.
void BM_RawReviewAll(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* raw = OpenRaw(bench::FreshCopy(g_folder, RawFile(n), QStringLiteral("review.db")));
        // Months and numbers are padded with zeros, so ordering them as text gives the order of
        // the voucher index, which ExpectedEntry follows too.
        sqlite3_stmt* list = bench::PrepareRaw(raw, "SELECT TT,CER FROM CERDIR ORDER BY TT,CER");
        sqlite3_stmt* entry = bench::PrepareRaw(raw, "INSERT INTO LxLog VALUES(1,'102 复核',?1,105,?2)");
        // Held in an optional so that it can be destroyed by hand before sqlite3_close, which
        // refuses to close a connection while prepared statements are left on it.
        std::optional<bench::RawVoucherReview> review(std::in_place, raw);
        state.ResumeTiming();
        std::string text = "复核：";
        while (sqlite3_step(list) == SQLITE_ROW) {
            const std::string tt = bench::ColumnText(list, 0);
            const std::string cer = bench::ColumnText(list, 1);
            // A voucher that is refused is left out of the text, so the entry and the reviewed
            // count both show it in the report.
            if (review->Review(tt, cer)) {
                text += tt + '_' + cer + ' ';
            }
        }
        // Ends the read that was open during the loop, before the log entry is written.
        sqlite3_reset(list);
        // The cut and the dots match ExpectedEntry; the text is shortened first and turned into
        // UTF-8 afterwards. This and the insert are timed, as the list's own log entry is part of
        // its review.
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
        // total() gives 0.0 when no row matches, where sum() would give NULL.
        check = bench::PrepareRaw(raw, "SELECT total(MJ) FROM P0Y WHERE MK='4'");
        out.reviewedDebits = bench::StepOneValue(check);
        sqlite3_finalize(check);
        check = bench::PrepareRaw(raw, "SELECT sNote FROM LxLog");
        out.entry = sqlite3_step(check) == SQLITE_ROW ? QString::fromStdString(bench::ColumnText(check, 0)) : QString();
        sqlite3_finalize(check);
        review.reset();
        for (sqlite3_stmt* s : {list, entry}) {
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
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // The files are built in the child before this process creates its QApplication, so the memory
    // used for building does not count in the growth measured here.
    if (!bench::BuildFilesInChild(argc, argv, [] {
            for (int n : kSizes) {
                BuildFiles(n);
            }
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    // The same operator as Reviewer and as the name in the raw loop's log entry.
    app.ReadyAs(QStringLiteral("102"), QStringLiteral("复核"));
    app.SetLogOn(true);
    return bench::RunAndReport(argc, argv, [] {
        // In the order of kSizes, as both are read with the same index.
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
                // A size that fails the check gets this line in place of a time, and the loop goes
                // on to the next size.
                bench::Value(std::string("select-all review of ") + names[i] + " vouchers", -1, "ms",
                             "NOT the same totals and entry as the raw loop");
                continue;
            }
            bench::Compare(std::string("select-all review of ") + names[i] + " vouchers through the list",
                           "BM_ListReviewAll" + arg,
                           "raw SQLite review loop, same checks, updates, totals and entry", "BM_RawReviewAll" + arg,
                           1.5);
        }
        // Three times the vouchers should take about three times as long; a quadratic review would
        // come out near 9. The row is left out when either time is missing or zero.
        const double small = bench::Seconds("BM_ListReviewAll/" + std::to_string(kSizes[0]));
        const double big = bench::Seconds("BM_ListReviewAll/" + std::to_string(kSizes[1]));
        if (small > 0 && big > 0) {
            bench::Row("  the list's review, 30,000 over 10,000 vouchers", big / small, "linear growth", 3.0, "x", 1.2);
        }
        const double grown = g_growth.MiB(std::to_string(kSizes[1]));
        if (grown >= 0) {
            // The goal is in decimal megabytes and the row in MiB: 200,000,000 / 1,048,576 is
            // about 190.7.
            bench::Row("  peak memory growth of the review of 30,000 vouchers", grown, "goal (200 MB)", 200e6 / 1048576.0,
                       "MiB", 1.0);
        }
    });
}
