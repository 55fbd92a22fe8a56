// The fiscal payment list of a whole year and the payment ledger of one
// subject and unit, on a year file holding 1,000,000 journal rows (PM),
// 50,000 slip lines (YsMoney) spread over the year and 20,000 indicator rows,
// against the best hand-written SQLite for the same rows on kept prepared
// statements and the same indexes, in the same run, warm and as the first
// call on a fresh connection, with the growth of the resident set; and the
// data set of the revenue and expenditure statement for a month over this
// year's file and last year's (a copy, 1,000,000 journal rows each) against
// the same grouped queries written by hand.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/PeakMemory.h"
#include "budget/BudgetTables.h"
#include "budget/IndicatorRow.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "treasury/CBkSheetDoc.h"
#include "treasury/CZbRptDoc.h"
#include "treasury/StatementData.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// BuildFiles writes these row counts to both files, and a worked count elsewhere in the comments
// rests on them: 50,000 slip lines make 2,500 slips of 20 lines, and 20,000 indicators are exactly
// 200 subjects times 100 units.
constexpr int kJournalRows = 1000000;
constexpr int kSlipLines = 50000;
constexpr int kIndicators = 20000;
// At most 100, since Unit pads the number to two digits; a larger count would give five-digit unit
// codes. Likewise kBudgetSubjects must stay at or below 1000 for BudgetSubject to keep its seven
// digits.
constexpr int kUnits = 100;
constexpr int kBudgetSubjects = 200;

QString g_folder;
// Path of the year file the application side opens. It is empty until main reads it back from
// layer.txt, so BuildFiles, which runs before that, must not use it.
QString g_layerFile;
// Points at the application object local to main, set just before the benchmarks run.
// RunStatementOpen needs it to hand its connection to the session.
CLxApp* g_app = nullptr;
bench::GrowthLog g_growth;
// Held as an optional so that Warm can start the window after its first, unmeasured run; what that
// run leaves in caches is then not counted as growth. A new emplace replaces the window of the
// benchmark before.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

// Unit codes 9100 to 9199, repeating after kUnits. Unit(1) is 9101, the unit both ledger
// benchmarks ask for, and the leading 9 is what the list's unit filter matches.
QByteArray Unit(int i)
{
    return "91" + QByteArray::number(i % kUnits).rightJustified(2, '0');
}

// Seven-digit item codes 3101000 to 3101199. The length matters: RawStatementOpen::Open adds just
// the seven-character codes to the grand total, and the leading 3 puts them inside its range of
// '3' to '5'.
QByteArray BudgetSubject(int i)
{
    return "3101" + QByteArray::number(i % kBudgetSubjects).rightJustified(3, '0');
}

// A date as yyyymmdd. Month and day advance together, so i = 13 gives month 2 and day 14,
// 20170214, and the series repeats after 84 values, the least common multiple of 12 and 28.
// Stopping at day 28 keeps the date valid in February too.
QByteArray DateOf(int i)
{
    return "2017" + QByteArray::number(i % 12 + 1).rightJustified(2, '0') +
           QByteArray::number(i % 28 + 1).rightJustified(2, '0');
}

// The raw inserts in BuildFiles give their VALUES by position, so a column added or moved here
// must be followed in those statements. YsZb and YsZB name the same table, as SQLite ignores case
// in names.
const char* const kRawTables =
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX PMi ON PM(TT,CER);CREATE INDEX PM0 ON PM(KNO);CREATE INDEX PM1 ON PM(KNO0);CREATE INDEX PM2 ON PM(KNO1);"
    "CREATE INDEX PM3 ON PM(KNO2);CREATE INDEX PM4 ON PM(KNO3);CREATE INDEX PM5 ON PM(KNO4);"
    "CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1);CREATE INDEX PM7 ON PM(KNO4,KNO0);"
    "CREATE TABLE YsMoney(Fs TEXT,DH TEXT,T TEXT,TT TEXT,RN INTEGER,Mry TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,"
    "KNO3 TEXT,KNO4 TEXT,My REAL,MNO0 TEXT,MNO1 TEXT,OPNO0 TEXT,OPNO1 TEXT,KTT TEXT,Cer TEXT,PR INTEGER);"
    "CREATE INDEX YsMoneyI ON YsMoney(Fs,DH); CREATE INDEX YsMoneyUnit ON YsMoney(KNO4,KNO,KNO0);"
    "CREATE TABLE YsZb(DH TEXT,LB TEXT,KNO0 TEXT,KNO1 TEXT,KNO4 TEXT,JC TEXT,RN INTEGER,MY REAL);"
    "CREATE INDEX YsZBi ON YsZB(KNO0,KNO1);CREATE INDEX YsZB0 ON YsZB(DH);"
    "CREATE TABLE PRG(KNO TEXT PRIMARY KEY,Na TEXT);"
    "CREATE TABLE YsBank(KNO TEXT,BkNo TEXT,BkHa TEXT,BkNa TEXT);CREATE INDEX YsBankI ON YsBank(KNO);";

// Builds the year file through the application's own classes and the raw file through SQLite,
// feeding both from the same loops so that the two sides query equal rows. Any change to the
// generated values must go to both, or the comparisons measure different work.
void BuildFiles()
{
    // Set before the application object is made, and to the same path main uses later, so that
    // both run on a registry in the bench folder.
    RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
    bench::TreasuryApp app(QStringLiteral("qkd"));
    app.GetOperEnv().SetDataRoot(g_folder + QLatin1Char('/'));
    app.SetIdentity();
    app.CreateDataTypes();
    // The folder must exist before CreateYearFile is asked to place the year file in it.
    QDir().mkpath(g_folder + QStringLiteral("/单位/"));
    const NewYearFileResult made = CreateYearFile(app, g_folder + QStringLiteral("/单位/"), QStringLiteral("2017"),
                                                  QStringLiteral("qkd"), {});
    if (made.status != NewYearFileResult::Created) {
        std::abort();
    }
    CDaoDatabase db;
    if (!OpenDatabase(&db, made.path)) {
        std::abort();
    }
    {
        // The path of the new year file goes back to main through this small file, which main
        // reads into g_layerFile. The inner scope closes it, and so flushes it, before the long
        // load begins.
        QFile f(g_folder + QStringLiteral("/layer.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(made.path.toUtf8());
    }
    BudgetTables::CreateYsZbTable(BudgetTables::kWordWidth, QStringLiteral("YsZb"), &db);
    db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) VALUES('501','支出',1,'a','0',1,'3','','','','9')"));
    // The accounts bound to the general budget's income, expenditure and
    // appropriations.
    QList<ParamRec> roles(3);
    // These three accounts are the ones RawBooks::Ledger binds by hand: 301-1, 401-1 and 501. If a
    // role is bound to another account here, the raw ledger must change with it, or the two sides
    // read different journal rows.
    roles[0].Set(9136, 0, QStringLiteral("r"), QStringLiteral("401-1"));
    roles[1].Set(9136, 2, QStringLiteral("r"), QStringLiteral("501"));
    roles[2].Set(9136, 4, QStringLiteral("r"), QStringLiteral("301-1"));
    ParamRec(&db).InsertArray(roles);

    sqlite3* raw = bench::OpenRawSqlite(RawFile(), bench::kRawPageKey, bench::kRawLayerPragmas);
    CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    // One transaction spans all the raw inserts up to the COMMIT below. Without it SQLite would
    // commit after each row, over a million times.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. That is needed because callers pass
    // temporaries, such as "N" + code, which are gone before the statement is stepped.
    auto text = [](sqlite3_stmt* s, int i, const QByteArray& v) {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    // Names of the units, subjects and accounts on both sides.
    sqlite3_stmt* prg = bench::PrepareRaw(raw, "INSERT INTO PRG VALUES(?1,?2)");
    sqlite3_stmt* bank = bench::PrepareRaw(raw, "INSERT INTO YsBank VALUES(?1,?2,?3,?4)");
    // Writes one code and name to PRG on both sides. The values are put straight into the SQL text
    // for the year file, so neither may hold a single quote. KNO is the primary key of the raw
    // table, so a code may be passed once only.
    const auto item = [&](const QByteArray& code, const QByteArray& name) {
        db.Execute(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','%2','','')")
                       .arg(QString::fromLatin1(code), QString::fromUtf8(name)));
        text(prg, 1, code);
        text(prg, 2, name);
        CheckSqlite(raw, sqlite3_step(prg));
        sqlite3_reset(prg);
    };
    for (int u = 0; u < kUnits; ++u) {
        item(Unit(u), "单位" + QByteArray::number(u));
        // Bank codes run from 0002 to 0101, one for each unit. The slip loop below picks its
        // payees from the same range, so the payee join finds a row, while the payer code 0001 has
        // no row in the raw YsBank and its joined name comes back NULL.
        const QByteArray code = QByteArray::number(u + 2).rightJustified(4, '0');
        db.Execute(QStringLiteral("INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                                  "VALUES('%1','%2','','N%1','户%1','%3','','20170101','','1','0','')")
                       .arg(QString::fromLatin1(code), QString::fromLatin1(Unit(u)),
                            u % 2 ? QStringLiteral("工行") : QStringLiteral("农行")));
        text(bank, 1, code);
        text(bank, 2, "N" + code);
        text(bank, 3, "户" + code);
        text(bank, 4, u % 2 ? "工行" : "农行");
        CheckSqlite(raw, sqlite3_step(bank));
        sqlite3_reset(bank);
    }
    for (int s = 0; s < kBudgetSubjects; ++s) {
        item(BudgetSubject(s), "科目" + QByteArray::number(s));
    }
    sqlite3_stmt* pm = bench::PrepareRaw(raw, "INSERT INTO PM VALUES(?1,?2,0,'摘要',?3,?4,'','','',?5,?6,?7,0,'4',?8,'102','0','0','0')");
    sqlite3_stmt* ys = bench::PrepareRaw(raw, "INSERT INTO YsMoney VALUES(?1,?2,?3,?4,?5,'拨款','501',?6,'','','',?7,100,"
                                              "'0001',?8,'102','101','','',0)");
    sqlite3_stmt* zb = bench::PrepareRaw(raw, "INSERT INTO YsZb VALUES('00001','20',?1,'',?2,'0',0,5000)");
    {
        // The order of the names fixes the order of the Add calls in the loop: a value added out
        // of turn would land in its neighbour's column. The same holds for the two loaders below.
        CDaoBulkLoad pmLoad(&db, QStringLiteral("PM"),
                            {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU", "MK",
                             "TT", "OPNO", "LY", "bz", "JC"});
        CDaoBulkLoad ysLoad(&db, QStringLiteral("YsMoney"),
                            {"Fs", "DH", "T", "TT", "RN", "Mry", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "My", "MNO0",
                             "MNO1", "OPNO0", "OPNO1", "KTT", "Cer", "PR"});
        CDaoBulkLoad zbLoad(&db, QStringLiteral("YsZb"), {"DH", "LB", "KNO0", "KNO1", "KNO4", "JC", "RN", "MY"});
        for (int i = 0; i < kJournalRows; ++i) {
            // Seven rows in a row share a date, and the next seven move to the following month and
            // day: rows 0 to 6 are 20170101, rows 7 to 13 are 20170202. Dates are therefore
            // scattered through the table, not in order.
            const QByteArray t = DateOf(i / 7);
            const QByteArray tt = t.mid(4, 2);
            // Four rows in a row share a voucher number, from 0001 to 9000. Row 35,999 has 9000
            // and row 36,000 starts again at 0001. The number is not empty on any row, so the
            // opening balance queries, which look for an empty CER, find nothing here.
            const QByteArray cer = QByteArray::number(i / 4 % 9000 + 1).rightJustified(4, '0');
            const char* kno = i % 3 == 0 ? "501" : (i % 3 == 1 ? "401-1" : "601");
            // i / 3 moves on once the three accounts have been used, so each item code gets 501,
            // 401-1 and 601 in turn before the next code begins.
            const QByteArray kno0 = BudgetSubject(i / 3);
            const QByteArray kno4 = Unit(i / 11);
            // The sign of the amount: odd rows have F = 1, even rows -1, and MY itself stays
            // positive, from 10 to 59. The queries multiply the two.
            const int f = i % 2 ? 1 : -1;
            const double my = 10.0 + i % 50;
            for (QByteArrayView v : {QByteArrayView(t), QByteArrayView(cer)}) {
                pmLoad.AddUtf8(v);
            }
            pmLoad.AddInt(0);
            for (QByteArrayView v : {QByteArrayView("摘要"), QByteArrayView(kno), QByteArrayView(kno0), QByteArrayView(""),
                                     QByteArrayView(""), QByteArrayView(""), QByteArrayView(kno4)}) {
                pmLoad.AddUtf8(v);
            }
            pmLoad.AddInt(f);
            pmLoad.AddReal(my);
            pmLoad.AddReal(0);
            for (QByteArrayView v : {QByteArrayView("4"), QByteArrayView(tt), QByteArrayView("102"), QByteArrayView("0"),
                                     QByteArrayView("0"), QByteArrayView("0")}) {
                pmLoad.AddUtf8(v);
            }
            pmLoad.EndRow();
            text(pm, 1, t);
            text(pm, 2, cer);
            text(pm, 3, kno);
            text(pm, 4, kno0);
            text(pm, 5, kno4);
            sqlite3_bind_int(pm, 6, f);
            sqlite3_bind_double(pm, 7, my);
            text(pm, 8, tt);
            CheckSqlite(raw, sqlite3_step(pm));
            sqlite3_reset(pm);
        }
        const char* kinds[] = {"0", "1", "2", "3", "8", "9"};
        for (int i = 0; i < kSlipLines; ++i) {
            const QByteArray fs = kinds[i / 20 % 6];
            // A number lasts for 120 lines, six kinds of twenty, so kind and number together name
            // one slip and RN counts its lines from 0 to 19. Kinds may share a number, as slips
            // 0/00001 and 1/00001 do.
            const QByteArray dh = QByteArray::number(i / 120 + 1).rightJustified(5, '0');
            // The divisor is the same 20 as for the kind, so the lines of a slip share one date.
            const QByteArray t = DateOf(i / 20);
            const QByteArray kno0 = BudgetSubject(i);
            const QByteArray kno4 = Unit(i / 3);
            // Uses the same i / 3 as the unit above, plus 2, so unit 9100 is paid through bank
            // code 0002, the row that BuildFiles gave that unit.
            const QByteArray payee = QByteArray::number(i / 3 % kUnits + 2).rightJustified(4, '0');
            for (QByteArrayView v : {QByteArrayView(fs), QByteArrayView(dh), QByteArrayView(t), QByteArrayView(t.mid(4, 2))}) {
                ysLoad.AddUtf8(v);
            }
            ysLoad.AddInt(i % 20);
            for (QByteArrayView v : {QByteArrayView("拨款"), QByteArrayView("501"), QByteArrayView(kno0), QByteArrayView(""),
                                     QByteArrayView(""), QByteArrayView(""), QByteArrayView(kno4)}) {
                ysLoad.AddUtf8(v);
            }
            ysLoad.AddReal(100);
            for (QByteArrayView v : {QByteArrayView("0001"), QByteArrayView(payee), QByteArrayView("102"), QByteArrayView("101"),
                                     QByteArrayView(""), QByteArrayView("")}) {
                ysLoad.AddUtf8(v);
            }
            ysLoad.AddInt(0);
            ysLoad.EndRow();
            text(ys, 1, fs);
            text(ys, 2, dh);
            text(ys, 3, t);
            text(ys, 4, t.mid(4, 2));
            sqlite3_bind_int(ys, 5, i % 20);
            text(ys, 6, kno0);
            text(ys, 7, kno4);
            text(ys, 8, payee);
            CheckSqlite(raw, sqlite3_step(ys));
            sqlite3_reset(ys);
        }
        for (int i = 0; i < kIndicators; ++i) {
            const QByteArray kno0 = BudgetSubject(i);
            // The item code runs through its 200 values before the unit moves on, so the 20,000
            // rows hold each pair of item and unit exactly once.
            const QByteArray kno4 = Unit(i / kBudgetSubjects);
            for (QByteArrayView v : {QByteArrayView("00001"), QByteArrayView("20"), QByteArrayView(kno0), QByteArrayView(""),
                                     QByteArrayView(kno4), QByteArrayView("0")}) {
                zbLoad.AddUtf8(v);
            }
            zbLoad.AddInt(0);
            zbLoad.AddReal(5000);
            zbLoad.EndRow();
            text(zb, 1, kno0);
            text(zb, 2, kno4);
            CheckSqlite(raw, sqlite3_step(zb));
            sqlite3_reset(zb);
        }
        // Finished inside the block, so that the loaders are also destroyed before db.Close()
        // takes away the database they were given.
        pmLoad.Finish();
        ysLoad.Finish();
        zbLoad.Finish();
    }
    // sqlite3_close refuses to close a connection that still has prepared statements, so they are
    // finalized first.
    for (sqlite3_stmt* s : {pm, ys, zb, prg, bank}) {
        sqlite3_finalize(s);
    }
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    db.Close();
}

// The raw side: one joined statement for the list, three for the ledger,
// each prepared once.
class RawBooks {
public:
    explicit RawBooks(const QString& path) : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        // LEFT JOIN keeps a slip line whose code has no name or bank row. Kinds 0 to 3 pass the
        // filter, which leaves 1,668 of the 2,500 slips, or 33,360 rows.
        m_list = bench::PrepareRaw(
            m_db, "SELECT m.T,m.DH,m.RN,m.Mry,m.KNO0,s.Na,u.Na,p.BkHa,q.BkHa,q.BkNo,m.My,m.Fs FROM YsMoney m "
                  "LEFT JOIN PRG s ON s.KNO=m.KNO0 LEFT JOIN PRG u ON u.KNO=m.KNO4 "
                  "LEFT JOIN YsBank p ON p.KNO=m.MNO0 LEFT JOIN YsBank q ON q.KNO=m.MNO1 "
                  "WHERE m.T>=?1 AND m.T<=?2 AND m.Fs<='3' AND m.KNO4 LIKE '9%' ORDER BY m.T,m.DH,m.RN");
        // TOTAL returns 0.0 where SUM would return NULL, and an aggregate without GROUP BY gives
        // one row even when nothing matches, so the ledger has an opening line in any case.
        m_opening = bench::PrepareRaw(m_db, "SELECT -TOTAL(F*MY) FROM PM WHERE JC='0' AND CER='' AND KNO IN (?1,?2,?3) AND KNO4=?4");
        // Leaves out journal rows whose month and voucher number are recorded on a slip, as the
        // slip query brings those in. The generated slips have both fields empty, so no row drops
        // out here. A NULL in KTT or Cer would make NOT IN reject the whole journal.
        m_journal = bench::PrepareRaw(
            m_db, "SELECT T,TT,CER,MRY,F,MY FROM PM WHERE JC='0' AND CER<>'' AND KNO IN (?1,?2,?3) AND KNO4=?4 AND "
                  "TT||CER NOT IN (SELECT KTT||Cer FROM YsMoney) ORDER BY T,CER,RN");
        m_slips = bench::PrepareRaw(m_db, "SELECT T,TT,DH,Mry,Fs,My FROM YsMoney WHERE KNO=?1 AND KNO4=?2 ORDER BY T,Fs,DH,RN");
    }
    ~RawBooks()
    {
        for (sqlite3_stmt* s : {m_list, m_opening, m_journal, m_slips}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }
    // A NULL column gives a null pointer, which fromUtf8 turns into an empty string; the payer
    // name of the generated slips relies on this. The text is copied at once, since SQLite's
    // pointer is valid just until the next step or reset.
    static QString Text(sqlite3_stmt* s, int i)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
    }
    // Appends to rows and returns their full number, so a caller must pass a fresh list to get the
    // count of one run.
    qsizetype List(QList<QStringList>& rows)
    {
        sqlite3_bind_text(m_list, 1, "20170101", 8, SQLITE_STATIC);
        sqlite3_bind_text(m_list, 2, "20171231", 8, SQLITE_STATIC);
        while (sqlite3_step(m_list) == SQLITE_ROW) {
            QStringList row;
            // Shapes the cells as display text: 20170214 becomes 02.14, number 00001 with RN 0
            // becomes 00001-1, and item 3101007 loses its first digit to become 101007. Twelve
            // columns are read but eleven cells made, as DH and RN share one.
            row << Text(m_list, 0).mid(4, 2) + u'.' + Text(m_list, 0).mid(6, 2)
                << Text(m_list, 1) + u'-' + QString::number(sqlite3_column_int(m_list, 2) + 1) << Text(m_list, 3)
                << Text(m_list, 4).mid(1);
            for (int c = 5; c <= 9; ++c) {
                row << Text(m_list, c);
            }
            row << QString::number(sqlite3_column_double(m_list, 10), 'f', 2) << Text(m_list, 11);
            rows.append(row);
        }
        // Returns the statement to its start so that the next call can bind and step it again;
        // binding a statement that has been stepped and not reset fails.
        sqlite3_reset(m_list);
        return rows.size();
    }
    // Merges journal and slips by date. Journal rows come sorted and go in first; each slip is
    // then placed by binary search. Rows and dates must stay the same length and in step, because
    // the position found in dates is used for both. Column 0 holds the journal amount, columns 1
    // to 3 the slip amounts by kind.
    qsizetype Ledger(QList<QList<double>>& rows, QStringList& dates)
    {
        // The accounts bound to roles in BuildFiles. The opening and the journal statement number
        // their parameters alike, so one loop binds both.
        const char* accounts[] = {"301-1", "401-1", "501"};
        for (sqlite3_stmt* s : {m_opening, m_journal}) {
            for (int i = 0; i < 3; ++i) {
                sqlite3_bind_text(s, i + 1, accounts[i], -1, SQLITE_STATIC);
            }
            sqlite3_bind_text(s, 4, "9101", 4, SQLITE_STATIC);
        }
        rows.append({bench::StepOneValue(m_opening), 0, 0, 0});
        // The opening line gets an empty date, which sorts before any real one, so no slip can be
        // placed above it.
        dates << QString();
        while (sqlite3_step(m_journal) == SQLITE_ROW) {
            // The sign is turned: F = -1 with MY = 20 gives +20, and F = 1 with MY = 20 gives -20.
            // The opening statement does the same with its minus before TOTAL.
            rows.append({-sqlite3_column_int(m_journal, 4) * sqlite3_column_double(m_journal, 5), 0, 0, 0});
            dates << Text(m_journal, 0);
        }
        sqlite3_reset(m_journal);
        sqlite3_bind_text(m_slips, 1, "501", 3, SQLITE_STATIC);
        sqlite3_bind_text(m_slips, 2, "9101", 4, SQLITE_STATIC);
        while (sqlite3_step(m_slips) == SQLITE_ROW) {
            const QString t = Text(m_slips, 0);
            const int fs = Text(m_slips, 4).toInt();
            QList<double> row{0, 0, 0, 0};
            // Kinds 0 to 3 go to column 1, kind 8 to column 2 and anything else, such as 9, to
            // column 3.
            row[fs <= 3 ? 1 : fs == 8 ? 2 : 3] = sqlite3_column_double(m_slips, 5);
            // upper_bound gives the place after the last equal date, so a slip follows the journal
            // rows of its day, and slips of one day keep the order of the query. The dates stay
            // sorted after the insert, as the next search requires.
            const qsizetype at = std::upper_bound(dates.begin(), dates.end(), t) - dates.begin();
            rows.insert(at, row);
            dates.insert(at, t);
        }
        sqlite3_reset(m_slips);
        return rows.size();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_list = nullptr;
    sqlite3_stmt* m_opening = nullptr;
    sqlite3_stmt* m_journal = nullptr;
    sqlite3_stmt* m_slips = nullptr;
};

// The list as the window builds it: definition, query and rows.
qsizetype OpenList(CDaoDatabase* db)
{
    // The range, 20170101 to 20171231, and the unit prefix 9 are the same limits RawBooks::List
    // uses. The texts must be set before InitQueryParameters turns them into the query, and the
    // definition is built before the rows are loaded.
    CBkSheetDoc doc(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
    doc.m_pDatabase = db;
    doc.QueryTexts() = QStringList{QStringLiteral("20170101"), QStringLiteral("20171231"), QStringLiteral("-1"),
                                   QString(), QStringLiteral("9"), QString(), QString(), QString()};
    doc.InitQueryParameters();
    doc.BuildDefinition();
    doc.LoadRows();
    return doc.GetRowCount();
}

// Asks for subject 501 and unit 9101, the values RawBooks::Ledger binds; change both together. The
// temporary Configuration lives until the end of the whole expression, so its roles stay valid
// during the call.
qsizetype Ledger(CDaoDatabase* db)
{
    IndicatorRowArray rows;
    return IndicatorRow().BuildPaymentLedgerRows(QStringLiteral("501"), QStringLiteral("9101"), rows, Configuration(QStringLiteral("qkd")).Policies().roles, db);
}

// Runs the work once on the open connection before timing and before the memory window opens, so
// that the loop measures repeated calls alone. The name keys the growth figure and should be that
// of the benchmark.
template <typename Run>
void Warm(benchmark::State& state, const char* name, Run run)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_layerFile);
    run(&db);
    g_window.emplace();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(&db));
    }
    g_growth.Keep(name, *g_window);
}

// Measures the first call on a new connection. Eviction and opening happen while the clock is
// stopped, and the database lives on the heap so that its destruction can also be kept out of the
// time.
template <typename Run>
void Fresh(benchmark::State& state, Run run)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::EvictFromOsCache(g_layerFile.toStdString());
        auto* db = new CDaoDatabase;
        OpenDatabase(db, g_layerFile);
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(db));
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
}

// The raw counterpart of Fresh. Preparing the statements belongs to the constructor of RawBooks
// and so falls in the paused part; just the query and the building of the rows are timed.
template <typename Run>
void RawFresh(benchmark::State& state, Run run)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::EvictFromOsCache(RawFile().toStdString());
        auto* raw = new RawBooks(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(*raw));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}

// New lists for each call, since RawBooks appends to what it is given; a kept list would grow from
// one iteration to the next. RawLedger does the same.
qsizetype RawList(RawBooks& raw)
{
    QList<QStringList> rows;
    return raw.List(rows);
}

qsizetype RawLedger(RawBooks& raw)
{
    QList<QList<double>> rows;
    QStringList dates;
    return raw.Ledger(rows, dates);
}

void BM_PaymentListYear(benchmark::State& state)
{
    Warm(state, "BM_PaymentListYear", OpenList);
}
// UseRealTime bases the figures on elapsed time instead of processor time, so waiting for the disk
// counts, which is what a user would notice.
BENCHMARK(BM_PaymentListYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawPaymentListYear(benchmark::State& state)
{
    RawBooks raw(RawFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawList(raw));
    }
}
BENCHMARK(BM_RawPaymentListYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaymentListYearFresh(benchmark::State& state)
{
    Fresh(state, OpenList);
}
// A fixed number of iterations, because each one evicts the file and opens it anew; the paused
// time is not seen by the library when it chooses a count of its own.
BENCHMARK(BM_PaymentListYearFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawPaymentListYearFresh(benchmark::State& state)
{
    RawFresh(state, RawList);
}
BENCHMARK(BM_RawPaymentListYearFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaymentLedger(benchmark::State& state)
{
    Warm(state, "BM_PaymentLedger", Ledger);
}
BENCHMARK(BM_PaymentLedger)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawPaymentLedger(benchmark::State& state)
{
    RawBooks raw(RawFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawLedger(raw));
    }
}
BENCHMARK(BM_RawPaymentLedger)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaymentLedgerFresh(benchmark::State& state)
{
    Fresh(state, Ledger);
}
BENCHMARK(BM_PaymentLedgerFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawPaymentLedgerFresh(benchmark::State& state)
{
    RawFresh(state, RawLedger);
}
BENCHMARK(BM_RawPaymentLedgerFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Beside this year's file and named after the year before. RunStatementOpen passes no path for it,
// so the document has to find it from the session's year, and the name must suit that search.
QString PreviousLayerFile()
{
    return QFileInfo(g_layerFile).absolutePath() + QStringLiteral("/2016.qkd");
}

QString PreviousRawFile()
{
    return g_folder + QStringLiteral("/2016.db");
}

// March of this year's and last year's data. The raw statements bind the same "03", so the month
// must be changed on both sides.
StatementQuery MarchQuery()
{
    StatementQuery q;
    q.month = QStringLiteral("03");
    q.ownData = true;
    q.lowerData = true;
    q.qkdEdition = true;
    q.dimensions[0].indexed = true;
    return q;
}

int Statement(CDaoDatabase* db)
{
    StatementData data;
    data.Query(MarchQuery(), db, PreviousLayerFile());
    return data.Size();
}

// The hand-written grouped queries on both files, rows kept as the data set
// keeps them.
class RawStatement {
public:
    explicit RawStatement(const QString& path)
        : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        // Five sums, then eight texts. CASE without ELSE yields NULL, which TOTAL skips, so each
        // sum takes in just its own rows: the first takes both signs, the next two the month by
        // sign, the last two the year up to the month by sign. Comparing TT as text works because
        // months have two digits; an unpadded 3 would sort after 10.
        m_pm = bench::PrepareRaw(
            m_db, "SELECT TOTAL(F*MY),TOTAL(CASE WHEN F=1 AND CER<>'' AND TT=?1 THEN MY END),"
                  "TOTAL(CASE WHEN F=-1 AND CER<>'' AND TT=?1 THEN MY END),TOTAL(CASE WHEN F=1 AND CER<>'' THEN MY END),"
                  "TOTAL(CASE WHEN F=-1 AND CER<>'' THEN MY END),KNO,KNO0,KNO1,KNO2,'',KNO4,JC,bz FROM PM "
                  "WHERE TT<=?1 AND MK='4' GROUP BY KNO,KNO0,KNO1,KNO2,KNO4,JC,bz");
        // Returns its thirteen columns in the same layout as the journal query, so that Read can
        // handle both in one loop. Slips have no sign, so the month's sum stands in both month
        // columns and the sum to date in the other three.
        m_slips = bench::PrepareRaw(
            m_db, "SELECT TOTAL(My),TOTAL(CASE WHEN TT=?1 THEN My END),TOTAL(CASE WHEN TT=?1 THEN My END),TOTAL(My),"
                  "TOTAL(My),KNO,KNO0,KNO1,KNO2,'',KNO4,'0',Fs FROM YsMoney WHERE TT<=?1 AND OPNO1<>'' "
                  "GROUP BY KNO,KNO0,KNO1,KNO2,KNO4,Fs");
    }
    ~RawStatement()
    {
        sqlite3_finalize(m_pm);
        sqlite3_finalize(m_slips);
        sqlite3_close(m_db);
    }
    // Adds one entry to texts and one to sums for each group, so the two lists match by index.
    // Nothing is cleared first, which lets RawStatementBoth collect two files in the same lists.
    void Read(QList<QStringList>& texts, QList<QList<double>>& sums)
    {
        for (sqlite3_stmt* s : {m_pm, m_slips}) {
            sqlite3_bind_text(s, 1, "03", 2, SQLITE_STATIC);
            while (sqlite3_step(s) == SQLITE_ROW) {
                QList<double> row;
                for (int i = 0; i < 5; ++i) {
                    row << sqlite3_column_double(s, i);
                }
                QStringList text;
                for (int i = 5; i < 13; ++i) {
                    text << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
                }
                sums << row;
                texts << text;
            }
            sqlite3_reset(s);
        }
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_pm = nullptr;
    sqlite3_stmt* m_slips = nullptr;
};

// Reads both years into one pair of lists and returns the number of groups from the two files
// together.
qsizetype RawStatementBoth(RawStatement& year, RawStatement& previous)
{
    QList<QStringList> texts;
    QList<QList<double>> sums;
    year.Read(texts, sums);
    previous.Read(texts, sums);
    return texts.size();
}

void BM_StatementData(benchmark::State& state)
{
    Warm(state, "BM_StatementData", Statement);
}
BENCHMARK(BM_StatementData)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawStatementData(benchmark::State& state)
{
    RawStatement year(RawFile());
    RawStatement previous(PreviousRawFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawStatementBoth(year, previous));
    }
}
BENCHMARK(BM_RawStatementData)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatementDataFirst(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Both years' files are evicted, as the query reads both; with last year's still cached,
        // half of the reading would be left out of the first-call figure.
        bench::EvictFromOsCache(g_layerFile.toStdString());
        bench::EvictFromOsCache(PreviousLayerFile().toStdString());
        auto* db = new CDaoDatabase;
        OpenDatabase(db, g_layerFile);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Statement(db));
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatementDataFirst)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawStatementDataFirst(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::EvictFromOsCache(RawFile().toStdString());
        bench::EvictFromOsCache(PreviousRawFile().toStdString());
        auto* year = new RawStatement(RawFile());
        auto* previous = new RawStatement(PreviousRawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(RawStatementBoth(*year, *previous));
        state.PauseTiming();
        delete year;
        delete previous;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawStatementDataFirst)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the whole open of the statement ---------------------------------------------------------------------------

// The income statement of March by item as the user opens it: form 0 of the
// edition (总收入, 统筹收入, 净收入 of the role accounts), every item level,
// the books' reviewed rows, in 元.
void ConfigureStatement(CZbRptDoc& doc, CDaoDatabase* db)
{
    // The texts are taken by position, so a value must not be moved or dropped; the first is the
    // month that the raw statement binds as well. They have to be in place before
    // InitQueryParameters is called.
    doc.m_pDatabase = db;
    doc.m_nFlag = CZbRptDoc::kTemplate;
    doc.QueryTexts() = QStringList{QStringLiteral("03"), QString(), QString(), QString(), QStringLiteral("3"),
                                   QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0"),
                                   QStringLiteral("1"), QStringLiteral("0")};
    doc.InitQueryParameters();
}

// With fresh set, each iteration works on a new connection after both files are evicted; otherwise
// the iterations share one. Configuring the document and building its definition are left out of
// the time, which covers loading the rows, formatting the numbers and counting them.
void RunStatementOpen(benchmark::State& state, bool fresh)
{
    CDaoDatabase warm;
    OpenDatabase(&warm, g_layerFile);
    // The session holds a bare pointer to this local database. It is set back to null after the
    // loop, before warm goes out of scope, so that the application is not left with a dangling
    // pointer.
    g_app->SetYearDatabase(&warm);
    {
        // The form's layout is stored at its first open.
        CZbRptDoc first(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
        ConfigureStatement(first, &warm);
        first.BuildDefinition();
    }
    int rows = 0;
    const bench::MemoryWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        CDaoDatabase once;
        if (fresh) {
            bench::EvictFromOsCache(g_layerFile.toStdString());
            bench::EvictFromOsCache(PreviousLayerFile().toStdString());
            OpenDatabase(&once, g_layerFile);
        }
        CZbRptDoc doc(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
        ConfigureStatement(doc, fresh ? &once : &warm);
        doc.BuildDefinition();
        state.ResumeTiming();
        doc.LoadRows();
        doc.FormatNumberColumns();
        rows = doc.GetRowCount();
        // Without last year's rows the load would do less work and look faster than it is, so the
        // run is reported as an error instead of a time.
        if (doc.m_data.previousMissing) {
            state.SkipWithError("last year's file did not open");
        }
    }
    g_app->SetYearDatabase(nullptr);
    g_growth.Keep(fresh ? "BM_StatementOpenFresh" : "BM_StatementOpen", window);
    // The grid's size is reported next to the time, as on the raw side, so that a difference in
    // the rows shown can be noticed.
    state.counters["rows"] = rows;
}

void BM_StatementOpen(benchmark::State& state)
{
    RunStatementOpen(state, false);
}
BENCHMARK(BM_StatementOpen)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatementOpenFresh(benchmark::State& state)
{
    RunStatementOpen(state, true);
}
BENCHMARK(BM_StatementOpenFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same grid by hand: one grouped query of the two income accounts' year
// to the month per item, served by the account index (whose rows of one
// account lie in the table's order, where the month index scatters them),
// the item list, each item's figures summed over its sorted sub-items, zero
// rows left out, the grand total, texts formatted.
class RawStatementOpen {
public:
    explicit RawStatementOpen(const QString& path)
        : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        // The range on KNO lets the account index serve the query, but it also admits codes such
        // as 401-10, so the exact conditions are repeated below it. The plus sign before TT keeps
        // SQLite from choosing an index on that column. The minus before F makes rows with F = -1
        // count as positive.
        m_sums = bench::PrepareRaw(
            m_db, "SELECT KNO0,TOTAL(CASE WHEN KNO='401-1' OR KNO LIKE '401-1-%' THEN -F*MY END),"
                  "TOTAL(CASE WHEN KNO='401-2' OR KNO LIKE '401-2-%' THEN -F*MY END) FROM PM "
                  "WHERE KNO>='401-1' AND KNO<'401-3' AND +TT<=?1 AND MK='4' AND JC='0' AND CER<>'' AND (bz='0' OR bz='') "
                  "AND substr(KNO0,1,1) BETWEEN '3' AND '5' "
                  "AND (KNO='401-1' OR KNO LIKE '401-1-%' OR KNO='401-2' OR KNO LIKE '401-2-%') "
                  "GROUP BY KNO0 ORDER BY KNO0");
        m_items = bench::PrepareRaw(
            m_db, "SELECT KNO,Na FROM PRG WHERE substr(KNO,1,1) BETWEEN '3' AND '5' ORDER BY KNO");
    }
    ~RawStatementOpen()
    {
        sqlite3_finalize(m_sums);
        sqlite3_finalize(m_items);
        sqlite3_close(m_db);
    }
    // Reads the sums once into three lists that match by index, then walks the items and adds up
    // each one's part. The binary search needs codes in byte order, which the ORDER BY of the sums
    // query provides.
    qsizetype Open(QList<QStringList>& grid)
    {
        std::vector<QByteArray> codes;
        std::vector<double> own;
        std::vector<double> pooled;
        sqlite3_bind_text(m_sums, 1, "03", 2, SQLITE_STATIC);
        while (sqlite3_step(m_sums) == SQLITE_ROW) {
            codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(m_sums, 0)));
            own.push_back(sqlite3_column_double(m_sums, 1));
            pooled.push_back(sqlite3_column_double(m_sums, 2));
        }
        sqlite3_reset(m_sums);
        // A zero shows as an empty cell. The generated journal has no 401-2 rows, so the pooled
        // column is blank throughout and the total equals the own column.
        const auto text = [](double v) { return v == 0 ? QString() : QLocale::c().toString(v, 'f', 0); };
        double total[2] = {0, 0};
        while (sqlite3_step(m_items) == SQLITE_ROW) {
            const QByteArray code(reinterpret_cast<const char*>(sqlite3_column_text(m_items, 0)));
            const auto first = std::lower_bound(codes.begin(), codes.end(), code);
            double a = 0;
            double b = 0;
            // Codes that start with the item's code lie next to each other in sorted order, so the
            // sum can stop at the first that does not. Item 3101007 would take in itself and a
            // sub-item 310100701.
            for (auto it = first; it != codes.end() && it->startsWith(code); ++it) {
                a += own[size_t(it - codes.begin())];
                b += pooled[size_t(it - codes.begin())];
            }
            if (a == 0 && b == 0) {
                continue;
            }
            // Sub-items have longer codes and are already contained in the figure of their
            // seven-character item, so adding them here would count them twice.
            if (code.size() == 7) {
                total[0] += a;
                total[1] += b;
            }
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(m_items, 1));
            // The cells run total, pooled, own, as the form's columns do, not in the order of the
            // query. A NULL name becomes an empty text.
            grid << QStringList{QString::fromUtf8(name ? name : ""), text(a + b), text(b), text(a)};
        }
        sqlite3_reset(m_items);
        // Added even when no item had a figure, so the returned count is at least 1 and includes
        // this line.
        grid << QStringList{QStringLiteral("    合    计"), text(total[0] + total[1]), text(total[1]), text(total[0])};
        return grid.size();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_sums = nullptr;
    sqlite3_stmt* m_items = nullptr;
};

void BM_RawStatementOpen(benchmark::State& state)
{
    RawStatementOpen raw(RawFile());
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<QStringList> grid;
        rows = raw.Open(grid);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RawStatementOpen)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawStatementOpenFresh(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::EvictFromOsCache(RawFile().toStdString());
        auto* raw = new RawStatementOpen(RawFile());
        state.ResumeTiming();
        QList<QStringList> grid;
        rows = raw->Open(grid);
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RawStatementOpenFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    // Must be set before the files are built, since BuildFiles and RawFile make their paths from
    // it.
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
    // Last year's files: copies of this year's.
    QFile::copy(g_layerFile, PreviousLayerFile());
    // The copies keep the dates of 2017. That does no harm to the raw statement queries, which
    // filter by the month in TT and not by the year, so both files give the same groups.
    QFile::copy(RawFile(), PreviousRawFile());
    QApplication qapp(argc, argv);
    RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
    bench::TreasuryApp app(QStringLiteral("qkd"));
    app.ReadyAs(QStringLiteral("102"));
    // The session's year, so that the statement finds last year's file.
    app.GetOperEnv().Open(g_layerFile, QStringLiteral("102"), false, QStringLiteral("qkd"));
    // The path and year are set after the session is closed, so they are what the benchmarks find,
    // while no year database is held open; RunStatementOpen supplies its own.
    app.GetOperEnv().Close();
    app.GetOperEnv().SetFilePath(g_layerFile);
    app.GetOperEnv().SetYear(2017);
    g_app = &app;
    return bench::RunAndReport(argc, argv, [] {
        // Results are looked up by the name of the benchmark function. Renaming a function means
        // changing these strings, and the names given to Warm and g_growth.Keep, as the compiler
        // cannot notice a mismatch.
        bench::Compare("fiscal payment list of the year", "BM_PaymentListYear", "raw SQLite", "BM_RawPaymentListYear");
        bench::Compare("fiscal payment list of the year, fresh connection", "BM_PaymentListYearFresh", "raw SQLite",
                       "BM_RawPaymentListYearFresh");
        bench::Compare("payment ledger of one subject and unit", "BM_PaymentLedger", "raw SQLite", "BM_RawPaymentLedger");
        bench::Compare("payment ledger, fresh connection", "BM_PaymentLedgerFresh", "raw SQLite",
                       "BM_RawPaymentLedgerFresh");
        // The goals are absolute: the user waits for the whole list.
        bench::Value("fiscal payment list of the year, first call (goal under 1 s)",
                     bench::Seconds("BM_PaymentListYearFresh"), "s", "goal 1 s");
        bench::Compare("statement data of a month, this and last year", "BM_StatementData", "raw SQLite",
                       "BM_RawStatementData");
        bench::Compare("statement data, first query on fresh connections", "BM_StatementDataFirst", "raw SQLite",
                       "BM_RawStatementDataFirst");
        bench::Value("statement data, first query (goal under 1 s)", bench::Seconds("BM_StatementDataFirst"), "s",
                     "goal 1 s");
        bench::Value("statement data, warm (goal under 0.3 s)", bench::Seconds("BM_StatementData"), "s", "goal 0.3 s");
        bench::Compare("statement of a month, whole open", "BM_StatementOpen", "raw SQLite", "BM_RawStatementOpen");
        bench::Compare("statement of a month, whole open on a fresh connection", "BM_StatementOpenFresh", "raw SQLite",
                       "BM_RawStatementOpenFresh");
        bench::Value("statement, whole open, first (goal under 1 s)", bench::Seconds("BM_StatementOpenFresh"), "s",
                     "goal 1 s");
        bench::Value("statement, whole open, warm (goal under 0.3 s)", bench::Seconds("BM_StatementOpen"), "s",
                     "goal 0.3 s");
        bench::Value("payment ledger, first call (goal under 0.1 s)", bench::Seconds("BM_PaymentLedgerFresh"), "s",
                     "goal 0.1 s");
        for (const auto& [name, kib] : g_growth.KiB()) {
            // The log holds KiB, so dividing by 1024 gives the MB printed: 2048 becomes 2.0.
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
    });
}
