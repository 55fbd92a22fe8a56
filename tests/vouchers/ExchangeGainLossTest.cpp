// Exchange gains and losses: the latest rate of a currency, the revaluation
// of the foreign-currency accounts at the month's end with the netted
// counter lines, and the command that appends them to the voucher.
#include "tests/vouchers/VoucherEntryFixture.h"

#include "vouchers/ExchangeGainLoss.h"

#include <gmock/gmock.h>

namespace vouchertest {
namespace {

class GainLossTest : public EntryTest {
protected:
    // A journal line of the account: local amount and foreign amount.
    void Journal(const QString& month, const QString& account, int direction, double local, double foreign,
                 const QString& mark = QStringLiteral("4"), const QString& summary = QStringLiteral("x"))
    {
        Exec(QStringLiteral("INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('2017%1%2','0001',%3,'%9','%4',%5,%6,"
                            "%7,'%8','%1')")
                 .arg(month)
                 .arg(QStringLiteral("05"))
                 .arg(++m_rn)
                 .arg(account)
                 .arg(direction)
                 .arg(local)
                 .arg(foreign)
                 .arg(mark)
                 .arg(summary));
    }
    // 结转汇兑损益 chosen from the voucher's context menu, the caret in its
    // grid; then the messages expected, each with its answer.
    static void TransferFromMenu(EntryTestView* view, const QList<std::pair<QString, int>>& messages = {})
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("结转汇兑损益"));
        for (const auto& [text, answer] : messages) {
            ui.ExpectMessage(text, answer);
        }
        uitest::RightClick(view, QPoint(20, 20));
        Flush();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    static QStringList Shown(const VoucherEntryArray& lines)
    {
        QStringList texts;
        for (const VoucherEntry& line : lines) {
            texts << QStringLiteral("%1|%2|%3|%4")
                         .arg(line.account)
                         .arg(line.direction)
                         .arg(QString::number(line.amount, 'f', 2))
                         .arg(line.summary);
        }
        return texts;
    }
    QStringList TransferLog()
    {
        QStringList texts;
        LX_Dbset set(0, 0, 1, &app.GetLogDatabase());
        set.m_textNames = {QStringLiteral("Expr1000")};
        set.Open(dbOpenSnapshot, QStringLiteral("SELECT RTrim(sNote) FROM LxLog WHERE nTaskID=106"));
        for (; !set.IsEOF(); set.MoveNext()) {
            texts << set.m_texts[0];
        }
        return texts;
    }
    int m_rn = 0;
};

TEST_F(GainLossTest, TheLatestRateOnOrBeforeTheDateOfTheAccountsCurrency)
{
    Exec(QStringLiteral("INSERT INTO Wbr(WNO,T,MY1,MY2) VALUES('USD','20170320',0,700)"));
    Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN) VALUES('602','欧元存款',1,'0','2','EUR')"));
    struct Case {
        const char* date;
        const char* account;
        double rate;
    };
    const Case cases[] = {
        {"20170315", "601", 6.9},  {"20170310", "601", 6.9}, {"20170309", "601", 6.8},
        {"20161231", "601", 0},    {"20170325", "601", 0},   // a rate row of no foreign amount
        {"20170315", "101", 0},    {"20170315", "", 0},      {"20170315", "999", 0},
        {"20170315", "602", 0},    // a currency without rates
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GetLatestRate(QString::fromLatin1(c.date), QString::fromLatin1(c.account), &db), c.rate, 1e-9)
            << c.date << " " << c.account;
    }
    EXPECT_EQ(GetLatestRate(QStringLiteral("20170315"), QStringLiteral("601"), &db, 0), 0) << "the item chart has none";
    QString name, account;
    EXPECT_TRUE(LoadCurrency(QStringLiteral("USD"), name, account, &db));
    EXPECT_EQ(name, QStringLiteral("美元"));
    EXPECT_EQ(account, QStringLiteral("701"));
    EXPECT_FALSE(LoadCurrency(QStringLiteral("EUR"), name, account, &db));
}

TEST_F(GainLossTest, AGainDebitsTheAccountAndCreditsTheCurrencysGainLossAccount)
{
    Journal(QStringLiteral("03"), QStringLiteral("601"), 1, 6800, 1000);
    // A line of a later month does not count, nor does a rate after the
    // month's end; an unreviewed line of the month does (the whole balance:
    // 1,100 USD against 7,300).
    Journal(QStringLiteral("03"), QStringLiteral("601"), 1, 500, 100, QStringLiteral("0"));
    Journal(QStringLiteral("04"), QStringLiteral("601"), 1, 700, 100);
    Exec(QStringLiteral("INSERT INTO Wbr(WNO,T,MY1,MY2) VALUES('USD','20170401',100,750)"));
    VoucherEntryArray lines;
    EXPECT_EQ(ExchangeGainLossTransfer(QStringLiteral("03"), lines, &db), 2);
    EXPECT_THAT(Shown(lines), ::testing::ElementsAre(QStringLiteral("601|1|290.00|转出3月份汇兑收益"),
                                                     QStringLiteral("701|-1|290.00|转入3月份汇兑收益")));
}

TEST_F(GainLossTest, GainsAndLossesOfOneCurrencyNetInOneCounterLine)
{
    Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN) VALUES('602','美元存款二',1,'0','2','USD')"));
    Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN) VALUES('603','美元存款三',1,'0','2','USD')"));
    struct Case {
        const char* what;
        double local602;
        double local603;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"+50 and -50 net to nothing", 6850, 6950,
         {QStringLiteral("602|1|50.00|转出3月份汇兑收益"), QStringLiteral("603|-1|50.00|转出3月份汇兑损失")}},
        {"+50 and -20 leave a credit of 30", 6850, 6920,
         {QStringLiteral("602|1|50.00|转出3月份汇兑收益"), QStringLiteral("603|-1|20.00|转出3月份汇兑损失"),
          QStringLiteral("701|-1|30.00|转入3月份汇兑收益")}},
        {"two losses debit the gain/loss account", 6950, 6920,
         {QStringLiteral("701|1|70.00|转入3月份汇兑损失"), QStringLiteral("602|-1|50.00|转出3月份汇兑损失"),
          QStringLiteral("603|-1|20.00|转出3月份汇兑损失")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("Delete From P0"));
        Journal(QStringLiteral("03"), QStringLiteral("602"), 1, c.local602, 1000);
        Journal(QStringLiteral("03"), QStringLiteral("603"), 1, c.local603, 1000);
        VoucherEntryArray lines;
        ExchangeGainLossTransfer(QStringLiteral("03"), lines, &db);
        EXPECT_EQ(Shown(lines), c.expected);
    }
}

TEST_F(GainLossTest, NoRateNoBalanceOrNoCurrencyRowGivesNoCounterLine)
{
    // A currency without its WBT row: the account line alone.
    Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN) VALUES('604','港币存款',1,'0','2','HKD')"));
    Exec(QStringLiteral("INSERT INTO Wbr(WNO,T,MY1,MY2) VALUES('HKD','20170301',100,88)"));
    Journal(QStringLiteral("03"), QStringLiteral("604"), 1, 800, 1000);
    VoucherEntryArray lines;
    EXPECT_EQ(ExchangeGainLossTransfer(QStringLiteral("03"), lines, &db), 1);
    EXPECT_EQ(Shown(lines), QStringList{QStringLiteral("604|1|80.00|转出3月份汇兑收益")});

    // A balance already at the rate: nothing.
    Exec(QStringLiteral("Delete From P0"));
    Journal(QStringLiteral("03"), QStringLiteral("601"), 1, 6900, 1000);
    EXPECT_EQ(ExchangeGainLossTransfer(QStringLiteral("03"), lines, &db), 0);
    EXPECT_TRUE(lines.isEmpty());
    VoucherEntry line;
    VoucherEntryArray counters;
    EXPECT_EQ(ComputeAccountGainLoss(QStringLiteral("03"), QStringLiteral("999"), line, counters, &db), 0);
    EXPECT_EQ(ComputeAccountGainLoss(QStringLiteral("03"), QStringLiteral("602"), line, counters, &db), 0);
}

TEST_F(GainLossTest, TheCommandAppendsTheLinesAndLogsOnlyATransferThatHappened)
{
    CLxzwpzDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    Go(view, 0, CLxzwpzDoc::kSummary);
    {
        // Nothing to transfer: the message, and no log entry of a transfer.
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("没有有效的凭证分录行！"), fw::IDOK);
        Run(view, ID_EXCHANGE_TRANSFER);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_TRUE(TransferLog().isEmpty());

    Journal(QStringLiteral("03"), QStringLiteral("601"), 1, 6800, 1000);
    Run(view, ID_EXCHANGE_TRANSFER);
    ASSERT_EQ(doc->m_formEntry.nForm, 1) << "the currency account brings the quantity form";
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kAccount), QStringLiteral("601"));
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kSummary), QStringLiteral("转出3月份汇兑收益"));
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kDebit), QStringLiteral("100"));
    EXPECT_EQ(doc->RowCell(1, CLxzwpzDoc::kAccount), QStringLiteral("701"));
    EXPECT_EQ(doc->RowCell(1, CLxzwpzDoc::kCredit), QStringLiteral("100"));
    EXPECT_EQ(doc->RowCell(1, CLxzwpzDoc::kAccountName), QStringLiteral("汇兑损益"));
    EXPECT_EQ(view->Cursor().nCurRow(), 2);
    EXPECT_TRUE(view->bModified);
    EXPECT_EQ(TransferLog(), QStringList{QStringLiteral("结转汇兑损益")});
    EXPECT_NEAR(view->BalancingAmount(), 0, 1e-9);

    // A bad voucher date: its message and nothing else.
    doc->m_edited.T = QStringLiteral("20181301");
    doc->UpdateNotes(1);
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    Run(view, ID_EXCHANGE_TRANSFER);
    EXPECT_EQ(TransferLog().size(), 1);
}

// A transfer awaiting review has revalued its accounts: a later transfer,
// of its month or of a later one, revalues only what changed since.
TEST_F(GainLossTest, ATransferAwaitingReviewIsNotRevaluedAgain)
{
    Journal(QStringLiteral("02"), QStringLiteral("601"), 1, 6800, 1000);
    // February's transfer at 6.9, not reviewed: 601 借 100, 701 贷 100.
    Journal(QStringLiteral("02"), QStringLiteral("601"), 1, 100, 0, QStringLiteral("0"), QStringLiteral("转出2月份汇兑收益"));
    Journal(QStringLiteral("02"), QStringLiteral("701"), -1, 100, 0, QStringLiteral("0"), QStringLiteral("转入2月份汇兑收益"));
    VoucherEntryArray lines;
    EXPECT_EQ(ExchangeGainLossTransfer(QStringLiteral("03"), lines, &db), 0);
    EXPECT_TRUE(lines.isEmpty()) << Shown(lines).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(EarlierExchangeTransfer(QStringLiteral("02"), &db), QStringLiteral("转出2月份汇兑收益"));
    EXPECT_EQ(EarlierExchangeTransfer(QStringLiteral("03"), &db), QString());
    // Another unreviewed line is revalued with the rest of the balance.
    Journal(QStringLiteral("03"), QStringLiteral("601"), 1, 650, 100, QStringLiteral("0"));
    EXPECT_EQ(ExchangeGainLossTransfer(QStringLiteral("03"), lines, &db), 2);
    EXPECT_THAT(Shown(lines), ::testing::ElementsAre(QStringLiteral("601|1|40.00|转出3月份汇兑收益"),
                                                     QStringLiteral("701|-1|40.00|转入3月份汇兑收益")));
}

// 结转汇兑损益 made again in a month whose first transfer, stored with
// Ctrl+S, awaits review: the question, as a second depreciation run asks;
// 否 appends nothing, 是 finds nothing left to revalue (it proposed 601 借
// 100 / 701 贷 100 again without a word).
TEST_F(GainLossTest, ASecondTransferOfAMonthAsksAndNeverRevaluesTwice)
{
    Journal(QStringLiteral("01"), QStringLiteral("601"), 1, 6800, 1000);
    CLxzwpzDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    Go(view, 0, CLxzwpzDoc::kSummary);
    TransferFromMenu(view);
    ASSERT_EQ(doc->RowCell(0, CLxzwpzDoc::kAccount), QStringLiteral("601"));
    Key(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(view->bModified, 0);
    EXPECT_EQ(Texts(QStringLiteral("Select Trim(MRY)+'|'+Trim(KNO)+'|'+CStr(F)+'|'+CStr(MY)+'|'+MK From P0 "
                                   "Where MRY Like '转*' Order By RN"),
                    1),
              (QStringList{QStringLiteral("转出3月份汇兑收益|601|1|100|0"), QStringLiteral("转入3月份汇兑收益|701|-1|100|0")}));
    doc->OnCloseDocument();
    Flush();

    doc = OpenNew();
    ASSERT_TRUE(doc);
    view = View(doc);
    Go(view, 0, CLxzwpzDoc::kSummary);
    const QString asked = QStringLiteral("本期已有摘要为“转出3月份汇兑收益”的凭证，真的要再结转汇兑损益吗？");
    TransferFromMenu(view, {{asked, fw::IDNO}});
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kAccount), QString());
    TransferFromMenu(view, {{asked, fw::IDYES}, {QStringLiteral("没有有效的凭证分录行！"), fw::IDOK}});
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kAccount), QString());
    EXPECT_EQ(TransferLog(), QStringList{QStringLiteral("结转汇兑损益")});
}

// The first transfer's lines retyped to a summary of the user's own before
// Ctrl+S: the second transfer of the month still finds the account revalued,
// by what the first one booked (it asked nothing and proposed 601 借 100 /
// 701 贷 100 again).
TEST_F(GainLossTest, ATransferWhoseSummariesWereRetypedIsNotRevaluedAgain)
{
    Journal(QStringLiteral("01"), QStringLiteral("601"), 1, 6800, 1000);
    CLxzwpzDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    Go(view, 0, CLxzwpzDoc::kSummary);
    TransferFromMenu(view);
    ASSERT_EQ(doc->RowCell(0, CLxzwpzDoc::kAccount), QStringLiteral("601"));
    ASSERT_EQ(doc->RowCell(1, CLxzwpzDoc::kAccount), QStringLiteral("701"));
    const QString own = QStringLiteral("3月美元存款调汇");
    Retype(view, 0, CLxzwpzDoc::kSummary, own);
    Retype(view, 1, CLxzwpzDoc::kSummary, own);
    Key(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(view->bModified, 0);
    ASSERT_EQ(Texts(QStringLiteral("Select Trim(MRY)+'|'+Trim(KNO)+'|'+CStr(MY)+'|'+MK From P0 Where TT='03' Order By RN"), 1),
              (QStringList{own + QStringLiteral("|601|100|0"), own + QStringLiteral("|701|100|0")}));
    doc->OnCloseDocument();
    Flush();

    doc = OpenNew();
    ASSERT_TRUE(doc);
    view = View(doc);
    Go(view, 0, CLxzwpzDoc::kSummary);
    TransferFromMenu(view, {{QStringLiteral("没有有效的凭证分录行！"), fw::IDOK}});
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kAccount), QString());
    EXPECT_EQ(doc->RowCell(1, CLxzwpzDoc::kAccount), QString());

    // Once reviewed, the same: the whole balance counts, reviewed or not.
    Exec(QStringLiteral("Update P0 Set MK='4' Where TT='03'"));
    VoucherEntryArray lines;
    EXPECT_EQ(ExchangeGainLossTransfer(QStringLiteral("03"), lines, &db), 0);
}

} // namespace
} // namespace vouchertest
