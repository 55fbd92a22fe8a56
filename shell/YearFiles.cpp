/*
 * Finds, checks, creates and deletes the year files of a folder, each titled by a year of four
 * characters. CreateYearFile builds a new file under another name and creates its system tables.
 * It then adds either first rows or, through ChooseSourceYear and CopyPreviousYearInfo, the data
 * of a listed year, and puts the file in place only when all of this has worked. The folder
 * functions answer an unusable folder with an empty string, and callers have to test for it before
 * they build a path.
 */
#include "shell/YearFiles.h"

#include "core/CPathChecker.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/PathHelpers.h"
#include "core/RecordTable.h"
#include "core/TextHelpers.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QChar kSeparator = QLatin1Char('/');

// Gives a joined path exactly one separator at the seam. An empty folder would become the root, so
// it has to be ruled out beforehand.
QString WithSeparator(const QString& folder)
{
    return folder.endsWith(kSeparator) ? folder : folder + kSeparator;
}

// The text of the version stamp: the version code left-aligned in four
// characters, then the build number.
QString VersionStamp(const CLxApp& app)
{
    // Version 12 with build 345 gives "12  345": the padding starts the build number at the fifth
    // character for codes of up to four digits.
    return QString::number(app.GetVersionCode()).leftJustified(4, QLatin1Char(' '))
        + QString::number(app.GetBuildNumber());
}

} // namespace

bool AcceptsYearFile(const QString& path, const QString& extension)
{
    // Opening is not enough: the session must also have taken on the administrator's number. The
    // session object is a temporary one and ends with the call.
    COperEnv env;
    return env.Open(path, kAdministratorNo, false, extension) && env.GetOperatorNo() == kAdministratorNo;
}

// Only works on the text and creates nothing. With the root /data, the text a\b gives /data/a/b/,
// while . and ../x are refused because they are the root itself or lie outside it.
QString NormaliseYearFolder(const QString& typed, const QString& dataRoot)
{
    QString folder = typed;
    // Comes first, so that the tests below need to know only one separator.
    folder.replace(QLatin1Char('\\'), kSeparator);
    if (folder.isEmpty()) {
        return QString();
    }
    // The colon also shuts out drive letters, as in C:\a.
    static const QString forbidden = QStringLiteral("*:?\"<>|");
    for (const QChar c : folder) {
        if (forbidden.contains(c)) {
            return QString();
        }
    }
    // A network path such as \\server\share has become //server/share by now and is refused here.
    if (folder.contains(QStringLiteral("//"))) {
        return QString();
    }
    // An absolute path stands on its own and dataRoot plays no part. cleanPath drops an ending
    // separator, so it is put back.
    if (folder.startsWith(kSeparator)) {
        return WithSeparator(QDir::cleanPath(folder));
    }
    // A plain name is a folder of the data root, never of the file system's
    // root or of the working folder; ".." may not lead out of the root.
    const QString root = QDir::cleanPath(dataRoot);
    // A relative or empty root would make the result depend on the working folder.
    if (!root.startsWith(kSeparator)) {
        return QString();
    }
    const QString under = QDir::cleanPath(WithSeparator(root) + folder);
    // cleanPath has resolved any ".." by now. The comparison includes the separator because /data2
    // begins with /data too: with the root /data, the text ../data2 must not pass.
    if (under == root || !under.startsWith(WithSeparator(root))) {
        return QString();
    }
    return WithSeparator(under);
}

QString PrepareYearFolder(const QString& typed, const QString& dataRoot)
{
    const QString folder = NormaliseYearFolder(typed, dataRoot);
    if (folder.isEmpty()) {
        return QString();
    }
    if (!QFileInfo(folder).isDir()) {
        CPathChecker checker;
        // The disk is looked at again after the creation, since only a folder that is really there
        // counts. A refused name and a failed creation both give the empty string.
        if (checker.CreateFolderChain(folder) != CPathChecker::NameOk || !QFileInfo(folder).isDir()) {
            return QString();
        }
    }
    return folder;
}

QString YearFilePath(const QString& folder, const QString& year, const QString& extension)
{
    return DataFileInFolder(WithSeparator(folder), year, extension);
}

QStringList ListYearFiles(const QString& folder, const QString& extension, const YearFileCheck& accept)
{
    QStringList years;
    if (folder.isEmpty()) {
        return years;
    }
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString title = file.completeBaseName();
        // These tests come before accept, which may have to open the file. A title already listed
        // is passed over, so two files that differ only in their extension give one year.
        if (title.size() != 4 || !IsDataFileExtension(file.suffix(), extension) || !file.isWritable()
            || years.contains(title)) {
            continue;
        }
        // An empty accept lists nothing here, whereas FindPreviousYearFile takes an empty accept
        // as consent.
        if (accept && accept(file.absoluteFilePath())) {
            years.append(title);
        }
    }
    years.sort();
    return years;
}

bool IsNewYearAllowed(const QString& year, const QStringList& listedYears)
{
    // With four digits on both sides the order of the texts is the order of the numbers: 1989 is
    // refused and 1990 allowed.
    return year.size() == 4 && year >= QLatin1String("1990") && !listedYears.contains(year);
}

QString FindPreviousYearFile(const QString& folder, int year, const QString& extension, int reach,
                             const YearFileCheck& accept)
{
    // The nearest year wins. For 2024 and a reach of 10 the loop tries 2023 down to 2014; a reach
    // of 0 or less tries none.
    for (int candidate = year - 1; candidate >= year - reach; --candidate) {
        const QString path = YearFilePath(folder, QString::number(candidate), extension);
        if (QFileInfo(path).isFile() && (!accept || accept(path))) {
            return path;
        }
    }
    return QString();
}

// Takes the nearest listed year below the new one or, when none lies below, the earliest listed.
// With 2019 and 2021 listed, 2024 gets 2021. For 2015 the reach is -4, the search tries nothing,
// and 2019 is taken although it is later.
QString ChooseSourceYear(const QString& folder, const QStringList& listedYears, const QString& newYear,
                         const QString& extension)
{
    if (listedYears.isEmpty()) {
        return QString();
    }
    QStringList sorted = listedYears;
    sorted.sort();
    const int year = newYear.toInt();
    const QString below = FindPreviousYearFile(folder, year, extension, year - sorted.first().toInt(),
                                               [&sorted](const QString& path) {
                                                   return sorted.contains(QFileInfo(path).completeBaseName());
                                               });
    return below.isEmpty() ? sorted.first() : QFileInfo(below).completeBaseName();
}

// Moves a date of the form YYYYMMDD by whole years and limits the day to the length of the new
// month, so 20240229 moved by 1 gives 20250228. Text of another length, with parts that are not
// numbers or with a month outside 1 to 12 comes back unchanged.
QString ShiftPeriodDate(const QString& date, int years)
{
    if (date.size() != 8) {
        return date;
    }
    bool ok = false;
    const int year = date.left(4).toInt(&ok);
    // toInt overwrites ok, so each part is converted only while ok still holds; otherwise a
    // readable day would hide an unreadable year.
    const int month = ok ? date.mid(4, 2).toInt(&ok) : 0;
    const int day = ok ? date.mid(6, 2).toInt(&ok) : 0;
    if (!ok || month < 1 || month > 12) {
        return date;
    }
    const int newYear = year + years;
    const int lastDay = DaysInMonth(newYear, month);
    return QStringLiteral("%1%2%3")
        .arg(newYear, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(qMin(day, lastDay), 2, 10, QLatin1Char('0'));
}

// Expects a target whose system tables exist already. Database errors become false without a text,
// while other exceptions pass on to CreateYearFile. All rows are written in one transaction, and
// each failure leaves before Commit.
bool CopyPreviousYearInfo(CDaoDatabase* source, CDaoDatabase* target, const QString& newYear)
{
    CLxApp* app = GetApp();
    bool ok = false;
    const int year = newYear.toInt(&ok);
    if (!app || !ok) {
        return false;
    }
    try {
        LX_Dbset identity(0, 0, 7, source);
        // The order here fixes the numbers used below: t[0] is NA, t[3] is JT, t[6] is PY. This
        // list, the SELECT and the values of the INSERT have to change together.
        identity.m_textNames = {QStringLiteral("NA"), QStringLiteral("KJ"), QStringLiteral("AN"), QStringLiteral("JT"),
                                QStringLiteral("T1"), QStringLiteral("T13"), QStringLiteral("PY")};
        identity.Open(dbOpenDynaset, QStringLiteral("SELECT TRIM(NA) As NA,TRIM(KJ) As KJ,TRIM(AN) As AN,TRIM(JT) As JT,"
                                                    "TRIM(T1) As T1,TRIM(T13) As T13,TRIM(PY) As PY FROM SYSTAB"));
        if (identity.IsEOF()) {
            return false;
        }
        const QStringList t = identity.m_texts;
        identity.Close();
        // An unreadable year gives 0, and the periods are then carried over without a shift.
        const int sourceYear = t[6].toInt();

        DbTransaction transaction(target);
        // PY receives the new year in place of t[6], and MM starts at 0; the other columns keep
        // the source's texts.
        target->Execute(QStringLiteral("INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES(?,?,?,?,0,?,?,?)"),
                        dbFailOnError, {t[0], t[1], t[2], year, t[3], t[4], t[5]});
        if (!app->CopyCarriedTables(source, target)) {
            return false;
        }
        // Comes after CopyCarriedTables because the rows changed here are the ones it brought
        // over.
        if (TableExists(target, ParamRec::Table()->Name())) {
            ParamRec param(target);
            QList<ParamRec> periods;
            param.LoadList(4, periods);
            for (const ParamRec& row : periods) {
                // The shift is the real distance between the years: from 2021 to 2024 it is 3, and
                // it is negative when ChooseSourceYear had to take a later year.
                const QString moved = sourceYear > 0 ? ShiftPeriodDate(row.CsVal, year - sourceYear) : row.CsVal;
                if (moved != row.CsVal) {
                    param.SetValue(ParamCode::BusinessPeriods, row.CsN, moved);
                }
            }
            param.DeleteAll(ParamCode::QueryTexts);
            param.DeleteAll(ParamCode::DroppedAtNewYear);
            // The source's stamp came with its parameters; the file is this program's.
            param.Delete(ParamCode::VersionStamp, ParamCode::StampNumber);
            ParamRec stamp;
            stamp.Set(ParamCode::VersionStamp, ParamCode::StampNumber, QString::number(0), VersionStamp(*app));
            param.Insert(stamp);
            // And so did the source's maker: the new file records its own alone.
            param.Delete(ParamCode::VersionStamp, ParamCode::ConfigurationNumber);
            ParamRec maker;
            maker.Set(ParamCode::VersionStamp, ParamCode::ConfigurationNumber, QString(), app->GetDataFileExt().toLower());
            param.Insert(maker);
        }
        // The new file is put in place whole by one rename, which no
        // transaction takes in: its making is logged by the file itself,
        // kept with its rows for its own log, which gets it when the file
        // is first logged into (under that session's task).
        WriteLog(5, QStringLiteral("建立年数据文件：") + newYear, {LogCarrier::NewYearFile, target});
        transaction.Commit();
    } catch (const CDaoException&) {
        return false;
    }
    return true;
}

// Only the end of the name differs, so the build file lies in the same folder as the final one and
// can be put in place by a rename.
QString NewYearFileBuildPath(const QString& path)
{
    return path + QStringLiteral("_lxNew");
}

NewYearFileResult CreateYearFile(CLxApp& app, const QString& folder, const QString& year,
                                 const QString& extension, const QStringList& listedYears)
{
    NewYearFileResult result;
    result.path = YearFilePath(folder, year, extension);
    // Set in advance, so the early returns below report a failure without setting a status of
    // their own.
    result.status = NewYearFileResult::CreateFailed;
    if (QFileInfo::exists(result.path)) {
        return result;
    }
    // A year of the session's own account set is made only while the file
    // logged into is still at its path: moved away, it would leave the
    // folder looking empty, and a first year's file would be made instead
    // of the one that carries the session's year.
    COperEnv& session = app.GetOperEnv();
    // Makes paths absolute and tidy so that they can be compared as texts; symbolic links are not
    // followed.
    const auto cleaned = [](const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); };
    const bool sessionsFolder = session.IsDatabaseOpen() &&
                                cleaned(QFileInfo(session.GetDatabase()->GetName()).absolutePath()) == cleaned(folder);
    UserMessage moved;
    if (sessionsFolder && !IsLoggedFileInPlace(session.GetDatabase(), session.GetFilePath(), &moved)) {
        result.error = moved.text;
        result.status = NewYearFileResult::SessionFileChanged;
        return result;
    }
    // Built under another name and put in place whole. What an attempt that
    // was cut off left there goes; a file another program is building stays,
    // and this attempt is refused.
    const QString building = NewYearFileBuildPath(result.path);
    if (!RemoveDatabaseFile(building)) {
        return result;
    }
    CDaoDatabase db;
    // Closes the new file before removing it, as it would still be in use otherwise. It returns a
    // copy of result, so an error text has to be set before the call.
    auto fail = [&](NewYearFileResult::Status status) {
        db.Close();
        RemoveDatabaseFile(building);
        result.status = status;
        return result;
    };
    // The file must be closed before it can be renamed. If the renaming fails, the build file is
    // removed through fail.
    auto place = [&]() {
        db.Close();
        try {
            PlaceNewDatabaseFile(result.path, building);
        } catch (const CDaoException& e) {
            result.error = e.GetErrorMessage();
            return fail(NewYearFileResult::CreateFailed);
        }
        result.status = NewYearFileResult::Created;
        return result;
    };
    if (!CreateDatabase(&db, building)) {
        return fail(NewYearFileResult::CreateFailed);
    }
    try {
        app.CreateSystemTables(&db);
        // Without a listed year there is nothing to copy: the file gets its first rows and is
        // finished here.
        if (listedYears.isEmpty()) {
            app.InsertInitialRows(&db, year.toInt());
            return place();
        }
    } catch (const CDaoException& e) {
        result.error = e.GetErrorMessage();
        return fail(NewYearFileResult::CreateFailed);
    } catch (const std::exception& e) {
        result.error = QString::fromLocal8Bit(e.what());
        return fail(NewYearFileResult::CreateFailed);
    }

    // Year and path of the source go into the result before anything can fail, so the caller can
    // name them in either case.
    result.sourceYear = ChooseSourceYear(folder, listedYears, year, extension);
    result.sourcePath = YearFilePath(folder, result.sourceYear, extension);
    // The session's own year is copied only while the file at its path is
    // still the one logged into.
    const bool sessionsYear =
        session.IsDatabaseOpen() && cleaned(result.sourcePath) == cleaned(session.GetDatabase()->GetName());
    if (sessionsYear && !IsLoggedFileInPlace(session.GetDatabase(), session.GetFilePath(), &moved)) {
        result.error = moved.text;
        return fail(NewYearFileResult::SessionFileChanged);
    }
    CDaoDatabase source;
    if (!OpenDatabase(&source, result.sourcePath)) {
        return fail(NewYearFileResult::SourceOpenFailed);
    }
    // The check above ran before the source was opened. This one compares the file actually
    // opened, so an exchange in between is noticed too.
    if (sessionsYear && source.FileIdentity() != session.GetDatabase()->FileIdentity()) {
        result.error = NotTheLoggedFileText(result.sourcePath);
        return fail(NewYearFileResult::SessionFileChanged);
    }
    bool copied = false;
    try {
        // A plain false brings no error text; one is set only for an exception that
        // CopyPreviousYearInfo let through.
        copied = CopyPreviousYearInfo(&source, &db, year);
    } catch (const std::exception& e) {
        result.error = QString::fromLocal8Bit(e.what());
    }
    if (!copied) {
        return fail(NewYearFileResult::CopyFailed);
    }
    source.Close();
    return place();
}

bool DeleteYearFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        return false;
    }
    // The file may be removed only while nobody has it open, as a file in
    // use cannot be deleted where it is shared; an exclusive open tells.
    COperEnv::CloseKeptFile();
    {
        // The probe has a block of its own, so it is gone before the removal and does not hold the
        // file itself.
        CDaoDatabase probe;
        try {
            probe.Open(path, true, false, QStringLiteral(";pwd=") + StandardPasswordText());
        } catch (const CDaoException& e) {
            // Only this error stops the deletion. A file that cannot be opened for another reason,
            // such as a damaged one, still goes on to be removed.
            if (e.ErrorCode() == 3045) {
                return false;
            }
        }
    }
    return QFile::remove(path);
}

void UpdateUnitIdentity(CDaoDatabase* db, const QString& unitName, const QString& identCode,
                        const QString& supervisor, const QString& representative)
{
    // There is no WHERE, so the change applies to each row of the table. The values follow the
    // order NA, AN, KJ, T1, which puts the supervisor third. A transaction is the caller's task,
    // as in YearFileInfoDialog::ValidateOK.
    db->Execute(QStringLiteral("Update Systab Set NA=?,AN=?,KJ=?,T1=?"), dbFailOnError,
                {unitName, identCode, supervisor, representative});
}

QString TrimIdentityText(const QString& text)
{
    // Tabs and line ends count as padding along with blanks; the dialog's check for empty names
    // relies on this.
    return TrimChars(text, u" \t\r\n");
}
