// The lists and pickers of the settings (items, accounts, bank accounts,
// roles, item structures) change a year file only with right 11 of module 1
// 会计科目设置, and only where the configuration gives that right. A
// bookkeeper without it finds 新增, 修改 and 删除 grey on the buttons, their
// letters, the list's keys and its context menu, the changes refused when
// asked for directly, and nothing stored; with it they work. The
// department-budget configuration gives only right 09: its department's year
// file, copied from the treasury office's where the bookkeeper holds right 11,
// changes nothing through them.
#include "app/Configurations.h"
#include "budget/CBmYsDoc.h"
#include "budget/DeptBudgetDialogs.h"
#include "core/DatabaseAccess.h"
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "fiscal/DimLevels.h"
#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "multidim/CCkType.h"
#include "platform/fw/Dialog.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/DeptBudgetDesign.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "treasury/BankAccountListDialog.h"
#include "ui/CLxListCtrl.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using firststeps::TypeOver;

// A settings window: the module whose tab shows its menu, and the path of
// captions that opens it.
struct SettingsWindow {
    int module;
    QStringList menu;
    int dialogId;
};

struct ConfigurationCase {
    const char* code;
    // The configuration whose program made the year file: a department gets
    // its file from the treasury office.
    const char* maker;
    QList<SettingsWindow> windows;
};

const QString kSettings = QStringLiteral("设置(&S)");

QList<ConfigurationCase> Configurations()
{
    const SettingsWindow items{1, {kSettings, QStringLiteral("子目 ...")}, DimItemListDialog::IDD};
    const SettingsWindow accounts{1, {kSettings, QStringLiteral("会计科目 ...")}, AccountListDialog::IDD};
    const SettingsWindow banks{1, {kSettings, QStringLiteral("设置银行账户 ...")}, BankAccountListDialog::IDD};
    const SettingsWindow roles{1, {kSettings, QStringLiteral("设置子目结构 ...")}, 952};
    const SettingsWindow treasuryRoles{1, {kSettings, QStringLiteral("特定子目结构 ...")}, 952};
    const SettingsWindow structures{1, {kSettings, QStringLiteral("一般子目结构 ...")}, 952};
    const SettingsWindow budgetItems{12, {kSettings, QStringLiteral("科目 ...")}, DimItemListDialog::IDD};
    const QString dims = QStringLiteral("多维子目核算");
    return {
        {"qkd", "qkd", {items, accounts, banks, roles}},
        {"gkd", "gkd", {items, accounts, banks, treasuryRoles, structures, budgetItems}},
        {"dpx", "gkd", {items, accounts, banks, treasuryRoles, structures, budgetItems}},
        {"tvd", "tvd",
         {{1, {kSettings, dims, QStringLiteral("多维子目 ...")}, DimItemListDialog::IDD},
          {1, {kSettings, QStringLiteral("会计科目(&S)...")}, AccountListDialog::IDD},
          {1, {kSettings, dims, QStringLiteral("设置子目结构 ...")}, 952}}},
    };
}

std::string ConfigurationName(const ::testing::TestParamInfo<ConfigurationCase>& info)
{
    return info.param.code;
}

class ListRights : public producttest::ConfigurationScenario, public ::testing::WithParamInterface<ConfigurationCase> {
protected:
    ListRights()
        : ConfigurationScenario(QStringLiteral("权限单位"), QString::fromLatin1(GetParam().code),
                                QString::fromLatin1(GetParam().maker))
    {
    }

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // What the office keeps in its file: units and two accounts, one of
        // them with an item structure.
        for (const auto& [code, name] : {std::pair{"91", "本级"}, {"9101", "一单位"}, {"92", "下级"}, {"9201", "一乡"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        // An item of group 0, where 设置 › 子目 opens, and a bank account.
        const int firstLength = app->LedgerModule()->ItemLevels().Length(0, 0);
        const QString first = QStringLiteral("0") + QStringLiteral("1").rightJustified(firstLength, QLatin1Char('0'));
        Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,'办公室','','')"), dbFailOnError, {first});
        if (TableExists(Year(), QStringLiteral("YsBank"))) {
            Year()->Execute(QStringLiteral("Insert Into YsBank(KNO,NA,jb,Fs,DNO,KKO,BkNa,BkNo,T0) "
                                           "Values('0001','经费',1,0,'9101','','工商银行','6222','20160101')"));
        }
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS) Values('101','现金',1)"));
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,K4) Values('501','支出',1,'a','9')"));
    }

    // What the lists could change, as text.
    QStringList Stored()
    {
        QStringList rows = lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA From PRG Order By KNO"));
        rows += lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA,OP,K0,K1,K2,K3,K4 From Subt Order By KNO"));
        if (TableExists(Year(), QStringLiteral("YsBank"))) {
            rows += lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA,KKO,DNO From YsBank Order By KNO"));
        }
        return rows;
    }
    void Revoke(const QString& right)
    {
        Year()->Execute(QStringLiteral("Delete From PWR Where OPNO='102' And PWR=?"), dbFailOnError, {right});
        app->GetOperEnv().LoadRights();
    }
    void ChooseSettings(const SettingsWindow& window, lxtest::UiScript& ui)
    {
        ShowModule(window.module);
        app->UpdateCommandUI();
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), window.menu)) << window.menu.join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(ui.Done()) << window.menu.join(QLatin1Char('/')).toStdString() << ": "
                               << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }

    // Everything a user can try on the list: the buttons and their letters,
    // the list's keys and its context menu, then each change asked of the
    // list directly. Nothing may open, ask or change.
    static void TryChanges(QDialog& d, lxtest::UiScript& ui, const QString& where)
    {
        auto* list = d.findChild<CLxListCtrl*>();
        ASSERT_TRUE(list) << where.toStdString();
        ASSERT_GT(list->GetItemCount(), 0) << where.toStdString() << ": nothing to modify or delete";
        if (list->GetSelectedCount() == 0) {
            list->SetItemSelected(0, true);
        }
        // The buttons grey, so neither a click nor their letter (Alt+A, M, D)
        // reaches them; their handlers refuse all the same.
        QList<int> buttons;
        for (QPushButton* button : d.findChildren<QPushButton*>()) {
            for (const char* change : {"新增", "修改", "删除"}) {
                if (button->text().contains(QString::fromUtf8(change))) {
                    EXPECT_FALSE(button->isEnabled()) << where.toStdString() << ": " << button->text().toStdString();
                    button->click();
                    buttons << fw::ControlId(button);
                }
            }
        }
        if (auto* dialog = qobject_cast<fw::Dialog*>(&d)) {
            for (int id : buttons) {
                dialog->OnCommand(id);
            }
        }
        QAbstractItemView* rows = list->CurrentView();
        rows->setFocus();
        uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
        uitest::PressKey(rows, Qt::Key_M, QString(), Qt::ControlModifier);
        uitest::PressKey(rows, Qt::Key_Delete);
        const qsizetype before = ui.Transcript().size();
        ui.ExpectPopupMenu(0);
        uitest::RightClick(rows->viewport(), QPoint(5, 5));
        ASSERT_GT(ui.Transcript().size(), before) << where.toStdString() << ": no context menu";
        const fw::ScriptedResponder::Record& menu = ui.Transcript().last();
        for (int command : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_DELETE)}) {
            EXPECT_FALSE(menu.enabledCommands.contains(command)) << where.toStdString() << ": " << command;
        }
        list->OnNew();
        list->OnModify();
        list->OnDelete();
    }
};

// The bookkeeper without right 11: his right revoked where the
// configuration gives it; a department's copy of the office's file keeps the
// grant, which its configuration does not give.
TEST_P(ListRights, WithoutRightElevenNoSettingsListChangesTheFile)
{
    if (QLatin1String(GetParam().code) != QLatin1String("dpx")) {
        Revoke(QStringLiteral("0111"));
    }
    const QStringList before = Stored();
    for (const SettingsWindow& window : GetParam().windows) {
        const QString where = window.menu.join(QLatin1Char('/'));
        lxtest::UiScript ui;
        ui.ExpectDialog(window.dialogId, [&](QDialog& d) {
            TryChanges(d, ui, where);
            d.reject();
        });
        ChooseSettings(window, ui);
        EXPECT_EQ(Stored(), before) << where.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, ListRights, ::testing::ValuesIn(Configurations()), ConfigurationName);

// Where the configuration gives right 11 the bookkeeper holding it adds,
// modifies and deletes in the item and account lists with their buttons,
// and the other lists open their editor on Ctrl+N.
class ListRightsHeld : public ListRights {};

TEST_P(ListRightsHeld, WithRightElevenTheSettingsListsAddModifyAndDelete)
{
    const QStringList before = Stored();
    for (const SettingsWindow& window : GetParam().windows) {
        const QString where = window.menu.join(QLatin1Char('/'));
        lxtest::UiScript ui;
        if (window.dialogId == DimItemListDialog::IDD || window.dialogId == AccountListDialog::IDD) {
            const bool items = window.dialogId == DimItemListDialog::IDD;
            const int editor = items ? int(DimItemEditDialog::IDD) : int(AccountEditDialog::IDD);
            const int codeField = items ? int(DimItemEditDialog::IDC_CODE) : int(AccountEditDialog::IDC_CODE);
            const int nameField = items ? int(DimItemEditDialog::IDC_NAME) : int(AccountEditDialog::IDC_NAME);
            const QString table = items ? QStringLiteral("PRG") : QStringLiteral("Subt");
            const auto count = [&](const QString& name) {
                return SelectLong(Year(), QStringLiteral("Select Count(*) From %1 Where NA=?").arg(table), {name});
            };
            ui.ExpectDialog(window.dialogId, [&](QDialog& d) {
                // A: the editor, typed and confirmed, then the next one ended.
                ui.ExpectDialog(editor, [&](QDialog& e) {
                    // The code the editor proposes (the items), or the next account.
                    if (!items) {
                        TypeOver(lxtest::Edit(e, codeField), QStringLiteral("102"));
                    }
                    TypeOver(lxtest::Edit(e, nameField), QStringLiteral("新项"));
                    lxtest::Click(e, fw::IDOK);
                });
                ui.ExpectDialog(editor, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
                lxtest::Click(d, items ? int(DimItemListDialog::IDC_NEW) : int(AccountListDialog::IDC_NEW));
                EXPECT_EQ(count(QStringLiteral("新项")), 1) << where.toStdString();
                // M: the added row, renamed.
                ui.ExpectDialog(editor, [&](QDialog& e) {
                    TypeOver(lxtest::Edit(e, nameField), QStringLiteral("改名"));
                    lxtest::Click(e, fw::IDOK);
                });
                lxtest::Click(d, items ? int(DimItemListDialog::IDC_MODIFY) : int(AccountListDialog::IDC_MODIFY));
                EXPECT_EQ(count(QStringLiteral("新项")), 0) << where.toStdString();
                EXPECT_EQ(count(QStringLiteral("改名")), 1) << where.toStdString();
                // D: asked, then gone.
                ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES);
                lxtest::Click(d, items ? int(DimItemListDialog::IDC_DELETE) : int(AccountListDialog::IDC_DELETE));
                EXPECT_EQ(count(QStringLiteral("改名")), 0) << where.toStdString();
                d.reject();
            });
        } else {
            ui.ExpectDialog(window.dialogId, [&](QDialog& d) {
                ui.ExpectDialog(0, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
                QAbstractItemView* rows = d.findChild<CLxListCtrl*>()->CurrentView();
                rows->setFocus();
                uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
                d.reject();
            });
        }
        ChooseSettings(window, ui);
        EXPECT_EQ(Stored(), before) << where.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, ListRightsHeld,
                         ::testing::ValuesIn(Configurations().mid(0, 2) + Configurations().mid(3)), ConfigurationName);

// The department's pickers: the unit picker beside a department table's
// 单位代码 changes no unit for the department's bookkeeper.
class DepartmentPickers : public ListRights {};

TEST_P(DepartmentPickers, TheUnitPickerOfADepartmentTableChangesNoUnit)
{
    // Table 1, as the office designed it.
    producttest::DesignDeptBudgetTable(Year(), 1, QStringLiteral("基本支出表"), {5});

    const QStringList before = Stored();
    lxtest::UiScript ui;
    OpenForm(CBmYsDoc::kTemplate, 1, ui, [&](lxtest::UiScript& asked) {
        asked.ExpectDialog(OpenDeptBudgetDialog::IDD, [&](QDialog& d) {
            asked.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& picker) {
                TryChanges(picker, asked, QStringLiteral("单位代码 …"));
                picker.reject();
            });
            lxtest::Click(d, OpenDeptBudgetDialog::IDC_PICK);
            d.reject();
        });
    });
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Department, DepartmentPickers, ::testing::Values(Configurations().at(2)), ConfigurationName);

} // namespace
