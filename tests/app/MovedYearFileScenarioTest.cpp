// The year file is moved away, or another file put in its place, while the
// extra-budgetary edition (qkd) holds it: each write the user reaches from
// the menus then says that the file is no longer the one logged into and to
// log in again, the program goes on, and neither file gets the row.
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include <cstdio>

namespace {

using namespace firststeps;

const QString kLogInAgain = QStringLiteral("已不是登录时打开的那个文件：它已被移走，或已被另一个文件替换。"
                                           "请重新登录（文件 › 操作环境注册）。");

// How the file at the logged-in path stops being the one the program holds.
enum class Change { MovedAway, Replaced };

class MovedYearFile : public Scenario, public ::testing::WithParamInterface<Change> {
protected:
    MovedYearFile() : Scenario(QStringLiteral("财政局"), QStringLiteral("qkd"), QStringLiteral("qkd")) {}

    QString Moved() const { return yearFile + QStringLiteral(".moved"); }
    void ChangeTheFile()
    {
        if (GetParam() == Change::MovedAway) {
            ASSERT_TRUE(QFile::rename(yearFile, Moved()));
            return;
        }
        const QString copy = yearFile + QStringLiteral(".copy");
        ASSERT_TRUE(QFile::copy(yearFile, copy));
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(yearFile).constData()), 0);
    }
    // A key the keyboard sends to the voucher's grid.
    static void Key(QWidget* view, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &press);
        QApplication::processEvents();
    }
    static void Type(QWidget* view, const QString& text)
    {
        for (const QChar c : text) {
            Key(view, 0, QString(c));
        }
    }
    // The message the user was shown last says what happened and what to do.
    static void ExpectToldToLogInAgain(const lxtest::UiScript& ui)
    {
        ASSERT_FALSE(ui.Messages().isEmpty());
        EXPECT_TRUE(ui.Messages().last().endsWith(kLogInAgain)) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(MovedYearFile, EachWriteSaysToLogInAgainAndTheProgramGoesOn)
{
    for (const char* account : {"'101','现金'", "'501','经费支出'"}) {
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values(") +
                            QString::fromUtf8(account) + QStringLiteral(",1,'0','0',1,'','','','','')"),
                        dbFailOnError);
    }
    // A new 记账凭证 opened before the file changes (opening a form writes too).
    auto* voucher = qobject_cast<CLxzwpzDoc*>(OpenFromList(1, QStringLiteral("记账凭证"), QStringLiteral("新增(&N)...")));
    ASSERT_TRUE(voucher);
    ChangeTheFile();
    // 设置 › 会计科目: A.新增, 503 测试 typed, S.确认; the editor stays open.
    {
        lxtest::UiScript ui;
        bool stayed = false;
        ui.ExpectDialog(AccountListDialog::IDD, [&](QDialog& d) {
            ui.ExpectDialog(AccountEditDialog::IDD, [&](QDialog& e) {
                TypeOver(lxtest::Edit(e, AccountEditDialog::IDC_CODE), QStringLiteral("503"));
                TypeOver(lxtest::Edit(e, AccountEditDialog::IDC_NAME), QStringLiteral("测试"));
                ui.ExpectMessage(fw::IDOK);
                lxtest::Click(e, fw::IDOK);
                stayed = e.isVisible();
                ExpectToldToLogInAgain(ui);
                uitest::PressKey(&e, Qt::Key_Escape);
            });
            lxtest::Click(d, AccountListDialog::IDC_NEW);
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("会计科目 ...")});
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // 设置 › 子目: A.新增, 办公室 typed, 确认.
    {
        lxtest::UiScript ui;
        bool stayed = false;
        ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
            ui.ExpectDialog(DimItemEditDialog::IDD, [&](QDialog& e) {
                TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_NAME), QStringLiteral("办公室"));
                ui.ExpectMessage(fw::IDOK);
                lxtest::Click(e, fw::IDOK);
                stayed = e.isVisible();
                ExpectToldToLogInAgain(ui);
                uitest::PressKey(&e, Qt::Key_Escape);
            });
            lxtest::Click(d, DimItemListDialog::IDC_NEW);
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")});
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // The voucher typed, then 文件 › 保存; closed without saving.
    {
        auto* view = qobject_cast<CLxzwpzView*>(voucher->Views().value(0));
        ASSERT_TRUE(view);
        view->setFocus();
        view->SetCurrentCell(0, voucher->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
        Type(view, QStringLiteral("办公用品"));
        Key(view, Qt::Key_Tab);
        Type(view, QStringLiteral("501"));
        Key(view, Qt::Key_Tab);
        Key(view, Qt::Key_Tab);
        Type(view, QStringLiteral("100"));
        Key(view, Qt::Key_Tab);
        Key(view, Qt::Key_Return);
        Key(view, Qt::Key_F2);
        Key(view, Qt::Key_Tab);
        Type(view, QStringLiteral("101"));
        Key(view, Qt::Key_Tab);
        Key(view, Qt::Key_Tab);
        Key(view, Qt::Key_Tab);
        Key(view, Qt::Key_F2);
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("保存(&S)")}));
        ExpectToldToLogInAgain(ui);
        ui.ExpectMessage(fw::IDNO);
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("关闭(&C)")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // 设置 › 结账: 是, then the refusal.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(0, [&ui](QDialog& d) {
            ui.ExpectMessage(fw::IDYES);
            ui.ExpectMessage(fw::IDOK);
            lxtest::Click(d, fw::IDOK);
            ExpectToldToLogInAgain(ui);
            if (d.isVisible()) {
                uitest::PressKey(&d, Qt::Key_Escape);
            }
        });
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("结账...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // The program still answers its menus.
    EXPECT_TRUE(frame->isVisible());
    Stop();
    // Neither the file moved away nor the one put in its place got a row.
    for (const QString& path : {yearFile, Moved()}) {
        if (!QFile::exists(path)) {
            continue;
        }
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, path));
        EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select KNO From Subt Where KNO='503'")), QStringList()) << path.toStdString();
        EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select NA From PRG Where NA='办公室'")), QStringList()) << path.toStdString();
        EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select KNO From P0")), QStringList()) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, MovedYearFile, ::testing::Values(Change::MovedAway, Change::Replaced),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param == Change::MovedAway ? "MovedAway" : "Replaced");
                         });

} // namespace
