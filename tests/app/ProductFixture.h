#pragma once
// The real product set up as an installation: its own program folder and
// settings file, and one unit's 2016 year file below the data root, made by
// the system's own code. Tests start CLxqkApp on it and log in.

#include "core/SystemFolders.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace producttest {

// Ends a program a test started and logged into: its windows closed, their
// deferred deletes run, then the program's own exit.
template <class App, class Frame>
void CloseRunningProduct(std::unique_ptr<App>& app, Frame* frame)
{
    if (!app) {
        return;
    }
    app->CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (frame) {
        frame->close();
    }
    app->ExitInstance();
    app.reset();
}

// Starts a program as the operator logs in to yearFile and hands back its
// main window at the given size; nullptr, with the test failed, when the
// program did not start.
template <class Frame, class App>
Frame* StartAs(App& app, const QString& yearFile, const QString& opno, int width = 1000, int height = 760)
{
    {
        lxtest::UiScript login;
        sessiontest::ExpectLogin(login, yearFile, opno);
        if (!app.InitInstance()) {
            ADD_FAILURE() << "the program did not start on " << yearFile.toStdString();
            return nullptr;
        }
    }
    auto* frame = dynamic_cast<Frame*>(app.GetMainWnd());
    if (frame == nullptr) {
        ADD_FAILURE() << "the program has no main window";
        return nullptr;
    }
    frame->resize(width, height);
    return frame;
}

// The same for the bookkeeper 102.
template <class Frame, class App>
Frame* StartAsBookkeeper(App& app, const QString& yearFile, int width = 1000, int height = 760)
{
    return StartAs<Frame>(app, yearFile, QStringLiteral("102"), width, height);
}

class ProductFixture : public ::testing::Test {
protected:
    // unit: the account-set folder; fresh: the year file is made anew for
    // every test instead of once per run of the binary; extension: the year
    // file's, which is the code of the configuration that opens it.
    explicit ProductFixture(QString unit, bool fresh = false, QString extension = QStringLiteral("qkd"))
        : extension(std::move(extension)), m_unit(std::move(unit)), m_fresh(fresh)
    {
    }

    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("product"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        yearFile = DefaultDataFolder() + QLatin1Char('/') + m_unit + QStringLiteral("/2016.") + extension;
        if (m_fresh) {
            QFile::remove(yearFile);
        }
        if (!QFileInfo::exists(yearFile)) {
            sessiontest::MakeYearFile(yearFile, 2016);
        }
    }
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
    }

    QString extension;
    QString root;
    QString yearFile;

private:
    QString m_unit;
    bool m_fresh;
};

} // namespace producttest
