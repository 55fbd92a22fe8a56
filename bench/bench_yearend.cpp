// The year's end on a year file of 250,000 reviewed vouchers with 1,000,000
// journal lines over 2,500 accounts: the ledger's interface export (the
// account, voucher-line and balance files, UTF-16 with CR LF) against the
// same lines written by hand from raw SQLite with kept prepared statements
// and plain file writes; and the carry of the 2,500 balances into the next
// year's file against the same work on raw SQLite. Both sides read
// encrypted files with the same indexes; the files are made by a child
// process so that the resident memory of a run is its own.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/TwinTable.h"
#include "core/DatabaseAccess.h"
#include "ledger/InterfaceExport.h"
#include "ledger/NewYearCarry.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// With kLinesEach this gives the 1,000,000 lines. Months 01 to 04 get 20,834 vouchers, the others
// 20,833. The serial in a voucher number is padded to three digits, which 21 categories use up at
// 20,979 vouchers a month, so a count above 251,748 brings four-digit serials and longer numbers.
constexpr int kVouchers = 250000;
constexpr int kLinesEach = 4;
constexpr int kAccounts = 2500;
const char* const kCategories = "123456789ABCDEFGHIJKL";
// Must equal the length of kCategories, nine digits and twelve letters, since BuildFiles uses k %
// kCategoryCount as an index into that text.
constexpr int kCategoryCount = 21;

// Set in main before the files are built. The path helpers, the exports and the carry copies all
// read it, so none of them may run earlier.
QString g_folder;
// Memory growth by benchmark name. main reads it back with the same literal names, so a renamed
// benchmark must be changed in both places.
bench::GrowthLog g_growth;

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

QString LayerFile(int year)
{
    return g_folder + QStringLiteral("/%1.qkd").arg(year);
}

QString RawFile(int year)
{
    return g_folder + QStringLiteral("/%1.db").arg(year);
}

// Codes run from 1001 to 3500, all four digits long, so their order as text is also their numeric
// order.
QByteArray AccountCode(int i)
{
    return QByteArray::number(1001 + i);
}

const char* const kRawChart = "CREATE TABLE SUBT(CLAS INTEGER,DLF INTEGER,DLW INTEGER,KNO TEXT,NA TEXT,OP TEXT,FZ TEXT,"
                              "FZN TEXT,DL TEXT,K0 TEXT,K1 TEXT,K2 TEXT,K3 TEXT,K4 TEXT);"
                              "CREATE INDEX SUBTa ON SUBT(KNO); CREATE INDEX SUBT1 ON SUBT(CLAS,KNO);";

// Writes the same accounts to both files. The bulk load takes its values by position, so the Add
// calls must follow the column list: three numbers, the code, the name, then nine texts from OP to
// K4. The raw insert holds the same values as constants and binds only the code; a change on one
// side must be made on the other, or the two benchmarks no longer read equal data.
void AddChart(CDaoDatabase* db, sqlite3* raw)
{
    CDaoBulkLoad chart(db, QStringLiteral("SUBT"),
                       {"CLAS", "DLF", "DLW", "KNO", "NA", "OP", "FZ", "FZN", "DL", "K0", "K1", "K2", "K3", "K4"});
    sqlite3_stmt* insert =
        bench::PrepareRaw(raw, "INSERT INTO SUBT VALUES(1,1,0,?1,'科目','0','0','','0','','','','','')");
    for (int i = 0; i < kAccounts; ++i) {
        const QByteArray code = AccountCode(i);
        chart.AddInt(1);
        chart.AddInt(1);
        chart.AddInt(0);
        chart.AddUtf8(code);
        chart.AddUtf8("科目");
        for (const char* v : {"0", "0", "", "0", "", "", "", "", ""}) {
            chart.AddUtf8(v);
        }
        chart.EndRow();
        // The bytes are copied because code lives only for this pass.
        sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        bench::CheckSqlite(raw, sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    chart.Finish();
    sqlite3_finalize(insert);
}

// The year 2017 with its vouchers, and the year 2018 with the chart only.
int BuildFiles()
{
    bench::LedgerApp app;
    app.Ready();
    for (int year : {2017, 2018}) {
        CDaoDatabase db;
        if (!CreateDatabase(&db, LayerFile(year))) {
            return 1;
        }
        app.CreateSystemTables(&db);
        sqlite3* raw = OpenRaw(RawFile(year));
        bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
        bench::CheckSqlite(raw, sqlite3_exec(raw, kRawChart, nullptr, nullptr, nullptr));
        // One transaction round the raw inserts of the year; otherwise SQLite would commit each
        // row by itself.
        bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        AddChart(&db, raw);
        if (year == 2017) {
            bench::TwinTable headers(&db, raw, QStringLiteral("CERDIR"), bench::VoucherHeaderColumns());
            bench::TwinTable lines(&db, raw, QStringLiteral("P0"), bench::JournalLoadColumns());
            for (int i = 0; i < kVouchers; ++i) {
                const QByteArray month = QByteArray::number(i % 12 + 1).rightJustified(2, '0');
                // Within its month the k-th voucher, of category k % 21 with
                // serial k / 21 + 1: every number unique in its month.
                const int k = i / 12;
                // Voucher i = 300 falls in month 01 with k = 25: category kCategories[4], which is
                // '5', and serial 2, so its number is 5002.
                const QByteArray number = QByteArray(1, kCategories[k % kCategoryCount])
                                          + QByteArray::number(k / kCategoryCount + 1).rightJustified(3, '0');
                const QByteArray t = "2017" + month + "15";
                bench::AddVoucherHeader(headers,
                                        {.t = t, .cer = number, .tt = month, .opn = "103", .pn = 1, .mk = "4"});
                const double amount = 10.01 + (i % 97) * 0.37;
                for (int rn = 1; rn <= kLinesEach; ++rn) {
                    // As 2,500 divides by 4, each line position keeps to its own quarter of the
                    // accounts, and every account gets exactly 400 lines. An account is thus
                    // either always debited or always credited, so none nets to zero and all 2,500
                    // have a balance to carry. Voucher 0 uses accounts 1008, 1015, 1022 and 1029.
                    const QByteArray kno = AccountCode((i * kLinesEach + rn * 7) % kAccounts);
                    const int f = rn <= 2 ? 1 : -1;
                    const double my = rn == 1 || rn == 3 ? amount : amount * 2;
                    bench::AddJournalRow(lines, {.t = t, .cer = number, .mry = "摘要", .kno = kno, .tt = month,
                                                 .rn = rn, .f = f, .my = my, .opno = "102"});
                }
            }
            headers.Finish();
            lines.Finish();
        }
        bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        // Comes after the inserts, since totals over the journal must see every line.
        bench::AddRawJournalTotals(raw);
        sqlite3_close(raw);
    }
    return 0;
}

// ---- the interface export ----------------------------------------------------------------

// A UTF-16 file with the mark, written in large pieces.
class RawUtf16File {
public:
    // Empties a file left by an earlier repetition and writes the little-endian mark at once,
    // ahead of anything buffered.
    explicit RawUtf16File(const QString& path) : m_file(std::fopen(QFile::encodeName(path).constData(), "wb"))
    {
        std::fwrite("\xFF\xFE", 1, 2, m_file);
    }
    // Writes out the rest of the buffer before closing. RawExport keeps each file in its own
    // block, so this happens before the next file is begun.
    ~RawUtf16File()
    {
        Flush();
        std::fclose(m_file);
    }
    void Line(const char* utf8, int size)
    {
        m_line = QString::fromUtf8(utf8, size);
        // utf16() gives the code units in the machine's own byte order, which agrees with the mark
        // on a little-endian machine; size() counts units of two bytes.
        m_buffer.append(reinterpret_cast<const char*>(m_line.utf16()), m_line.size() * 2);
        // The length is given because the text holds zero bytes, at which an append without it
        // would stop.
        m_buffer.append("\r\0\n\0", 4);
        if (m_buffer.size() > 65536) {
            Flush();
        }
    }

private:
    void Flush()
    {
        std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_file);
        m_buffer.clear();
    }
    std::FILE* m_file;
    QByteArray m_buffer;
    QString m_line;
};

// A NULL column reads as empty text, so the result can go straight to "%s". The pointer belongs to
// the statement and is good only until its next step, reset or finalize; what must last longer is
// copied, as key is in RawExport.
const char* Text(sqlite3_stmt* s, int column)
{
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// The account, voucher-line and balance files of the same year by hand.
void RawExport(const QString& folder)
{
    sqlite3* db = OpenRaw(RawFile(2017));
    char line[1024];
    // Filled from the chart and looked up for the two later files, so the account file has to be
    // written first. A code that is not in the chart gives empty text.
    QHash<QByteArray, QByteArray> interfaceCodes;
    {
        RawUtf16File kjkm(folder + QStringLiteral("/KJKM.txt"));
        sqlite3_stmt* s = bench::PrepareRaw(db, "SELECT rtrim(KNO),rtrim(NA),CLAS FROM SUBT ORDER BY KNO");
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QByteArray code = Text(s, 0);
            interfaceCodes.insert(code, code);
            const int n = std::snprintf(line, sizeof line, "\"%s\"\t\"%s\"\t%d\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"",
                                        code.constData(), Text(s, 1), sqlite3_column_int(s, 2));
            kjkm.Line(line, n);
        }
        sqlite3_finalize(s);
    }
    {
        RawUtf16File jzpz(folder + QStringLiteral("/JZPZ.txt"));
        // Vouchers and lines are read by two statements in the same order, by CER within one
        // month, and merged in a single pass, which saves a query for each voucher.
        sqlite3_stmt* heads = bench::PrepareRaw(
            db, "SELECT CER,rtrim(T),rtrim(OPP),rtrim(OPN),PN,MK FROM CERDIR WHERE TT=?1 ORDER BY CER");
        sqlite3_stmt* lines = bench::PrepareRaw(
            db, "SELECT CERDIR.CER,rtrim(P0.MRY),rtrim(P0.KNO),P0.F,P0.MY,P0.NU FROM CERDIR JOIN P0 "
                "ON P0.TT=CERDIR.TT AND P0.CER=CERDIR.CER WHERE CERDIR.TT=?1 ORDER BY CERDIR.CER,P0.RN");
        for (int month = 1; month <= 12; ++month) {
            char tt[3];
            std::snprintf(tt, sizeof tt, "%02d", month);
            // SQLite keeps only the pointer to tt. That holds because tt outlives this month's
            // steps and both statements are bound again before they are next stepped.
            sqlite3_bind_text(heads, 1, tt, 2, SQLITE_STATIC);
            sqlite3_bind_text(lines, 1, tt, 2, SQLITE_STATIC);
            // The lines stay one row ahead: the row that ends one voucher's loop is already the
            // first of a later voucher. A voucher without lines matches nothing and writes
            // nothing.
            bool more = sqlite3_step(lines) == SQLITE_ROW;
            while (sqlite3_step(heads) == SQLITE_ROW) {
                const std::string key = Text(heads, 0);
                int rn = 0;
                for (; more && key == Text(lines, 0); more = sqlite3_step(lines) == SQLITE_ROW) {
                    // The sign of F chooses the column and the other gets 0.00: F = -1 with MY =
                    // 20.02 writes 0.00 and 20.02.
                    const bool debit = sqlite3_column_int(lines, 3) > 0;
                    const double my = sqlite3_column_double(lines, 4);
                    const int n = std::snprintf(
                        line, sizeof line,
                        "\"%s\"\t\"\"\t\"%s\"\t%d\t\"%s\"\t\"%s\"\t%.2f\t%.2f\t\"\"\t%.2f\t%.2f\t%.6f\t%.4f\t%.4f\t\"\"\t"
                        "\"\"\t\"\"\t\"\"\t\"\"\t%d\t\"%s\"\t\"%s\"\t\"%s\"\t\"\"\t\"%d\"\t\"0\"",
                        Text(heads, 1), key.c_str(), ++rn, Text(lines, 1),
                        interfaceCodes.value(Text(lines, 2)).constData(), debit ? my : 0.0, debit ? 0.0 : my, 0.0, 0.0,
                        0.0, 0.0, 0.0, sqlite3_column_int(heads, 4), Text(heads, 2), Text(heads, 3), Text(heads, 3),
                        std::strcmp(Text(heads, 5), "4") == 0 ? 1 : 0);
                    jzpz.Line(line, n);
                }
            }
            // SQLite refuses to bind a statement that has been stepped and not reset, so the next
            // month depends on this.
            sqlite3_reset(heads);
            sqlite3_reset(lines);
        }
        sqlite3_finalize(heads);
        sqlite3_finalize(lines);
    }
    {
        RawUtf16File kmye(folder + QStringLiteral("/KMYE.txt"));
        sqlite3_stmt* codes = bench::PrepareRaw(db, "SELECT DISTINCT rtrim(KNO) FROM P0");
        // Splits each month and side into opening entries, those with an empty CER, and voucher
        // entries.
        sqlite3_stmt* sums = bench::PrepareRaw(
            db, "SELECT F,TOTAL(CASE WHEN CER='' THEN MY ELSE 0 END),TOTAL(CASE WHEN CER='' THEN 0 ELSE MY END),TT "
                "FROM P0 WHERE KNO=?1 AND MK='4' GROUP BY TT,F ORDER BY TT,F");
        while (sqlite3_step(codes) == SQLITE_ROW) {
            // Twelve figures a month in four groups of three: opening, debit, credit, closing.
            // Only the first of each group gets amounts; the others stay zero. Row 0 is left
            // unused so that the month itself is the index.
            double m[13][12] = {};
            sqlite3_bind_text(sums, 1, Text(codes, 0), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(sums) == SQLITE_ROW) {
                const int month = std::atoi(Text(sums, 3));
                if (month < 1 || month > 12) {
                    continue;
                }
                const int f = sqlite3_column_int(sums, 0);
                m[month][0] += f * sqlite3_column_double(sums, 1);
                m[month][f > 0 ? 3 : 6] += sqlite3_column_double(sums, 2);
            }
            sqlite3_reset(sums);
            const QByteArray code = interfaceCodes.value(Text(codes, 0));
            for (int month = 1; month <= 12; ++month) {
                for (int p = 0; p < 3; ++p) {
                    // From February on the opening is the closing of the month before, replacing
                    // whatever was summed there, so the months must be taken in order. January
                    // with 100 debit and 30 credit closes at 70; a February without entries opens
                    // and closes at 70 and still gets its line.
                    if (month > 1) {
                        m[month][p] = m[month - 1][9 + p];
                    }
                    m[month][9 + p] = m[month][p] + m[month][3 + p] - m[month][6 + p];
                }
                int n = std::snprintf(line, sizeof line, "\"%s\"\t\"\"\t\"\"\t", code.constData());
                for (double v : m[month]) {
                    // n is both the length so far and the place where the next figure goes.
                    n += std::snprintf(line + n, sizeof line - size_t(n), "%f\t", v);
                }
                n += std::snprintf(line + n, sizeof line - size_t(n), "\"%02d\"", month);
                kmye.Line(line, n);
            }
        }
        sqlite3_finalize(codes);
        sqlite3_finalize(sums);
    }
    sqlite3_close(db);
}

QString ExportFolder(const char* name)
{
    const QString folder = g_folder + QLatin1Char('/') + QLatin1String(name);
    QDir().mkpath(folder);
    return folder;
}

void BM_InterfaceExport(benchmark::State& state)
{
    const QString folder = ExportFolder("layer");
    InterfaceBookInfo info{QStringLiteral("示范单位"), QStringLiteral("A4.6.48"), 2017};
    for (auto _ : state) {
        // The window starts before the database is opened, so it spans opening, export and
        // closing; RawExport also opens and closes inside its window.
        const bench::MemoryWindow window;
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile(2017));
        ExportLedgerInterface(folder, info, &db);
        db.Close();
        g_growth.Keep("BM_InterfaceExport", window);
    }
}
// Three repetitions of one export each, by wall clock, so that waiting for the disk counts.
BENCHMARK(BM_InterfaceExport)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawInterfaceExport(benchmark::State& state)
{
    const QString folder = ExportFolder("raw");
    for (auto _ : state) {
        const bench::MemoryWindow window;
        RawExport(folder);
        g_growth.Keep("BM_RawInterfaceExport", window);
    }
}
BENCHMARK(BM_RawInterfaceExport)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the balance carry ------------------------------------------------------------------

void BM_CarryBalances(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The carry writes into its target, so each run needs an untouched copy of the 2018 file.
        // Copying, opening and closing stay outside the time.
        const QString targetPath = bench::FreshCopy(g_folder, LayerFile(2018), QStringLiteral("carry.qkd"));
        CDaoDatabase source;
        CDaoDatabase target;
        OpenDatabase(&source, LayerFile(2017));
        OpenDatabase(&target, targetPath);
        state.ResumeTiming();
        // Both years are built with the same chart, so no account should be left out; a carry that
        // did less work would give a time that cannot be compared.
        if (!CarryBalancesToNewYear(true, &source, &target, nullptr, 2018).isEmpty()) {
            state.SkipWithError("accounts left out");
        }
        state.PauseTiming();
        target.Close();
        source.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CarryBalances)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void RawCarry(sqlite3* source, sqlite3* target)
{
    // The balances from the kept totals of the year, as the program reads them.
    sqlite3_stmt* balances =
        bench::PrepareRaw(source, "SELECT rtrim(KNO),TOTAL(MJ-MD),TOTAL(NJ-ND) FROM P0Y WHERE MK='4' GROUP BY KNO");
    sqlite3_stmt* chart = bench::PrepareRaw(target, "SELECT rtrim(KNO),FZ FROM SUBT");
    QHash<QByteArray, int> known;
    while (sqlite3_step(chart) == SQLITE_ROW) {
        // Counts how often a code occurs in the new chart. Only a count of one is carried below,
        // so a missing code, which reads as 0, and a doubled one are both passed over.
        ++known[QByteArray(Text(chart, 0))];
    }
    sqlite3_finalize(chart);
    // Run for each carried code even if its new balance is zero, so that a repeated carry neither
    // doubles an opening entry nor leaves an old one behind.
    sqlite3_stmt* remove = bench::PrepareRaw(target, "DELETE FROM P0 WHERE (CER='' OR CER IS NULL) AND KNO=?1");
    // F is 1 in every row and MY keeps the sign: a credit balance of 500 is stored as MY = -500.
    sqlite3_stmt* insert = bench::PrepareRaw(target, "INSERT INTO P0(TT,T,CER,RN,DZ,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) "
                                                     "VALUES('01','20180101','',0,'','上年结转',?1,'',1,?2,?3,'4','0','0')");
    bench::CheckSqlite(target, sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr));
    while (sqlite3_step(balances) == SQLITE_ROW) {
        const char* code = Text(balances, 0);
        if (known.value(QByteArray(code)) != 1) {
            continue;
        }
        sqlite3_bind_text(remove, 1, code, -1, SQLITE_TRANSIENT);
        bench::CheckSqlite(target, sqlite3_step(remove));
        sqlite3_reset(remove);
        const double my = sqlite3_column_double(balances, 1);
        // Sums of doubles seldom come to exactly zero, so less than a millionth counts as no
        // balance. The rest is rounded to cents: 12.3456 becomes 12.35.
        if (std::fabs(my) >= 1e-6) {
            sqlite3_bind_text(insert, 1, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 2, std::round(my * 100) / 100);
            sqlite3_bind_double(insert, 3, sqlite3_column_double(balances, 2));
            bench::CheckSqlite(target, sqlite3_step(insert));
            sqlite3_reset(insert);
        }
    }
    bench::CheckSqlite(target, sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_finalize(balances);
    sqlite3_finalize(remove);
    sqlite3_finalize(insert);
}

// Pauses at the same points as BM_CarryBalances, so that both times cover the carry alone.
void BM_RawCarryBalances(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString targetPath = bench::FreshCopy(g_folder, RawFile(2018), QStringLiteral("carry.db"));
        sqlite3* source = OpenRaw(RawFile(2017));
        sqlite3* target = OpenRaw(targetPath);
        state.ResumeTiming();
        RawCarry(source, target);
        state.PauseTiming();
        sqlite3_close(target);
        sqlite3_close(source);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawCarryBalances)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Declared first so that it outlives the runs and the report.
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    app.Ready();
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("interface export of a year, 1,000,000 journal lines", "BM_InterfaceExport",
                       "raw SQLite + plain file writes", "BM_RawInterfaceExport");
        bench::Row("interface export, resident memory growth", g_growth.MiB("BM_InterfaceExport"),
                   "raw SQLite + plain file writes", g_growth.MiB("BM_RawInterfaceExport"), "MB");
        bench::Value("interface export, resident memory growth", g_growth.MiB("BM_InterfaceExport"), "MB",
                     "wanted: under 200 MB");
        bench::Compare("carry of 2,500 accounts' balances", "BM_CarryBalances", "raw SQLite on the kept totals",
                       "BM_RawCarryBalances");
        const double carry = bench::Seconds("BM_CarryBalances");
        // A negative time adds no row, so it cannot pass for a result under the limit.
        if (carry >= 0) {
            bench::Value("carry of 2,500 accounts' balances", carry, "s", "wanted: under 2 s");
        }
    });
}
