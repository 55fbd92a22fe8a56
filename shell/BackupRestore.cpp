/*
 * Decides when the open year file is backed up, names the backup and has CLxMDBBak write it.
 * RunAutoBackup takes mode, interval and folder from the registry, but the day of the last backup
 * from the year database itself, so that day travels with the file. AppBackupSession gathers what
 * a backup needs from the application, which lets the rest work on a plain BackupSession. The
 * naming functions and FindBackupFiles depend on each other: the search recognises a backup by how
 * its name ends.
 */
#include "shell/BackupRestore.h"

#include "core/CPathChecker.h"
#include "core/CRegistryKey.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "ui/AskExportFile.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

#include <memory>

namespace {

const QString kMode = QStringLiteral("BakMode");
const QString kInterval = QStringLiteral("BakTime");
const QString kFolder = QStringLiteral("BakPath");
const QString kLastBackupName = QStringLiteral("最近一次数据备份时间");

QString WithoutTrailingSeparators(QString path)
{
    while (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) {
        path.chop(1);
    }
    return path;
}

// The wait notice, where there is a screen to show it on.
std::unique_ptr<WaitPopup> ShowWait()
{
    // Widgets need a QApplication. Under a plain QCoreApplication, or none, the caller holds a
    // null pointer and the backup runs without a notice.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !app->inherits("QApplication")) {
        return nullptr;
    }
    auto popup = std::make_unique<WaitPopup>();
    popup->Show();
    return popup;
}

// Replaces the row by deleting and inserting it, in one transaction so that a failed insert does
// not cost the old date. A CDaoException is left to the caller.
void StoreLastBackupDate(CDaoDatabase* db, const QString& date)
{
    RunInTransaction(db, [&] {
        ParamRec rec(db);
        rec.Delete(ParamCode::Switches, ParamCode::LastBackupNumber, db);
        ParamRec row;
        row.Set(ParamCode::Switches, ParamCode::LastBackupNumber, kLastBackupName, date);
        rec.Insert(row, db);
    });
}

} // namespace

BackupSession AppBackupSession(CLxApp& app)
{
    BackupSession session;
    session.identity.productId = app.GetProductId();
    session.identity.configuration = app.GetDataFileExt();
    session.identity.takesFilesOf = app.GetTakesFilesOf();
    session.identity.productName = app.GetProductName();
    session.dataFileExt = app.GetDataFileExt();
    // The databases remain the application's and createTables keeps a bare pointer to it, so a
    // session must not outlive the application object.
    session.settingsKey = app.EngineKeyPath();
    session.settingsDb = app.GetSettingsDatabase();
    session.yearDb = app.GetYearDatabase();
    const COperEnv& env = app.GetOperEnv();
    session.identity.year = env.GetYear();
    session.identity.unitName = env.GetUnitName();
    session.identity.operatorName = env.GetOperatorName();
    session.identity.operatorNo = env.GetOperatorNo();
    CLxApp* self = &app;
    session.createTables = [self](CDaoDatabase* db) { self->CreateSystemTables(db); };
    session.writeLog = [](int code, const QString& text) { WriteLog(code, text); };
    // Writes into the file passed in, not the session's year database: during a restore the entry
    // belongs to the file about to take that one's place.
    session.keepLog = [](CDaoDatabase* file, int code, const QString& text) {
        WriteLog(code, text, {LogCarrier::YearFile, file});
    };
    return session;
}

std::optional<BackupSession> CurrentBackupSession()
{
    CLxApp* app = GetApp();
    if (!app) {
        return std::nullopt;
    }
    return AppBackupSession(*app);
}

QString DefaultBackupFolder()
{
    return DefaultDataFolder() + QStringLiteral("/备份");
}

void LoadBackupSettings(const QString& settingsKey, int& mode, int& interval, QString& folder)
{
    // The defaults come first because each read below replaces its value only when the registry
    // has one.
    mode = 1;
    interval = 1;
    folder.clear();
    CRegistryKey key;
    QString value;
    if (key.ReadString(RegistryRoot::CurrentUser, settingsKey, kMode, value)) {
        mode = TextToInt(value, 0);
    }
    if (key.ReadString(RegistryRoot::CurrentUser, settingsKey, kInterval, value)) {
        interval = TextToInt(value, 0);
    }
    if (key.ReadString(RegistryRoot::CurrentUser, settingsKey, kFolder, value)) {
        // A folder of nothing but blanks becomes empty here and so falls back to the default as
        // well.
        folder = TrimChars(value, QStringLiteral(" \t\r\n"));
    }
    if (folder.isEmpty()) {
        folder = DefaultBackupFolder();
    }
}

void SaveBackupSettings(const QString& settingsKey, int mode, int interval, const QString& folder)
{
    CRegistryKey key;
    // All three go first, since a default is stored by its absence: on a change from interval 0
    // back to 1 nothing is written below, and a leftover "0" would still be read.
    key.DeleteValue(RegistryRoot::CurrentUser, settingsKey, kMode);
    key.DeleteValue(RegistryRoot::CurrentUser, settingsKey, kInterval);
    key.DeleteValue(RegistryRoot::CurrentUser, settingsKey, kFolder);
    // Only 0 is stored. Any other mode, 2 for example, reads back as 1.
    if (mode == 0) {
        key.WriteString(RegistryRoot::CurrentUser, settingsKey, kMode, QStringLiteral("0"));
    }
    if (interval != 1) {
        key.WriteString(RegistryRoot::CurrentUser, settingsKey, kInterval, QString::number(interval));
    }
    const QString trimmed = WithoutTrailingSeparators(folder);
    // File names compare as the file system does: with regard to case here.
    if (trimmed != DefaultBackupFolder()) {
        key.WriteString(RegistryRoot::CurrentUser, settingsKey, kFolder, trimmed);
    }
}

// The limits are inclusive: with interval 1, 6 days give false and 7 give true. A negative count
// is not due for intervals 0 to 2, while any other interval is due whatever the count.
bool IsBackupDue(int interval, int days)
{
    switch (interval) {
    case 0:
        return days >= 1;
    case 1:
        return days >= 7;
    case 2:
        return days >= 30;
    default:
        return true;
    }
}

// A name made only of dots ends up empty; the backup's file name then begins with the parenthesis
// of the unit's code.
QString UnitNameInFileName(const QString& unitName)
{
    QString name = FileNameFromTitle(unitName);
    // A name beginning with a dot would hide the file.
    while (name.startsWith(QLatin1Char('.'))) {
        name.remove(0, 1);
    }
    return name;
}

// The edition has to stay last before ".bak", because FindBackupFiles tests the end of the name
// without its extension.
QString UnitBackupFileName(const QString& unitName, const QString& unitCode, const QString& date, int year,
                           const QString& edition)
{
    // A code is typed text too: it keeps the file in its folder.
    return UnitNameInFileName(unitName) + QLatin1Char('(') + FileNameFromTitle(unitCode) + QLatin1Char(')') + date +
           QStringLiteral("_%1_").arg(year) + edition + QStringLiteral(".bak");
}

QString AutoBackupFileName(const QString& folder, const QString& unitName, const QString& unitCode,
                           const QString& nowText, int year, const QString& dataFileExt)
{
    return WithoutTrailingSeparators(folder) + QLatin1Char('/') +
           UnitBackupFileName(unitName, unitCode, nowText, year, dataFileExt);
}

// The question is put only when something exists at the path, and a folder of that name counts
// too.
bool MayWriteBackupAt(const QString& path, const UserQuestion& ask)
{
    return !QFileInfo::exists(path) ||
           (ask && ask({QStringLiteral("“%1”已存在，覆盖它吗？").arg(path), fw::MB_YESNO | fw::MB_ICONQUESTION}));
}

QString DefaultCopyName(const QString& unitName, const QDate& today, int year, const QString& dataFileExt)
{
    // The 10000 keeps the month's leading zero: 5 April gives 10405, the tail is
    // "10405_2017_qkd.bak", and mid(1) drops the 1. After the calendar year this reads
    // "20170405_2017_qkd.bak".
    const QString tail = QStringLiteral("%1_%2_%3.bak")
                             .arg(QString::number(10000 + today.month() * 100 + today.day()), QString::number(year),
                                  dataFileExt);
    return FileNameFromTitle(unitName) + QString::number(today.year()) + tail.mid(1);
}

QString UnloadFilePath(const QString& yearFilePath)
{
    return yearFilePath + QStringLiteral(".bak");
}

bool RunAutoBackup(const BackupSession& session, bool scheduled, QString* outPath)
{
    int mode = 1;
    int interval = 1;
    QString folder;
    LoadBackupSettings(session.settingsKey, mode, interval, folder);
    // The off switch and the interval bind scheduled runs only; a backup before an operation goes
    // ahead regardless. Returns from here down to the folder's creation leave outPath untouched.
    if (scheduled && mode == 0) {
        return false;
    }
    CDaoDatabase* db = session.yearDb;
    // One moment for the day kept and the time in the file's name.
    const QDateTime now = ClockNow();
    const QString today = DateToYmd(now);
    try {
        QString last = ParamRec(db).GetValue(ParamCode::Switches, ParamCode::LastBackupNumber);
        // A stored day that is no date counts as none: it would hold every
        // later backup off.
        QString checked = last;
        // CheckDateText works on a copy, so DaysBetween gets the day as it was stored.
        if (last.size() != 8 || CheckDateText(checked) != 0) {
            if (scheduled) {
                // Noting today starts the interval: a weekly schedule makes its first file 7 days
                // on. The result is true although no file exists.
                StoreLastBackupDate(db, today);
                return true;
            }
        } else if (scheduled && !IsBackupDue(interval, DaysBetween(last, today, false))) {
            return false;
        }
    } catch (const CDaoException& e) {
        fw::ReportException(e);
        return false;
    }

    // The folder may not exist yet, the default one included, so it is made before anything is
    // saved into it.
    CPathChecker().CreateFolderChain(folder);
    QString path;
    bool saved = false;
    {
        CLxMDBBak backup(db, session.identity);
        // The time runs to the second, so only a second backup of the same unit and code within
        // one second, or a file put there otherwise, leads to the overwrite question.
        path = AutoBackupFileName(folder, session.identity.unitName, backup.m_identCode.trimmed(),
                                  TimeText(now, QStringLiteral("%Y%m%d%H%M%S")), session.identity.year, session.dataFileExt);
        // Asked before the wait notice opens. On No the stored day stays as it was, so a scheduled
        // backup is due again at the next login.
        if (!MayWriteBackupAt(path, AskUser)) {
            if (outPath) {
                outPath->clear();
            }
            return false;
        }
        const std::unique_ptr<WaitPopup> wait = ShowWait();
        saved = backup.SaveToFile(path);
        if (!saved) {
            ShowUserMessage(backup.Message());
        }
    }
    // The day is kept as soon as the file is whole: the message that follows
    // may stay open for as long as the user leaves it.
    if (saved) {
        // Unscheduled backups note the day too and so restart the interval. If storing fails, the
        // error is reported but the result stays true, because the file has been written.
        try {
            StoreLastBackupDate(db, today);
        } catch (const CDaoException& e) {
            fw::ReportException(e);
        }
    }
    if (outPath) {
        *outPath = saved ? path : QString();
    } else if (saved) {
        fw::AfxMessageBox((scheduled ? QStringLiteral("按例执行备份成功，备件：\n%1")
                                     : QStringLiteral("执行此操作前，已为你作了一次数据备份，备件：\n%1"))
                              .arg(path),
                          fw::MB_ICONINFORMATION);
    } else {
        fw::AfxMessageBox(scheduled ? QStringLiteral("按例执行备份失败！") : QStringLiteral("执行操作前备份数据失败！"),
                          fw::MB_ICONERROR);
    }
    return saved;
}

bool RunAutoBackup(bool scheduled, QString* outPath)
{
    CLxApp* app = GetApp();
    // Without an open year database there is nothing to back up: the answer is false, with no
    // message and outPath left alone.
    if (!app || !app->GetYearDatabase() || !app->GetYearDatabase()->IsOpen()) {
        return false;
    }
    return RunAutoBackup(AppBackupSession(*app), scheduled, outPath);
}

QStringList FindBackupFiles(const QString& folder, const QString& dataFileExt)
{
    QStringList files;
    if (folder.isEmpty()) {
        return files;
    }
    const QString ext = dataFileExt.toUpper();
    // Hidden and system files are listed too, so a backup whose name begins with a dot is still
    // found.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // suffix() is what follows the last dot and completeBaseName() all before it:
        // "东城(201)20170405_2017_qkd.bak" splits into "bak" and a name ending in "qkd". An unload
        // file such as "x.qkd.bak" matches as well.
        if (info.suffix().toUpper() == QLatin1String("BAK") && info.completeBaseName().toUpper().endsWith(ext)) {
            files << info.absoluteFilePath();
        }
    }
    // The iterator promises no order; sorting keeps the list the same from one search to the next.
    files.sort();
    return files;
}

QString FileSizeKiBText(const QString& path)
{
    // The division is done in whole numbers before the conversion, so it rounds down: 2047 bytes
    // show as 1 and 1023 as 0. A missing file has size 0.
    return FormatNumber(double(QFileInfo(path).size() / 1024), 0, 0, 0, true);
}
