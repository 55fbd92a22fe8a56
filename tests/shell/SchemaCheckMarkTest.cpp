// A part's upgrade check is skipped while the year file's mark says it
// passed on the file as it is: a later program that declares more (a new
// column) runs it again at the next open and adds what it declares, with
// no number to remember to raise.
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/SystemFolders.h"
#include "core/TableDeclaration.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "shell/CLxMainFrm.h"
#include "shell/SchemaCheckMark.h"
#include "tests/common/TableShape.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

// The mark's row of the part below.
constexpr int kMarkNumber = 90;

// A part with one declared table, which its check brings the year file to.
class DeclaringModule : public TabModule {
public:
    DeclaringModule(TableDeclaration declared, int& checks)
        : TabModule(8, QStringLiteral("声明")), m_declared(std::move(declared)), m_checks(checks)
    {
    }
    void UpgradeData(CDaoDatabase* db, const UserTalk&) override
    {
        SchemaCheckMark checked(db, kMarkNumber, {m_declared});
        if (checked.IsCurrent()) {
            return;
        }
        ++m_checks;
        RunInTransaction(db, [&] { m_declared.Upgrade(db); });
        checked.Set();
    }

private:
    TableDeclaration m_declared;
    int& m_checks;
};

class DeclaringApp : public TestApp {
public:
    DeclaringApp(TableDeclaration declared, int& checks) : m_declared(std::move(declared)), m_checks(checks) {}
    void CreateDataTypes() override
    {
        TestApp::CreateDataTypes();
        (new DeclaringModule(m_declared, m_checks))->Create();
    }

private:
    TableDeclaration m_declared;
    int& m_checks;
};

TableDeclaration Declared(const QList<ColumnDeclaration>& columns)
{
    return TableDeclaration(QStringLiteral("MarkT"), columns);
}

class SchemaCheckMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString base = lxtest::MakeTempDir(QStringLiteral("program"));
        fw::App::SetProgramPath(base + QStringLiteral("/bin/quorel"));
        QDir().mkpath(base + QStringLiteral("/bin"));
        RegistryStore::SetFilePath(base + QStringLiteral("/registry.reg"));
        file = DefaultDataFolder() + QStringLiteral("/单位M-") + QFileInfo(base).fileName() + QStringLiteral("/2016.qkd");
        MakeYearFile(file, 2016);
    }
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
    }

    // The program declaring the table logs in to the file and out again;
    // returns how often the part's check ran.
    int Open(const TableDeclaration& declared)
    {
        int checks = 0;
        fw::App::SetCommandLineArguments(QStringList{file});
        DeclaringApp app(declared, checks);
        {
            lxtest::UiScript ui;
            ExpectLogin(ui, QString(), QStringLiteral("101"));
            EXPECT_TRUE(app.InitInstance());
        }
        app.GetMainWnd()->close();
        app.ExitInstance();
        return checks;
    }

    QStringList Columns()
    {
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, file));
        return lxtest::LayoutOf(db, QStringLiteral("MarkT")).columns;
    }

    QString file;
};

TEST_F(SchemaCheckMarkTest, ALaterProgramDeclaringANewColumnAddsItAtTheNextOpen)
{
    const ColumnDeclaration a{QStringLiteral("A"), ColumnType::Long, 0};
    const ColumnDeclaration b{QStringLiteral("B"), ColumnType::Char, 10};
    EXPECT_EQ(Open(Declared({a})), 1);
    EXPECT_EQ(Columns(), QStringList{QStringLiteral("A LONG")});
    // Nothing changed: the check is skipped.
    EXPECT_EQ(Open(Declared({a})), 0);
    // The same build's stamps, one more column declared.
    EXPECT_EQ(Open(Declared({a, b})), 1);
    EXPECT_EQ(Columns(), (QStringList{QStringLiteral("A LONG"), QStringLiteral("B CHAR(10)")}));
    EXPECT_EQ(Open(Declared({a, b})), 0);
    // A change made by anyone else to the file's tables runs it again.
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, file));
        db.Execute(QStringLiteral("Create Table Other(X Long)"));
    }
    EXPECT_EQ(Open(Declared({a, b})), 1);
}

} // namespace
