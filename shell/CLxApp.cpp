#include "shell/CLxApp.h"

#include "core/PathHelpers.h"

#include "core/CLxData.h"
#include "core/CRegistryKey.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "core/FileTypeRegistration.h"
#include "core/FileToolText.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/PrinterPaper.h"
#include "core/RecordTable.h"
#include "core/SystemFolders.h"
#include "core/TableDeclaration.h"
#include "core/TextHelpers.h"
#include "core/VarSet.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ProcessExit.h"
#include "platform/ScratchFolder.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoReadTogether.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/LockWait.h"
#include "platform/jet/OpenFileCopy.h"
#include "shell/AdminServices.h"
#include "shell/AppModuleList.h"
#include "shell/AppPrinter.h"
#include "shell/AppSession.h"
#include "shell/BackupRestore.h"
#include "shell/BusinessPeriods.h"
#include "shell/CLxDataType.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperatorRec.h"
#include "shell/FormTables.h"
#include "shell/LastSession.h"
#include "shell/LoginDialog.h"
#include "shell/JournalRollbackNotice.h"
#include "shell/SettingsStore.h"
#include "shell/SharedFiles.h"
#include "shell/SplashDialog.h"
#include "ui/CPrintSettings.h"
#include "ui/PlacementDialog.h"
#include "ui/PrintSettingsTables.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

namespace {

// The engine's code of a file another program holds alone.
constexpr int kFileHeldAlone = 3045;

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

// Tables a new year file carries over from the year before, in this order.
QStringList CarriedTables()
{
    QStringList tables = {OperatorTable().Name(), OperatorRightsTable().Name(), FontTable().Name(),
                          PageSetTable().Name(), FieldWidthTable().Name()};
    for (const TableDeclaration& form : FormTables()) {
        tables << form.Name();
    }
    return tables << ParamRec::Table()->Name() << VarSet::TableName();
}

// The engine's self-test table: a number and a text of double-byte characters.
const TableDeclaration& SelfTestTable()
{
    static const TableDeclaration table(QStringLiteral("DaoJet"),
                                        {{QStringLiteral("N"), ColumnType::Long}, {QStringLiteral("S"), ColumnType::Char, 10}});
    return table;
}

// A number read as "%d" reads it: leading blanks, a sign, digits; 0 when there are none.
int ScanInt(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}


CLxMainFrm* MainFrame()
{
    CLxApp* app = GetApp();
    return app ? dynamic_cast<CLxMainFrm*>(app->GetMainWnd()) : nullptr;
}

// The file named on the command line, else the last session's.
void PrepareProposedYearFileKey(const QString& internalName, const QString& shortVersion)
{
    const fw::CommandLineInfo info = fw::App::ParseCommandLine(fw::App::CommandLineArguments());
    QString path = info.shellCommand == fw::CommandLineInfo::FileOpen ? info.fileName : QString();
    QString opno, root;
    int fileDialogMode = 1;
    int listStyle = 0;
    if (path.isEmpty() && !ReadLastSession(path, opno, internalName, shortVersion, root, fileDialogMode, listStyle)) {
        return;
    }
    PrepareDatabaseKey(path);
}

// A statement that waits for another user's lock shows that it waits.
class LockWaitPopup : public LockWaitObserver {
public:
    void OnLockWait() override { WaitPopup::ShowUntilIdle(); }
};
LockWaitPopup g_lockWaitPopup;
JournalRollbackNotice g_journalRollbackNotice;

// The data root of the running application's session. It lives as long as
// the program, so it stays installed.
class SessionDataRoot : public DataRootSource {
public:
    QString DataRoot() const override
    {
        CLxApp* app = GetApp();
        return app ? app->GetOperEnv().GetDataRoot() : QString();
    }
};
SessionDataRoot g_sessionDataRoot;

} // namespace

// The state of the application, part by part.
struct CLxApp::Parts {
    AppSession session;
    AppModuleList modules;
    AppPrinter printer;
    ProductIdentity identity;
    int clientBackground = 0;
    QDialog* splash = nullptr;
    QString commandLineFile;
};

CLxApp::CLxApp()
    : d(std::make_unique<Parts>())
{
    RegisterProgramResources();
    MapBaseCommands();
    SetLockWaitObserver(&g_lockWaitPopup);
    SetJournalRollbackObserver(&g_journalRollbackNotice);
    // Dialogs reopen where the user left them: the positions loaded from the
    // settings at start-up and saved at exit are the ones they use.
    PlacementDialog::SetPlaceStore(&d->session.windowPlaces);
    // Paths from outside are confined to the session's data root.
    SetDataRootSource(&g_sessionDataRoot);
}

CLxApp::~CLxApp()
{
    if (GetPrintHost() == this) {
        SetPrintHost(nullptr);
    }
    DestroyMainWindow();
    delete d->splash;
    d->splash = nullptr;
    if (PlacementDialog::PlaceStore() == &d->session.windowPlaces) {
        PlacementDialog::SetPlaceStore(nullptr);
    }
    SetLockWaitObserver(nullptr);
    SetJournalRollbackObserver(nullptr);
    // The modules go first, while the session they may use is still there.
    d->modules.DeleteAll();
}

bool CLxApp::InitInstance()
{
    // Ends a failed start-up: the splash goes; the framework destroys the
    // main window and runs the exit routine.
    auto fail = [this]() {
        delete d->splash;
        d->splash = nullptr;
        return false;
    };

    SetPrintHost(this);
    // Scratch files of earlier runs that were killed (copies of opened
    // files among them) go; those of a program still at work stay.
    RemoveLeftScratchFolders();
    // The data files' passwords are a setting of the installation.
    LoadDbPasswordSettings();

    // Who the program is comes first: the splash and every box, the first
    // ones too, name the configuration.
    SetIdentity();

    d->splash = new SplashDialog(d->identity.productName);
    d->splash->show();

    if (!OpenSettingsDatabase()) {
        return fail();
    }
    const QString suffix = d->identity.version;
    d->identity.fullVersion = QStringLiteral("%1%2.%3%4").arg(GetEditionLetter(), GetVersionText()).arg(GetBuildNumber()).arg(suffix);
    d->identity.version = GetEditionLetter() + GetVersionText() + suffix;

    // The year file the login proposes is opened before its dialog shows:
    // its page key is derived meanwhile, while the windows are made.
    PrepareProposedYearFileKey(d->identity.internalName, d->identity.version);

    CreateDataTypes();

    auto* frame = new CLxMainFrm;
    SetMainWnd(frame);
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        return fail();
    }

    RegisterFileType(d->identity.dataFileExt, d->identity.fileDescription, GetExePath(), QString(), QString());

    const fw::CommandLineInfo info = ParseCommandLine(CommandLineArguments());
    const bool plainStart = info.shellCommand == fw::CommandLineInfo::FileNew && info.fileArguments == 0;
    const bool openOne = info.shellCommand == fw::CommandLineInfo::FileOpen && info.fileArguments == 1;
    if ((!plainStart && !openOne) || info.runEmbedded || info.runAutomated) {
        return fail();
    }
    d->commandLineFile = info.fileName;

    // The restored size, for when the window leaves the maximised state.
    if (QScreen* screen = frame->screen()) {
        frame->resize(screen->availableGeometry().size() * 0.8);
    }
    frame->showMaximized();
    delete d->splash;
    d->splash = nullptr;

    QDir::setCurrent(QFileInfo(GetExePath()).absolutePath());
    StartUpdater();

    if (!CheckDaoEngine()) {
        return fail();
    }

    if (!OpenDataFileSession(d->commandLineFile)) {
        return fail();
    }
    RestoreModuleTab();
    return true;
}

int CLxApp::ExitInstance()
{
    int failed = 0;
    try {
        d->session.windowPlaces.Save(d->session.settingsDb.get());
    } catch (const CDaoException&) {
        failed = 1;   // the placements stay as they were stored
    }
    SettleLog();
    try {
        d->session.log.EndWork(QString());
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    d->session.operEnv.Close();
    const int code = fw::App::ExitInstance();
    return failed ? failed : code;
}

CDaoDatabase* CLxApp::GetSettingsDatabase() const
{
    return d->session.settingsDb.get();
}

QString CLxApp::SettingsDatabasePath() const
{
    return UserDataFolder() + QLatin1Char('/') + QFileInfo(GetExePath()).fileName() + QStringLiteral(".PST");
}

bool CLxApp::OpenSettingsDatabase()
{
    const QString path = SettingsDatabasePath();
    // Earlier builds kept the settings beside the program: the user's start
    // from them, and the file there is left as it is.
    const QString earlier = QFileInfo(GetExePath()).absoluteFilePath() + QStringLiteral(".PST");
    if (!QFileInfo::exists(path) && QFileInfo(earlier).isFile()) {
        QFile::copy(earlier, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    d->session.settingsDb = SettingsStore(path).Open([this](CDaoDatabase* db) {
        d->session.windowPlaces.Load(db);
        ParamRec param(db);
        d->session.logOn = param.GetValue(ParamCode::Switches, ParamCode::LogSwitchNumber) != QLatin1String("0");
        ParamRec row;
        if (param.Load(ParamCode::UpdaterNumber, ParamCode::UpdaterNumberRow, row) == 1) {
            d->session.updaterNumber = TextToInt(row.CsVal, 0);
        }
    });
    return d->session.settingsDb != nullptr;
}

namespace {

// Creates, fills, closes and reads back an encrypted file in a folder of
// its own; false when any step fails. The file has no password: the test
// needs no page key derived.
bool EngineSelfTest(const QString& parent)
{
    const ScratchFolder folder(QStringLiteral("lxqk-engine"), parent);
    if (!folder.IsValid()) {
        return false;
    }
    const QString path = folder.FilePath(QStringLiteral("DaoJet.MDB"));
    try {
        CDaoDatabase db;
        if (!CreateUnprotectedDatabase(&db, path)) {
            return false;
        }
        // Thrown away at once: nothing in it need reach the disk.
        MarkScratchDatabase(&db);
        SelfTestTable().Create(&db);
        db.Execute(QStringLiteral("INSERT INTO DaoJet(N,S) VALUES(7,'引擎')"));
        db.Close();
        if (!OpenUnprotectedDatabase(&db, path)) {
            return false;
        }
        const bool ok = SelectLong(&db, QStringLiteral("SELECT Max(N) FROM DaoJet")) == 7
            && SelectText(&db, QStringLiteral("SELECT RTrim(S) FROM DaoJet")) == QStringLiteral("引擎");
        db.Close();
        return ok;
    } catch (const CDaoException&) {
        return false;
    }
}

} // namespace

QString CLxApp::EngineTestFolder() const
{
    return QDir::tempPath();
}

bool CLxApp::CheckDaoEngine()
{
    QString engineFolder = QFileInfo(QFileInfo(GetExePath()).absolutePath()).absolutePath();
    while (engineFolder.size() > 1 && engineFolder.endsWith(QLatin1Char('/'))) {
        engineFolder.chop(1);
    }
    if (engineFolder.isEmpty() || !QFileInfo(engineFolder).isDir()) {
        return true;
    }
    const QString valueName = QStringLiteral("DaoJet");
    CRegistryKey key;
    QString value;
    const bool read = key.ReadString(RegistryRoot::CurrentUser, EngineKeyPath(), valueName, value);
    if (read && value != QLatin1String("1")) {
        // After a failed test: the engine is part of the program, so there is
        // nothing to install; this start trusts it again.
        key.WriteString(RegistryRoot::CurrentUser, EngineKeyPath(), valueName, QStringLiteral("1"));
        return true;
    }
    if (EngineSelfTest(EngineTestFolder())) {
        if (!read) {
            key.WriteString(RegistryRoot::CurrentUser, EngineKeyPath(), valueName, QStringLiteral("1"));
        }
        return true;
    }
    key.WriteString(RegistryRoot::CurrentUser, EngineKeyPath(), valueName, QStringLiteral("0"));
    fw::AfxMessageBox(QStringLiteral("Access数据库引擎无法正常工作，请重新启动软件，系统会为您自动配置！"), fw::MB_ICONSTOP);
    return false;
}

void CLxApp::RestoreModuleTab()
{
    CLxMainFrm* frame = MainFrame();
    if (!frame || !frame->TemplateBox()) {
        return;
    }
    CLxTemplateBox* box = frame->TemplateBox();
    int index = 0;
    bool remembered = false;
    if (d->session.settingsDb) {
        try {
            ParamRec row;
            if (ParamRec(d->session.settingsDb.get()).Load(ParamCode::TemplateBox, ParamCode::SelectedTabNumber, row) == 1) {
                remembered = true;
                index = ScanInt(row.CsVal);
            }
        } catch (const CDaoException&) {
            remembered = false;
        }
    }
    if (index < 0 || index >= box->TabCount()) {
        index = 0;
    }
    box->SelectModuleTab(0);
    if (remembered && index != 0) {
        box->SelectModuleTab(index);
    }
}

namespace {

// The year file's own row: unit name, accounting system, file number, year,
// month and the first and last days of the business year.
const TableDeclaration& SystemTable()
{
    auto text = [](const char* name, int width) {
        return ColumnDeclaration{QString::fromLatin1(name), ColumnType::Char, width};
    };
    static const TableDeclaration table(
        QStringLiteral("SYSTAB"), {text("NA", 40), text("KJ", 8), text("AN", 10), {QStringLiteral("PY"), ColumnType::Long},
                                   {QStringLiteral("MM"), ColumnType::Long}, text("JT", 3), text("T1", 8), text("T13", 8)});
    return table;
}

} // namespace

void CLxApp::CreateSystemTables(CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        SystemTable().Create(db);
        ParamRec::CreateTable(db);

        // The version stamp: the version code left-aligned in four characters, then the build.
        ParamRec stamp;
        stamp.Set(ParamCode::VersionStamp, ParamCode::StampNumber, QString::number(0),
                  QString::number(GetVersionCode()).leftJustified(4, QLatin1Char(' ')) + QString::number(GetBuildNumber()));
        ParamRec(db).Insert(stamp, db, dbFailOnError);
        // The configuration that makes the file: no other opens it, whatever it is called.
        ParamRec maker;
        maker.Set(ParamCode::VersionStamp, ParamCode::ConfigurationNumber, QString(), d->identity.dataFileExt.toLower());
        ParamRec(db).Insert(maker, db, dbFailOnError);

        CreateOperatorTables(db);
        CLxLog::OwedTable().Create(db);
        CreateFormTables(db);
        VarSet::CreateTable(db);

        CreatePageSetTables(db);
        CreateFontTable(db);

        // A new file: every module only creates its tables, with nothing to tell.
        for (CLxDataType* dt : d->modules.All()) {
            dt->UpgradeData(db, {});
        }
    });
}

void CLxApp::InsertInitialRows(CDaoDatabase* db, int year)
{
    RunInTransaction(db, [&] {
        db->Execute(QStringLiteral("INSERT INTO SYSTAB(NA,KJ,PY,MM,JT,T1,T13) \t\tVALUES('××单位','×××',")
                    + QString::number(year) + QStringLiteral(",0,'031','×××','')"));
        const QString& addOperator = OperatorTable().InsertSql();
        db->Execute(addOperator, dbFailOnError, {kAdministratorNo, QStringLiteral("管理员"), QString()});
        db->Execute(addOperator, dbFailOnError, {QStringLiteral("102"), QStringLiteral("×××"), QString()});
        const QString& grant = OperatorRightsTable().InsertSql();
        db->Execute(grant, dbFailOnError, {kAdministratorNo, QStringLiteral("0001")});
        QStringList codes;
        QStringList names;
        GetSystemRights(codes, names);
        for (qsizetype i = 1; i < codes.size(); ++i) {
            db->Execute(grant, dbFailOnError, {QStringLiteral("102"), codes[i]});
        }
        ResetPeriodTable(db, year);
        for (CLxDataType* dt : d->modules.All()) {
            dt->InitDefaults(db, year);
        }
    });
}

bool CLxApp::CountKeyUses(CDaoDatabase* db, const QString& keyKind, const QString& text, const long* number)
{
    const QVariant value = number ? QVariant(qlonglong(*number)) : QVariant(text);
    KeyHolders holders;
    d->modules.GetReferenceColumns(keyKind, holders);
    for (const KeyHolder& h : holders) {
        const Condition rows = h.Rows(Condition::Equals(h.Column(), value));
        if (SelectLong(db, QStringLiteral("SELECT COUNT(*) from %1 ").arg(h.table) + rows.BoundWhere(), rows.Params()) > 0) {
            return false;
        }
    }
    return true;
}

void CLxApp::RenameKeyEverywhere(CDaoDatabase* db, const QString& keyKind, const QString& oldText,
                                 const QString& newText, const long* oldNumber, const long* newNumber)
{
    const bool numeric = oldNumber && newNumber;
    const QVariant oldValue = numeric ? QVariant(qlonglong(*oldNumber)) : QVariant(oldText);
    const QVariant newValue = numeric ? QVariant(qlonglong(*newNumber)) : QVariant(newText);
    KeyHolders holders;
    d->modules.GetReferenceColumns(keyKind, holders);
    RunInTransaction(db, [&] {
        for (const KeyHolder& h : holders) {
            const Condition rows = h.Rows(Condition::Equals(h.Column(), oldValue));
            db->Execute(QStringLiteral("update %1 set %2=? ").arg(h.table, h.Column()) + rows.BoundWhere(), dbFailOnError,
                        JetParams{newValue} + rows.Params());
        }
    });
}

bool CLxApp::CopyCarriedTables(CDaoDatabase* source, CDaoDatabase* destination)
{
    return RunInTransactionIf(destination, [&] {
        for (const QString& name : CarriedTables()) {
            if (TableExists(source, name) && !CopyTableRows(source, destination, name, nullptr, 0, QStringList())) {
                return false;
            }
        }
        for (CLxDataType* dt : d->modules.All()) {
            dt->CopyYearTables(source, destination);
        }
        return true;
    });
}

void CLxApp::SetIdentity()
{
    d->identity.productId = 10;
    d->identity.version = QStringLiteral("4.5");
    d->identity.dataFileExt = QStringLiteral("tvd");
    d->identity.fileDescription = QStringLiteral("Quorel财务数据文件");
    d->identity.internalName = QStringLiteral("Lxzw");
    d->identity.productName = GenericProductName();
    d->identity.fullVersion.clear();
}

ProductIdentity& CLxApp::Identity()
{
    return d->identity;
}

int CLxApp::GetProductId() const
{
    return d->identity.productId;
}

const QString& CLxApp::GetVersion() const
{
    return d->identity.version;
}

const QString& CLxApp::GetFullVersion() const
{
    return d->identity.fullVersion;
}

const QString& CLxApp::GetDataFileExt() const
{
    return d->identity.dataFileExt;
}

const QString& CLxApp::GetFileDescription() const
{
    return d->identity.fileDescription;
}

const QString& CLxApp::GetInternalName() const
{
    return d->identity.internalName;
}

const QString& CLxApp::GetProductName() const
{
    return d->identity.productName;
}

const QStringList& CLxApp::GetTakesFilesOf() const
{
    return d->identity.takesFilesOf;
}

QString CLxApp::AppName() const
{
    return d->identity.productName.isEmpty() ? fw::App::AppName() : d->identity.productName;
}

int CLxApp::GetUpdaterNumber() const
{
    return d->session.updaterNumber;
}

bool CLxApp::IsLogOn() const
{
    return d->session.logOn;
}

void CLxApp::SetLogOn(bool on)
{
    d->session.logOn = on;
}

CLxLog& CLxApp::GetLog()
{
    return d->session.log;
}

CDaoDatabase& CLxApp::GetLogDatabase()
{
    return d->session.logDb;
}

int CLxApp::GetClientBackground() const
{
    return d->clientBackground;
}

WindowPlaceStore& CLxApp::GetWindowPlaces()
{
    return d->session.windowPlaces;
}

COperEnv& CLxApp::GetOperEnv()
{
    return d->session.operEnv;
}

const COperEnv& CLxApp::GetOperEnv() const
{
    return d->session.operEnv;
}

void CLxApp::SetYearDatabase(CDaoDatabase* db)
{
    d->session.yearDbInstead = db;
}

const QString& CLxApp::CommandLineFile() const
{
    return d->commandLineFile;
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
    return QStringLiteral("Software\\VaReder\\%1\\%2").arg(d->identity.internalName, d->identity.version);
}

QString CLxApp::EngineKeyPath() const
{
    return QStringLiteral("Software\\DuVoru\\%1\\%2").arg(d->identity.productId).arg(d->identity.version);
}

const QList<CLxDataType*>& CLxApp::DataTypes() const
{
    return d->modules.All();
}

void CLxApp::AddDataType(CLxDataType* dataType, fw::DocTemplate* docTemplate)
{
    d->modules.Add(dataType);
    dataType->m_modules = &d->modules;
    dataType->m_app = this;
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
    for (CLxDataType* dt : d->modules.All()) {
        QStringList extraCodes;
        QStringList extraNames;
        dt->GetExtraRights(extraCodes, extraNames);
        codes += extraCodes;
        names += extraNames;
    }
    RemoveLaterDuplicates(codes, names);
    for (CLxDataType* dt : d->modules.All()) {
        QStringList moduleCodes;
        QStringList moduleNames;
        dt->GetRights(moduleCodes, moduleNames);
        for (qsizetype i = 0; i < moduleCodes.size(); ++i) {
            codes.append(COperEnv::ModuleRightCode(dt->GetModuleNumber(), moduleCodes[i]));
            names.append(moduleNames.value(i));
        }
    }
}

void CLxApp::GetModulePrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings)
{
    d->modules.GetPrintDefaults(formFlag, fieldMode, settings);
}

bool CLxApp::GetPrinterDC(int pageValues[10], QPrinter* dc)
{
    return d->printer.Prepare(pageValues, dc);
}

QPrinter* CLxApp::Printer()
{
    return d->printer.Printer();
}

QPoint CLxApp::PrinterOffsets() const
{
    return d->printer.Offsets();
}

QString CLxApp::MainWindowTitle() const
{
    return GetMainWnd() ? GetMainWnd()->windowTitle() : QString();
}

QString CLxApp::DocumentTitle() const
{
    if (fw::MainFrame* frame = GetMainWnd()) {
        if (fw::ChildFrame* child = frame->MDIGetActive()) {
            if (fw::Document* doc = child->GetActiveDocument(); doc && !doc->GetTitle().isEmpty()) {
                return doc->GetTitle();
            }
        }
    }
    return GetProductName();
}

void CLxApp::EnableMainWindow(bool enable)
{
    if (fw::MainFrame* frame = GetMainWnd()) {
        frame->setEnabled(enable);
    }
}

void CLxApp::SetPrinterName(const QString& name)
{
    d->printer.SetName(name);
}

const QString& CLxApp::GetPrinterName() const
{
    return d->printer.Name();
}

const std::optional<PrinterDeviceMode>& CLxApp::GetDeviceMode() const
{
    return d->printer.DeviceMode();
}

void CLxApp::GetCopyableTableGroups(QList<int>& codes, QStringList& names, QStringList& tables)
{
    codes.clear();
    names.clear();
    tables.clear();
    QString sharedGroups;   // " n " for every shared group seen so far
    for (CLxDataType* dt : d->modules.All()) {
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
    for (CLxDataType* dt : d->modules.All()) {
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
    UserMessage why;
    if (!d->modules.CanChangePeriod(period, newStart, otherDate, &why)) {
        ShowUserMessage(why);
        return false;
    }
    return true;
}

void CLxApp::ApplyPeriodChange(int period, const QString& newStart, const QString& otherDate)
{
    d->modules.ApplyPeriodChange(period, newStart, otherDate);
}

int CLxApp::CallModuleFunction(CCaculate* calculator, QString name, QString arguments, QString* result, int* type)
{
    return d->modules.CallFunction(calculator, name, arguments, result, type);
}

void CLxApp::GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names, CDaoDatabase* db)
{
    d->modules.GetDefaultParameters(flag, layoutCode, codes, names, db);
}

void CLxApp::NotifyModules(int kind, const QString& text)
{
    d->modules.Notify(kind, text);
}

QString CLxApp::GetExportFileName() const
{
    return QStringLiteral("GSSM.TXT");
}

QString CLxApp::GetInterfaceDescription()
{
    return d->modules.InterfaceDescription();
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
        .arg(QDir::currentPath(), d->identity.internalName, d->identity.productName, GetEditionLetter(),
             GetVersionText(), d->identity.version)
        .arg(GetBuildNumber())
        .arg(d->session.updaterNumber);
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

COperEnv* CurrentSession()
{
    CLxApp* app = GetApp();
    return app ? &app->GetOperEnv() : nullptr;
}

QList<CLxDataType*> ModuleDataTypes()
{
    CLxApp* app = GetApp();
    return app ? app->DataTypes() : QList<CLxDataType*>();
}

void NotifyModules(int kind, const QString& text)
{
    if (CLxApp* app = GetApp()) {
        app->NotifyModules(kind, text);
    }
}

bool ApproveAccountCode(const QString& first, const QString& second)
{
    CLxApp* app = GetApp();
    return !app || app->ApproveAccountCode(first, second);
}

const ProductIdentity* CurrentProduct()
{
    CLxApp* app = GetApp();
    return app ? &app->Identity() : nullptr;
}

bool IsLogOn()
{
    CLxApp* app = GetApp();
    return app && app->IsLogOn();
}

CDaoDatabase* GetLogDatabase()
{
    CLxApp* app = GetApp();
    return app ? &app->GetLogDatabase() : nullptr;
}

bool CanExportDocuments()
{
    CLxApp* app = GetApp();
    return app && app->CanExportDocuments();
}

CLxMainFrm* GetMainFrame()
{
    return MainFrame();
}

CDaoDatabase* GetSettingsDatabase()
{
    CLxApp* app = GetApp();
    return app ? app->GetSettingsDatabase() : nullptr;
}

CDaoDatabase* GetYearDatabase()
{
    CLxApp* app = GetApp();
    return app ? app->GetYearDatabase() : nullptr;
}

bool HasModuleRight(int moduleNumber, const QString& rightNumber)
{
    CLxApp* app = GetApp();
    return app && app->GetOperEnv().HasModuleRight(moduleNumber, rightNumber);
}

bool HasRightCode(const QString& code)
{
    CLxApp* app = GetApp();
    return app && app->HasRightCode(code);
}

bool IsAdministrator()
{
    CLxApp* app = GetApp();
    return app && app->IsAdministrator();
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

// ---- the data-file session ------------------------------------------------------------


CDaoDatabase* CLxApp::GetYearDatabase()
{
    if (d->session.yearDbInstead) {
        return d->session.yearDbInstead;
    }
    return d->session.operEnv.IsDatabaseOpen() ? d->session.operEnv.GetDatabase() : nullptr;
}

bool CLxApp::HasRightCode(const QString& code) const
{
    return d->session.operEnv.HasRightCode(code);
}

bool CLxApp::CanExportDocuments() const
{
    return HasRightCode(QStringLiteral("0012"));
}

void CLxApp::LogDocumentExport(const QString& text)
{
    WriteLog(29, text);
}

void CLxApp::RunScheduledBackup()
{
    try {
        RunAutoBackup(true);
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
}

void CLxApp::EndProcess(int exitCode)
{
    // What can be kept is kept: the window positions and the log's end.
    ExitInstance();
    fw::ExitProcessNow(exitCode);
}

// What the login starts from, what the user chose and the session it replaces.
struct CLxApp::LoginChoice {
    LoginMode mode = LoginMode::LastSession;
    QString file;
    QString opno;
    QString root = COperEnv::DefaultDataRoot();
    int fileDialogMode = 1;
    int listStyle = 0;
    COperatorRec previous;
    QString previousFile;
    // The replaced operator as the log names him.
    QString previousText;
    // What the password was checked against: by the dialog after its OK,
    // else (a cancelled re-login) by the login of the session replaced.
    CheckedLogin checked;
    CheckedLogin previousChecked;
    bool chosen = false;
};

bool CLxApp::OpenDataFileSession(const QString& path)
{
    // The steps of the login hand the open year file on.
    const COperEnv::LoginScope scope;
    LoginChoice choice;
    if (!PreselectLogin(path, choice)) {
        return false;
    }
    for (;;) {
        // The dialog looks into the files itself.
        d->session.operEnv.Close();
        if (!AskLogin(choice)) {
            return false;
        }
        bool askAgain = false;
        if (OpenChosenFile(choice, askAgain) && PrepareSession(choice, askAgain)) {
            return true;
        }
        d->session.operEnv.Close();
        // A file another program holds alone beyond the wait (the year file,
        // its log), or one replaced since the dialog checked it, has been
        // told: the dialog is shown again.
        if (askAgain) {
            continue;
        }
        // The program never runs without a year file.
        if (choice.mode == LoginMode::Relogin) {
            EndProcess(0);
        }
        return false;
    }
}

bool CLxApp::PreselectLogin(const QString& path, LoginChoice& choice)
{
    COperEnv& env = d->session.operEnv;
    env.SetProductName(d->identity.productName);
    choice.previousText = env.GetOperatorName() + QLatin1Char('(') + env.GetOperatorNo() + QLatin1Char(')');
    if (env.IsDatabaseOpen()) {
        choice.mode = LoginMode::Relogin;
        // What the session owes its log is written before it is replaced.
        SettleLog();
        choice.previous = COperatorRec(env.GetOperatorNo(), env.GetOperatorName(), env.GetPassword());
        choice.previousFile = env.GetFilePath();
        choice.previousChecked = env.GetCheckedLogin();
        choice.file = env.GetFilePath();
        choice.opno = env.GetOperatorNo();
        choice.root = env.GetDataRoot();
    } else if (!path.isEmpty()) {
        choice.mode = LoginMode::CommandLine;
        const bool opened = env.OpenWhenFree(path, QString(), true, d->identity.dataFileExt);
        ShowUserMessages(env.Messages());
        if (!opened) {
            return false;
        }
        choice.file = env.GetFilePath();
    } else if (!ReadLastSession(choice.file, choice.opno, d->identity.internalName, d->identity.version, choice.root,
                                choice.fileDialogMode, choice.listStyle) ||
               !env.Open(choice.file, choice.opno, false, d->identity.dataFileExt)) {
        choice.file.clear();
        choice.opno.clear();
    }
    return true;
}

bool CLxApp::AskLogin(LoginChoice& choice)
{
    LoginDialog dialog(choice.opno, choice.file, choice.root, GetMainWnd(), &d->identity);
    dialog.SetPreviousSession(choice.previous, choice.previousFile);
    if (dialog.DoModal() == fw::IDOK) {
        choice.file = dialog.GetFilePath();
        choice.opno = dialog.GetOperatorNo();
        choice.root = dialog.GetDataRoot();
        choice.checked = dialog.GetCheckedLogin();
        choice.chosen = true;
        return true;
    }
    // A cancelled re-login reopens the previous file.
    if (choice.mode != LoginMode::Relogin) {
        return false;
    }
    choice.file = choice.previousFile;
    choice.opno = choice.previous.Opno;
    choice.checked = choice.previousChecked;
    choice.chosen = false;
    return true;
}

bool CLxApp::OpenChosenFile(const LoginChoice& choice, bool& askAgain)
{
    COperEnv& env = d->session.operEnv;
    // The file opens for the operator chosen, never for another one.
    const bool opened = env.OpenWhenFree(choice.file, choice.opno, true, d->identity.dataFileExt);
    ShowUserMessages(env.Messages());
    if (!opened || env.GetOperatorNo() != choice.opno) {
        askAgain = !opened && env.GetEngineErrorCode() == kFileHeldAlone;
        return false;
    }
    // Another file moved to the name since the password was checked (while a
    // question after OK waited, say), or the operator's password changed:
    // the typed one was never checked against what is open now.
    const auto stillChecked = [&] {
        if (env.GetCheckedLogin() == choice.checked) {
            return true;
        }
        fw::AfxMessageBox(QStringLiteral("“%1”已不是登录时核对的年度数据文件，不能打开！").arg(choice.file),
                          fw::MB_ICONWARNING);
        askAgain = choice.chosen;
        return false;
    };
    if (!stillChecked()) {
        return false;
    }
    // The session holds the only handle of this program on the file: a
    // re-key below needs it alone.
    COperEnv::CloseKeptFile();
    CDaoDatabase* db = env.GetDatabase();
    if (!OpenAndRekeyDatabase(db) && !ReopenWhenFree(db, env.GetFilePath(), askAgain)) {
        return false;
    }
    // Each reopening takes the file at the name: it is still the one checked
    // (a file without encryption has no identity until its re-key gives it one).
    if (!choice.checked.file.isEmpty() && !stillChecked()) {
        db->Close();
        return false;
    }
    try {
        // The operators are looked at under one lock of the file; a
        // conversion written ends it.
        const CDaoReadTogether reads(db);
        if (ConvertStoredPasswords(db) > 0) {
            env.LookUpOperator(false);
        }
    } catch (const CDaoException& e) {
        // The legacy values stay and still let their operators in.
        fw::ReportException(e);
    }
    return true;
}

bool CLxApp::ReopenWhenFree(CDaoDatabase* db, const QString& path, bool& askAgain)
{
    db->Close();
    // Another user's login may hold the file alone for a moment (its re-key).
    QElapsedTimer waited;
    waited.start();
    DbOpenError error;
    while (!OpenDatabase(db, path, &error)) {
        if (error.code != kFileHeldAlone || waited.elapsed() >= LockWaitLimit()) {
            askAgain = error.code == kFileHeldAlone;
            fw::AfxMessageBox(COperEnv::PathErrorText(COperEnv::ErrCannotOpen, 0, QString()) + QLatin1Char('\n')
                                  + error.text,
                              fw::MB_ICONWARNING);
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

bool CLxApp::PrepareSession(const LoginChoice& choice, bool& askAgain)
{
    COperEnv& env = d->session.operEnv;
    env.SetDataRoot(choice.root);
    env.SetFileDialogMode(choice.fileDialogMode);
    env.SetListStyle(choice.listStyle);
    SaveLastSession(env.GetFilePath(), env.GetOperatorNo(), d->identity.internalName, d->identity.version, choice.root,
                    choice.fileDialogMode, choice.listStyle);
    QString logInUse;
    if (!d->session.log.BeginWork(choice.previousText, &logInUse)) {
        fw::AfxMessageBox(COperEnv::PathErrorText(COperEnv::ErrCannotOpen, 0, QString()) + QLatin1Char('\n') + logInUse,
                          fw::MB_ICONWARNING);
        askAgain = true;
        return false;
    }
    // Entries a write kept in the year file that its log never got (the
    // program was killed between the two commits, or the log refused them).
    SettleLog();
    // Copies of the year file a killed program left half built beside it
    // (a restore's safety copy) go; one another program builds stays.
    RemoveAbandonedCopies(env.GetFolder());
    if (CLxMainFrm* frame = MainFrame()) {
        frame->OnUpdateFrameTitle(true);
    }
    {
        // The rights, the stamps and every module's checks, settings and
        // lists under one look at the file; a change ends it, and what
        // follows looks again.
        const CDaoReadTogether reads(env.GetDatabase());
        // Only what this configuration offers counts: a file made by another
        // (a department's copy of the treasury office's file) may grant more.
        QStringList offered;
        QStringList names;
        GetSystemRights(offered, names);
        env.SetOfferedRights(offered);
        env.LoadRights();
        StampYearFile(env.GetDatabase(), env.GetYear());
        if (CLxMainFrm* frame = MainFrame()) {
            frame->RestoreTemplateBoxLayout();
        }
        for (CLxDataType* dt : d->modules.All()) {
            try {
                const CDaoReadTogether moduleReads(env.GetDatabase());
                dt->UpgradeData(env.GetDatabase(), TalkInMessageBoxes());
                dt->LoadModuleSettings();
                dt->RefreshModuleWindow();
            } catch (const CDaoException& e) {
                fw::ReportException(e);
            }
        }
    }
    ShowTemplateBox(true);
    RunScheduledBackup();
    return true;
}

void CLxApp::SettleLog()
{
    CDaoDatabase* year = GetYearDatabase();
    CDaoDatabase& log = GetLogDatabase();
    if (!year || !year->IsOpen() || !log.IsOpen() || !PathsNameOneFile(log.GetName(), CLxLog::BuildLogPath())) {
        return;
    }
    try {
        CLxLog::WriteOwedEntries(year);
    } catch (const CDaoException&) {
        // A log another program holds beyond the wait never stops a login
        // or an exit: the entries stay kept for the next settlement.
    }
}

void CLxApp::StampYearFile(CDaoDatabase* db, int year)
{
    COperEnv& session = GetOperEnv();
    session.SetStampedAtStart(false);
    try {
        // What is stamped is read under one look at the file; a write below ends it.
        CDaoReadTogether reads(db);
        const bool periodsWhole =
            ParamRec(db).CountWhere(ParamCode::BusinessPeriods, Condition::Equals(QStringLiteral("Len(RTrim(CsVal))"), 8)) == 13;
        const QString written = d->identity.productName + QStringLiteral("（") + d->identity.fullVersion + QStringLiteral("版）");
        ParamRec stamp;
        stamp.Set(ParamCode::VersionStamp, ParamCode::StampNumber, QString::number(0),
                  QString::number(GetVersionCode()).leftJustified(4, QLatin1Char(' ')) + QString::number(GetBuildNumber()));
        ParamRec param(db);
        ParamRec stored;
        ParamRec writer;
        const bool stamped = param.Load(ParamCode::VersionStamp, ParamCode::StampNumber, stored) == 1 &&
                             stored.CsNa == stamp.CsNa && stored.CsVal == stamp.CsVal.trimmed() &&
                             param.Count(ParamCode::VersionStamp, ParamCode::StampNumber) == 1;
        const bool signed_ = param.Load(ParamCode::VersionStamp, ParamCode::WriterNumber, writer) == 1 &&
                             writer.CsVal.compare(written, Qt::CaseInsensitive) == 0;
        // Where the file keeps the log entries its writes owe (a file made
        // before the list was kept gets it here, once).
        const bool owedList = TableExists(db, CLxLog::OwedTable().Name());
        session.SetStampedAtStart(stamped && signed_ && session.GetDatabase() == db);
        // A login that finds the file stamped so writes nothing: a commit
        // costs a wait for the disk. The periods and the stamp go in one.
        if (!periodsWhole || !stamped || !signed_ || !owedList) {
            RunInTransaction(db, [&] {
                if (!periodsWhole) {
                    ResetPeriodTable(db, year);
                }
                if (!owedList) {
                    CLxLog::OwedTable().Create(db);
                }
                if (stamped && signed_) {
                    return;
                }
                param.Delete(ParamCode::VersionStamp, ParamCode::StampNumber);
                param.Insert(stamp);
                if (!signed_) {
                    param.Delete(ParamCode::VersionStamp, ParamCode::WriterNumber);
                    writer.Set(ParamCode::VersionStamp, ParamCode::WriterNumber, QString(), written);
                    param.Insert(writer);
                }
            });
        }
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
}
