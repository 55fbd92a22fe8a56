#include "tests/common/TestEnv.h"
#include "platform/fw/Application.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every test starts with user folders of its own.
class FreshUserFolders : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { lxtest::UseFreshUserFolders(); }
};

} // namespace

int main(int argc, char** argv)
{
    // Every process gets its own HOME and XDG folders before Qt reads them.
    lxtest::UseFreshUserFolders();
    const QString runtime = lxtest::TempRoot() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // The offscreen platform stands in for a screen of 1366 x 900, as small
    // a screen as the program is used on: windows and dialogs are tested
    // for lying on it.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = lxtest::TempRoot() + QStringLiteral("/offscreen-screen.json");
        QFile file(config);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(R"({"screens": [{"name": "OffscreenScreen", "x": 0, "y": 0, "width": 1366, "height": 900,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolders);
    fw::Application app(argc, argv);
    lxtest::InstallStrictResponder();
    return RUN_ALL_TESTS();
}
