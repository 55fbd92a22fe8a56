// A newcomer sets up the treasury of a fresh year file through the menus of
// the running program, typing into its windows: bank accounts first, then
// the order the README gives, up to a saved and reviewed appropriation slip
// and the voucher made of it.
#include "app/CLxqkApp.h"
#include "multidim/CCkType.h"
#include "core/DatabaseAccess.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/SessionTestSupport.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountList.h"
#include "treasury/BankAccountListDialog.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "platform/fw/ChildFrame.h"
#include "shell/CLxTemplateBox.h"
#include "treasury/AccountKindEditDialog.h"
#include "treasury/AccountKindList.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CYsBkListView.h"
#include "treasury/CYsBkView.h"
#include "ui/CLxListCtrl.h"
#include "vouchers/VoucherDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <gmock/gmock.h>

#include <memory>

namespace {

using ::testing::ElementsAre;

class TreasurySetupScenario : public producttest::ProductFixture {
protected:
    TreasurySetupScenario() : ProductFixture(QStringLiteral("国库新户"), true) {}

    void SetUp() override
    {
        ProductFixture::SetUp();
        // A fresh year file as this program makes it: its operator 102 holds
        // every right of the program's modules.
        {
            QFile::remove(yearFile);
            CLxqkApp maker;
            maker.SetIdentity();
            maker.CreateDataTypes();
            sessiontest::MakeYearFile(maker, yearFile, 2016);
        }
        app = std::make_unique<CLxqkApp>();
        frame = producttest::StartAsBookkeeper<CLxMainFrm>(*app, yearFile, 1200, 800);
        ASSERT_TRUE(frame);
        frame->show();
    }
    void TearDown() override
    {
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }
    CDaoDatabase* Year() { return app->GetOperEnv().GetDatabase(); }
    QStringList Accounts()
    {
        return lxtest::Rows(Year(), QStringLiteral("Select RTrim(KNO)+'/'+RTrim(jb)+'/'+RTrim(Fs)+'/'+RTrim(DNO)+'/'+"
                                                         "RTrim(KKO)+'/'+RTrim(Na)+'/'+RTrim(BkNa)+'/'+RTrim(T0) "
                                                         "From YsBank Order By KNO"),
                            1);
    }

    // The keys a user presses in a box: the focus, then each key.
    static void Keys(QWidget* box, const QList<int>& keys)
    {
        box->setFocus();
        for (int key : keys) {
            uitest::PressKey(box, key);
        }
    }
    // Ctrl+A, then the text typed over what the box held.
    static void TypeInto(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        uitest::PressKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
        uitest::Type(edit, text);
    }
    static void TypeAndEnter(QWidget* edit, const QString& text)
    {
        TypeInto(edit, text);
        uitest::PressEnter(edit);
    }
    static QLineEdit* EditOf(QWidget& d, int id)
    {
        if (auto* box = lxtest::Control<QComboBox>(d, id); box && box->lineEdit()) {
            return box->lineEdit();
        }
        return lxtest::Edit(d, id);
    }
    // In the bank-account list: Ctrl+N on the list, as the user asks for a new account.
    static void NewAccountFromList(QDialog& d)
    {
        auto& list = static_cast<BankAccountListDialog&>(d);
        QAbstractItemView* rows = list.List()->CurrentView();
        rows->setFocus();
        uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
    }
    // The account editor as a user fills it: the kind chosen with the
    // arrow keys, each text typed and left with Enter (which moves on to
    // the next field), and Enter on until the dialog takes the account.
    static void TypeAccount(QDialog& d, const QList<int>& kindKeys, const QString& unit, const QString& subject,
                            const QList<int>& methodKeys)
    {
        Keys(lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_KIND), kindKeys);
        if (!unit.isEmpty()) {
            TypeAndEnter(EditOf(d, BankAccountEditDialog::IDC_UNIT), unit);
        }
        if (!subject.isEmpty()) {
            TypeAndEnter(EditOf(d, BankAccountEditDialog::IDC_SUBJECT), subject);
        }
        TypeAndEnter(EditOf(d, BankAccountEditDialog::IDC_NATURE), QStringLiteral("经费"));
        TypeAndEnter(EditOf(d, BankAccountEditDialog::IDC_BANK), QStringLiteral("工商银行"));
        TypeAndEnter(EditOf(d, BankAccountEditDialog::IDC_NUMBER), QStringLiteral("6222001"));
        TypeAndEnter(EditOf(d, BankAccountEditDialog::IDC_HOLDER), QStringLiteral("一单位"));
        TypeAndEnter(EditOf(d, BankAccountEditDialog::IDC_OPENED), QStringLiteral("20160101"));
        if (!methodKeys.isEmpty()) {
            Keys(lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_METHOD), methodKeys);
        }
        if (!subject.isEmpty()) {
            // Enter on the subject's "…" opens its picker: a fiscal account
            // is confirmed with the button.
            lxtest::Click(d, fw::IDOK);
            return;
        }
        // Enter from field to field until the dialog takes the account.
        for (int i = 0; i < 20 && d.isVisible(); ++i) {
            QWidget* at = d.focusWidget() ? d.focusWidget() : &d;
            uitest::PressEnter(at);
        }
    }

    // A choice of the slip list's context menu, by its caption.
    static void ChooseInList(CYsBkListView* list, const QString& caption)
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(caption);
        uitest::RightClick(list->GetListCtrl().CurrentView()->viewport(), QPoint(5, 5));
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<CLxqkApp> app;
    CLxMainFrm* frame = nullptr;
};

// 新建 (menu, toolbar, Ctrl+N) on a form of the template box that opens only
// with its rows (拨款单, 余额及发生额表) would do nothing: it shows grey, and
// Ctrl+N neither opens a window nor asks anything. On 记账凭证 it acts.
TEST_F(TreasurySetupScenario, NewIsGreyOnTheFormsThatOpenOnlyWithTheirRows)
{
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    auto* module = dynamic_cast<CFormDataType*>(app->DataTypes().value(0));
    ASSERT_TRUE(module && module->TemplateList());
    tabs->setCurrentIndex(0);
    CLxTemplateList* list = module->TemplateList();
    list->Refill();
    QAction* toolNew = nullptr;
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (fw::ActionCommand(action) == fw::ID_FILE_NEW) {
                toolNew = action;
            }
        }
    }
    ASSERT_TRUE(toolNew);
    // The row of a form, clicked.
    const auto choose = [&](const QString& name) {
        int row = -1;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            if (list->GetItemText(i, 0) == name) {
                row = i;
            }
        }
        ASSERT_GE(row, 0) << name.toStdString();
        QAbstractItemView* rows = list->CurrentView();
        rows->setFocus();
        const QModelIndex index = rows->model()->index(row, 0);
        rows->scrollTo(index);
        const QPoint at = rows->visualRect(index).center();
        const QPoint global = rows->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(rows->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(global), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(rows->viewport(), &release);
        ASSERT_EQ(list->GetFirstSelectedItem(), row);
        ASSERT_EQ(list->GetSelectedCount(), 1);
        app->UpdateCommandUI();
    };
    const QStringList fileNew{QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")};
    for (const QString& name : {QStringLiteral("拨款单"), QStringLiteral("余额及发生额表")}) {
        SCOPED_TRACE(name.toStdString());
        choose(name);
        EXPECT_FALSE(menutest::State(frame->menuBar(), fileNew).first);
        EXPECT_FALSE(toolNew->isEnabled());
        lxtest::UiScript ui;
        // Ctrl+N where the focus is, on the chosen row.
        uitest::PressKey(list->CurrentView(), Qt::Key_N, QString(), Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(frame->MDIGetActive(), nullptr);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    choose(QStringLiteral("记账凭证"));
    EXPECT_TRUE(menutest::State(frame->menuBar(), fileNew).first);
    EXPECT_TRUE(toolNew->isEnabled());
}

// Typing goes into the focused field of a dialog, whatever the field held
// when it got the focus: the proposal is replaced, never added to.
TEST_F(TreasurySetupScenario, ANewAccountTypedOverWhatTheAccountBoxProposes)
{
    lxtest::UiScript ui;
    // Each account: its code typed where the box puts the focus, Enter, its
    // name typed, Enter on until the box takes it.
    const auto typeAccount = [](const QString& code, const QString& name) {
        return [code, name](QDialog& e) {
            uitest::Type(e.focusWidget(), code);
            EXPECT_EQ(lxtest::Edit(e, AccountEditDialog::IDC_CODE)->text(), code);
            uitest::PressEnter(e.focusWidget());
            ASSERT_EQ(e.focusWidget(), lxtest::Edit(e, AccountEditDialog::IDC_NAME));
            uitest::Type(e.focusWidget(), name);
            EXPECT_EQ(lxtest::Edit(e, AccountEditDialog::IDC_NAME)->text(), name);
            for (int i = 0; i < 20 && e.isVisible(); ++i) {
                uitest::PressEnter(e.focusWidget() ? e.focusWidget() : &e);
            }
        };
    };
    ui.ExpectDialog(AccountListDialog::IDD, [&](QDialog& d) {
        ui.ExpectDialog(AccountEditDialog::IDD, typeAccount(QStringLiteral("501"), QStringLiteral("单位预算外支出")));
        ui.ExpectDialog(AccountEditDialog::IDD, typeAccount(QStringLiteral("502"), QStringLiteral("政府调剂支出")));
        ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
        lxtest::Click(d, AccountListDialog::IDC_NEW);
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("会计科目 ...")}));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_THAT(lxtest::Rows(Year(), QStringLiteral("Select RTrim(KNO)+' '+RTrim(NA) From Subt Order By KNO"), 1),
                ElementsAre(QStringLiteral("501 单位预算外支出"), QStringLiteral("502 政府调剂支出")));
}

// Enter moves through the bank-account editor as its fields stand, top to
// bottom; it passes the pickers beside them; an account number longer than
// its column is refused with a word, not cut.
TEST_F(TreasurySetupScenario, EnterFollowsTheBankAccountFieldsAndALongNumberIsRefused)
{
    using E = BankAccountEditDialog;
    CCkKm unit(app->LedgerModule()->ItemLevels(), QStringLiteral("9101"));
    unit.NA = QStringLiteral("一单位");
    ASSERT_TRUE(unit.Add(Year()));
    lxtest::UiScript ui;
    QList<int> visited;
    ui.ExpectDialog(BankAccountListDialog::IDD, [](QDialog& list) {
        NewAccountFromList(list);
        uitest::PressKey(&list, Qt::Key_Escape);
    });
    ui.ExpectDialog(E::IDD, [&](QDialog& d) {
        // 单位基本账户, chosen with the keys where the focus starts.
        ASSERT_EQ(fw::ControlId(d.focusWidget()), int(E::IDC_CODE));
        for (int i = 0; i < 16 && d.isVisible() && fw::ControlId(d.focusWidget()) != fw::IDOK; ++i) {
            QWidget* at = d.focusWidget();
            const int id = fw::ControlId(at) ? fw::ControlId(at) : fw::ControlId(at->parentWidget());
            visited << id;
            if (id == E::IDC_KIND) {
                Keys(at, {Qt::Key_Down, Qt::Key_Down});
            } else if (id == E::IDC_UNIT) {
                uitest::Type(at, QStringLiteral("101"));
            } else if (id == E::IDC_NATURE) {
                uitest::Type(at, QStringLiteral("经费"));
            } else if (id == E::IDC_OPENED) {
                uitest::Type(at, QStringLiteral("20160101"));
            } else if (id == E::IDC_METHOD) {
                Keys(at, {Qt::Key_Down});
            } else if (id == E::IDC_NUMBER) {
                // 40 digits: the box takes them, the column holds 30.
                uitest::Type(at, QStringLiteral("6222").repeated(10));
            } else if (id == E::IDC_HOLDER) {
                uitest::Type(at, QStringLiteral("一单位"));
            }
            uitest::PressEnter(d.focusWidget());
        }
        EXPECT_THAT(visited, ElementsAre(E::IDC_CODE, E::IDC_KIND, E::IDC_UNIT, E::IDC_NATURE, E::IDC_BANK, E::IDC_OPENED,
                                         E::IDC_CLOSED, E::IDC_METHOD, E::IDC_NUMBER, E::IDC_HOLDER, E::IDC_ADDRESS));
        EXPECT_EQ(lxtest::Edit(d, E::IDC_CODE)->text(), QStringLiteral("0001"));
        // Enter on 确认: the number is refused, the focus back on it.
        ui.ExpectMessage(fw::IDOK);
        uitest::PressEnter(d.focusWidget());
        ASSERT_TRUE(d.isVisible());
        EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("账号太长"))) << ui.Messages().last().toStdString();
        EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("30"))) << ui.Messages().last().toStdString();
        EXPECT_EQ(fw::ControlId(d.focusWidget()), int(E::IDC_NUMBER));
        EXPECT_EQ(lxtest::Edit(d, E::IDC_NUMBER)->text(), QStringLiteral("6222").repeated(10));
        // Typed over with a number that fits, the account is stored; the
        // list offers the next one, which the user leaves.
        uitest::Type(d.focusWidget(), QStringLiteral("6222001"));
        ui.ExpectDialog(E::IDD, [](QDialog& next) { uitest::PressKey(&next, Qt::Key_Escape); });
        lxtest::Click(d, fw::IDOK);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("设置银行账户 ...")}));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_THAT(lxtest::Rows(Year(), QStringLiteral("Select RTrim(KNO)+'/'+RTrim(BkNo) From YsBank"), 1),
                ElementsAre(QStringLiteral("0001/6222001")));
}

// The README's unit, 101 一单位 below 1 本级: the item box takes the code of
// the level, which follows the parent's 1; a longer code is refused with a
// word rather than cut.
TEST_F(TreasurySetupScenario, TheReadmesUnitIsAddedBelowItsLevelAndALongerCodeIsRefused)
{
    lxtest::UiScript ui;
    const auto typeItem = [](const QString& code, const QString& name) {
        return [code, name](QDialog& e) {
            uitest::Type(e.focusWidget(), code);
            uitest::PressEnter(e.focusWidget());
            uitest::Type(e.focusWidget(), name);
            for (int i = 0; i < 10 && e.isVisible() && fw::ControlId(e.focusWidget()) != fw::IDOK; ++i) {
                uitest::PressEnter(e.focusWidget());
            }
        };
    };
    ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
        auto& items = static_cast<DimItemListDialog&>(d);
        // The unit group from the group box, then into 本级.
        auto* group = lxtest::Control<QComboBox>(d, DimItemListDialog::IDC_GROUP);
        for (int i = 0; i < 12 && !group->currentText().startsWith(QLatin1Char('9')); ++i) {
            Keys(group, {Qt::Key_Down});
        }
        ASSERT_TRUE(group->currentText().startsWith(QLatin1Char('9'))) << group->currentText().toStdString();
        CLxListCtrl& codes = items.CodeList();
        codes.SelectItemByText(QStringLiteral("1"), false);
        uitest::PressKey(codes.CurrentView(), Qt::Key_Right);
        ASSERT_EQ(items.CurrentLevel(), QStringLiteral("1"));
        ui.ExpectDialog(DimItemEditDialog::IDD, [&](QDialog& e) {
            // The box is the active window, as on the desk.
            e.activateWindow();
            QApplication::processEvents();
            ASSERT_EQ(QApplication::activeWindow(), &e);
            typeItem(QStringLiteral("101"), QStringLiteral("一单位"))(e);
            ui.ExpectMessage(fw::IDOK);
            uitest::PressEnter(e.focusWidget());
            ASSERT_TRUE(e.isVisible());
            EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("代码不合适!"))) << ui.Messages().last().toStdString();
            EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("2位"))) << ui.Messages().last().toStdString();
            EXPECT_EQ(fw::ControlId(e.focusWidget()), int(DimItemEditDialog::IDC_CODE));
            EXPECT_EQ(lxtest::Edit(e, DimItemEditDialog::IDC_CODE)->text(), QStringLiteral("101"));
            typeItem(QStringLiteral("01"), QStringLiteral("一单位"))(e);
            // Taken: the list offers the next item, which the user leaves.
            ui.ExpectDialog(DimItemEditDialog::IDD, [](QDialog& next) { uitest::PressKey(&next, Qt::Key_Escape); });
            uitest::PressEnter(e.focusWidget());
            EXPECT_FALSE(e.isVisible());
        });
        lxtest::Click(d, DimItemListDialog::IDC_NEW);
        uitest::PressKey(&d, Qt::Key_Escape);
        if (d.isVisible()) {
            uitest::PressKey(&d, Qt::Key_Escape);
        }
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")}));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_THAT(lxtest::Rows(Year(), QStringLiteral("Select RTrim(KNO)+' '+RTrim(Na) From PRG Where KNO Like '91*' "
                                                     "Order By KNO"),
                             1),
                ElementsAre(QStringLiteral("91 本级"), QStringLiteral("9101 一单位")));
}

TEST_F(TreasurySetupScenario, TheFirstBankAccountTypedAndConfirmedIsStored)
{
    CCkKm unit(app->LedgerModule()->ItemLevels(), QStringLiteral("9101"));
    unit.NA = QStringLiteral("一单位");
    ASSERT_TRUE(unit.Add(Year()));

    lxtest::UiScript ui;
    bool editorShown = false;
    // Queued after the editor: its unit picker, where the user goes down
    // into 本级 with the right arrow and takes 101 with Enter.
    const auto pickUnit = [](QDialog& d) {
        auto& items = static_cast<DimItemListDialog&>(d);
        CLxListCtrl& codes = items.CodeList();
        QAbstractItemView* rows = codes.CurrentView();
        codes.SelectItemByText(QStringLiteral("1"), false);
        uitest::PressKey(rows, Qt::Key_Right);
        codes.SelectItemByText(QStringLiteral("101"), false);
        uitest::PressEnter(rows);
    };
    ui.ExpectDialog(BankAccountListDialog::IDD, [&](QDialog& list) {
        NewAccountFromList(list);
        // Esc leaves the list.
        uitest::PressKey(&list, Qt::Key_Escape);
    });
    ui.ExpectDialog(BankAccountEditDialog::IDD, [&](QDialog& d) {
        editorShown = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增资金账户"));
        // 单位基本账户 is the second kind; the unit comes from its picker
        // (the "…" beside it), opened at the unit group.
        Keys(lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_KIND), {Qt::Key_Down, Qt::Key_Down});
        lxtest::Click(d, BankAccountEditDialog::IDC_UNIT_PICK);
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_UNIT)->text(), QStringLiteral("101"));
        TypeAccount(d, {}, QString(), QString(), {Qt::Key_Down});
        EXPECT_EQ(lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_KIND)->currentText(),
                  QStringLiteral("单位基本账户"));
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_UNIT_NAME)->text(), QStringLiteral("一单位"));
        EXPECT_FALSE(d.isVisible()) << "the confirmed account leaves the editor open";
    });
    ui.ExpectDialog(DimItemListDialog::IDD, pickUnit);
    // The New loop offers the next account; the user ends it.
    ui.ExpectDialog(BankAccountEditDialog::IDD, [&](QDialog& d) {
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_CODE)->text(), QStringLiteral("0002"));
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("设置银行账户 ...")}));
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_THAT(Accounts(), ElementsAre(QStringLiteral("0001/1/1/9101//经费/工商银行/20160101")));
    // Stored in the file: another program sees it.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, yearFile));
    EXPECT_EQ(SelectLong(&other, QStringLiteral("Select Count(*) From YsBank")), 1);
}

TEST_F(TreasurySetupScenario, TheReadmesOrderTakesAFreshYearFileToAReviewedSlipAndItsVoucher)
{
    // 1. The accounts the slips book to.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, [&ui](QDialog& d) {
            for (const auto& account : {std::pair{"101", "财政专户存款"}, {"501", "单位预算外支出"}, {"502", "政府调剂支出"}}) {
                const char* code = account.first;
                const char* name = account.second;
                ui.ExpectDialog(AccountEditDialog::IDD, [code, name](QDialog& e) {
                    TypeInto(EditOf(e, AccountEditDialog::IDC_CODE), QString::fromUtf8(code));
                    TypeInto(EditOf(e, AccountEditDialog::IDC_NAME), QString::fromUtf8(name));
                    lxtest::Click(e, fw::IDOK);
                });
            }
            ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
            lxtest::Click(d, AccountListDialog::IDC_NEW);
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("会计科目 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    // 2. The items, as the item dialog (设置 › 子目) leaves them: a budget
    // subject, a department and a unit of this level.
    for (auto [code, name] : {std::pair{"3201", "一般公共服务"}, {"801", "办公室"}, {"9101", "一单位"}}) {
        CCkKm item(app->LedgerModule()->ItemLevels(), QString::fromUtf8(code));
        item.NA = QString::fromUtf8(name);
        ASSERT_TRUE(item.Add(Year())) << code;
    }
    // Before the roles are bound the slip window does not open, and says
    // which roles want an account and where they get it.
    EXPECT_EQ(producttest::OpenSlipWindow(*frame, *app, {QStringLiteral("未定义支出科目的子目结构！\n\n请先用“设置”菜单的“设置子目结构 ...”给"
                                             "“单位预外算支出”和“政府调剂支出”指定会计科目。"),
                              QStringLiteral("未定义收支项目与会计科目的关系，即“子目结构”！")}),
              nullptr);
    // 3. The expenditure roles bound to their accounts, which gives the
    // accounts their item structure.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountKindListDialog::IDD, [&ui](QDialog& d) {
            auto& list = static_cast<AccountKindListDialog&>(d);
            for (const auto& binding : {std::pair{2, "501"}, {3, "502"}}) {
                const int row = binding.first;
                const char* code = binding.second;
                ui.ExpectDialog(AccountKindEditDialog::IDD, [code](QDialog& e) {
                    TypeInto(EditOf(e, AccountKindEditDialog::IDC_CODE), QString::fromUtf8(code));
                    lxtest::Click(e, fw::IDOK);
                });
                QAbstractItemView* rows = list.List()->CurrentView();
                rows->selectionModel()->clearSelection();
                list.List()->SetItemSelected(row, true);
                uitest::PressEnter(rows);
            }
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("设置子目结构 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(lxtest::Rows(Year(), QStringLiteral("Select RTrim(OP)+RTrim(K0)+RTrim(K1)+RTrim(K4) From Subt Where KNO='501'"), 1),
              QStringList{QStringLiteral("a389")});
    // 4. The fiscal account the slips pay from and the unit's basic account.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(BankAccountListDialog::IDD, [](QDialog& list) {
            NewAccountFromList(list);
            uitest::PressKey(&list, Qt::Key_Escape);
        });
        ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) {
            TypeAccount(d, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, QString(), QStringLiteral("101"), {});
        });
        ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) {
            TypeAccount(d, {Qt::Key_Up}, QStringLiteral("101"), QString(), {});
        });
        ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) { uitest::PressKey(&d, Qt::Key_Escape); });
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("设置银行账户 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_THAT(Accounts(), ElementsAre(QStringLiteral("0001/2/0//101/经费/工商银行/20160101"),
                                        QStringLiteral("0002/1/0/9101//经费/工商银行/20160101")));

    // 5. The appropriation slip: the card typed and confirmed once.
    CYsBkChildFrm* child = producttest::OpenSlipWindow(*frame, *app);
    ASSERT_NE(child, nullptr);
    CYsBkFrmView* card = child->CardView();
    CYsBkListView* list = child->ListView();
    ASSERT_TRUE(card && list);
    const auto edit = [card](int id) { return EditOf(*card, id); };
    // Confirmed before anything is typed: every missing entry is named in
    // one box, in the order of the checks.
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        lxtest::Click(*card, CYsBkFrmView::IDC_SAVE);
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_EQ(ui.Messages().first(), QStringLiteral("[Quorel预算外资金管理财务软件] 未录入有效的金额！\n未指明款项用途！\n"
                                                         "未选择支出项目、或支出项目不正确！\n"
                                                         "未选择业务部门、业务部门不正确！\n"
                                                         "预算单位为空、不存在、或不是最低级！\n未选择有效的付款账户！\n"
                                                         "未选择有效的收款账户！"));
    }
    TypeInto(edit(CYsBkFrmView::IDC_MONTH), QStringLiteral("03"));
    TypeInto(edit(CYsBkFrmView::IDC_DAY), QStringLiteral("10"));
    Keys(lxtest::Control<QComboBox>(*card, CYsBkFrmView::IDC_PAYER), {Qt::Key_Down});
    TypeInto(edit(CYsBkFrmView::IDC_AMOUNT), QStringLiteral("100"));
    TypeInto(edit(CYsBkFrmView::IDC_PURPOSE), QStringLiteral("办公经费"));
    TypeInto(edit(CYsBkFrmView::IDC_BUDGET_CODE), QStringLiteral("201"));
    // A new card names no expenditure item: the first one offered is 501.
    EXPECT_EQ(lxtest::Control<QComboBox>(*card, CYsBkFrmView::IDC_ITEM)->currentText(), QString());
    Keys(lxtest::Control<QComboBox>(*card, CYsBkFrmView::IDC_ITEM), {Qt::Key_Down});
    EXPECT_TRUE(lxtest::Control<QComboBox>(*card, CYsBkFrmView::IDC_ITEM)->currentText().startsWith(QStringLiteral("501")));
    Keys(lxtest::Control<QComboBox>(*card, CYsBkFrmView::IDC_DEPT), {Qt::Key_Down});
    TypeInto(edit(CYsBkFrmView::IDC_UNIT_CODE), QStringLiteral("101"));
    {
        lxtest::UiScript ui;
        // No income and balance roles yet: the unit's quota is 0, and the clerk goes on.
        ui.ExpectMessage(QStringLiteral("下列（单位 - 科目）金额超标：\n\n101 - 501\n\n继续吗？"), fw::IDYES);
        lxtest::Click(*card, CYsBkFrmView::IDC_SAVE);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    const QString slip = QStringLiteral("Select RTrim(DH)+'/'+RTrim(TT)+'/'+RTrim(KNO)+'/'+RTrim(KNO0)+'/'+RTrim(KNO1)+'/'+"
                                        "RTrim(KNO4)+'/'+RTrim(MNO0)+'/'+RTrim(MNO1)+'/'+RTrim(OPNO1)+'/'+RTrim(Cer) "
                                        "From YsMoney");
    EXPECT_THAT(lxtest::Rows(Year(), slip, 1), ElementsAre(QStringLiteral("00001/03/501/3201/801/9101/0001/0002//")));

    // 6. Reviewed, then the voucher from the list's menu.
    CLxListCtrl& rows = list->GetListCtrl();
    rows.CurrentView()->selectionModel()->select(rows.CurrentView()->model()->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    ChooseInList(list, QStringLiteral("复核"));
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("生成记账凭证"));
        ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
            TypeInto(EditOf(d, VoucherDialog::IDC_DAY), QStringLiteral("10"));
            TypeInto(EditOf(d, VoucherDialog::IDC_ATTACHMENTS), QStringLiteral("1"));
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
        uitest::RightClick(rows.CurrentView()->viewport(), QPoint(5, 5));
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_THAT(lxtest::Rows(Year(), slip, 1), ElementsAre(QStringLiteral("00001/03/501/3201/801/9101/0001/0002/102/0001")));
    EXPECT_THAT(lxtest::Rows(Year(), QStringLiteral("Select RTrim(TT)+'/'+RTrim(CER)+'/'+RTrim(KNO)+'/'+CStr(F)+'/'+"
                                                     "Format(MY,'0.00') From P0 Order By RN"),
                             1),
                ElementsAre(QStringLiteral("03/0001/501/1/100.00"), QStringLiteral("03/0001/101/-1/100.00")));
}

} // namespace
