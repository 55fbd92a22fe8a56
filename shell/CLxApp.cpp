#include "shell/CLxApp.h"

#include "core/FileTypeRegistration.h"
#include "core/VarSet.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/SplashDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

struct NamedCode {
    const char* code;
    const char* name;
};

// The system's own rights, as full codes, in this order.
const NamedCode kSystemRights[] = {
    {"0001", "系统管理"},
    {"0006", "数据备份"},
    {"0003", "数据关系检测"},
    {"0004", "数据关系主题操纵"},
    {"0005", "特殊打印设置"},
    {"0007", "SQL语言数据维护"},
    {"0012", "导出文档"},
};

struct NamedOperation {
    int code;
    const char* name;
};

// Operation codes of the log that belong to the system (below 100).
const NamedOperation kSystemOperations[] = {
    {0, "操作员注册"},      {1, "结束工作"},      {2, "年度文件信息"},     {3, "口令更改"},
    {5, "建新年度数据文件"}, {6, "年末转账"},      {7, "设置业务月"},       {19, "设置相关账套"},
    {8, "整理数据文件"},    {9, "整理日志文件"},   {10, "操作员管理"},      {11, "操作日志清理"},
    {12, "新建文档"},      {13, "打开文档"},     {14, "文档模板"},        {15, "文档属性"},
    {16, "文档页面设置"},   {17, "打印文档"},     {18, "套打页面设置"},     {22, "数据备份"},
    {23, "数据恢复"},      {29, "导出文档"},
};

// Removes, for every entry, the later entries with the same code; order is kept.
template <typename Code>
void RemoveLaterDuplicates(QList<Code>& codes, QStringList& names)
{
    for (qsizetype i = 0; i < codes.size(); ++i) {
        for (qsizetype j = codes.size() - 1; j > i; --j) {
            if (codes[j] == codes[i]) {
                codes.removeAt(j);
                names.removeAt(j);
            }
        }
    }
}

CLxMainFrm* MainFrame()
{
    CLxApp* app = GetApp();
    return app ? dynamic_cast<CLxMainFrm*>(app->GetMainWnd()) : nullptr;
}

} // namespace

CLxApp::CLxApp()
{
    RegisterProgramResources();
    VarSet::SetModuleDefaults([](int module, VarSet& set) {
        if (CLxDataType* dt = FindDataType(module)) {
            dt->RegisterVariables(set);
        }
    });
}

CLxApp::~CLxApp()
{
    DestroyMainWindow();
    delete m_splash;
    m_splash = nullptr;
    qDeleteAll(m_dataTypes);
    m_dataTypes.clear();
    VarSet::SetModuleDefaults(nullptr);
}

bool CLxApp::InitInstance()
{
    // Ends a failed start-up: the splash goes; the framework destroys the
    // main window and runs the exit routine.
    auto fail = [this]() {
        delete m_splash;
        m_splash = nullptr;
        return false;
    };

    m_splash = new SplashDialog;
    m_splash->show();

    SetIdentity();
    const QString suffix = m_version;
    m_fullVersion = QStringLiteral("%1%2.%3%4").arg(GetEditionLetter(), GetVersionText()).arg(GetBuildNumber()).arg(suffix);
    m_version = GetEditionLetter() + GetVersionText() + suffix;

    CreateDataTypes();

    auto* frame = new CLxMainFrm;
    SetMainWnd(frame);
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        return fail();
    }

    RegisterFileType(m_dataFileExt, m_fileDescription, GetExePath(), QString(), QString());

    const fw::CommandLineInfo info = ParseCommandLine(CommandLineArguments());
    const bool plainStart = info.shellCommand == fw::CommandLineInfo::FileNew && info.fileArguments == 0;
    const bool openOne = info.shellCommand == fw::CommandLineInfo::FileOpen && info.fileArguments == 1;
    if ((!plainStart && !openOne) || info.runEmbedded || info.runAutomated) {
        return fail();
    }
    m_commandLineFile = info.fileName;

    frame->showMaximized();
    delete m_splash;
    m_splash = nullptr;

    QDir::setCurrent(QFileInfo(GetExePath()).absolutePath());
    StartUpdater();

    return true;
}

int CLxApp::ExitInstance()
{
    return fw::App::ExitInstance();
}

void CLxApp::SetIdentity()
{
    m_productId = 10;
    m_version = QStringLiteral("4.5");
    m_dataFileExt = QStringLiteral("tvd");
    m_fileDescription = QStringLiteral("Quorel财务数据文件");
    m_internalName = QStringLiteral("Lxzw");
    m_productName = QStringLiteral("Quorel财务软件");
    m_fullVersion.clear();
}

void CLxApp::CreateDataTypes()
{
}

void CLxApp::OnTemplateBoxCreated(CLxTemplateBox*)
{
}

int CLxApp::GetVersionCode() const
{
    return 7;
}

QString CLxApp::GetVersionText() const
{
    return QStringLiteral("4.6");
}

int CLxApp::GetBuildNumber() const
{
    return 18;
}

QString CLxApp::GetEditionLetter() const
{
    return QStringLiteral("A");
}

QString CLxApp::UserKeyPath() const
{
    return QStringLiteral("Software\\VaReder\\%1\\%2").arg(m_internalName, m_version);
}

QString CLxApp::EngineKeyPath() const
{
    return QStringLiteral("Software\\DuVoru\\%1\\%2").arg(m_productId).arg(m_version);
}

void CLxApp::AddDataType(CLxDataType* dataType, fw::DocTemplate* docTemplate)
{
    m_dataTypes.append(dataType);
    if (docTemplate) {
        AddDocTemplate(docTemplate);
    }
}

void CLxApp::GetSystemRights(QStringList& codes, QStringList& names)
{
    codes.clear();
    names.clear();
    for (const NamedCode& right : kSystemRights) {
        codes.append(QString::fromUtf8(right.code));
        names.append(QString::fromUtf8(right.name));
    }
    for (CLxDataType* dt : m_dataTypes) {
        QStringList extraCodes;
        QStringList extraNames;
        dt->GetExtraRights(extraCodes, extraNames);
        codes += extraCodes;
        names += extraNames;
    }
    RemoveLaterDuplicates(codes, names);
    for (CLxDataType* dt : m_dataTypes) {
        QStringList moduleCodes;
        QStringList moduleNames;
        dt->GetRights(moduleCodes, moduleNames);
        for (qsizetype i = 0; i < moduleCodes.size(); ++i) {
            // Module 1, right "31" gives "0131": the last four characters of "10131".
            codes.append((QString::number(dt->GetModuleNumber() + 100) + moduleCodes[i]).right(4));
            names.append(moduleNames.value(i));
        }
    }
}

void CLxApp::GetModulePrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings)
{
    for (CLxDataType* dt : m_dataTypes) {
        dt->GetDefaultPrintSettings(formFlag, fieldMode, settings);
    }
}

void CLxApp::GetCopyableTableGroups(QList<int>& codes, QStringList& names, QStringList& tables)
{
    codes.clear();
    names.clear();
    tables.clear();
    QString sharedGroups;   // " n " for every shared group seen so far
    for (CLxDataType* dt : m_dataTypes) {
        QList<int> moduleCodes;
        QStringList moduleNames;
        QStringList moduleTables;
        dt->GetCopyableTables(moduleCodes, moduleNames, moduleTables);
        for (qsizetype i = 0; i < moduleCodes.size(); ++i) {
            const int code = moduleCodes[i];
            if (code > 99) {
                const QString mark = QStringLiteral(" %1 ").arg(code % 100);
                if (sharedGroups.contains(mark)) {
                    continue;
                }
                sharedGroups += mark;
            }
            codes.append(code + dt->GetModuleNumber() * 1000);
            names.append(moduleNames.value(i));
            tables.append(moduleTables.value(i));
        }
    }
}

void CLxApp::GetOperationNames(QList<int>& codes, QStringList& names)
{
    for (const NamedOperation& op : kSystemOperations) {
        codes.append(op.code);
        names.append(QString::fromUtf8(op.name));
    }
    for (CLxDataType* dt : m_dataTypes) {
        dt->GetSharedOperationNames(codes, names);
    }
    RemoveLaterDuplicates(codes, names);
}

bool CLxApp::ApproveAccountCode(const QString&, const QString&)
{
    return true;
}

bool CLxApp::CanChangePeriod(int period, const QString& newStart, const QString& otherDate)
{
    for (CLxDataType* dt : m_dataTypes) {
        if (!dt->CheckPeriodChange(period, newStart, otherDate)) {
            return false;
        }
    }
    return true;
}

void CLxApp::ApplyPeriodChange(int period, const QString& newStart, const QString& otherDate)
{
    for (CLxDataType* dt : m_dataTypes) {
        dt->ApplyPeriodChange(period, newStart, otherDate);
    }
}

int CLxApp::CallModuleFunction(CCaculate* calculator, QString name, QString arguments, QString* result, int* type)
{
    for (CLxDataType* dt : m_dataTypes) {
        const int answer = dt->CallFormulaFunction(calculator, name, arguments, result, type);
        if (answer != 0) {
            return answer;
        }
    }
    return 0;
}

void CLxApp::GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names, CDaoDatabase* db)
{
    codes.clear();
    names.clear();
    for (CLxDataType* dt : m_dataTypes) {
        dt->DefaultParameters(flag, layoutCode, codes, names, db);
    }
}

void CLxApp::NotifyModules(int kind, const QString& text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (CLxDataType* dt : m_dataTypes) {
        dt->OnAppNotify(kind, text);
    }
    QApplication::restoreOverrideCursor();
}

QString CLxApp::GetExportFileName() const
{
    return QStringLiteral("GSSM.TXT");
}

QString CLxApp::GetInterfaceDescription()
{
    QString text;
    for (CLxDataType* dt : m_dataTypes) {
        text += dt->GetInterfaceDescription();
    }
    return text;
}

QString CLxApp::UpdaterPath() const
{
    // Beside the program's folder, in its parent.
    const QDir programDir = QFileInfo(GetExePath()).absoluteDir();
    return QDir::cleanPath(programDir.absoluteFilePath(QStringLiteral("../QrlUp")));
}

QString CLxApp::UpdaterParameters() const
{
    return QStringLiteral("\n%1\n%2\n%3\n%4\n%5\n%6\n%7\n%8")
        .arg(QDir::currentPath(), m_internalName, m_productName, GetEditionLetter(),
             GetVersionText(), m_version)
        .arg(GetBuildNumber())
        .arg(m_updaterNumber);
}

bool CLxApp::StartUpdater()
{
    const QString updater = UpdaterPath();
    if (!QFileInfo(updater).isFile()) {
        return false;
    }
    const QString parent = QFileInfo(QDir::currentPath()).absolutePath();
    return QProcess::startDetached(updater, {UpdaterParameters()}, parent);
}

CLxApp* GetApp()
{
    return dynamic_cast<CLxApp*>(fw::App::Instance());
}

CLxDataType* FindDataType(int moduleNumber)
{
    CLxApp* app = GetApp();
    if (!app) {
        return nullptr;
    }
    for (CLxDataType* dt : app->DataTypes()) {
        if (dt->GetModuleNumber() == moduleNumber) {
            return dt;
        }
    }
    return nullptr;
}

CLxDataType* GetCurrentDataType()
{
    CLxApp* app = GetApp();
    CLxMainFrm* frame = MainFrame();
    if (!app || !frame || !frame->TemplateBox()) {
        return nullptr;
    }
    const int index = frame->TemplateBox()->SelectedTab();
    return (index < 0 || index >= app->DataTypes().size()) ? nullptr : app->DataTypes().at(index);
}

QString GetExePath()
{
    return fw::App::ProgramPath();
}

bool IsMdiChildActive()
{
    CLxApp* app = GetApp();
    return app && app->GetMainWnd() && app->GetMainWnd()->MDIGetActive();
}

bool IsTemplateBoxVisible()
{
    CLxMainFrm* frame = MainFrame();
    return frame && frame->TemplateBox() && frame->TemplateBox()->isVisible();
}

void ShowTemplateBox(bool show)
{
    if (CLxMainFrm* frame = MainFrame(); frame && frame->TemplateBox()) {
        frame->TemplateBox()->setVisible(show);
    }
}
