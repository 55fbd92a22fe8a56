// The voucher tables written through their declarations: every column of the
// ledger's layout mapped in its place, and rows told apart by values that
// hold a pattern character or a quote selecting exactly their own rows.
#include "ledger/JournalRow.h"
#include "ledger/LedgerSchema.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherTables.h"

#include <gmock/gmock.h>

namespace {

using namespace vouchertest;
using ::testing::ElementsAre;

using VoucherTables = VoucherYear;

// The set mixes characters that SQL or Jet patterns can read as wildcards with the quote that ends
// a text literal. Voucher numbers and template texts below are built around one of them at a time.
const char* const kOddCharacters[] = {"_", "%", "*", "?", "#", "[", "'"};

// Two declarations agree when they generate the same SQL text, so a column that is missing,
// renamed or moved in either one shows up as a differing string without a row being written.
TEST_F(VoucherTables, EveryColumnOfTheLedgersLayoutIsMappedInItsPlace)
{
    struct Case {
        const char* name;
        const TableDeclaration& mapped;
        const TableDeclaration& stored;
    };
    const Case cases[] = {
        {"CERDIR", VoucherHeaderTable().Declaration(), LedgerTable::Vouchers()},
        {"AUTDIR", TemplateCatalogueTable().Declaration(), LedgerTable::TemplateCatalogue()},
        {"AUTCER", TemplateLineTable().Declaration(), LedgerTable::TemplateLines()},
        {"P0", JournalTable().Declaration(), LedgerTable::Journal()},
    };
    for (const Case& c : cases) {
        // The trace puts the table's name into a failure message, since the same three assertions
        // serve all the cases.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mapped.CreateTableSql(), c.stored.CreateTableSql());
        EXPECT_EQ(c.mapped.CreateIndexSql(), c.stored.CreateIndexSql());
        EXPECT_EQ(c.mapped.InsertSql(), c.stored.InsertSql());
    }
}

// A file read from elsewhere may hold voucher numbers of any characters:
// counting, reading and deleting one voucher's lines touches its own only.
TEST_F(VoucherTables, AVoucherWhoseNumberHoldsAPatternCharacterIsItsOwn)
{
    QStringList numbers;
    for (const char* c : kOddCharacters) {
        numbers << QStringLiteral("0") + QString::fromUtf8(c) + QStringLiteral("01");
    }
    // Two plain neighbours join the odd numbers, which makes nine, all four characters long. Were
    // 0_01 taken as a pattern, its underscore would match any character in that place and select
    // all nine vouchers, 18 lines instead of 2.
    numbers << QStringLiteral("0x01") << QStringLiteral("0001");
    for (const QString& number : numbers) {
        JournalRow row;
        row.T = QStringLiteral("20170315");
        row.TT = QStringLiteral("03");
        row.CER = number;
        row.MK = QStringLiteral("0");
        row.KNO = QStringLiteral("101");
        row.MRY = QStringLiteral("摘要") + number;
        row.F = 1;
        row.MY = 1;
        // The row's own RN is the loop counter, so the two lines of a voucher differ in RN alone,
        // 1 and 2.
        for (row.RN = 1; row.RN <= 2; ++row.RN) {
            JournalTable().Insert(&db, row);
        }
    }
    // Counting starts only when every voucher is stored, so that a match that is too wide has
    // neighbours to hit.
    for (const QString& number : numbers) {
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(CountVoucherLines(QStringLiteral("03"), number, &db), 2);
        EXPECT_EQ(CountMonthLinesWithSummary(QStringLiteral("03"), QStringLiteral("摘要") + number, &db), 2);
        VoucherEntryArray lines;
        ASSERT_EQ(ReadVoucherLines(QStringLiteral("03"), number, lines, &db), 2);
        // The count alone cannot tell every mix-up. With # read as any digit, 0#01 would find the
        // two lines of 0001, which is also 2; the summary carries the voucher's number and gives
        // the wrong lines away.
        EXPECT_EQ(lines[0].summary, QStringLiteral("摘要") + number);
    }
    // The baseline is taken once, before the first deletion, and leaves out lines with an empty
    // voucher number.
    const int before = Count(QStringLiteral("Select Count(*) From P0 Where CER<>''"));
    for (const QString& number : numbers) {
        SCOPED_TRACE(number.toStdString());
        ASSERT_EQ(DeleteVoucher(QStringLiteral("03"), number, &db, false, lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
        EXPECT_EQ(CountVoucherLines(QStringLiteral("03"), number, &db), 0);
        // The numbers are distinct, so indexOf gives the position in the loop. With 18 lines at
        // the start, deleting the third number, at index 2, must leave 18 - 2 * 3 = 12.
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER<>''")),
                  before - 2 * (numbers.indexOf(number) + 1));
    }
}

// A review writes its state to the voucher's head and lines only, whatever
// the maker's and the reviewer's numbers hold.
TEST_F(VoucherTables, AReviewMarksItsOwnVoucherAlone)
{
    // The maker's number 1'% would end a quoted literal at its quote and match anything at its
    // percent sign. Voucher 0001 is never reviewed; it is there to show that its state stays put.
    for (const char* number : {"0001", "0002"}) {
        ASSERT_EQ(InsertVoucher(Header(QStringLiteral("03"), QString::fromLatin1(number), QStringLiteral("1'%")),
                                {Line(QStringLiteral("付款"), QStringLiteral("9901"), 1, 5),
                                 Line(QStringLiteral("付款"), QStringLiteral("9902"), -1, 5)},
                                &db),
                  1);
    }
    Exec(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP) Values('9901','现金',1,'0')"));
    Exec(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP) Values('9902','银行存款',1,'0')"));
    QString message;
    ASSERT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("0002"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              1) << message.toStdString();
    // On the head of 0002 the review turns MK from 0 to 4 and fills OPN, while 0001 keeps 0 and an
    // empty OPN. The query after it expects the same MK on both lines of each voucher.
    EXPECT_THAT(Texts(QStringLiteral("Select CER+'|'+MK+'|'+OPN From CerDir Order By CER"), 1),
                ElementsAre("0001|0|", "0002|4|102"));
    EXPECT_THAT(Texts(QStringLiteral("Select CER+'|'+MK From P0 Where CER<>'' Order By CER,RN"), 1),
                ElementsAre("0001|0", "0001|0", "0002|4", "0002|4"));
    ASSERT_EQ(CancelVoucherReview(message, QStringLiteral("03"), QStringLiteral("0002"), &db,
                                  lxtest::SessionOperatorNo(), app.ledger->Modules()), 1)
        << message.toStdString();
    // Cancelling has to undo both columns of the head: MK returns to 0 and OPN is empty again.
    EXPECT_THAT(Texts(QStringLiteral("Select CER+'|'+MK+'|'+OPN From CerDir Order By CER"), 1),
                ElementsAre("0001|0|", "0002|0|"));
}

// Entry template lines whose account masks and formulas hold pattern
// characters and quotes read back as written, each under its own template.
TEST_F(VoucherTables, TemplateLinesHoldingPatternCharactersReadBackAsWritten)
{
    // Templates are numbered 1 to 7 in the order of the characters.
    int number = 0;
    for (const char* c : kOddCharacters) {
        ++number;
        TemplateDirRecord dir;
        dir.N = QString::number(number);
        dir.NA = QStringLiteral("模板") + QString::fromUtf8(c);
        dir.bz = number % 10;
        ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(dir, &db));
        TemplateEntryRecord line;
        line.RN = QStringLiteral("1");
        line.MRY = QString::fromUtf8(c);
        line.KNO = QStringLiteral("10") + QString::fromUtf8(c) + QStringLiteral("*");
        line.F = -1;
        // The five flags come back through UsingSubText as one text, here 10101.
        line.flags = {1, 0, 1, 0, 1};
        line.FML = QStringLiteral("fj(\"10") + QString::fromUtf8(c) + QStringLiteral("\")");
        ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry(dir.N, line, &db));
    }
    // The count restarts so that each number meets the same character as on writing.
    number = 0;
    for (const char* c : kOddCharacters) {
        ++number;
        SCOPED_TRACE(c);
        TemplateDirRecord dir;
        EXPECT_EQ(dir.ReadEntryTemplates(QString::number(number), &db), QStringLiteral("模板") + QString::fromUtf8(c));
        EXPECT_EQ(dir.bz, number % 10);
        TemplateEntryArray lines;
        // The test stops here if no line came back, because the checks below index lines[0].
        ASSERT_EQ(TemplateEntryRecord::ReadTemplateEntries(QString::number(number), lines, &db), 1);
        EXPECT_EQ(lines[0].RN, QStringLiteral("1"));
        EXPECT_EQ(lines[0].MRY, QString::fromUtf8(c));
        EXPECT_EQ(lines[0].KNO, QStringLiteral("10") + QString::fromUtf8(c) + QStringLiteral("*"));
        EXPECT_EQ(lines[0].F, -1);
        EXPECT_EQ(lines[0].UsingSubText(), QStringLiteral("10101"));
        EXPECT_EQ(lines[0].FML, QStringLiteral("fj(\"10") + QString::fromUtf8(c) + QStringLiteral("\")"));
    }
    TemplateDirArray all;
    ASSERT_EQ(TemplateDirRecord::ReadAllEntryTemplates(all, &db), int(std::size(kOddCharacters)));
    EXPECT_EQ(all.first().N, QStringLiteral("1"));
    TemplateDirRecord::DeleteEntryTemplate(QStringLiteral("2"), &db);
    // Template 2 owned a single line, so six of the seven remain. A deletion that left its line
    // behind or reached into another template would give a different count.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From AutCer")), int(std::size(kOddCharacters)) - 1);
}

} // namespace
