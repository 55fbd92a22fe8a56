#pragma once
// Backups of the open year file: the settings of the automatic backup in the
// per-user registry, the names of backup files, the decision whether a
// scheduled backup is due, the automatic backup itself and the search for
// restorable files.
#include "core/FileHelpers.h"
#include "core/UserMessage.h"
#include "shell/CLxMDBBak.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CDaoDatabase;
class CLxApp;

// What backups need of the open session.
struct BackupSession {
    CDaoDatabase* yearDb = nullptr;
    // Product id, accounting year, unit name, operator name and number.
    BackupIdentity identity;
    QString dataFileExt;                  // "qkd"
    QString settingsKey;                  // "Software\DuVoru\<product id>\<version>"
    CDaoDatabase* settingsDb = nullptr;   // the installation settings (last folder chosen)
    // The tables of a new year file: a restore builds them before the rows arrive.
    std::function<void(CDaoDatabase*)> createTables;
    // One operation-log entry (code, text); none: nothing is logged.
    std::function<void(int, const QString&)> writeLog;
    // One entry (code, text) kept in a file that is to take the year file's
    // place (a restored one), owed to the log; none: nothing is kept.
    std::function<void(CDaoDatabase*, int, const QString&)> keepLog;
};

// The values the application knows: product id, data-file extension,
// settings key and database, table creation. The session adds its year
// database, year, unit and operator.
BackupSession AppBackupSession(CLxApp& app);
// The same of the running application; none without an application.
std::optional<BackupSession> CurrentBackupSession();

// The default folder: the default data folder followed by "/备份".
QString DefaultBackupFolder();
// Mode (0 off, else on), interval (0 daily, 1 weekly, 2 monthly, else every
// login) and folder; the defaults 1, 1 and the default folder where a value
// is missing, an empty folder included.
void LoadBackupSettings(const QString& settingsKey, int& mode, int& interval, QString& folder);
// Stores only the values that differ from the defaults; the folder without
// trailing separators.
void SaveBackupSettings(const QString& settingsKey, int mode, int interval, const QString& folder);

// Whether a scheduled backup is due after that many days since the last one.
bool IsBackupDue(int interval, int days);

// The name of a unit's backup: the unit's name as a file name holds it
// (UnitNameInFileName), then the unit's code between parentheses, then the
// date (or time), the year and the edition ("东城(201)20170405_2017_qkd.bak").
// The code tells apart the backups of units whose names are alike (never
// set, shared, or alike as file names) made in one folder at one time.
QString UnitBackupFileName(const QString& unitName, const QString& unitCode, const QString& date, int year,
                           const QString& edition);
// The unit's name as the names of its backups hold it: FileNameFromTitle,
// without leading dots, so that the file stays in its folder and shows.
QString UnitNameInFileName(const QString& unitName);
// "<folder>/" + UnitBackupFileName of the unit and its code (the year
// file's identification code) with now as "%Y%m%d%H%M%S".
QString AutoBackupFileName(const QString& folder, const QString& unitName, const QString& unitCode,
                           const QString& nowText, int year, const QString& dataFileExt);
// Whether a backup may be written at the path: yes where no file is, else
// only on a Yes of ask to "“<path>”已存在，覆盖它吗？" (never without an asker).
bool MayWriteBackupAt(const QString& path, const UserQuestion& ask);
// The name a copy made in the dialog proposes: unit, calendar year, then
// "%d_%d_%s.bak" of 10000 + month * 100 + day, the accounting year and the
// extension without its first character.
QString DefaultCopyName(const QString& unitName, const QDate& today, int year, const QString& dataFileExt);
// The file a backup unloads into, beside the year file: the year file's
// path with ".bak" appended.
QString UnloadFilePath(const QString& yearFilePath);

// The automatic backup. Scheduled (at every login): when it is switched on
// and the interval has passed since the last one (the first login only
// notes the day). Unscheduled: at once, before an operation. With outPath
// no message is shown and the file's name is given there. A file of the
// backup's name is replaced only on the user's Yes; on No nothing is written
// and nothing more told. TRUE when a backup was written, or the first
// login's day was noted.
bool RunAutoBackup(const BackupSession& session, bool scheduled, QString* outPath = nullptr);
// The same for the application's session.
bool RunAutoBackup(bool scheduled, QString* outPath = nullptr);

// Files below the folder, subfolders included, with the extension BAK whose
// name without extension ends with the data-file extension (both without
// regard to case), by full path in order.
QStringList FindBackupFiles(const QString& folder, const QString& dataFileExt);


// A file's size in whole kilobytes with thousands separators.
QString FileSizeKiBText(const QString& path);
