// A record made by a "new" command under a key another record holds never
// replaces that record in silence, in every configuration, tried through
// the windows with typed keys: the key is refused, or the operator is asked
// before anything is replaced.
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportRowIds.h"
#include "shell/OperatorListCtrl.h"
#include "shell/OperatorRightsDialog.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "ui/CLxListCtrl.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/common/EveryConfiguration.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using namespace firststeps;

class ExistingKeys : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    ExistingKeys() : Scenario(QStringLiteral("重码单位"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam())) {}

    // The report tab shown, then 文件 › 新建: a new report of 2 rows and 2
    // columns whose first cell holds the text typed; its document.
    CLxbbDoc* NewReport(const QString& text)
    {
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (dynamic_cast<CBbDataType*>(app->DataTypes().value(i))) {
                tabs->setCurrentIndex(i);
            }
        }
        // Over a report window the first 新建 brings back the template box,
        // the next makes the report.
        fw::ChildFrame* before = frame->MDIGetActive();
        QMenuBar* bar = frame->menuBar();
        for (int tries = 0; tries < 2 && frame->MDIGetActive() == before; ++tries) {
            app->UpdateCommandUI();
            if (!menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")})) {
                ADD_FAILURE() << "文件 › 新建 is not offered";
                return nullptr;
            }
        }
        auto* window = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
        if (!window || window == before) {
            ADD_FAILURE() << "no report window";
            return nullptr;
        }
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
            TypeOver(lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT), QStringLiteral("2"));
            TypeOver(lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT), QStringLiteral("2"));
            lxtest::Click(d, fw::IDOK);
        });
        EXPECT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        CLxbbView* view = window->Splitter()->Pane(0, 0);
        view->setFocus();
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(view, &typed);
        return view->GetDocument();
    }
    // 文件 › 保存 of the report window shown, dialog 832 typed as given, then
    // what it asks answered by `asked`.
    void SaveReport(const QString& number, const QString& name, const std::function<void(lxtest::UiScript&)>& asked)
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_SAVE, [&](QDialog& d) {
            TypeOver(lxtest::Edit(d, IDC_REPORT_MASTER_NO), number);
            TypeOver(lxtest::Edit(d, IDC_REPORT_MASTER_NAME), name);
            lxtest::Click(d, fw::IDOK);
            if (d.isVisible()) {
                uitest::PressKey(&d, Qt::Key_Escape);
            }
        });
        asked(ui);
        EXPECT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("保存(&S)")}));
        EXPECT_TRUE(ui.Done()) << number.toStdString() << ": " << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    QStringList StoredReports()
    {
        return lxtest::ReadLines(*Year(), QStringLiteral("Select nNo,sNa From bbInfo Order By nNo"));
    }
};

// 文件 › 新建 in the report window, saved into the year file under the
// number of a stored report: asked "报表“(1)收支表”已存在，覆盖吗？"; No
// keeps the save dialog open with the number to change and, left, stores
// nothing; Yes replaces the stored report by the new one.
TEST_P(ExistingKeys, ANewReportSavedUnderAStoredNumberIsAskedAbout)
{
    ASSERT_TRUE(NewReport(QStringLiteral("收入")));
    SaveReport(QStringLiteral("1"), QStringLiteral("收支表"), [](lxtest::UiScript&) {});
    ASSERT_EQ(StoredReports(), QStringList{QStringLiteral("1|收支表")});

    CLxbbDoc* second = NewReport(QStringLiteral("支出"));
    ASSERT_TRUE(second);
    const QString question = QStringLiteral("报表“(1)收支表”已存在，覆盖吗？");
    SaveReport(QStringLiteral("1"), QStringLiteral("支出表"), [&](lxtest::UiScript& ui) { ui.ExpectMessage(question, fw::IDNO); });
    EXPECT_EQ(StoredReports(), QStringList{QStringLiteral("1|收支表")});
    EXPECT_TRUE(second->IsModified());
    EXPECT_EQ(second->nNo, -1);

    SaveReport(QStringLiteral("1"), QStringLiteral("支出表"), [&](lxtest::UiScript& ui) { ui.ExpectMessage(question, fw::IDYES); });
    EXPECT_EQ(StoredReports(), QStringList{QStringLiteral("1|支出表")});
    EXPECT_EQ(second->nNo, 1);
    EXPECT_FALSE(second->IsModified());
}

// The codes the bookkeeper gives with a "new" command in the settings
// lists of his configuration (an account, an item, a bank account) and the
// operator number the administrator gives: each made once, then made again
// with the same code typed. The store refuses it with its own text, the box
// stays open on what was typed, and the stored record keeps its name.
TEST_P(ExistingKeys, ACodeTypedForANewRecordThatAStoredOneHoldsIsRefused)
{
    const QString code = QString::fromLatin1(GetParam());
    const bool accounts = code != QLatin1String("dpx");   // a department adds none
    const bool treasury = code == QLatin1String("qkd") || code == QLatin1String("gkd");
    const bool items = treasury || code == QLatin1String("tvd");
    // The second box: the code typed over what it proposes, a new name, 确认
    // refused with the text, the caret back in the refused code with the
    // code selected, so that the code typed next replaces it; the box left.
    const auto typedAgain = [](lxtest::UiScript& ui, int box, int codeId, int nameId, const QString& typed,
                               const QString& refusal) {
        ui.ExpectDialog(box, [&ui, codeId, nameId, typed, refusal](QDialog& e) {
            TypeOver(lxtest::Edit(e, codeId), typed);
            TypeOver(lxtest::Edit(e, nameId), QStringLiteral("重码"));
            ui.ExpectMessage(refusal, fw::IDOK);
            lxtest::Click(e, fw::IDOK);
            EXPECT_TRUE(e.isVisible()) << typed.toStdString();
            QLineEdit* code = lxtest::Edit(e, codeId);
            EXPECT_EQ(code->text(), typed);
            EXPECT_EQ(e.focusWidget(), code) << typed.toStdString();
            EXPECT_EQ(code->selectedText(), typed);
            uitest::PressKey(&e, Qt::Key_Escape);
        });
    };
    const QString duplicate = QStringLiteral("产生重码，不能插入！");

    if (accounts) {
        // Named "会计科目(&S)..." in the ledger's menu, "会计科目 ..." in the treasury's.
        const QString entry = treasury ? QStringLiteral("会计科目 ...") : QStringLiteral("会计科目(&S)...");
        InSettingsDialog(1, {QStringLiteral("设置(&S)"), entry}, AccountListDialog::IDD,
                         [&](QDialog& d, lxtest::UiScript& ui) {
                             AddAccounts(d, ui, {{QStringLiteral("101"), QStringLiteral("现金")}});
                             typedAgain(ui, AccountEditDialog::IDD, AccountEditDialog::IDC_CODE,
                                        AccountEditDialog::IDC_NAME, QStringLiteral("101"), duplicate);
                             lxtest::Click(d, AccountListDialog::IDC_NEW);
                         });
        EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA From Subt Order By KNO")),
                  QStringList{QStringLiteral("101|现金")});
    }
    if (items) {
        // The treasury's units below 1 本级 of group 9; the ledger's items of
        // group 0, the first with the code its box proposes.
        const QStringList path = treasury ? QStringList{QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")}
                                          : QStringList{QStringLiteral("设置(&S)"), QStringLiteral("多维子目核算"),
                                                        QStringLiteral("多维子目 ...")};
        InSettingsDialog(1, path, DimItemListDialog::IDD, [&](QDialog& d, lxtest::UiScript& ui) {
            ChooseGroup(d, treasury ? 9 : 0);
            if (treasury) {
                EnterRow(static_cast<CodeListDialog&>(d), QStringLiteral("1"));
            }
            QString given;
            ui.ExpectDialog(DimItemEditDialog::IDD, [&](QDialog& e) {
                if (treasury) {
                    TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_CODE), QStringLiteral("01"));
                }
                given = lxtest::Edit(e, DimItemEditDialog::IDC_CODE)->text();
                TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_NAME), QStringLiteral("一单位"));
                lxtest::Click(e, fw::IDOK);
            });
            ui.ExpectDialog(DimItemEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
            lxtest::Click(d, DimItemListDialog::IDC_NEW);
            ASSERT_FALSE(given.isEmpty());
            typedAgain(ui, DimItemEditDialog::IDD, DimItemEditDialog::IDC_CODE, DimItemEditDialog::IDC_NAME, given,
                       duplicate);
            lxtest::Click(d, DimItemListDialog::IDC_NEW);
        });
        EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select Na From PRG Where Na In ('一单位','重码')")),
                  QStringList{QStringLiteral("一单位")});
    }
    if (treasury) {
        // A 财政账户 on the fiscal deposit, stored as 0001; a second typed 0001.
        Year()->Execute(QStringLiteral("Delete From Subt"));
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values('101','国库存款',1,'0','0','','0',1,0,'','','','','')"));
        InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("设置银行账户 ...")}, BankAccountListDialog::IDD,
                         [&](QDialog& d, lxtest::UiScript& ui) {
                             AddBankAccounts(d, ui,
                                             {{{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, QString(), QStringLiteral("101"),
                                               QStringLiteral("20160101")}});
                             ui.ExpectDialog(BankAccountEditDialog::IDD, [&](QDialog& e) {
                                 auto* kind = lxtest::Control<QComboBox>(e, BankAccountEditDialog::IDC_KIND);
                                 kind->setFocus();
                                 for (int i = 0; i < 3; ++i) {
                                     uitest::PressKey(kind, Qt::Key_Down);
                                 }
                                 // A field is an edit or the edit of a combo box.
                                 const auto field = [&e](int id) {
                                     auto* box = lxtest::Control<QComboBox>(e, id);
                                     return box && box->lineEdit() ? box->lineEdit() : lxtest::Edit(e, id);
                                 };
                                 TypeOver(field(BankAccountEditDialog::IDC_CODE), QStringLiteral("0001"));
                                 TypeOver(field(BankAccountEditDialog::IDC_SUBJECT), QStringLiteral("101"));
                                 TypeOver(field(BankAccountEditDialog::IDC_NATURE), QStringLiteral("基建"));
                                 TypeOver(field(BankAccountEditDialog::IDC_OPENED), QStringLiteral("20160201"));
                                 ui.ExpectMessage(QStringLiteral("该代码已被使用！"), fw::IDOK);
                                 lxtest::Click(e, fw::IDOK);
                                 EXPECT_TRUE(e.isVisible());
                                 EXPECT_EQ(e.focusWidget(), field(BankAccountEditDialog::IDC_CODE));
                                 EXPECT_EQ(field(BankAccountEditDialog::IDC_CODE)->selectedText(), QStringLiteral("0001"));
                                 uitest::PressKey(&e, Qt::Key_Escape);
                             });
                             QAbstractItemView* rows = static_cast<BankAccountListDialog&>(d).List()->CurrentView();
                             rows->setFocus();
                             uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
                         });
        EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA,T0 From YsBank Order By KNO")),
                  QStringList{QStringLiteral("0001|经费|20160101")});
    }

    // The administrator: 系统 › 操作员及操作权限, Ctrl+N, the bookkeeper's number.
    Restart(code, yearFile, QStringLiteral("101"));
    const QStringList operators = lxtest::ReadLines(*Year(), QStringLiteral("Select OPNO,NA From OPR Order By OPNO"));
    InSettingsDialog(1, {QStringLiteral("系统(&X)"), QStringLiteral("操作员及操作权限 ...")}, IDD_OPERATOR_RIGHTS,
                     [&](QDialog& d, lxtest::UiScript& ui) {
                         typedAgain(ui, IDD_OPERATOR_EDIT, IDC_OPERATOR_NUMBER, IDC_OPERATOR_NAME, QStringLiteral("102"),
                                    QStringLiteral("该代码已存在，请重输！"));
                         QAbstractItemView* rows = static_cast<OperatorRightsDialog&>(d).Operators()->CurrentView();
                         rows->setFocus();
                         uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
                     });
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select OPNO,NA From OPR Order By OPNO")), operators);
}

INSTANTIATE_TEST_SUITE_P(Configurations, ExistingKeys, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
