// A month of one voucher as users do it: operator 101 builds a small chart,
// types a voucher of three lines with the keyboard, balances it with F2 and
// saves it; operator 102 reviews it with F11; the month is closed. The year
// file and the operation log then hold what happened.
#include "tests/vouchers/VoucherEntryFixture.h"

#include "ledger/CZwSubt.h"
#include "ledger/MonthCloseDialog.h"
#include "tests/common/Controls.h"

#include <gmock/gmock.h>

namespace vouchertest {
namespace {

using ::testing::UnorderedElementsAre;

// Adds to the entry fixture what one long scenario needs: accounts made through the ledger's own
// class, head fields retyped key by key, and the operation log read back. The phases stay in one
// test because each works on the rows the one before it left.
class ScenarioTest : public EntryTest {
protected:
    void AddAccount(const QString& code, const QString& name, int level)
    {
        // The account goes in through CZwSubt and not by plain SQL. ASSERT_TRUE leaves only this
        // helper, so the accounts after a failed one are still tried; code and message in the
        // failure text tell them apart.
        CZwSubt account(CZwSubt::kAccounts);
        account.SetKeyHolders(app.ledger->Modules());
        account.Code() = code;
        account.Name() = name;
        account.Level() = level;
        account.Auxiliary() = QStringLiteral("0");
        account.UnitOrCurrency() = QString();
        ASSERT_TRUE(account.Insert(&db)) << code.toStdString() << " " << account.LastMessage().toStdString();
    }
    // The head field retyped with the keyboard.
    static void TypeField(CLxzwpzView* view, const QString& name, const QString& text)
    {
        GoField(view, name);
        Key(view, Qt::Key_End);
        // End puts the caret behind the old text and Backspace eats it from the right. Eight
        // presses clear up to eight characters, twice the longest text typed here, 2017.
        for (int i = 0; i < 8; ++i) {
            Key(view, Qt::Key_Backspace);
        }
        Type(view, text);
    }
    QStringList Log()
    {
        QStringList texts;
        // Texts() reads the year file, so the log database gets a set of its own. Expr1000 is the
        // name Jet gives the first unnamed expression of a SELECT, and the column is bound by it.
        LX_Dbset set(0, 0, 1, &app.GetLogDatabase());
        set.m_textNames = {QStringLiteral("Expr1000")};
        // CStr is needed because + between a number and a text would make Jet try to add them. A
        // row comes out as "105|新增凭证：01_0001".
        set.Open(dbOpenSnapshot, QStringLiteral("SELECT CStr(nTaskID)+'|'+RTrim(sNote) FROM LxLog WHERE nTaskID>100 "
                                                "Order By sT,nTaskID"));
        for (; !set.IsEOF(); set.MoveNext()) {
            texts << set.m_texts[0];
        }
        return texts;
    }
};

TEST_F(ScenarioTest, OneVoucherTypedBalancedSavedReviewedAndItsMonthClosed)
{
    // The fixture logs in 102, so the maker needs an operator row of his own.
    Exec(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','员101','')"));
    Grant({QStringLiteral("0111"), QStringLiteral("0114"), QStringLiteral("0116")}, QStringLiteral("101"));
    AddAccount(QStringLiteral("1001"), QStringLiteral("库存现金"), 1);
    AddAccount(QStringLiteral("1002"), QStringLiteral("银行存款"), 1);
    // The second level sits under 1002; the account name checked in line three of the voucher
    // joins both levels.
    AddAccount(QStringLiteral("1002-1"), QStringLiteral("工商银行"), 2);
    AddAccount(QStringLiteral("5001"), QStringLiteral("管理费用"), 1);

    // 101 types the voucher.
    auto* doc = static_cast<CLxzwpzDoc*>(voucher->OpenForm(voucher->m_forms.first(), 0, 1, 0));
    Flush();
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Cursor().szCurArea(), QStringLiteral("HEAD")) << "a new voucher starts on its number";
    TypeField(view, QStringLiteral("制证年"), QStringLiteral("2017"));
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("01"));
    TypeField(view, QStringLiteral("制证日"), QStringLiteral("15"));
    TypeField(view, QStringLiteral("附件数"), QStringLiteral("2"));
    // Year and month are typed before the number is asked for, since numbers run within a month.
    // January is still empty, so F2 gives 0001.
    GoField(view, QStringLiteral("凭证号"));
    Key(view, Qt::Key_F2);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0001"));
    EXPECT_EQ(doc->m_edited.TT, QStringLiteral("01"));

    Go(view, 0, CLxzwpzDoc::kSummary);
    Type(view, QStringLiteral("报销差旅费"));
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("5001"));
    // One stop lies between account and debit: two Tabs reach the debit, three the credit.
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("300"));
    Key(view, Qt::Key_Tab);
    // Return on the credit opens the next line, and the row index proves it before more is typed.
    Key(view, Qt::Key_Return);
    ASSERT_EQ(view->Cursor().nCurRow(), 1);
    Key(view, Qt::Key_F2);  // the summary of the line above
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("1001"));
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("100"));
    Key(view, Qt::Key_Return);
    ASSERT_EQ(view->Cursor().nCurRow(), 2);
    Key(view, Qt::Key_F2);
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("1002-1"));
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    // Debit 300 less the credit 100 already typed leaves 200 for this line.
    Key(view, Qt::Key_F2);  // the balancing credit
    EXPECT_EQ(doc->RowCell(2, CLxzwpzDoc::kCredit), QStringLiteral("200"));
    EXPECT_EQ(doc->RowCell(2, CLxzwpzDoc::kAccountName), QStringLiteral("银行存款/工商银行"));
    EXPECT_NEAR(view->BalancingAmount(), 0, 1e-9);
    Key(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(view->bModified, 0);
    EXPECT_EQ(Texts(QStringLiteral("Select T+'|'+TT+'|'+CER+'|'+OPP+'|'+CStr(PN)+'|'+MK From CerDir"), 1),
              QStringList{QStringLiteral("20170115|01|0001|101|2|0")});
    // The amount is stored positive and F carries the side, 1 for debit and -1 for credit: 300
    // against 100 + 200.
    EXPECT_EQ(Texts(QStringLiteral("Select CStr(RN)+'|'+Trim(MRY)+'|'+Trim(KNO)+'|'+CStr(F)+'|'+CStr(MY)+'|'+MK From P0 "
                                   "Order By RN"),
                    1),
              (QStringList{QStringLiteral("1|报销差旅费|5001|1|300|0"), QStringLiteral("2|报销差旅费|1001|-1|100|0"),
                           QStringLiteral("3|报销差旅费|1002-1|-1|200|0")}));
    // The window is closed before the review, so the review works on what was stored. Both doc and
    // view are assigned anew before their next use.
    doc->OnCloseDocument();
    Flush();

    // 102 reviews it with F11.
    Grant({QStringLiteral("0114"), QStringLiteral("0117"), QStringLiteral("0118"), QStringLiteral("0119")});
    doc = OpenChosen({QStringLiteral("01_0001")});
    ASSERT_TRUE(doc);
    view = View(doc);
    // 102 did not make this voucher and has no 0116 here; the window opens read-only, yet F11
    // still reviews.
    EXPECT_EQ(view->bEditable, 0);
    Key(view, Qt::Key_F11);
    EXPECT_EQ(doc->m_reviewerText, QStringLiteral("员102(102)"));
    EXPECT_EQ(Texts(QStringLiteral("Select OPN+'|'+MK From CerDir"), 1), QStringList{QStringLiteral("102|4")});
    // The review marks the header and each of the three lines.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where MK='4'")), 3);

    // The month is closed; its review can no longer be cancelled.
    {
        // DoModal returns only when the dialog ends, so its answers are queued first. No month is
        // closed yet, hence the dialog offers 01.
        lxtest::UiScript ui;
        MonthCloseDialog dialog(&db, 2017);
        ui.ExpectDialog(MonthCloseDialog::IDD, [&](QDialog& d) {
            EXPECT_EQ(static_cast<MonthCloseDialog&>(d).MonthText(), QStringLiteral("01"));
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(QStringLiteral("结账后，永远不能操纵本月数据。\r\r立即结账吗？"), fw::IDYES);
        EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    }
    EXPECT_EQ(LastClosedMonth(&db), 1);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_VOUCHER_UNREVIEW));
    // F11 pressed again after the close must leave reviewer and mark as they were.
    Key(view, Qt::Key_F11);
    EXPECT_EQ(Texts(QStringLiteral("Select OPN+'|'+MK From CerDir"), 1), QStringList{QStringLiteral("102|4")});

    // The order is left open: entries with the same sT would sort by task number, 104 before 105.
    // A third entry numbered above 100 would fail the match.
    EXPECT_THAT(Log(), UnorderedElementsAre(QStringLiteral("105|新增凭证：01_0001"), QStringLiteral("104|01 月份结账")));
}

} // namespace
} // namespace vouchertest
