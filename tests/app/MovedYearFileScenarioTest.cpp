// The year file is moved away, or another file put in its place, while the
// extra-budgetary edition (qkd) holds it: each write the user reaches from
// the menus then says that the file is no longer the one logged into and to
// log in again, the program goes on, and neither file gets the row.
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/DataFileCloses.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "treasury/CYsBkChildFrm.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>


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
        const lxtest::AsAnotherProgram another;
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
    // A click of the left button in the middle of the button, as the mouse gives it.
    static void ClickWithMouse(QWidget* button)
    {
        const QPoint at = button->rect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(at), QPointF(button->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(button, &click);
        }
        QApplication::processEvents();
    }
    void Exec(const char* sql)
    {
        Year()->Execute(QString::fromUtf8(sql), dbFailOnError);
    }
    // The accounts, items, roles and bank accounts a slip needs.
    void MakeSlipSettings()
    {
        for (const char* item : {"'3201','一般公共服务'", "'801','办公室'", "'91','本级'", "'9101','一单位'"}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(") + QString::fromUtf8(item) +
                                QStringLiteral(",'','')"),
                            dbFailOnError);
        }
        Exec("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values('101','财政专户存款',1,'0','0',1,'','','','','')");
        Exec("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values('103','其他存款',1,'0','0',1,'','','','','')");
        // The expenditure accounts of the roles, kept by subject, department and unit.
        for (const auto& [role, code] : {std::pair{2, "501"}, {3, "502"}}) {
            Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                                           "Values(?,'支出',1,'a','0',1,'3','8','','','9')"),
                            dbFailOnError, {QString::fromLatin1(code)});
            lxtest::PutParam(Year(), ParamCode::KeySubjectBindings, role, QStringLiteral("r"), QString::fromLatin1(code));
        }
        Exec("Insert Into YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) Values('0001','','财政专户存款',"
             "'财政局','1111','工商银行','城东','20160101','','2','0','101')");
        Exec("Insert Into YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) Values('0002','9101','基本存款户',"
             "'一单位','6222001','农业银行','乡里','20160101','','1','0','')");
    }
    // The message the user was shown last says what happened and what to do.
    static void ExpectToldToLogInAgain(const lxtest::UiScript& ui)
    {
        // What the program ran is the log's, not the user's: no statement in any box.
        static const QRegularExpression statement(QStringLiteral("insert\\s+into|update\\s+\\w+\\s+set|delete\\s+from|select\\s"),
                                                  QRegularExpression::CaseInsensitiveOption);
        for (const QString& shown : ui.Messages()) {
            EXPECT_FALSE(shown.contains(statement)) << shown.toStdString();
        }
        ASSERT_FALSE(ui.Messages().isEmpty());
        EXPECT_TRUE(ui.Messages().last().endsWith(kLogInAgain)) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(MovedYearFile, EachWriteSaysToLogInAgainAndTheProgramGoesOn)
{
    MakeSlipSettings();
    // A 拨款单 window opened before the file changes.
    ASSERT_TRUE(OpenFromList(1, QStringLiteral("拨款单"), QStringLiteral("打开(&O)...")));
    auto* slips = qobject_cast<CYsBkChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(slips && slips->CardView());
    // And a new 记账凭证 in front of it, before the file changes (opening a form writes too).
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
    // 设置 › 子目: A.新增, 后勤科 typed, 确认.
    {
        lxtest::UiScript ui;
        bool stayed = false;
        ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
            ui.ExpectDialog(DimItemEditDialog::IDD, [&](QDialog& e) {
                TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_NAME), QStringLiteral("后勤科"));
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
        Type(view, QStringLiteral("103"));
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
    // The 拨款单 card, in front once the voucher is closed, typed; 确认 clicked with the mouse.
    {
        CYsBkFrmView& card = *slips->CardView();
        TypeSlipCard(card, {.month = QStringLiteral("03"), .day = QStringLiteral("10"), .amount = QStringLiteral("100"),
                            .purpose = QStringLiteral("办公经费"), .budgetSubject = QStringLiteral("201"),
                            .unit = QStringLiteral("101")});
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("下列（单位 - 科目）金额超标：\n\n101 - 501\n\n继续吗？"), fw::IDYES);
        ui.ExpectMessage(fw::IDOK);
        ClickWithMouse(lxtest::Button(card, CYsBkFrmView::IDC_SAVE));
        ExpectToldToLogInAgain(ui);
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
        EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select NA From PRG Where NA='后勤科'")), QStringList()) << path.toStdString();
        EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select KNO From P0")), QStringList()) << path.toStdString();
        EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select DH From YsMoney")), QStringList()) << path.toStdString();
    }
}

// The 拨款单 card's 确认 clicked as a dialog's buttons are: each time the card
// says to log in again as a menu command would, keeps what was typed, and
// stores the slip once the file it logged into is back in its place.
TEST_P(MovedYearFile, TheSlipCardSaysToLogInAgainAndGoesOn)
{
    MakeSlipSettings();
    ASSERT_TRUE(OpenFromList(1, QStringLiteral("拨款单"), QStringLiteral("打开(&O)...")));
    auto* slips = qobject_cast<CYsBkChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(slips && slips->CardView());
    CYsBkFrmView& card = *slips->CardView();
    ChangeTheFile();
    TypeSlipCard(card, {.month = QStringLiteral("03"), .day = QStringLiteral("10"), .amount = QStringLiteral("100"),
                        .purpose = QStringLiteral("办公经费"), .budgetSubject = QStringLiteral("201"),
                        .unit = QStringLiteral("101")});
    const QString overQuota = QStringLiteral("下列（单位 - 科目）金额超标：\n\n101 - 501\n\n继续吗？");
    for (int attempt = 0; attempt < 2; ++attempt) {
        lxtest::UiScript ui;
        ui.ExpectMessage(overQuota, fw::IDYES);
        ui.ExpectMessage(fw::IDOK);
        lxtest::Click(card, CYsBkFrmView::IDC_SAVE);
        ExpectToldToLogInAgain(ui);
        EXPECT_EQ(ui.Transcript().last().icon, fw::MB_ICONSTOP);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        auto* purpose = lxtest::Control<QComboBox>(card, CYsBkFrmView::IDC_PURPOSE);
        ASSERT_TRUE(purpose);
        EXPECT_EQ(purpose->currentText(), QStringLiteral("办公经费"));
    }
    if (GetParam() == Change::MovedAway) {
        ASSERT_TRUE(QFile::rename(Moved(), yearFile));
        lxtest::UiScript ui;
        ui.ExpectMessage(overQuota, fw::IDYES);
        lxtest::Click(card, CYsBkFrmView::IDC_SAVE);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(frame->isVisible());
    Stop();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, yearFile));
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select Mry From YsMoney")),
              GetParam() == Change::MovedAway ? QStringList{QStringLiteral("办公经费")} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(, MovedYearFile, ::testing::Values(Change::MovedAway, Change::Replaced),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param == Change::MovedAway ? "MovedAway" : "Replaced");
                         });

} // namespace
