// The payment-slip store and its quota checks on a year file holding
// 1,000,000 sub-account journal rows (PM), 50,000 slip lines (2,500 slips
// of 20 lines in the six kinds) and 20,000 indicator rows, against the same
// statements written by hand on raw SQLite with kept prepared statements
// and the same indexes, in the same run:
// 1. the next slip number, warm and as the first call on a fresh connection;
// 2. storing a slip of 20 lines, committed;
// 3. every quota figure of one expenditure line;
// 4. the over-limit check of a 20-line slip;
// 5. the slip form loading a 50-line slip into its grid with the names of
//    its items and account, and moving from one slip to another;
// 6. the slip form saving a 20-line slip: its checks, the quota check and
//    the store.
// The files are made by a child process, so that the growth of the
// resident set during a run is the run's own.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/PeakMemory.h"
#include "budget/BudgetTables.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "treasury/CBkDoc.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// The sizes depend on each other: 2,500 slips of 20 lines give the 50,000 slip lines, and 200
// subjects times 100 units give 20,000 pairs, so the 20,000 indicator rows name each pair exactly
// once. Changing one size also means checking the fixed numbers further down, such as voucher 9001
// and slips 50000, 60000 and 70000, which must stay clear of the generated ones.
constexpr int kJournalRows = 1000000;
constexpr int kSlips = 2500;
constexpr int kSlipLines = 20;
constexpr int kIndicators = 20000;
constexpr int kUnits = 100;
constexpr int kBudgetSubjects = 200;

// Shared by the benchmarks, which the library calls with nothing but their state. main sets the
// folder before the child process builds the files, and sets the layer file's path only after the
// child is done.
QString g_folder;
QString g_layerFile;
bench::GrowthLog g_growth;
// Optional so that a benchmark can start a new window with emplace() after its own setup. What the
// setup allocated is then outside the growth it hands to g_growth.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

// Gives 9100 to 9199 and wraps after 100, so Unit(7) and Unit(107) are both "9107". Callers may
// therefore pass a running counter of any size from 0 up.
QByteArray Unit(int i)
{
    return "91" + QByteArray::number(i % kUnits).rightJustified(2, '0');
}

// Gives 3101000 to 3101199 and wraps after 200: BudgetSubject(205) is "3101005".
QByteArray BudgetSubject(int i)
{
    return "3101" + QByteArray::number(i % kBudgetSubjects).rightJustified(3, '0');
}

// The zero padding makes text order equal number order, which MAX(DH) on a text column relies on:
// "00417" sorts above "00099". This holds for up to five digits; a longer serial is not cut and
// would sort wrongly.
QByteArray Number(int serial)
{
    return QByteArray::number(serial).rightJustified(5, '0');
}

// Slip s: its kind (0 to 3 share numbers, 8 and 9 their own) and number.
int KindOf(int s)
{
    // Six slips in a row form one round over the kinds and share a number, since the number is s /
    // 6 + 1. Slips 0 to 5 are all number 00001, and the last slip, 2499, is kind 3 with number
    // 00417.
    const int kinds[] = {0, 1, 2, 3, 8, 9};
    return kinds[s % 6];
}

// Two indexes carry much of the raw side's speed: YsMoneyI on (Fs,DH) answers the highest number
// of a kind with one probe, and PM7 on (KNO4,KNO0) narrows the journal to one unit and subject.
// The voucher benchmark drops PM7 by name. SQLite ignores case in table names, so YsZB and YsZb
// are one table.
const char* const kRawTables =
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX PMi ON PM(TT,CER);CREATE INDEX PM0 ON PM(KNO);CREATE INDEX PM1 ON PM(KNO0);CREATE INDEX PM2 ON PM(KNO1);"
    "CREATE INDEX PM3 ON PM(KNO2);CREATE INDEX PM4 ON PM(KNO3);CREATE INDEX PM5 ON PM(KNO4);"
    "CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1);CREATE INDEX PM7 ON PM(KNO4,KNO0);"
    "CREATE TABLE YsMoney(Fs TEXT,DH TEXT,T TEXT,TT TEXT,RN INTEGER,Mry TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,"
    "KNO3 TEXT,KNO4 TEXT,My REAL,MNO0 TEXT,MNO1 TEXT,OPNO0 TEXT,OPNO1 TEXT,KTT TEXT,Cer TEXT,PR INTEGER);"
    "CREATE INDEX YsMoneyI ON YsMoney(Fs,DH);CREATE INDEX YsMoneyUnit ON YsMoney(KNO4,KNO,KNO0);"
    "CREATE TABLE YsZb(DH TEXT,LB TEXT,KNO0 TEXT,KNO1 TEXT,KNO4 TEXT,JC TEXT,RN INTEGER,MY REAL);"
    "CREATE INDEX YsZBi ON YsZB(KNO0,KNO1);CREATE INDEX YsZB0 ON YsZB(DH);"
    "CREATE TABLE PRG(KNO TEXT,Na TEXT,UN TEXT,Path TEXT);CREATE UNIQUE INDEX PRG0 ON PRG(KNO);"
    "CREATE TABLE Subt(KNO TEXT,NA TEXT,OP TEXT);CREATE UNIQUE INDEX Subt0 ON Subt(KNO);";

// The budget subjects of the slip the form saves (not named by the stored
// slips, so that their quota holds).
QString SaveSubject(int rn)
{
    return QStringLiteral("3201%1").arg(rn, 2, 10, QLatin1Char('0'));
}

// The slip the form benchmark loads: 50 lines of a quota clearing slip.
constexpr int kFormSlipLines = 50;
// It is stored under kind 9, which has its own numbers. The highest number among kinds 0 to 3
// therefore stays 00417, and the next-number benchmarks are not affected by it.
const char* const kFormSlip = "50000";

// The rows of both files, the same on each side.
template <typename Journal, typename Slip, typename Indicator>
void ForEachRow(Journal journal, Slip slip, Indicator indicator)
{
    // The month runs 01 to 12 with each row and the voucher number rises every fourth row up to
    // 9000. The pattern repeats after 36,000 rows, so a month and voucher number together hold 27
    // or 28 of the 1,000,000 rows.
    for (int i = 0; i < kJournalRows; ++i) {
        // Adding 101 and keeping the last two digits pads the month: i = 0 gives 101 and so "01",
        // i = 11 gives 112 and so "12".
        const QByteArray tt = QByteArray::number(i % 12 + 101).right(2);
        journal(tt, QByteArray::number(i / 4 % 9000 + 1).rightJustified(4, '0'), i % 3 == 0 ? "501" : (i % 3 == 1 ? "2011" : "601"),
                BudgetSubject(i / 3), Unit(i / 7), i % 2 ? 1 : -1, 10.0 + i % 50);
    }
    for (int s = 0; s < kSlips; ++s) {
        for (int rn = 0; rn < kSlipLines; ++rn) {
            // Subject and unit come from the same index s + rn, so the 50,000 lines fall on only
            // 200 of the 20,000 pairs, about 250 lines on each. The quota benchmarks index their
            // pairs in the same way and therefore meet pairs that have slip rows.
            slip(KindOf(s), Number(s / 6 + 1), rn, rn % 2 ? "2011" : "501", BudgetSubject(s + rn), Unit(s + rn));
        }
    }
    // The unit moves on only when all 200 subjects have been used: rows 0 to 199 belong to unit
    // 9100, rows 200 to 399 to 9101, and so on to 9199.
    for (int i = 0; i < kIndicators; ++i) {
        indicator(BudgetSubject(i), Unit(i / kBudgetSubjects), 5000.0);
    }
}

// Makes the year file through the program's own code and the raw file by hand, then feeds both
// from the same pass of ForEachRow, so that neither can drift from the other. It runs in the child
// process; a failure to create or open the year file aborts it before any row is loaded.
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
    QFile(g_folder + QStringLiteral("/layer.txt")).open(QIODevice::WriteOnly);
    {
        // The path chosen by CreateYearFile is left in a file, because a variable set in the child
        // process does not reach the parent. main reads it back into g_layerFile.
        QFile f(g_folder + QStringLiteral("/layer.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(made.path.toUtf8());
    }
    BudgetTables::CreateYsZbTable(BudgetTables::kWordWidth, QStringLiteral("YsZb"), &db);
    db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) VALUES('501','支出',1,'a','0',1,'3','','','','9')"));
    // The accounts of the general budget's expenditure and of the transfers
    // with lower levels.
    QList<ParamRec> roles(2);
    roles[0].Set(9136, 2, QStringLiteral("一般预算支出"), QStringLiteral("501"));
    roles[1].Set(9136, 6, QStringLiteral("预算与下级往来"), QStringLiteral("2011"));
    ParamRec(&db).InsertArray(roles);

    sqlite3* raw = bench::OpenRawSqlite(RawFile(), bench::kRawPageKey, bench::kRawLayerPragmas);
    CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    // One transaction spans the whole raw load, down to the COMMIT before the close. Without it
    // SQLite would commit after each of the more than one million inserts.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    // The parameters are numbered by the order in which the row callback binds them, not by
    // column: ?1 is TT, far down the table, and ?2 is CER. JC is '0' in each row, which the
    // journal sum of RawSlips asks for.
    sqlite3_stmt* pm = bench::PrepareRaw(raw, "INSERT INTO PM VALUES('20170115',?2,0,'',?3,?4,'','','',?5,?6,?7,0,'0',?1,'102','0','0','0')");
    // KTT and Cer stay empty, so no stored slip counts as already turned into a voucher, and the
    // journal sum leaves out no row on that ground.
    sqlite3_stmt* ys = bench::PrepareRaw(raw, "INSERT INTO YsMoney VALUES(?1,?2,'20170310','03',?3,'拨款',?4,?5,'','','',?6,100,"
                                              "'0001','0002','102','','','',0)");
    sqlite3_stmt* zb = bench::PrepareRaw(raw, "INSERT INTO YsZb VALUES('00001','20',?1,'',?2,'0',0,?3)");
    {
        // Values are added by position, so the calls in the callbacks below must follow these
        // column lists exactly, with text, whole numbers and reals each through their own call. A
        // value left out would shift the ones after it.
        CDaoBulkLoad pmLoad(&db, QStringLiteral("PM"),
                            {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU", "MK",
                             "TT", "OPNO", "LY", "bz", "JC"});
        CDaoBulkLoad ysLoad(&db, QStringLiteral("YsMoney"),
                            {"Fs", "DH", "T", "TT", "RN", "Mry", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "My", "MNO0",
                             "MNO1", "OPNO0", "OPNO1", "KTT", "Cer", "PR"});
        CDaoBulkLoad zbLoad(&db, QStringLiteral("YsZb"), {"DH", "LB", "KNO0", "KNO1", "KNO4", "JC", "RN", "MY"});
        // SQLITE_TRANSIENT makes SQLite copy the text at once. It has to, because passing a plain
        // character pointer such as kno builds a temporary QByteArray that is gone before the
        // statement is stepped.
        auto text = [](sqlite3_stmt* s, int i, const QByteArray& v) {
            sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        };
        ForEachRow(
            [&](const QByteArray& tt, const QByteArray& cer, const char* kno, const QByteArray& kno0, const QByteArray& kno4,
                int f, double my) {
                // The row is written in runs of like type, as the loader's column list demands:
                // here T and CER, then RN as a whole number, then the seven texts from MRY to
                // KNO4, and so on to JC.
                for (QByteArrayView v : {QByteArrayView("20170115"), QByteArrayView(cer)}) {
                    pmLoad.AddUtf8(v);
                }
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
                // A statement must be reset before it is bound again; SQLite refuses a bind on one
                // that has been stepped and not reset. The bound values survive the reset, but
                // here each one is replaced for the next row.
                sqlite3_reset(pm);
            },
            [&](int kind, const QByteArray& dh, int rn, const char* kno, const QByteArray& kno0, const QByteArray& kno4) {
                const QByteArray fs = QByteArray::number(kind);
                for (QByteArrayView v : {QByteArrayView(fs), QByteArrayView(dh), QByteArrayView("20170310"), QByteArrayView("03")}) {
                    ysLoad.AddUtf8(v);
                }
                ysLoad.AddInt(rn);
                for (QByteArrayView v : {QByteArrayView("拨款"), QByteArrayView(kno), QByteArrayView(kno0), QByteArrayView(""),
                                         QByteArrayView(""), QByteArrayView(""), QByteArrayView(kno4)}) {
                    ysLoad.AddUtf8(v);
                }
                ysLoad.AddReal(100);
                for (QByteArrayView v : {QByteArrayView("0001"), QByteArrayView("0002"), QByteArrayView("102"), QByteArrayView(""),
                                         QByteArrayView(""), QByteArrayView("")}) {
                    ysLoad.AddUtf8(v);
                }
                ysLoad.AddInt(0);
                ysLoad.EndRow();
                text(ys, 1, fs);
                text(ys, 2, dh);
                sqlite3_bind_int(ys, 3, rn);
                text(ys, 4, kno);
                text(ys, 5, kno0);
                text(ys, 6, kno4);
                CheckSqlite(raw, sqlite3_step(ys));
                sqlite3_reset(ys);
            },
            [&](const QByteArray& kno0, const QByteArray& kno4, double my) {
                for (QByteArrayView v : {QByteArrayView("00001"), QByteArrayView("20"), QByteArrayView(kno0), QByteArrayView(""),
                                         QByteArrayView(kno4), QByteArrayView("0")}) {
                    zbLoad.AddUtf8(v);
                }
                zbLoad.AddInt(0);
                zbLoad.AddReal(my);
                zbLoad.EndRow();
                text(zb, 1, kno0);
                text(zb, 2, kno4);
                sqlite3_bind_double(zb, 3, my);
                CheckSqlite(raw, sqlite3_step(zb));
                sqlite3_reset(zb);
            });
        // The loads are finished and their objects gone before the plain INSERT statements below
        // add further rows to YsMoney and YsZb on the same connection.
        pmLoad.Finish();
        ysLoad.Finish();
        zbLoad.Finish();
    }
    // Statements are finalized before the connection is closed, since sqlite3_close refuses to
    // close while one is still open.
    for (sqlite3_stmt* s : {pm, ys, zb}) {
        sqlite3_finalize(s);
    }
    // The items named by the slips, and the 50-line slip of the form.
    {
        // The statements are gathered as text and then run on both files. They name their columns
        // because the two files' tables need not have the same columns.
        QStringList sql;
        for (int i = 0; i < kUnits; ++i) {
            sql << QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','单位%2','','')")
                       .arg(QString::fromLatin1(Unit(i)))
                       .arg(i);
        }
        for (int i = 0; i < kBudgetSubjects; ++i) {
            sql << QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','科目%2','','')")
                       .arg(QString::fromLatin1(BudgetSubject(i)))
                       .arg(i);
        }
        // The subjects of the saved slip, each with an indicator for the units.
        for (int rn = 0; rn < kSlipLines; ++rn) {
            sql << QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','款%2','','')").arg(SaveSubject(rn)).arg(rn);
            // One indicator of 5000 for each saved line's own pair, for example subject 320103
            // with unit 9103. The form benchmark enters an amount of 1 per line and saves 100
            // times, so a pair collects 100 at most and stays far below it.
            sql << QStringLiteral("INSERT INTO YsZb(DH,LB,KNO0,KNO1,KNO4,JC,RN,MY) VALUES('00002','20','%1','','%2','0',0,5000)")
                       .arg(SaveSubject(rn), QString::fromLatin1(Unit(rn)));
        }
        for (int rn = 0; rn < kFormSlipLines; ++rn) {
            sql << QStringLiteral("INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,"
                                  "OPNO1,KTT,Cer,PR) VALUES('9','%1','20170310','03',%2,'拨款','501','%3','','','','%4',100,"
                                  "'0001','0002','102','','','',0)")
                       .arg(QLatin1String(kFormSlip))
                       .arg(rn)
                       .arg(QString::fromLatin1(BudgetSubject(rn)), QString::fromLatin1(Unit(rn)));
        }
        for (const QString& statement : sql) {
            db.Execute(statement);
            CheckSqlite(raw, sqlite3_exec(raw, statement.toUtf8().constData(), nullptr, nullptr, nullptr));
        }
        // Run on the raw file alone: the year file got its account 501 further up, with columns
        // that the raw Subt does not have.
        CheckSqlite(raw, sqlite3_exec(raw, "INSERT INTO Subt VALUES('501','支出','a')",
                                      nullptr, nullptr, nullptr));
    }
    // What the form's save needs of the year file alone: one department, the
    // accounts of the slip and the clerk's right to enter slips.
    for (const char* statement :
         {"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','办公室','','')",
          "INSERT INTO YsBank(KNO,NA,BkHa,BkNo,BkNa,BkAdr,jb,Fs,DNO,KKO) VALUES('0001','财政','财政局','1','工行','','2','0','','')",
          "INSERT INTO YsBank(KNO,NA,BkHa,BkNo,BkNa,BkAdr,jb,Fs,DNO,KKO) VALUES('0002','单位','单位','2','农行','','1','0','9100','')",
          "INSERT INTO PWR(OPNO,PWR) VALUES('102','1161')"}) {
        db.Execute(QString::fromUtf8(statement));
    }
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    db.Close();
}

// The raw store: the same statements on kept prepared statements.
class RawSlips {
public:
    // Prepares all statements once, so that the benchmarks pay only for binding and stepping. The
    // object owns the connection and the statements until its destructor runs.
    explicit RawSlips(const QString& path) : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        // The highest number of each direct-payment kind: one index probe each.
        m_highest = bench::PrepareRaw(m_db, "SELECT MAX(DH) FROM YsMoney WHERE Fs=?1");
        // Kind, number, line, subject, unit and amount are bound; the rest is fixed to the same
        // texts that Lines() and the slip header give the layer.
        m_insert = bench::PrepareRaw(m_db, "INSERT INTO YsMoney VALUES(?1,?2,'20170310','03',?3,'拨款','501',?4,'','','',?5,?6,"
                                           "'0001','0002','102','','','',0)");
        // Kinds 0 to 3 share their numbers, so the count spans all four. Fs is text, and '8' and
        // '9' sort above '3' and stay out.
        m_count = bench::PrepareRaw(m_db, "SELECT COUNT(*) FROM YsMoney WHERE Fs<='3' AND DH=?1");
        // In all five ?1 is the subject and ?2 the unit, and ?3 is the account where there is one.
        // TOTAL gives 0.0 where SUM would give NULL, so a pair without rows needs no special case.
        // In the journal sum the unary plus keeps SQLite from using an index for KNO, which leaves
        // the choice to the indexes on unit and subject. NOT IN drops journal rows whose month and
        // voucher number a slip already carries, so that they are not counted twice.
        const char* sums[] = {
            "SELECT TOTAL(MY) FROM YsZb WHERE KNO0=?1 AND KNO4=?2 AND JC='0'",
            "SELECT TOTAL(My) FROM YsMoney WHERE Fs='8' AND KNO=?3 AND KNO0=?1 AND KNO4=?2",
            "SELECT TOTAL(My) FROM YsMoney WHERE Fs<='3' AND KNO=?3 AND KNO0=?1 AND KNO4=?2",
            ("SELECT TOTAL(F*MY) FROM PM WHERE JC='0' AND +KNO=?3 AND KNO0=?1 AND KNO4=?2 AND CER<>'' AND "
             "TT||CER NOT IN (SELECT KTT||Cer FROM YsMoney)"),
            "SELECT TOTAL(My) FROM YsMoney WHERE Fs='9' AND KNO=?3 AND KNO0=?1 AND KNO4=?2",
        };
        for (const char* sql : sums) {
            m_sums.append(bench::PrepareRaw(m_db, sql));
        }
    }
    ~RawSlips()
    {
        for (sqlite3_stmt* s : m_sums) {
            sqlite3_finalize(s);
        }
        for (sqlite3_stmt* s : {m_highest, m_insert, m_count}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }
    // Takes the highest number of each of the four kinds and adds one to the largest. With the
    // generated file the highest is "00417" and the result "00418". A kind without slips gives
    // NULL and is passed over, so an empty table yields "00001".
    QByteArray Next()
    {
        int highest = 0;
        for (const char* kind : {"0", "1", "2", "3"}) {
            sqlite3_bind_text(m_highest, 1, kind, 1, SQLITE_STATIC);
            CheckSqlite(m_db, sqlite3_step(m_highest));
            // The text belongs to the statement and is valid only until the reset, so it is
            // converted first.
            if (const auto* v = sqlite3_column_text(m_highest, 0)) {
                highest = std::max(highest, std::atoi(reinterpret_cast<const char*>(v)));
            }
            sqlite3_reset(m_highest);
        }
        return Number(highest + 1);
    }
    bool Insert(const QByteArray& number, int lines)
    {
        // IMMEDIATE takes the write lock at once, not at the first insert. No other connection can
        // then store the same number between the count and the commit.
        CheckSqlite(m_db, sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        bool free = true;
        for (int rn = 0; rn < lines && free; ++rn) {
            const QByteArray kno0 = BudgetSubject(rn);
            const QByteArray kno4 = Unit(rn);
            sqlite3_bind_text(m_insert, 1, "1", 1, SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 2, number.constData(), int(number.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(m_insert, 3, rn);
            sqlite3_bind_text(m_insert, 4, kno0.constData(), int(kno0.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 5, kno4.constData(), int(kno4.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(m_insert, 6, 12.5);
            CheckSqlite(m_db, sqlite3_step(m_insert));
            sqlite3_reset(m_insert);
            // The number is checked once, after the first line is in: a free number then counts
            // exactly 1, this line itself. A count of 2 or more means that another slip has it;
            // the loop ends and the rollback takes the line out again.
            if (rn == 0) {
                sqlite3_bind_text(m_count, 1, number.constData(), int(number.size()), SQLITE_TRANSIENT);
                CheckSqlite(m_db, sqlite3_step(m_count));
                free = sqlite3_column_int(m_count, 0) == 1;
                sqlite3_reset(m_count);
            }
        }
        CheckSqlite(m_db, sqlite3_exec(m_db, free ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr));
        return free;
    }
    // Adds the five figures into one value, so that each is read and the caller can hand a single
    // result to DoNotOptimize. The sum is no quota figure in itself.
    double Figures(const QByteArray& kno0, const QByteArray& kno4)
    {
        double sum = 0;
        for (sqlite3_stmt* s : m_sums) {
            sqlite3_bind_text(s, 1, kno0.constData(), int(kno0.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, kno4.constData(), int(kno4.size()), SQLITE_TRANSIENT);
            // The indicator sum has no third parameter. For it this bind returns SQLITE_RANGE and
            // changes nothing, which is why the result is not checked here.
            sqlite3_bind_text(s, 3, "501", 3, SQLITE_STATIC);
            CheckSqlite(m_db, sqlite3_step(s));
            sum += sqlite3_column_double(s, 0);
            sqlite3_reset(s);
        }
        return sum;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_highest = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_count = nullptr;
    QList<sqlite3_stmt*> m_sums;
};

const QByteArray kNextNumber = Number(kSlips / 6 + 1 + (kSlips % 6 ? 1 : 0));

// The connection is opened before the loop, so this is the warm case. Nothing is stored, so each
// pass finds the same number.
void BM_NextSlipNumber(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextSlipNumber(0, &db));
    }
}
BENCHMARK(BM_NextSlipNumber)->Unit(benchmark::kMicrosecond);

void BM_RawNextSlipNumber(benchmark::State& state)
{
    RawSlips raw(RawFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw.Next());
    }
}
BENCHMARK(BM_RawNextSlipNumber)->Unit(benchmark::kMicrosecond);

// The connection lives on the heap so that both its opening and its deletion fall into the paused
// stretches. Only the first call on it is timed.
void BM_NextSlipNumberFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* db = new CDaoDatabase;
        OpenDatabase(db, g_layerFile);
        state.ResumeTiming();
        benchmark::DoNotOptimize(NextSlipNumber(0, db));
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
}
// The count is fixed because each pass opens a connection outside the measured time, which the
// library would not see when choosing a count itself. Real time includes waits for the disk that
// CPU time leaves out.
BENCHMARK(BM_NextSlipNumberFresh)->Iterations(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawNextSlipNumberFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The constructor prepares all statements while timing is paused, so the timed part is the
        // first run of the number query and not its preparation.
        auto* raw = new RawSlips(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->Next());
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawNextSlipNumberFresh)->Iterations(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Line rn gets the subject and unit with index rn, account 501 and amount 12.5, the same values
// that RawSlips::Insert binds. A change here has to be made there too, or the two sides store
// different slips.
QList<PaymentSlipRow> Lines(int count)
{
    QList<PaymentSlipRow> lines;
    for (int rn = 0; rn < count; ++rn) {
        PaymentSlipRow line;
        line.Fs = 1;
        line.KNO = QStringLiteral("501");
        line.KNO0 = QString::fromLatin1(BudgetSubject(rn));
        line.KNO4 = QString::fromLatin1(Unit(rn));
        line.My = 12.5;
        line.Mry = QStringLiteral("拨款");
        line.MNO0 = QStringLiteral("0001");
        line.MNO1 = QStringLiteral("0002");
        lines << line;
    }
    return lines;
}

// With a fixed count the library does not call the function again with growing counts, each of
// which would copy the whole year file. The slips use numbers 60000 to 60299.
constexpr int kInserts = 300;

void BM_InsertSlip20Lines(benchmark::State& state)
{
    // Works on a copy, so that the shared file keeps its rows for the other benchmarks. The
    // numbers start at 60000 in each run, which also needs a file without the slips of an earlier
    // one.
    const QString copy = bench::FreshCopy(g_folder, g_layerFile, QStringLiteral("insert.tvd"));
    CDaoDatabase db;
    OpenDatabase(&db, copy);
    const QList<PaymentSlipRow> lines = Lines(kSlipLines);
    int i = 0;
    g_window.emplace();
    for (auto _ : state) {
        PaymentSlipRow header;
        header.Fs = 1;
        header.DH = QString::fromLatin1(Number(60000 + i++));
        header.T = QStringLiteral("20170310");
        header.TT = QStringLiteral("03");
        if (!InsertSlip(header, lines, QStringLiteral("102"), &db)) {
            state.SkipWithError("refused");
        }
    }
    // Keeps the growth since emplace() under the benchmark's name; main prints the list after the
    // comparisons.
    g_growth.Keep("BM_InsertSlip20Lines", *g_window);
}
BENCHMARK(BM_InsertSlip20Lines)->Iterations(kInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawInsertSlip20Lines(benchmark::State& state)
{
    const QString copy = bench::FreshCopy(g_folder, RawFile(), QStringLiteral("insert.db"));
    RawSlips raw(copy);
    int i = 0;
    for (auto _ : state) {
        if (!raw.Insert(Number(60000 + i++), kSlipLines)) {
            state.SkipWithError("refused");
        }
    }
}
BENCHMARK(BM_RawInsertSlip20Lines)->Iterations(kInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each pass takes the next pair. The pairs repeat after 200 passes, when subject and unit have
// both come round, so a long run reads rows it has already touched. The policy is fetched once,
// outside the timed loop.
void BM_QuotaFiguresOfALine(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    int i = 0;
    g_window.emplace();
    const SlipQuotaPolicy quota = Configuration(QStringLiteral("tvd")).Policies().slipQuota;
    for (auto _ : state) {
        QuotaFigures f;
        ComputeSubjectQuota(quota, 1, QStringLiteral("00001"), QStringLiteral("501"), QString::fromLatin1(BudgetSubject(i)),
                            QString::fromLatin1(Unit(i)), f, &db);
        ++i;
        benchmark::DoNotOptimize(f);
    }
    g_growth.Keep("BM_QuotaFiguresOfALine", *g_window);
}
BENCHMARK(BM_QuotaFiguresOfALine)->Unit(benchmark::kMillisecond);

void BM_RawQuotaFiguresOfALine(benchmark::State& state)
{
    RawSlips raw(RawFile());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw.Figures(BudgetSubject(i), Unit(i)));
        ++i;
    }
}
BENCHMARK(BM_RawQuotaFiguresOfALine)->Unit(benchmark::kMillisecond);

// Every figure within its limit, so the check asks nothing.
void BM_QuotaCheck20Lines(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    QList<PaymentSlipRow> lines = Lines(kSlipLines);
    // The stored lines of a pair add up to about 25,000 (some 250 lines of 100) against an
    // indicator of 5,000, so ordinary amounts could go over a limit. A large negative amount
    // outweighs whatever is stored.
    for (PaymentSlipRow& line : lines) {
        line.My = -1e12;
    }
    const SlipQuotaPolicy quota = Configuration(QStringLiteral("tvd")).Policies().slipQuota;
    for (auto _ : state) {
        if (!CheckSlipQuota(quota, 1, QString(), lines, &db)) {
            state.SkipWithError("refused");
        }
    }
}
BENCHMARK(BM_QuotaCheck20Lines)->Unit(benchmark::kMillisecond);

void BM_RawQuotaCheck20Lines(benchmark::State& state)
{
    RawSlips raw(RawFile());
    for (auto _ : state) {
        // Reads the figures of the same 20 pairs that Lines() puts in the slip. No limit is
        // compared, so this is the cost of the sums alone.
        for (int rn = 0; rn < kSlipLines; ++rn) {
            benchmark::DoNotOptimize(raw.Figures(BudgetSubject(rn), Unit(rn)));
        }
    }
}
BENCHMARK(BM_RawQuotaCheck20Lines)->Unit(benchmark::kMillisecond);

// What the unit and item index of the journal costs a voucher's save: the
// journal rows of a 20-line voucher replaced by hand in one transaction, on
// the year's 1,000,000 rows, with the index and on a copy without it.
void RawVoucherRowsSave(benchmark::State& state, bool withUnitIndex)
{
    // Both variants start from a fresh copy of the whole year file, so neither sees rows or a
    // dropped index left by the other.
    const QString copy = bench::FreshCopy(g_folder, RawFile(), QStringLiteral("voucher.db"));
    sqlite3* db = bench::OpenRawSqlite(copy, bench::kRawPageKey, bench::kRawLayerPragmas);
    if (!withUnitIndex) {
        CheckSqlite(db, sqlite3_exec(db, "DROP INDEX PM7", nullptr, nullptr, nullptr));
    }
    // The generated voucher numbers end at 9000, so 9001 belongs to this benchmark alone. The
    // first pass deletes nothing; each later one removes the 20 rows of the pass before, and the
    // table stays at 1,000,020 rows after each commit.
    sqlite3_stmt* drop = bench::PrepareRaw(db, "DELETE FROM PM WHERE TT='03' AND CER='9001'");
    sqlite3_stmt* row = bench::PrepareRaw(db, "INSERT INTO PM VALUES('20170315','9001',?1,'拨款',?2,?3,'','','',?4,?5,"
                                              "12.5,0,'0','03','102','0','0','0')");
    int round = 0;
    for (auto _ : state) {
        CheckSqlite(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        CheckSqlite(db, sqlite3_step(drop));
        sqlite3_reset(drop);
        for (int rn = 0; rn < kSlipLines; ++rn) {
            // Another unit and subject each time, as vouchers spread over the year.
            const QByteArray kno0 = BudgetSubject(rn + round * 7);
            const QByteArray kno4 = Unit(rn + round * 3);
            sqlite3_bind_int(row, 1, rn);
            sqlite3_bind_text(row, 2, rn % 2 ? "2011" : "501", -1, SQLITE_STATIC);
            sqlite3_bind_text(row, 3, kno0.constData(), int(kno0.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 4, kno4.constData(), int(kno4.size()), SQLITE_TRANSIENT);
            // Even lines are +1 and odd lines -1, so ten lines of 12.5 on either side balance the
            // voucher.
            sqlite3_bind_int(row, 5, rn % 2 ? -1 : 1);
            CheckSqlite(db, sqlite3_step(row));
            sqlite3_reset(row);
        }
        CheckSqlite(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        ++round;
    }
    sqlite3_finalize(drop);
    sqlite3_finalize(row);
    sqlite3_close(db);
}

void BM_RawVoucherRowsSave(benchmark::State& state)
{
    RawVoucherRowsSave(state, true);
}
BENCHMARK(BM_RawVoucherRowsSave)->Iterations(kInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawVoucherRowsSaveWithoutUnitIndex(benchmark::State& state)
{
    RawVoucherRowsSave(state, false);
}
BENCHMARK(BM_RawVoucherRowsSaveWithoutUnitIndex)->Iterations(kInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slip form as the template opens it, on the layer file.
std::unique_ptr<CBkDoc> OpenSlipForm(int form, CDaoDatabase* db)
{
    // The fields are set before InitQueryParameters and BuildDefinition, which work on the
    // document as it then stands. The document is given only a pointer to the connection, so the
    // callers create the connection first and let go of it last.
    auto doc = std::make_unique<CBkDoc>(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
    doc->m_pDatabase = db;
    doc->m_nFlag = CBkDoc::kTemplate;
    doc->m_formEntry.nForm = form;
    doc->m_nLoad = 1;
    doc->InitQueryParameters();
    doc->BuildDefinition();
    return doc;
}

// The raw form: a slip's header and lines, each line's items with their
// names and lowest-level check, and its account's name, as grid texts.
class RawSlipForm {
public:
    explicit RawSlipForm(const QString& path) : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        // Load() reads the columns by position: 1 is the summary, 2 the account, 3 the subject, 6
        // the unit and 7 the amount. A column put in between would shift them.
        m_lines = bench::PrepareRaw(m_db, "SELECT RN,Mry,KNO,KNO0,KNO1,KNO2,KNO4,My,Fs,OPNO0,OPNO1 FROM YsMoney "
                                          "WHERE Fs>=?1 AND Fs<=?2 AND DH=?3 ORDER BY RN");
        m_item = bench::PrepareRaw(m_db, "SELECT Na FROM PRG WHERE KNO=?1");
        // Counts the item and all codes that begin with its code, since '~' sorts after the
        // digits. An item at the lowest level gives 1: "9107" finds only itself, while "91" would
        // find the 100 units.
        m_below = bench::PrepareRaw(m_db, "SELECT COUNT(*) FROM PRG WHERE KNO>=?1 AND KNO<?1||'~'");
        m_account = bench::PrepareRaw(m_db, "SELECT NA FROM Subt WHERE KNO=?1 AND OP='a'");
    }
    ~RawSlipForm()
    {
        for (sqlite3_stmt* s : {m_lines, m_item, m_below, m_account}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }
    // Returns one list of texts per line, in RN order, for all kinds from first to last. An empty
    // code adds only an empty text and a code without a name adds no name, so rows can differ in
    // length: a line of the form slip has 10 texts, a line on account 2011 has 9, as Subt names
    // only 501.
    QList<QStringList> Load(const char* first, const char* last, const char* number)
    {
        QList<QStringList> rows;
        sqlite3_bind_text(m_lines, 1, first, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_lines, 2, last, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_lines, 3, number, -1, SQLITE_STATIC);
        while (sqlite3_step(m_lines) == SQLITE_ROW) {
            QStringList row;
            // The summary goes through the item lookup as well and finds nothing, since its text
            // is no item code. It and the account skip the lowest-level count.
            for (int c : {1, 3, 6, 2}) {
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(m_lines, c));
                // Copied, with NULL taken as empty, so that the code no longer depends on the row
                // of m_lines.
                const QByteArray code = v ? QByteArray(v) : QByteArray();
                row << QString::fromUtf8(code);
                if (code.isEmpty()) {
                    continue;
                }
                sqlite3_stmt* name = c == 2 ? m_account : m_item;
                sqlite3_bind_text(name, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(name) == SQLITE_ROW) {
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(name, 0)));
                }
                sqlite3_reset(name);
                if (c != 2 && c != 1) {
                    sqlite3_bind_text(m_below, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                    sqlite3_step(m_below);
                    row << QString::number(sqlite3_column_int(m_below, 0));
                    sqlite3_reset(m_below);
                }
            }
            row << QString::number(sqlite3_column_double(m_lines, 7), 'g', 15);
            rows << row;
        }
        // Ends the read and lets the next call bind new values. A statement left open would keep
        // its read transaction, which could stand in the way of a writer on the same file.
        sqlite3_reset(m_lines);
        return rows;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_lines = nullptr;
    sqlite3_stmt* m_item = nullptr;
    sqlite3_stmt* m_below = nullptr;
    sqlite3_stmt* m_account = nullptr;
};

void BM_SlipFormLoad50Lines(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    const std::unique_ptr<CBkDoc> doc = OpenSlipForm(9, &db);
    doc->slipToLoad = QLatin1String(kFormSlip);
    g_window.emplace();
    for (auto _ : state) {
        // The same document is loaded again and again, so the row count checks two things: that
        // the slip was found, and that a load replaces the rows of the one before instead of
        // adding to them.
        doc->LoadSlip(false);
        if (doc->GetRowCount() != kFormSlipLines) {
            state.SkipWithError("lines missing");
        }
    }
    g_growth.Keep("BM_SlipFormLoad50Lines", *g_window);
}
BENCHMARK(BM_SlipFormLoad50Lines)->Unit(benchmark::kMillisecond);

void BM_RawSlipFormLoad50Lines(benchmark::State& state)
{
    RawSlipForm raw(RawFile());
    for (auto _ : state) {
        if (raw.Load("9", "9", kFormSlip).size() != kFormSlipLines) {
            state.SkipWithError("lines missing");
        }
    }
}
BENCHMARK(BM_RawSlipFormLoad50Lines)->Unit(benchmark::kMillisecond);

// The first load of the 50-line slip on a new connection.
void BM_SlipFormLoad50LinesFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* db = new CDaoDatabase;
        OpenDatabase(db, g_layerFile);
        // The form is built while timing is paused, so the timed part is LoadSlip alone.
        std::unique_ptr<CBkDoc> doc = OpenSlipForm(9, db);
        doc->slipToLoad = QLatin1String(kFormSlip);
        state.ResumeTiming();
        doc->LoadSlip(false);
        state.PauseTiming();
        // The document goes before the connection it points to.
        doc.reset();
        delete db;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SlipFormLoad50LinesFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSlipFormLoad50LinesFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawSlipForm(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->Load("9", "9", kFormSlip));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSlipFormLoad50LinesFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Moving between two direct-payment slips of the file (all lines of kinds
// 0 to 3 under one number: 80 lines each).
void BM_SlipFormMove(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    const std::unique_ptr<CBkDoc> doc = OpenSlipForm(0, &db);
    int i = 0;
    for (auto _ : state) {
        // Alternates between 00001 and 00002, so each load really changes the slip and never
        // repeats the one already shown.
        doc->slipToLoad = QString::fromLatin1(Number(1 + i++ % 2));
        doc->LoadSlip(false);
    }
}
BENCHMARK(BM_SlipFormMove)->Unit(benchmark::kMillisecond);

void BM_RawSlipFormMove(benchmark::State& state)
{
    RawSlipForm raw(RawFile());
    int i = 0;
    for (auto _ : state) {
        // The temporary number lives until the end of the whole expression and so outlasts Load(),
        // which binds it without a copy.
        benchmark::DoNotOptimize(raw.Load("0", "3", Number(1 + i++ % 2).constData()));
    }
}
BENCHMARK(BM_RawSlipFormMove)->Unit(benchmark::kMillisecond);

// Uses the numbers 70000 to 70099, above the generated slips and the form slip.
constexpr int kFormSaves = 100;

void BM_SlipFormSave20Lines(benchmark::State& state)
{
    const QString copy = bench::FreshCopy(g_folder, g_layerFile, QStringLiteral("formsave.tvd"));
    CDaoDatabase db;
    OpenDatabase(&db, copy);
    const std::unique_ptr<CBkDoc> doc = OpenSlipForm(0, &db);
    // A new slip is set up once, outside the timing: accounts, empty grid, date and then the 20
    // lines. The loop afterwards changes only its number.
    doc->m_nLoad = 0;
    doc->header.MNO0 = QStringLiteral("0001");
    doc->header.MNO1 = QStringLiteral("0002");
    doc->LoadSlip(true);
    doc->header.T = QStringLiteral("20170310");
    for (int rn = 0; rn < kSlipLines; ++rn) {
        // A row is added only where the grid has none yet, so the loop works however many rows
        // LoadSlip leaves.
        if (doc->GetRowCount() <= rn) {
            doc->AddBlankRow();
        }
        // Writes by the column's meaning and not by a fixed position, as the definition decides
        // where each column stands.
        const auto put = [&](int kind, const QString& text) { doc->m_rows[rn][doc->FindShownColumn(kind)] = text; };
        put(CBkDoc::kSummary, QStringLiteral("拨款"));
        // The unit goes without its first digit both in the grid and in the hidden code: "9103"
        // becomes "103". The budget subject differs: the grid shows "20103", but its hidden code
        // is the whole "320103".
        put(CBkDoc::kUnit, QString::fromLatin1(Unit(rn)).mid(1));
        doc->Hidden(rn, CBkDoc::kUnitCode) = QString::fromLatin1(Unit(rn)).mid(1);
        put(CBkDoc::kBudgetSubject, SaveSubject(rn).mid(1));
        doc->Hidden(rn, CBkDoc::kBudgetCode) = SaveSubject(rn);
        put(CBkDoc::kAccount, QStringLiteral("501"));
        put(CBkDoc::kAmount, QStringLiteral("1"));
    }
    int i = 0;
    g_window.emplace();
    for (auto _ : state) {
        // Set back before each save, together with a number not yet used, so that each pass stores
        // a further slip of the same 20 lines.
        doc->m_nLoad = 0;
        doc->header.DH = QString::fromLatin1(Number(70000 + i++));
        doc->UpdateNotes(1);
        if (!doc->SaveData(0)) {
            state.SkipWithError("refused");
            break;
        }
    }
    g_growth.Keep("BM_SlipFormSave20Lines", *g_window);
}
BENCHMARK(BM_SlipFormSave20Lines)->Iterations(kFormSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

// By hand: each line's subject, unit and account looked up, the quota
// figures of each line, then the insert with its number check.
void BM_RawSlipFormSave20Lines(benchmark::State& state)
{
    const QString copy = bench::FreshCopy(g_folder, RawFile(), QStringLiteral("formsave.db"));
    RawSlips raw(copy);
    // A second connection on the same copy. Load() resets its statements before it returns, so no
    // read is left open when the insert commits on the other one.
    RawSlipForm lookups(copy);
    int i = 0;
    for (auto _ : state) {
        // Slip 00001 of kind 9 has 20 lines, so one load makes the lookups for as many lines as
        // the save stores.
        benchmark::DoNotOptimize(lookups.Load("9", "9", "00001"));
        for (int rn = 0; rn < kSlipLines; ++rn) {
            benchmark::DoNotOptimize(raw.Figures(SaveSubject(rn).toLatin1(), Unit(rn)));
        }
        if (!raw.Insert(Number(70000 + i++), kSlipLines)) {
            state.SkipWithError("refused");
        }
    }
}
BENCHMARK(BM_RawSlipFormSave20Lines)->Iterations(kFormSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // Runs before the QApplication and the app exist, and after g_folder is set, which BuildFiles
    // needs. If the child fails there is nothing to measure and the program ends with 1.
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
    // The same registry file that the child set up, so that both processes work with the same
    // settings.
    RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
    bench::TreasuryApp app;
    app.ReadyAs(QStringLiteral("102"));
    // The clerk's rights, which the slip form's save asks for.
    if (app.GetOperEnv().Open(g_layerFile, QStringLiteral("102"), false, QStringLiteral("tvd"))) {
        app.GetOperEnv().LoadRights();
        app.GetOperEnv().Close();
    }
    // Operator and year are set last, after the environment is closed, so that they are in force
    // when the benchmarks run.
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QString());
    app.GetOperEnv().SetYear(2017);
    return bench::RunAndReport(argc, argv, [] {
        // The benchmarks are named by text here, so a renamed function needs its name changed in
        // this list too; the compiler does not notice a mismatch.
        bench::Compare("next slip number", "BM_NextSlipNumber", "raw SQLite", "BM_RawNextSlipNumber");
        bench::Compare("next slip number, first call on a fresh connection", "BM_NextSlipNumberFresh", "raw SQLite",
                       "BM_RawNextSlipNumberFresh");
        bench::Compare("storing a 20-line slip", "BM_InsertSlip20Lines", "raw SQLite", "BM_RawInsertSlip20Lines");
        bench::Compare("quota figures of one line", "BM_QuotaFiguresOfALine", "raw SQLite", "BM_RawQuotaFiguresOfALine");
        bench::Compare("quota check of a 20-line slip", "BM_QuotaCheck20Lines", "raw SQLite", "BM_RawQuotaCheck20Lines");
        // The one comparison with raw SQLite on both sides: it shows the price of index PM7, not
        // the cost of the layer.
        bench::Compare("a 20-line voucher's journal rows saved by hand, with the unit and item index",
                       "BM_RawVoucherRowsSave", "without it", "BM_RawVoucherRowsSaveWithoutUnitIndex");
        bench::Compare("slip form loading a 50-line slip", "BM_SlipFormLoad50Lines", "raw SQLite",
                       "BM_RawSlipFormLoad50Lines");
        bench::Compare("slip form loading a 50-line slip, fresh connection", "BM_SlipFormLoad50LinesFresh",
                       "raw SQLite", "BM_RawSlipFormLoad50LinesFresh");
        bench::Compare("slip form moving to another slip", "BM_SlipFormMove", "raw SQLite", "BM_RawSlipFormMove");
        bench::Compare("slip form saving a 20-line slip", "BM_SlipFormSave20Lines", "raw SQLite",
                       "BM_RawSlipFormSave20Lines");
        for (const auto& [name, kib] : g_growth.KiB()) {
            // The growth is kept in KiB and divided by 1024 for the output, so 1536 is printed as
            // 1.5 MB.
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
    });
}
