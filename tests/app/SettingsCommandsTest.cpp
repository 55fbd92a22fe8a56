// The ledger commands of the settings menu that the product application
// handles: each is enabled by its right and opens its dialog on the
// session's year file.
#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "ledger/MonthCloseDialog.h"
#include "ledger/VoucherCategoryDialog.h"
#include "vouchers/EntryTemplateDialog.h"
#include "platform/RegistryStore.h"
#include "platform/fw/CmdTarget.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

class SettingsCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        const QString folder = lxtest::MakeTempDir(QStringLiteral("settings"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        const QString path = folder + QStringLiteral("/2016.qkd");
        ASSERT_TRUE(CreateDatabase(&year, path));
        app.CreateSystemTables(&year);
        app.InsertInitialRows(&year, 2016);
        // A new file is left open exclusively; the session opens it shared.
        year.Close();
        ASSERT_TRUE(OpenDatabase(&year, path));
        app.GetOperEnv().SetFilePath(path);
        app.GetOperEnv().SetYear(2016);
    }
    void TearDown() override
    {
        year.Close();
        RegistryStore::SetFilePath(QString());
    }

    void Grant(const QStringList& rights)
    {
        year.Execute(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            year.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
        }
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        app.GetOperEnv().LoadRights();
    }

    CLxqkApp app;
    CDaoDatabase& year = *app.GetOperEnv().GetDatabase();
};

TEST_F(SettingsCommands, EachCommandNeedsItsRightAndOpensItsDialog)
{
    const struct {
        int command;
        const char* right;
        int dialog;
    } cases[] = {
        {ID_VOUCHER_CATEGORIES, "0120", VoucherCategoryDialog::IDD},
        {ID_MONTH_CLOSE, "0119", MonthCloseDialog::IDD},
        {ID_ENTRY_TEMPLATES, "0121", EntryTemplateDialog::IDD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Grant({QStringLiteral("0101")});
        EXPECT_FALSE(fw::QueryCommand(&app, c.command).enabled);
        Grant({QString::fromLatin1(c.right)});
        EXPECT_TRUE(fw::QueryCommand(&app, c.command).enabled);
        lxtest::UiScript ui;
        ui.ExpectDialog(c.dialog, [](QDialog& d) { d.reject(); });
        EXPECT_TRUE(fw::ExecuteCommand(&app, c.command));
    }
}

} // namespace
