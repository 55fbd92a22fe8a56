// The configurations the program starts as: the option that chooses one,
// the choice remembered, and what each configuration's application object
// registers, started on a year file of its own extension.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "core/CRegistryKey.h"
#include "fiscal/Configuration.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "forms/CLxDocTemplate.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class ConfigurationChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("edition")) + QStringLiteral("/registry.reg"));
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }
};

TEST_F(ConfigurationChoiceTest, TheOptionChoosesTheCodeAndLeavesTheOtherArgumentsToTheProgram)
{
    const struct {
        QStringList arguments;
        const char* code;
        QStringList rest;
    } cases[] = {
        {{}, "qkd", {}},
        {{"--edition", "dpx"}, "dpx", {}},
        {{"--edition", "GKD", "/data/单位/2016.gkd"}, "gkd", {"/data/单位/2016.gkd"}},
        {{"/data/单位/2016.tvd", "--edition=tvd"}, "tvd", {"/data/单位/2016.tvd"}},
        {{"--edition", "Qkd"}, "qkd", {}},
    };
    for (const auto& c : cases) {
        const ConfigurationChoice choice = ChooseConfiguration(c.arguments);
        EXPECT_TRUE(choice.error.isEmpty()) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(choice.code, QLatin1String(c.code)) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(choice.arguments, c.rest) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(MakeProductApp(choice.code)) << c.code;
    }
}

TEST_F(ConfigurationChoiceTest, AnUnknownOrMissingCodeIsRefusedWithTheKnownCodes)
{
    for (const QStringList& arguments : {QStringList{"--edition", "xyz"}, QStringList{"--edition"},
                                         QStringList{"--edition="}}) {
        const ConfigurationChoice choice = ChooseConfiguration(arguments);
        EXPECT_TRUE(choice.code.isEmpty()) << arguments.join(' ').toStdString();
        for (const ConfigurationEntry& known : ConfigurationTable()) {
            EXPECT_TRUE(choice.error.contains(known.code)) << choice.error.toStdString();
        }
    }
    EXPECT_TRUE(ChooseConfiguration({"--edition", "xyz"}).error.contains(QStringLiteral("未知的版本代码“xyz”")));
    EXPECT_FALSE(MakeProductApp(QStringLiteral("xyz")));
}

TEST_F(ConfigurationChoiceTest, TheLastChoiceIsUsedWhenTheOptionIsLeftOut)
{
    EXPECT_EQ(LastConfiguration(), QString());
    RememberConfiguration(QStringLiteral("dpx"));
    EXPECT_EQ(ChooseConfiguration({}).code, QStringLiteral("dpx"));
    // The option wins over the memory.
    EXPECT_EQ(ChooseConfiguration({"--edition", "tvd"}).code, QStringLiteral("tvd"));
    // A value that names no configuration (an edited file) gives the default.
    CRegistryKey().WriteString(RegistryRoot::CurrentUser, QStringLiteral("Software\\VaReder\\Quorel"),
                               QStringLiteral("Edition"), QStringLiteral("abc"));
    EXPECT_EQ(ChooseConfiguration({}).code, QStringLiteral("qkd"));
}

// What a user sees of a configuration: the tabs in order with their module
// numbers, the title, and the document kinds it registers.
struct Shown {
    const char* code;
    const char* title;
    QStringList tabs;
    QList<int> modules;
    std::set<int> templates;
};

const Shown kShown[] = {
    {"qkd", "Quorel预算外资金管理财务软件(A4.6)：", {"账务", "报表"}, {1, 3},
     {230, 237, 231, 236, 227, 100, 238, 101, 102, 260, 107, 106, 233}},
    {"gkd", "Quorel国库集中支付财务软件(A4.6)：", {"国库", "预算", "报表"}, {1, 12, 3},
     {230, 237, 231, 236, 227, 232, 100, 101, 102, 260, 107, 106, 233, 235, 220, 221, 222, 223, 224, 225, 226, 229,
      228, 234}},
    {"dpx", "Quorel部门预算管理软件(A4.6)：", {"国库", "预算", "报表"}, {1, 12, 3},
     {230, 237, 231, 236, 227, 232, 100, 101, 102, 260, 107, 106, 233, 235}},
    {"tvd", "Quorel多维子目财务软件(A4.6)：", {"复式账", "报表"}, {1, 3}, {100, 101, 102, 260, 107, 106, 261, 108, 109, 111}},
};

class ConfigurationStart : public producttest::ProductFixture, public ::testing::WithParamInterface<Shown> {
protected:
    ConfigurationStart() : ProductFixture(QStringLiteral("配置单位"), false, QString::fromLatin1(GetParam().code)) {}
};

TEST_P(ConfigurationStart, ShowsItsModulesInOrderAndNamesItselfInTheTitle)
{
    const Shown& shown = GetParam();
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QString::fromLatin1(shown.code));
    ASSERT_TRUE(app);
    ASSERT_TRUE(sessiontest::StartWithLogin(*app, yearFile));
    EXPECT_EQ(app->GetDataFileExt(), QLatin1String(shown.code));
    EXPECT_EQ(app->GetFullVersion(), QStringLiteral("A4.6.48"));
    auto* frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->windowTitle().startsWith(QString::fromUtf8(shown.title))) << frame->windowTitle().toStdString();
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    QStringList labels;
    for (int i = 0; i < tabs->count(); ++i) {
        labels << tabs->tabText(i);
    }
    EXPECT_EQ(labels, shown.tabs);
    QList<int> modules;
    for (CLxDataType* module : app->DataTypes()) {
        modules << module->GetModuleNumber();
    }
    EXPECT_EQ(modules, shown.modules);
    std::set<int> templates;
    for (fw::DocTemplate* t : app->DocTemplates()) {
        if (auto* forms = dynamic_cast<CLxDocTemplate*>(t); forms && forms->m_nFlag != 0 && forms->m_nFlag < 300) {
            templates.insert(forms->m_nFlag);
        }
    }
    EXPECT_EQ(templates, shown.templates);
    producttest::CloseRunningProduct(app, frame);
}

INSTANTIATE_TEST_SUITE_P(Configurations, ConfigurationStart, ::testing::ValuesIn(kShown),
                         [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.code); });

// The start is checked in every configuration of the program's table: one
// added there without its row here fails rather than goes untested.
TEST(ConfigurationStartRows, CoverEveryConfiguration)
{
    for (const ConfigurationEntry& entry : ConfigurationTable()) {
        EXPECT_TRUE(std::any_of(std::begin(kShown), std::end(kShown),
                                [&entry](const Shown& s) { return entry.code == QLatin1String(s.code); }))
            << entry.code.toStdString();
    }
}

// A year file of another configuration named on the command line is refused
// with its reason; the program does not start on it.
class ForeignYearFile : public producttest::ProductFixture {
protected:
    ForeignYearFile() : ProductFixture(QStringLiteral("配置单位"), false, QStringLiteral("qkd")) {}
};

TEST_F(ForeignYearFile, IsNotOpenedByAnotherConfiguration)
{
    fw::App::SetCommandLineArguments(QStringList{yearFile});
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("dpx"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("“%1”不是Quorel部门预算管理软件的数据文件（*.dpx），不能打开！").arg(yearFile), fw::IDOK);
    EXPECT_FALSE(app->InitInstance());
    EXPECT_FALSE(app->GetOperEnv().IsDatabaseOpen());
    producttest::CloseRunningProduct(app, dynamic_cast<CLxMainFrm*>(app->GetMainWnd()));
}

// The configuration's own year file is its own whatever the letter case of
// its extension: named on the command line as "2016.QKD", it opens.
TEST_F(ForeignYearFile, OwnFileWithItsExtensionInCapitalsOpensFromTheCommandLine)
{
    const QString capitals = QFileInfo(yearFile).absolutePath() + QStringLiteral("-大写/2016.QKD");
    QDir().mkpath(QFileInfo(capitals).absolutePath());
    QFile::remove(capitals);
    ASSERT_TRUE(QFile::copy(yearFile, capitals));
    fw::App::SetCommandLineArguments(QStringList{capitals});
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("qkd"));
    lxtest::UiScript ui;
    sessiontest::ExpectLogin(ui, QString(), QStringLiteral("102"));
    EXPECT_TRUE(app->InitInstance());
    EXPECT_EQ(app->GetOperEnv().GetFilePath(), capitals);
    producttest::CloseRunningProduct(app, dynamic_cast<CLxMainFrm*>(app->GetMainWnd()));
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Which made files each configuration opens as its own: its own and those
// made before files recorded their maker; the department-budget
// configuration also the treasury office's file its year file is copied
// from; no configuration another's otherwise.
TEST(ConfigurationRecord, EachConfigurationTakesItsOwnFilesAndTheDepartmentTheOfficesCopy)
{
    const struct {
        const char* configuration;
        const char* maker;
        bool taken;
    } cases[] = {{"qkd", "qkd", true}, {"qkd", "QKD", true}, {"qkd", "", true},     {"qkd", "gkd", false},
                 {"gkd", "qkd", false}, {"gkd", "dpx", false}, {"dpx", "dpx", true}, {"dpx", "gkd", true},
                 {"dpx", "qkd", false}, {"dpx", "tvd", false}, {"tvd", "gkd", false}, {"tvd", "dpx", false}};
    for (const auto& c : cases) {
        const Configuration configuration(QString::fromLatin1(c.configuration));
        EXPECT_EQ(COperEnv::TakesFileMadeBy(configuration.Code(), configuration.OpensFilesOf(), QString::fromLatin1(c.maker)),
                  c.taken)
            << c.configuration << " of " << c.maker;
    }
}

// A year file records the configuration that made it. Renamed to another
// configuration's extension ("2017.gkd" as "2017.qkd"), that configuration
// refuses it as it refuses a foreign extension, on the command line and in
// the login, and writes nothing into it (no stamp, no backup). A file made
// before the record existed is read by its name, as before.
TEST_F(ForeignYearFile, AFileOfAnotherConfigurationIsRefusedWhateverItIsCalled)
{
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "made before the record");
        const QString made = DefaultDataFolder() + QStringLiteral("/国库单位/2017.gkd");
        const QString renamed = QFileInfo(made).absolutePath() + QStringLiteral("/2017.qkd");
        QFile::remove(renamed);
        {
            std::unique_ptr<CLxProductApp> maker = MakeProductApp(QStringLiteral("gkd"));
            maker->SetIdentity();
            maker->CreateDataTypes();
            sessiontest::MakeYearFile(*maker, made, 2017);
        }
        {
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, made));
            ParamRec row;
            ASSERT_EQ(ParamRec(&db).Load(ParamCode::VersionStamp, ParamCode::ConfigurationNumber, row), 1);
            EXPECT_EQ(row.CsVal.trimmed(), QStringLiteral("gkd"));
            if (!recorded) {
                ParamRec(&db).Delete(ParamCode::VersionStamp, ParamCode::ConfigurationNumber);
            }
        }
        ASSERT_TRUE(QFile::rename(made, renamed));
        const QByteArray before = Bytes(renamed);
        const QString refusal =
            QStringLiteral("“%1”不是Quorel预算外资金管理财务软件的数据文件（*.qkd），不能打开！").arg(renamed);

        fw::App::SetCommandLineArguments(QStringList{renamed});
        std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("qkd"));
        {
            lxtest::UiScript ui;
            if (recorded) {
                ui.ExpectMessage(refusal, fw::IDOK);
            } else {
                sessiontest::ExpectLogin(ui, QString(), QStringLiteral("102"));
            }
            EXPECT_EQ(app->InitInstance(), !recorded);
        }
        producttest::CloseRunningProduct(app, dynamic_cast<CLxMainFrm*>(app->GetMainWnd()));
        if (!recorded) {
            continue;
        }
        EXPECT_EQ(Bytes(renamed), before);

        // Chosen in the login: why nobody can be chosen is told, and OK refused.
        fw::App::SetCommandLineArguments(QStringList());
        app = MakeProductApp(QStringLiteral("qkd"));
        {
            lxtest::UiScript ui;
            ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
                sessiontest::ChooseFile(d, renamed);
                EXPECT_EQ(sessiontest::OperatorCombo(d)->count(), 0);
                sessiontest::Click(d, fw::IDOK);
                EXPECT_TRUE(d.isVisible());
                d.reject();
            });
            // OK tries the file again and says again why, not that nobody was chosen.
            ui.ExpectMessage(refusal, fw::IDOK);
            ui.ExpectMessage(refusal, fw::IDOK);
            EXPECT_FALSE(app->InitInstance());
        }
        producttest::CloseRunningProduct(app, dynamic_cast<CLxMainFrm*>(app->GetMainWnd()));
        EXPECT_EQ(Bytes(renamed), before);
    }
}

} // namespace
