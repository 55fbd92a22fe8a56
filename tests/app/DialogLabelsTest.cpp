// Every dialog the product's menus open shows its labels and buttons as a
// user reads them: a mnemonic is an underlined letter, never a literal "&".
#include "app/CLxqkApp.h"
#include "core/SystemFolders.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/Dialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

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

// Answers every modal interaction as a user who only looks: each dialog is
// read once it is up and closed with Cancel; message boxes get their safest
// button, file dialogs and popup menus are dismissed.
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
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }

    std::set<QString> seen;       // dialog classes and titles
    QStringList literals;         // "dialog: text" of every literal "&"

private:
    void Close(QDialog& dialog)
    {
        if (auto* own = qobject_cast<fw::Dialog*>(&dialog); own && !own->IsInitialised()) {
            return;
        }
        Read(dialog);
        dialog.done(QDialog::Rejected);
    }
    void Read(QDialog& dialog)
    {
        const QString name = QString::fromLatin1(dialog.metaObject()->className()) + QLatin1Char(' ') + dialog.windowTitle();
        seen.insert(name);
        for (const QWidget* w : dialog.findChildren<QWidget*>()) {
            if (w->window() != &dialog || !w->isVisibleTo(&dialog)) {
                continue;
            }
            const QString shown = LiteralAmpersand(*w);
            if (!shown.isEmpty()) {
                literals << name + QStringLiteral(": ") + shown;
            }
        }
    }
    fw::UiResponder* m_previous = nullptr;
    QTimer m_watch;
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

class DialogLabels : public producttest::ProductFixture {
protected:
    DialogLabels() : ProductFixture(QStringLiteral("标签单位")) {}
};

TEST_F(DialogLabels, NoDialogOfTheMenusShowsALiteralAmpersand)
{
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->resize(1000, 700);
    frame->show();
    QApplication::processEvents();

    // Leaving the program or closing its windows opens no dialog to read.
    const std::set<int> skipped = {fw::ID_APP_EXIT, fw::ID_FILE_CLOSE};
    DialogReader reader;
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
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
            app.CloseAllDocuments(true);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }
    // The walk reached dialogs: the printer setup, whose "名称(&N)：" showed its "&".
    EXPECT_TRUE(reader.seen.count(QStringLiteral("PrinterSetupDialog 打印设置")));
    EXPECT_TRUE(reader.literals.isEmpty()) << reader.literals.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

} // namespace
