// The appropriation slip card's entry: the controls move the slip into the
// document, typing a budget code names it on the card at once, and saving
// checks each field in order, refusing with the field's message, the focus
// on it, the card as typed and the store unchanged, before the slip is
// stored.
#include "tests/treasury/SlipYear.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/CYsBkView.h"

#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "core/NumberFormat.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/WordComboBox.h"

#include <QApplication>
#include <QKeyEvent>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <functional>

namespace treasurytest {
namespace {

// Works the card's real controls over a document and a year database, without the main window.
// SetUp stores the accounts, subjects, right and indicator a complete slip needs, lays out the
// document, attaches the view and fills in a slip that can be saved. Each test then changes a
// control, or the slip behind it, and looks at the other end: the layout's cells, the stored rows
// or the state of the controls.
class CardView : public SlipYear {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("qkd"));
        if (HasFatalFailure()) {
            return;
        }
        Role(2, QStringLiteral("501"));
        Role(3, QStringLiteral("502"));
        // Account 0011 belongs to unit 9201 through DNO, which is how the unit's code leads to the
        // payee, and its Fs of 1 decides the form. The slip right has to be stored before
        // LoadRights below.
        ExecAll({"INSERT INTO YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0001','','财政','财政局','1111','工行','城东','20170101','','2','0','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0011','9201','信汇户','甲单位','A1','农行','乙地','20170101','','0','1','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('332001','教育支出','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','一科','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','甲单位','','')",
                 "INSERT INTO PWR(OPNO,PWR) VALUES('102','1161')"});
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.SetYear(2017);
        env.LoadRights();
        env.Close();
        app.SetYearDatabase(&db);
        Indicator(QStringLiteral("332001"), QStringLiteral("9201"), 100000);

        doc = new CYsBkDoc(Config(), LedgerItems());
        doc->m_pDatabase = &db;
        doc->InitQueryParameters();
        // InitQueryParameters proposes an item, payer, date and operator. Clearing removes them so
        // that the controls supply the values, but the maker must be set again, or the slip would
        // not be the clerk's own and could not be edited.
        doc->slip.Clear();
        doc->slip.OPNO0 = QStringLiteral("102");
        doc->existingSlip = 0;
        doc->LoadRows();
        view = new CYsBkFrmView;
        doc->AddView(view);
        view->OnInitialUpdate();
        view->resize(1400, 800);
        view->show();
        FillValid();
    }
    // The view goes before the document it shows, and both before the base fixture whose database
    // the document points to. Both pointers are null if SetUp stopped early, which delete accepts.
    void TearDown() override
    {
        delete view;
        delete doc;
        SlipYear::TearDown();
    }
public:
    // These helpers are public because the lambdas in the table of bad cases reach them through a
    // CardView reference, which protected access would not allow from a derived test class.
    template <class T = QWidget>
    T* Ctl(int id)
    {
        return lxtest::Control<T>(*view, id);
    }
    // The purpose is a word box: its text is its edit's.
    QLineEdit* Line(int id)
    {
        return id == CYsBkFrmView::IDC_PURPOSE ? Ctl<QComboBox>(id)->lineEdit() : Ctl<QLineEdit>(id);
    }
    QComboBox* Combo(int id) { return Ctl<QComboBox>(id); }
    // Selecting by code does not make Qt emit activated, as a user's choice does, so it is emitted
    // by hand. A prefix that matches nothing gives index -1, an empty choice.
    void Pick(int id, const QString& prefix)
    {
        QComboBox* c = Combo(id);
        c->setCurrentIndex(c->findText(prefix, Qt::MatchStartsWith));
        Q_EMIT c->activated(c->currentIndex());
    }
    void FillValid()
    {
        Line(CYsBkFrmView::IDC_YEAR)->setText(QStringLiteral("2017"));
        Line(CYsBkFrmView::IDC_MONTH)->setText(QStringLiteral("03"));
        Line(CYsBkFrmView::IDC_DAY)->setText(QStringLiteral("10"));
        Line(CYsBkFrmView::IDC_NUMBER)->setText(QStringLiteral("1"));
        Line(CYsBkFrmView::IDC_AMOUNT)->setText(QStringLiteral("250"));
        Line(CYsBkFrmView::IDC_PURPOSE)->setText(QStringLiteral("办公经费"));
        Line(CYsBkFrmView::IDC_BUDGET_CODE)->setText(QStringLiteral("32001"));
        Pick(CYsBkFrmView::IDC_ITEM, QStringLiteral("501"));
        Pick(CYsBkFrmView::IDC_DEPT, QStringLiteral("01"));
        Pick(CYsBkFrmView::IDC_PAYER, QStringLiteral("0001"));
        // No payee is picked: the unit code 201 stands for 9201, and the view chooses that unit's
        // account 0011 by itself.
        Line(CYsBkFrmView::IDC_UNIT_CODE)->setText(QStringLiteral("201"));
    }
    // The entries begin with the account code, followed by a space; no selection gives an empty
    // string.
    QString SelectedPayee()
    {
        QComboBox* c = Combo(CYsBkFrmView::IDC_PAYEE);
        return c->currentIndex() < 0 ? QString() : c->currentText().section(QLatin1Char(' '), 0, 0);
    }
    // One string per stored slip, ordered by number, so a single comparison covers several fields
    // and an empty list means nothing was saved.
    QStringList StoredSlips()
    {
        return Texts(QStringLiteral("Select Rtrim(DH)+'|'+CStr(Fs)+'|'+Rtrim(KNO0)+'|'+Rtrim(KNO1)+'|'+Rtrim(KNO4)+'|'+"
                                    "Rtrim(MNO1)+'|'+Format(My,'0.00')+'|'+Rtrim(TT) From YsMoney Order By DH"));
    }

    CYsBkDoc* doc = nullptr;
    CYsBkFrmView* view = nullptr;
};

// No call to LoadRows or BuildCardLayout is made here, so typing alone must refresh the subject,
// the last cell. An unknown code keeps its number on the card but must also empty budgetItem, or
// the former item would stay attached to it.
TEST_F(CardView, TypingABudgetCodeNamesItOnTheCardAtOnce)
{
    QLineEdit* code = Line(CYsBkFrmView::IDC_BUDGET_CODE);
    code->setText(QStringLiteral("32001"));
    EXPECT_EQ(doc->m_layout.cells.last().sText, QStringLiteral("(32001)教育支出"));
    code->setText(QStringLiteral("3299"));
    EXPECT_EQ(doc->m_layout.cells.last().sText, QStringLiteral("(3299)"));
    EXPECT_TRUE(doc->budgetItem.KNO.isEmpty());
}

TEST_F(CardView, ThePayeeUnitOffersItsAccountsAndSwitchesTheCardsShape)
{
    EXPECT_EQ(Line(CYsBkFrmView::IDC_UNIT_NAME)->text(), QStringLiteral("甲单位"));
    EXPECT_EQ(SelectedPayee(), QStringLiteral("0011"));
    EXPECT_EQ(doc->GetCardTitle(0), QStringLiteral("信汇凭证"));
    EXPECT_EQ(doc->m_layout.cells.size(), 32);
    Line(CYsBkFrmView::IDC_AMOUNT)->setText(QStringLiteral("12"));
    EXPECT_EQ(doc->m_layout.cells[25].sText, AmountInWords(12));
}

TEST_F(CardView, TheTemporaryAccountButtonAddsAPayeeAccountAndChoosesIt)
{
    const auto accounts = [this] {
        return Texts(QStringLiteral("Select Rtrim(KNO)+'|'+CStr(jb)+'|'+CStr(Fs)+'|'+Rtrim(NA) From YsBank Order By KNO"));
    };
    const QStringList before = accounts();
    // Cancelled, nothing is stored and the payee stays.
    {
        lxtest::UiScript ui;
        // The answer is prepared before the click, because the dialog runs modally inside it.
        ui.ExpectDialog(BankAccountEditDialog::IDD,
                        [](QDialog& d) { static_cast<BankAccountEditDialog&>(d).OnCommand(fw::IDCANCEL); });
        lxtest::Click(*view, CYsBkFrmView::IDC_TEMPORARY_ACCOUNT);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(accounts(), before);
    EXPECT_EQ(SelectedPayee(), QStringLiteral("0011"));
    // Accepted: a temporary account paid by transfer, chosen as the payee.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) {
            EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_CODE)->text(), QStringLiteral("0012"));
            lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_NATURE)->setEditText(QStringLiteral("临时户"));
            lxtest::Edit(d, BankAccountEditDialog::IDC_OPENED)->setText(QStringLiteral("20170301"));
            static_cast<BankAccountEditDialog&>(d).OnCommand(fw::IDOK);
        });
        lxtest::Click(*view, CYsBkFrmView::IDC_TEMPORARY_ACCOUNT);
        EXPECT_TRUE(ui.Done());
    }
    // Code 0012 sorts behind the existing ones, so the new row comes last. Its Fs of 3 is what
    // changes the card's title.
    EXPECT_EQ(accounts(), before + QStringList{QStringLiteral("0012|4|3|临时户")});
    EXPECT_EQ(SelectedPayee(), QStringLiteral("0012"));
    EXPECT_EQ(doc->GetCardTitle(0), QStringLiteral("转账凭证"));
}

// The function spoils a complete slip; message is the whole text of the one box, and focus the
// control that must hold the focus afterwards.
struct BadCase {
    const char* what;
    std::function<void(CardView&)> spoil;
    const char* message;
    int focus;
};

TEST_F(CardView, EachSaveCheckRefusesWithItsTextFocusAndNothingStored)
{
    // The first two cases reach different year checks: 189 is no acceptable year at all, while 999
    // gets past that and is refused for lying outside the year file.
    const BadCase cases[] = {
        {"year", [](CardView& t) { t.Line(CYsBkFrmView::IDC_YEAR)->setText("189"); }, "年份不合适！", CYsBkFrmView::IDC_YEAR},
        {"three-digit year", [](CardView& t) { t.Line(CYsBkFrmView::IDC_YEAR)->setText("999"); }, "所录入时间不在本年度内！",
         CYsBkFrmView::IDC_YEAR},
        {"month", [](CardView& t) { t.Line(CYsBkFrmView::IDC_MONTH)->setText("13"); }, "月份不合适！", CYsBkFrmView::IDC_MONTH},
        {"31 April",
         [](CardView& t) {
             t.Line(CYsBkFrmView::IDC_MONTH)->setText("04");
             t.Line(CYsBkFrmView::IDC_DAY)->setText("31");
         },
         "日期不合适！", CYsBkFrmView::IDC_DAY},
        {"other year", [](CardView& t) { t.Line(CYsBkFrmView::IDC_YEAR)->setText("2018"); }, "所录入时间不在本年度内！",
         CYsBkFrmView::IDC_YEAR},
        {"amount", [](CardView& t) { t.Line(CYsBkFrmView::IDC_AMOUNT)->setText("0"); }, "未录入有效的金额！",
         CYsBkFrmView::IDC_AMOUNT},
        {"purpose", [](CardView& t) { t.Line(CYsBkFrmView::IDC_PURPOSE)->clear(); }, "未指明款项用途！",
         CYsBkFrmView::IDC_PURPOSE},
        {"item", [](CardView& t) { t.Combo(CYsBkFrmView::IDC_ITEM)->setCurrentIndex(-1); },
         "未选择支出项目、或支出项目不正确！", CYsBkFrmView::IDC_ITEM},
        {"department", [](CardView& t) { t.Combo(CYsBkFrmView::IDC_DEPT)->setCurrentIndex(-1); },
         "未选择业务部门、业务部门不正确！", CYsBkFrmView::IDC_DEPT},
        {"budget subject", [](CardView& t) { t.Line(CYsBkFrmView::IDC_BUDGET_CODE)->setText("3299"); },
         "预算科目不存在、或不是最低级！", CYsBkFrmView::IDC_BUDGET_CODE},
        // An unknown unit has no payee account either: both are told in one box.
        {"unit", [](CardView& t) { t.Line(CYsBkFrmView::IDC_UNIT_CODE)->setText("99"); },
         "预算单位为空、不存在、或不是最低级！\n未选择有效的收款账户！", CYsBkFrmView::IDC_UNIT_CODE},
        {"payer", [](CardView& t) { t.Combo(CYsBkFrmView::IDC_PAYER)->setCurrentIndex(-1); }, "未选择有效的付款账户！",
         CYsBkFrmView::IDC_PAYER},
    };
    // Print-on-save asks nothing while the slip is not stored.
    doc->printOnSave = 1;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the fault of the case before; otherwise faults would add up and change both the
        // message and the focus.
        FillValid();
        c.spoil(*this);
        const PaymentSlipRow before = doc->slip;
        {
            lxtest::UiScript ui;
            ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
            EXPECT_FALSE(view->Save());
        }
        EXPECT_TRUE(StoredSlips().isEmpty());
        EXPECT_EQ(fw::ControlId(view->focusWidget()), c.focus);
    }
}

TEST_F(CardView, AValidSlipIsStoredWithThePayeesReceiptMethodAsItsKind)
{
    {
        // The year has no quota for the unit's expenditure item: the clerk
        // is asked and goes on.
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        ASSERT_TRUE(view->Save());
    }
    // Typed number 1 becomes 00001, the account's Fs of 1 becomes the slip's, and the codes gain
    // their group digits: 32001 to 332001, 01 to 801, 201 to 9201.
    EXPECT_THAT(StoredSlips(), ::testing::ElementsAre(QStringLiteral("00001|1|332001|801|9201|0011|250.00|03")));
    // After storing, the loaded copy has to match the slip, or closing the card would ask to save
    // it again.
    EXPECT_FALSE(doc->slip.Differs(doc->loadedSlip));
}

TEST_F(CardView, ThePurposeIsAWordBoxThatRefusesTheStoresSeparators)
{
    QLineEdit* purpose = Line(CYsBkFrmView::IDC_PURPOSE);
    EXPECT_NE(qobject_cast<WordComboBox*>(purpose->parentWidget()), nullptr);
    purpose->clear();
    purpose->setFocus();
    // The letter a comes last to prove that key events reach the box; without it an empty text
    // could mean that none did.
    for (const char* typed : {"'", "|", "[", "]", "\\", "a"}) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
        QApplication::sendEvent(purpose, &key);
    }
    EXPECT_EQ(purpose->text(), QStringLiteral("a"));
}

TEST_F(CardView, AnotherOperatorsSlipCannotBeTyped)
{
    doc->slip.OPNO0 = QStringLiteral("103");
    // Setting the slip's field directly sends no signal to the controls, so the edit state is
    // applied by hand.
    view->ApplyEditState();
    EXPECT_FALSE(Line(CYsBkFrmView::IDC_AMOUNT)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(CYsBkFrmView::IDC_SAVE)->isEnabled());
}

} // namespace
} // namespace treasurytest
