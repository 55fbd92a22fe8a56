// Review and its cancellation: every refusal with its message, the state
// carried to the header, the lines and the other modules' rows together.
#include "tests/vouchers/VoucherFixture.h"

#include "platform/jet/CDaoException.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "vouchers/VoucherReview.h"

#include <functional>

namespace vouchertest {
namespace {

// Runs ReviewVoucher and CancelVoucherReview against the year file of VoucherYear and checks both
// the returned count and the exact message. A test puts a voucher straight into CerDir, P0 and
// Mark with Voucher, adds PM rows with SubRow where it needs them, then switches the session
// operator with LogIn before it reviews. Order matters here: the voucher is made by 102, so 103
// has to be logged in before a review can succeed. State reads header, lines and Mark back as one
// string, so a change that reached just some of the tables shows up.
class ReviewTest : public VoucherYear {
protected:
    // These accounts serve the tests below: 101 and 102 are plain leaves, while 201 has the
    // sub-account 201-01 and so can't be reviewed as a line's account.
    void SetUp() override
    {
        VoucherYear::SetUp();
        AddAccount(QStringLiteral("101"));
        AddAccount(QStringLiteral("102"));
        AddAccount(QStringLiteral("201"));
        AddAccount(QStringLiteral("201-01"));
    }
    // The defaults give an ordinary account. The tests with dimensions pass op "a" and k0 "1" for
    // account 301, whose PM rows then have to name an item in KNO0.
    void AddAccount(const QString& code, const QString& op = QStringLiteral("0"), const QString& k0 = QString())
    {
        // The code is pasted into the SQL text between apostrophes, so a code holding an
        // apostrophe can't go through here; the wildcard test binds its codes as parameters
        // instead.
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,K0,K1,K2,K3,K4) VALUES('%1','科目%1',1,'%2','0','%3','','','','')")
                 .arg(code, op, k0));
    }
    // A header made by 102 with lines written as they are given.
    void Voucher(const QString& number, const QList<VoucherEntry>& lines, const QString& month = QStringLiteral("03"))
    {
        // A failed ASSERT leaves just this helper, not the calling test, which would then go on
        // with a voucher that has no lines.
        ASSERT_EQ(InsertVoucherHeader(Header(month, number), &db), 1);
        // Raised before use, so line numbers start at 1 in the order of the list; State sorts by
        // them.
        int rn = 0;
        for (const VoucherEntry& line : lines) {
            // The lines are inserted without the checks of a normal save, which is how empty
            // summaries, unknown accounts and unbalanced amounts get into the file. Values are
            // bound, so an account such as "2'" arrives unchanged.
            db.Execute(QStringLiteral("INSERT INTO P0(T,TT,CER,MK,RN,DZ,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                                      "VALUES(?,?,?,'0',?,'',?,?,'102','0','0',?,?,?)"),
                       dbFailOnError,
                       {QStringLiteral("2017") + month + QStringLiteral("15"), month, number, ++rn, line.summary, line.account,
                        line.direction, line.amount, line.quantity});
        }
        // This row starts unreviewed with an empty reviewer. A review has to carry its state here
        // as well, and State shows it as the third part.
        Exec(QStringLiteral("INSERT INTO Mark(TT,CER,MK,REV) VALUES('%1','%2','0','')").arg(month, number));
    }
    // Month 03 is fixed, so this fits vouchers of that month only. The item goes into KNO0 and the
    // other four dimensions stay empty.
    void SubRow(const QString& number, const QString& account, int direction, double amount, const QString& item)
    {
        // RN is 1 for every row, even where the account stands on the voucher's second line.
        // Reviews still pass with such rows, so RN is not what ties a row to its line.
        db.Execute(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK) "
                                  "VALUES('20170315','03',?,1,'附',?,?,'','','','',?,?,0,'0')"),
                   dbFailOnError, {number, account, item, direction, amount});
    }
    // Reviews voucher 03 number: done when the reason is "", else refused with it.
    void ExpectReview(const QString& number, const char* reason)
    {
        // The reason is given without the voucher prefix, which is added here. It must not be a
        // null pointer, since its first character decides which outcome is expected.
        QString message;
        const int reviewed = ReviewVoucher(message, QStringLiteral("03"), number, &db, lxtest::SessionOperatorNo(), app.ledger->Modules());
        if (*reason == 0) {
            EXPECT_EQ(reviewed, 1) << message.toStdString();
        } else {
            EXPECT_EQ(reviewed, 0);
            EXPECT_EQ(message, QStringLiteral("凭证：03_") + number + QStringLiteral("\n\t") + QString::fromUtf8(reason));
        }
    }
    // Changes the operator that the following review or cancel calls pass on through
    // SessionOperatorNo.
    void LogIn(const QString& number) { app.GetOperEnv().SetOperator(number, QStringLiteral("复核")); }
    // The review state of voucher 03 number as "CERDIR MK,OPN|P0 MKs|Mark MK,REV".
    QString State(const QString& number)
    {
        // A voucher with two lines reads "0,|0,0|0," before review and "4,103|4,4|4,103" after a
        // review by 103. Without lines the middle part is empty: "0,||0,".
        const QString where = QStringLiteral(" Where TT='03' And CER='%1'").arg(number);
        return Texts(QStringLiteral("Select MK+','+OPN From CerDir") + where, 1).join(QLatin1Char(';')) + QLatin1Char('|')
            + Texts(QStringLiteral("Select Rtrim(MK) From P0") + where + QStringLiteral(" Order By RN"), 1).join(QLatin1Char(','))
            + QLatin1Char('|') + Texts(QStringLiteral("Select MK+','+REV From Mark") + where, 1).join(QLatin1Char(';'));
    }
    // One debit on 101 and one credit on 102, equal by default. Unequal arguments give a voucher
    // that is off by a chosen difference.
    static VoucherEntryArray Balanced(double debit = 100, double credit = 100)
    {
        return {Line(QStringLiteral("提现"), QStringLiteral("101"), 1, debit),
                Line(QStringLiteral("提现"), QStringLiteral("102"), -1, credit)};
    }
};

// Follows one voucher through review, a refused second review and the cancellation, comparing all
// three tables after each change.
TEST_F(ReviewTest, ReviewMarksHeaderLinesAndDependentRowsAndCancelUndoesIt)
{
    Voucher(QStringLiteral("1005"), Balanced());
    LogIn(QStringLiteral("103"));
    QString message;
    ASSERT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1005"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              1) << message.toStdString();
    EXPECT_EQ(State(QStringLiteral("1005")), QStringLiteral("4,103|4,4|4,103"));

    // The same operator tries again, so the refusal comes from the state 4 already on the voucher,
    // not from who is asking.
    EXPECT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1005"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              0);
    EXPECT_EQ(message, QStringLiteral("凭证：03_1005\n\t已经被复核！"));

    ASSERT_EQ(CancelVoucherReview(message, QStringLiteral("03"), QStringLiteral("1005"), &db,
                                  lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
    // Cancelling clears the reviewer in CerDir and Mark too, not just the state, so the voucher
    // reads as it did before the review.
    EXPECT_EQ(State(QStringLiteral("1005")), QStringLiteral("0,|0,0|0,"));
}

// One faulty voucher and the text expected after the voucher prefix. The lines come from a
// function, so they are built when the case is run.
struct Refusal {
    const char* name;
    std::function<VoucherEntryArray()> lines;
    const char* reason;
};

// The lines are chosen so that the named fault is the one reported. For "no debit" and "no credit"
// both amounts are 0 with a quantity of 1: the totals agree at 0 and the balance check can't
// answer first.
TEST_F(ReviewTest, RefusalsNameTheVoucherAndTheReasonAndWriteNothing)
{
    const auto line = [](const char* summary, const char* account, int direction, double amount, double quantity = 0) {
        return Line(QString::fromUtf8(summary), QString::fromUtf8(account), direction, amount, quantity);
    };
    // 109 was never added as an account, and 201 has a sub-account. The unbalanced pair differs by
    // 0.002, just beyond the tolerance of 0.001.
    const QList<Refusal> cases = {
        {"empty", [] { return VoucherEntryArray(); }, "为空凭证，不能复核！"},
        {"summary", [&] { return VoucherEntryArray{line("提现", "101", 1, 5), line("", "102", -1, 5)}; },
         "有空摘要的分录行，不能复核！"},
        {"unknown account", [&] { return VoucherEntryArray{line("提现", "109", 1, 5), line("提现", "102", -1, 5)}; },
         "科目：109不存在，不能复核！"},
        {"not a leaf", [&] { return VoucherEntryArray{line("提现", "101", 1, 5), line("提现", "201", -1, 5)}; },
         "科目：201非最低级，不能复核！"},
        {"unbalanced", [&] { return VoucherEntryArray{line("提现", "101", 1, 100.002), line("提现", "102", -1, 100)}; },
         "借贷不平，不能复核！"},
        {"no debit", [&] { return VoucherEntryArray{line("提现", "101", -1, 0, 1), line("提现", "102", -1, 0, 1)}; },
         "此凭证没有借方分录，不能复核！"},
        {"no credit", [&] { return VoucherEntryArray{line("提现", "101", 1, 0, 1), line("提现", "102", 1, 0, 1)}; },
         "此凭证没有贷方分录，不能复核！"},
    };
    int serial = 1;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // The vouchers of earlier cases stay in month 03, so each case needs its own number:
        // serial 1 gives "1001", serial 7 gives "1007".
        const QString number = QStringLiteral("10%1").arg(serial++, 2, 10, QLatin1Char('0'));
        // Back to the maker before the voucher is written, since the previous case left 103 logged
        // in.
        LogIn(QStringLiteral("102"));
        Voucher(number, c.lines());
        LogIn(QStringLiteral("103"));
        QString message;
        EXPECT_EQ(ReviewVoucher(message, QStringLiteral("03"), number, &db, lxtest::SessionOperatorNo(), app.ledger->Modules()), 0);
        EXPECT_EQ(message, QStringLiteral("凭证：03_") + number + QStringLiteral("\n\t") + QString::fromUtf8(c.reason));
        // The prefix covers the header's state and its empty reviewer, so it fits whatever number
        // of lines the case has.
        EXPECT_TRUE(State(number).startsWith(QStringLiteral("0,|"))) << State(number).toStdString();
    }
}

// There is no LogIn here: the session is still operator 102, who also made the voucher. A number
// that isn't stored gets the same message from review and from cancellation.
TEST_F(ReviewTest, TheMakerAndAMissingVoucherAreRefused)
{
    Voucher(QStringLiteral("1005"), Balanced());
    QString message;
    EXPECT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1005"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              0);
    EXPECT_EQ(message, QStringLiteral("凭证：03_1005\n\t操作员与复核员相同，不能复核！"));
    EXPECT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1009"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              0);
    EXPECT_EQ(message, QStringLiteral("凭证：03_1009\n\t不存在！"));
    EXPECT_EQ(CancelVoucherReview(message, QStringLiteral("03"), QStringLiteral("1009"), &db,
                                  lxtest::SessionOperatorNo(), app.ledger->Modules()), 0);
    EXPECT_EQ(message, QStringLiteral("凭证：03_1009\n\t不存在！"));
}

TEST_F(ReviewTest, BalanceToleranceIsOneThousandthAndDirectionZeroIsACredit)
{
    // Off by 0.0004, which is within the tolerance, while the 0.002 in the refusals above is not.
    Voucher(QStringLiteral("1001"), Balanced(100.0004, 100.0));
    // With amounts of 0 the balance holds either way, so the result rests on the directions. If 0
    // were not taken as a credit, this voucher would be refused for having no credit line.
    Voucher(QStringLiteral("1002"), {Line(QStringLiteral("数量"), QStringLiteral("101"), 1, 0, 2),
                                     Line(QStringLiteral("数量"), QStringLiteral("102"), 0, 0, 2)});
    LogIn(QStringLiteral("103"));
    QString message;
    EXPECT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1001"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              1) << message.toStdString();
    EXPECT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1002"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              1) << message.toStdString();
}

// The credit of 500 on account 301 has to be matched by PM rows of the same account and direction,
// and each row must name an existing lowest-level item.
TEST_F(ReviewTest, MultiDimensionalLinesMustAgreeWithTheirSubAccountRows)
{
    AddAccount(QStringLiteral("301"), QStringLiteral("a"), QStringLiteral("1"));
    Exec(QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('1001','项目一')"));
    Exec(QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('1002','项目二')"));
    // Gives 1002 an item below it, which makes 1002 itself unusable in a row.
    Exec(QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('1002-1','项目二下')"));
    const VoucherEntryArray lines = {Line(QStringLiteral("收入"), QStringLiteral("101"), 1, 500),
                                     Line(QStringLiteral("收入"), QStringLiteral("301"), -1, 500)};
    struct Case {
        const char* name;
        QList<std::pair<double, const char*>> rows;  // amount, item
        const char* reason;                          // "" passes
    };
    // The first two cases bracket the tolerance: 300 + 199.99 falls short by 0.01 and is refused,
    // 300 + 200.00005 is over by 0.00005 and passes. In "zero row" the total is exactly 500, so it
    // is the empty amount alone that refuses it.
    const QList<Case> cases = {
        {"short", {{300, "1001"}, {199.99, "1001"}}, "科目：301的分类账数和多维明细账数不一致，不能复核！"},
        {"within", {{300, "1001"}, {200.00005, "1001"}}, ""},
        {"zero row", {{500, "1001"}, {0, "1001"}}, "的附表有金额为零的行，不能复核！"},
        {"no item", {{500, ""}}, "的附表的科目该空的不空，或不空的却空，不能复核！"},
        {"unknown item", {{500, "1009"}}, "的附表中有非法科目，不能复核！"},
        {"item not a leaf", {{500, "1002"}}, "的附表中有非最低级的科目，不能复核！"},
    };
    int serial = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QStringLiteral("10%1").arg(serial++, 2, 10, QLatin1Char('0'));
        LogIn(QStringLiteral("102"));
        Voucher(number, lines);
        for (const auto& [amount, item] : c.rows) {
            SubRow(number, QStringLiteral("301"), -1, amount, QString::fromUtf8(item));
        }
        LogIn(QStringLiteral("103"));
        QString message;
        const int reviewed = ReviewVoucher(message, QStringLiteral("03"), number, &db, lxtest::SessionOperatorNo(), app.ledger->Modules());
        if (*c.reason == 0) {
            EXPECT_EQ(reviewed, 1) << message.toStdString();
            // A passing review leaves the PM rows at "0", one for each row written.
            EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(MK) From PM Where CER='%1'").arg(number), 1),
                      QStringList(c.rows.size(), QStringLiteral("0")))
                << "PM follows only through a module's rule";
        } else {
            EXPECT_EQ(reviewed, 0);
            EXPECT_EQ(message, QStringLiteral("凭证：03_") + number + QStringLiteral("\n\t") + QString::fromUtf8(c.reason));
        }
    }
}

// Item codes carry no separator: each level adds its own fixed count of
// digits after the group digit, so with levels of three and one digits
// "10021" stands below "1002", and "1002" is no lowest-level item.
TEST_F(ReviewTest, AnItemIsLowestLevelByTheItemsItsCodeLeads)
{
    AddAccount(QStringLiteral("301"), QStringLiteral("a"), QStringLiteral("1"));
    // "1" leads all the other codes and "1002" leads two of them, so both are refused. "10021",
    // "10022" and "1003" lead nothing and pass.
    for (const char* item : {"1", "1002", "10021", "10022", "1003"}) {
        db.Execute(QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES(?,'项目')"), dbFailOnError, {QString::fromUtf8(item)});
    }
    struct Case {
        const char* item;
        const char* reason; // "" passes
    };
    const Case cases[] = {
        {"1002", "的附表中有非最低级的科目，不能复核！"},
        {"10021", ""},
        {"10022", ""},
        {"1003", ""},
        {"1", "的附表中有非最低级的科目，不能复核！"},
    };
    int serial = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString number = QStringLiteral("30%1").arg(serial++, 2, 10, QLatin1Char('0'));
        LogIn(QStringLiteral("102"));
        Voucher(number, {Line(QStringLiteral("收入"), QStringLiteral("101"), 1, 80),
                         Line(QStringLiteral("收入"), QStringLiteral("301"), -1, 80)});
        SubRow(number, QStringLiteral("301"), -1, 80, QString::fromUtf8(c.item));
        LogIn(QStringLiteral("103"));
        ExpectReview(number, c.reason);
    }
}

// An account holding the wildcards of either dialect (_ % * ? # [) or an
// apostrophe is a leaf by its own sub-accounts only: "21-01" stands where
// those wildcards would match.
TEST_F(ReviewTest, AnAccountIsALeafByItsOwnSubAccountsWhateverItsCodeHolds)
{
    // Taken as a pattern, "2?" followed by a separator would also match "21-01", and the account
    // would wrongly seem to have a sub-account. All of these have none of their own and must pass.
    const QStringList leaves{"2?", "2#", "2*", "2_", "2%", "2'", "2[1"};
    // "3?-1" is a real sub-account of "3?", so the special character must not hide it either.
    for (const QString& code : leaves + QStringList{"21", "21-01", "3?", "3?-1"}) {
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,K0,K1,K2,K3,K4) VALUES(?,'科目',1,'0','0','','','','','')"),
                   dbFailOnError, {code});
    }
    struct Case {
        QString account;
        const char* reason; // "" passes
    };
    QList<Case> cases;
    for (const QString& code : leaves) {
        cases.append({code, ""});
    }
    cases.append({QStringLiteral("3?"), "科目：3?非最低级，不能复核！"});
    // "2" begins many of the stored codes but is no account itself, so it has to be reported as
    // unknown rather than as not lowest-level.
    cases.append({QStringLiteral("2"), "科目：2不存在，不能复核！"});
    int serial = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        const QString number = QStringLiteral("20%1").arg(serial++, 2, 10, QLatin1Char('0'));
        LogIn(QStringLiteral("102"));
        Voucher(number, {Line(QStringLiteral("转账"), c.account, 1, 10), Line(QStringLiteral("转账"), QStringLiteral("101"), -1, 10)});
        LogIn(QStringLiteral("103"));
        ExpectReview(number, c.reason);
    }
}

TEST_F(ReviewTest, ASubAccountRowMatchingNoLineRefusesEvenOrdinaryVouchers)
{
    Voucher(QStringLiteral("1005"), Balanced());
    // The voucher debits 101, but this row credits it, so no line answers to the row. The account
    // has no dimensions, which shows that the check isn't limited to those that do.
    SubRow(QStringLiteral("1005"), QStringLiteral("101"), -1, 100, QString());
    LogIn(QStringLiteral("103"));
    QString message;
    EXPECT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1005"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              0);
    EXPECT_EQ(message, QStringLiteral("凭证：03_1005\n\t附表中有隐藏的非法记录行，不能复核！"));
}

TEST_F(ReviewTest, OnlyTheReviewerCancelsAndOnlyWhileTheMonthIsOpen)
{
    // Two vouchers in neighbouring months, so that closing month 02 can block one and leave the
    // other free.
    Voucher(QStringLiteral("1001"), Balanced(), QStringLiteral("02"));
    Voucher(QStringLiteral("1005"), Balanced());
    LogIn(QStringLiteral("103"));
    QString message;
    EXPECT_EQ(CancelVoucherReview(message, QStringLiteral("03"), QStringLiteral("1005"), &db,
                                  lxtest::SessionOperatorNo(), app.ledger->Modules()), 0);
    EXPECT_EQ(message, QStringLiteral("凭证：03_1005\n\t没有被复核！不必取消它的复核！"));
    ASSERT_EQ(ReviewVoucher(message, QStringLiteral("02"), QStringLiteral("1001"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              1);
    ASSERT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1005"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              1);

    // 102 made the voucher and 104 has no part in it; neither may cancel what 103 reviewed.
    for (const char* other : {"102", "104"}) {
        LogIn(QString::fromLatin1(other));
        EXPECT_EQ(CancelVoucherReview(message, QStringLiteral("03"), QStringLiteral("1005"), &db,
                                      lxtest::SessionOperatorNo(), app.ledger->Modules()), 0);
        EXPECT_EQ(message, QStringLiteral("凭证：03_1005\n\t非您复核的凭证，不能取消它的复核！"));
    }
    LogIn(QStringLiteral("103"));
    // MM is the last closed month. With 2, voucher 02_1001 is locked even for its reviewer, while
    // 03_1005 can still be cancelled.
    Exec(QStringLiteral("Update SYSTAB Set MM=2"));
    EXPECT_EQ(CancelVoucherReview(message, QStringLiteral("02"), QStringLiteral("1001"), &db,
                                  lxtest::SessionOperatorNo(), app.ledger->Modules()), 0);
    EXPECT_EQ(message, QStringLiteral("凭证：02_1001\n\t已被月结，不能取消它的复核！"));
    EXPECT_EQ(CancelVoucherReview(message, QStringLiteral("03"), QStringLiteral("1005"), &db,
                                  lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
    // With month 02 open again the same cancellation succeeds, so the earlier refusal had left the
    // review in place.
    Exec(QStringLiteral("Update SYSTAB Set MM=1"));
    EXPECT_EQ(CancelVoucherReview(message, QStringLiteral("02"), QStringLiteral("1001"), &db,
                                  lxtest::SessionOperatorNo(), app.ledger->Modules()), 1) << message.toStdString();
}

// A database error must reach the caller as an exception, not as a 0 with a message, and the
// writes made before it must be undone. This is tried in both directions, from unreviewed and from
// reviewed.
TEST_F(ReviewTest, AnEngineErrorInTheWritesLeavesEveryTableAsItWas)
{
    Voucher(QStringLiteral("1005"), Balanced());
    LogIn(QStringLiteral("103"));
    QString message;
    app.slips->broken = true;
    EXPECT_THROW(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1005"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
                 CDaoException);
    EXPECT_EQ(State(QStringLiteral("1005")), QStringLiteral("0,|0,0|0,"));

    // The failure is switched off for one real review, because the cancellation below needs a
    // reviewed voucher to start from.
    app.slips->broken = false;
    ASSERT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("1005"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              1);
    app.slips->broken = true;
    EXPECT_THROW(CancelVoucherReview(message, QStringLiteral("03"), QStringLiteral("1005"), &db,
                                     lxtest::SessionOperatorNo(), app.ledger->Modules()), CDaoException);
    // Still fully reviewed by 103 in all three tables: the failed cancellation took back none of
    // it.
    EXPECT_EQ(State(QStringLiteral("1005")), QStringLiteral("4,103|4,4|4,103"));
}

} // namespace
} // namespace vouchertest
