/*
 * Checks how the application combines what its modules supply: rights, copy groups, operation
 * names, period changes, formula functions, notifications and tab labels. FakeModule plays the
 * modules; a test sets its public fields after creation and then calls the application, which asks
 * the modules anew. Several of its methods append to the shared list g_calls, which shows who was
 * asked and in which order. Creation order matters: it is the order of asking, and it decides
 * whose entry stays where two modules offer the same one. An application must exist before a
 * module is created.
 */
#include "core/CLxData.h"
#include "core/CRegistryKey.h"
#include "core/ModuleHost.h"
#include "core/VarSet.h"
#include "platform/RegistryStore.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "tests/common/TestEnv.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// One log for all modules, so that the order between them can be checked. Entries carry the module
// number, as in "check3:2:20170205" for module 3, period 2. It outlives a test, so the fixture
// clears it.
QStringList g_calls;

// A module whose answers a test sets.
class FakeModule : public CLxDataType {
public:
    explicit FakeModule(int number, QString label = QString())
        : m_number(number)
        , m_label(std::move(label))
    {
    }

    void RegisterTemplates() override
    {
        // Number and label go into the base class's fields before its own RegisterTemplates runs,
        // so that step finds them set.
        m_moduleNumber = m_number;
        m_tabLabel = m_label;
        AddDocTemplate(nullptr);
        CLxDataType::RegisterTemplates();
    }
    // Codes have two digits here; the application puts the module number in front, so "31" of
    // module 1 becomes "0131". Each code gets a name at the same index.
    void GetRights(QStringList& codes, QStringList& names) override
    {
        codes += rights;
        for (const QString& r : rights) {
            names.append(QStringLiteral("权限") + r);
        }
    }
    // These codes already have four digits and are taken over without a module prefix, so two
    // modules can name the same right.
    void GetExtraRights(QStringList& codes, QStringList& names) override
    {
        codes += extraRights;
        for (const QString& r : extraRights) {
            names.append(QStringLiteral("附加") + r);
        }
    }
    // The three lists grow in step, one entry per group. The application adds the module number
    // times 1000 to the code.
    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override
    {
        for (int c : groups) {
            codes.append(c);
            names.append(QStringLiteral("组%1-%2").arg(m_number).arg(c));
            tables.append(QStringLiteral("T%1").arg(c));
        }
    }
    void GetSharedOperationNames(QList<int>& codes, QStringList& names) override
    {
        // QMap iterates by ascending key, so operations set as {4, 0} are still handed over as 0,
        // then 4.
        for (auto it = operations.begin(); it != operations.end(); ++it) {
            codes.append(it.key());
            names.append(it.value());
        }
    }
    bool CheckPeriodChange(int period, const QString& newStart, const QString&, UserMessage*) override
    {
        // Logged before answering, so that a module that refuses is in the log too.
        g_calls << QStringLiteral("check%1:%2:%3").arg(m_number).arg(period).arg(newStart);
        return allowPeriodChange;
    }
    void ApplyPeriodChange(int period, const QString&, const QString&) override
    {
        g_calls << QStringLiteral("apply%1:%2").arg(m_number).arg(period);
    }
    int CallFormulaFunction(CCaculate*, QString name, QString arguments, QString* result, int* type) override
    {
        g_calls << QStringLiteral("call%1:%2(%3)").arg(m_number).arg(name, arguments);
        // The answer 0 passes the call on to the next module, 1 means a result was given, and 2
        // means the function is the module's own but failed. Result and type are written for 1
        // alone.
        if (functionAnswer == 1) {
            *result = QStringLiteral("结果%1").arg(m_number);
            *type = 4;
        }
        return functionAnswer;
    }
    void OnAppNotify(int kind, const QString& text) override
    {
        g_calls << QStringLiteral("notify%1:%2:%3").arg(m_number).arg(kind).arg(text);
    }
    void RegisterVariables(VarSet& set) override
    {
        set.Add(VarItem(QStringLiteral("#m%1").arg(m_number), QStringLiteral("1"), 4, QString()));
    }
    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        // For another kind the list is left as it came. The third member of the holder, its
        // condition, stays empty.
        if (kind == QLatin1String("Subt")) {
            holders.append({QStringLiteral("T%1").arg(m_number), {QStringLiteral("KNO")}, {}});
        }
    }

    QStringList rights;
    QStringList extraRights;
    QList<int> groups;
    QMap<int, QString> operations;
    bool allowPeriodChange = true;
    int functionAnswer = 0;

private:
    int m_number;
    QString m_label;
};

// Gives each test an application with no modules yet and a registry file of its own, so that a tab
// label stored by one test cannot rename a module in another.
class ModuleList : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("registry")) + QStringLiteral("/registry.reg"));
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    // Create joins the module to the running application without being told which one. The
    // returned pointer serves to set answers; the tests do not delete the module.
    FakeModule* Add(int number, const QString& label = QString())
    {
        auto* module = new FakeModule(number, label);
        module->Create();
        return module;
    }

    CLxApp app;
};

TEST_F(ModuleList, DescriptorsJoinInCreationOrderAndAreFoundByNumber)
{
    FakeModule* a = Add(12);
    FakeModule* b = Add(3);
    // The list keeps 12 before 3: it is ordered by creation, not by number.
    ASSERT_EQ(app.DataTypes().size(), 2);
    EXPECT_EQ(app.DataTypes().at(0), a);
    EXPECT_EQ(app.DataTypes().at(1), b);
    EXPECT_EQ(FindDataType(3), b);
    EXPECT_EQ(FindDataType(12), a);
    EXPECT_EQ(FindDataType(7), nullptr);
    EXPECT_EQ(GetApp(), &app);
}

// The system's seven codes come first. Module 1 then adds "0020", while its "0012" is dropped as
// already present, and so is module 12's "0020". Module rights follow with their prefix, so "05"
// gives both "0105" and "1205".
TEST_F(ModuleList, SystemRightsThenExtraRightsWithoutRepeatsThenModuleRights)
{
    FakeModule* ledger = Add(1);
    ledger->extraRights = {QStringLiteral("0012"), QStringLiteral("0020")};
    ledger->rights = {QStringLiteral("31"), QStringLiteral("05")};
    FakeModule* budget = Add(12);
    budget->extraRights = {QStringLiteral("0020")};
    budget->rights = {QStringLiteral("05")};
    QStringList codes;
    QStringList names;
    // GetSystemRights empties the lists it is given, unlike GetOperationNames below.
    codes << QStringLiteral("left over");
    app.GetSystemRights(codes, names);
    const QStringList expected = {"0001", "0006", "0003", "0004", "0005", "0007", "0012",
                                  "0020", "0131", "0105", "1205"};
    EXPECT_EQ(codes, expected);
    ASSERT_EQ(names.size(), codes.size());
    EXPECT_EQ(names.at(0), QStringLiteral("系统管理"));
    EXPECT_EQ(names.at(6), QStringLiteral("导出文档"));
    EXPECT_EQ(names.at(7), QStringLiteral("附加0020"));
    EXPECT_EQ(names.at(8), QStringLiteral("权限31"));
}

TEST_F(ModuleList, SharedCopyGroupsAppearOnceUnderTheFirstModule)
{
    FakeModule* ledger = Add(1);
    ledger->groups = {105, 0, 1};
    FakeModule* budget = Add(12);
    budget->groups = {105, 205, 0};
    QList<int> codes;
    QStringList names;
    QStringList tables;
    app.GetCopyableTableGroups(codes, names, tables);
    // Module 1's 105 becomes 1 * 1000 + 105 = 1105. Module 12's 105 and 205 are missing: both end
    // in 05, like the group module 1 already offers. The plain 0 is kept for both modules, as 1000
    // and 12000.
    EXPECT_EQ(codes, (QList<int>{1105, 1000, 1001, 12000}));
    EXPECT_EQ(names.at(0), QStringLiteral("组1-105"));
    // The dropped groups are gone from the tables too: index 3 still belongs to 12000.
    EXPECT_EQ(tables.at(3), QStringLiteral("T0"));
    // A caller decodes module, kind and item from a group code.
    EXPECT_EQ(1105 / 1000, 1);
    EXPECT_EQ((1105 / 100) % 10, 1);
    EXPECT_EQ(1105 % 100, 5);
}

TEST_F(ModuleList, OperationNamesKeepTheFirstOfEachCode)
{
    FakeModule* m = Add(1);
    m->operations = {{4, QStringLiteral("模块命名的4")}, {0, QStringLiteral("重复的0")}};
    QList<int> codes{99};
    QStringList names{QStringLiteral("调用者的")};
    app.GetOperationNames(codes, names);
    ASSERT_EQ(codes.size(), names.size());
    EXPECT_EQ(codes.first(), 99);   // the arrays are not emptied first
    // The application's own list has no 4 between 3 and 5, which leaves that code to the module.
    EXPECT_EQ(codes.mid(1, 5), (QList<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(names.at(codes.indexOf(0)), QStringLiteral("操作员注册"));
    EXPECT_EQ(names.at(codes.indexOf(4)), QStringLiteral("模块命名的4"));
    EXPECT_EQ(codes.count(0), 1);
    // The caller's 99, the application's 22 and the module's 4; the module's 0 is dropped because
    // the application named that code first.
    EXPECT_EQ(codes.size(), 1 + 22 + 1);
    EXPECT_EQ(codes.last(), 4);
}

TEST_F(ModuleList, PeriodChangeStopsAtTheFirstRefusalAndIsAppliedEverywhere)
{
    FakeModule* a = Add(1);
    FakeModule* b = Add(3);
    Add(12);
    b->allowPeriodChange = false;
    EXPECT_FALSE(app.CanChangePeriod(2, QStringLiteral("20170205"), QStringLiteral("20170201")));
    // Module 3 refuses, so module 12 is not asked.
    EXPECT_EQ(g_calls, (QStringList{"check1:2:20170205", "check3:2:20170205"}));
    g_calls.clear();
    b->allowPeriodChange = true;
    EXPECT_TRUE(app.CanChangePeriod(2, QStringLiteral("20170205"), QStringLiteral("20170201")));
    EXPECT_EQ(g_calls.size(), 3);
    g_calls.clear();
    app.ApplyPeriodChange(1, QStringLiteral("20170102"), QStringLiteral("20170101"));
    // Applying has no answer to give, so it reaches each of the three modules.
    EXPECT_EQ(g_calls, (QStringList{"apply1:1", "apply3:1", "apply12:1"}));
    (void)a;
}

TEST_F(ModuleList, FormulaFunctionGoesToModulesUntilOneAnswers)
{
    FakeModule* a = Add(1);
    FakeModule* b = Add(3);
    FakeModule* c = Add(12);
    QString result;
    int type = 0;
    EXPECT_EQ(app.CallModuleFunction(nullptr, QStringLiteral("km"), QStringLiteral("101,1"), &result, &type), 0);
    // With 0 from each of them, all three modules are asked and the application itself returns 0.
    EXPECT_EQ(g_calls.size(), 3);

    g_calls.clear();
    b->functionAnswer = 2;   // the module's own function, failed
    c->functionAnswer = 1;
    EXPECT_EQ(app.CallModuleFunction(nullptr, QStringLiteral("km"), QStringLiteral("101,1"), &result, &type), 2);
    // A failure ends the search just as a result does: module 12 would have answered but is not
    // reached.
    EXPECT_EQ(g_calls, (QStringList{"call1:km(101,1)", "call3:km(101,1)"}));

    b->functionAnswer = 0;
    EXPECT_EQ(app.CallModuleFunction(nullptr, QStringLiteral("km"), QString(), &result, &type), 1);
    EXPECT_EQ(result, QStringLiteral("结果12"));
    EXPECT_EQ(type, 4);
    (void)a;
}

TEST_F(ModuleList, NotificationsReachEveryModuleInOrder)
{
    Add(1);
    Add(3);
    app.NotifyModules(1, QStringLiteral("5 01"));
    EXPECT_EQ(g_calls, (QStringList{"notify1:1:5 01", "notify3:1:5 01"}));
}

TEST(ModuleHostOfTheApplication, CoreCodeReachesTheModulesADescriptorHandsIt)
{
    VarSet reports;
    // Module 1 registers "#m1" as well, but the set takes just "#m3", the variable of the module
    // whose number is set here.
    reports.nSoft = 3;
    QStringList tables;
    QStringList conditions;
    {
        // The application lives in this block alone; what was collected is checked after it is
        // gone, so it has to stand on its own. The test is a plain TEST because the fixture would
        // bring a second application.
        CLxApp app;
        auto* first = new FakeModule(1);
        first->Create();
        (new FakeModule(3))->Create();
        // A descriptor hands what lists defaults and its records the module list it joined.
        reports.LoadDefaults(first->Modules());
        // The list handed out by module 1 leads to module 3 as well, since it is the list of the
        // application both joined.
        for (const KeyHolder& h : CollectReferenceColumns(first->Modules(), QStringLiteral("Subt"))) {
            tables << h.table;
            conditions << h.condition.Sql();
        }
    }
    ASSERT_EQ(reports.GetSize(), 1);
    EXPECT_EQ(reports.GetAt(0).m_name, QStringLiteral("#m3"));
    EXPECT_EQ(tables, (QStringList{"T1", "T3"}));
    EXPECT_EQ(conditions, (QStringList{"", ""}));

    // Nothing handed: no module answers.
    reports.LoadDefaults(nullptr);
    EXPECT_EQ(reports.GetSize(), 1);
    EXPECT_TRUE(CollectReferenceColumns(nullptr, QStringLiteral("Subt")).isEmpty());
}

TEST_F(ModuleList, TabLabelStoredForTheUserRenamesTheModuleAtTheNextStart)
{
    app.SetIdentity();
    FakeModule* reports = Add(3, QStringLiteral("报表"));
    EXPECT_EQ(reports->GetTabLabel(), QStringLiteral("报表"));
    reports->SetTabLabel(QStringLiteral("我的报表"));
    reports->SaveTabLabel();
    QString stored;
    CRegistryKey key;
    // Read past the module, which pins the place of the label: one value per module number under
    // the current user's key.
    ASSERT_TRUE(key.ReadString(RegistryRoot::CurrentUser, QStringLiteral("Software\\VaReder\\Lxzw\\4.5"),
                               QStringLiteral("tablabel_3"), stored));
    EXPECT_EQ(stored, QStringLiteral("我的报表"));
    // A second module numbered 3 stands for the next start; the stored label wins over the one it
    // is built with.
    FakeModule* again = Add(3, QStringLiteral("报表"));
    EXPECT_EQ(again->GetTabLabel(), QStringLiteral("我的报表"));
    // Nothing is stored for number 1, so the module keeps its own label.
    FakeModule* other = Add(1, QStringLiteral("账务"));
    EXPECT_EQ(other->GetTabLabel(), QStringLiteral("账务"));
}

} // namespace
