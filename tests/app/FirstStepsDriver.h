#pragma once
// What the README's first steps do in the windows, as a user does it: text
// typed over a field, a list row reached with the arrow keys and entered, an
// item or account typed into the editor its list's 新增 opens, a form chosen
// in the template box's list, a settings command chosen on a module's tab.
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "treasury/AccountKindEditDialog.h"
#include "treasury/AccountKindList.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/CYsBkView.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <utility>

namespace firststeps {

// Ctrl+A, then the text typed over what the field held.
inline void TypeOver(QLineEdit* edit, const QString& text)
{
    uitest::TypeOver(edit, text);
}

// The arrow keys move the selection down the list to the row whose column
// (the first unless told) reads the text.
inline void GoToRow(QAbstractItemView* rows, const QString& text, int column = 0)
{
    rows->setFocus();
    uitest::PressKey(rows, Qt::Key_Home);
    for (int i = 0;
         i < rows->model()->rowCount() && rows->currentIndex().siblingAtColumn(column).data().toString() != text; ++i) {
        uitest::PressKey(rows, Qt::Key_Down);
    }
    ASSERT_EQ(rows->currentIndex().siblingAtColumn(column).data().toString(), text);
}

// In a code list (items, accounts): the row reached and entered with →.
inline void EnterRow(CodeListDialog& list, const QString& code)
{
    QAbstractItemView* rows = list.CodeList().CurrentView();
    GoToRow(rows, code);
    uitest::PressKey(rows, Qt::Key_Right);
}

// In the item list: the group chosen in its group box with the arrow keys.
inline void ChooseGroup(QDialog& d, int group)
{
    auto* box = lxtest::Control<QComboBox>(d, DimItemListDialog::IDC_GROUP);
    box->setFocus();
    while (box->currentIndex() < group) {
        uitest::PressKey(box, Qt::Key_Down);
    }
}

// In the item list: the item's code segment (none: the code the editor
// proposes) and name typed into the editor that A.新增 opens below the level
// shown, then the next editor ended.
inline void AddItem(QDialog& list, fw::ScriptedResponder& ui, const QString& code, const QString& name)
{
    ui.ExpectDialog(DimItemEditDialog::IDD, [code, name](QDialog& e) {
        if (!code.isEmpty()) {
            TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_CODE), code);
        }
        TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_NAME), name);
        lxtest::Click(e, fw::IDOK);
    });
    ui.ExpectDialog(DimItemEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
    lxtest::Click(list, DimItemListDialog::IDC_NEW);
}

// In the account list: the accounts' code segments and names typed into the
// editor that A.新增 opens below the level shown, one after another, the
// last editor ended.
inline void AddAccounts(QDialog& list, fw::ScriptedResponder& ui, const QList<std::pair<QString, QString>>& accounts)
{
    for (const std::pair<QString, QString>& account : accounts) {
        ui.ExpectDialog(AccountEditDialog::IDD, [code = account.first, name = account.second](QDialog& e) {
            TypeOver(lxtest::Edit(e, AccountEditDialog::IDC_CODE), code);
            TypeOver(lxtest::Edit(e, AccountEditDialog::IDC_NAME), name);
            lxtest::Click(e, fw::IDOK);
        });
    }
    ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
    lxtest::Click(list, AccountListDialog::IDC_NEW);
}

// In the bank-account list: Ctrl+N on its rows, then one account typed into
// each editor the list opens, the last editor ended.
struct BankAccountTyped {
    QList<int> kindKeys;   // the keys that choose its kind in the kind box
    QString unit;          // the unit's code (a unit's account)
    QString subject;       // the account's 对应科目 (the fiscal account)
    QString opened;        // 开户时间, as typed
};
inline void AddBankAccounts(QDialog& list, fw::ScriptedResponder& ui, const QList<BankAccountTyped>& accounts)
{
    using E = BankAccountEditDialog;
    const auto typeInto = [](QDialog& d, int id, const QString& text) {
        auto* box = lxtest::Control<QComboBox>(d, id);
        TypeOver(box && box->lineEdit() ? box->lineEdit() : lxtest::Edit(d, id), text);
    };
    for (const BankAccountTyped& account : accounts) {
        ui.ExpectDialog(E::IDD, [account, typeInto](QDialog& d) {
            auto* kind = lxtest::Control<QComboBox>(d, E::IDC_KIND);
            kind->setFocus();
            for (int key : account.kindKeys) {
                uitest::PressKey(kind, key);
            }
            if (!account.unit.isEmpty()) {
                typeInto(d, E::IDC_UNIT, account.unit);
            }
            if (!account.subject.isEmpty()) {
                typeInto(d, E::IDC_SUBJECT, account.subject);
            }
            typeInto(d, E::IDC_NATURE, QStringLiteral("经费"));
            typeInto(d, E::IDC_BANK, QStringLiteral("工商银行"));
            typeInto(d, E::IDC_NUMBER, QStringLiteral("6222001"));
            typeInto(d, E::IDC_HOLDER, QStringLiteral("一单位"));
            typeInto(d, E::IDC_OPENED, account.opened);
            lxtest::Click(d, fw::IDOK);
        });
    }
    ui.ExpectDialog(E::IDD, [](QDialog& d) { uitest::PressKey(&d, Qt::Key_Escape); });
    QAbstractItemView* rows = static_cast<BankAccountListDialog&>(list).List()->CurrentView();
    rows->setFocus();
    uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
}

// In the key-subject role list: each role's row reached with the arrow keys,
// Enter, the account's code typed, 确认.
inline void BindRoles(QDialog& list, fw::ScriptedResponder& ui, const QList<std::pair<QString, QString>>& bindings)
{
    auto& roles = static_cast<AccountKindListDialog&>(list);
    for (const std::pair<QString, QString>& binding : bindings) {
        ui.ExpectDialog(AccountKindEditDialog::IDD, [code = binding.second](QDialog& e) {
            TypeOver(lxtest::Edit(e, AccountKindEditDialog::IDC_CODE), code);
            lxtest::Click(e, fw::IDOK);
        });
        QAbstractItemView* rows = roles.List()->CurrentView();
        GoToRow(rows, binding.first, 1);
        uitest::PressEnter(rows);
    }
}

// The appropriation slip's card as a clerk types it: the date, the first
// payer account, the amount and purpose, the first expenditure item and
// department offered, the budget subject and the unit (whose basic account
// the card then offers as the payee).
struct SlipTyped {
    QString month, day, amount, purpose, budgetSubject, unit;
};
inline void TypeSlipCard(CYsBkFrmView& card, const SlipTyped& slip)
{
    const auto edit = [&card](int id) {
        auto* box = lxtest::Control<QComboBox>(card, id);
        return box && box->lineEdit() ? box->lineEdit() : lxtest::Edit(card, id);
    };
    const auto firstOffered = [&card](int id) {
        auto* box = lxtest::Control<QComboBox>(card, id);
        box->setFocus();
        uitest::PressKey(box, Qt::Key_Down);
    };
    TypeOver(edit(CYsBkFrmView::IDC_MONTH), slip.month);
    TypeOver(edit(CYsBkFrmView::IDC_DAY), slip.day);
    firstOffered(CYsBkFrmView::IDC_PAYER);
    TypeOver(edit(CYsBkFrmView::IDC_AMOUNT), slip.amount);
    TypeOver(edit(CYsBkFrmView::IDC_PURPOSE), slip.purpose);
    firstOffered(CYsBkFrmView::IDC_ITEM);
    firstOffered(CYsBkFrmView::IDC_DEPT);
    TypeOver(edit(CYsBkFrmView::IDC_BUDGET_CODE), slip.budgetSubject);
    TypeOver(edit(CYsBkFrmView::IDC_UNIT_CODE), slip.unit);
}

// A running configuration driven from its windows.
class Scenario : public producttest::ConfigurationScenario {
protected:
    using ConfigurationScenario::ConfigurationScenario;

    // The module's tab chosen, then the menu path.
    void ChooseSettings(int module, const QStringList& path)
    {
        ShowModule(module);
        app->UpdateCommandUI();
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), path)) << path.join(QLatin1Char('/')).toStdString();
    }
    // The dialog the module's menu path opens, worked by `work` as a user
    // does it (what it opens expected on the script), then left with Esc;
    // every dialog expected must have come.
    void InSettingsDialog(int module, const QStringList& path, int dialog,
                          const std::function<void(QDialog&, lxtest::UiScript&)>& work)
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(dialog, [&](QDialog& d) {
            work(d, ui);
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        ChooseSettings(module, path);
        EXPECT_TRUE(ui.Done()) << path.join(QLatin1Char('/')).toStdString() << ": "
                               << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // 设置 › 会计科目: the accounts typed in, one after another.
    void TypeAccounts(const QList<std::pair<QString, QString>>& accounts)
    {
        InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("会计科目 ...")}, AccountListDialog::IDD,
                         [&](QDialog& d, lxtest::UiScript& ui) { AddAccounts(d, ui, accounts); });
    }
    // The role list the settings entry opens: each role bound to its account.
    void BindRolesIn(const QString& entry, const QList<std::pair<QString, QString>>& bindings)
    {
        InSettingsDialog(1, {QStringLiteral("设置(&S)"), entry}, AccountKindListDialog::IDD,
                         [&](QDialog& d, lxtest::UiScript& ui) { BindRoles(d, ui, bindings); });
    }
    // 设置 › 设置银行账户: Ctrl+N, a 财政账户 on 101, then the basic account of
    // the unit 9101, both opened 20160101: the first typed with dashes, which
    // the digits-only field leaves out, the second as yyyymmdd; both stored.
    void AddFiscalAndUnitBankAccounts()
    {
        InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("设置银行账户 ...")}, BankAccountListDialog::IDD,
                         [](QDialog& d, lxtest::UiScript& ui) {
                             AddBankAccounts(d, ui,
                                             {{{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, QString(), QStringLiteral("101"),
                                               QStringLiteral("2016-01-01")},
                                              {{Qt::Key_Up}, QStringLiteral("101"), QString(), QStringLiteral("20160101")}});
                         });
        EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,jb,DNO,KKO,T0 From YsBank Order By KNO")),
                  (QStringList{QStringLiteral("0001|2||101|20160101"), QStringLiteral("0002|1|9101||20160101")}));
    }
    // The form's row alone chosen in the module's list.
    CLxTemplateList* SelectForm(int module, const QString& name)
    {
        CLxTemplateList* list = ShowModule(module);
        if (!list) {
            return nullptr;
        }
        int found = -1;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            list->SetItemSelected(row, false);
            if (list->GetItemText(row, 0) == name) {
                found = row;
            }
        }
        if (found < 0) {
            ADD_FAILURE() << "the list shows no " << name.toStdString();
            return nullptr;
        }
        list->SelectRow(found, true);
        return list;
    }
    // The form chosen in the module's list and the entry of its context
    // menu; what it asks first is expected by `asked`. The active document.
    fw::Document* OpenFromList(int module, const QString& name, const QString& entry,
                               const std::function<void(lxtest::UiScript&)>& asked = {})
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(entry);
        if (asked) {
            asked(ui);
        }
        RightClickList(SelectForm(module, name));
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << name.toStdString() << ": " << ui.Messages().join(QLatin1Char('\n')).toStdString();
        fw::ChildFrame* child = frame->MDIGetActive();
        return child ? child->GetActiveDocument() : nullptr;
    }
    // A new 记账凭证 opened from the ledger's list, its view in focus.
    CLxzwpzView* NewVoucher()
    {
        auto* voucher =
            qobject_cast<CLxzwpzDoc*>(OpenFromList(1, QStringLiteral("记账凭证"), QStringLiteral("新增(&N)...")));
        auto* view = voucher ? qobject_cast<CLxzwpzView*>(voucher->Views().value(0)) : nullptr;
        if (view) {
            view->setFocus();
        }
        return view;
    }
    QStringList FormNames(int module)
    {
        QStringList names;
        if (CLxTemplateList* list = ShowModule(module)) {
            for (int row = 0; row < list->GetItemCount(); ++row) {
                names << list->GetItemText(row, 0);
            }
        }
        return names;
    }
};

} // namespace firststeps
