#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QDir>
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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolders);
    QApplication app(argc, argv);
    lxtest::InstallStrictResponder();
    return RUN_ALL_TESTS();
}
