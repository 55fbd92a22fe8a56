// The appropriation slip window's keys as the keyboard gives them: the
// card's own letters (确认(&S), the filter 未打印's &F) reach the card while
// the focus is in it, though the window's menu bar shows 设置(&S) and
// 文件(&F) too; the letter is never typed into the field. A key the
// window's accelerators run (Alt+2) stays theirs. Delete in the slip list
// refuses a slip that cannot go before it asks anything.
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiTestHelpers.h"
#include "treasury/CBkChildFrm.h"
#include "treasury/CBkDoc.h"
#include "treasury/CBkView.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CYsBkListView.h"
#include "treasury/CYsBkView.h"
#include "treasury/PaymentSlipStore.h"
#include "ui/CLxListCtrl.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <tuple>

namespace {

// What a head field of the slip form shows.
QString HeadField(CBkDoc* doc, const QString& name)
{
    QString text = name;
    EXPECT_TRUE(doc->GetNoteValue(text)) << name.toStdString();
    return text;
}

class SlipWindowKeys : public producttest::ConfigurationScenario,
                       public ::testing::WithParamInterface<const char*> {
protected:
    SlipWindowKeys() : ConfigurationScenario(QStringLiteral("拨款键单位"), QString::fromLatin1(GetParam())) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The expenditure accounts of the roles, kept by subject, department and unit.
        for (const auto& [role, code, name, k0] : {std::tuple{2, "501", "一般预算支出", "3"}, {3, "502", "基金预算支出", "4"}}) {
            Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                                           "Values(?,?,1,'a','0',1,?,'8','','','9')"),
                            dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(k0)});
            lxtest::PutParam(Year(), ParamCode::KeySubjectBindings, role, QStringLiteral("r"), QString::fromLatin1(code));
        }
        GrantModule(1);
    }
    // The slip window opened from its module's list, its card in the
    // active window; nullptr when it did not open.
    CYsBkFrmView* OpenCard()
    {
        CYsBkChildFrm* child = OpenSlipWindow();
        if (!child || !child->CardView()) {
            return nullptr;
        }
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        return child->CardView();
    }
};

TEST_P(SlipWindowKeys, TheCardsOwnLettersReachTheCardNotTheMenuBar)
{
    CYsBkChildFrm* child = OpenSlipWindow();
    ASSERT_TRUE(child && child->CardView());
    CYsBkFrmView* card = child->CardView();
    QStringList bar;
    for (QAction* a : frame->menuBar()->actions()) {
        bar << a->text();
    }
    ASSERT_TRUE(bar.contains(QStringLiteral("设置(&S)"))) << bar.join('|').toStdString();
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    auto* amount = lxtest::Control<QLineEdit>(*card, CYsBkFrmView::IDC_AMOUNT);
    amount->setFocus();
    QApplication::processEvents();

    // Alt+S saves: the empty slip is refused by the save, and no menu opens.
    {
        lxtest::UiScript save;
        save.ExpectMessage(fw::IDOK);
        QTest::keyClick(amount, Qt::Key_S, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_TRUE(save.Done()) << save.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(frame->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(amount->text(), QString());
    // Alt+F ticks 未打印.
    auto* unprinted = lxtest::Control<QCheckBox>(*card, CYsBkFrmView::IDC_UNPRINTED_FILTER);
    const bool ticked = unprinted->isChecked();
    amount->setFocus();
    QTest::keyClick(amount, Qt::Key_F, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_NE(unprinted->isChecked(), ticked);
    EXPECT_EQ(frame->menuBar()->activeAction(), nullptr);
    // A key of the window's own (Alt+2, 模板框) stays the window's, though
    // the card underlines &2.支出项目 too.
    const bool boxShown = frame->TemplateBox()->isVisible();
    amount->setFocus();
    QTest::keyClick(amount, Qt::Key_2, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_NE(frame->TemplateBox()->isVisible(), boxShown);
    EXPECT_EQ(card->focusWidget(), amount);
    CloseDocuments();
}

// The window's keys act wherever the focus stands in it: Ctrl+F4 typed in
// 支出项目, after its list was opened and closed with Escape, asks about the
// typed slip as it does from 金额 and from the slip list; 取消 keeps the
// window, 否 closes it.
TEST_P(SlipWindowKeys, CtrlF4ClosesTheWindowFromEveryControl)
{
    const QString question = QStringLiteral("存盘吗？");
    auto openSlip = [&]() -> CYsBkFrmView* {
        CYsBkChildFrm* child = OpenSlipWindow();
        return child ? child->CardView() : nullptr;
    };
    const int before = int(frame->MdiArea()->subWindowList().size());
    for (const char* from : {"amount", "item", "list"}) {
        SCOPED_TRACE(from);
        CYsBkFrmView* card = openSlip();
        ASSERT_TRUE(card);
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        // A slip typed into: its amount.
        auto* amount = lxtest::Control<QLineEdit>(*card, CYsBkFrmView::IDC_AMOUNT);
        amount->setFocus();
        QTest::keyClicks(amount, QStringLiteral("12"));
        QWidget* focus = amount;
        if (std::string(from) == "item") {
            auto* item = lxtest::Control<QComboBox>(*card, CYsBkFrmView::IDC_ITEM);
            item->setFocus();
            QTest::keyClick(frame->windowHandle(), Qt::Key_F4);
            QApplication::processEvents();
            QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()->windowHandle()
                                                              : frame->windowHandle(),
                            Qt::Key_Escape);
            QApplication::processEvents();
            focus = item;
        } else if (std::string(from) == "list") {
            auto* child = qobject_cast<CYsBkChildFrm*>(frame->MDIGetActive());
            focus = child->ListView()->GetListCtrl().CurrentView();
            focus->setFocus();
        }
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        for (int answer : {int(fw::IDCANCEL), int(fw::IDNO)}) {
            lxtest::UiScript asked;
            asked.ExpectMessage(answer);
            QTest::keyClick(frame->windowHandle(), Qt::Key_F4, Qt::ControlModifier);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(asked.Done()) << asked.Messages().join('\n').toStdString();
            EXPECT_TRUE(asked.Messages().value(0).contains(question)) << asked.Messages().join('\n').toStdString();
            const int open = int(frame->MdiArea()->subWindowList().size());
            EXPECT_EQ(open, answer == fw::IDNO ? before : before + 1);
        }
    }
    CloseDocuments();
}

// An amount beyond what the program keeps typed into 金额: while the
// refusal shows, neither the field nor the card's 大写 shows a number made
// of the digits typed before it (the field holds what it held, the words
// nothing); after it, the amount typed into the field, where the caret
// still stands, is taken and spelt out.
TEST_P(SlipWindowKeys, ATooLargeAmountIsRefusedBeforeTheCardSpellsAnotherOut)
{
    CYsBkChildFrm* child = OpenSlipWindow();
    ASSERT_TRUE(child && child->CardView());
    CYsBkDoc* doc = SlipDocument(child);
    CYsBkFrmView* card = child->CardView();
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    auto* amount = lxtest::Control<QLineEdit>(*card, CYsBkFrmView::IDC_AMOUNT);
    amount->setFocus();
    const auto words = [doc] { return doc->GetCardLayout().cells.value(doc->WordsCell()).sText; };
    {
        lxtest::UiScript refusal;
        refusal.ExpectMessage(AmountRangeMessage(), fw::IDOK);
        QStringList behind;
        refusal.WhileMessageShows([&](const QString&) { behind << amount->text() << words(); });
        uitest::TypeUntilTold(amount, QStringLiteral("1234567890123456.78"), refusal);
        EXPECT_TRUE(refusal.Done()) << refusal.Messages().join('\n').toStdString();
        ASSERT_EQ(behind.size(), 2);
        EXPECT_EQ(behind.value(0), QString());
        EXPECT_FALSE(behind.value(1).contains(QStringLiteral("壹"))) << behind.value(1).toStdString();
    }
    EXPECT_EQ(amount->text(), QString());
    // Typed after the message, the amount goes into the field.
    QTest::keyClicks(amount, QStringLiteral("1200"));
    EXPECT_EQ(amount->text(), QStringLiteral("1200"));
    EXPECT_EQ(words(), AmountInWords(1200));
    CloseDocuments();
}

// The issue as found (gkd): 金额 held 100; digits typed after it beyond
// what an amount keeps were refused and 100 put back with the caret after
// it, so that 450 typed next made 100450, spelt 壹拾万零肆佰伍拾元整. What
// the refusal puts back is selected, and 450 replaces it.
TEST_P(SlipWindowKeys, AnAmountPutBackAfterARefusalIsReplacedByWhatIsTypedNext)
{
    CYsBkFrmView* card = OpenCard();
    ASSERT_TRUE(card);
    CYsBkDoc* doc = card->GetSlipDocument();
    auto* amount = lxtest::Control<QLineEdit>(*card, CYsBkFrmView::IDC_AMOUNT);
    auto* day = lxtest::Control<QLineEdit>(*card, CYsBkFrmView::IDC_DAY);
    const auto words = [doc] { return doc->GetCardLayout().cells.value(doc->WordsCell()).sText; };
    uitest::ClickNearEnd(amount);
    uitest::Type(amount, QStringLiteral("100"));
    uitest::ClickNearEnd(day);
    uitest::ClickNearEnd(amount);
    ASSERT_EQ(QApplication::focusWidget(), amount);
    uitest::PressKey(amount, Qt::Key_End);
    {
        lxtest::UiScript refusal;
        refusal.ExpectMessage(AmountRangeMessage(), fw::IDOK);
        uitest::TypeUntilTold(amount, QStringLiteral("99999999999999999999"), refusal);
        EXPECT_TRUE(refusal.Done()) << refusal.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(amount->text(), QStringLiteral("100"));
    EXPECT_EQ(amount->selectedText(), QStringLiteral("100"));
    {
        lxtest::UiScript ui;
        uitest::Type(amount, QStringLiteral("450"));
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(amount->text(), QStringLiteral("450"));
    EXPECT_EQ(words(), AmountInWords(450));
    CloseDocuments();
}

// The issue as found (qkd): a click into 月 left the caret where it fell,
// and the digit typed beside the month was dropped without a word (Tab
// into it selected it). Clicked into as reached with Tab, each part of the
// date selects what it holds and takes what is typed in its place; a
// month beyond 12 is refused as a month, and what the field held is put
// back selected.
TEST_P(SlipWindowKeys, TheDatesPartsClickedIntoAreTypedOverAndAMonthIsRefusedAsAMonth)
{
    CYsBkFrmView* card = OpenCard();
    ASSERT_TRUE(card);
    auto* year = lxtest::Control<QLineEdit>(*card, CYsBkFrmView::IDC_YEAR);
    auto* month = lxtest::Control<QLineEdit>(*card, CYsBkFrmView::IDC_MONTH);
    auto* day = lxtest::Control<QLineEdit>(*card, CYsBkFrmView::IDC_DAY);
    ASSERT_FALSE(month->text().isEmpty());
    {
        lxtest::UiScript ui;
        uitest::ClickNearEnd(month);
        EXPECT_EQ(month->selectedText(), month->text());
        uitest::Type(month, QStringLiteral("4"));
        uitest::ClickNearEnd(day);
        EXPECT_EQ(day->selectedText(), day->text());
        uitest::Type(day, QStringLiteral("15"));
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(month->text(), QStringLiteral("4"));
    EXPECT_EQ(day->text(), QStringLiteral("15"));
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"13", "月份应为1～12月，现在是“13”！"},
        {"00", "月份应为1～12月，现在是“00”！"},
        {"1a", "月份只能由数字组成，最多2位，现在是“1a”！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        uitest::ClickNearEnd(day);
        {
            lxtest::UiScript ui;
            ui.ExpectMessage(QString::fromUtf8(c.refusal), fw::IDOK);
            uitest::ClickNearEnd(month);
            uitest::Type(month, QString::fromLatin1(c.typed));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
        }
        EXPECT_EQ(month->text(), QStringLiteral("4"));
        EXPECT_EQ(month->selectedText(), QStringLiteral("4"));
    }
    uitest::Type(month, QStringLiteral("7"));
    EXPECT_EQ(month->text(), QStringLiteral("7"));
    // The year takes its four digits and tells a fifth.
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("年份太长：最多4位数字，现在有5位！"), fw::IDOK);
        uitest::ClickNearEnd(year);
        uitest::Type(year, QStringLiteral("20166"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    }
    uitest::Type(year, QStringLiteral("2016"));
    EXPECT_EQ(year->text(), QStringLiteral("2016"));
    CloseDocuments();
}

// The issue as found (gkd): 支付额度单's 制证月 took the digit typed after
// what it held and refused it by bytes ("制证月太长：最多2个字节…现在有3个！").
// The form's date fields select what they hold when clicked into, refuse a
// month as a month, put back what they held selected, and refuse a year
// that is not the file's when left, naming it.
TEST_P(SlipWindowKeys, TheQuotaSlipsDateFieldsAreTypedOverAndRefusedInADatesWords)
{
    lxtest::UiScript opened;
    auto* doc = qobject_cast<CBkDoc*>(OpenForm(CBkDoc::kTemplate, 8, opened));
    ASSERT_TRUE(doc);
    auto* frm = qobject_cast<CBkChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(frm && frm->FormView());
    CBkView* view = frm->FormView();
    frm->SetActiveView(view);
    view->setFocus();
    {
        lxtest::UiScript ui;
        producttest::ClickFormField(view, QStringLiteral("制证月"));
        ASSERT_EQ(producttest::FieldAtCaret(view), QStringLiteral("制证月"));
        uitest::Type(view, QStringLiteral("3"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(HeadField(doc, QStringLiteral("制证月")), QStringLiteral("3"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("制证月应为1～12月，现在是“13”！"), fw::IDOK);
        producttest::ClickFormField(view, QStringLiteral("制证月"));
        uitest::Type(view, QStringLiteral("13"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(HeadField(doc, QStringLiteral("制证月")), QStringLiteral("3"));
    {
        lxtest::UiScript ui;
        uitest::Type(view, QStringLiteral("7"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(HeadField(doc, QStringLiteral("制证月")), QStringLiteral("7"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("年度超界！应为2016年。"), fw::IDOK);
        producttest::ClickFormField(view, QStringLiteral("制证年"));
        uitest::Type(view, QStringLiteral("2017"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(producttest::FieldAtCaret(view), QStringLiteral("制证年"));
    {
        lxtest::UiScript ui;
        uitest::Type(view, QStringLiteral("2016"));
        uitest::PressKey(view, Qt::Key_Tab);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(HeadField(doc, QStringLiteral("制证年")), QStringLiteral("2016"));
    EXPECT_NE(producttest::FieldAtCaret(view), QStringLiteral("制证年"));
    CloseDocuments();
}

// Delete in the slip list: a slip with a voucher, or reviewed, is refused
// at once, saying what must go first, and nothing is asked; the operator's
// own slip is asked about and deleted.
TEST_P(SlipWindowKeys, DeleteRefusesASlipThatCannotGoBeforeItAsksAndSaysWhatToDoFirst)
{
    const auto store = [this](const char* number) {
        PaymentSlipRow header;
        header.Fs = 0;
        header.DH = QString::fromLatin1(number);
        header.T = QStringLiteral("20160110");
        header.TT = QStringLiteral("01");
        PaymentSlipRow line = header;
        line.KNO = QStringLiteral("501");
        line.My = 70;
        line.Mry = QStringLiteral("拨款");
        ASSERT_TRUE(InsertSlip(header, {line}, QStringLiteral("102"), Year()));
    };
    store("00001");
    store("00002");
    store("00003");
    ASSERT_EQ(ReviewSlip(0, QStringLiteral("00001"), QStringLiteral("103"), Year()), 1);
    SetSlipVoucher(0, QStringLiteral("00001"), QStringLiteral("01"), QStringLiteral("0001"), Year());
    ASSERT_EQ(ReviewSlip(0, QStringLiteral("00002"), QStringLiteral("103"), Year()), 1);

    CYsBkChildFrm* child = OpenSlipWindow();
    ASSERT_TRUE(child && child->ListView());
    CLxListCtrl& list = child->ListView()->GetListCtrl();
    QAbstractItemView* rows = list.CurrentView();
    const auto deleteRow = [&](const QString& number) {
        rows->setFocus();
        uitest::PressKey(rows, Qt::Key_Home);
        for (int i = 0; i < list.GetItemCount() && list.GetItemText(list.GetFirstSelectedItem(), 0) != number; ++i) {
            uitest::PressKey(rows, Qt::Key_Down);
        }
        ASSERT_EQ(list.GetItemText(list.GetFirstSelectedItem(), 0), number);
        uitest::PressKey(rows, Qt::Key_Delete);
        QApplication::processEvents();
    };
    const struct {
        const char* number;
        QString refusal;
    } refused[] = {
        {"00001", QStringLiteral("单据(00001)已生成记账凭证！\n\t若真的要删除，请先删除其记账凭证（01月份第0001号）。")},
        {"00002", QStringLiteral("单据(00002)已经复核！\n\t若真的要删除，请先由复核员103取消复核。")},
    };
    for (const auto& c : refused) {
        lxtest::UiScript ui;
        ui.ExpectMessage(c.refusal, fw::IDOK);
        deleteRow(QString::fromLatin1(c.number));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    }
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("真的要删除01月份第00003号凭证吗？"), fw::IDYES);
        deleteRow(QStringLiteral("00003"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From YsMoney Where DH='00003'")), 0);
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From YsMoney")), 2);
    CloseDocuments();
}

INSTANTIATE_TEST_SUITE_P(Configurations, SlipWindowKeys, ::testing::Values("qkd", "gkd"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
