// Every dialog the product's menus open shows its labels and buttons as a
// user reads them: a mnemonic is an underlined letter, never a literal "&".
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "core/SystemFolders.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Dialog.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "shell/CLxTemplateBox.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"
#include "tests/common/EveryConfiguration.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QPointer>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <set>

namespace {

// What a label or button draws of its text where the text holds a literal
// "&"; "" when it draws none.
QString LiteralAmpersand(const QWidget& w)
{
    if (const auto* label = qobject_cast<const QLabel*>(&w)) {
        const QString text = label->text();
        if (!text.contains(QLatin1Char('&')) || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) {
            return {};
        }
        // Without a buddy a label draws its text as it is; with one, "&&" draws "&".
        return label->buddy() == nullptr || text.contains(QStringLiteral("&&")) ? text : QString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
        return button->text().contains(QStringLiteral("&&")) ? button->text() : QString();
    }
    return {};
}

// The mnemonic letter of a marked text ("&L.类别", "名称(&N)"); 0 when none.
QChar MnemonicLetter(const QString& text)
{
    if (!fw::HasMnemonicMark(text)) {
        return {};
    }
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text[i + 1].toUpper();
            }
            ++i;
        }
    }
    return {};
}

// Marks the system's own texts give twice in one dialog: the checks and
// captions stand as the dialogs were drawn.
bool GivenTwice(const QStringList& texts)
{
    static const std::set<QStringList> given = {
        {QStringLiteral("&P.属性"), QStringLiteral("&P.包含未复核凭证")},
    };
    QStringList sorted = texts;
    sorted.sort();
    for (const QStringList& pair : given) {
        QStringList p = pair;
        p.sort();
        if (p == sorted) {
            return true;
        }
    }
    return false;
}

// The letter Alt reaches an item of a menu by, as the menu underlines it
// ("全选(&A)\tCtrl+A", "取默认值(De&f)"); 0 when none.
QChar MenuLetter(const QString& text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text.section(QLatin1Char('\t'), 0, 0));
    if (mnemonic.isEmpty()) {
        return {};
    }
    return QChar(mnemonic[0].key()).toUpper();
}

// The captions of one menu that share a letter, as "menu: caption / caption".
void CheckMenuLetters(const QStringList& captions, const QString& where, QStringList& twice)
{
    std::map<QChar, QStringList> marks;
    for (const QString& caption : captions) {
        if (const QChar letter = MenuLetter(caption); !letter.isNull()) {
            marks[letter] << caption.section(QLatin1Char('\t'), 0, 0);
        }
    }
    for (const auto& [letter, texts] : marks) {
        if (texts.size() > 1) {
            twice << where + QStringLiteral(": ") + texts.join(QStringLiteral(" / "));
        }
    }
}

// Each menu of the bar and of its submenus, the bar itself included.
void CheckMenuBarLetters(const QList<QAction*>& actions, const QString& where, QStringList& twice)
{
    QStringList captions;
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        captions << action->text();
        if (QMenu* menu = action->menu()) {
            Q_EMIT menu->aboutToShow();
            CheckMenuBarLetters(menu->actions(), where + QLatin1Char('/') + menutest::Caption(action), twice);
        }
    }
    CheckMenuLetters(captions, where, twice);
}

// Answers every modal interaction as a user who looks everywhere: each
// dialog is read once it is up, each of its other buttons is pressed once
// (reading what they open), then it is closed with Cancel; message boxes get
// their safest button, file dialogs are dismissed, and popup menus choose
// the command planned for them, else nothing.
class DialogReader : public fw::UiResponder {
public:
    DialogReader() : m_previous(fw::InstallResponder(this))
    {
        // A dialog that runs its own loop, or stays open without one, is read
        // and closed all the same.
        m_watch.setInterval(50);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
                    Close(*dialog);
                } else if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                    menu->close();
                }
            }
        });
        m_watch.start();
    }
    ~DialogReader() override { fw::InstallResponder(m_previous); }

    int MessageBox(const fw::MessageBoxRequest& request) override
    {
        const QList<int> buttons = request.Buttons();
        for (int safe : {int(fw::IDCANCEL), int(fw::IDNO), int(fw::IDOK)}) {
            if (buttons.contains(safe)) {
                return safe;
            }
        }
        return buttons.isEmpty() ? int(fw::IDOK) : buttons.first();
    }
    int RunModal(QDialog& dialog) override
    {
        // Read once its initialisation is over, then closed; the watch below
        // closes it should a first attempt come too early.
        QTimer::singleShot(0, &dialog, [this, &dialog] { Close(dialog); });
        dialog.exec();
        return fw::IDCANCEL;
    }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest& request) override
    {
        menuItems.clear();
        QStringList captions;
        for (const fw::PopupMenuItem& item : request.items) {
            if (item.id != 0 && item.enabled) {
                menuItems << item.id;
            }
            if (item.id != 0) {
                captions << item.text;
            }
        }
        // The same letter twice is told once per menu, wherever it shows.
        QStringList found;
        CheckMenuLetters(captions, QStringLiteral("context menu"), found);
        for (const QString& menu : found) {
            if (!twice.contains(menu)) {
                twice << menu;
            }
        }
        // Only the menu the walk opened chooses; what its command opens does not.
        const int chosen = std::exchange(planned, 0);
        return menuItems.contains(chosen) ? chosen : 0;
    }

    // Reads the labels and buttons of a window: a dialog, or a view's page.
    void Read(const QWidget& window, const QString& name)
    {
        seen.insert(name);
        std::map<QChar, QStringList> marks;
        for (const QWidget* w : window.findChildren<QWidget*>()) {
            if (w->window() != window.window() || !w->isVisibleTo(&window)) {
                continue;
            }
            const QString shown = LiteralAmpersand(*w);
            if (!shown.isEmpty()) {
                literals << name + QStringLiteral(": ") + shown;
            }
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(w)) {
                text = label->text();
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
                text = button->text();
            }
            if (const QChar letter = MnemonicLetter(text); !letter.isNull()) {
                marks[letter] << text;
            }
        }
        for (const auto& [letter, texts] : marks) {
            const QString found = name + QStringLiteral(": ") + texts.join(QStringLiteral(" / "));
            if (texts.size() > 1 && !GivenTwice(texts) && !twice.contains(found)) {
                twice << found;
            }
        }
    }

    std::set<QString> seen;       // dialog classes and titles
    QStringList literals;         // "window: text" of every literal "&"
    QStringList twice;            // "window: texts" of a mnemonic used twice
    QList<int> menuItems;         // the enabled commands of the last popup menu
    int planned = 0;              // the command the next popup menu chooses
    bool accept = false;          // dialogs opened directly are confirmed, not cancelled
    int views = 0;                // document views read

private:
    // Every page of the dialog's tab widgets, and the context menu of each
    // list it shows (dismissed, its letters read).
    void ReadPagesAndLists(QDialog& dialog, const QString& name)
    {
        QPointer<QDialog> alive(&dialog);
        for (const QPointer<QTabWidget>& tabs : dialog.findChildren<QTabWidget*>()) {
            for (int page = 0; alive && tabs && page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                QApplication::processEvents();
                Read(dialog, name);
                RightClickLists(dialog);
            }
            if (alive && tabs) {
                tabs->setCurrentIndex(0);
            }
        }
        if (alive) {
            RightClickLists(dialog);
        }
    }
    void RightClickLists(QDialog& dialog)
    {
        for (const QPointer<QAbstractItemView>& list : dialog.findChildren<QAbstractItemView*>()) {
            if (list && list->window() == &dialog && list->isVisible()) {
                const QPoint at(list->viewport()->width() / 2, list->viewport()->height() / 2);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
                QApplication::sendEvent(list->viewport(), &event);
            }
        }
    }
    void Close(QDialog& dialog)
    {
        if (auto* own = qobject_cast<fw::Dialog*>(&dialog); own && !own->IsInitialised()) {
            return;
        }
        if (m_busy.count(&dialog)) {
            return;
        }
        m_busy.insert(&dialog);
        const QString name = QString::fromLatin1(dialog.metaObject()->className()) + QLatin1Char(' ') + dialog.windowTitle();
        const bool first = !seen.count(name);
        Read(dialog, name);
        if (first) {
            ReadPagesAndLists(dialog, name);
        }
        // A form's query, confirmed as it stands so that the form opens.
        if (accept && m_busy.size() == 1) {
            QPointer<QDialog> alive(&dialog);
            if (auto* own = qobject_cast<fw::Dialog*>(&dialog)) {
                own->OnOK();
            }
            m_busy.erase(&dialog);
            if (alive && alive->isVisible()) {
                alive->done(QDialog::Rejected);
            }
            return;
        }
        // The dialogs its buttons open, once per dialog and not deeper than
        // a dialog's dialog's dialog.
        if (first && m_busy.size() <= 3) {
            QPointer<QDialog> alive(&dialog);
            QList<QPointer<QPushButton>> buttons;
            for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
                const int id = fw::ControlId(b);
                if (b->window() == &dialog && id != fw::IDOK && id != fw::IDCANCEL) {
                    buttons << b;
                }
            }
            for (const QPointer<QPushButton>& b : buttons) {
                if (!alive || !alive->isVisible()) {
                    break;
                }
                if (b && b->isVisible() && b->isEnabled()) {
                    b->click();
                    QApplication::processEvents();
                }
            }
            if (!alive) {
                m_busy.erase(&dialog);
                return;
            }
        }
        m_busy.erase(&dialog);
        dialog.done(QDialog::Rejected);
    }
    fw::UiResponder* m_previous = nullptr;
    QTimer m_watch;
    std::set<const QDialog*> m_busy;
};

// The caption paths of every command item of a menu bar.
void CollectPaths(const QList<QAction*>& actions, const QStringList& prefix, QList<QStringList>& out)
{
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        const QStringList path = prefix + QStringList{menutest::Caption(action)};
        if (QMenu* menu = action->menu()) {
            Q_EMIT menu->aboutToShow();
            CollectPaths(menu->actions(), path, out);
        } else {
            out << path;
        }
    }
}

// Reads every view of the open document windows, and the menu bar they show.
void ReadWindows(CLxMainFrm& frame, DialogReader& reader)
{
    QStringList found;
    CheckMenuBarLetters(frame.menuBar()->actions(), QStringLiteral("menu bar"), found);
    for (const QString& menu : found) {
        if (!reader.twice.contains(menu)) {
            reader.twice << menu;
        }
    }
    // The letters of the menu bar's own menus.
    std::map<QChar, QString> barLetters;
    for (QAction* action : frame.menuBar()->actions()) {
        if (const QChar letter = MenuLetter(action->text()); !letter.isNull()) {
            barLetters[letter] = action->text();
        }
    }
    for (fw::View* view : frame.findChildren<fw::View*>()) {
        if (view->window() == &frame && view->isVisible()) {
            const QString name = QString::fromLatin1(view->metaObject()->className());
            reader.Read(*view, name);
            ++reader.views;
            // A letter the view underlines that the menu bar shows too is
            // one key for two controls unless the view claims it while the
            // focus is in the view, before the bar's shortcut.
            for (const QWidget* w : view->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(view) || !w->isEnabled()) {
                    continue;
                }
                const auto* label = qobject_cast<const QLabel*>(w);
                const auto* button = qobject_cast<const QAbstractButton*>(w);
                const QString text = label ? label->text() : button ? button->text() : QString();
                const QChar letter = label && !label->buddy() ? QChar() : MnemonicLetter(text);
                const auto bar = barLetters.find(letter);
                if (letter.isNull() || bar == barLetters.end()) {
                    continue;
                }
                QKeyEvent claim(QEvent::ShortcutOverride, int(letter.unicode()), Qt::AltModifier);
                claim.ignore();
                QApplication::sendEvent(view, &claim);
                // Answered by a key press, as the keyboard would: nothing else is pressed.
                QKeyEvent none(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
                QApplication::sendEvent(view, &none);
                const QString found = name + QStringLiteral(": ") + text + QStringLiteral(" / menu bar ") + bar->second;
                if (!claim.isAccepted() && !reader.twice.contains(found)) {
                    reader.twice << found;
                }
            }
        }
    }
}

void CloseWindows(CLxProductApp& app)
{
    app.CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Right-clicks the middle of the widget; the reader answers the menu.
void RightClick(QWidget& target)
{
    const QPoint at(target.width() / 2, target.height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target.mapToGlobal(at));
    QApplication::sendEvent(&target, &event);
    QApplication::processEvents();
}

// Each command of the active window's views' context menus, chosen in turn
// on a window opened afresh by `open`.
void WalkViewMenus(CLxMainFrm& frame, CLxProductApp& app, DialogReader& reader, const std::function<bool()>& open)
{
    if (!open()) {
        return;
    }
    fw::ChildFrame* child = frame.MDIGetActive();
    const QList<fw::View*> views = child ? child->findChildren<fw::View*>() : QList<fw::View*>();
    std::map<int, QList<int>> commands;   // per view: its menu's commands
    for (int v = 0; v < views.size(); ++v) {
        reader.menuItems.clear();
        RightClick(*views[v]);
        commands[v] = reader.menuItems;
    }
    CloseWindows(app);
    for (const auto& [v, ids] : commands) {
        for (int id : ids) {
            if (id == fw::ID_FILE_CLOSE || id == fw::ID_APP_EXIT || !open()) {
                continue;
            }
            fw::ChildFrame* again = frame.MDIGetActive();
            const QList<fw::View*> now = again ? again->findChildren<fw::View*>() : QList<fw::View*>();
            if (v < now.size()) {
                reader.planned = id;
                RightClick(*now[v]);
                reader.planned = 0;
                ReadWindows(frame, reader);
            }
            CloseWindows(app);
        }
    }
}

// Each configuration registers its own modules, so each is walked.
class DialogLabels : public producttest::ProductFixture, public ::testing::WithParamInterface<const char*> {
protected:
    DialogLabels() : ProductFixture(QStringLiteral("标签单位"), false, QString::fromLatin1(GetParam())) {}
};

TEST_P(DialogLabels, NoWindowOfTheMenusShowsALiteralAmpersandOrAMnemonicTwice)
{
    const std::unique_ptr<CLxProductApp> made = MakeProductApp(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(made);
    CLxProductApp& app = *made;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->resize(1000, 700);
    frame->show();
    QApplication::processEvents();

    DialogReader reader;
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    // Every form of the template box, opened through its list's context
    // menu with each command the menu offers, and each command of the
    // context menus of the windows it opens.
    for (int tab = 0; tab < tabs->count(); ++tab) {
        auto* module = dynamic_cast<CFormDataType*>(app.DataTypes().at(tab));
        CLxTemplateList* list = module ? module->TemplateList() : nullptr;
        if (list == nullptr) {
            continue;
        }
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        // The operator may use every form and every entry of the module.
        CDaoDatabase* year = app.GetOperEnv().GetDatabase();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            int templateNumber = 0;
            FormEntry entry;
            if (module->GetFormAt(row, templateNumber, entry) && !entry.sRightCode.isEmpty()) {
                year->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(entry.sRightCode)));
            }
        }
        // Every right of the module, so that each of its document views
        // opens and is read (the indicator documents want more than one).
        for (int right = 0; right < 100; ++right) {
            year->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)")
                              .arg(SqlQuote(COperEnv::ModuleRightCode(
                                  module->GetModuleNumber(), QStringLiteral("%1").arg(right, 2, 10, QLatin1Char('0'))))));
        }
        app.GetOperEnv().LoadRights();
        list->Refill();
        const int forms = list->GetItemCount();
        for (int row = 0; row < forms; ++row) {
            auto rightClickRow = [&] {
                for (int other = 0; other < list->GetItemCount(); ++other) {
                    list->SetItemSelected(other, false);
                }
                list->SelectRow(row, true);
                // On the row itself, whichever way the list shows.
                QAbstractItemView* rows = list->CurrentView();
                rows->scrollTo(rows->model()->index(row, 0));
                const QPoint at = rows->visualRect(rows->model()->index(row, 0)).center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
                QApplication::sendEvent(rows->viewport(), &event);
                QApplication::processEvents();
            };
            reader.menuItems.clear();
            rightClickRow();
            const QList<int> commands = reader.menuItems;
            for (int id : commands) {
                // Hiding the box, or adding and deleting forms, would change
                // the walk under its feet.
                if (id == ID_VIEW_TEMPLATE_BOX || id == ID_ITEM_DELETE || id == ID_ADD_FORM || id == fw::ID_EDIT_PASTE) {
                    continue;
                }
                const bool opens = id == ID_ITEM_NEW || id == ID_ITEM_OPEN;
                auto open = [&] {
                    CloseWindows(app);
                    tabs->setCurrentIndex(tab);
                    reader.planned = id;
                    reader.accept = opens;
                    rightClickRow();
                    reader.accept = false;
                    reader.planned = 0;
                    ReadWindows(*frame, reader);
                    return frame->MDIGetActive() != nullptr;
                };
                if (opens) {
                    WalkViewMenus(*frame, app, reader, open);
                } else {
                    open();
                }
                CloseWindows(app);
            }
        }
    }

    // Then every command of the menu bar. Leaving the program or closing its windows opens no dialog to read.
    const std::set<int> skipped = {fw::ID_APP_EXIT, fw::ID_FILE_CLOSE};
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        QList<QStringList> paths;
        CollectPaths(frame->menuBar()->actions(), {}, paths);
        for (const QStringList& path : paths) {
            tabs->setCurrentIndex(tab);
            QAction* action = menutest::FindItem(frame->menuBar(), path);
            if (action == nullptr || !action->isEnabled() || skipped.count(fw::ActionCommand(action))) {
                continue;
            }
            action->trigger();
            QApplication::processEvents();
            ReadWindows(*frame, reader);
            CloseWindows(app);
        }
    }

    // The walk reached dialogs: the printer setup, whose "名称(&N)：" showed
    // its "&"; the forms' windows; and dialogs of dialogs' buttons.
    EXPECT_TRUE(reader.seen.count(QStringLiteral("PrinterSetupDialog 打印设置")));
    EXPECT_GT(reader.views, 0);
    // The indicator documents' header forms, which want more rights than their form's.
    if (QString::fromLatin1(GetParam()) == QLatin1String("gkd")) {
        EXPECT_TRUE(reader.seen.count(QStringLiteral("CYsZbFormView2")));
    }
    EXPECT_TRUE(reader.seen.count(QStringLiteral("VariableDialog 新增变量")));
    EXPECT_TRUE(reader.literals.isEmpty()) << reader.literals.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reader.twice.isEmpty()) << reader.twice.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Configurations, DialogLabels, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
