// The treasury tables of a year file: made at the first open, the unit codes
// of income rows repaired in the treasury edition, and a file of the
// extra-budgetary release 4.2 converted whole or not at all.
#include "budget/CZbDataType.h"
#include "fiscal/LegacyBudgetLayout.h"
#include "fiscal/TreasuryTables.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoTableDef.h"
#include "tests/common/ChildTest.h"
#include "tests/common/NarrowedTables.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/TreasuryTestTables.h"
#include "tests/treasury/TreasuryYear.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

#include <csignal>
#include <unistd.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

QStringList IndexesOf(CDaoDatabase* db, const QString& table)
{
    // Gives each index as its name with its fields in key order, for example
    // "YsMoneyUnit(KNO4,KNO,KNO0)". The tests match the list with ElementsAre, so a missing, extra
    // or reordered index or field shows up.
    CDaoTableDef def(db);
    def.Open(table);
    QStringList indexes;
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo x;
        def.GetIndexInfo(i, x);
        indexes << x.m_strName + QLatin1Char('(') + x.m_fields.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return indexes;
}

// The bank accounts of release 4.2: today's without the dates and the
// level flag, and without the index.
TableDeclaration Release42BankAccounts()
{
    // Cutting the columns out of today's declaration keeps their types and widths in step with the
    // product. MakeRelease42 inserts nine values without naming columns, so this set of nine and
    // its order must match that statement.
    return lxtest::narrowed::OnlyColumns(BankAccountTable(), "KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,Fs,KKO");
}

// The slips of release 4.2: item, department and unit by code, one operator,
// the priority as a text.
TableDeclaration Release42Slips()
{
    // Seventeen columns, filled by position in MakeRelease42: item 502, subject 201, department
    // 01, unit 001, operator 102 and priority "3". A column added or moved here needs the same
    // change in that INSERT.
    return {QStringLiteral("YsMoney"),
            {CharColumn("Fs", 1), CharColumn("DH", 5), CharColumn("T", 8), CharColumn("TT", 2), CharColumn("Mry", 40),
             CharColumn("Xm", 10), CharColumn("KNO", 10), CharColumn("Dep", 10), CharColumn("DNO", 10),
             DoubleColumn("My"), CharColumn("MNO0", 4), CharColumn("MNO1", 4), CharColumn("OPNO", 3),
             CharColumn("KTT", 2), CharColumn("Cer", 4), CharColumn("PR", 5), CharColumn("XmK", 10)}};
}

// Supplies the two things the tests share: MakeRelease42 turns an open year file back into the old
// layout, and State takes a snapshot that is compared before and after an upgrade to show that
// nothing changed.
class Upgrade : public TreasuryYear {
protected:
    // What the upgrade may touch, as comparable texts.
    QStringList State()
    {
        // The Ys tables are recorded by presence only. YsBank1 and YsMoney1 are the conversion's
        // scratch tables, listed so that one left behind by a failed run makes the snapshots
        // differ.
        QStringList out;
        for (const char* table : {"YsBank", "YsMoney", "YsXm", "YsSubt", "YsDep", "YsDw", "YsSheet", "YsMoneyBoard",
                                  "YsDwLkx", "YsBank1", "YsMoney1"}) {
            out << QString::fromLatin1(table) + (TableExists(&db, QString::fromLatin1(table)) ? QStringLiteral(" there")
                                                                                               : QStringLiteral(" missing"));
        }
        // Sorting on all four columns makes the text independent of the order in which rows were
        // stored, so rows deleted and written again with the same content compare equal.
        for (const ParamRec& row : lxtest::ParamRows(&db, {}, SortOrder::ByColumns({"CS", "CSN", "CSNA", "CSVAL"}))) {
            out << QStringLiteral("%1/%2/%3/%4").arg(row.Cs).arg(row.CsN).arg(row.CsNa, row.CsVal);
        }
        out << Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(Na)+'/'+RTrim(Path) From PRG Order By KNO"));
        out << Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(OP)+'/'+CStr(DLF)+'/'+RTrim(K0)+RTrim(K1)+RTrim(K4) "
                                    "From Subt Order By KNO"));
        out << Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(KNO0)+'/'+RTrim(KNO4) From PM Order By KNO,KNO0,KNO4"));
        return out;
    }
    void Account(const QString& code, const QString& op = QStringLiteral("0"), const QString& k4 = QString())
    {
        // The code is used twice, as the account number and inside its name: 401 becomes account
        // 401 named 科目401. By default OP is "0" and K4 is empty, which lets the conversion test
        // see both being filled in.
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                            "VALUES('%1','科目%1',1,'%2','0',1,'','','','','%3')")
                 .arg(code, op, k4));
    }
    // The tables of release 4.2 in place of the current treasury tables.
    void MakeRelease42(bool withDepartments = true)
    {
        // The current YsBank and YsMoney have to go first, because the old tables made below carry
        // the same names. The item rows and parameters 9150 and 9011 are cleared so that what is
        // found after an upgrade was written by it.
        ExecAll({"Drop Table YsBank", "Drop Table YsMoney", "Delete From PRG"});
        lxtest::DeleteParams(&db, lxtest::ParamsOf(9150) || lxtest::ParamsOf(9011));
        for (const TableDeclaration& table : {Release42ItemTypes(), Release42Subjects(), Release42Units(), Release42Sheet(),
                                              Release42SlipBoard(), Release42UnitLinks(), Release42BankAccounts(),
                                              Release42Slips()}) {
            table.Create(&db);
        }
        // The rows refer to each other: item 402 is kept by account 101 and item 502 by account
        // 501, the slip uses item 502 and the income sheet item 402. Item 303 has no account,
        // which covers the empty link.
        ExecAll({"INSERT INTO YsXm VALUES('402','101','1','0')", "INSERT INTO YsXm VALUES('502','501','1','1')",
                 "INSERT INTO YsXm VALUES('601','201','0','1')", "INSERT INTO YsXm VALUES('303','','0','0')",
                 "INSERT INTO YsSubt VALUES('101','税收收入','402')", "INSERT INTO YsSubt VALUES('201','工资','502')",
                 "INSERT INTO YsDw VALUES('001','本单位',10)", "INSERT INTO YsDw VALUES('101','下级甲',0)",
                 "INSERT INTO YsBank VALUES('0001','001','经费','6222','本单位','工行','中山路','0','102')",
                 "INSERT INTO YsMoney VALUES('0','00001','20170301','03','拨款','502','201','01','001',100,'0001','0002',"
                 "'102','','','3','502')",
                 "INSERT INTO YsSheet VALUES('20170305','0001',1,'收入','402','101','01','101',-1,50,'4','03','0')"});
        lxtest::PutParams(&db, {lxtest::Param(9150, 0, "", "3"), lxtest::Param(9150, 1, "", "2"),
                                lxtest::Param(9150, 2, "", "2"), lxtest::Param(9150, 14, "", "2")});
        // Without this table the file is an incomplete release 4.2 file, which the conversion must
        // refuse.
        if (withDepartments) {
            Release42Departments().Create(&db);
            Exec(QStringLiteral("INSERT INTO YsDep VALUES('01','办公室')"));
        }
        Account(QStringLiteral("101"));
        Account(QStringLiteral("501"));
        Account(QStringLiteral("201"));
    }
};

TEST_F(Upgrade, ANewFileHasTheTablesAndGroupsAndASecondOpenChangesNothing)
{
    Open(QStringLiteral("tvd"));
    EXPECT_THAT(IndexesOf(&db, QStringLiteral("YsBank")), ElementsAre(QStringLiteral("YsBank(KNO)")));
    EXPECT_THAT(IndexesOf(&db, QStringLiteral("YsMoney")), ElementsAre(QStringLiteral("YsMoney(Fs,DH)"), QStringLiteral("YsMoneyUnit(KNO4,KNO,KNO0)")));
    QList<int> groups;
    for (const ParamRec& row : lxtest::ParamRows(&db, lxtest::ParamsOf(9011), SortOrder::By("CSN"))) {
        groups << row.CsN;
    }
    EXPECT_THAT(groups, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO) From PRG Order By KNO")), ElementsAre("91", "92"));
    // The snapshot is taken after Open has already set the file up, so the explicit UpgradeData
    // call is a repeat and must find nothing left to do.
    const QStringList before = State();
    Module().UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_EQ(State(), before);
}

TEST_F(Upgrade, AnEarlierSlipTableGetsTheUnitIndexAndKeepsItsSlips)
{
    Open(QStringLiteral("qkd"));
    Exec(QStringLiteral("INSERT INTO YsMoney VALUES('0','00001','20170301','03',0,'拨款','501','3101','','','',"
                        "'9101',100,'0001','0002','102','','','',0)"));
    // Dropping the index leaves a slip table as it was before the unit index existed. The slip row
    // is written first, so the test can tell adding the index from making the table anew.
    Exec(QStringLiteral("Drop Index YsMoneyUnit On YsMoney"));
    ASSERT_THAT(IndexesOf(&db, QStringLiteral("YsMoney")), ElementsAre(QStringLiteral("YsMoney(Fs,DH)")));
    Module().UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_THAT(IndexesOf(&db, QStringLiteral("YsMoney")),
                ElementsAre(QStringLiteral("YsMoney(Fs,DH)"), QStringLiteral("YsMoneyUnit(KNO4,KNO,KNO0)")));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(DH)+'|'+Rtrim(KNO4)+'|'+Format(My,'0.00') From YsMoney")),
                ElementsAre(QStringLiteral("00001|9101|100.00")));
}

TEST_F(Upgrade, TheTreasuryEditionGivesShortIncomeUnitCodesTheCarrierUnit)
{
    for (const char* edition : {"tvd", "qkd"}) {
        SCOPED_TRACE(edition);
        Open(QString::fromLatin1(edition));
        // Account 401 is named as the income account by parameter 9136/0, and 9140/1 gives the
        // unit 91001 that stands in for short codes. Both parameters are in place before
        // UpgradeData runs.
        Account(QStringLiteral("401"), QStringLiteral("a"), QStringLiteral("9"));
        lxtest::PutParams(&db, {lxtest::Param(9136, 0, "", "401"), lxtest::Param(9140, 1, "本级收入承载单位", "91001")});
        ExecAll({"INSERT INTO PM(KNO,KNO0,KNO4,JC) VALUES('401','2101','92','1')",
                 "INSERT INTO PM(KNO,KNO0,KNO4,JC) VALUES('401','2102','','1')",
                 "INSERT INTO PM(KNO,KNO0,KNO4,JC) VALUES('401','2103','92002','1')",
                 "INSERT INTO PM(KNO,KNO0,KNO4,JC) VALUES('401','3101','92','1')"});
        CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), &db);
        ExecAll({"INSERT INTO YsZb(KNO0,KNO4) VALUES('0101','9')", "INSERT INTO YsZb(KNO0,KNO4) VALUES('0102','92003')"});
        Module().UpgradeData(&db, TalkInMessageBoxes());
        if (QLatin1String(edition) == QLatin1String("tvd")) {
            // "92" and the empty code are short and become 91001, while 92002 is long enough and
            // stays. 3101 keeps its "92" because its item lies outside the income group.
            EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO0)+'='+RTrim(KNO4) From PM Order By KNO0")),
                        ElementsAre("2101=91001", "2102=91001", "2103=92002", "3101=92"));
            EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO0)+'='+RTrim(KNO4) From YsZb Order By KNO0")),
                        ElementsAre("0101=91001", "0102=92003"));
        } else {
            // None of the inserted rows has 91001, so a count of 0 is enough to show that qkd
            // repaired nothing.
            EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where KNO4='91001'")), 0);
            EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where KNO4='91001'")), 0);
        }
        // The test framework calls TearDown once, after the body, so a loop that opens several
        // year files has to end each pass itself. TearDown therefore runs again after the last
        // pass and must bear it.
        TearDown();
        db.Close();
    }
}

// The open looks for short codes through the index of the unit column,
// hopping from one start of a code to the next: every short code of an
// income row is found wherever it sorts, and only those are repaired.
TEST_F(Upgrade, ShortIncomeUnitCodesAreFoundWhereverTheySort)
{
    // One pass writes the rows, runs the upgrade and compares the whole of PM as "KNO0=KNO4", so a
    // full code changed by mistake fails as surely as a short one missed.
    struct Case {
        const char* what;
        QList<std::pair<const char*, const char*>> rows;   // KNO0, KNO4
        QStringList after;
    };
    // The codes are picked for where they sort. In ASCII "@" comes just before "A", "[" just after
    // "Z" and "~" after "z", so a search that hops by next character can step over them if its
    // idea of the order differs from the engine's. Two counted characters are short; 中心 counts
    // four and stays, 中 counts two and is replaced.
    const Case cases[] = {
        {"after full codes of another start", {{"2101", "91001"}, {"2102", "91002"}, {"2103", "92"}},
         {"2101=91001", "2102=91002", "2103=91001"}},
        {"before the full codes", {{"2101", "9"}, {"2102", "91002"}}, {"2101=91001", "2102=91002"}},
        {"only outside the income group", {{"3101", "9"}, {"3102", "92"}, {"2101", "92001"}},
         {"2101=92001", "3101=9", "3102=92"}},
        {"letters compare without case", {{"2101", "9A001"}, {"2102", "9a"}}, {"2101=9A001", "2102=91001"}},
        {"a sign before the letters", {{"2101", "9@001"}, {"2102", "9["}, {"2103", "9Z001"}},
         {"2101=9@001", "2102=91001", "2103=9Z001"}},
        {"past the last letter", {{"2101", "9z001"}, {"2102", "9~"}}, {"2101=9z001", "2102=91001"}},
        // The length counts as the engine's Len counts it: a Chinese character is two.
        {"wide characters", {{"2101", "中心001"}, {"2102", "中心"}, {"2103", "中"}},
         {"2101=中心001", "2102=中心", "2103=91001"}},
        {"none", {{"2101", "91001"}, {"2102", "92001"}}, {"2101=91001", "2102=92001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(QStringLiteral("tvd"));
        Account(QStringLiteral("401"), QStringLiteral("a"), QStringLiteral("9"));
        lxtest::PutParams(&db, {lxtest::Param(9136, 0, "", "401"), lxtest::Param(9140, 1, "本级收入承载单位", "91001")});
        for (const auto& [item, unit] : c.rows) {
            // The codes are bound as parameters, so signs and Chinese characters reach the table
            // unchanged by SQL quoting.
            db.Execute(QStringLiteral("INSERT INTO PM(KNO,KNO0,KNO4,JC) VALUES('401',?,?,'1')"), dbFailOnError,
                       {QString::fromUtf8(item), QString::fromUtf8(unit)});
        }
        Module().UpgradeData(&db, TalkInMessageBoxes());
        EXPECT_EQ(Texts(QStringLiteral("Select RTrim(KNO0)+'='+RTrim(KNO4) From PM Order By KNO0")), c.after);
        TearDown();
        db.Close();
    }
}

TEST_F(Upgrade, ARelease42FileIsConvertedWhole)
{
    Open(QStringLiteral("qkd"));
    MakeRelease42();
    lxtest::UiScript ui;
    // The expected text must match the product's message letter for letter, doubled word included.
    ui.ExpectMessage(QStringLiteral("数据数据升级4.2 ---> 4.6！"), fw::IDOK);
    Module().UpgradeData(&db, TalkInMessageBoxes());
    ASSERT_EQ(ui.Transcript().size(), 1u);

    // Levels 3-2-2-2-2 for the budget subjects, three digits for units below "91"/"92".
    const QStringList levels = Params(9150);
    ASSERT_EQ(levels.size(), 26);
    // Each pass checks five rows of one group, whose numbers start at 6 times g: for g = 2 these
    // are rows 10 to 14 of the list, numbered 12 to 16. The sixth number of a group, such as 17,
    // has no row. Five groups of five and the closing row 55 make 26.
    for (int g = 0; g <= 4; ++g) {
        EXPECT_EQ(levels.mid(5 * g, 5),
                  (QStringList{QStringLiteral("%1||3").arg(6 * g), QStringLiteral("%1||2").arg(6 * g + 1),
                               QStringLiteral("%1||2").arg(6 * g + 2), QStringLiteral("%1||2").arg(6 * g + 3),
                               QStringLiteral("%1||2").arg(6 * g + 4)}));
    }
    EXPECT_EQ(levels.last(), QStringLiteral("55||3"));
    // The accounts of the item types end up in parameter 9136: 101 from item 402, 501 from item
    // 502 and 201 from item 601. Item 303 without an account leaves no trace here.
    EXPECT_THAT(Params(9136), ElementsAre("0||101", "2||501", "5||", "100|201|201"));
    // In the item types 101 has only the BK mark, 201 only BD and 501 both. The result follows
    // them: 101 gets a value in K0 alone, 201 gets 8 and 9 in K1 and K4, and 501 gets all three.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(OP)+'/'+CStr(DLF)+'/'+RTrim(K0)+','+RTrim(K1)+','+"
                                     "RTrim(K4) From Subt Where KNO In ('101','201','501') Order By KNO")),
                ElementsAre("101/a/-1/0,,", "201/a/-1/,8,9", "501/a/1/3,8,9"));
    // Own units keep their pooling ratio as a plain number.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(Na)+'/'+RTrim(Path) From PRG Order By KNO")),
                ElementsAre("0101/税收收入/", "3201/工资/", "801/办公室/", "91/本级/", "9101/本单位/10", "92/下级/",
                            "9201/下级甲/"));
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(DNO)+'/'+RTrim(T0)+'/'+RTrim(jb)+'/'+RTrim(BkNa) "
                                     "From YsBank")),
                ElementsAre("0001/9101//0/工行"));
    // The slip follows the same mapping: item 502 is replaced by its account 501, subject 201 by
    // 3201, department 01 by 801 and unit 001 by 9101. The text priority "3" is now a number.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(KNO0)+'/'+RTrim(KNO1)+'/'+RTrim(KNO4)+'/'+"
                                     "RTrim(OPNO0)+'/'+CStr(RN)+'/'+CStr(PR)+'/'+CStr(My) From YsMoney")),
                ElementsAre("501/3201/801/9101/102/0/3/100"));
    // The income sheet row arrives in PM with item 402 replaced by account 101. Its amount 50 and
    // its marks are carried over as they were.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(KNO0)+'/'+RTrim(KNO1)+'/'+RTrim(KNO4)+'/'+CStr(MY)+'/'+"
                                     "RTrim(JC)+'/'+RTrim(MK) From PM")),
                ElementsAre("101/0101/801/9201/50/0/4"));
    EXPECT_THAT(IndexesOf(&db, QStringLiteral("YsMoney")), ElementsAre(QStringLiteral("YsMoney(Fs,DH)"), QStringLiteral("YsMoneyUnit(KNO4,KNO,KNO0)")));
    for (const char* table : {"YsXm", "YsSubt", "YsDep", "YsDw", "YsSheet", "YsMoneyBoard", "YsDwLkx", "YsBank1", "YsMoney1"}) {
        EXPECT_FALSE(TableExists(&db, QString::fromLatin1(table))) << table;
    }
    // Converted once: the next open leaves it alone.
    const QStringList after = State();
    Module().UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_EQ(State(), after);
}

TEST_F(Upgrade, AFileLackingARelease42TableIsLeftAsItWas)
{
    Open(QStringLiteral("qkd"));
    MakeRelease42(false);
    const QStringList before = State();
    lxtest::UiScript ui;
    // The notice is still expected, because it comes before the conversion reaches the absent
    // table.
    ui.ExpectMessage(QStringLiteral("数据数据升级4.2 ---> 4.6！"), fw::IDOK);
    // A try block instead of EXPECT_THROW, so that the message can be checked for the name of the
    // absent table; ADD_FAILURE covers the case where nothing is thrown.
    try {
        Module().UpgradeData(&db, TalkInMessageBoxes());
        ADD_FAILURE() << "converted without YsDep";
    } catch (const CDaoException& e) {
        EXPECT_THAT(e.GetErrorMessage().toStdString(), HasSubstr("YsDep"));
    }
    EXPECT_EQ(State(), before);
}

// The 4.2 conversion's notice goes to the caller's informer before the
// work, and nothing shows on the screen.
TEST_F(Upgrade, TheConversionNoticeGoesToTheCallersInformer)
{
    Open(QStringLiteral("qkd"));
    MakeRelease42();
    lxtest::UiScript ui;
    QList<UserMessage> told;
    UserTalk talk;
    talk.tell = [&](const UserMessage& notice) {
        told << notice;
        // Runs inside the upgrade: YsXm still being there proves that the notice precedes the
        // conversion, and the check after the call proves that the conversion then took place.
        EXPECT_TRUE(TableExists(&db, QStringLiteral("YsXm")));
    };
    Module().UpgradeData(&db, talk);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("数据数据升级4.2 ---> 4.6！"));
    EXPECT_EQ(told[0].style, unsigned(fw::MB_OK | fw::MB_ICONINFORMATION));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsXm")));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The schema statements run while it is installed.
class StatementLog : public SchemaStatementObserver {
public:
    // Installs itself and remembers the observer it replaced, which the destructor puts back. Logs
    // that overlap must therefore end in the reverse order of their making, as local variables do.
    StatementLog() : m_previous(SetSchemaStatementObserver(this)) {}
    ~StatementLog() override { SetSchemaStatementObserver(m_previous); }
    void OnStatement(const QString& sql) override { statements << sql; }
    // The statements that move rows through the scratch bank-account and
    // slip tables, apart from the item codes each release maps its own way.
    QStringList ThroughScratchTables() const
    {
        QStringList out;
        for (const QString& sql : statements) {
            // For YsMoney1 only reads and whole-table statements count, so the statement that
            // fills it is not compared. Updates are left out because that is where the item codes
            // are mapped. The match is on exact case, so it depends on how the product spells its
            // keywords.
            const bool scratch = sql.contains(QLatin1String("YsBank1")) || sql.contains(QLatin1String("From YsMoney1")) ||
                                 sql.contains(QLatin1String("Table YsMoney1"));
            if (scratch && !sql.startsWith(QLatin1String("Update"))) {
                out << sql;
            }
        }
        return out;
    }
    QStringList statements;

private:
    SchemaStatementObserver* m_previous;
};

// A file of the older layout reaches today's tables through one conversion
// of what its releases share, whichever module meets it: the treasury
// module converts release 4.2 and the budget module the budget layout, both
// moving the bank accounts and slips through the same declared statements,
// each told to the schema observer; each file is converted once.
TEST_F(Upgrade, BothModulesConvertTheOlderLayoutsSharedTablesThroughTheSameSteps)
{
    Open(QStringLiteral("gkd"));
    // Answers yes to a question and drops notices, so neither conversion waits for a user.
    const UserTalk quiet{[](const UserMessage&) { return true; }, [](const UserMessage&) {}};
    // Release 4.2 through the treasury module.
    MakeRelease42();
    StatementLog release42;
    Module().Upgrade42To46(&db, quiet);
    // Ends the first recording while the log object lives on for the comparison. Otherwise the
    // statements that make the second year file would be added to it.
    SetSchemaStatementObserver(nullptr);

    // The budget layout, in another year file, through the budget module.
    const NewYearFileResult made = lxtest::MakeYearFile(app, folder, QStringLiteral("2018"), QStringLiteral("gkd"), {});
    ASSERT_EQ(made.status, NewYearFileResult::Created);
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, made.path));
    // The legacy tables use these two names as well, so today's versions must make room first.
    for (const char* table : {"YsBank", "YsMoney"}) {
        other.Execute(QStringLiteral("Drop Table ") + QString::fromLatin1(table));
    }
    for (const TableDeclaration& table : LegacyBudgetTables()) {
        table.Create(&other);
    }
    // Account, unit, bank account number and priority match those of the release 4.2 data, so one
    // set of expectations fits both files below although the old slip layouts differ.
    for (const char* sql :
         {"INSERT INTO YsXm VALUES('501','501')", "INSERT INTO YsDw VALUES('0','本级')", "INSERT INTO YsDw VALUES('001','本单位')",
          "INSERT INTO YsBank VALUES('0001','001','经费','6222','本单位','工行','中山路','0','102')",
          "INSERT INTO YsMoney VALUES('0','00001','20180301','03','拨款','501','501','201','01','','001',100,'0001','0002',"
          "'102','','','3')",
          "INSERT INTO YsSheet VALUES('20180305','0001',1,'支出','501','201','01','','001',1,50,'4','03','0')"}) {
        other.Execute(QString::fromUtf8(sql));
    }
    CZbDataType budget(Config(), LedgerItems());
    StatementLog budgetLayout;
    budget.UpgradeData(&other, quiet);
    SetSchemaStatementObserver(nullptr);

    // Guards the comparison that follows: two empty lists would be equal too and would prove
    // nothing.
    EXPECT_FALSE(release42.ThroughScratchTables().filter(QStringLiteral("From YsMoney1")).isEmpty());
    EXPECT_EQ(release42.ThroughScratchTables(), budgetLayout.ThroughScratchTables());
    for (CDaoDatabase* file : {&db, &other}) {
        EXPECT_FALSE(TableExists(file, QStringLiteral("YsXm")));
        EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(DNO)+'/'+RTrim(BkNo)+'/'+RTrim(jb) From YsBank"), 1, file),
                    ElementsAre("0001/9101/6222/0"));
        EXPECT_THAT(IndexesOf(file, QStringLiteral("YsBank")), ElementsAre(QStringLiteral("YsBank(KNO)")));
        EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(KNO4)+'/'+CStr(PR) From YsMoney"), 1, file),
                    ElementsAre("501/9101/3"));
    }
    // Once: the next open of either asks nothing and converts nothing.
    int asked = 0;
    // Counts questions but still says yes, so a conversion started by mistake would go ahead and
    // show up in the statement log as well as in the count.
    const UserTalk counting{[&asked](const UserMessage&) { return ++asked > 0; }, [](const UserMessage&) {}};
    StatementLog again;
    budget.UpgradeData(&other, counting);
    Module().UpgradeData(&db, counting);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(again.statements.filter(QStringLiteral("YsBank1")).isEmpty()) << again.statements.join(u'\n').toStdString();
    other.Close();
}

// The treasury module of a child process that ends itself in the middle of
// the conversion, after the old tables were dropped.
class KilledInConversion : public CZysDataType {
public:
    KilledInConversion() : CZysDataType(Configuration(QStringLiteral("qkd"))) {}
    void InitDimensionGroups(CDaoDatabase* db) override
    {
        // The base class does its work first, so the process dies with changes already made to the
        // file. SIGKILL cannot be caught, so no destructor or handler gets the chance to undo
        // them; what the file holds afterwards depends on the database alone.
        CZysDataType::InitDimensionGroups(db);
        ::kill(::getpid(), SIGKILL);
    }
};

// Not a test of its own but the body of the child process started by the next test. The DISABLED_
// prefix keeps it out of a normal run, where the environment variable naming the file would not be
// set.
TEST_F(Upgrade, DISABLED_ConvertAndDie)
{
    app.SetIdentity();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据数据升级4.2 ---> 4.6！"), fw::IDOK);
    CDaoDatabase file;
    ASSERT_TRUE(OpenDatabase(&file, qEnvironmentVariable("LX_CONVERT_FILE")));
    KilledInConversion module;
    // Sent before the conversion starts, so the parent can tell a child that died in the
    // conversion from one that never opened the file.
    lxtest::TellParent("converting");
    module.Upgrade42To46(&file, TalkInMessageBoxes());
}

TEST_F(Upgrade, AConversionKilledHalfWayLeavesTheFileAndRunsAgain)
{
    Open(QStringLiteral("qkd"));
    MakeRelease42();
    const QStringList before = State();
    // The application lets go of the database before it is closed, and the child then works on the
    // file without this process holding it open.
    app.SetYearDatabase(nullptr);
    db.Close();
    {
        lxtest::ChildTest child(QStringLiteral("Upgrade.DISABLED_ConvertAndDie"), {{QStringLiteral("LX_CONVERT_FILE"), path}});
        ASSERT_TRUE(child.WaitForLine("converting")) << child.Output();
        // The child has to end by being killed. A normal exit would mean the conversion never
        // reached the fatal step, and the checks on the file would say nothing.
        EXPECT_TRUE(child.Killed()) << child.Output();
    }
    ASSERT_TRUE(OpenDatabase(&db, path));
    app.SetYearDatabase(&db);
    // The interrupted run must have left no trace, scratch tables included. The rest of the test
    // shows that the file can still be converted.
    EXPECT_EQ(State(), before);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据数据升级4.2 ---> 4.6！"), fw::IDOK);
    Module().UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsXm")));
    // Exactly one converted slip: a half-finished first run whose rows had stayed would show as a
    // second one.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where KNO='501' And KNO4='9101'")), 1);
}

} // namespace
} // namespace treasurytest
