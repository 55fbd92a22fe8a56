// The standard accounting-interface files of the ledger: encoding and line
// ends, account codes in the interface form, the book, account, item,
// voucher-line and balance files, texts that would break a line, and files
// that cannot be created.
#include "ledger/InterfaceExport.h"
#include "shell/COperEnv.h"
#include "tests/ledger/LedgerFixture.h"
#include "ui/UserMessageBox.h"

#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each test inserts rows straight into SUBT, CERDIR, P0, PM or PRG, calls an export function that
// writes into the out folder, and reads the files back through Bytes, Lines and Fields. Because
// the rows bypass the ledger's own entry code, a test can store states such as a line without a
// header.
class InterfaceExport : public LedgerYear {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next line builds the output path from root,
        // which this class does not set.
        LedgerYear::SetUp();
        out = root + QStringLiteral("/导出");
        QDir().mkpath(out);
        // The book file decorates these values: the unit name gets 会计账簿 appended for the book's
        // name, and the version gets 版.
        info.unitName = QStringLiteral("示范单位");
        info.fullVersion = QStringLiteral("A4.6.48");
        info.year = 2017;
    }

    // The level goes to CLAS. DL, DLF and DLW are the same for all accounts made here, so the
    // expected lines of KJKM.txt agree in class and direction. The default op "0" means no item
    // groups; with "A" or "a", the groups named by k0 and k1 apply.
    void AddAccount(const QString& code, const QString& name, int level, const QString& op = QStringLiteral("0"),
                    const QString& fz = QStringLiteral("0"), const QString& fzn = QString(),
                    const QString& k0 = QString(), const QString& k1 = QString())
    {
        db.Execute(QStringLiteral("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                  "VALUES(?,?,?,?,?,?,'0',1,0,?,?,'','','')"),
                   dbFailOnError, {code, name, level, op, fz, fzn, k0, k1});
    }
    // The date is the 15th of the month, the same as in AddLine and AddDimLine, so header and
    // lines meet on date and number. Only state "4" fills OPN with 102; any other state leaves it
    // empty, as on a voucher nobody has reviewed.
    void AddHeader(const QString& month, const QString& number, const QString& state = QStringLiteral("4"),
                   int attachments = 2)
    {
        db.Execute(QStringLiteral("INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) VALUES(?,?,'103',?,?,'0',?,?,'0')"),
                   dbFailOnError,
                   {QStringLiteral("2017") + month + QStringLiteral("15"), number,
                    state == QLatin1String("4") ? QStringLiteral("102") : QString(), attachments, state, month});
    }
    // The amount is passed without a sign and f gives the side: 1 for debit, -1 for credit. nu
    // holds the quantity or the foreign currency amount, depending on the account. The state is
    // stored apart from the header's, so an unreviewed voucher needs "0" in both calls.
    void AddLine(const QString& month, const QString& number, int rn, const QString& account, int f, double my,
                 double nu = 0, const QString& summary = QStringLiteral("摘要"), const QString& state = QStringLiteral("4"))
    {
        db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES(?,?,?,'',?,?,?,?,?,?,?,'103','0','0')"),
                   dbFailOnError,
                   {QStringLiteral("2017") + month + QStringLiteral("15"), number, rn, summary, account, f, my, nu,
                    state, month});
    }
    // Adds a sub-account line, which splits an account's amount by item. An item code starts with
    // its group digit, so 1001 and 2005 are item 001 of group 1 and item 005 of group 2, exported
    // together as 001/005.
    void AddDimLine(const QString& month, const QString& number, int rn, const QString& account, const QString& kno0,
                    const QString& kno1, int f, double my, const QString& state = QStringLiteral("4"))
    {
        db.Execute(QStringLiteral("INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                                  "VALUES(?,?,?,'分项',?,?,?,'','','',?,?,0,?,?,'103','0','0','0')"),
                   dbFailOnError,
                   {QStringLiteral("2017") + month + QStringLiteral("15"), number, rn, account, kno0, kno1, f, my,
                    state, month});
    }
    // An opening balance is a P0 row dated January 1 with an empty voucher number and line number
    // 0. It is stored on the debit side, in state 4.
    void AddOpening(const QString& account, double my)
    {
        db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES('20170101','',0,'','上年结转',?,1,?,0,'4','01','','0','0')"),
                   dbFailOnError, {account, my});
    }

    // The file is opened without text mode, so the CR LF pairs arrive exactly as written. A failed
    // open is recorded with EXPECT because ASSERT cannot be used in a function that returns a
    // value; the caller then gets an empty array.
    QByteArray Bytes(const QString& name)
    {
        QFile file(QDir(out).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    // The lines of a UTF-16 interface file, each checked to end in CR LF.
    QStringList Lines(const QString& name)
    {
        const QByteArray bytes = Bytes(name);
        EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2))) << name.toStdString();
        // Skips the two bytes of the mark and halves the rest, because fromUtf16 counts 16-bit
        // units, not bytes. The units are read in the machine's own byte order, which agrees with
        // the FF FE mark on a little-endian machine.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        // A file holding the mark and nothing else fails here, so this helper suits only files
        // expected to have at least one line.
        EXPECT_TRUE(text.endsWith(QLatin1String("\r\n"))) << name.toStdString();
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The last CR LF leaves an empty piece behind it: "a", CR LF, "b", CR LF splits into "a",
        // "b" and "". Dropping that piece makes the list size equal the number of lines.
        lines.removeLast();
        // The split has used up all proper CR LF pairs, so a CR or LF still present is a stray one
        // that came in with a text.
        for (const QString& line : lines) {
            EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) << line.toStdString();
        }
        return lines;
    }
    // Splitting on tabs alone is enough because the export turns tabs inside texts into blanks.
    // The surrounding quotes stay on, so expected text fields are written with them, while numbers
    // have none.
    static QStringList Fields(const QString& line) { return line.split(QLatin1Char('\t')); }

    // The chart of the examples: level widths 4 and 2.
    void MakeChart()
    {
        // The longest segment of each level sets its width: 2001 makes the first level 4 wide and
        // the 12 of 101-12 makes the second 2. Hence 101 is exported as 0101 and 101-1 as 010101.
        AddAccount(QStringLiteral("101"), QStringLiteral("现金"), 1);
        AddAccount(QStringLiteral("101-1"), QStringLiteral("库存现金"), 2);
        AddAccount(QStringLiteral("101-12"), QStringLiteral("备用金"), 2);
        AddAccount(QStringLiteral("2001"), QStringLiteral("应缴款项"), 1);
    }

    QString out;
    // Filled with defaults in SetUp; a test may change it before it exports.
    InterfaceBookInfo info;
};

TEST(InterfaceCodes, SegmentsArePaddedToTheirLevelWidth)
{
    // With widths 4 and 2, 101-1 becomes 0101 followed by 01. A last segment that is zero or not a
    // number adds nothing, so 101-0 and 101-a both give 101, yet a code made only of zeros keeps
    // its padded zeros. The long codes would lose digits if a segment passed through an integer or
    // a double.
    const struct {
        const char* code;
        QList<int> widths;
        const char* expected;
    } cases[] = {
        {"101-1", {4, 2}, "010101"},  {"101-12", {4, 2}, "010112"}, {"2001", {4, 2}, "2001"},
        {"101-1", {3, 2}, "10101"},   {"101-0", {3, 2}, "101"},     {"101-01-3", {3, 2, 1}, "101013"},
        {"101-a", {3, 2}, "101"},
        // Written from the digits as stored, however many: no number holds them all.
        {"12345678901234567890", {20}, "12345678901234567890"},
        {"101-12345678901234567890", {3, 20}, "10112345678901234567890"},
        {"0000000000000000000000001-1", {25, 1}, "00000000000000000000000011"},
        {"101-00000000000000000000", {3, 20}, "101"},
        // A code of zeros alone is still written.
        {"0", {3}, "000"},
        {"000-0", {3, 1}, "0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InterfaceAccountCode(QString::fromLatin1(c.code), c.widths), QString::fromLatin1(c.expected))
            << c.code;
    }
}

TEST(InterfaceCodes, TextsThatWouldBreakALineAreMadeSafe)
{
    // Quotes are doubled, and a tab or line break becomes a blank. CR LF counts as one break and
    // gives a single blank, while a CR or LF on its own gives one each.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \"\"hi\"\""},
        {"a\tb", "a b"},
        {"line1\r\nline2", "line1 line2"},
        {"x\ny\rz", "x y z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InterfaceText(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
}

TEST_F(InterfaceExport, BookFileStartsWithTheMarkAndNamesTheUnitAndCodeStructure)
{
    MakeChart();
    ASSERT_TRUE(WriteBookInfoFile(out, info, &db));
    const QByteArray bytes = Bytes(QStringLiteral("DZZB.txt"));
    // Stops the test before the first two bytes are indexed in a file that is too short.
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(uchar(bytes[0]), 0xFF);
    EXPECT_EQ(uchar(bytes[1]), 0xFE);
    // In UTF-16 the CR and LF take two bytes each. The explicit length of 4 is needed because the
    // literal contains zero bytes, which would otherwise end it after the CR.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
    const QStringList lines = Lines(QStringLiteral("DZZB.txt"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"001\"\t\"示范单位会计账簿\"")));
    // The last field, 4,2, lists the level widths worked out from the chart, so a reader can split
    // the interface codes back into levels.
    EXPECT_EQ(lines[0], QStringLiteral("\"001\"\t\"示范单位会计账簿\"\t\"示范单位\"\t\"002\"\t\"未定义\"\t\"未定义\"\t"
                                       "\"Quorel软件公司\"\t\"A4.6.48版\"\t\"2017\"\t\"人民币\"\t\"4,2\""));
}

TEST_F(InterfaceExport, AccountsFileWritesInterfaceCodesLevelsAndDimensions)
{
    MakeChart();
    // Two group columns are filled, 1 and 3, so the account is flagged "1" and its groups are
    // joined as 项目1/项目3.
    AddAccount(QStringLiteral("301"), QStringLiteral("拨款"), 1, QStringLiteral("A"), QStringLiteral("0"), QString(),
               QStringLiteral("1"), QStringLiteral("3"));
    // FZ "1" marks an account kept by quantity, and its unit 吨 shows up in the seventh field. The
    // currency account below has FZ "2", and its USD must not appear there as a unit.
    AddAccount(QStringLiteral("401"), QStringLiteral("材料"), 1, QStringLiteral("0"), QStringLiteral("1"),
               QStringLiteral("吨"));
    AddAccount(QStringLiteral("501"), QStringLiteral("美元户"), 1, QStringLiteral("0"), QStringLiteral("2"),
               QStringLiteral("USD"));
    ASSERT_TRUE(WriteAccountsFile(out, &db));
    EXPECT_THAT(Lines(QStringLiteral("KJKM.txt")),
                ElementsAre(QStringLiteral("\"0101\"\t\"现金\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\""),
                            QStringLiteral("\"010101\"\t\"库存现金\"\t2\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\""),
                            QStringLiteral("\"010112\"\t\"备用金\"\t2\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\""),
                            QStringLiteral("\"2001\"\t\"应缴款项\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\""),
                            QStringLiteral("\"0301\"\t\"拨款\"\t1\t\"1\"\t\"项目1/项目3\"\t\"资产\"\t\"\"\t\"借\""),
                            QStringLiteral("\"0401\"\t\"材料\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"吨\"\t\"借\""),
                            QStringLiteral("\"0501\"\t\"美元户\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"")));
}

TEST_F(InterfaceExport, ItemFilesOnlyForGroupsInUseAndDescriptionListsThem)
{
    AddAccount(QStringLiteral("301"), QStringLiteral("拨款"), 1, QStringLiteral("a"), QStringLiteral("0"), QString(),
               QStringLiteral("2"));
    // 2002 is inserted before 2001 to show that the item file is ordered by code. 3001 belongs to
    // group 3, which no account uses, so XM3.txt must not be made.
    Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('2002','乙项目','','')",
          "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('2001','甲项目','','')",
          "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3001','别组','','')"});
    WriteItemFiles(out, &db);
    // The group digit is cut off the item code, so 2001 is written as 001.
    EXPECT_THAT(Lines(QStringLiteral("XM2.txt")),
                ElementsAre(QStringLiteral("\"001\"\t\"甲项目\""), QStringLiteral("\"002\"\t\"乙项目\"")));
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("XM3.txt"))));

    const QString description = LedgerInterfaceDescription(&db);
    EXPECT_TRUE(description.startsWith(QStringLiteral("[电子账簿]\r\nDZZB.txt\r\n电子账簿编号,C..5\r\n")));
    // The expected text runs from the end of the accounts section to the head of the balance
    // section, so it fixes the order of the sections as well as their content. Only the group in
    // use, 2, is listed.
    EXPECT_THAT(description.toStdString(),
                HasSubstr(QStringLiteral("余额方向,C..4\r\n\r\n[辅助核算项档案]\r\n项目2\r\n\r\n[项目2]\r\nXM2.txt\r\n"
                                         "项目2编号,C..30\r\n项目2名称,C..60\r\n\r\n[科目余额及发生额]\r\n")
                              .toStdString()));
    EXPECT_TRUE(description.endsWith(QStringLiteral("记账标志,C1\r\n作废标志,C1\r\n")));
    EXPECT_THAT(description.toStdString(), HasSubstr("汇率,D13.6\r\n"));
}

TEST_F(InterfaceExport, DescriptionWithoutItemGroupsHasNoItemSection)
{
    MakeChart();
    const QString description = LedgerInterfaceDescription(&db);
    EXPECT_FALSE(description.contains(QStringLiteral("辅助核算项档案")));
    // With no groups in use, the balance section follows the accounts section directly, with just
    // one blank line between them.
    EXPECT_TRUE(description.contains(QStringLiteral("余额方向,C..4\r\n\r\n[科目余额及发生额]\r\nKMYE.txt\r\n")));
}

TEST_F(InterfaceExport, VoucherLinesPutSubAccountLinesFirstAndSkipTheirAccountsOwnLines)
{
    MakeChart();
    AddAccount(QStringLiteral("301"), QStringLiteral("拨款"), 1, QStringLiteral("a"), QStringLiteral("0"), QString(),
               QStringLiteral("1"), QStringLiteral("2"));
    AddHeader(QStringLiteral("03"), QStringLiteral("0001"));
    AddLine(QStringLiteral("03"), QStringLiteral("0001"), 1, QStringLiteral("101-1"), 1, 300);
    // This line's 300 is split below into sub-account lines of 100, 150 and 50. Writing both would
    // count the amount twice, so the account's own line is left out.
    AddLine(QStringLiteral("03"), QStringLiteral("0001"), 2, QStringLiteral("301"), -1, 300);
    AddLine(QStringLiteral("03"), QStringLiteral("0001"), 3, QStringLiteral("2001"), 1, 0);
    AddDimLine(QStringLiteral("03"), QStringLiteral("0001"), 1, QStringLiteral("301"), QStringLiteral("1001"),
               QStringLiteral("2005"), -1, 100);
    AddDimLine(QStringLiteral("03"), QStringLiteral("0001"), 2, QStringLiteral("301"), QStringLiteral("1002"),
               QStringLiteral("2005"), -1, 150);
    AddDimLine(QStringLiteral("03"), QStringLiteral("0001"), 3, QStringLiteral("301"), QStringLiteral("1001"),
               QStringLiteral("2006"), -1, 50);
    ASSERT_TRUE(ExportVoucherText(out, &db));
    const QStringList lines = Lines(QStringLiteral("JZPZ.txt"));
    // Three sub-account lines come first, then the lines of 101-1 and 2001. The line of 2001 has a
    // zero amount and is written all the same.
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QStringList f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 26) << lines[i].toStdString();
        // The line number in the file runs on over both tables, 1 to 5, and is not the stored RN,
        // which starts at 1 in each table.
        EXPECT_EQ(f[3], QString::number(i + 1));
    }
    // The first sub-account line: 301 as 0301, nothing on the debit side, 100.00 on the credit
    // side, items 001/005, 2 attachments, and the flags for posted and not void at the end.
    EXPECT_EQ(lines[0], QStringLiteral("\"20170315\"\t\"\"\t\"0001\"\t1\t\"分项\"\t\"0301\"\t0.00\t100.00\t\"\"\t0.00\t0.00\t"
                                       "0.000000\t0.0000\t0.0000\t\"001/005\"\t\"\"\t\"\"\t\"\"\t\"\"\t2\t\"103\"\t"
                                       "\"102\"\t\"102\"\t\"\"\t\"1\"\t\"0\""));
    EXPECT_EQ(Fields(lines[2])[14], QStringLiteral("\"001/006\""));
    EXPECT_EQ(Fields(lines[3])[5], QStringLiteral("\"010101\""));
    EXPECT_EQ(Fields(lines[3])[6], QStringLiteral("300.00"));
    EXPECT_EQ(Fields(lines[4])[5], QStringLiteral("\"2001\""));
}

TEST_F(InterfaceExport, QuantityAndCurrencyLinesCarryPriceAndRate)
{
    AddAccount(QStringLiteral("401"), QStringLiteral("材料"), 1, QStringLiteral("0"), QStringLiteral("1"),
               QStringLiteral("吨"));
    AddAccount(QStringLiteral("501"), QStringLiteral("美元户"), 1, QStringLiteral("0"), QStringLiteral("2"),
               QStringLiteral("USD"));
    AddHeader(QStringLiteral("01"), QStringLiteral("0001"));
    AddLine(QStringLiteral("01"), QStringLiteral("0001"), 1, QStringLiteral("401"), 1, 100, 3);
    AddLine(QStringLiteral("01"), QStringLiteral("0001"), 2, QStringLiteral("501"), -1, 683.12, 100);
    // Dividing would give 5 / 0.00000001, a price of 500000000, for a quantity that itself rounds
    // to 0.0000 in the file.
    AddLine(QStringLiteral("01"), QStringLiteral("0001"), 3, QStringLiteral("401"), 1, 5, 1e-8);
    ASSERT_TRUE(ExportVoucherText(out, &db));
    const QStringList lines = Lines(QStringLiteral("JZPZ.txt"));
    ASSERT_EQ(lines.size(), 3);
    const QStringList q = Fields(lines[0]);
    // The eight fields from index 6 are debit, credit, currency, the two currency amounts, rate,
    // quantity and price. The price is 100 / 3, rounded to 33.3333.
    EXPECT_THAT(q.mid(6, 8), ElementsAre("100.00", "0.00", "\"\"", "0.00", "0.00", "0.000000", "3.0000", "33.3333"));
    const QStringList c = Fields(lines[1]);
    // Here the 100 is a currency amount on the credit side, and the rate is 683.12 / 100 =
    // 6.831200. Quantity and price stay zero.
    EXPECT_THAT(c.mid(6, 8), ElementsAre("0.00", "683.12", "\"USD\"", "0.00", "100.00", "6.831200", "0.0000", "0.0000"));
    // A quantity too small to divide by gives no price.
    EXPECT_THAT(Fields(lines[2]).mid(11, 3), ElementsAre("0.000000", "0.0000", "0.0000"));
}

TEST_F(InterfaceExport, UnreviewedVoucherIsWrittenUnpostedAndLeftOutOfBalances)
{
    MakeChart();
    AddOpening(QStringLiteral("101-1"), 1000);
    AddHeader(QStringLiteral("01"), QStringLiteral("0001"));
    AddLine(QStringLiteral("01"), QStringLiteral("0001"), 1, QStringLiteral("101-1"), 1, 200);
    AddLine(QStringLiteral("01"), QStringLiteral("0001"), 2, QStringLiteral("2001"), -1, 200);
    AddHeader(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("0"));
    AddLine(QStringLiteral("02"), QStringLiteral("0001"), 1, QStringLiteral("101-1"), 1, 7000, 0, QStringLiteral("未审"),
            QStringLiteral("0"));
    AddHeader(QStringLiteral("03"), QStringLiteral("0001"));
    AddLine(QStringLiteral("03"), QStringLiteral("0001"), 1, QStringLiteral("101-1"), -1, 50);
    // Lines without a header around a header without lines: no voucher lines.
    AddLine(QStringLiteral("03"), QStringLiteral("0000"), 1, QStringLiteral("2001"), 1, 1, 0, QStringLiteral("孤行"),
            QStringLiteral("0"));
    AddHeader(QStringLiteral("03"), QStringLiteral("0002"));
    AddLine(QStringLiteral("03"), QStringLiteral("0009"), 1, QStringLiteral("2001"), 1, 1, 0, QStringLiteral("孤行"),
            QStringLiteral("0"));

    ASSERT_TRUE(ExportVoucherText(out, &db));
    const QStringList vouchers = Lines(QStringLiteral("JZPZ.txt"));
    // Two lines in January, one in February and one in March. Index 2 is therefore the unreviewed
    // February line.
    ASSERT_EQ(vouchers.size(), 4);
    EXPECT_EQ(Fields(vouchers[2])[24], QStringLiteral("\"0\""));
    EXPECT_EQ(Fields(vouchers[2])[21], QStringLiteral("\"\""));
    EXPECT_EQ(Fields(vouchers[0])[24], QStringLiteral("\"1\""));

    ASSERT_TRUE(ExportBalanceText(out, &db));
    const QStringList balances = Lines(QStringLiteral("KMYE.txt"));
    // Two accounts of P0, twelve months each.
    ASSERT_EQ(balances.size(), 24);
    QStringList cash;
    for (const QString& line : balances) {
        const QStringList f = Fields(line);
        ASSERT_EQ(f.size(), 16) << line.toStdString();
        if (f[0] == QLatin1String("\"010101\"")) {
            cash << line;
        }
    }
    // The lines are taken as months 1 to 12 in file order, so the count has to be right before
    // figures indexes by month.
    ASSERT_EQ(cash.size(), 12);
    // Cuts out the twelve figures of a month, which come in four groups of three. Index 0 starts
    // the opening, 3 the debit, 6 the credit and 9 the closing: for January 1000 + 200 = 1200.
    auto figures = [&](int month) { return Fields(cash[month - 1]).mid(3, 12); };
    EXPECT_THAT(Fields(cash[0]).mid(0, 3), ElementsAre("\"010101\"", "\"\"", "\"\""));
    EXPECT_EQ(figures(1)[0], QStringLiteral("1000.000000"));
    EXPECT_EQ(figures(1)[3], QStringLiteral("200.000000"));
    EXPECT_EQ(figures(1)[9], QStringLiteral("1200.000000"));
    // February holds only the unreviewed voucher: no movement, the
    // January closing carried through.
    EXPECT_EQ(figures(2)[0], QStringLiteral("1200.000000"));
    EXPECT_EQ(figures(2)[3], QStringLiteral("0.000000"));
    EXPECT_EQ(figures(2)[9], QStringLiteral("1200.000000"));
    EXPECT_EQ(figures(3)[6], QStringLiteral("50.000000"));
    // 1200 - 50 = 1150, which then stays the closing balance through December, since nothing is
    // entered after March.
    EXPECT_EQ(figures(3)[9], QStringLiteral("1150.000000"));
    EXPECT_EQ(figures(12)[9], QStringLiteral("1150.000000"));
    EXPECT_EQ(Fields(cash[11])[15], QStringLiteral("\"12\""));
}

TEST_F(InterfaceExport, RowsWithoutAVoucherNumberAreOpeningBalancesNotMovements)
{
    // An opening row stored with an empty voucher number and one whose
    // number was never set (NULL), each on an account of its own; a voucher
    // line after them.
    const struct {
        const char* account;
        // An invalid QVariant is bound as NULL, so the two cases differ only in how the missing
        // number is stored.
        QVariant number;
    } cases[] = {{"101-1", QStringLiteral("")}, {"101-12", QVariant()}};
    MakeChart();
    AddHeader(QStringLiteral("01"), QStringLiteral("0001"));
    for (const auto& c : cases) {
        db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES('20170101',?,0,'','上年结转',?,1,300,0,'4','01','','0','0')"),
                   dbFailOnError, {c.number, QString::fromUtf8(c.account)});
        AddLine(QStringLiteral("01"), QStringLiteral("0001"), 1, QString::fromUtf8(c.account), 1, 200);
    }
    ASSERT_TRUE(ExportBalanceText(out, &db));
    const QStringList lines = Lines(QStringLiteral("KMYE.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        const QString code = InterfaceAccountCode(QString::fromUtf8(c.account), {4, 2});
        QStringList january;
        for (const QString& line : lines) {
            // Picks the January line of this account. If there is none, january stays empty and
            // the size check below stops the test before it is indexed.
            if (Fields(line)[0] == QLatin1Char('"') + code + QLatin1Char('"') && Fields(line)[15] == QLatin1String("\"01\"")) {
                january = Fields(line).mid(3, 12);
            }
        }
        ASSERT_EQ(january.size(), 12);
        // The closing is 500 whether the 300 counts as opening or as movement, so the opening and
        // debit figures are the ones that tell the two apart.
        EXPECT_EQ(january[0], QStringLiteral("300.000000"));  // opening
        EXPECT_EQ(january[3], QStringLiteral("200.000000"));  // debit
        EXPECT_EQ(january[6], QStringLiteral("0.000000"));    // credit
        EXPECT_EQ(january[9], QStringLiteral("500.000000"));  // closing
    }
}

TEST_F(InterfaceExport, BalancesOfItemCombinationsFollowTheAccountRecords)
{
    AddAccount(QStringLiteral("301"), QStringLiteral("拨款"), 1, QStringLiteral("a"), QStringLiteral("0"), QString(),
               QStringLiteral("1"));
    AddHeader(QStringLiteral("01"), QStringLiteral("0001"));
    AddLine(QStringLiteral("01"), QStringLiteral("0001"), 1, QStringLiteral("301"), -1, 80);
    AddDimLine(QStringLiteral("01"), QStringLiteral("0001"), 1, QStringLiteral("301"), QStringLiteral("1007"),
               QString(), -1, 80);
    ASSERT_TRUE(ExportBalanceText(out, &db));
    const QStringList lines = Lines(QStringLiteral("KMYE.txt"));
    // Twelve months for the account as a whole, then twelve for its item combination, so index 12
    // is the combination's January.
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(Fields(lines[0])[2], QStringLiteral("\"\""));
    EXPECT_EQ(Fields(lines[12])[2], QStringLiteral("\"007\""));
    EXPECT_EQ(Fields(lines[12])[9], QStringLiteral("80.000000"));
    // The closing balance is signed with debit as positive: a credit of 80 on an opening of zero
    // closes at -80.
    EXPECT_EQ(Fields(lines[12])[12], QStringLiteral("-80.000000"));
}

// An account of twenty digits beside a short one: every file that names
// it writes its code whole, the short one padded to the same width.
TEST_F(InterfaceExport, AFullLengthAccountKeepsItsCodeInEveryFile)
{
    // Too large for a signed 64-bit integer and too long for a double to keep every digit, so a
    // numeric conversion on the way to any file would show.
    const QString code = QStringLiteral("12345678901234567890");
    AddAccount(QStringLiteral("101"), QStringLiteral("现金"), 1);
    AddAccount(code, QStringLiteral("长代码"), 1);
    AddHeader(QStringLiteral("02"), QStringLiteral("0001"));
    AddLine(QStringLiteral("02"), QStringLiteral("0001"), 1, code, 1, 300);
    AddLine(QStringLiteral("02"), QStringLiteral("0001"), 2, QStringLiteral("101"), -1, 300);
    MessageLog log;
    ShowUserMessages(ExportLedgerInterface(out, info, &db));
    // The export hands back its failures as messages, so an empty log means that all files could
    // be created.
    EXPECT_THAT(log.texts, IsEmpty());
    const QString quoted = QLatin1Char('"') + code + QLatin1Char('"');
    // The long code makes the first level 20 wide, so 101 is written behind seventeen zeros.
    const QString cash = QStringLiteral("\"00000000000000000101\"");
    const QStringList accounts = Lines(QStringLiteral("KJKM.txt"));
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(Fields(accounts[0])[0], cash);
    EXPECT_EQ(Fields(accounts[1])[0], quoted);
    EXPECT_EQ(Fields(accounts[1])[1], QStringLiteral("\"长代码\""));
    const QStringList vouchers = Lines(QStringLiteral("JZPZ.txt"));
    ASSERT_EQ(vouchers.size(), 2);
    EXPECT_EQ(Fields(vouchers[0])[5], quoted);
    EXPECT_EQ(Fields(vouchers[1])[5], cash);
    QStringList codes;
    for (const QString& line : Lines(QStringLiteral("KMYE.txt"))) {
        codes << Fields(line)[0];
    }
    EXPECT_EQ(codes.count(quoted), 12);
    EXPECT_EQ(codes.count(cash), 12);
    // Twelve lines for each code and 24 in all leave no room for a third, mangled code.
    EXPECT_EQ(codes.size(), 24);
}

TEST_F(InterfaceExport, TextsWithQuotesTabsAndLineBreaksKeepEveryLinesFieldCount)
{
    AddAccount(QStringLiteral("101"), QStringLiteral("现\"金\t箱"), 1);
    AddHeader(QStringLiteral("01"), QStringLiteral("0001"));
    AddLine(QStringLiteral("01"), QStringLiteral("0001"), 1, QStringLiteral("101"), 1, 10, 0,
            QStringLiteral("付\"款\"\t第一行\r\n第二行"));
    info.unitName = QStringLiteral("单\"位\n名");
    ASSERT_TRUE(WriteBookInfoFile(out, info, &db));
    ASSERT_TRUE(WriteAccountsFile(out, &db));
    ASSERT_TRUE(ExportVoucherText(out, &db));
    const QStringList book = Lines(QStringLiteral("DZZB.txt"));
    // A single line shows that the break inside the unit name did not start a second one.
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(Fields(book[0]).size(), 11);
    EXPECT_EQ(Fields(book[0])[2], QStringLiteral("\"单\"\"位 名\""));
    const QStringList accounts = Lines(QStringLiteral("KJKM.txt"));
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(Fields(accounts[0]).size(), 8);
    EXPECT_EQ(Fields(accounts[0])[1], QStringLiteral("\"现\"\"金 箱\""));
    const QStringList vouchers = Lines(QStringLiteral("JZPZ.txt"));
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(Fields(vouchers[0]).size(), 26);
    // Both quotes are doubled, and the tab and the CR LF become one blank each.
    EXPECT_EQ(Fields(vouchers[0])[4], QStringLiteral("\"付\"\"款\"\" 第一行 第二行\""));
}

TEST_F(InterfaceExport, FileThatCannotBeCreatedIsReportedAndTheOthersAreWritten)
{
    MakeChart();
    // A folder where the voucher file would go stops only that file.
    QDir(out).mkpath(QStringLiteral("JZPZ.txt"));
    MessageLog log;
    ShowUserMessages(ExportLedgerInterface(out, info, &db));
    EXPECT_THAT(log.texts, ElementsAre(QStringLiteral("创建记账凭证文件失败！")));
    EXPECT_EQ(Lines(QStringLiteral("DZZB.txt")).size(), 1);
    EXPECT_EQ(Lines(QStringLiteral("KJKM.txt")).size(), 4);
    // Only the file's existence is checked: the chart has no entries, so there are no balance
    // lines, and Lines would fail on a file without a line end.
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("KMYE.txt"))));
}

TEST_F(InterfaceExport, ModuleExportsIntoTheCurrentDirectoryWithTheSessionsUnit)
{
    MakeChart();
    // The module takes the unit's name from the session, not from info, so a name different from
    // 示范单位 shows which one was used.
    app.GetOperEnv().SetUnitName(QStringLiteral("会话单位"));
    // The current directory belongs to the whole process. It is put back right after the export,
    // before any check can end the test, so that later tests do not run inside this folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(out);
    app.ledger->ExportInterfaceData(*CurrentProduct());
    QDir::setCurrent(previous);
    const QStringList book = Lines(QStringLiteral("DZZB.txt"));
    ASSERT_EQ(book.size(), 1);
    EXPECT_TRUE(book[0].startsWith(QStringLiteral("\"001\"\t\"会话单位会计账簿\"")));
    for (const char* name : {"KJKM.txt", "JZPZ.txt", "KMYE.txt"}) {
        EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QString::fromLatin1(name)))) << name;
    }
    EXPECT_EQ(app.ledger->GetInterfaceDescription(), LedgerInterfaceDescription(&db));
}

// The module's export shows what failed, in file order, as error boxes.
TEST_F(InterfaceExport, ModuleExportShowsTheFilesThatFailed)
{
    MakeChart();
    // Folders block the first and the last file written, which shows both the order of the
    // messages and that the files between them are still made.
    QDir(out).mkpath(QStringLiteral("DZZB.txt"));
    QDir(out).mkpath(QStringLiteral("KMYE.txt"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(out);
    MessageLog log;
    app.ledger->ExportInterfaceData(*CurrentProduct());
    QDir::setCurrent(previous);
    EXPECT_THAT(log.texts, ElementsAre(QStringLiteral("创建电子账簿文件失败！"), QStringLiteral("创建科目余额表文件失败！")));
    // One icon is logged per box, so two entries also confirm that each failure got a box of its
    // own.
    EXPECT_THAT(log.icons, ElementsAre(unsigned(fw::MB_ICONERROR), unsigned(fw::MB_ICONERROR)));
    EXPECT_EQ(Lines(QStringLiteral("KJKM.txt")).size(), 4);
}

} // namespace
