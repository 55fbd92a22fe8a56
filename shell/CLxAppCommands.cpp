// The application's own commands: the "文件" and "系统" menus and help.
#include "shell/CLxApp.h"

#include "core/CTextFile.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/TextHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/BackupRestoreDialog.h"
#include "shell/BusinessMonthDialog.h"
#include "shell/CLxDataType.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "shell/DataCheckDialog.h"
#include "shell/DataFileCompaction.h"
#include "shell/NewYearFileDialog.h"
#include "shell/OperatorAdmin.h"
#include "shell/OperatorRightsDialog.h"
#include "shell/PasswordDialog.h"
#include "shell/SqlMaintenanceDialog.h"
#include "shell/YearEndTransferDialog.h"
#include "shell/YearFileInfoDialog.h"
#include "ui/CalculatorDialog.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/PrinterSetupDialog.h"
#include "ui/SpecialPrintDialog.h"
#include "ui/WaitPopup.h"

#include <QDialog>
#include <QDir>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace {

// What a backup or restore needs of the open session.
BackupSession SessionBackup(CLxApp& app)
{
    BackupSession session = AppBackupSession(app);
    const COperEnv& env = app.GetOperEnv();
    session.yearDb = app.GetYearDatabase();
    session.identity.year = env.GetYear();
    session.identity.unitName = env.GetUnitName();
    session.identity.operatorName = env.GetOperatorName();
    session.identity.operatorNo = env.GetOperatorNo();
    session.writeLog = [](int code, const QString& text) { WriteLog(code, text); };
    return session;
}

// After an operation on the whole year file found another file at its path
// and let the session's database go, a command on the year file is refused
// with the word to log in again instead of running without it.
bool YearFileLetGo(CLxApp& app)
{
    COperEnv& env = app.GetOperEnv();
    if (env.GetFilePath().isEmpty() || app.GetYearDatabase()) {
        return false;
    }
    UserMessage why;
    if (IsLoggedFileInPlace(env.GetDatabase(), env.GetFilePath(), &why)) {
        return false;
    }
    fw::AfxMessageBox(why.text, why.style);
    return true;
}

// The commands that run without the year file: the main window's own (its
// document windows arranged, chosen and closed, its bars and background,
// the exit), the login, the log, the printer, the calculator and help.
bool NeedsNoYearFile(int id)
{
    static const int kFree[] = {
        fw::ID_WINDOW_NEW,  fw::ID_WINDOW_ARRANGE,  fw::ID_WINDOW_CASCADE, fw::ID_WINDOW_TILE_HORZ, fw::ID_FILE_CLOSE,
        fw::ID_APP_EXIT,    fw::ID_HELP,            fw::ID_NEXT_PANE,      fw::ID_FILE_PRINT_SETUP, ID_VIEW_TOOLBAR,
        ID_VIEW_STATUS_BAR, ID_VIEW_TEMPLATE_BOX,   ID_CHANGE_BACKGROUND,  ID_BAR_HIDE,             ID_BAR_MINIMIZE,
        ID_LOGIN_AGAIN,     ID_CALCULATOR,          ID_VIEW_LOG,           ID_COMPACT_LOG_FILE,
    };
    return (id >= fw::AFX_IDM_FIRST_MDICHILD && id <= fw::AFX_IDM_LAST_MDICHILD) ||
           std::find(std::begin(kFree), std::end(kFree), id) != std::end(kFree);
}

// The current directory, put back when the scope ends.
class CurrentDirectoryKeeper {
public:
    CurrentDirectoryKeeper() : m_saved(QDir::currentPath()) {}
    ~CurrentDirectoryKeeper() { QDir::setCurrent(m_saved); }
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
    CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

private:
    QString m_saved;
};

} // namespace

void CLxApp::MapBaseCommands()
{
    // A command with a rule is enabled only while the rule holds; the others always are.
    auto bind = [this](int id, std::function<void()> run, std::function<bool()> rule) {
        MapCommand(id, std::move(run));
        if (rule) {
            MapUpdate(id, [rule](fw::CmdUI& ui) { ui.Enable(rule()); });
        }
    };
    auto map = [this, bind](int id, void (CLxApp::*run)(), std::function<bool()> rule = nullptr) {
        bind(id, [this, run] { (this->*run)(); }, std::move(rule));
    };
    auto administrator = [this] { return IsAdministrator(); };
    auto noDocument = [] { return !IsMdiChildActive(); };

    map(ID_LOGIN_AGAIN, &CLxApp::OnLoginAgain, noDocument);
    map(ID_SET_PASSWORD, &CLxApp::OnSetPassword);
    // New shows the template box when it is hidden, else opens the chosen
    // form new: grey for a form that takes no new document.
    map(fw::ID_FILE_NEW, &CLxApp::OnFileNew, [] {
        const CLxDataType* dt = IsTemplateBoxVisible() ? GetCurrentDataType() : nullptr;
        return !dt || dt->CanOpenNew();
    });
    map(fw::ID_FILE_OPEN, &CLxApp::OnFileOpen);
    map(ID_CALCULATOR, &CLxApp::OnCalculator);
    map(ID_DATA_CHECK, &CLxApp::OnDataCheck,
        [this] { return HasRightCode(QStringLiteral("0003")) || HasRightCode(QStringLiteral("0004")); });
    map(fw::ID_FILE_PRINT_SETUP, &CLxApp::OnPrinterSetup);
    map(ID_SPECIAL_PRINT, &CLxApp::OnSpecialPrint, [this] { return HasRightCode(QStringLiteral("0005")); });
    map(ID_YEAR_FILE_INFO, &CLxApp::OnYearFileInfo, administrator);
    map(ID_NEW_YEAR_FILE, &CLxApp::OnNewYearFile, administrator);
    map(ID_YEAR_END_TRANSFER, &CLxApp::OnYearEndTransfer, administrator);
    map(ID_BUSINESS_MONTH, &CLxApp::OnBusinessMonth, administrator);
    map(ID_OPERATORS, &CLxApp::OnOperators, administrator);
    map(ID_VIEW_LOG, &CLxApp::OnViewLog, administrator);
    map(ID_BACKUP, &CLxApp::OnBackup, [this, noDocument] {
        return (IsAdministrator() || HasRightCode(QStringLiteral("0006"))) && noDocument();
    });
    map(ID_RESTORE, &CLxApp::OnRestore, administrator);
    map(ID_EXPORT_INTERFACE, &CLxApp::OnExportInterface, administrator);
    map(ID_SQL_MAINTENANCE, &CLxApp::OnSqlMaintenance, [this, noDocument] {
        return (IsAdministrator() || HasRightCode(QStringLiteral("0007"))) && noDocument();
    });
    map(ID_COMPACT_DATA_FILE, &CLxApp::OnCompactDataFile, administrator);
    map(ID_COMPACT_LOG_FILE, &CLxApp::OnCompactLogFile, administrator);
    // Help has no viewer on this platform; the command is there and does nothing.
    MapCommand(fw::ID_HELP, [] {});
}

bool CLxApp::RefusesCommand(fw::CmdTarget* target, int id)
{
    // A dialog's own commands: it was opened by a command that ran.
    const auto* widget = dynamic_cast<const QWidget*>(target);
    if (NeedsNoYearFile(id) || (widget && qobject_cast<const QDialog*>(widget->window()))) {
        return false;
    }
    return YearFileLetGo(*this);
}

bool CLxApp::IsAdministrator() const
{
    return GetOperEnv().IsAdministrator();
}

void CLxApp::OnLoginAgain()
{
    OpenDataFileSession(QString());
}

void CLxApp::OnSetPassword()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        PasswordDialog dialog(db, GetOperEnv().GetOperatorNo(), nullptr);
        dialog.DoModal();
    }
}

void CLxApp::OnFileNew()
{
    if (!IsTemplateBoxVisible()) {
        ShowTemplateBox(true);
    } else if (CLxDataType* dt = GetCurrentDataType()) {
        dt->OpenNew();
    }
}

void CLxApp::OnFileOpen()
{
    if (!IsTemplateBoxVisible()) {
        ShowTemplateBox(true);
    } else if (CLxDataType* dt = GetCurrentDataType()) {
        dt->Open();
    }
}

void CLxApp::OnCalculator()
{
    CalculatorDialog dialog(false, QString(), nullptr);
    dialog.DoModal();
}

void CLxApp::OnDataCheck()
{
    DataCheckDialog dialog(nullptr);
    dialog.DoModal();
}

void CLxApp::OnPrinterSetup()
{
    PrinterSetupDialog dialog(GetPrinterName(), nullptr);
    if (dialog.DoModal() == fw::IDOK) {
        SetPrinterName(dialog.GetPrinterName());
    }
}

void CLxApp::OnSpecialPrint()
{
    SpecialPrintDialog dialog(GetYearDatabase(), nullptr);
    dialog.DoModal();
}

void CLxApp::OnYearFileInfo()
{
    {
        YearFileInfoDialog dialog(GetOperEnv(), nullptr);
        dialog.DoModal();
    }
    if (CLxMainFrm* frame = dynamic_cast<CLxMainFrm*>(GetMainWnd())) {
        frame->OnUpdateFrameTitle(true);
    }
}

void CLxApp::OnNewYearFile()
{
    NewYearFileDialog dialog(nullptr);
    dialog.DoModal();
}

void CLxApp::OnYearEndTransfer()
{
    YearEndTransferDialog dialog(GetOperEnv(), nullptr);
    dialog.DoModal();
}

void CLxApp::OnBusinessMonth()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        BusinessMonthDialog dialog(db, GetOperEnv().GetYear(), nullptr);
        dialog.DoModal();
    }
}

void CLxApp::OnOperators()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        OperatorRightsDialog dialog(db, nullptr);
        dialog.DoModal();
    }
}

void CLxApp::OnBackup()
{
    BackupRestoreDialog dialog(false, SessionBackup(*this), nullptr);
    dialog.DoModal();
}

void CLxApp::OnRestore()
{
    int result = fw::IDCANCEL;
    {
        BackupRestoreDialog dialog(true, SessionBackup(*this), nullptr);
        result = dialog.DoModal();
    }
    if (result == fw::IDOK) {
        OpenDataFileSession(QString());
    }
}

void CLxApp::OnViewLog()
{
    for (CLxDataType* dt : DataTypes()) {
        if (dt->OpenOperationLog() != 0) {
            break;
        }
    }
}

void CLxApp::OnExportInterface()
{
    CurrentDirectoryKeeper keeper;
    CDaoDatabase* yearDb = GetYearDatabase();
    QString folder;
    {
        // The folder the last export went to.
        FolderBrowseDialog dialog(yearDb ? LastFolder(ParamCode::InterfaceExportFolderNumber, yearDb) : QString(),
                                  nullptr);
        if (dialog.DoModal() != fw::IDOK) {
            return;
        }
        folder = dialog.GetFolder();
    }
    WaitPopup wait;
    wait.Show();
    folder = TrimTrailingChars(folder, u"/\\");
    if (folder.isEmpty()) {
        folder = QStringLiteral("/");   // the root keeps its one separator
    }
    if (yearDb) {
        RememberLastFolder(ParamCode::InterfaceExportFolderNumber, QStringLiteral("标准接口数据导出位置"), folder,
                           yearDb);
    }
    QDir::setCurrent(folder);
    const QString description = GetInterfaceDescription();
    const QString name = GetExportFileName();

    CTextFile file;
    if (!file.OpenText(QDir(folder).filePath(name), CTextFile::modeCreate | CTextFile::modeWrite, true)) {
        wait.Hide();
        fw::AfxMessageBox(QStringLiteral("创建格式文件失败！"), fw::MB_ICONERROR);
        return;
    }
    const bool written = file.WriteText(description + QLatin1Char('\n'));
    QStringList files{name};
    for (CLxDataType* dt : DataTypes()) {
        QDir::setCurrent(folder);
        files += dt->ExportInterfaceData(Identity());
    }
    wait.Hide();
    // A description that did not reach the disk is no description file.
    if (!file.Close() || !written) {
        fw::AfxMessageBox(QStringLiteral("创建格式文件失败！"), fw::MB_ICONERROR);
        return;
    }
    // What was written where: the modules have told what they could not write.
    fw::AfxMessageBox(QStringLiteral("标准接口数据已导出到“%1”：\n%2").arg(folder, files.join(QStringLiteral("、"))),
                      fw::MB_ICONINFORMATION);
}

void CLxApp::OnSqlMaintenance()
{
    SqlMaintenanceDialog dialog(GetYearDatabase(), nullptr);
    dialog.DoModal();
}

void CLxApp::OnCompactDataFile()
{
    CompactYearFile();
}

void CLxApp::OnCompactLogFile()
{
    CompactLogFile();
}
