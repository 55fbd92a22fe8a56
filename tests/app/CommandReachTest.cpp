// Every command the product's windows handle is offered to the user: the
// walk opens the real program, collects what its menus, toolbars, keys and
// context menus offer in the main window and in a window of every document
// kind it registers, and compares that with the handlers of the windows,
// views, documents, templates, module windows and the application.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "assets/CAstCardDoc.h"
#include "books/LedgerSearchDialog.h"
#include "budget/IndicatorDocListDialog.h"
#include "core/ParamCodes.h"
#include "core/SystemFolders.h"
#include "fiscal/DimItemListDialog.h"
#include "forms/CFormDataType.h"
#include "forms/CLxFormView.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "multidim/CCkBookDoc.h"
#include "multidim/DimBookOpenDialog.h"
#include "multidim/DimDetailOpenDialog.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Dialog.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/View.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/SqlQuote.h"
#include "report/CLxbbDoc.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "tests/app/CashWithdrawal.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "treasury/CQkBookDoc.h"
#include "treasury/CQkTcDoc.h"
#include "treasury/PoolingVoucherWizard.h"
#include "vouchers/VoucherListDialog.h"
#include "vouchers/VoucherStore.h"
#include "tests/common/EveryConfiguration.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QAbstractSpinBox>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

// Commands a window of the program handles that another configuration or
// another kind of data offers, by the rule that offers them, with the
// configurations where the walk does not reach them.
struct Unoffered {
    int id;
    const char* name;
    const char* offeredWhen;
    const char* unofferedIn = "qkd gkd dpx tvd";
};
const Unoffered kUnoffered[] = {
    {43518, "去掉零发生额的账户", "the balance table shows movements (chosen in its query)"},
    {43513, "含本账户账簿记录", "a ledger of an item module (module kind 2)"},
    {43804, "设置子目结构 ...", "the treasury menu of the other editions (321) and the sub-account popup", "qkd"},
    {43811, "将会计科目的子目多维子目化 ...", "the sub-account module's popup 多维子目核算", "qkd gkd dpx"},
    {43812, "撤销多维子目核算模式 ...", "the sub-account module's popup 多维子目核算", "qkd gkd dpx"},
    {43806, "显示摘要栏", "the voucher's attached table, while the current line is on an account kept by items"},
    {43807, "名称前显示代码", "the voucher's attached table, while the current line is on an account kept by items"},
    {43819, "附表与凭证同时打印", "the voucher's attached table, while the current line is on an account kept by items"},
    {44400, "注册文号字 ...", "the budget-indicator module's settings menu, reduced in the department-budget edition", "qkd dpx tvd"},
    {44412, "指标文书打印页面设置 ...", "the budget-indicator module's settings menu, reduced in the department-budget edition", "qkd dpx tvd"},
    {44414, "不显示核对相符的记录", "the reconciliation's context menu (template 228, not in the department-budget edition)", "dpx"},
    {44416, "载入上级提供的收入数据 ...", "the treasury menu of the other editions (321)", "qkd tvd"},
    {44410, "套打单位开户行凭证", "the slip list's context menu of the quota slip form, which the walk does not open (SlipFormWindowTest)", "qkd gkd dpx"},
    {44411, "套打付款行凭证", "the slip list's context menu of the quota slip form, which the walk does not open (SlipFormWindowTest)", "qkd gkd dpx"},
    {44421, "拷贝当前数据文件 ...", "the budget-indicator module's settings menu (department-budget edition)", "qkd gkd tvd"},
    {1101, "统筹", "the voucher window's toolbar box of the extra-budgetary edition", "gkd dpx"},
    {43519, "记账", "the interest table of the item ledger (module 2)", "tvd"},
    {43713, "切换窗格", "no menu or key: the card's panes call it themselves", "tvd"},
    {44406, "设置子目结构 ...", "the treasury module's settings menu", "tvd"},
    {44407, "设置银行账户 ...", "the treasury module's settings menu", "tvd"},
    {57667, "help finder", "a help system exists (there is none: help commands do nothing)"},
    {57671, "default help", "a help system exists (there is none: help commands do nothing)"},
};

// Keys a window sends as a command of its own that does the work of the
// item showing them, where the item is enabled.
struct SameWork {
    int item;
    int sent;
    const char* why;
};
const SameWork kSameWork[] = {
    {43704, 43201, "F2 activates the voucher's current field, the number field, whose first free number it takes"},
    {43805, 57680, "F6 is the frame's next-pane key, which moves to the other pane as 窗口切换 does"},
};

// The keys a text field, or a grid's cell under the caret, keeps for its
// own editing.
const QKeySequence::StandardKey kFieldKeys[] = {QKeySequence::Copy,      QKeySequence::Cut,  QKeySequence::Paste,
                                                QKeySequence::Undo,      QKeySequence::Redo, QKeySequence::SelectAll,
                                                QKeySequence::Delete,    QKeySequence::Find, QKeySequence::Replace,
                                                QKeySequence::FindNext};

// What the user can reach, and what the program handles with its owner's name.
struct Walk {
    std::set<int> reached;
    std::map<int, QString> handled;

    void AddActions(const QList<QAction*>& actions)
    {
        for (QAction* action : actions) {
            if (const int id = fw::ActionCommand(action)) {
                reached.insert(id);
            }
            if (QMenu* menu = action->menu()) {
                AddActions(menu->actions());
            }
        }
    }
    void AddToolBars(QWidget* window)
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            AddActions(bar->actions());
            // A control on the bar (a drop-down) sends its own id.
            for (QWidget* control : bar->findChildren<QWidget*>()) {
                if (const int id = fw::ControlId(control)) {
                    reached.insert(id);
                }
            }
        }
    }
    void AddKeys(const fw::AccelTable& keys)
    {
        for (const fw::AccelTable::Entry& entry : keys.Entries()) {
            reached.insert(entry.id);
        }
    }
    void AddMenu(const fw::Menu& menu)
    {
        for (const fw::MenuItem& item : menu.Items()) {
            if (item.popup) {
                AddMenu(*item.popup);
            } else if (item.id != 0) {
                reached.insert(item.id);
            }
        }
    }
    // Every command the target runs (a probe asks for handlers without
    // running them), the commands of the targets it routes to included; the
    // first target that handles a command names it.
    void AddHandled(fw::CmdTarget* target, const QString& owner)
    {
        if (target == nullptr) {
            return;
        }
        for (int id = 1; id <= 0xFFFF; ++id) {
            if (!handled.count(id) && target->OnCmdMsg(id, fw::CmdKind::Probe, nullptr)) {
                handled.emplace(id, owner);
            }
        }
    }
    QStringList Unreached() const
    {
        QStringList missing;
        for (const auto& [id, owner] : handled) {
            if (!reached.count(id)) {
                missing << QStringLiteral("%1 (%2)").arg(id).arg(owner);
            }
        }
        return missing;
    }
};

// Records every command of every context menu shown and dismisses it.
class ContextMenus : public lxtest::UiScript {
public:
    int TrackPopupMenu(const fw::PopupMenuRequest& request) override
    {
        ++shown;
        for (const fw::PopupMenuItem& item : request.items) {
            if (item.id != 0) {
                commands.insert(item.id);
            }
        }
        return 0;
    }
    std::set<int> commands;
    int shown = 0;
};

// Records the items of the context menus shown, with their texts, and
// dismisses each.
class ContextItems : public lxtest::UiScript {
public:
    int TrackPopupMenu(const fw::PopupMenuRequest& request) override
    {
        for (const fw::PopupMenuItem& item : request.items) {
            if (item.id != 0) {
                items << item;
            }
        }
        return 0;
    }
    QList<fw::PopupMenuItem> items;
};

// The one key a menu item's key text names; an empty sequence when the
// text names none, or more than one, or a key no keyboard has.
QKeySequence ShownKey(const QString& itemText)
{
    const QString keyText = itemText.section(QLatin1Char('\t'), 1);
    const QKeySequence keys = QKeySequence::fromString(keyText, QKeySequence::PortableText);
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown) {
        return {};
    }
    return keys;
}

// Answers every query a form asks before it opens with OK, taking what the
// query proposes, as a user who only wants to see the form does.
class AcceptQueries : public lxtest::UiScript {
public:
    int RunModal(QDialog& dialog) override
    {
        ExpectDialog(0, [this](QDialog& d) {
            // The detail ledger by item needs an account kept by items with
            // postings, which this file has none of: the user cancels.
            if (dynamic_cast<DimBookOpenDialog*>(&d)) {
                d.reject();
                return;
            }
            // The indicator documents open stored documents only, and this
            // file has none: the user cancels the list.
            if (dynamic_cast<IndicatorDocListDialog*>(&d)) {
                cancelled = true;
                d.reject();
                return;
            }
            // The fixed-asset cards of one category: cash.
            if (auto* accounts = dynamic_cast<AccountListDialog*>(&d); accounts && opening == CAstCardDoc::kTemplate) {
                accounts->CodeList().SelectItemsByText({QStringLiteral("101")});
                lxtest::Click(d, AccountListDialog::IDC_OPEN);
                return;
            }
            // The payment ledger's item list: the last unit listed, a unit
            // without units below it.
            if (auto* items = dynamic_cast<DimItemListDialog*>(&d)) {
                const int count = items->CodeList().GetItemCount();
                if (count == 0) {
                    d.reject();
                    return;
                }
                // 打开 on an item with items below it lists them: down to a unit.
                for (int level = 0; level < 4 && d.isVisible() && items->CodeList().GetItemCount() > 0; ++level) {
                    items->CodeList().SetItemSelected(items->CodeList().GetItemCount() - 1, true);
                    items->OnCommand(fw::IDOK);
                }
                if (d.isVisible()) {
                    cancelled = true;
                    d.reject();
                }
                return;
            }
            // The detail table by items: the items of the first position.
            if (auto* detail = dynamic_cast<DimDetailOpenDialog*>(&d)) {
                lxtest::Control<QComboBox>(d, DimDetailOpenDialog::OrderId(0))->setCurrentIndex(1);
                detail->OnOrderChanged(0);
                detail->OnCommand(fw::IDOK);
                return;
            }
            // The pooling voucher needs income roles this file has not
            // bound: the user cancels the wizard.
            if (dynamic_cast<PoolingVoucherWizard*>(&d)) {
                d.reject();
                return;
            }
            // A voucher list: every voucher of every month.
            if (auto* vouchers = dynamic_cast<VoucherListDialog*>(&d)) {
                vouchers->Combo(VoucherListDialog::IDC_MONTH)->setCurrentIndex(0);
                vouchers->OnComboChosen(VoucherListDialog::IDC_MONTH);
                vouchers->List()->SelectAll();
                vouchers->OnOK();
                return;
            }
            // An account query: both accounts.
            if (auto* accounts = dynamic_cast<AccountListDialog*>(&d)) {
                accounts->CodeList().SelectItemsByText({QStringLiteral("101"), QStringLiteral("102")});
            }
            // A search of the ledger: the voucher's summary, the whole year.
            if (auto* search = dynamic_cast<LedgerSearchDialog*>(&d)) {
                for (const auto& [id, text] : {std::pair{int(LedgerSearchDialog::IDC_SUMMARY), "提现"},
                                               std::pair{int(LedgerSearchDialog::IDC_START_MONTH), "1"},
                                               std::pair{int(LedgerSearchDialog::IDC_END_MONTH), "12"}}) {
                    auto* edit = lxtest::Control<QLineEdit>(d, id);
                    edit->setText(QString::fromUtf8(text));
                    Q_EMIT edit->textEdited(edit->text());
                }
                search->OnOK();
                return;
            }
            // OK, or the query's own button that takes its place.
            if (fw::FindControl(&d, fw::IDOK) != nullptr) {
                lxtest::Click(d, fw::IDOK);
            } else {
                static_cast<fw::Dialog&>(d).OnOK();
            }
        });
        return UiScript::RunModal(dialog);
    }
    // The template of the form being opened.
    int opening = 0;
    // The user cancelled the form's query: no window opens.
    bool cancelled = false;
};

void RightClick(QWidget* target)
{
    const QPoint at(target->width() / 2, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

// One walk per configuration, each on a year file of its own extension.
class CommandReach : public producttest::ProductFixture, public ::testing::WithParamInterface<const char*> {
protected:
    CommandReach() : ProductFixture(QStringLiteral("走查单位"), false, QString::fromLatin1(GetParam())) {}

    // The program of the configuration logged in as 102, with two accounts, a
    // budget unit with an account set of its own, the expenditure roles and
    // one posted voucher.
    void Start()
    {
        const QString code = QString::fromLatin1(GetParam());
        made = MakeProductApp(code);
        ASSERT_TRUE(made);
        CLxProductApp& app = *made;
        frame = producttest::StartAsBookkeeper<CLxMainFrm>(app, yearFile);
        ASSERT_TRUE(frame);
        // Two accounts and one posted voucher, so that the books and the voucher
        // lists have something to show.
        CDaoDatabase* year = app.GetOperEnv().GetDatabase();
        for (const auto& [account, name] : {std::pair{"501", "一般预算支出"}, std::pair{"502", "基金预算支出"}}) {
            CZwSubt record(CZwSubt::kAccounts);
            record.Code() = QString::fromUtf8(account);
            record.Name() = QString::fromUtf8(name);
            ASSERT_TRUE(record.Insert(year)) << record.LastMessage().toStdString();
        }
        // A budget unit, so that the unit ledgers open on it; its account set
        // is a copy of this one beside it (a unit's set is never the summary's
        // own), so that its reconciliation reads a year file.
        const QString unitFolder = QFileInfo(QFileInfo(yearFile).absolutePath()).absolutePath() + QStringLiteral("/机关账套");
        ASSERT_TRUE(QDir().mkpath(unitFolder));
        EngineBackupDatabase(year, unitFolder + QLatin1Char('/') + QFileInfo(yearFile).fileName());
        for (const auto& [item, name] : {std::pair{"91", "本级"}, std::pair{"9101", "机关"}}) {
            year->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'',?)"), dbFailOnError,
                          {QString::fromLatin1(item), QString::fromUtf8(name),
                           QString::fromLatin1(item).size() > 2 ? unitFolder : QString()});
        }
        // The expenditure roles, so that the appropriation slip window opens.
        for (const auto& [role, account] : {std::pair{2, "501"}, std::pair{3, "502"}}) {
            lxtest::PutParam(year, ParamCode::KeySubjectBindings, role, QStringLiteral("r"), QString::fromLatin1(account));
        }
        // Reviewed and posted, so that the books show it.
        ASSERT_TRUE(producttest::StoreCashWithdrawal(year, true));
    }

    // Every form each form module lists, opened as a user opens it: the row
    // chosen on the module's tab, 打开 or 新增 from the list's context menu,
    // the form's query answered with what it proposes. The operator keeps
    // the module's books: he holds every right of the module and the right
    // of every form it lists. Each window is handed to visit while it is
    // the active one, then closed.
    void ForEachFormWindow(const std::function<void(fw::ChildFrame* child, const QString& owner)>& visit)
    {
        CLxProductApp& app = *made;
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            auto* module = dynamic_cast<CFormDataType*>(app.DataTypes().at(i));
            CLxTemplateList* list = module ? module->TemplateList() : nullptr;
            if (list == nullptr) {
                continue;
            }
            tabs->setCurrentIndex(i);
            QStringList rights;
            for (int right = 0; right < 100; ++right) {
                rights << COperEnv::ModuleRightCode(module->GetModuleNumber(),
                                                    QStringLiteral("%1").arg(right, 2, 10, QLatin1Char('0')));
            }
            for (int row = 0; row < list->GetItemCount(); ++row) {
                int templateNumber = 0;
                FormEntry entry;
                if (module->GetFormAt(row, templateNumber, entry)) {
                    rights << entry.sRightCode;
                }
            }
            for (const QString& right : rights) {
                app.GetOperEnv().GetDatabase()->Execute(
                    QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
            }
            LoadEveryGrant();
            list->Refill();
            for (int row = 0; row < list->GetItemCount(); ++row) {
                frame->TemplateBox()->setVisible(true);
                tabs->setCurrentIndex(i);
                for (int other = 0; other < list->GetItemCount(); ++other) {
                    list->SetItemSelected(other, false);
                }
                list->SelectRow(row, true);
                const QString owner = QStringLiteral("form %1/%2").arg(list->RowTemplate(row)).arg(list->RowForm(row));
                fw::ChildFrame* child = nullptr;
                {
                    // A form that takes new documents opens blank; the others
                    // open what their query chooses.
                    int templateNumber = 0;
                    FormEntry entry;
                    module->GetFormAt(row, templateNumber, entry);
                    AcceptQueries ui;
                    ui.opening = templateNumber;
                    ui.ExpectPopupMenu(entry.nNoNew ? QStringLiteral("打开(&O)...") : QStringLiteral("新增(&N)..."));
                    for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
                        if (rows->isVisible()) {
                            RightClick(rows->viewport());
                        }
                    }
                    QApplication::processEvents();
                    child = frame->MDIGetActive();
                    if (child == nullptr
                        && (templateNumber == CCkBookDoc::kTemplate || templateNumber == CQkTcDoc::kTemplate)) {
                        continue;   // no account kept by items to open it on
                    }
                    if (child == nullptr && templateNumber == CQkBookDoc::kTemplate) {
                        continue;   // no budget unit to keep the payment ledger of
                    }
                    if (child == nullptr && ui.cancelled) {
                        continue;   // nothing stored to open
                    }
                    ASSERT_TRUE(child) << owner.toStdString();
                }
                app.UpdateCommandUI();
                visit(child, owner);
                app.CloseAllDocuments(true);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QApplication::processEvents();
            }
        }
    }

    // The walk is about where commands are offered, not about rights: each
    // right granted counts, whether this configuration offers it or not.
    void LoadEveryGrant()
    {
        COperEnv& env = made->GetOperEnv();
        env.SetOfferedRights(
            lxtest::Rows(env.GetDatabase(), QStringLiteral("Select RTrim(PWR) From PWR Where OPNO='102'"), 1));
        env.LoadRights();
    }

    std::unique_ptr<CLxProductApp> made;
    CLxMainFrm* frame = nullptr;
};

TEST_P(CommandReach, EveryHandledCommandIsOnAMenuToolbarKeyOrContextMenu)
{
    const QString code = QString::fromLatin1(GetParam());
    Start();
    ASSERT_FALSE(HasFatalFailure());
    CLxProductApp& app = *made;
    Walk walk;
    ContextMenus menus;

    // The main window: its menu with each module's tab, its bars and keys,
    // its own context menu and each module window's.
    walk.AddHandled(&app, QStringLiteral("application"));
    walk.AddHandled(frame, QStringLiteral("main window"));
    walk.AddKeys(frame->Accelerators());
    walk.AddToolBars(frame);
    RightClick(frame);
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        walk.AddActions(frame->menuBar()->actions());
        CLxDataType* module = app.DataTypes().at(i);
        QWidget* window = module->GetModuleWindow();
        ASSERT_TRUE(window) << tabs->tabText(i).toStdString();
        walk.AddHandled(dynamic_cast<fw::CmdTarget*>(window), tabs->tabText(i) + QStringLiteral(" module window"));
        RightClick(window);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (child->isVisible() && (qobject_cast<QAbstractItemView*>(child) || child->objectName() == QLatin1String("qt_scrollarea_viewport"))) {
                RightClick(child);
            }
        }
    }

    // Every form each form module lists. The form window rebuilds the main
    // menu bar and brings its own toolbar, keys and context menu.
    std::set<fw::DocTemplate*> opened;
    ForEachFormWindow([&](fw::ChildFrame* child, const QString& owner) {
        walk.AddActions(frame->menuBar()->actions());
        walk.AddToolBars(child);
        walk.AddKeys(child->Accelerators());
        walk.AddHandled(child, owner + QStringLiteral(" window"));
        for (fw::View* view : child->findChildren<fw::View*>()) {
            walk.AddHandled(view, owner + QStringLiteral(" view"));
            walk.AddHandled(view->GetDocument(), owner + QStringLiteral(" document"));
            if (view->isVisible()) {
                RightClick(view);
            }
        }
        if (fw::DocTemplate* t = child->GetActiveDocument() ? child->GetActiveDocument()->GetDocTemplate() : nullptr) {
            opened.insert(t);
        }
    });
    ASSERT_FALSE(HasFatalFailure());

    // With no document window open, each module's settings menu offers
    // every command enabled to the operator, who now holds every right of
    // every module (the modules without forms too).
    for (CLxDataType* module : app.DataTypes()) {
        for (int right = 0; right < 100; ++right) {
            app.GetOperEnv().GetDatabase()->Execute(
                QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)")
                    .arg(SqlQuote(COperEnv::ModuleRightCode(module->GetModuleNumber(),
                                                            QStringLiteral("%1").arg(right, 2, 10, QLatin1Char('0'))))));
        }
    }
    LoadEveryGrant();
    // The ledger's settings menu also lists the voucher window's own
    // commands, which only that window handles, and the foreign-currency
    // account item, which nothing handles; with no window open they are grey.
    const std::set<int> voucherWindowOnly = {ID_CURRENCY_ACCOUNTS, ID_VOUCHER_REVIEW, ID_VOUCHER_UNREVIEW,
                                             ID_EXCHANGE_TRANSFER, ID_MAX_VOUCHER_NUMBER,
                                             ID_SEQUENTIAL_VOUCHER_NUMBERS};
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        app.UpdateCommandUI();
        for (QAction* top : frame->menuBar()->actions()) {
            if (menutest::Caption(top) != QStringLiteral("设置(&S)") || top->menu() == nullptr) {
                continue;
            }
            std::function<void(QMenu*)> check = [&](QMenu* menu) {
                Q_EMIT menu->aboutToShow();
                for (QAction* item : menu->actions()) {
                    if (item->menu()) {
                        check(item->menu());
                    } else if (!item->isSeparator() && !voucherWindowOnly.count(fw::ActionCommand(item))) {
                        EXPECT_TRUE(item->isEnabled())
                            << code.toStdString() << ": " << tabs->tabText(i).toStdString() << " 设置 › "
                            << menutest::Caption(item).toStdString() << " is grey";
                    }
                }
            };
            check(top->menu());
        }
    }

    // A window of every other document kind the configuration registers.
    for (fw::DocTemplate* t : app.DocTemplates()) {
        walk.AddHandled(t, QStringLiteral("template %1").arg(t->GetResourceId()));
        if (opened.count(t)) {
            continue;
        }
        fw::Document* doc = t->CreateNewDocument();
        ASSERT_TRUE(doc) << "template " << t->GetResourceId();
        if (dynamic_cast<CLxbbDoc*>(doc) != nullptr) {
            // The report window opens through the menus below.
            continue;
        }
        fw::ChildFrame* child = t->CreateNewFrame(doc, nullptr);
        ASSERT_TRUE(child) << "template " << t->GetResourceId();
        const QString owner = QStringLiteral("window of template %1").arg(t->GetResourceId());
        walk.AddHandled(child, owner);
        walk.AddHandled(doc, owner + QStringLiteral(", document"));
        for (fw::View* view : child->findChildren<fw::View*>()) {
            walk.AddHandled(view, owner + QStringLiteral(", view"));
        }
        if (fw::MenuPtr menu = t->GetMenu()) {
            walk.AddMenu(*menu);
        }
        walk.AddKeys(t->Accelerators());
        walk.AddKeys(child->Accelerators());
        walk.AddToolBars(child);
        child->DestroyFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (fw::DocTemplate* t : app.DocTemplates()) {
        for (fw::Document* doc : t->Documents()) {
            if (doc->Views().isEmpty()) {
                (void)t->RemoveDocument(doc);
            }
        }
    }

    // A report: a new one from the report tab's 文件/新建, a grid through its
    // own menu, then its bars, keys and the context menu of its cells.
    tabs->setCurrentIndex(tabs->count() - 1);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}));
    auto* report = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(report);
    menus.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT)->setText(QStringLiteral("4"));
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT)->setText(QStringLiteral("3"));
        static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")}));
    walk.AddActions(frame->menuBar()->actions());
    walk.AddToolBars(report);
    walk.AddKeys(report->Accelerators());
    walk.AddHandled(report, QStringLiteral("report window"));
    CLxbbView* view = report->Splitter()->Pane(0, 0);
    walk.AddHandled(view, QStringLiteral("report view"));
    walk.AddHandled(view->GetDocument(), QStringLiteral("report document"));
    RightClick(view);
    QApplication::processEvents();

    walk.reached.insert(menus.commands.begin(), menus.commands.end());
    EXPECT_GE(menus.shown, 3) << "the main window, the module windows and the report cells each show a context menu";
    // Handled here but offered only where this product never goes; each
    // stays unreached, or leaves this list.
    for (const Unoffered& command : kUnoffered) {
        if (!QString::fromLatin1(command.unofferedIn).split(QLatin1Char(' ')).contains(code)) {
            continue;
        }
        EXPECT_TRUE(walk.handled.count(command.id)) << command.id << " " << command.name << " is no longer handled";
        EXPECT_FALSE(walk.reached.count(command.id)) << command.id << " " << command.name << " is offered now";
        walk.handled.erase(command.id);
    }
    // The window menu offers one entry per open document window, built as
    // it opens; ProductWindowsTest picks them there. The rest of the range
    // waits for more windows.
    for (int id = fw::AFX_IDM_FIRST_MDICHILD; id <= fw::AFX_IDM_LAST_MDICHILD; ++id) {
        walk.handled.erase(id);
    }
    const QStringList unreached = walk.Unreached();
    EXPECT_TRUE(unreached.isEmpty()) << "handled but offered by no menu, toolbar, key or context menu:\n"
                                     << unreached.join(QLatin1Char('\n')).toStdString();

    app.CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame->close();
    app.ExitInstance();
}

// Each key a menu item shows beside its caption, pressed on the focused
// control of the window, sends the item's command. A key the focused text
// field keeps for its own editing (copy, paste, delete …) does its work
// there, as the field's own command. The commands are seen as the keys
// send them and not run, so that 关闭 and 退出 leave the walk in place.
TEST_P(CommandReach, EveryKeyAMenuShowsSendsItsCommand)
{
    const QString code = QString::fromLatin1(GetParam());
    Start();
    ASSERT_FALSE(HasFatalFailure());
    CLxProductApp& app = *made;
    frame->show();
    frame->activateWindow();
    QApplication::processEvents();
    QList<int> sent;
    QStringList dead;
    QStringList unreadable;   // key texts that name no key
    QStringList twice;        // one key shown for two commands enabled at once
    int pressed = 0;
    QList<std::pair<QKeySequence, int>> shownKeys;   // of the window's menu bar and context menus
    ForEachFormWindow([&](fw::ChildFrame* child, const QString& owner) {
        // The focus where the window leaves it; a window that gives none
        // has its active view focused, as a click into it does.
        QWidget* focus = child->focusWidget();
        if (focus == nullptr || !focus->isVisible()) {
            if (fw::View* view = child->GetActiveView()) {
                view->setFocus();
            }
            focus = child->focusWidget() ? child->focusWidget() : child;
        }
        std::function<void(QWidget*, const QKeySequence&, const QString&, const QString&)> press;
        std::function<void(QMenu*, const QString&)> walkMenu = [&](QMenu* menu, const QString& path) {
            Q_EMIT menu->aboutToShow();
            for (QAction* item : menu->actions()) {
                const QString caption = path + QLatin1Char('/') + menutest::Caption(item);
                if (item->menu()) {
                    walkMenu(item->menu(), caption);
                    continue;
                }
                const QString keyText = item->text().section(QLatin1Char('\t'), 1);
                const int id = fw::ActionCommand(item);
                // A grey item's key has nothing to run.
                if (keyText.isEmpty() || id == 0 || !item->isEnabled()) {
                    continue;
                }
                press(focus, ShownKey(item->text()), caption, keyText);
            }
        };
        // Presses the key an enabled item shows, on the focused control.
        press = [&](QWidget* target, const QKeySequence& keys, const QString& caption, const QString& keyText) {
            if (keys.isEmpty()) {
                return;   // told as unreadable
            }
            const QKeyCombination key = keys[0];
            // The editing keys stay with a focused text field, and with
            // a grid whose cells are edited with a caret.
            const auto* grid = qobject_cast<const CLxFormView*>(target);
            const bool textField = qobject_cast<QLineEdit*>(target) || qobject_cast<QPlainTextEdit*>(target)
                || qobject_cast<QTextEdit*>(target) || qobject_cast<QAbstractSpinBox*>(target)
                || (grid && grid->bEditable);
            const bool editing = textField
                && std::any_of(std::begin(kFieldKeys), std::end(kFieldKeys),
                               [&](QKeySequence::StandardKey k) { return QKeySequence::keyBindings(k).contains(keys); });
            if (editing) {
                return;
            }
            // A key two items show (F11: review, and cancel the review)
            // toggles between them: either command will do.
            QList<int> ids;
            for (const auto& [shown, command] : shownKeys) {
                if (shown == keys) {
                    ids << command;
                    for (const SameWork& same : kSameWork) {
                        if (same.item == command) {
                            ids << same.sent;
                        }
                    }
                }
            }
            sent.clear();
            app.SetCommandWatcher([&sent](int command) {
                sent << command;
                return false;
            });
            QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
            QApplication::sendEvent(target, &release);
            app.SetCommandWatcher(nullptr);
            ++pressed;
            if (!std::any_of(ids.begin(), ids.end(), [&](int command) { return sent.contains(command); })) {
                dead << QStringLiteral("%1 %2 %3 %4 on %5").arg(code, owner, caption, keyText,
                                                                QString::fromLatin1(target->metaObject()->className()));
            }
        };
        // Every key text of the window's menus, grey items' too, names one
        // key; two commands enabled at once never show the same key.
        std::map<QString, std::set<int>> enabledByKey;
        auto look = [&](const QString& itemText, int id, bool enabled, const QString& caption) {
            const QString keyText = itemText.section(QLatin1Char('\t'), 1);
            if (keyText.isEmpty()) {
                return;
            }
            const QKeySequence keys = ShownKey(itemText);
            if (keys.isEmpty()) {
                unreadable << QStringLiteral("%1 %2 %3 \"%4\"").arg(code, owner, caption, keyText);
                return;
            }
            shownKeys << std::pair{keys, id};
            if (enabled && id != 0) {
                enabledByKey[keys.toString(QKeySequence::PortableText)].insert(id);
            }
        };
        std::function<void(QMenu*, const QString&)> collect = [&](QMenu* menu, const QString& path) {
            Q_EMIT menu->aboutToShow();
            for (QAction* item : menu->actions()) {
                const QString caption = path + QLatin1Char('/') + menutest::Caption(item);
                if (item->menu()) {
                    collect(item->menu(), caption);
                } else {
                    look(item->text(), fw::ActionCommand(item), item->isEnabled(), caption);
                }
            }
        };
        shownKeys.clear();
        for (QAction* top : frame->menuBar()->actions()) {
            if (QMenu* menu = top->menu()) {
                collect(menu, menutest::Caption(top));
            }
        }
        // The context menu of each view, as a right click on it shows it:
        // the click focuses the view (and the menu's owner may take the
        // focus), and its keys are pressed where the focus is then.
        QList<std::pair<QPointer<QWidget>, fw::PopupMenuItem>> contextItems;
        for (fw::View* view : child->findChildren<fw::View*>()) {
            if (!view->isVisible()) {
                continue;
            }
            ContextItems menus;
            view->setFocus();
            RightClick(view);
            QApplication::processEvents();
            QWidget* target = child->focusWidget() ? child->focusWidget() : view;
            for (const fw::PopupMenuItem& item : menus.items) {
                look(item.text, item.id, item.enabled, QStringLiteral("context menu/") + item.text.section(QLatin1Char('\t'), 0, 0));
                contextItems << std::pair{QPointer<QWidget>(target), item};
            }
        }
        for (const auto& [key, ids] : enabledByKey) {
            if (ids.size() > 1) {
                QStringList commands;
                for (int id : ids) {
                    commands << QString::number(id);
                }
                const QString found = QStringLiteral("%1 %2 %3: %4").arg(code, owner, key, commands.join(QLatin1Char(' ')));
                twice << found;
            }
        }
        for (QAction* top : frame->menuBar()->actions()) {
            if (QMenu* menu = top->menu()) {
                walkMenu(menu, menutest::Caption(top));
            }
        }
        // The keys a view's context menu shows, pressed where its right click
        // left the focus.
        for (const auto& [target, item] : contextItems) {
            if (!target || !item.enabled || item.text.section(QLatin1Char('\t'), 1).isEmpty()) {
                continue;
            }
            target->setFocus();
            press(target, ShownKey(item.text), QStringLiteral("context menu/") + item.text.section(QLatin1Char('\t'), 0, 0),
                  item.text.section(QLatin1Char('\t'), 1));
        }
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(pressed, 0);
    EXPECT_TRUE(dead.isEmpty()) << "keys shown on menus that send nothing:\n" << dead.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unreadable.isEmpty()) << "key texts that name no key:\n" << unreadable.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(twice.isEmpty()) << "keys shown for two commands enabled at once:\n"
                                 << twice.join(QLatin1Char('\n')).toStdString();
    producttest::CloseRunningProduct(made, frame);
}

INSTANTIATE_TEST_SUITE_P(Configurations, CommandReach, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
