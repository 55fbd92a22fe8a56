// The sub-account journal: inserting rows, the books' filter, openings of
// item combinations with the account's opening, totals for exchange and
// consolidation, code checks of incoming data, the column re-map and the
// deletion of loaded unit rows.
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/ParamRows.h"
#include "tests/multidim/MultidimFixture.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// Fixture for the journal tests. On top of the year that MultidimYear sets up, it adds a small
// item tree and one account that takes items in two positions. The account check can be exercised
// because 502 is not added here, and the item check because 10103 is not added either.
class Journal : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        // An item's first digit ties it to a dimension: 101, 10101 and 10102 belong to 1, and 201
        // belongs to 2. Item 101 has children, so only 10101, 10102 and 201 are lowest-level codes
        // that an opening may name.
        AddItem(QStringLiteral("101"), QStringLiteral("甲"));
        AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
        AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
        AddItem(QStringLiteral("201"), QStringLiteral("办公室"));
        // Position 0 of account 501 takes items starting with 1, position 1 items starting with 2.
        // The refusal with "1 != 2" further down depends on this order.
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2"});
    }
    void TearDown() override
    {
        // The hook goes first, before the base class takes the year down. A test that ends early
        // on a failed ASSERT may leave one installed, and its lambda can hold references to locals
        // that no longer exist.
        SetStatementHook({});
        MultidimYear::TearDown();
    }
    // Builds the row in memory only. Month, text, mark and operator are left for
    // SaveOpeningBalance to fill in. F stays 1, so a credit balance is passed as a negative
    // amount.
    PmRow Opening(const QString& item0, const QString& item1, double amount)
    {
        PmRow row;
        row.KNO = QStringLiteral("501");
        row.KNO0 = item0;
        row.KNO1 = item1;
        row.F = 1;
        row.MY = amount;
        return row;
    }
    double P0Opening()
    {
        // Sum over no rows yields Null in Jet, so the iif turns a missing opening into 0. F*MY
        // gives the signed balance whether the sign sits in the direction or in the amount.
        return Sum(QStringLiteral("Select iif(Count(*)>0,Sum(F*MY),0) From P0 Where KNO='501' And Cer=''"));
    }
};

TEST_F(Journal, NilRowsAreSkippedAndTakeNoLineNumber)
{
    PmRowArray rows;
    // The zero stands between two real amounts, so a number wasted on it would show as a gap: 7
    // has to get RN 2, not 3.
    for (double amount : {5.0, 0.0, 7.0}) {
        PmRow row;
        row.KNO = QStringLiteral("501");
        row.TT = QStringLiteral("03");
        row.Cer = QStringLiteral("0001");
        row.F = 1;
        row.MY = amount;
        rows << row;
    }
    EXPECT_EQ(InsertPmRows(0, rows, &db), 2);
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(RN),CStr(MY),Rtrim(JC) From PM Order By RN"), 3),
                ElementsAre(QStringLiteral("1|5|0"), QStringLiteral("2|7|0")));
    PmRowArray loaded;
    // Reading the voucher back gives the rows in line order, so the second element is the 7.
    EXPECT_EQ(LoadVoucherPmRows(&db, QStringLiteral("03"), QStringLiteral("0001"), loaded), 2);
    EXPECT_EQ(loaded[1].MY, 7.0);
    EXPECT_EQ(CountAccountPmRows(QStringLiteral("501"), &db), 2);
}

TEST_F(Journal, TheBooksFilter)
{
    // A code becomes a prefix match with Jet's * wildcard, so a parent item takes in its whole
    // subtree. Position i goes to column KNOi, and an empty code adds no term. With false as the
    // last argument the filter also demands Mk='4'; with true that term is dropped.
    EXPECT_EQ(BuildPmWhere(QStringLiteral("501"), {"301", "", "", "", ""}, false).Where(),
              QStringLiteral("Where JC='0' And KNO='501' And KNO0 Like '301*' And Mk='4'"));
    EXPECT_EQ(BuildPmWhere(QStringLiteral("501"), {"", "2", "", "", "9"}, true).Where(),
              QStringLiteral("Where JC='0' And KNO='501' And KNO1 Like '2*' And KNO4 Like '9*'"));
}

// The opening row names the author its caller hands in; without one it
// keeps its own operator.
TEST_F(Journal, TheOpeningRowNamesTheAuthorItsCallerHandsIn)
{
    const OpeningEntryAuthor typed{QStringLiteral("105"), false};
    const OpeningEntryAuthor carried{QStringLiteral("106"), true};
    const struct {
        const char* name;
        const OpeningEntryAuthor* author;
        const char* stored;
    } cases[] = {
        {"none", nullptr, "期 初 余 额|007"},
        {"typed", &typed, "期 初 余 额|105"},
        {"carried over", &carried, "上 年 结 转|106"},
    };
    // All passes save the same combination, and each time only one row is found. A later save
    // therefore replaces the earlier row instead of adding to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PmRow row = Opening(QStringLiteral("10101"), QStringLiteral("201"), 100);
        // The row brings its own operator, which survives only in the case with a null author. In
        // the other two the author's number overwrites 007.
        row.Opno = QStringLiteral("007");
        ASSERT_TRUE(row.SaveOpeningBalance(LedgerItems().Levels(), &db, c.author));
        EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(Mry),Rtrim(Opno) From PM Where KNO0='10101'"), 2),
                    ElementsAre(QString::fromUtf8(c.stored)));
    }

    // The module names the session's operator; this year has no predecessor.
    const OpeningEntryAuthor fromModule = app.ledger->OpeningAuthor();
    EXPECT_EQ(fromModule.operatorNo, QStringLiteral("102"));
    EXPECT_FALSE(fromModule.carriedOver);
}

TEST_F(Journal, OpeningsOfCombinationsMakeTheAccountsOpening)
{
    lxtest::UiScript ui;
    PmRow a = Opening(QStringLiteral("10101"), QStringLiteral("201"), 100);
    ASSERT_TRUE(a.SaveOpeningBalance(LedgerItems().Levels(), &db, Author()));
    PmRow b = Opening(QStringLiteral("10102"), QStringLiteral("201"), 30);
    ASSERT_TRUE(b.SaveOpeningBalance(LedgerItems().Levels(), &db, Author()));
    // Each save brings the account's opening in P0 up to date with the journal: 100 for the first
    // combination plus 30 for the second.
    EXPECT_DOUBLE_EQ(P0Opening(), 130);
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(Mry),Rtrim(TT),Rtrim(Mk),Rtrim(Opno) From PM Where KNO0='10101'"), 4),
                ElementsAre(QStringLiteral("期 初 余 额|01|4|102")));
    double amount = 0, quantity = 0;
    // The lookup goes by the row's own combination, so it returns 100 and not the account's 130.
    a.SelectOpeningBalance(amount, quantity, &db);
    EXPECT_DOUBLE_EQ(amount, 100);

    // A zero entry removes the combination's row; the account keeps the rest.
    PmRow zero = Opening(QStringLiteral("10101"), QStringLiteral("201"), 0);
    ASSERT_TRUE(zero.SaveOpeningBalance(LedgerItems().Levels(), &db, Author()));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where KNO0='10101'")), 0);
    EXPECT_DOUBLE_EQ(P0Opening(), 30);

    // A credit balance is the account's credit opening.
    PmRow credit = Opening(QStringLiteral("10101"), QStringLiteral("201"), -50);
    ASSERT_TRUE(credit.SaveOpeningBalance(LedgerItems().Levels(), &db, Author()));
    // The remaining 30 and the new -50 make -20.
    EXPECT_DOUBLE_EQ(P0Opening(), -20);
}

TEST_F(Journal, BadOpeningsAreRefusedAndWriteNothing)
{
    // The refusals in turn: an account that does not exist, an item that still has children, an
    // item that does not exist, and a second item whose first digit is 1 where the account expects
    // 2. In the middle two the second position is empty, yet the message names the first.
    const struct {
        QString account;
        QString item0;
        QString item1;
        const char* message;
    } cases[] = {
        {QStringLiteral("502"), QStringLiteral("10101"), QString(), "科目不存在，请重输!"},
        {QStringLiteral("501"), QStringLiteral("101"), QString(), "第1个子目不存在或非最代级！"},
        {QStringLiteral("501"), QStringLiteral("10103"), QString(), "第1个子目不存在或非最代级！"},
        {QStringLiteral("501"), QStringLiteral("10101"), QStringLiteral("10102"), "1 != 2\n第2个子目代码首位与核算方式不一致！"},
    };
    for (const auto& c : cases) {
        lxtest::UiScript ui;
        // The expected text is registered before the save, but the box appears only when
        // ShowUserMessage is handed the reason that the save left in why.
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        PmRow row = Opening(c.item0, c.item1, 10);
        row.KNO = c.account;
        UserMessage why;
        EXPECT_FALSE(row.SaveOpeningBalance(LedgerItems().Levels(), &db, Author(), &why)) << c.message;
        ShowUserMessage(why);
    }
    // Checked once after the loop, so a row written by any of the four cases would be found. Both
    // tables count, since a successful save writes to the journal and to P0.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where KNO='501'")), 0);
}

TEST_F(Journal, ARefusedOpeningIsHandedToTheCallerNotShown)
{
    lxtest::UiScript ui;
    PmRow row = Opening(QStringLiteral("10103"), QString(), 10);
    UserMessage why;
    EXPECT_FALSE(row.SaveOpeningBalance(LedgerItems().Levels(), &db, Author(), &why));
    EXPECT_EQ(why.text, QStringLiteral("第1个子目不存在或非最代级！"));
    EXPECT_EQ(why.style, unsigned(fw::MB_ICONERROR));
    // Without a place for the reason the refusal is still silent.
    row.KNO = QStringLiteral("502");
    EXPECT_FALSE(row.SaveOpeningBalance(LedgerItems().Levels(), &db, Author()));
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), 0);
}

TEST_F(Journal, AnOpeningWhoseAccountOpeningFailsChangesNothing)
{
    PmRow first = Opening(QStringLiteral("10101"), QStringLiteral("201"), 100);
    ASSERT_TRUE(first.SaveOpeningBalance(LedgerItems().Levels(), &db, Author()));
    // Installed only after the first save, because that one has to insert into P0 as well. From
    // here on the insert of the account's opening fails as a database error would.
    SetStatementHook([](const QString& sql) {
        if (sql.contains(QLatin1String("Insert Into P0"), Qt::CaseInsensitive)) {
            throw CDaoException(3022);
        }
    });
    PmRow second = Opening(QStringLiteral("10102"), QStringLiteral("201"), 30);
    // A database failure reaches the caller as an exception, unlike a refused entry, which returns
    // false with a reason.
    EXPECT_THROW(second.SaveOpeningBalance(LedgerItems().Levels(), &db, Author()), CDaoException);
    SetStatementHook({});
    // The journal row of the second combination and the account's opening must stand or fall
    // together: one row and 100 remain, not two rows or an opening of 0 or 130.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), 1);
    EXPECT_DOUBLE_EQ(P0Opening(), 100);
}

TEST_F(Journal, ChildOpeningBalancesSumTheirSubtrees)
{
    // Written straight to the table, past SaveOpeningBalance. The 99 belongs to a voucher in month
    // 03 and must stay out of the opening sums.
    AddPmRow(QStringLiteral("01"), QString(), QStringLiteral("501"), {"10101", "201"}, 1, 40);
    AddPmRow(QStringLiteral("01"), QString(), QStringLiteral("501"), {"10102", "201"}, -1, 15);
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, 99);
    CCkKmArray items;
    QList<double> amounts, quantities;
    bool flag = true;
    // The only child of 1 with an opening is 101, and its amount comes from the items below it: 40
    // - 15 = 25. The flag starts as true, so the false seen afterwards was set by the call.
    EXPECT_EQ(CCkKm(LedgerItems(), QStringLiteral("1")).LoadChildOpeningBalances(QStringLiteral("501"), {"", "201", "", "", ""}, 0, &db,
                                                                  items, amounts, quantities, flag),
              1);
    EXPECT_DOUBLE_EQ(amounts.value(0), 25);
    EXPECT_FALSE(flag);
    // Only items is emptied here. The list of amounts still holds 25, and the exact match below
    // requires the call to start that list afresh.
    items.clear();
    EXPECT_EQ(CCkKm(LedgerItems(), QStringLiteral("101")).LoadChildOpeningBalances(QStringLiteral("501"), {"", "201", "", "", ""}, 0,
                                                                    &db, items, amounts, quantities, flag),
              2);
    EXPECT_THAT(amounts, ElementsAre(40.0, -15.0));
}

TEST_F(Journal, TheReMapSwapsColumnsInOneStatementAndWritesNothingWithoutAChange)
{
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, 10);
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("502"), {"10101", "201"}, 1, 10);
    QStringList statements;
    // Set after the two rows are in, so that only statements issued by the re-map are collected.
    SetStatementHook([&](const QString& sql) { statements << sql; });
    // Columns are numbered from 1, so this map leaves each one in place and no statement may be
    // sent.
    RemapDimensionColumns(QStringLiteral("501"), {1, 2, 3, 4, 5}, &db);
    EXPECT_TRUE(statements.isEmpty());
    RemapDimensionColumns(QStringLiteral("501"), {2, 1, 3, 4, 5}, &db);
    SetStatementHook({});
    ASSERT_EQ(statements.size(), 1);
    // Both assignments have to share one Update, where the right-hand sides read the old row. Done
    // one after the other, the first would overwrite a code that the second still needs.
    EXPECT_TRUE(statements[0].startsWith(QLatin1String("Update PM Set KNO1=KNO0,KNO0=KNO1 Where KNO=")));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1) From PM Order By KNO"), 3),
                ElementsAre(QStringLiteral("501|201|10101"), QStringLiteral("502|10101|201")));
}

TEST_F(Journal, ConsolidationTotalsSumReviewedRowsUpToTheMonth)
{
    AddPmRow(QStringLiteral("01"), QString(), QStringLiteral("501"), {"10101"}, 1, 40);
    AddPmRow(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("501"), {"10101"}, 1, 10);
    AddPmRow(QStringLiteral("02"), QStringLiteral("0002"), QStringLiteral("501"), {"10101"}, 1, 5);
    // A code stored with a trailing blank is the same item.
    AddPmRow(QStringLiteral("02"), QStringLiteral("0003"), QStringLiteral("501 "), {"10101 "}, 1, 1);
    // Carries the mark "0" instead of 4, so its 7 must not appear in any total.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101"}, 1, 7, QStringLiteral("0"));
    // A row with JC 1 counts here, although BuildPmWhere admits only JC='0'. Its direction of -1
    // is kept in the result instead of being folded into the amount.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0000"), QStringLiteral("501"), {"10101"}, -1, 3, QStringLiteral("4"),
             QStringLiteral("1"));
    // Lies after the limit of month 03, so the 100 is left out.
    AddPmRow(QStringLiteral("04"), QStringLiteral("0001"), QStringLiteral("501"), {"10101"}, 1, 100);
    // Results for account 501 are reported under its counterpart 601.
    lxtest::PutParam(&db, ParamCode::DimCounterparts, 0, QStringLiteral("501"), QStringLiteral("601"));
    PmRowArray rows;
    EXPECT_EQ(SelectConsolidationTotals(-1, QStringLiteral("03"), rows, &db, Condition()), 3);
    QStringList shown;
    for (const PmRow& r : rows) {
        // Vouchers of a month are merged under the number 0000, as in 10 + 5 + 1 = 16 for month
        // 02. The opening keeps its empty number, shown here as a dash.
        shown << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(r.TT, r.Cer.isEmpty() ? QStringLiteral("-") : r.Cer, r.KNO,
                                                          r.KNO0)
                     .arg(r.F)
                     .arg(r.MY);
        EXPECT_EQ(r.Mk, 4);
        EXPECT_EQ(r.NU, 0);
    }
    shown.sort();
    EXPECT_THAT(shown, ElementsAre(QStringLiteral("01 - 601 10101 1 40"), QStringLiteral("02 0000 601 10101 1 16"),
                                   QStringLiteral("03 0000 601 10101 -1 3")));
    rows.clear();
    // The first argument narrows the selection: -1 gave all three totals, 0 gives two.
    EXPECT_EQ(SelectConsolidationTotals(0, QStringLiteral("03"), rows, &db, Condition()), 2);
}

// Neighbouring totals share codes at some positions and differ at others;
// each row still carries its own codes, and the account map applies to
// every run of an account.
TEST_F(Journal, ConsolidationTotalsKeepEachRowsOwnCodes)
{
    struct Posting {
        const char* month;
        const char* number;
        const char* account;
        QStringList items;
        int f;
        double amount;
    };
    // No two postings agree in month, account, items and direction, so eleven go in and eleven
    // totals come out. Numbers 0003 and 0005 differ only in direction and must stay apart as 6 and
    // 8 instead of netting to -2.
    const Posting postings[] = {
        {"01", "", "501", {"10101", "201", "", ""}, 1, 40},
        {"01", "", "501", {"10101", "202", "", ""}, 1, 2},
        {"01", "", "502", {"10101", "202", "", ""}, 1, 3},
        {"01", "", "503", {"10101", "202", "", ""}, 1, 4},
        {"02", "0001", "501", {"10102", "201", "301", ""}, 1, 10},
        {"02", "0002", "501", {"10102", "201", "302", ""}, 1, 5},
        {"02", "0003", "501", {"10102", "201", "302", "401"}, 1, 6},
        {"02", "0004", "502", {"10102", "201", "302", "401"}, -1, 7},
        {"02", "0005", "501", {"10102", "201", "302", "401"}, -1, 8},
        {"03", "0001", "502", {"10101", "", "", ""}, 1, 9},
        {"03", "0002", "501", {"10101", "", "", ""}, 1, 11},
    };
    for (const Posting& p : postings) {
        AddPmRow(QString::fromLatin1(p.month), QString::fromLatin1(p.number), QString::fromLatin1(p.account), p.items,
                 p.f, p.amount);
    }
    lxtest::PutParam(&db, ParamCode::DimCounterparts, 0, QStringLiteral("501"), QStringLiteral("601"));
    // An empty counterpart leaves the account as it is: 503 stays 503, just like 502, which has no
    // entry at all.
    lxtest::PutParam(&db, ParamCode::DimCounterparts, 1, QStringLiteral("503"), QString());
    PmRowArray rows;
    ASSERT_EQ(SelectConsolidationTotals(-1, QStringLiteral("03"), rows, &db, Condition()), 11);
    // Holds rows by reference, so the second call further down shows the changes made in between.
    const auto shown = [&rows] {
        QStringList lines;
        for (const PmRow& r : rows) {
            lines << QStringList{r.TT, r.Cer, r.KNO, r.KNO0, r.KNO1, r.KNO2, r.KNO3, QString::number(r.F),
                                 QString::number(r.MY), r.bz, r.LY}
                         .join(QLatin1Char('|'));
        }
        lines.sort();
        return lines;
    };
    // Listed in the order of a plain string sort. The bar sorts after digits and the minus sign,
    // which puts the line with 302|401 before the one where 302 is followed by an empty code.
    const QStringList expected{
        "01||502|10101|202|||1|3|0|0",           "01||503|10101|202|||1|4|0|0",
        "01||601|10101|201|||1|40|0|0",          "01||601|10101|202|||1|2|0|0",
        "02|0000|502|10102|201|302|401|-1|7|0|0", "02|0000|601|10102|201|301||1|10|0|0",
        "02|0000|601|10102|201|302|401|-1|8|0|0", "02|0000|601|10102|201|302|401|1|6|0|0",
        "02|0000|601|10102|201|302||1|5|0|0",     "03|0000|502|10101||||1|9|0|0",
        "03|0000|601|10101||||1|11|0|0",
    };
    EXPECT_EQ(shown(), expected);
    // A row changed by its reader leaves its neighbours as read.
    for (PmRow& r : rows) {
        // Matches one row, the 2 of month 01. Its neighbours have the same account or the same
        // items, so a change leaking through shared text would show up in them.
        if (r.KNO == QLatin1String("601") && r.KNO1 == QLatin1String("202")) {
            r.KNO0 += QLatin1Char('9');
            r.KNO.clear();
        }
    }
    const QStringList after = shown();
    // Six rows had item 10101 and seven had account 601; each count drops by exactly one. The bars
    // around the code keep the altered 101019 from matching.
    EXPECT_EQ(after.filter(QStringLiteral("|10101|")).size(), 5);
    EXPECT_EQ(after.filter(QStringLiteral("|601|")).size(), 6);
}

TEST(UndefinedCodes, IncomingCodesMustBeLowestLevelHere)
{
    QString out;
    EXPECT_TRUE(ListUndefinedCodes({"501", "1001-01"}, {"501", "1001", "1001-01"}, out, false));
    EXPECT_EQ(out, QString());
    // Being defined is not enough: 1001 is in the local list, but 1001-01 lies below it, so it is
    // reported.
    EXPECT_FALSE(ListUndefinedCodes({"1001", "501"}, {"501", "1001", "1001-01"}, out, false));
    EXPECT_EQ(out, QStringLiteral("1001\t"));
    // With true the codes are items, printed with a hyphen after the first digit. 10101 is unknown
    // here, and 101 has 10102 below it; the bare 1 is passed over. Each code is followed by a tab,
    // the fourth by a line break. The list from the previous call is gone, so out is rewritten
    // every time.
    EXPECT_FALSE(ListUndefinedCodes({"1", "10101", "101", "201", "202", "203", "204"}, {"101", "10102", "201"}, out, true));
    EXPECT_EQ(out, QStringLiteral("1-0101\t1-01\t2-02\t2-03\n2-04\t"));
}

TEST_F(Journal, LoadedUnitRowsGoByMonthOrYear)
{
    AddPmRow(QStringLiteral("02"), QStringLiteral("0000"), QStringLiteral("501"), {"10101", "", "", "", "901"}, 1, 10,
             QStringLiteral("4"), QStringLiteral("1"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0000"), QStringLiteral("501"), {"10101", "", "", "", "901"}, 1, 10,
             QStringLiteral("4"), QStringLiteral("1"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0000"), QStringLiteral("501"), {"10101", "", "", "", "902"}, 1, 10,
             QStringLiteral("4"), QStringLiteral("1"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "", "", "", "901"}, 1, 10);
    // Unit 01 is matched by item 901 in the fifth position. Of the month 03 rows for 901, only the
    // one with JC 1 goes; the voucher with JC 0 stays, as do unit 902 and month 02.
    app.ledger->DeleteUnitData(&db, QStringLiteral("03"), {"01"});
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(TT),Rtrim(KNO4),Rtrim(JC) From PM Order By TT,KNO4,JC"), 3),
                ElementsAre(QStringLiteral("02|901|1"), QStringLiteral("03|901|0"), QStringLiteral("03|902|1")));
    // An empty month means the whole year, so the rows of both units go from months 02 and 03. The
    // voucher with JC 0 survives again.
    DeleteLoadedUnitData(&db, QString(), {"01", "02"}, Condition());
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(TT),Rtrim(KNO4),Rtrim(JC) From PM"), 3),
                ElementsAre(QStringLiteral("03|901|0")));
}

} // namespace
