// The lower units' income files: what is written, under which name, only
// whole; what is read back, and the refusal of files that are not sound.
#include "tests/treasury/SlipYear.h"

#include "core/DatabaseAccess.h"
#include "core/TableDeclaration.h"
#include "fiscal/CCkKm.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/TableShape.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/TreasuryTestTables.h"
#include "treasury/LowerUnitIncomeExport.h"
#include "ui/UserMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Rows entered in PM are the input, and the files land in the folder out. Write, Export and Read
// show the messages handed back to them, so a test that uses them scripts the expected boxes
// first. Tests that call WriteIncomeFile or ReadIncomeFile directly check the result or the
// message itself instead.
class IncomeFiles : public SlipYear {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("tvd"));
        // A fatal assertion inside OpenWithTables leaves only that function, so SetUp has to stop
        // here itself before it runs statements on a database that may not be open.
        if (HasFatalFailure()) {
            return;
        }
        out = root + QStringLiteral("/收入文件");
        QDir().mkpath(out);
        // Four units hang below 92. PRG keeps unit codes with a leading 9, while the export's code
        // list and the file names leave it out: 9201 is 201 there, and the code 2 stands for 92
        // with its four units.
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('92','下级','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','甲单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9202','乙单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9203','丙单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9204','丁单位','','')"});
    }
    void TearDown() override
    {
        // Hooks set by the tests capture locals and the fixture by reference. The hook has to go
        // before the base class tears down, or a statement run there could call a lambda whose
        // locals no longer exist.
        SetStatementHook({});
        SlipYear::TearDown();
    }
    // A lower unit's income row entered in the income data form.
    void Lower(const QString& unit, const QString& item, int f, double amount, const QString& month = QStringLiteral("05"))
    {
        // The month is kept in TT and may differ from the date in T, which stays 20170531: a row
        // for month 06 differs from one for 05 in TT alone. The item goes into KNO0, the unit into
        // KNO4, and f is the direction that decides the sign in the written file.
        Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                            "VALUES('20170531',%1,'0 00',1,'',%2,%3,%4,%5,0,'1','0','4','102','0')")
                 .arg(SqlQuote(month), SqlQuote(item), SqlQuote(unit))
                 .arg(f)
                 .arg(amount));
    }
    QStringList FileRows(const QString& file)
    {
        CDaoDatabase income;
        EXPECT_TRUE(OpenDatabase(&income, file));
        // A row comes back as code and amount, such as "00101|100.00". Ordering by code and then
        // amount makes the result independent of the order of the inserts.
        QStringList rows = Texts(QStringLiteral("Select Rtrim(KNO)+'|'+Format(MY,'0.00') From Xjsr Order By KNO,MY"), 1, &income);
        // Closed before returning, because a test may write the same file again.
        income.Close();
        return rows;
    }
    // A crafted file: a new database at the path holding the tables, then the statements run on it.
    QString Crafted(const QString& name, const QList<TableDeclaration>& tables, const QStringList& statements = {})
    {
        const QString file = out + QLatin1Char('/') + name;
        CDaoDatabase crafted;
        EXPECT_TRUE(CreateDatabase(&crafted, file));
        for (const TableDeclaration& table : tables) {
            table.Create(&crafted);
        }
        for (const QString& sql : statements) {
            crafted.Execute(sql);
        }
        // The file is closed before its path is handed out, so that it can be opened again as a
        // database, or as plain bytes to cut it short.
        crafted.Close();
        return file;
    }
    CCkKm Unit(const QString& code, const QString& name) const
    {
        // The name is set after construction, so a test can give the unit any name, whatever PRG
        // holds for the code.
        CCkKm unit(LedgerItems(), code);
        unit.NA = name;
        return unit;
    }
    // Hidden files are listed too, so a leftover with a hidden name is noticed, and sorting by
    // name keeps the comparisons stable.
    QStringList Files() { return QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // As the unit list's command and the load wizard do: what the store has
    // to say is shown.
    int Write(const CCkKm& unit)
    {
        UserMessage told;
        const int written = WriteIncomeFile(QStringLiteral("05"), out, unit, &db, &told);
        ShowUserMessage(told);
        return written;
    }
    // The export empties the code list it is given, so a test fills the list again before the next
    // export.
    void Export(QStringList& codes) { ShowUserMessages(ExportLowerUnitsIncome(LedgerItems().Levels(), QStringLiteral("05"), out, codes, &db)); }
    int Read(const QString& file, PmRowArray& rows)
    {
        UserMessage told;
        // The 0 picks the half of the file with the items of groups 0 and 1. A refused file gives
        // -1, with the reason in told.
        const int read = ReadIncomeFile(0, file, rows, &told);
        ShowUserMessage(told);
        return read;
    }

    // Lies directly below root, so a file that climbed one level out of it would turn up in root.
    QString out;
};

// The written amount is the row's amount with the direction turned round: F -1 with 100 gives
// 100.00, F 1 with 100 gives -100.00, and 12.345 becomes 12.35. The result is 1 although three
// rows go into the file.
TEST_F(IncomeFiles, AUnitsMonthIsWrittenSignedWithTwoDecimalsUnderItsName)
{
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), -1, 100);
    Lower(QStringLiteral("9201"), QStringLiteral("10102"), 1, 100);
    Lower(QStringLiteral("9201"), QStringLiteral("20101"), -1, 12.345);
    // Neither this row of month 06 nor the next one of unit 9202 may reach the file.
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), -1, 7, QStringLiteral("06"));
    Lower(QStringLiteral("9202"), QStringLiteral("00101"), -1, 9);
    EXPECT_EQ(WriteIncomeFile(QStringLiteral("05"), out, Unit(QStringLiteral("9201"), QStringLiteral("甲单位")), &db), 1);
    EXPECT_THAT(Files(), ElementsAre("05_201_甲单位.xjsr"));
    EXPECT_THAT(FileRows(out + QStringLiteral("/05_201_甲单位.xjsr")),
                ElementsAre("00101|100.00", "10102|-100.00", "20101|12.35"));
    // Written again: replaced.
    Exec(QStringLiteral("Update PM Set MY=50 Where KNO0='00101' And TT='05' And KNO4='9201'"));
    // The first amount changes to 50.00 and there are still three rows, so the second write does
    // not add to the first.
    EXPECT_EQ(WriteIncomeFile(QStringLiteral("05"), out, Unit(QStringLiteral("9201"), QStringLiteral("甲单位")), &db), 1);
    EXPECT_THAT(FileRows(out + QStringLiteral("/05_201_甲单位.xjsr")),
                ElementsAre("00101|50.00", "10102|-100.00", "20101|12.35"));
    // No rows: no file.
    EXPECT_EQ(WriteIncomeFile(QStringLiteral("05"), out, Unit(QStringLiteral("9203"), QStringLiteral("丙单位")), &db), 0);
    EXPECT_THAT(Files(), ElementsAre("05_201_甲单位.xjsr"));
}

// Other programs read the file: it holds the one table in the layout it always had.
TEST_F(IncomeFiles, TheWrittenFileHoldsTheIncomeTableInItsStoredLayoutAlone)
{
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), -1, 100);
    ASSERT_EQ(WriteIncomeFile(QStringLiteral("05"), out, Unit(QStringLiteral("9201"), QStringLiteral("甲单位")), &db), 1);
    CDaoDatabase income;
    ASSERT_TRUE(OpenDatabase(&income, out + QStringLiteral("/05_201_甲单位.xjsr")));
    // The text covers the order, type, size and attributes of the columns, so a change to one of
    // them in the table's declaration shows up here.
    EXPECT_EQ(lxtest::TableShape(income, QStringLiteral("Xjsr")),
              QStringLiteral("table Xjsr\n"
                             "column 0 KNO type 10 size 16 attributes 2\n"
                             "column 1 MY type 7 size 8 attributes 1"));
    QStringList tables;
    for (int i = 0; i < income.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        income.GetTableDefInfo(i, info);
        // The engine keeps tables of its own in a database file. dbSystemObject has more than one
        // bit, so the masked value is compared with the whole constant; a non-zero test would also
        // match a table that has just one of the bits.
        if ((info.m_lAttributes & dbSystemObject) != dbSystemObject) {
            tables << info.m_strName;
        }
    }
    EXPECT_THAT(tables, ElementsAre("Xjsr"));
    income.Close();
}

TEST_F(IncomeFiles, UnitNamesAreMadeSafeAndNothingIsWrittenOutsideTheFolder)
{
    struct Case {
        const char* name;
        const char* file;
    };
    // Slash, backslash, colon and tab each become one underscore. The dots of "../上级" stay, giving
    // ".._上级", which without a separator no longer leads to a parent folder.
    for (const Case& c : {Case{"../上级", "05_201_.._上级.xjsr"}, Case{"a\tb", "05_201_a_b.xjsr"},
                          Case{"甲/乙", "05_201_甲_乙.xjsr"}, Case{"甲\\乙:丙", "05_201_甲_乙_丙.xjsr"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IncomeFileName(QStringLiteral("05"), Unit(QStringLiteral("9201"), QString::fromUtf8(c.name))),
                  QString::fromUtf8(c.file));
    }
    CCkKm dotted(LedgerItems(), QStringLiteral("9201"));
    dotted.NA = QStringLiteral("x");
    // Even with no month to put in front, the name must not begin with a dot.
    EXPECT_FALSE(IncomeFileName(QString(), dotted).startsWith(QLatin1Char('.')));
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), -1, 1);
    EXPECT_EQ(WriteIncomeFile(QStringLiteral("05"), out, Unit(QStringLiteral("9201"), QStringLiteral("../../逃出")), &db), 1);
    EXPECT_THAT(Files(), ElementsAre("05_201_.._.._逃出.xjsr"));
    EXPECT_THAT(QDir(root).entryList({QStringLiteral("*.xjsr")}, QDir::Files), IsEmpty());
}

TEST_F(IncomeFiles, AnExportCutOffMidwayLeavesNoIncomeFile)
{
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), -1, 1);
    Lower(QStringLiteral("9201"), QStringLiteral("00102"), -1, 2);
    int inserts = 0;
    SetStatementHook([&](const QString& sql) {
        // The && counts only inserts into Xjsr. The first passes and the second throws, so the
        // failure comes when one row is already stored.
        if (sql.startsWith(QStringLiteral("Insert Into Xjsr"), Qt::CaseInsensitive) && ++inserts == 2) {
            throw CDaoException(3022);
        }
    });
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("创建数据文件“%1”失败！").arg(out + QStringLiteral("/05_201_甲单位.xjsr")), fw::IDOK);
    EXPECT_EQ(Write(Unit(QStringLiteral("9201"), QStringLiteral("甲单位"))), 0);
    // Neither the final name nor a partly filled file under another name may stay in the folder.
    EXPECT_THAT(Files(), IsEmpty());
}

TEST_F(IncomeFiles, TheExportNamesTheUnitsItCouldNotWrite)
{
    Lower(QStringLiteral("9204"), QStringLiteral("00101"), -1, 1);
    lxtest::UiScript ui;
    // The code 2 covers four units, of which only 9204 has a row. The other three are named two to
    // a line: a tab follows the first name of a pair, a line break the second.
    ui.ExpectMessage(QStringLiteral("已成功卸出1个单位的数据！\n以下3个单位的数据没有卸出：\n甲单位\t乙单位\n丙单位\t"), fw::IDOK);
    QStringList codes = {QStringLiteral("2")};
    Export(codes);
    EXPECT_THAT(codes, IsEmpty());
    EXPECT_THAT(Files(), ElementsAre("05_204_丁单位.xjsr"));
    // When nothing went out, the box says what the export takes.
    const QString takes = QStringLiteral("（卸出的是所选下级单位当月的收入数据：从下级单位年度文件汇入的，或在“收入数据”的"
                                         "下级单位收入表中录入的；本单位自己的收入不卸出。）");
    ui.ExpectMessage(QStringLiteral("没有卸出数据！\n以下1个单位的数据没有卸出：\n甲单位\t\n") + takes, fw::IDOK);
    codes = {QStringLiteral("201")};
    Export(codes);
    ui.ExpectMessage(QStringLiteral("没有卸出数据！\n") + takes, fw::IDOK);
    // No unit has the code 299, so there is no name to list and the explanation follows at once.
    // The code 201 above does exist but has no rows, so it is named.
    codes = {QStringLiteral("299")};
    Export(codes);
}

TEST_F(IncomeFiles, ReadingTakesOneHalfOfTheFileAsIncomeRows)
{
    const QString file = Crafted(QStringLiteral("05_201_甲.xjsr"), {IncomeFileTable()},
                                 {QStringLiteral("Insert Into Xjsr(KNO,MY) Values('00101',100)"),
                                  QStringLiteral("Insert Into Xjsr(KNO,MY) Values('10102',-2.5)"),
                                  QStringLiteral("Insert Into Xjsr(KNO,MY) Values('20101',3)")});
    PmRowArray rows;
    EXPECT_EQ(ReadIncomeFile(0, file, rows), 2);
    // The second read appends to the same array: each call returns its own count, 2 and then 1,
    // and the array ends with three rows.
    EXPECT_EQ(ReadIncomeFile(1, file, rows), 1);
    QStringList read;
    for (const PmRow& row : rows) {
        read << QStringLiteral("%1|%2|%3").arg(row.KNO0).arg(row.F).arg(row.MY);
    }
    // The direction is -1 in each row and the sign stays in the amount. An entry with F 1 and 100,
    // exported as -100, therefore comes back as F -1 with -100, which has the same net effect.
    EXPECT_THAT(read, ElementsAre("00101|-1|100", "10102|-1|-2.5", "20101|-1|3"));
}

TEST_F(IncomeFiles, CraftedFilesAreRefusedWithTheirProblem)
{
    struct Case {
        const char* what;
        QList<TableDeclaration> tables;
        QStringList statements;
        const char* problem;
    };
    const TableDeclaration table = IncomeFileTable();
    // Each case breaks one rule. A file with only a foreign table is reported for that table, not
    // for the absent Xjsr, and the doubled quote in the SQL stores a single one, hence 0010'1 in
    // the message. A null problem means that a box must appear but its wording is left open.
    const QList<Case> cases = {
        {"an extra table", {table, OtherTable()}, {}, "多余的表Other"},
        {"no income table", {OtherTable()}, {}, "多余的表Other"},
        {"a text amount", {IncomeTableWithTextAmounts()}, {QStringLiteral("Insert Into Xjsr(KNO,MY) Values('00101','abc')")},
         "收入项目00101的金额“abc”不是数"},
        {"a quote in a code", {table}, {QStringLiteral("Insert Into Xjsr(KNO,MY) Values('0010''1',1)")}, "收入项目代码“0010'1”不对"},
        {"a code of group 3", {table}, {QStringLiteral("Insert Into Xjsr(KNO,MY) Values('30101',1)")}, "收入项目代码“30101”不对"},
        {"a missing column", {IncomeTableWithoutAmounts()}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = Crafted(QString::fromUtf8(c.what) + QStringLiteral(".xjsr"), c.tables, c.statements);
        lxtest::UiScript ui;
        if (c.problem) {
            ui.ExpectMessage(QStringLiteral("数据文件“%1”不是收入数据文件：%2").arg(file, QString::fromUtf8(c.problem)), fw::IDOK);
        } else {
            ui.ExpectMessage(fw::IDOK);
        }
        PmRowArray rows;
        EXPECT_EQ(Read(file, rows), -1);
        // A refused file must leave the caller's array empty, with no rows taken over before the
        // problem was found.
        EXPECT_THAT(rows, IsEmpty());
    }
    // Cut short: not a database at all.
    const QString good = Crafted(QStringLiteral("good.xjsr"), {table}, {QStringLiteral("Insert Into Xjsr(KNO,MY) Values('00101',1)")});
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadWrite));
    // Only the first third of the bytes stays, so opening the file as a database has to fail.
    whole.resize(whole.size() / 3);
    whole.close();
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    PmRowArray rows;
    EXPECT_EQ(Read(good, rows), -1);
}

TEST_F(IncomeFiles, TheExportAndTheReadHandTheirFailuresToTheCaller)
{
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), -1, 1);
    Lower(QStringLiteral("9202"), QStringLiteral("00101"), -1, 2);
    SetStatementHook([&](const QString& sql) {
        // The insert for 9201 passes because its file does not yet stand under its final name at
        // that moment. Once it does, the next insert is the one for 9202, and that throws. The
        // test thus also relies on the name appearing only after the rows are in.
        if (sql.startsWith(QStringLiteral("Insert Into Xjsr"), Qt::CaseInsensitive) && Files().contains(QStringLiteral("05_201_甲单位.xjsr"))) {
            throw CDaoException(3022);
        }
    });
    lxtest::UiScript ui;
    QStringList codes = {QStringLiteral("2")};
    const QList<UserMessage> told = ExportLowerUnitsIncome(LedgerItems().Levels(), QStringLiteral("05"), out, codes, &db);
    SetStatementHook({});
    // Checked fatally because told[0] and told[1] are read below. The failure of 9202 comes first,
    // then the summary, which counts 9202 together with 9203 and 9204, the two without rows.
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0].text, QStringLiteral("创建数据文件“%1”失败！").arg(out + QStringLiteral("/05_202_乙单位.xjsr")));
    EXPECT_EQ(told[0].style, unsigned(fw::MB_ICONERROR));
    EXPECT_EQ(told[1].text, QStringLiteral("已成功卸出1个单位的数据！\n以下3个单位的数据没有卸出：\n乙单位\t丙单位\n丁单位\t"));
    EXPECT_EQ(told[1].style, unsigned(fw::MB_OK));
    EXPECT_THAT(Files(), ElementsAre("05_201_甲单位.xjsr"));
    const QString crafted = Crafted(QStringLiteral("extra.xjsr"), {OtherTable()});
    PmRowArray rows;
    UserMessage refused;
    EXPECT_EQ(ReadIncomeFile(0, crafted, rows, &refused), -1);
    EXPECT_EQ(refused.text, QStringLiteral("数据文件“%1”不是收入数据文件：多余的表Other").arg(crafted));
    EXPECT_EQ(refused.style, unsigned(fw::MB_ICONERROR));
    // The script expects no box at all: both functions only return their messages, and showing
    // them is left to the caller.
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace
} // namespace treasurytest
