/*
 * Runs the application's menu commands against a real year file, log and main window, with fake
 * modules and a fake printer list in place of the real ones. The fixture builds that state in a
 * temporary folder, SetOperator decides who is logged in with which rights, and the tests then ask
 * QueryCommand whether a command is enabled or let ExecuteCommand run it. Commands open modal
 * dialogs and messages, so the answers have to be queued in a UiScript before the command is
 * executed. What reached the modules is read afterwards from the counters and folder lists of the
 * FakeModule objects, which the application and the fixture both point to.
 */
#include "core/DatabaseAccess.h"
#include "platform/PrinterBackend.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "platform/fw/View.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "shell/YearFileInfoDialog.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/TestApp.h"
#include "ui/CLxChildFrm.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/PrinterSetupDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Registers the menu in SetUp and is passed to the document template there; both places must use
// the same number.
const int kDocResource = 9302;

// A module that notes what the commands asked of it.
class FakeModule : public CLxDataType {
public:
    // An empty exportFile makes a module that exports nothing, and an empty description one that
    // adds no block to the description file.
    FakeModule(int number, QString description, QString exportFile)
        : m_description(std::move(description))
        , m_exportFile(std::move(exportFile))
    {
        m_moduleNumber = number;
        m_tabLabel = QStringLiteral("模块%1").arg(number);
    }
    QString GetInterfaceDescription() override { return m_description; }
    QStringList ExportInterfaceData(const ProductIdentity&) override
    {
        // Noted before anything is written, so the length of the list is the number of export
        // calls, even for a module without a file.
        exportFolders.append(QDir::currentPath());
        if (!m_exportFile.isEmpty()) {
            QFile file(m_exportFile);   // relative: the folder chosen
            if (file.open(QIODevice::WriteOnly)) {
                file.write("data");
                return {m_exportFile};
            }
        }
        // Reached without a file to export and also when the file could not be opened; in both
        // cases no name is reported.
        return {};
    }
    int OpenOperationLog() override
    {
        // The request is counted whatever the answer. 0 means that this module shows no log and
        // the next one is to be asked; the tests set logAnswer to 1 to stop the walk here.
        ++logRequests;
        return logAnswer;
    }
    void OpenNew() override { ++newRequests; }
    void Open() override { ++openRequests; }

    QStringList exportFolders;
    int logRequests = 0;
    int logAnswer = 0;
    int newRequests = 0;
    int openRequests = 0;

private:
    QString m_description;
    QString m_exportFile;
};

class Printers : public PrinterBackend {
public:
    bool ListPrinters(QStringList& names, QStringList& ports) override
    {
        names = printers;
        ports = {QStringLiteral("lpt1"), QStringLiteral("ipp://b")};
        return true;
    }
    // value(0) gives an empty name once a test has cleared the list, where at(0) would be out of
    // range.
    QString DefaultPrinter() override { return printers.value(0); }
    bool HasPrinter(const QString& printer) override { return printers.contains(printer); }
    // Sizes are in tenths of a millimetre: A4 is 210 by 297 mm, hence 2100 and 2970.
    QList<PrinterPaper> Papers(const QString&) override { return {{QStringLiteral("A4"), 9, 2100, 2970}}; }
    bool AddForm(const QString&, const PrinterPaper&) override { return false; }
    bool CreateDevice(const PrinterDeviceMode&, QPrinter*, PrinterDeviceCaps&) override { return false; }

    // Public so that a test can empty it while the backend is installed; the calls above read it
    // afresh each time.
    QStringList printers{QStringLiteral("甲打印机"), QStringLiteral("乙打印机")};
};

// The application with three modules of the test's own, in the order the
// log command meets them.
class CommandsApp : public TestApp {
public:
    // Registers only these three modules. The same pointers are kept in modules in order of
    // registration, so modules[0] is the first one a command meets. The third has neither
    // description nor file, to show that such a module is still called but leaves no trace in an
    // export.
    void CreateDataTypes() override
    {
        const QString first = QStringLiteral("[电子账簿]\nDZZB.txt\n电子账簿编号,C..5\n\n");
        const QString second = QStringLiteral("[会计科目]\nKJKM.txt\n科目编号,C..40\n科目名称,C..60\n\n");
        for (FakeModule* m : {new FakeModule(51, first, QStringLiteral("DZZB.txt")),
                              new FakeModule(52, second, QStringLiteral("KJKM.txt")),
                              new FakeModule(53, QString(), QString())}) {
            AddDataType(m, nullptr);
            modules.append(m);
        }
    }
    QList<FakeModule*> modules;
};

// The application with its main window and a document template, and a year
// file open as the session's with its log.
class AppCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // The current directory belongs to the whole process and the export test changes it, so it
        // is kept here for TearDown.
        savedCurrent = QDir::currentPath();
        folder = lxtest::MakeTempDir(QStringLiteral("commands"));
        // Program path and registry file are redirected before the application is set up, so that
        // its settings stay inside the test's folder.
        fw::App::SetProgramPath(folder + QStringLiteral("/prog"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        // Copied only now, because the list is filled by CreateDataTypes.
        modules = app.modules;
        path = folder + QStringLiteral("/2016.qkd");
        {
            // A new file is left open exclusively. The block ends this object before the session
            // opens the same file below.
            CDaoDatabase made;
            ASSERT_TRUE(CreateDatabase(&made, path));
            app.CreateSystemTables(&made);
            app.InsertInitialRows(&made, 2016);
        }
        ASSERT_TRUE(app.GetOperEnv().Open(path, QStringLiteral("101"), false, app.GetDataFileExt()));
        // Replaces operator 101, used for opening, by one without rights, so that a test which
        // forgets to log in its own operator finds the restricted commands disabled.
        SetOperator(QStringLiteral("102"), {});
        ASSERT_TRUE(CLxLog::OpenLogFile());

        fw::RegisterMenuResource(kDocResource, [] {
            fw::MenuPtr bar = fw::Menu::Create();
            bar->AddPopup(QStringLiteral("文件(&F)"))->AppendMenu(fw::ID_FILE_CLOSE, QStringLiteral("关闭(&C)"));
            return bar;
        });
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->show();
        // The three functions make a new document, child frame and view for each document opened.
        docTemplate = new fw::DocTemplate(kDocResource, [] { return new fw::Document; },
                                          [] { return new CLxChildFrm; }, [] { return new fw::View; });
        app.AddDocTemplate(docTemplate);
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse: the window goes while the log and the year file are
        // still open, then these are closed, and the redirected paths and the current directory
        // are put back last, since they would otherwise carry over into the next test.
        app.DestroyMainWindow();
        app.GetLogDatabase().Close();
        app.GetOperEnv().Close();
        RegistryStore::SetFilePath(QString());
        fw::App::SetProgramPath(QString());
        QDir::setCurrent(savedCurrent);
    }

    // The operator logged in, holding exactly these rights in the year file.
    void SetOperator(const QString& number, const QStringList& rights)
    {
        CDaoDatabase* db = app.GetYearDatabase();
        ASSERT_TRUE(db);
        // Rows of an earlier call for the same operator go first; otherwise rights would add up
        // over the calls of one test.
        db->Execute(QStringLiteral("Delete From PWR Where OPNO='%1'").arg(number));
        for (const QString& right : rights) {
            db->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('%1','%2')").arg(number, right));
        }
        COperEnv& env = app.GetOperEnv();
        env.SetOperator(number, QStringLiteral("操作员"));
        // Comes last: the rows must be written and the operator set before the session loads the
        // rights that the commands are checked against.
        env.LoadRights();
    }

    // An empty path makes a new document instead of reading a file. A failure is only recorded
    // here and null may be returned, so the caller has to check the pointer before using it.
    fw::Document* OpenDocument()
    {
        fw::Document* doc = docTemplate->OpenDocumentFile(QString());
        EXPECT_TRUE(doc && IsMdiChildActive());
        return doc;
    }

    QString folder;
    QString path;
    QString savedCurrent;
    CommandsApp app;
    QList<FakeModule*> modules;
    CLxMainFrm* frame = nullptr;
    fw::DocTemplate* docTemplate = nullptr;
};

// Enabled for: the administrator, an operator holding the command's right,
// one holding none; each without and with a document window.
struct Rule {
    // In each pair index 0 is the state without a document window and index 1 the state with one;
    // the test uses its loop counter directly as this index.
    int id;
    bool administrator[2];
    bool withRight[2];
    bool withoutRight[2];
};

// Read a row as in this example: ID_BACKUP is {true, false}, {true, false}, {false, false}, so the
// administrator and a holder of the right may back up, but only while no document is open, and an
// operator without rights never. The second column holds every right from 0003 to 0007, yet
// ID_OPERATORS is false there: those rights do not add up to administration. The administrator in
// turn is refused ID_DATA_CHECK, because 0001 does not include the check rights.
const Rule kRules[] = {
    {ID_LOGIN_AGAIN, {true, false}, {true, false}, {true, false}},
    {ID_SET_PASSWORD, {true, true}, {true, true}, {true, true}},
    {fw::ID_FILE_NEW, {true, true}, {true, true}, {true, true}},
    {fw::ID_FILE_OPEN, {true, true}, {true, true}, {true, true}},
    {ID_CALCULATOR, {true, true}, {true, true}, {true, true}},
    {ID_DATA_CHECK, {false, false}, {true, true}, {false, false}},
    {fw::ID_FILE_PRINT_SETUP, {true, true}, {true, true}, {true, true}},
    {ID_SPECIAL_PRINT, {false, false}, {true, true}, {false, false}},
    {ID_YEAR_FILE_INFO, {true, true}, {false, false}, {false, false}},
    {ID_NEW_YEAR_FILE, {true, true}, {false, false}, {false, false}},
    {ID_YEAR_END_TRANSFER, {true, true}, {false, false}, {false, false}},
    {ID_BUSINESS_MONTH, {true, true}, {false, false}, {false, false}},
    {ID_OPERATORS, {true, true}, {false, false}, {false, false}},
    {ID_VIEW_LOG, {true, true}, {false, false}, {false, false}},
    {ID_BACKUP, {true, false}, {true, false}, {false, false}},
    {ID_RESTORE, {true, true}, {false, false}, {false, false}},
    {ID_EXPORT_INTERFACE, {true, true}, {false, false}, {false, false}},
    {ID_SQL_MAINTENANCE, {true, false}, {true, false}, {false, false}},
    {ID_COMPACT_DATA_FILE, {true, true}, {false, false}, {false, false}},
    {ID_COMPACT_LOG_FILE, {true, true}, {false, false}, {false, false}},
    {fw::ID_HELP, {true, true}, {true, true}, {true, true}},
};

TEST_F(AppCommands, EachCommandIsEnabledByOperatorRightAndOpenDocumentAsItsRuleSays)
{
    // 101 holds only the administration right of a new year file.
    const QStringList everyRight{"0003", "0004", "0005", "0006", "0007"};
    struct Kind {
        const char* number;
        QStringList rights;
    };
    // The order matters: the index k below picks the column of the rule, 0 for the administrator,
    // 1 for the holder of the rights, 2 for the operator with none.
    const Kind kinds[] = {{"101", {"0001"}}, {"102", everyRight}, {"103", {}}};
    fw::Document* doc = nullptr;
    // The document loop is the outer one, so a single document is opened between the two passes.
    // With 21 rules and three operators this makes 126 checks.
    for (int withDocument = 0; withDocument < 2; ++withDocument) {
        if (withDocument) {
            doc = OpenDocument();
        }
        for (int k = 0; k < 3; ++k) {
            SetOperator(QString::fromLatin1(kinds[k].number), kinds[k].rights);
            for (const Rule& rule : kRules) {
                const bool* row = k == 0 ? rule.administrator : k == 1 ? rule.withRight : rule.withoutRight;
                EXPECT_EQ(app.QueryCommand(rule.id).enabled, row[withDocument])
                    << "command " << rule.id << " operator " << kinds[k].number << " document " << withDocument;
            }
        }
    }
    ASSERT_TRUE(doc);
    // With the document closed no child window may stay active, as commands such as ID_BACKUP
    // depend on that state.
    doc->OnCloseDocument();
    EXPECT_FALSE(IsMdiChildActive());
}

TEST_F(AppCommands, EitherCheckRightEnablesTheDataCheck)
{
    // Each right is given alone, since the rule table tests them only together.
    for (const char* right : {"0003", "0004"}) {
        SetOperator(QStringLiteral("102"), {QString::fromLatin1(right)});
        EXPECT_TRUE(app.QueryCommand(ID_DATA_CHECK).enabled) << right;
    }
    // The counter-check: another right must not enable the command.
    SetOperator(QStringLiteral("102"), {QStringLiteral("0005")});
    EXPECT_FALSE(app.QueryCommand(ID_DATA_CHECK).enabled);
}

TEST_F(AppCommands, ADisabledCommandDoesNotRun)
{
    SetOperator(QStringLiteral("102"), {});
    // Nothing is queued in this script, so a dialog or message opened by one of the commands would
    // be unexpected.
    lxtest::UiScript ui;   // nothing may open
    EXPECT_FALSE(app.ExecuteCommand(ID_SQL_MAINTENANCE));
    EXPECT_FALSE(app.ExecuteCommand(ID_COMPACT_DATA_FILE));
    EXPECT_FALSE(app.ExecuteCommand(ID_VIEW_LOG));
    // The refused log command must not have got as far as asking the first module.
    EXPECT_EQ(modules[0]->logRequests, 0);
}

TEST_F(AppCommands, TheBackupRightAllowsABackupButNoRestore)
{
    SetOperator(QStringLiteral("104"), {QStringLiteral("0006")});
    EXPECT_TRUE(app.QueryCommand(ID_BACKUP).enabled);
    EXPECT_FALSE(app.QueryCommand(ID_RESTORE).enabled);
}

TEST_F(AppCommands, TheWindowTitleShowsTheUnitChangedInTheYearFileInformation)
{
    SetOperator(QStringLiteral("101"), {QStringLiteral("0001")});
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_YEAR_FILE_INFO, [](QDialog& d) {
        const struct {
            int id;
            const char* text;
        } fields[] = {{YearFileInfoDialog::IDC_UNIT_NAME, "新单位"},
                      {YearFileInfoDialog::IDC_SUPERVISOR, "主管"},
                      {YearFileInfoDialog::IDC_REPRESENTATIVE, "代表"}};
        for (const auto& f : fields) {
            auto* edit = qobject_cast<QLineEdit*>(fw::FindControl(&d, f.id));
            ASSERT_TRUE(edit) << f.id;
            edit->setText(QString::fromUtf8(f.text));
        }
        // The cast to a reference throws if the dialog is not an fw::Dialog, so a wrong dialog
        // cannot pass unnoticed.
        dynamic_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
    });
    EXPECT_TRUE(app.ExecuteCommand(ID_YEAR_FILE_INFO));
    // The new name has to arrive in two places, the session's environment and the window title. In
    // the title it stands directly before the path in brackets.
    EXPECT_EQ(app.GetOperEnv().GetUnitName(), QStringLiteral("新单位"));
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("：新单位(") + path + QLatin1Char(')')))
        << frame->windowTitle().toStdString();
}

TEST_F(AppCommands, ARestoreEndingWithOkLogsInAgain)
{
    SetOperator(QStringLiteral("101"), {QStringLiteral("0001")});
    lxtest::UiScript ui;
    // Ends with OK without restoring anything: the result of the dialog alone has to bring up the
    // login.
    ui.ExpectDialog(IDD_BACKUP_RESTORE, [](QDialog& d) { dynamic_cast<fw::Dialog&>(d).EndDialog(fw::IDOK); });
    bool loggedIn = false;
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        loggedIn = true;
        d.reject();   // a cancelled re-login keeps the file open
    });
    EXPECT_TRUE(app.ExecuteCommand(ID_RESTORE));
    EXPECT_TRUE(loggedIn);
    ASSERT_TRUE(app.GetYearDatabase());
    EXPECT_EQ(app.GetOperEnv().GetFilePath(), path);

    // Cancel: no login.
    ui.ExpectDialog(IDD_BACKUP_RESTORE, [](QDialog& d) { d.reject(); });
    // The script holds no login dialog this time, so a login after Cancel would be unexpected.
    EXPECT_TRUE(app.ExecuteCommand(ID_RESTORE));
}

TEST_F(AppCommands, EachDialogCommandOpensItsDialog)
{
    // The year before, for the year-end transfer to carry from.
    {
        // Lies beside the 2016 file under the name of the year before. The block ends the object,
        // so the file is not held when the transfer command runs.
        CDaoDatabase earlier;
        ASSERT_TRUE(CreateDatabase(&earlier, folder + QStringLiteral("/2015.qkd")));
        app.CreateSystemTables(&earlier);
        app.InsertInitialRows(&earlier, 2015);
    }
    // 0001 alone leaves the data check and the special print disabled, as the rule table shows, so
    // 0003 and 0005 are added to let every case below run.
    SetOperator(QStringLiteral("101"), {"0001", "0003", "0005"});
    const struct {
        int command;
        int dialog;
    } cases[] = {
        {ID_LOGIN_AGAIN, IDD_LOGIN},
        {ID_SET_PASSWORD, IDD_PASSWORD},
        {ID_CALCULATOR, IDD_CALCULATOR},
        {ID_DATA_CHECK, IDD_DATA_CHECK},
        {ID_SPECIAL_PRINT, IDD_SPECIAL_PRINT},
        {ID_SQL_MAINTENANCE, IDD_SQL_MAINTENANCE},
        {fw::ID_FILE_PRINT_SETUP, IDD_PRINTER_SETUP},
        {ID_YEAR_FILE_INFO, IDD_YEAR_FILE_INFO},
        {ID_NEW_YEAR_FILE, IDD_NEW_YEAR_FILE},
        {ID_YEAR_END_TRANSFER, IDD_YEAR_END_TRANSFER},
        {ID_BUSINESS_MONTH, IDD_BUSINESS_MONTH},
        {ID_OPERATORS, IDD_OPERATOR_RIGHTS},
        {ID_BACKUP, IDD_BACKUP_RESTORE},
        {ID_RESTORE, IDD_BACKUP_RESTORE},
        {ID_EXPORT_INTERFACE, IDD_FOLDER_BROWSE},
    };
    // Each case has a script of its own, so a dialog can only answer the command under test. All
    // dialogs are cancelled, which leaves the year file open and unchanged for the next case.
    for (const auto& c : cases) {
        lxtest::UiScript ui;
        bool opened = false;
        ui.ExpectDialog(c.dialog, [&](QDialog& d) {
            opened = true;
            if (c.dialog != IDD_LOGIN) {   // the session's own dialog
                // Apart from the login, these dialogs must open without a parent window.
                EXPECT_EQ(d.parentWidget(), nullptr);
            }
            d.reject();
        });
        // True means that the command was enabled and ran, not that the user went through with it;
        // every dialog here is cancelled.
        EXPECT_TRUE(app.ExecuteCommand(c.command)) << c.command;
        EXPECT_TRUE(opened) << c.command;
    }
    // Cancelling the folder choice exported nothing.
    for (FakeModule* m : modules) {
        EXPECT_TRUE(m->exportFolders.isEmpty());
    }
}

TEST_F(AppCommands, CompactionCommandsRebuildTheYearAndTheLogFile)
{
    // With an empty list 101 holds no row in PWR, and the commands must still run: operator 102
    // with the same empty list is refused them in the test above.
    SetOperator(QStringLiteral("101"), {});
    lxtest::UiScript ui;
    // One message for each command, both queued beforehand; the first answers the year file, the
    // second the log file.
    ui.ExpectMessage(fw::IDOK);
    ui.ExpectMessage(fw::IDOK);
    EXPECT_TRUE(app.ExecuteCommand(ID_COMPACT_DATA_FILE));
    EXPECT_TRUE(app.ExecuteCommand(ID_COMPACT_LOG_FILE));
    ASSERT_EQ(ui.Messages().size(), 2);
    EXPECT_TRUE(ui.Messages().at(0).contains(QStringLiteral("当前年度文件：“") + path)) << ui.Messages().at(0).toStdString();
    EXPECT_TRUE(ui.Messages().at(1).contains(QStringLiteral("当前日志文件：“"))) << ui.Messages().at(1).toStdString();
    // Whatever the rebuild did with the file meanwhile, the session must end up with it open.
    EXPECT_TRUE(app.GetYearDatabase()->IsOpen());
}

TEST_F(AppCommands, TheLogCommandAsksTheModulesInTurnUntilOneAnswers)
{
    SetOperator(QStringLiteral("101"), {});
    // Only the middle module answers: the first is asked and returns 0, the second returns 1 and
    // ends the walk, and the third is never reached.
    modules[1]->logAnswer = 1;
    EXPECT_TRUE(app.ExecuteCommand(ID_VIEW_LOG));
    EXPECT_EQ(modules[0]->logRequests, 1);
    EXPECT_EQ(modules[1]->logRequests, 1);
    EXPECT_EQ(modules[2]->logRequests, 0);

    // None of the three answers: the walk ends and nothing opens.
    modules[1]->logAnswer = 0;
    lxtest::UiScript ui;
    EXPECT_TRUE(app.ExecuteCommand(ID_VIEW_LOG));
    // The counters run on from the first half: the first module goes from 1 to 2, and the third
    // from 0 to 1, now that nobody stops the walk before it.
    EXPECT_EQ(modules[0]->logRequests, 2);
    EXPECT_EQ(modules[2]->logRequests, 1);
}

TEST_F(AppCommands, NewAndOpenShowAHiddenTemplateBoxElseAskTheSelectedModule)
{
    CLxTemplateBox* box = frame->TemplateBox();
    // The tab of a module has the same index as the module has in DataTypes().
    const int fakeTab = int(app.DataTypes().indexOf(modules[1]));
    box->SelectModuleTab(fakeTab);
    ASSERT_EQ(GetCurrentDataType(), modules[1]);

    // With the box hidden, New only brings it back and the module is not asked. It is hidden again
    // before Open, because New has just made it visible.
    box->hide();
    EXPECT_TRUE(app.ExecuteCommand(fw::ID_FILE_NEW));
    EXPECT_TRUE(IsTemplateBoxVisible());
    EXPECT_EQ(modules[1]->newRequests, 0);
    box->hide();
    EXPECT_TRUE(app.ExecuteCommand(fw::ID_FILE_OPEN));
    EXPECT_TRUE(IsTemplateBoxVisible());
    EXPECT_EQ(modules[1]->openRequests, 0);

    // The box is visible since the last Open, so from here both commands go to the module of the
    // selected tab.
    EXPECT_TRUE(app.ExecuteCommand(fw::ID_FILE_NEW));
    EXPECT_TRUE(app.ExecuteCommand(fw::ID_FILE_OPEN));
    EXPECT_EQ(modules[1]->newRequests, 1);
    EXPECT_EQ(modules[1]->openRequests, 1);
    EXPECT_EQ(modules[0]->newRequests + modules[2]->newRequests, 0);
}

TEST_F(AppCommands, PrinterSetupChoosesThePrinterTheApplicationPrintsOn)
{
    Printers printers;
    // Only the address of the local object is installed, so it must be taken out again at the end
    // of the test, before printers is destroyed.
    PrinterBackend::Install(&printers);
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_PRINTER_SETUP, [](QDialog& d) {
        auto* names = qobject_cast<QComboBox*>(fw::FindControl(&d, PrinterSetupDialog::IDC_PRINTER_NAME));
        ASSERT_TRUE(names);
        EXPECT_EQ(names->count(), 2);
        EXPECT_EQ(names->currentText(), QStringLiteral("甲打印机"));   // the default before any choice
        names->setCurrentIndex(1);
        dynamic_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
    });
    EXPECT_TRUE(app.ExecuteCommand(fw::ID_FILE_PRINT_SETUP));
    EXPECT_EQ(app.GetPrinterName(), QStringLiteral("乙打印机"));

    // The printer in use is preselected; Cancel keeps it.
    ui.ExpectDialog(IDD_PRINTER_SETUP, [](QDialog& d) {
        auto* names = qobject_cast<QComboBox*>(fw::FindControl(&d, PrinterSetupDialog::IDC_PRINTER_NAME));
        EXPECT_EQ(names->currentText(), QStringLiteral("乙打印机"));
        // The selection is moved before cancelling, so that a dialog which stored it at once would
        // show up in the check below.
        names->setCurrentIndex(0);
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(fw::ID_FILE_PRINT_SETUP));
    EXPECT_EQ(app.GetPrinterName(), QStringLiteral("乙打印机"));

    // Without printers nothing can be chosen.
    printers.printers.clear();
    ui.ExpectDialog(IDD_PRINTER_SETUP, [](QDialog& d) {
        auto& dialog = dynamic_cast<fw::Dialog&>(d);
        EXPECT_FALSE(dialog.GetDlgItem(fw::IDOK)->isEnabled());
        // Calls the handler directly, which a disabled button would not: the dialog itself must
        // refuse OK and stay open when there is no printer.
        dialog.OnCommand(fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(fw::ID_FILE_PRINT_SETUP));
    // The name chosen earlier stays, even though the list no longer contains it.
    EXPECT_EQ(app.GetPrinterName(), QStringLiteral("乙打印机"));
    PrinterBackend::Install(nullptr);
}

// Chooses the folder in the folder dialog of the export; what the dialog
// proposed goes to proposed when given.
void ChooseFolder(lxtest::UiScript& ui, const QString& folder, QString* proposed = nullptr)
{
    // The folder is captured by value because the action runs only when the command opens the
    // dialog, after this function has returned. For the same reason the string behind proposed
    // must live until then.
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [folder, proposed](QDialog& d) {
        auto* edit = qobject_cast<QLineEdit*>(fw::FindControl(&d, FolderBrowseDialog::IDC_FOLDER));
        ASSERT_TRUE(edit);
        if (proposed) {
            *proposed = edit->text();
        }
        edit->setText(folder);
        dynamic_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
    });
}

TEST_F(AppCommands, InterfaceExportWritesTheUtf16DescriptionAndEveryModulesFilesIntoTheFolderChosen)
{
    SetOperator(QStringLiteral("101"), {});
    const QString target = lxtest::MakeTempDir(QStringLiteral("export"));
    const QString elsewhere = lxtest::MakeTempDir(QStringLiteral("elsewhere"));
    // Neither the target nor the folder the test started in, so that a file written to the wrong
    // place can be found and the return to this directory can be checked.
    QDir::setCurrent(elsewhere);
    {
        lxtest::UiScript ui;
        ChooseFolder(ui, target + QStringLiteral("//"));   // trailing separators are dropped
        // It ends telling where it wrote which files.
        ui.ExpectMessage(QStringLiteral("标准接口数据已导出到“") + target + QStringLiteral("”：\nGSSM.TXT、DZZB.txt、KJKM.txt"),
                         fw::IDOK);
        EXPECT_TRUE(app.ExecuteCommand(ID_EXPORT_INTERFACE));
        EXPECT_EQ(ui.Transcript().last().icon, fw::MB_ICONINFORMATION);
    }
    // Both paths are made canonical, since the temporary folder may be reached through a symbolic
    // link and the plain strings could then differ.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(elsewhere).canonicalFilePath());

    QFile file(target + QStringLiteral("/GSSM.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 2);
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    EXPECT_EQ(quint8(bytes[1]), 0xFE);
    // Skips the two bytes of the mark; the rest holds two bytes for each code unit, so 102 bytes
    // in all would give 50 units.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    // The file holds the application's description and one more line break, and every line break
    // is written as CR LF.
    QString expected = app.GetInterfaceDescription() + QLatin1Char('\n');
    expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_EQ(text, expected);
    // Every registered module's description blocks, in module order.
    const qsizetype ledger = text.indexOf(QStringLiteral("[电子账簿]\r\nDZZB.txt\r\n电子账簿编号,C..5\r\n"));
    const qsizetype accounts = text.indexOf(QStringLiteral("[会计科目]\r\nKJKM.txt\r\n科目编号,C..40\r\n科目名称,C..60\r\n"));
    EXPECT_GE(ledger, 0);
    // Also fails if the second block is missing, as indexOf then gives -1, which is never greater
    // than ledger.
    EXPECT_GT(accounts, ledger);

    // Each module wrote its files into the chosen folder, with it as the current directory.
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/DZZB.txt")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/KJKM.txt")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/DZZB.txt")));
    for (FakeModule* m : modules) {
        // Exactly one call each, including the third module, which has nothing to export.
        ASSERT_EQ(m->exportFolders.size(), 1);
        EXPECT_EQ(QFileInfo(m->exportFolders[0]).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    }

    // A second export proposes the folder of the first and replaces the
    // description file.
    {
        lxtest::UiScript ui;
        QString proposed;
        ChooseFolder(ui, target, &proposed);
        ui.ExpectMessage(fw::IDOK);
        EXPECT_TRUE(app.ExecuteCommand(ID_EXPORT_INTERFACE));
        EXPECT_EQ(proposed, target);
    }
    // The same size as after the first export shows that the file was written anew; appending
    // would have made it longer.
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/GSSM.TXT")).size(), bytes.size());
}

TEST_F(AppCommands, AnExportWhoseDescriptionFileCannotBeMadeStopsWithItsMessage)
{
    SetOperator(QStringLiteral("101"), {});
    const QString target = lxtest::MakeTempDir(QStringLiteral("blocked"));
    // A directory under the file's name makes creating the file fail whatever rights the account
    // running the test has.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/GSSM.TXT")));   // a folder of that name
    const QString before = QDir::currentPath();
    lxtest::UiScript ui;
    ChooseFolder(ui, target);
    ui.ExpectMessage(QStringLiteral("创建格式文件失败！"), fw::IDOK);
    EXPECT_TRUE(app.ExecuteCommand(ID_EXPORT_INTERFACE));
    EXPECT_EQ(ui.Transcript().last().icon, fw::MB_ICONERROR);
    // The description file comes first, so when it fails no module has been asked to export and no
    // data files are left behind.
    for (FakeModule* m : modules) {
        EXPECT_TRUE(m->exportFolders.isEmpty());
    }
    // The current directory has to be the old one after a failed export too.
    EXPECT_EQ(QDir::currentPath(), before);
}

} // namespace
