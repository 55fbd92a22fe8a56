// Code outside the shell reaches the running application's parts through
// their own headers; these tests hold the answers those callers rely on,
// with an application and without one.
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/BackupRestore.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/Installation.h"
#include "shell/MainFrameState.h"
#include "shell/ModuleList.h"
#include "shell/ProductIdentity.h"
#include "shell/Session.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// A module that records the events it is told of.
class NotedModule : public CLxDataType {
public:
    // The number waits in m_number until RegisterTemplates copies it to m_moduleNumber, so
    // building the object alone does not number the module.
    explicit NotedModule(int number)
        : m_number(number)
    {
    }
    void RegisterTemplates() override
    {
        // The lookup FindDataType(12) further down finds its module by the number set here.
        m_moduleNumber = m_number;
        AddDocTemplate(nullptr);
        CLxDataType::RegisterTemplates();
    }
    // Each event becomes one text, so kind 1 with "5 01" is kept as "1:5 01". The text is filled
    // in last, so a percent mark inside it is not taken for a placeholder.
    void OnAppNotify(int kind, const QString& text) override { told << QStringLiteral("%1:%2").arg(kind).arg(text); }

    QStringList told;

private:
    int m_number;
};

class ApplicationParts : public ::testing::Test {
protected:
    // The registry path is shared by the whole program. A fresh folder for each test keeps values
    // stored by one test from being read by another.
    void SetUp() override
    {
        RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("registry")) + QStringLiteral("/registry.reg"));
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }
};

TEST_F(ApplicationParts, WithoutAnApplicationEveryPartAnswersNone)
{
    // An application left alive by an earlier test would make the answers below meaningless, so
    // the test stops here instead of going on.
    ASSERT_EQ(GetApp(), nullptr);
    EXPECT_EQ(CurrentSession(), nullptr);
    EXPECT_EQ(GetYearDatabase(), nullptr);
    EXPECT_FALSE(HasRightCode(QStringLiteral("0012")));
    EXPECT_FALSE(HasModuleRight(1, QStringLiteral("01")));
    EXPECT_FALSE(IsAdministrator());
    EXPECT_FALSE(CanExportDocuments());

    EXPECT_TRUE(ModuleDataTypes().isEmpty());
    EXPECT_EQ(FindDataType(1), nullptr);
    EXPECT_EQ(GetCurrentDataType(), nullptr);
    // With no module to object, an account code is approved; the rights above are refused in the
    // same situation.
    EXPECT_TRUE(ApproveAccountCode(QStringLiteral("101"), QStringLiteral("Subt")));
    // Nothing is compared here: the call has only to return when there is no module to tell.
    NotifyModules(1, QStringLiteral("5 01"));
    // Each list starts with one entry, so both clearing it and adding to it would show.
    QList<int> codes{7};
    QStringList names{QStringLiteral("调用者的")};
    // A module that joined no application leaves the caller's lists as they are.
    NotedModule alone(5);
    alone.GetPrintLayouts(1, -1, codes, names, nullptr);
    EXPECT_EQ(codes, QList<int>{7});
    EXPECT_EQ(names, QStringList{QStringLiteral("调用者的")});

    EXPECT_EQ(CurrentProduct(), nullptr);
    EXPECT_FALSE(IsLogOn());
    EXPECT_EQ(GetLogDatabase(), nullptr);
    EXPECT_EQ(GetSettingsDatabase(), nullptr);
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_FALSE(IsMdiChildActive());
    EXPECT_FALSE(IsTemplateBoxVisible());
    EXPECT_FALSE(CurrentBackupSession().has_value());
}

TEST_F(ApplicationParts, WhileTheApplicationLivesThePartsAreItsOwn)
{
    CLxApp app;
    app.SetIdentity();
    auto* ledger = new NotedModule(1);
    // Create is what makes a module findable through the application. Nothing here hands the
    // pointer to app, yet the list and the lookup below know it, so app has to exist first.
    ledger->Create();
    auto* budget = new NotedModule(12);
    budget->Create();

    // Addresses are compared, so a copy holding equal values would not pass.
    EXPECT_EQ(CurrentSession(), &app.GetOperEnv());
    ASSERT_NE(CurrentProduct(), nullptr);
    EXPECT_EQ(CurrentProduct()->dataFileExt, app.GetDataFileExt());
    EXPECT_EQ(CurrentProduct()->productId, app.GetProductId());
    EXPECT_EQ(CurrentProduct()->fullVersion, app.GetFullVersion());

    EXPECT_EQ(ModuleDataTypes(), app.DataTypes());
    EXPECT_EQ(FindDataType(12), budget);
    NotifyModules(1, QStringLiteral("5 01"));
    // Both modules hear the event although their numbers are 1 and 12: the first argument is the
    // kind of event, not the number of a module.
    EXPECT_EQ(ledger->told, QStringList{QStringLiteral("1:5 01")});
    EXPECT_EQ(budget->told, QStringList{QStringLiteral("1:5 01")});

    EXPECT_EQ(GetLogDatabase(), &app.GetLogDatabase());
    // Both states are set in turn, so a fixed answer could not pass.
    app.SetLogOn(false);
    EXPECT_FALSE(IsLogOn());
    app.SetLogOn(true);
    EXPECT_TRUE(IsLogOn());

    // A database put in the session's place is the one callers get.
    EXPECT_EQ(GetYearDatabase(), nullptr);
    CDaoDatabase db;
    app.SetYearDatabase(&db);
    EXPECT_EQ(GetYearDatabase(), &db);
    // db is declared after app and is destroyed before it, so the pointer is taken back while both
    // still live.
    app.SetYearDatabase(nullptr);
    EXPECT_EQ(GetYearDatabase(), nullptr);

    const std::optional<BackupSession> backup = CurrentBackupSession();
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(backup->identity.productId, app.GetProductId());
    EXPECT_EQ(backup->dataFileExt, app.GetDataFileExt());
}

} // namespace
