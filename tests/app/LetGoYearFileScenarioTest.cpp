// Once a compaction found another unit's file in the year file's place and
// let the session's database go, every command that works on the year file
// refuses with the word to log in again, whoever handles it: the modules'
// settings chosen from the menus open no window, and a document window open
// since before does nothing either. The windows themselves, and the login
// again, still work; after it, the commands do too. In every configuration.
#include "budget/CBmYsDoc.h"
#include "core/DatabaseAccess.h"
#include "ledger/AccountListDialog.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/Resource.h"
#include "shell/CLxTemplateBox.h"
#include "shell/DataFileRebuild.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/EveryConfiguration.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "vouchers/CLxzwpzView.h"

#include <QFile>
#include <QMenuBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Commands of the modules' settings that work on the year file.
struct YearFileSettingsCommand {
    int id;
    const char* caption;
};
const YearFileSettingsCommand kYearFileSettings[] = {
    {ID_ACCOUNTS, "会计科目"},
    {ID_BANK_ACCOUNTS, "设置银行账户"},
    {ID_DIM_ITEMS, "子目"},
    {ID_ACCOUNT_KINDS, "设置子目结构"},
    {ID_DIM_STRUCTURE, "一般子目结构"},
    {ID_VOUCHER_CATEGORIES, "凭证分类设置"},
};

class LetGoYearFile : public producttest::ConfigurationScenario, public ::testing::WithParamInterface<const char*> {
protected:
    LetGoYearFile()
        : ConfigurationScenario(QStringLiteral("放开单位") + QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()),
                                QString::fromLatin1(GetParam()))
    {
    }
    void SetUp() override
    {
        // Another unit's year file, made before the program starts.
        other = lxtest::MakeTempDir(QStringLiteral("otherunit")) + QStringLiteral("/2016.") + QString::fromLatin1(GetParam());
        sessiontest::MakeYearFile(other, 2016);
        ASSERT_FALSE(HasFatalFailure());
        ConfigurationScenario::SetUp();
    }

    // The other unit's file moved over the year file's name, and a
    // compaction finding it there: the session's database is let go.
    void LetTheYearFileGo()
    {
        ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(yearFile).constData()), 0);
        CDaoDatabase* db = app->GetYearDatabase();
        ASSERT_TRUE(db);
        ASSERT_TRUE(RebuildDataFile(db, [this](CDaoDatabase* copy) { app->CreateSystemTables(copy); }).otherFile);
        ASSERT_EQ(app->GetYearDatabase(), nullptr);
    }

    // The enabled menu-bar item of the command, every menu on the way shown.
    QAction* Offered(int id)
    {
        std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
            for (QAction* action : actions) {
                if (QMenu* menu = action->menu()) {
                    Q_EMIT menu->aboutToShow();
                    if (QAction* found = find(menu->actions())) {
                        return found;
                    }
                } else if (fw::ActionCommand(action) == id && action->isEnabled()) {
                    return action;
                }
            }
            return nullptr;
        };
        app->UpdateCommandUI();
        return find(frame->menuBar()->actions());
    }

    // The item chosen: it says to log in again, and nothing else comes.
    void ExpectRefused(QAction* item, const QString& what)
    {
        SCOPED_TRACE(what.toStdString());
        lxtest::UiScript ui;
        ui.ExpectMessage(NotTheLoggedFileText(yearFile), fw::IDOK);
        item->trigger();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(ui.Transcript().size(), 1) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui.Transcript().at(0).text, NotTheLoggedFileText(yearFile));
    }

    QString other;
};

TEST_P(LetGoYearFile, EveryCommandOnTheYearFileOfTheModulesAndOfAnOpenWindowRefusesUntilTheNextLogin)
{
    // A window open before the file is let go: a new 记账凭证 where the
    // configuration makes vouchers (for a bookkeeper who may), else the
    // budget overview.
    producttest::FormRow form = SelectFormRow(CLxzwpzView::kTemplate);
    ASSERT_TRUE(form.list);
    Grant({form.entry.sRightCode});
    form = SelectFormRow(CLxzwpzView::kTemplate);
    const bool vouchers = form.list->IsCommandEnabled(ID_ITEM_NEW);
    {
        lxtest::UiScript ui;
        ASSERT_TRUE(vouchers ? OpenForm(CLxzwpzView::kTemplate, 0, ui) : OpenForm(CBmYsDoc::kTemplate, 0, ui));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    fw::ChildFrame* window = frame->MDIGetActive();
    ASSERT_TRUE(window);
    ASSERT_NO_FATAL_FAILURE(LetTheYearFileGo());

    // The window's own commands: its save and print, and the accounts the
    // voucher offers.
    QStringList windowRefused;
    for (const int id : {int(fw::ID_FILE_SAVE), int(fw::ID_FILE_PRINT), int(ID_ACCOUNTS)}) {
        if (QAction* item = Offered(id)) {
            ASSERT_EQ(frame->MDIGetActive(), window);
            ExpectRefused(item, QStringLiteral("the window's ") + menutest::Caption(item));
            windowRefused << menutest::Caption(item);
        }
    }
    EXPECT_FALSE(windowRefused.isEmpty());
    if (vouchers) {
        EXPECT_EQ(windowRefused.size(), 3) << windowRefused.join(QLatin1Char(' ')).toStdString();
    }
    // The window itself is closed as ever.
    {
        QAction* close = Offered(fw::ID_FILE_CLOSE);
        ASSERT_TRUE(close);
        lxtest::UiScript ui;
        close->trigger();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(frame->MDIGetActive(), nullptr);
    }

    // The settings of every module, as each module's tab offers them.
    QStringList refused;
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        for (const YearFileSettingsCommand& command : kYearFileSettings) {
            if (QAction* item = Offered(command.id)) {
                ExpectRefused(item, tabs->tabText(tab) + QStringLiteral(" › ") + menutest::Caption(item));
                refused << QString::fromUtf8(command.caption);
            }
        }
    }
    EXPECT_TRUE(refused.contains(QStringLiteral("会计科目"))) << refused.join(QLatin1Char(' ')).toStdString();
    if (QString::fromLatin1(GetParam()) == QLatin1String("qkd")) {
        for (const char* caption : {"设置银行账户", "子目", "设置子目结构"}) {
            EXPECT_TRUE(refused.contains(QString::fromUtf8(caption))) << caption;
        }
    }

    // Logged in again, the file there now is the session's, and its
    // commands work.
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, yearFile, QStringLiteral("102"));
        ASSERT_TRUE(ChooseCommand(ID_LOGIN_AGAIN));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_TRUE(app->GetYearDatabase());
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, [](QDialog& d) { d.reject(); });
        QAction* accounts = nullptr;
        for (int tab = 0; tab < tabs->count() && !accounts; ++tab) {
            tabs->setCurrentIndex(tab);
            accounts = Offered(ID_ACCOUNTS);
        }
        ASSERT_TRUE(accounts);
        accounts->trigger();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, LetGoYearFile, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
