// A new voucher that was typed into is a change: Ctrl+F4 asks whether to
// save it, also when its line has no amount yet, and closes without a word
// only a voucher nobody typed into.
#include "forms/CLxFormView.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiScript.h"
#include "vouchers/CLxzwpzDoc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

using namespace firststeps;

const QString kQuestion = QStringLiteral("当前文档已发生了变化，存盘吗？");

class VoucherCloseQuestion : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    VoucherCloseQuestion()
        : Scenario(QStringLiteral("关闭凭证"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }

    void SetUp() override
    {
        Scenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values('101','现金',1,'0','0','','0',1,0,'','','','','')"));
    }

    // A key the keyboard sends to the window in front.
    static void Key(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(to, &press);
        QApplication::processEvents();
    }
    static void Type(QWidget* to, const QString& text)
    {
        for (const QChar c : text) {
            Key(to, 0, Qt::NoModifier, QString(c));
        }
    }

    // A new voucher opened from the list, its view in focus on the first summary cell.
    QWidget* NewVoucher()
    {
        CLxzwpzView* view = Scenario::NewVoucher();
        if (view) {
            view->SetCurrentCell(0, view->GetVoucherDocument()->FindShownColumn(CLxzwpzDoc::kSummary), 0,
                                 QStringLiteral("TEXT"));
        }
        return view;
    }
    // The document windows still shown (a closed one goes at the next turn of the event loop).
    int Windows() const
    {
        const QList<QMdiSubWindow*> windows = frame->MdiArea()->subWindowList();
        return int(std::count_if(windows.cbegin(), windows.cend(), [](QMdiSubWindow* w) { return !w->isHidden(); }));
    }
};

TEST_P(VoucherCloseQuestion, CtrlF4AsksForAVoucherTypedIntoAndClosesAnUntouchedOne)
{
    // Untouched: closed at once.
    QWidget* view = NewVoucher();
    ASSERT_TRUE(view);
    const int open = Windows();
    {
        lxtest::UiScript ui;
        Key(view, Qt::Key_F4, Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Windows(), open - 1);

    // A summary and an account typed, no amount: asked; 取消 keeps the
    // window, 否 closes it and stores nothing.
    view = NewVoucher();
    ASSERT_TRUE(view);
    Type(view, QStringLiteral("提现"));
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("101"));
    Key(view, Qt::Key_Tab);
    auto* voucher = qobject_cast<CLxzwpzDoc*>(static_cast<CLxFormView*>(view)->GetDocument());
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucher->RowCell(0, CLxzwpzDoc::kSummary), QStringLiteral("提现"));
    EXPECT_EQ(voucher->RowCell(0, CLxzwpzDoc::kAccount), QStringLiteral("101"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(kQuestion, fw::IDCANCEL);
        Key(view, Qt::Key_F4, Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(Windows(), open) << "closed without a question";
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(kQuestion, fw::IDNO);
        Key(view, Qt::Key_F4, Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Windows(), open - 1);
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO From P0")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Configurations, VoucherCloseQuestion, ::testing::Values("tvd", "qkd"));

} // namespace
