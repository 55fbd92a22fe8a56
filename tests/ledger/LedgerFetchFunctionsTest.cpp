// The ledger's formula functions evaluated through the report calculator
// over a small journal of 2017: reviewed and unreviewed vouchers, opening
// rows, fetch flags, item rows and a second year file of the account set.
#include "ledger/LedgerFetchFunctions.h"
#include "tests/ledger/LedgerFixture.h"

#include "core/VarSet.h"
#include "ledger/JournalTotals.h"
#include "platform/jet/CDaoReadTogether.h"
#include "platform/jet/JetConnection.h"
#include "shell/CCaculateChild.h"
#include "shell/COperEnv.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

using namespace ledgertest;

namespace {

struct Row {
    const char* month;
    const char* number; // "" for an opening row
    const char* account;
    int direction;
    double amount;
    double quantity;
    const char* reviewed; // MK
    const char* flag;     // bz
};

// 1001 has the children 1001-01 and 1001-02; 10011 is a separate account.
const Row kJournal[] = {
    {"01", "", "1001-01", 1, 1000, 0, "4", "0"},
    {"01", "", "2001", -1, 500, 0, "4", "0"},
    {"01", "", "1002-01", 1, 100, 0, "4", "0"},
    {"01", "", "1002-02", -1, 30, 0, "4", "0"},
    {"01", "0001", "1001-01", 1, 100, 2, "4", "1"},
    {"01", "0001", "2001", -1, 100, 0, "4", "1"},
    {"01", "0002", "1001-02", 1, 50, 1, "4", "2"},
    {"01", "0002", "10011", 1, 70, 0, "4", "2"},
    {"01", "0002", "2001", -1, 120, 0, "4", "2"},
    {"01", "0003", "1001-01", 1, 999, 9, "3", "1"},
    {"01", "0003", "2001", -1, 999, 0, "3", "1"},
    {"01", "0004", "10011", 1, 5, 0, "4", "0"},
    {"01", "0004", "2001", -1, 5, 0, "4", "0"},
    {"02", "0001", "2001", 1, 30, 0, "4", "1"},
    {"02", "0001", "1001-02", -1, 30, 0, "4", "1"},
    {"02", "0002", "1001-01", 1, 10, 0, "4", "0"},
    {"02", "0002", "10011", -1, 10, 0, "4", "0"},
};

void InsertRows(CDaoDatabase* db, const QList<Row>& rows)
{
    int line = 1;
    for (const Row& r : rows) {
        db->Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                   "VALUES('2017%1%2','%3',%4,'','摘要','%5',%6,%7,%8,'%9','%1','101','0','%10')")
                        .arg(QLatin1String(r.month), QStringLiteral("15"), QLatin1String(r.number))
                        .arg(line++)
                        .arg(QLatin1String(r.account))
                        .arg(r.direction)
                        .arg(r.amount)
                        .arg(r.quantity)
                        .arg(QLatin1String(r.reviewed), QLatin1String(r.flag)));
    }
}

class LedgerFetchTest : public LedgerYear {
protected:
    void SetUp() override
    {
        LedgerYear::SetUp();
        app.GetOperEnv().SetDataRoot(root);
        Exec({"INSERT INTO Subt(KNO,NA,CLAS) VALUES('1001','现金',1)",
              "INSERT INTO Subt(KNO,NA,CLAS) VALUES('1001-01','人民币',2)",
              "INSERT INTO Subt(KNO,NA,CLAS) VALUES('2001','借款',1)"});
        InsertRows(&db, QList<Row>(std::begin(kJournal), std::end(kJournal)));
        Exec({"INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
              "VALUES('20170115','0001',1,'','1001-01','101','','','','',1,40,0,'4','01','101','0','1','')",
              "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
              "VALUES('20170115','0001',2,'','1001-01','201','','','','',1,7,0,'4','01','101','0','1','')"});
        calc.m_varSet.Load(&db);
        app.ledger->RegisterVariables(calc.m_varSet);
        calc.m_nYear = 2017;
        calc.m_nMonth = 3;
        calc.m_nDay = 5;
    }

    // "=<result>" when evaluated, "error <code>" otherwise.
    std::string Eval(const QString& formula)
    {
        QString result;
        int type = 0;
        if (!calc.Evaluate(result, type, formula)) {
            return "error " + std::to_string(calc.GetErrorCode());
        }
        return "=" + result.toStdString();
    }

    CCaculateChild calc;
};

TEST_F(LedgerFetchTest, FetchesOverTheJournal)
{
    const struct {
        const char* formula;
        const char* expected;
    } cases[] = {
        // the subtree below "-", never the sibling 10011; only reviewed rows
        {"fj(1001,1)", "=150"},
        {"f(1001,1)", "=150"},
        {"jf(1001,1)", "=150"},
        {"fj(10011,1)", "=75"},
        {"fd(2001,1)", "=225"},
        {"df(2001,1)", "=225"},
        // upper case fetches quantities
        {"FJ(1001,1)", "=3"},
        {"Fj(1001,1)", "=3"},
        // fetch flags: one digit, or alternatives
        {"fj1(1001,1)", "=100"},
        {"fj2(1001,1)", "=50"},
        {"fj12(1001,1)", "=150"},
        {"fj9(1001,1)", "="},
        // net movements over a range of months
        {"nj(1001,\"1:2\")", "=130"},
        {"n(1001,\"1:2\")", "=130"},
        {"nd(2001,\"1:2\")", "=195"},
        // balances: the opening rows are the balance at the start of month 1
        {"yjc(1001,1)", "=1000"},
        {"yjm(1001,1)", "=1150"},
        {"y(1001,1)", "=1150"},
        {"ydm(1001,1)", "=-1150"},
        {"ydc(2001,1)", "=500"},
        {"yjm(1001,12)", "=1130"},
        {"ycj(1001,1)", "=1000"},
        // the default period is the voucher month #y (March)
        {"yjm(1001)", "=1130"},
        {"fj(1001)", "="},
        // single-account balances under a mask
        {"tjm(1002,1)", "=100"},
        {"tdm(1002,1)", "=30"},
        {"t(1002,1)", "=100"},
        {"tjc(1001,2)", "=1150"},
        // between two accounts in the same vouchers
        {"tl(1001,2001,1)", "=220"},
        {"tlj(1001,2001,1)", "=220"},
        {"tld(1001,2001,1)", "=150"},
        {"tll(1001,2001,1)", "=220"},
        {"tlld(1001,2001,1)", "=150"},
        {"tl1(1001,2001,1)", "=100"},
        // movement outside the vouchers shared with the other account
        {"kj(1001,2001,1)", "=-5"},
        {"k(1001,2001,1)", "=-5"},
        {"k1(1001,2001,1)", "=-5"},
        {"kd(10011,2001,1)", "="},
        {"kd(1001,2001,\"1:2\")", "=-10"},
        // item masks read PM
        {"fj(1001\\1*,1)", "=40"},
        {"fj(1001\\201,1)", "=7"},
        {"fj(1001\\,1)", "=47"},
        // a mask alternatives list and wildcards
        {"fj(1001;10011,1)", "=225"},
        {"fj(1001-0?,1)", "=150"},
        // context functions of a fresh calculator
        {"pzt()", "=20170305"},
        {"pzt(0)", "=2017"},
        {"pzt(1)", "=3"},
        {"pzt(2)", "=5"},
        {"p()", "=0.00"},
        {"dp()", "=0.00"},
        {"pk()", "="},
        {"pk(5)", "="},
        {"kjkm(1001)", "=现金"},
        {"kjkm(\"3001\")", "="},
        // errors
        {"fj()", "error -11"},
        {"fj(1001,1,,4)", "error -12"},
        {"tl(1001)", "error -11"},
        {"pk(6)", "error -3"},
        {"p(1)", "error -12"},
        {"ydm(1001,\"1:2\")", "error -208"},
        {"fj(1\\2\\3\\4\\5\\6\\7\\8,1)", "error -12"},
        // names that are not the ledger's reach nobody
        {"p1()", "error -7"},
        {"fj1x(1001,1)", "error -7"},
        {"TL(1001,2001,1)", "error -7"},
        {"P()", "error -7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(QString::fromUtf8(c.formula)), c.expected) << c.formula;
    }
}

// A fetch of a plain code in a month of digits runs on a statement kept per
// shape; it answers as the same fetch written otherwise (a month range of
// one month, which is no plain month), whether the file keeps its totals or
// not, for every account and month met after the shape was kept.
TEST_F(LedgerFetchTest, PlainFetchesAnswerAsTheirWrittenOutForms)
{
    const char* const kinds[] = {"fj", "fd", "FJ", "fj1", "fj12", "nj", "nd2", "yjc", "ydc", "yjm", "ydm", "YJM"};
    const char* const accounts[] = {"1001", "1001-01", "1001-02", "10011", "2001", "1002", "3001", "1001-"};
    const char* const months[] = {"1", "2", "01", "003", "12", "0", "13", "99999999999"};
    auto compare = [&](const char* state) {
        // Twice over, so that the second round runs on the kept statements.
        for (int round = 0; round < 2; ++round) {
            for (const char* kind : kinds) {
                for (const char* account : accounts) {
                    for (const char* month : months) {
                        const QString plain = QStringLiteral("%1(%2,%3)").arg(QLatin1String(kind), QLatin1String(account),
                                                                              QLatin1String(month));
                        const QString written = QStringLiteral("%1(%2,\"%3:%3\")")
                                                    .arg(QLatin1String(kind), QLatin1String(account), QLatin1String(month));
                        EXPECT_EQ(Eval(plain), Eval(written)) << state << " " << plain.toStdString();
                    }
                }
            }
        }
    };
    EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=150");
    EXPECT_EQ(Eval(QStringLiteral("ydm(2001,2)")), "=695");
    compare("kept totals");
    SuspendJournalTotals(&db);
    ASSERT_FALSE(JournalTotalsKept(&db));
    compare("journal only");
    EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=150");
    EXPECT_EQ(Eval(QStringLiteral("ydm(2001,2)")), "=695");
}

TEST_F(LedgerFetchTest, NameOutsideTheLedgerIsLeftToTheCalculator)
{
    QString result;
    int type = 0;
    LedgerFetchFunctions functions(calc, &db, QStringLiteral("qkd"));
    for (const char* name : {"p1", "fa", "day", "kjkmx", "tlx", "fj1a", "q"}) {
        EXPECT_EQ(functions.Call(QString::fromLatin1(name), QStringLiteral("1001,1"), result, type), 0) << name;
    }
    EXPECT_EQ(functions.Call(QStringLiteral("fj"), QStringLiteral("1001,1"), result, type), 1);
    EXPECT_EQ(type, CCaculate::TypeNumber);
    EXPECT_EQ(functions.Call(QStringLiteral("kjkm"), QStringLiteral("1001"), result, type), 1);
    EXPECT_EQ(type, CCaculate::TypeText);
}

// A mask typed or computed by a formula stays one literal: a crafted one
// finds no account instead of widening the statement.
TEST_F(LedgerFetchTest, CraftedMaskStaysALiteral)
{
    EXPECT_EQ(Eval(QStringLiteral("fj(\"1001' Or '1'='1\",1)")), "=");
    EXPECT_EQ(Eval(QStringLiteral("fj(\"x'\"+\"+KNO Like '*\",1)")), "=");
    const std::string bracketed = Eval(QStringLiteral("tjm(\"1') Or ('1'='1\",1)"));
    EXPECT_TRUE(bracketed == "=" || bracketed.starts_with("error")) << bracketed;
    EXPECT_EQ(Eval(QStringLiteral("fj(1001\\\"1' Or '1'='1\",1)")), "=");
    EXPECT_EQ(Eval(QStringLiteral("kjkm(\"1001' Or '1'='1\")")), "=");
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), int(std::size(kJournal)));
}

TEST_F(LedgerFetchTest, DataFileArgumentOpensOnlyYearFilesOfTheAccountSet)
{
    const QString other = MakeYear(QStringLiteral("2016"));
    {
        CDaoDatabase previous;
        ASSERT_TRUE(OpenDatabase(&previous, other));
        InsertRows(&previous, {{"01", "0001", "1001-01", 1, 12.5, 0, "4", "0"}});
    }
    EXPECT_EQ(Eval(QStringLiteral("fj(1001,1,\"%1\")").arg(other)), "=12.5");
    EXPECT_EQ(Eval(QStringLiteral("fj(1001,1,\"%1\")").arg(path)), "=150");
    EXPECT_EQ(Eval(QStringLiteral("fj(1001,1,zw())")), "=150");

    // Another name in the same folder, a file outside it, and no file.
    const QString notes = folder + QStringLiteral("notes.qkd");
    ASSERT_TRUE(QFile::copy(other, notes));
    const QString outside = root + QStringLiteral("/2015.qkd");
    ASSERT_TRUE(QFile::copy(other, outside));
    for (const QString& bad : {notes, outside, folder + QStringLiteral("2014.qkd"), QStringLiteral("/etc/passwd"),
                               folder + QStringLiteral("../单位账套/../2015.qkd")}) {
        EXPECT_EQ(Eval(QStringLiteral("fj(1001,1,\"%1\")").arg(bad)), "error -206") << bad.toStdString();
        EXPECT_EQ(Eval(QStringLiteral("tjm(1001,1,\"%1\")").arg(bad)), "error -206") << bad.toStdString();
        EXPECT_EQ(Eval(QStringLiteral("tl(1001,2001,1,\"%1\")").arg(bad)), "error -206") << bad.toStdString();
    }
    // The other year file is only read.
    EXPECT_EQ(Eval(QStringLiteral("fj(1001,1,\"%1\")").arg(other)), "=12.5");
}

// The year files a fetch may read carry the code of the configuration the
// ledger module was handed: a module of another configuration than the
// program's identity names takes none of this program's year files.
TEST_F(LedgerFetchTest, TheOtherYearFilesAreThoseOfTheModulesConfiguration)
{
    const QString other = MakeYear(QStringLiteral("2016"));
    {
        CDaoDatabase previous;
        ASSERT_TRUE(OpenDatabase(&previous, other));
        InsertRows(&previous, {{"01", "0001", "1001-01", 1, 12.5, 0, "4", "0"}});
    }
    CZwDataType gkd(QStringLiteral("gkd"));
    const auto fetch = [&](CZwDataType& module, const QString& file) {
        QString result;
        int type = 0;
        const int called = module.CallFormulaFunction(&calc, QStringLiteral("fj"),
                                                      QStringLiteral("1001,1,\"%1\"").arg(file), &result, &type);
        return called == 1 ? "=" + result.toStdString() : "error " + std::to_string(calc.GetErrorCode());
    };
    EXPECT_EQ(fetch(*app.ledger, other), "=12.5");
    EXPECT_EQ(fetch(gkd, other), "error -206");
}

// A report's calculation reads each file once for all its cells, yet no
// cell answers from an older state than it should see: a write of this
// program during the calculation, even one that stops the kept totals, a
// change of another program once the reads were ended (as a wait for the
// user or the run's window ends them) and a change between two
// calculations are all seen; the file is not held once the calculation ends.
TEST_F(LedgerFetchTest, ACalculationSeesWhatChangedBeforeEachCell)
{
    CDaoDatabase other; // another program's open of the same file
    ASSERT_TRUE(OpenDatabase(&other, path));
    const auto row = [](const char* number, const char* account, double amount) {
        return QList<Row>{{"01", number, account, 1, amount, 0, "4", "0"}};
    };
    {
        const CCaculateChild::Calculation calculation(calc);
        EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=150");
        EXPECT_EQ(Eval(QStringLiteral("ydm(2001,2)")), "=695");
        EXPECT_TRUE(db.Connection()->ReadsTogether());
        InsertRows(&db, row("0005", "1001-01", 7));
        EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=157");
        EXPECT_EQ(Eval(QStringLiteral("fj(1001-01,\"1:1\")")), "=107");
        SuspendJournalTotals(&db);
        EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=157");
        EXPECT_EQ(Eval(QStringLiteral("yjm(1001,1)")), "=1157");
        InsertRows(&other, row("0006", "1001-02", 3));
        CDaoReadTogether::EndEverywhere();
        EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=160");
        EXPECT_EQ(Eval(QStringLiteral("tjm(1001,1)")), "=1160");
    }
    EXPECT_FALSE(db.Connection()->ReadsTogether());
    InsertRows(&other, row("0007", "1001-01", 40));
    {
        const CCaculateChild::Calculation calculation(calc);
        EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=200");
        // One inside another goes on as part of it.
        {
            const CCaculateChild::Calculation inner(calc);
            EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=200");
        }
        EXPECT_TRUE(db.Connection()->ReadsTogether());
    }
    EXPECT_FALSE(db.Connection()->ReadsTogether());
}

// The default data file is worked out once in a calculation, and worked out
// again when the session's year file is another open, or the same open on
// another file: "#z" as the ledger names it (the year file) follows the
// session, "#z" written out as a path stays on its file.
TEST_F(LedgerFetchTest, ACalculationsDefaultDataFileFollowsTheSessionsYearFile)
{
    const QString previousPath = MakeYear(QStringLiteral("2016"));
    CDaoDatabase previous;
    ASSERT_TRUE(OpenDatabase(&previous, previousPath));
    InsertRows(&previous, {{"01", "0001", "1001-01", 1, 12.5, 0, "4", "0"}});
    const VarSet ledgerVariables = calc.m_varSet;
    for (const bool sameOpen : {false, true}) {
        for (const bool written : {false, true}) {
            SCOPED_TRACE(std::string(sameOpen ? "the same open on another file" : "another open")
                         + (written ? ", #z written out" : ""));
            calc.m_varSet = ledgerVariables;
            if (written) {
                calc.m_varSet.RemoveAll();
                const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
                calc.m_varSet.Add(VarItem(QStringLiteral("#z"), quoted, 5, QString()));
            }
            // The session's year file becomes 2016's, or 2017's again.
            const auto yearFile = [&](bool last) {
                if (!sameOpen) {
                    app.SetYearDatabase(last ? &previous : &db);
                    return;
                }
                db.Close();
                ASSERT_TRUE(OpenDatabase(&db, last ? previousPath : path));
            };
            const CCaculateChild::Calculation calculation(calc);
            EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=150");
            EXPECT_EQ(Eval(QStringLiteral("fj(1001,1,#z)")), "=150");
            yearFile(true);
            EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), written ? "=150" : "=12.5");
            EXPECT_EQ(Eval(QStringLiteral("yjm(1001,1)")), written ? "=1150" : "=12.5");
            EXPECT_EQ(Eval(QStringLiteral("fj(1001,1,\"%1\")").arg(path)), "=150");
            EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), written ? "=150" : "=12.5");
            yearFile(false);
            EXPECT_EQ(Eval(QStringLiteral("fj(1001,1)")), "=150");
        }
    }
}

// Generation fills the voucher context; children see it too.
TEST_F(LedgerFetchTest, VoucherContextFeedsTheContextFunctions)
{
    calc.m_contextAccount = QStringLiteral("1001-01");
    calc.m_contextItems[2] = QStringLiteral("项目");
    calc.m_debitTotal = 120.456;
    calc.m_creditTotal = 20;
    EXPECT_EQ(Eval(QStringLiteral("p()")), "=120.46");
    EXPECT_EQ(Eval(QStringLiteral("jp()")), "=120.46");
    EXPECT_EQ(Eval(QStringLiteral("pd()")), "=20.00");
    EXPECT_EQ(Eval(QStringLiteral("p()-dp()")), "=100.46");
    EXPECT_EQ(Eval(QStringLiteral("pk()")), "=1001-01");
    EXPECT_EQ(Eval(QStringLiteral("pk(1+1)")), "=项目");
    EXPECT_EQ(Eval(QStringLiteral("kjkm(pk())")), "=人民币");
    EXPECT_EQ(Eval(QStringLiteral("fj(pk(),1)")), "=100");
}

// Codes holding characters that mean something in a pattern or a statement
// (_ % * ? # [ ') are fetched with exactly their own rows and subtrees,
// from the journal, its kept totals and the item rows alike; a mask's own
// "*" and "?" stay its wildcards. Each code and its child "-2" hold one
// reviewed March voucher of an amount of their own, a power of two, with
// its counter line on 2001, so that a sum tells which rows it took.
TEST_F(LedgerFetchTest, CodesHoldingPatternCharactersFetchTheirOwnRows)
{
    const char* const codes[] = {"7_1", "7%1", "7*1", "7?1", "7#1", "7[1", "7'1", "771", "7x1", "7[1]1", "7_1x", "7%"};
    struct Entry {
        QString code;
        double amount;
    };
    QList<Entry> entries;
    double amount = 1;
    for (const char* code : codes) {
        for (const QString& c : {QString::fromUtf8(code), QString::fromUtf8(code) + QStringLiteral("-2")}) {
            entries.append({c, amount});
            amount *= 2;
        }
    }
    int number = 100;
    for (const Entry& e : entries) {
        const QString voucher = QString::number(++number);
        for (const auto& [account, direction] : {std::pair{e.code, 1}, std::pair{QStringLiteral("2001"), -1}}) {
            db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                      "VALUES('20170315',?,?,'','摘要',?,?,?,0,'4','03','101','0','0')"),
                       dbFailOnError, {voucher, direction > 0 ? 1 : 2, account, direction, e.amount});
        }
        db.Execute(QStringLiteral("INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                                  "VALUES('20170315',?,1,'','1001-01',?,'','','','',1,?,0,'4','03','101','0','0','')"),
                   dbFailOnError, {voucher, e.code, e.amount});
    }
    // A formula names a code through a variable holding it: the mask "#k…"
    // reads the variable, whose text is the code.
    auto variable = [](const QString& code) {
        QString name = QStringLiteral("#k");
        for (const QChar c : code) {
            name += QString::number(c.unicode());
        }
        return name;
    };
    for (const char* code : codes) {
        const QString c = QString::fromUtf8(code);
        calc.m_varSet.Add(VarItem(variable(c), QLatin1Char('"') + c + QLatin1Char('"'), 5, QString()));
    }
    // The rows a code names: the code itself and its subtree on accounts,
    // every code it begins with on items; "*" and "?" as wildcards.
    auto sum = [&](const QString& code, bool subtree) {
        QString pattern;
        for (const QChar c : code) {
            pattern += c == u'*' ? QStringLiteral(".*")
                       : c == u'?' ? QStringLiteral(".")
                                   : QRegularExpression::escape(QString(c));
        }
        const QRegularExpression named(subtree ? QStringLiteral("^(?:%1|%1-.*)$").arg(pattern)
                                               : QStringLiteral("^%1.*$").arg(pattern));
        double total = 0;
        for (const Entry& e : entries) {
            if (named.match(e.code).hasMatch()) {
                total += e.amount;
            }
        }
        return total;
    };
    auto value = [&](const QString& formula) {
        const std::string result = Eval(formula);
        if (!result.starts_with('=')) {
            ADD_FAILURE() << formula.toStdString() << ": " << result;
            return -1.0;
        }
        return result == "=" ? 0.0 : std::stod(result.substr(1));
    };
    for (const bool kept : {true, false}) {
        if (!kept) {
            SuspendJournalTotals(&db);
            ASSERT_FALSE(JournalTotalsKept(&db));
        }
        for (const char* code : codes) {
            const QString c = QString::fromUtf8(code);
            const QString v = QLatin1Char('"') + variable(c) + QLatin1Char('"');
            SCOPED_TRACE(std::string(code) + (kept ? " kept totals" : " journal"));
            const double own = sum(c, true);
            ASSERT_GT(own, 0);
            for (const char* form : {"fj(%1,3)", "nj(%1,\"3:3\")", "yjm(%1,3)", "yjc(%1,4)", "tjm(%1,3)", "tl(%1,2001,3)",
                                     "tld(%1,2001,3)"}) {
                const QString formula = QString::fromLatin1(form).arg(v);
                EXPECT_EQ(value(formula), own) << formula.toStdString();
            }
            EXPECT_EQ(value(QStringLiteral("fd(%1,3)").arg(v)), 0);
            EXPECT_EQ(value(QStringLiteral("fj(1001\\%1,3)").arg(v)), sum(c, false));
        }
        // A plain code runs on the kept statement of its shape.
        EXPECT_EQ(value(QStringLiteral("fj(771,3)")), sum(QStringLiteral("771"), true));
        EXPECT_EQ(value(QStringLiteral("yjm(771-2,3)")), sum(QStringLiteral("771-2"), true));
    }
}

} // namespace
