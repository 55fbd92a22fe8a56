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
#include "bench/EditionApp.h"
#include "bench/RawVoucherReview.h"
#include "bench/TwinTable.h"
#include "core/DatabaseAccess.h"
#include "forms/CLxDoc.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleList.h"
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

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Numbers within a month end at 8334, which leaves 9001 free for the 20-line voucher.
constexpr int kPerMonth = 8334;
// The reviews take vouchers i = 0 to 999, from month 01, number 0001, to month 04, number 0084.
// None of them is the 20-line voucher.
constexpr int kReviews = 1000;
constexpr int kBigLines = 20;
// Must stay four characters long, because BM_RawOpenVoucher20 binds it with that length.
const char* const kBigNumber = "9001";

using bench::ColumnText;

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

QByteArray MonthOf(int i)
{
    // The month changes with every voucher, so the thousand reviews in a row touch all twelve
    // months in turn.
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

// A line of 100 by operator 103 into P0 of both files.
void Line(bench::TwinTable& p0, const QByteArray& t, const QByteArray& tt, const QByteArray& cer, int rn,
          const QByteArray& kno, int f)
{
    bench::AddJournalRow(p0, {.t = t, .cer = cer, .mry = "摘要", .kno = kno, .tt = tt, .mk = "0", .rn = rn, .f = f,
                              .my = 100, .opno = "103"});
}

void BuildFiles()
{
    bench::LedgerApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    sqlite3* raw = OpenRaw(RawFile());
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawReviewTables, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    {
        // Unlike the journal's other data, the accounts are few: two plain ones and 20 parents
        // with one sub-account each, 42 rows. They go into both files, since both sides look up
        // names when a voucher is opened.
        bench::TwinTable subt(&db, raw, QStringLiteral("SUBT"), {"KNO", "NA", "OP", "FZ"});
        const auto account = [&](const QByteArray& kno, const QByteArray& name) {
            // The values follow the column order given to the loader: code, name, OP and FZ.
            for (const QByteArray& v : {kno, name, QByteArray("0"), QByteArray("0")}) {
                subt.AddUtf8(v);
            }
            subt.EndRow();
        };
        account("101", "现金");
        account("102", "银行存款");
        for (int rn = 1; rn <= kBigLines; ++rn) {
            // The parent needs a row of its own, because opening a voucher by hand reads the names
            // of both the parent and the sub-account.
            account(BigAccount(rn).left(4), "费用" + QByteArray::number(rn));
            account(BigAccount(rn), "明细" + QByteArray::number(rn));
        }
        subt.Finish();

        bench::TwinTable headers(&db, raw, QStringLiteral("CERDIR"), bench::VoucherHeaderColumns());
        bench::TwinTable lines(&db, raw, QStringLiteral("P0"), bench::JournalLoadColumns());
        const auto header = [&](const QByteArray& t, const QByteArray& tt, const QByteArray& cer) {
            // Operator 103 makes every voucher, while main signs in as 102 for the reviews, so
            // maker and reviewer differ.
            bench::AddVoucherHeader(headers, {.t = t, .cer = cer, .tt = tt, .opp = "103"});
        };
        for (int i = 0; i < 12 * kPerMonth; ++i) {
            const QByteArray tt = MonthOf(i);
            const QByteArray t = "2017" + tt + "15";
            const QByteArray cer = NumberOf(i);
            header(t, tt, cer);
            // A debit and a credit of 100 each, so every voucher balances.
            Line(lines, t, tt, cer, 1, "101", 1);
            Line(lines, t, tt, cer, 2, "102", -1);
        }
        // The one voucher beyond the 12 * 8,334, which is why kAll adds 1. Its lines alternate
        // between debit and credit, ten of each, 1,000 on either side.
        header("20170115", "01", kBigNumber);
        for (int rn = 1; rn <= kBigLines; ++rn) {
            Line(lines, "20170115", "01", kBigNumber, rn, BigAccount(rn), rn % 2 ? 1 : -1);
        }
        // Both loaders are finished, and end with the braces, before the commit and the close of
        // the raw connection.
        headers.Finish();
        lines.Finish();
    }
    db.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','制单','')"));
    // The rows are committed before the triggers are created below, so the bulk load runs without
    // firing them.
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    // The year file's covering index and kept totals, kept on the raw side by
    // its own triggers, so that a review changes the same rows on both sides.
    bench::AddRawJournalTotals(raw);
    sqlite3_close(raw);
}

// ---- the list ----------------------------------------------------------------

// What the list shows of a voucher, read by hand.
struct RawHeader {
    // The members stand in the order of the columns of the list query, and RawList fills them by
    // position. Changing one order means changing the other, and also the header query of
    // BM_RawOpenVoucher20, which goes through RawList as well.
    std::string t, tt, cer, opp, opn, ly, mk, bz;
    int pn = 0;
};

// Serves both the whole list and a single voucher: the caller prepares the statement and binds its
// values, if it has any, and gets it back reset.
std::vector<RawHeader> RawList(sqlite3* db, sqlite3_stmt* s)
{
    std::vector<RawHeader> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        rows.push_back({ColumnText(s, 0), ColumnText(s, 1), ColumnText(s, 2), ColumnText(s, 3), ColumnText(s, 4),
                        ColumnText(s, 5), ColumnText(s, 6), ColumnText(s, 7), sqlite3_column_int(s, 8)});
    }
    // sqlite3_reset returns the error of the last step, if there was one, so a loop that ended
    // early through an error is noticed here and not taken for the end of the rows. The bound
    // values stay.
    bench::CheckSqlite(db, sqlite3_reset(s));
    return rows;
}

const char* const kRawListSql = "SELECT trim(T),trim(TT),trim(CER),trim(OPP),trim(OPN),trim(LY),rtrim(MK),rtrim(bz),PN "
                                "FROM CERDIR ORDER BY TT,CER";

// A document holding the list's filter: every month, nothing else.
void PrepareListDoc(CLxDoc& doc, CDaoDatabase* db)
{
    // The document works on this connection, so db has to outlive its use; the benchmarks declare
    // db before doc, which destroys them in the right order.
    doc.m_pDatabase = db;
    // Fifteen texts whose position gives them their meaning, so none may be dropped or moved.
    // BM_VoucherList compares the list with the full count and would report a filter that held
    // back even one voucher.
    doc.QueryTexts() = {QString(), QStringLiteral("0001"), QStringLiteral("20170101"), QStringLiteral("0"),
                        QStringLiteral("0"), QString(), QString(), QString(), QString(), QStringLiteral("0"),
                        QStringLiteral("0"), QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
}

int OpenList(CLxDoc& doc)
{
    const lxtest::SessionVoucherOperator who;
    VoucherListDialog dialog(&doc, who, 0);
    // Called directly, without showing the dialog: this fills the list, whose rows are counted
    // next. Making and destroying the dialog are part of the timed work.
    dialog.OnInitDialog();
    return dialog.List()->GetItemCount();
}

// 100,008 vouchers and the one of 20 lines, 100,009 rows.
constexpr int kAll = 12 * kPerMonth + 1;

void BM_VoucherList(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    CLxDoc doc;
    PrepareListDoc(doc, &db);
    // The connection and the document are kept over the rounds, while the dialog is made anew in
    // each.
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
    // Prepared once and kept, so a round measures only stepping through the rows and copying them
    // into strings.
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
        // Drops the file from the system's cache, without timing it, so the pages have to come
        // from the disk. From here on everything counts: opening the connection, setting up the
        // document, filling the list and, at the end of the loop body, closing.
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
        // Opening and preparing are inside the timed part, as is the close below, to match the
        // layer's round, which also opens and closes its connection while the clock runs.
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
        // These fields are set before PrepareOpen, and the database before BuildDefinition. The
        // whole layout is thus ready after construction, and a timed Open only reads the voucher.
        m_nModule = 1;
        m_nFlag = 100;
        m_formEntry.sName = QStringLiteral("记账凭证");
        PrepareOpen();
        m_pDatabase = db;
        BuildDefinition();
    }
    int Open()
    {
        // The header goes into m_edited first, then the rows are loaded. Open can be called again
        // on the same document: every call must end with 20 rows, not add 20 to those already
        // there, and the benchmark checks this each round.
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
    // One statement fetches both names. It has no ORDER BY, so the parent's name does not have to
    // come first; the check below counts lines and does not look at the names.
    bench::CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT rtrim(KNO),rtrim(NA),rtrim(FZ) FROM SUBT WHERE KNO IN (?1,?2)", -1,
                                  &names, nullptr));
    for (auto _ : state) {
        for (sqlite3_stmt* s : {header, lines}) {
            // Literals live for the whole run, so binding them without a copy is enough.
            sqlite3_bind_text(s, 1, "01", 2, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, kBigNumber, 4, SQLITE_STATIC);
        }
        std::vector<RawHeader> found = RawList(raw, header);
        std::vector<std::string> rows;
        while (sqlite3_step(lines) == SQLITE_ROW) {
            const std::string kno = ColumnText(lines, 1);
            // 5001-01 gives 5001. A code without a dash has no position to cut at and stays whole,
            // so both parameters would be equal and match one row.
            const std::string parent = kno.substr(0, kno.find('-'));
            // Copied by SQLite, because the two strings end with this round of the loop while the
            // binding remains until the next one.
            sqlite3_bind_text(names, 1, parent.c_str(), int(parent.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(names, 2, kno.c_str(), int(kno.size()), SQLITE_TRANSIENT);
            std::string name;
            while (sqlite3_step(names) == SQLITE_ROW) {
                name += ColumnText(names, 1) + "/";
            }
            // Must be reset before the next line binds its codes, since SQLite refuses to bind to
            // a statement that is still being stepped.
            sqlite3_reset(names);
            // The amount is read while the lines statement still stands on this row; the next step
            // would move on.
            rows.push_back(ColumnText(lines, 0) + kno + name + std::to_string(sqlite3_column_double(lines, 4)));
        }
        sqlite3_reset(lines);
        if (found.size() != 1 || rows.size() != size_t(kBigLines)) {
            state.SkipWithError("wrong rows");
        }
    }
    // All three statements go before the connection is closed.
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
        // Reviews change the file, so every round works on a new copy in which the thousand
        // vouchers are as BuildFiles left them. Copying and opening are not timed.
        const QString copy = bench::FreshCopy(g_folder, LayerFile(), QStringLiteral("review.qkd"));
        CDaoDatabase db;
        OpenDatabase(&db, copy);
        state.ResumeTiming();
        QString message;
        for (int i = 0; i < kReviews; ++i) {
            // A refusal puts its reason into message, which becomes the benchmark's error. The
            // loop stops at the first one, because a round with fewer reviews would give a time
            // that is too short.
            if (!ReviewVoucher(message, QString::fromLatin1(MonthOf(i)), QString::fromLatin1(NumberOf(i)), &db,
                               lxtest::SessionOperatorNo(), FindDataType(1)->Modules())) {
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
        sqlite3* raw = OpenRaw(bench::FreshCopy(g_folder, RawFile(), QStringLiteral("review.db")));
        // Held in an optional so that it can be destroyed before the connection is closed and
        // while timing is paused, without ending the loop body.
        std::optional<bench::RawVoucherReview> review(std::in_place, raw);
        state.ResumeTiming();
        for (int i = 0; i < kReviews; ++i) {
            if (!review->Review(MonthOf(i).toStdString(), NumberOf(i).toStdString())) {
                state.SkipWithError("refused");
                break;
            }
        }
        state.PauseTiming();
        // This order matters: first the review object that works on the connection, then the
        // connection itself.
        review.reset();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
    state.counters["vouchers"] = kReviews;
}
BENCHMARK(BM_RawReview1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildFiles();
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    // The benchmarks run as operator 102, whose number the reviews take from the session. The
    // files were built in the child, where the application was set up by itself.
    app.ReadyAs(QStringLiteral("102"), QStringLiteral("复核"));
    // The benchmarks are looked up by these names, so renaming a function means changing its text
    // here too.
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("voucher list of 100,008 vouchers", "BM_VoucherList", "raw SQLite", "BM_RawVoucherList");
        bench::Compare("voucher list, first open from the disk", "BM_VoucherListFresh", "raw SQLite",
                       "BM_RawVoucherListFresh");
        bench::Compare("one 20-line voucher opened", "BM_OpenVoucher20", "raw SQLite", "BM_RawOpenVoucher20");
        bench::Compare("1,000 vouchers reviewed", "BM_Review1000", "raw SQLite, totals kept", "BM_RawReview1000", 1.5);
    });
}
