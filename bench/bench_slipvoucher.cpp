// The appropriation slips' list and the voucher made from slips, on a year
// file holding 1,000,000 sub-account journal rows (PM) and 50,000 slip
// lines (5,000 reviewed direct-payment slips of 10 lines in one month),
// against the same work written by hand on raw SQLite with kept prepared
// statements and the same indexes, in the same run:
// 1. the list of the month's 5,000 slips, warm and on a fresh connection;
// 2. one voucher from 500 reviewed slips: their lines read, the voucher
//    lines built, the journal rows written and the slips linked (the
//    transaction rolled back, so that every run finds the same slips).
// The files are made by a child process, so that the growth of the
// resident set during a run is the run's own.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/PeakMemory.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "shell/Session.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipVoucherWizard.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The session's operator and year, as a document hands them its wizards.
VoucherMaker SessionMaker()
{
    // Without a session the maker is default-built, so a benchmark started before main has set the
    // operator and year would run with an empty maker instead of failing here.
    const COperEnv* session = CurrentSession();
    return session ? VoucherMaker{session->GetOperatorNo(), session->GetYear()} : VoucherMaker{};
}

// The sizes are tied together: kSlips * kSlipLines gives the 50,000 slip lines, and kVoucherSlips
// has to divide kSlips evenly, because VoucherNumbers uses the quotient as its stride.
constexpr int kJournalRows = 1000000;
constexpr int kSlips = 5000;
constexpr int kSlipLines = 10;
constexpr int kVoucherSlips = 500;
// Slip numbers bound per statement on the raw side. 500 slips take three rounds of 200, 200 and
// 100, the last one filled up with nulls.
constexpr int kChunk = 200;

// Set by main before the files are built, since the helpers below derive their paths from it.
// g_layerFile is known only after the child has finished and is read back from layer.txt.
QString g_folder;
QString g_layerFile;
bench::GrowthLog g_growth;
// Optional, so that each measured benchmark can begin a new window with emplace once its own
// set-up is over.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

// Padding to five digits makes text order equal to number order: 1 gives "00001" and 5000 gives
// "05000". The ORDER BY DH of the raw queries and the ascending order that Voucher expects rest on
// this.
QByteArray Number(int serial)
{
    return QByteArray::number(serial).rightJustified(5, '0');
}

// Cycles through 100 codes, "9100" to "9199"; 207 gives "9107".
QByteArray Unit(int i)
{
    return "91" + QByteArray::number(i % 100).rightJustified(2, '0');
}

// Cycles through 200 codes, "3101000" to "3101199"; 405 gives "3101005".
QByteArray BudgetSubject(int i)
{
    return "3101" + QByteArray::number(i % 200).rightJustified(3, '0');
}

// YsBank and Roles hold just the one row that the slip lines refer to: payer '0001' with account
// '102', and account '501' with role 2. The raw voucher therefore finds both for each generated
// line and drops none.
const char* const kRawTables =
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX PMi ON PM(TT,CER);CREATE INDEX PM0 ON PM(KNO);CREATE INDEX PM1 ON PM(KNO0);CREATE INDEX PM2 ON PM(KNO1);"
    "CREATE INDEX PM3 ON PM(KNO2);CREATE INDEX PM4 ON PM(KNO3);CREATE INDEX PM5 ON PM(KNO4);"
    "CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1);CREATE INDEX PM7 ON PM(KNO4,KNO0);"
    "CREATE TABLE YsMoney(Fs TEXT,DH TEXT,T TEXT,TT TEXT,RN INTEGER,Mry TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,"
    "KNO3 TEXT,KNO4 TEXT,My REAL,MNO0 TEXT,MNO1 TEXT,OPNO0 TEXT,OPNO1 TEXT,KTT TEXT,Cer TEXT,PR INTEGER);"
    "CREATE INDEX YsMoneyI ON YsMoney(Fs,DH);CREATE INDEX YsMoneyUnit ON YsMoney(KNO4,KNO,KNO0);"
    "CREATE TABLE YsBank(KNO TEXT,KKO TEXT);CREATE INDEX YsBankI ON YsBank(KNO);"
    "CREATE TABLE Roles(Role INTEGER,KNO TEXT);"
    "INSERT INTO YsBank VALUES('0001','102');INSERT INTO Roles VALUES(2,'501');";

// Fills the year file and the raw file in the same loops from the same values, so that both sides
// work on equal rows. A column or value changed for one side must be changed for the other, or the
// comparison no longer holds. A year file that can't be made or opened aborts the process.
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
        // The path is chosen by CreateYearFile in the child, so it is handed to main through a
        // file. The block closes the file, which writes it out, before the long load begins.
        QFile f(g_folder + QStringLiteral("/layer.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(made.path.toUtf8());
    }
    db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) VALUES('501','支出',1,'a','0',1,'3','','','','9')"));
    // The general budget's expenditure account.
    ParamRec role(&db);
    // The counterpart of the raw file's Roles row (2,'501').
    role.Set(9136, 2, QStringLiteral("一般预算支出"), QStringLiteral("501"));
    role.Insert(role);
    db.Execute(QStringLiteral("INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                              "VALUES('0001','','财政','1111','财政局','工行','城东','20170101','','2','0','102')"));

    sqlite3* raw = bench::OpenRawSqlite(RawFile(), bench::kRawPageKey, bench::kRawLayerPragmas);
    CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    // One transaction spans all 1,050,000 raw inserts; without it each insert would be committed
    // by itself.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    // The parameter numbers don't follow the column order: ?1 is TT, near the end of the row, and
    // ?2 is CER, the second column. The binds in the loop below go by these numbers.
    sqlite3_stmt* pm = bench::PrepareRaw(raw, "INSERT INTO PM VALUES('20170115',?2,0,'',?3,?4,'','','',?5,?6,?7,0,'0',?1,'102','0','0','0')");
    // OPNO1 is filled ('101') and Cer is empty, which are the two conditions under which
    // RawSlips::Voucher accepts a slip.
    sqlite3_stmt* ys = bench::PrepareRaw(raw, "INSERT INTO YsMoney VALUES(?1,?2,'20170310','03',?3,'拨款','501',?4,'801','71','',?5,"
                                              "100,'0001','0002','102','101','','',0)");
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's buffer may change or go
    // away before the step.
    auto text = [](sqlite3_stmt* s, int i, const QByteArray& v) {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    {
        // The values of a row are added by position, so the Add calls in the loop must keep to the
        // order of this column list.
        CDaoBulkLoad pmLoad(&db, QStringLiteral("PM"),
                            {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU", "MK",
                             "TT", "OPNO", "LY", "bz", "JC"});
        CDaoBulkLoad ysLoad(&db, QStringLiteral("YsMoney"),
                            {"Fs", "DH", "T", "TT", "RN", "Mry", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "My", "MNO0",
                             "MNO1", "OPNO0", "OPNO1", "KTT", "Cer", "PR"});
        // Row 14, for example, gets TT "03", CER "0004", KNO "601", KNO0 "3101004", KNO4 "9102", F
        // -1 and MY 24. The different divisors keep the columns from all changing in step.
        for (int i = 0; i < kJournalRows; ++i) {
            // Adding 101 and keeping the last two digits pads the month: i % 12 = 0 gives 101 and
            // "01", 11 gives 112 and "12".
            const QByteArray tt = QByteArray::number(i % 12 + 101).right(2);
            // Evaluated from left to right: four neighbouring rows share a number, and after 9,000
            // numbers the count starts again at "0001".
            const QByteArray cer = QByteArray::number(i / 4 % 9000 + 1).rightJustified(4, '0');
            const char* kno = i % 3 == 0 ? "501" : (i % 3 == 1 ? "2011" : "601");
            const QByteArray kno0 = BudgetSubject(i / 3);
            const QByteArray kno4 = Unit(i / 7);
            const int f = i % 2 ? 1 : -1;
            const double my = 10.0 + i % 50;
            pmLoad.AddUtf8("20170115");
            pmLoad.AddUtf8(cer);
            pmLoad.AddInt(0);
            for (QByteArrayView v : {QByteArrayView(""), QByteArrayView(kno), QByteArrayView(kno0), QByteArrayView(""),
                                     QByteArrayView(""), QByteArrayView(""), QByteArrayView(kno4)}) {
                pmLoad.AddUtf8(v);
            }
            pmLoad.AddInt(f);
            pmLoad.AddReal(my);
            pmLoad.AddReal(0);
            for (QByteArrayView v : {QByteArrayView("0"), QByteArrayView(tt), QByteArrayView("102"), QByteArrayView("0"),
                                     QByteArrayView("0"), QByteArrayView("0")}) {
                pmLoad.AddUtf8(v);
            }
            pmLoad.EndRow();
            text(pm, 1, tt);
            text(pm, 2, cer);
            text(pm, 3, kno);
            text(pm, 4, kno0);
            text(pm, 5, kno4);
            sqlite3_bind_int(pm, 6, f);
            sqlite3_bind_double(pm, 7, my);
            CheckSqlite(raw, sqlite3_step(pm));
            sqlite3_reset(pm);
        }
        for (int s = 0; s < kSlips; ++s) {
            // The kinds run from "0" to "3", so each slip passes the Fs<='3' of the raw queries.
            // DH is unique across the kinds, and grouping by DH alone still gives 5,000 rows.
            const QByteArray fs = QByteArray::number(s % 4);
            const QByteArray dh = Number(s + 1);
            for (int rn = 0; rn < kSlipLines; ++rn) {
                // The ten lines of a slip fall on ten neighbouring subjects and units, wrapping at
                // the end of the range: slip index 195 uses subjects 195 to 199 and then 000 to
                // 004.
                const QByteArray kno0 = BudgetSubject(s + rn);
                const QByteArray kno4 = Unit(s + rn);
                for (QByteArrayView v : {QByteArrayView(fs), QByteArrayView(dh), QByteArrayView("20170310"), QByteArrayView("03")}) {
                    ysLoad.AddUtf8(v);
                }
                ysLoad.AddInt(rn);
                for (QByteArrayView v : {QByteArrayView("拨款"), QByteArrayView("501"), QByteArrayView(kno0), QByteArrayView("801"),
                                         QByteArrayView("71"), QByteArrayView(""), QByteArrayView(kno4)}) {
                    ysLoad.AddUtf8(v);
                }
                ysLoad.AddReal(100);
                for (QByteArrayView v : {QByteArrayView("0001"), QByteArrayView("0002"), QByteArrayView("102"), QByteArrayView("101"),
                                         QByteArrayView(""), QByteArrayView("")}) {
                    ysLoad.AddUtf8(v);
                }
                ysLoad.AddInt(0);
                ysLoad.EndRow();
                text(ys, 1, fs);
                text(ys, 2, dh);
                sqlite3_bind_int(ys, 3, rn);
                text(ys, 4, kno0);
                text(ys, 5, kno4);
                CheckSqlite(raw, sqlite3_step(ys));
                sqlite3_reset(ys);
            }
        }
        pmLoad.Finish();
        ysLoad.Finish();
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so these
    // go first.
    for (sqlite3_stmt* s : {pm, ys}) {
        sqlite3_finalize(s);
    }
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    db.Close();
}

// Every tenth slip, spread over the whole month: 5000 / 500 = 10 gives "00001", "00011" and so on
// up to "04991", in ascending order as Voucher needs.
QStringList VoucherNumbers()
{
    QStringList numbers;
    for (int s = 0; s < kVoucherSlips; ++s) {
        numbers << QString::fromLatin1(Number(s * (kSlips / kVoucherSlips) + 1));
    }
    return numbers;
}

// The raw side: the list's one grouped query, and the voucher's reads and
// writes on kept statements with the role and account looked up once each.
class RawSlips {
public:
    // Owns the connection and prepares every statement once, so the timed calls only bind, step
    // and reset.
    explicit RawSlips(const QString& path) : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        // One row per slip. The CASE yields '' for every line but RN 0, and since '' sorts below
        // any other text, MAX brings out the first line's Mry. The plain MAX columns take the
        // largest value among the lines: slip 00001 has units 9100 to 9109 and shows 9109.
        m_list = bench::PrepareRaw(m_db, "SELECT MAX(PR),MAX(Fs),RTRIM(DH),MAX(T),MAX(TT),MAX(CASE WHEN RN=0 THEN Mry ELSE '' END),"
                                         "MAX(OPNO0),MAX(OPNO1),MAX(KTT),MAX(Cer),MAX(KNO1),MAX(KNO4),MAX(MNO0),MAX(MNO1) "
                                         "FROM YsMoney WHERE TT=?1 AND Fs<='3' GROUP BY DH ORDER BY DH");
        // The slips' lines and links, 200 numbers a statement.
        std::string in;
        // Builds "?1,?2,...,?200". Both the reading and the linking statement use it, with
        // parameter i + 1 for the i-th number of a chunk.
        for (int i = 1; i <= kChunk; ++i) {
            in += (i > 1 ? ",?" : "?") + std::to_string(i);
        }
        // Voucher reads these columns by index, 0 for OPNO1, 1 for Cer and 10 for DH, so a column
        // added or moved here shifts the reads there. ORDER BY DH,RN keeps the lines of a slip
        // together, which the slip change test relies on.
        m_lines = bench::PrepareRaw(m_db, ("SELECT OPNO1,Cer,KNO,KNO0,KNO1,KNO2,KNO4,My,Mry,MNO0,DH FROM YsMoney "
                                           "WHERE Fs<='3' AND DH IN (" + in + ") ORDER BY DH,RN").c_str());
        m_role = bench::PrepareRaw(m_db, "SELECT Role FROM Roles WHERE KNO=?1");
        m_account = bench::PrepareRaw(m_db, "SELECT KKO FROM YsBank WHERE KNO=?1");
        // The slip's KNO2 is bound as ?6 and lands in the journal's KNO3; the journal's KNO2 stays
        // empty.
        m_insert = bench::PrepareRaw(m_db, "INSERT INTO PM VALUES('20170305','0001',?1,?2,?3,?4,?5,'',?6,?7,1,?8,0,'0','03',"
                                           "'102','0','0','0')");
        // Filling Cer is what marks a slip as taken: Voucher passes over a slip whose Cer isn't
        // empty.
        m_link = bench::PrepareRaw(m_db, ("UPDATE YsMoney SET KTT='03',Cer='0001' WHERE Fs<='3' AND DH IN (" + in + ")").c_str());
    }
    // The statements are finalized before the connection is closed, as sqlite3_close requires.
    ~RawSlips()
    {
        for (sqlite3_stmt* s : {m_list, m_lines, m_role, m_account, m_insert, m_link}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }
    int List()
    {
        sqlite3_bind_text(m_list, 1, "03", 2, SQLITE_STATIC);
        int rows = 0;
        std::vector<std::string> numbers;
        while (sqlite3_step(m_list) == SQLITE_ROW) {
            numbers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(m_list, 2)));
            ++rows;
        }
        // The reset ends the read and lets the next call bind again; binding to a statement still
        // in mid-run is refused.
        sqlite3_reset(m_list);
        return rows;
    }
    // Reads all chunks first, then writes the journal rows, then links the slips, and returns the
    // number of slip lines taken. A number repeated within a chunk yields its rows once, but one
    // repeated in two chunks would be read twice.
    int Voucher(const std::vector<QByteArray>& numbers)
    {
        // Holds copies, because the text SQLite returns for a column is valid only until the next
        // step or reset.
        struct Line {
            std::string kno, kno0, kno1, kno2, kno4, mry, credit;
            double my;
        };
        // Lookups are kept for the length of one call, failed ones too, as -1 here and as an empty
        // string in accounts. The 5,000 generated lines share one KNO and one payer, so each table
        // is queried once.
        std::map<std::string, int> roles;
        std::map<std::string, std::string> accounts;
        std::vector<Line> lines;
        std::vector<std::string> used;
        // A NULL column comes back as an empty string, so the tests below treat NULL and '' alike.
        auto column = [](sqlite3_stmt* s, int i) {
            const auto* t = sqlite3_column_text(s, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        // IMMEDIATE takes the write lock before the reads, so the transaction needn't move up from
        // reading to writing halfway through.
        CheckSqlite(m_db, sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        // The numbers come in ascending order: the rows of each chunk come
        // slip by slip in that order.
        for (size_t first = 0; first < numbers.size(); first += kChunk) {
            // All 200 parameters are set in every round, since a reset keeps old bindings. In the
            // third round of 500 numbers, parameters 101 to 200 would otherwise still hold numbers
            // of the second round and their slips would be read again. A null in the IN list
            // matches no row.
            for (int i = 0; i < kChunk; ++i) {
                const QByteArray* number = first + i < numbers.size() ? &numbers[first + i] : nullptr;
                if (number) {
                    sqlite3_bind_text(m_lines, i + 1, number->constData(), int(number->size()), SQLITE_STATIC);
                } else {
                    sqlite3_bind_null(m_lines, i + 1);
                }
            }
            // The state of the slip being read. It can start afresh with each chunk, because a
            // slip's rows all come from the chunk that holds its number.
            std::string current;
            bool usable = true;
            bool any = false;
            // Records the finished slip for linking, but only if at least one of its lines was
            // taken. The empty number before the first row is passed over.
            const auto close = [&] {
                if (!current.empty() && usable && any) {
                    used.push_back(current);
                }
            };
            while (sqlite3_step(m_lines) == SQLITE_ROW) {
                const std::string dh = column(m_lines, 10);
                if (dh != current) {
                    // Must run before the three variables are changed, as it judges the previous
                    // slip by them.
                    close();
                    current = dh;
                    // Decided once per slip, on its first row: OPNO1 has to be filled and Cer
                    // empty. The slip's other rows follow that verdict.
                    usable = column(m_lines, 0) != "" && column(m_lines, 1).empty();
                    any = false;
                }
                if (!usable) {
                    continue;
                }
                Line line{column(m_lines, 2), column(m_lines, 3), column(m_lines, 4), column(m_lines, 5),
                          column(m_lines, 6), column(m_lines, 8), std::string(), sqlite3_column_double(m_lines, 7)};
                auto role = roles.find(line.kno);
                if (role == roles.end()) {
                    sqlite3_bind_text(m_role, 1, line.kno.c_str(), -1, SQLITE_STATIC);
                    role = roles.emplace(line.kno, sqlite3_step(m_role) == SQLITE_ROW ? sqlite3_column_int(m_role, 0) : -1).first;
                    sqlite3_reset(m_role);
                }
                // Only this line is left out. The slip is still linked if another of its lines
                // gets through.
                if (role->second < 0) {
                    continue;
                }
                const std::string payer = column(m_lines, 9);
                auto account = accounts.find(payer);
                if (account == accounts.end()) {
                    sqlite3_bind_text(m_account, 1, payer.c_str(), -1, SQLITE_STATIC);
                    account = accounts.emplace(payer, sqlite3_step(m_account) == SQLITE_ROW ? column(m_account, 0) : std::string()).first;
                    sqlite3_reset(m_account);
                }
                if (account->second.empty()) {
                    continue;
                }
                line.credit = account->second;
                lines.push_back(std::move(line));
                any = true;
            }
            // No change of number follows the last slip of a chunk, so it is closed here;
            // otherwise it would give journal rows but never be linked.
            close();
            sqlite3_reset(m_lines);
        }
        // Numbered straight through the voucher and not per slip: 500 slips of 10 lines give 1 to
        // 5000.
        int rn = 1;
        for (const Line& line : lines) {
            sqlite3_bind_int(m_insert, 1, rn++);
            // SQLITE_STATIC leaves the text uncopied, which holds because lines isn't altered any
            // more and outlives each step.
            sqlite3_bind_text(m_insert, 2, line.mry.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 3, line.kno.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 4, line.kno0.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 5, line.kno1.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 6, line.kno2.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 7, line.kno4.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(m_insert, 8, line.my);
            CheckSqlite(m_db, sqlite3_step(m_insert));
            sqlite3_reset(m_insert);
        }
        // Same chunks and null filling as for the reads: 500 used slips take three updates, the
        // first two touching 2,000 rows each.
        for (size_t first = 0; first < used.size(); first += kChunk) {
            for (int i = 0; i < kChunk; ++i) {
                if (first + i < used.size()) {
                    sqlite3_bind_text(m_link, i + 1, used[first + i].c_str(), -1, SQLITE_STATIC);
                } else {
                    sqlite3_bind_null(m_link, i + 1);
                }
            }
            CheckSqlite(m_db, sqlite3_step(m_link));
            sqlite3_reset(m_link);
        }
        // Rolled back, so that every run finds the same slips.
        CheckSqlite(m_db, sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr));
        return int(lines.size());
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_list = nullptr;
    sqlite3_stmt* m_lines = nullptr;
    sqlite3_stmt* m_role = nullptr;
    sqlite3_stmt* m_account = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_link = nullptr;
};

// BuildFiles puts every slip in month 03, so the callers compare the returned count with kSlips.
// Only the count is kept; the loaded rows are dropped on return.
int ListMonth(CDaoDatabase* db)
{
    QList<PaymentSlipRow> headers;
    PaymentSlipRow record;
    return LoadSlipList(record, Condition::Equals(QStringLiteral("TT"), QStringLiteral("03")) && SlipKindFilter(0), headers, db);
}

void BM_SlipListOfAMonth(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    // Warm: the month's pages are read once before the timing, as on the raw side.
    ListMonth(&db);
    // Begun after the warming call, so that memory taken by opening the file and by the first read
    // isn't counted as growth of the timed runs.
    g_window.emplace();
    for (auto _ : state) {
        if (ListMonth(&db) != kSlips) {
            state.SkipWithError("wrong count");
        }
    }
    g_growth.Keep("BM_SlipListOfAMonth", *g_window);
}
BENCHMARK(BM_SlipListOfAMonth)->Unit(benchmark::kMillisecond);

void BM_RawSlipListOfAMonth(benchmark::State& state)
{
    RawSlips raw(RawFile());
    // The warming read, matching the one on the year file's side.
    raw.List();
    for (auto _ : state) {
        if (raw.List() != kSlips) {
            state.SkipWithError("wrong count");
        }
    }
}
BENCHMARK(BM_RawSlipListOfAMonth)->Unit(benchmark::kMillisecond);

void BM_SlipListOfAMonthFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap, so that the connection can be closed while the timer is paused; a local
        // object would be destroyed at the end of the body, with the timer running again.
        auto* db = new CDaoDatabase;
        OpenDatabase(db, g_layerFile);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ListMonth(db));
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
}
// A fixed count, because the untimed opening and closing in each round would make a count chosen
// from the timed part alone run long.
BENCHMARK(BM_SlipListOfAMonthFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSlipListOfAMonthFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The constructor also prepares the statements, so on this side the preparing falls
        // outside the timing.
        auto* raw = new RawSlips(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->List());
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSlipListOfAMonthFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wizard's lines, then its step after storing inside a transaction
// that is rolled back.
void BM_VoucherFrom500Slips(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    const QStringList numbers = VoucherNumbers();
    g_window.emplace();
    const VoucherMaker maker = SessionMaker();
    for (auto _ : state) {
        // A new wizard for every round, so no lines are carried over. Its construction and the
        // policy lookup are part of the measured time.
        SlipVoucherWizard wizard(&db, QStringLiteral("03"), 0, Configuration(QStringLiteral("tvd")).Policies().slipVoucher, maker);
        wizard.slipNumbers = numbers;
        // Two voucher lines are expected per slip line, 2 * 500 * 10 = 10,000, whereas the raw
        // Voucher returns 5,000, one per slip line.
        if (!wizard.MakeLines() || wizard.Lines().size() != 2 * kVoucherSlips * kSlipLines) {
            state.SkipWithError("no lines");
            break;
        }
        // Declared after the wizard and so destroyed before it, at the end of the round. The
        // rollback thus falls within the measured time, as the raw side's does.
        DbTransaction transaction(&db);
        wizard.OnVoucherSaved();
    }
    g_growth.Keep("BM_VoucherFrom500Slips", *g_window);
}
BENCHMARK(BM_VoucherFrom500Slips)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawVoucherFrom500Slips(benchmark::State& state)
{
    RawSlips raw(RawFile());
    // Converted once, before the timing. The vector must outlive the loop, because Voucher binds
    // its bytes without copying them.
    std::vector<QByteArray> numbers;
    for (const QString& n : VoucherNumbers()) {
        numbers.push_back(n.toLatin1());
    }
    for (auto _ : state) {
        if (raw.Voucher(numbers) != kVoucherSlips * kSlipLines) {
            state.SkipWithError("no lines");
        }
    }
}
BENCHMARK(BM_RawVoucherFrom500Slips)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Kept for the whole of main, since the benchmarks open their files in this folder. g_folder
    // has to be set before the child's work starts, as BuildFiles takes its paths from it.
    const bench::BenchFolder folder;
    g_folder = folder.Path();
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
    // The same registry file that BuildFiles names, set before the application object is made, as
    // there.
    RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
    bench::TreasuryApp app;
    // Operator and year have to be in place before the benchmarks run, because SessionMaker takes
    // both from the session. 2017 is the year of the file that was built.
    app.ReadyAs(QStringLiteral("102"));
    app.GetOperEnv().SetYear(2017);
    // The names are plain strings that the compiler doesn't check, so renaming a benchmark
    // function means changing its name here and in the Keep call too.
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("slip list of a month (5,000 slips)", "BM_SlipListOfAMonth", "raw SQLite", "BM_RawSlipListOfAMonth");
        bench::Compare("slip list of a month, first call on a fresh connection", "BM_SlipListOfAMonthFresh", "raw SQLite",
                       "BM_RawSlipListOfAMonthFresh");
        bench::Compare("voucher from 500 reviewed slips", "BM_VoucherFrom500Slips", "raw SQLite",
                       "BM_RawVoucherFrom500Slips");
        // The figures are in KiB and are divided by 1024 for printing: 1536 shows as 1.5 MB. Only
        // the benchmarks that call Keep appear here, which are the two warm ones on the year
        // file's side.
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
        std::printf("peak resident memory of the run: %.1f MB\n", double(PeakMemoryKiB()) / 1024.0);
    });
}
