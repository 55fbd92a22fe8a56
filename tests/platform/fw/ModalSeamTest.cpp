/*
 * Runs message boxes, dialogs and file dialogs through a replaceable responder, so that a test can
 * answer them without a user. A script queues what it expects; the modal calls then take their
 * answers from it, and it keeps a transcript and a list of failures. Responders nest: the newest
 * one in scope answers, and its end brings back the one before. The last test takes the responder
 * away and lets a real message box open.
 */
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ScriptedResponder.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small dialog with one field, numbered like the program's dialogs.
class NameDialog : public QDialog {
public:
    NameDialog()
    {
        fw::SetDialogId(*this, 818);
        setWindowTitle(QStringLiteral("修改软件模块名称"));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        fw::SetControlId(edit, 1064);
        layout->addWidget(edit);
        ok = new QPushButton(QStringLiteral("&S.确认"), this);
        fw::SetControlId(ok, fw::IDOK);
        layout->addWidget(ok);
        // The refusal opens a message box from inside the click, while the dialog is still
        // running, so a script has to answer a message in the middle of its dialog step.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (edit->text().isEmpty()) {
                fw::AfxMessageBox(QStringLiteral("名称不能为空！"), fw::MB_ICONSTOP);
                return;
            }
            accept();
        });
    }
    QLineEdit* edit;
    QPushButton* ok;
};

TEST(MessageBoxRequest, ButtonsAndDefaultFollowTheStyle)
{
    struct Case { unsigned style; QList<int> buttons; int def; };
    // The default is picked by place among the buttons: MB_DEFBUTTON2 on Yes/No gives the second,
    // IDNO, and MB_DEFBUTTON3 on Yes/No/Cancel gives IDCANCEL. Without such a flag it is the
    // first.
    const Case cases[] = {
        {fw::MB_OK, {fw::IDOK}, fw::IDOK},
        {fw::MB_YESNO | fw::MB_ICONQUESTION, {fw::IDYES, fw::IDNO}, fw::IDYES},
        {fw::MB_YESNO | fw::MB_DEFBUTTON2, {fw::IDYES, fw::IDNO}, fw::IDNO},
        {fw::MB_YESNOCANCEL | fw::MB_DEFBUTTON3, {fw::IDYES, fw::IDNO, fw::IDCANCEL}, fw::IDCANCEL},
        {fw::MB_OKCANCEL, {fw::IDOK, fw::IDCANCEL}, fw::IDOK},
    };
    for (const Case& c : cases) {
        fw::MessageBoxRequest r{QString(), QString(), c.style};
        EXPECT_EQ(r.Buttons(), c.buttons) << c.style;
        EXPECT_EQ(r.DefaultButton(), c.def) << c.style;
    }
}

TEST(ScriptedResponder, AnswersAndRecordsMessageBoxes)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("真的要删除吗？\n继续吗？"), fw::IDNO).ExpectMessage(fw::IDOK);
    EXPECT_EQ(fw::MessageBox(QStringLiteral("真的要删除吗？\n继续吗？"), QStringLiteral("黄牌警告："),
                             fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2),
              fw::IDNO);
    EXPECT_EQ(fw::AfxMessageBox(QStringLiteral("拷贝文件失败！"), fw::MB_ICONSTOP), fw::IDOK);
    ASSERT_EQ(ui.Transcript().size(), 2);
    const auto& first = ui.Transcript().at(0);
    EXPECT_EQ(first.caption, QStringLiteral("黄牌警告："));
    EXPECT_EQ(first.buttons, (QList<int>{fw::IDYES, fw::IDNO}));
    EXPECT_EQ(first.defaultButton, fw::IDNO);
    EXPECT_EQ(first.icon, fw::MB_ICONQUESTION);
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONSTOP);
    EXPECT_TRUE(ui.Done());
}

TEST(ScriptedResponder, UnexpectedInteractionFailsAndTakesTheSafestAnswer)
{
    fw::ScriptedResponder ui;   // no test failure handler: inspect the failures instead
    // With nothing queued, the answer is Cancel where the box has it, else No, else the lone OK.
    // These three, the dialog and the file dialog make the five failures counted below.
    EXPECT_EQ(fw::MessageBox(QStringLiteral("保存吗？"), QString(), fw::MB_YESNOCANCEL), fw::IDCANCEL);
    EXPECT_EQ(fw::MessageBox(QStringLiteral("删除吗？"), QString(), fw::MB_YESNO), fw::IDNO);
    EXPECT_EQ(fw::MessageBox(QStringLiteral("完成"), QString(), fw::MB_OK), fw::IDOK);
    NameDialog dialog;
    EXPECT_EQ(fw::RunModal(dialog), fw::IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
    fw::FileDialogRequest file;
    EXPECT_FALSE(fw::FileDialog(file));
    EXPECT_EQ(ui.Failures().size(), 5);

    // Installed on top of the first responder, which is still in scope, so this one gets the
    // message. A text that differs leaves the expectation open, and the failure quotes the text
    // that came.
    fw::ScriptedResponder wrong;
    wrong.ExpectMessage(QStringLiteral("甲"), fw::IDOK);
    fw::MessageBox(QStringLiteral("乙"), QString());
    EXPECT_FALSE(wrong.Done());
    EXPECT_TRUE(wrong.Failures().first().contains(QStringLiteral("乙")));
}

TEST(ScriptedResponder, DrivesALiveDialogAndItsValidationMessages)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(818, [](QDialog& d) {
        auto* ok = static_cast<QPushButton*>(fw::FindControl(&d, fw::IDOK));
        ok->click();   // refused: the message below, the dialog stays open
        EXPECT_TRUE(d.isVisible());
        static_cast<QLineEdit*>(fw::FindControl(&d, 1064))->setText(QStringLiteral("国库"));
        ok->click();
    });
    ui.ExpectMessage(QStringLiteral("名称不能为空！"), fw::IDOK);
    NameDialog dialog;
    EXPECT_EQ(fw::RunModal(dialog), fw::IDOK);
    EXPECT_EQ(dialog.edit->text(), QStringLiteral("国库"));
    ASSERT_EQ(ui.Transcript().size(), 2);
    // The dialog stands first though its message was answered before it closed: entries follow the
    // order of opening.
    EXPECT_EQ(ui.Transcript().at(0).dialogId, 818);
    EXPECT_EQ(ui.Transcript().at(0).caption, QStringLiteral("修改软件模块名称"));
    EXPECT_EQ(ui.Transcript().at(0).answer, fw::IDOK);
}

TEST(ScriptedResponder, DialogLeftOpenByItsScriptIsClosedAndReported)
{
    fw::ScriptedResponder ui;
    // Id 0 accepts a dialog of a different number: this one is 818, and the only failure is that
    // it was left open.
    ui.ExpectDialog(0, [](QDialog&) {});
    NameDialog dialog;
    EXPECT_EQ(fw::RunModal(dialog), fw::IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(ui.Failures().size(), 1);
    EXPECT_TRUE(ui.Failures().first().contains(QStringLiteral("left open")));
}

TEST(ScriptedResponder, FileDialogGetsTheRequestAndReturnsTheChoice)
{
    lxtest::UiScript ui;
    // The script works on the caller's own request, so the file name set here is what the caller
    // reads back after a true result.
    ui.ExpectFileDialog([](fw::FileDialogRequest& r) {
        EXPECT_EQ(r.title, QStringLiteral("选择框架背景图案"));
        EXPECT_EQ(r.okText, QStringLiteral("&S.选定"));
        r.fileName = QStringLiteral("/tmp/背景.bmp");
        return true;
    });
    fw::FileDialogRequest request;
    request.title = QStringLiteral("选择框架背景图案");
    request.filter = QStringLiteral("位图文件(*.bmp)|*.bmp||");
    request.okText = QStringLiteral("&S.选定");
    EXPECT_TRUE(fw::FileDialog(request));
    EXPECT_EQ(request.fileName, QStringLiteral("/tmp/背景.bmp"));
}

TEST(ScriptedResponder, NestedScriptsRestoreTheOuterOne)
{
    lxtest::UiScript outer;
    outer.ExpectMessage(fw::IDOK);
    {
        lxtest::UiScript inner;
        inner.ExpectMessage(fw::IDOK);
        fw::AfxMessageBox(QStringLiteral("内"));
        EXPECT_EQ(fw::CurrentResponder(), &inner);
    }
    EXPECT_EQ(fw::CurrentResponder(), &outer);
    fw::AfxMessageBox(QStringLiteral("外"));
    EXPECT_EQ(outer.Messages().size(), 1);
}

} // namespace

namespace {

// A short message under a long caption: the real box is as wide as its title
// needs, so the title bar does not cut the caption.
TEST(RealMessageBox, IsWideEnoughForItsTitle)
{
    // Without a responder the call opens the real box. The previous one is kept and put back
    // below, or later code would be left without it.
    fw::UiResponder* previous = fw::InstallResponder(nullptr);
    const QString caption = QStringLiteral("Quorel国库集中支付财务软件");
    int width = 0;
    int wanted = 0;
    // The message box blocks until it is answered, so the measuring and the click are queued first
    // and run in the box's own event loop. The width has to be read before the click, which ends
    // the box.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                width = box->width();
                wanted = fw::MessageBoxTitleWidth(caption, box->font());
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->buttons().first()->click();
            }
        }
    });
    EXPECT_EQ(fw::MessageBox(QStringLiteral("凭证生成完毕！"), caption, fw::MB_OK), fw::IDOK);
    fw::InstallResponder(previous);
    // Both numbers start at 0, so without this check the comparison below would pass even if no
    // box had been found.
    EXPECT_GT(wanted, 0);
    EXPECT_GE(width, wanted);
}

} // namespace
