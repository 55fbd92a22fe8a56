#pragma once
// The year files of an account set: one data file per accounting year in
// the account set's folder, named "<year>.<extension>". Making a new one
// (system tables and first rows, or the identity and carried tables of the
// nearest listed year), listing and deleting them, and the unit's identity
// kept in SYSTAB.
#include <QString>
#include <QStringList>

#include <functional>

class CDaoDatabase;
class CLxApp;

// Whether the session's open check accepts a year file for operator 101.
using YearFileCheck = std::function<bool(const QString& path)>;

// The session's open check for operator 101, silent: the file opens for
// that operator, and the file has him.
bool AcceptsYearFile(const QString& path, const QString& extension);

// A typed account-set folder in its regular form: backslashes read as "/",
// a relative folder taken under the data root, "." and ".." resolved, and
// a "/" at the end. "" when the folder is empty, holds one of * : ? " < > |
// or two separators in a row, or is relative and leads out of the root.
QString NormaliseYearFolder(const QString& typed, const QString& dataRoot);
// NormaliseYearFolder, then every missing folder along the path created;
// "" when the folder is refused or a folder cannot be made.
QString PrepareYearFolder(const QString& typed, const QString& dataRoot);
// "<folder>/<year>.<extension>" as the folder names it (the extension in
// any letter case, DataFileInFolder), the folder with or without its final "/".
QString YearFilePath(const QString& folder, const QString& year, const QString& extension);

// The four-character titles of the writable, visible files "*.<extension>"
// (in any letter case) of the folder that the check accepts, sorted, each once.
QStringList ListYearFiles(const QString& folder, const QString& extension, const YearFileCheck& accept);
// A new year needs four characters, not below "1990" as a text, and no
// listed file of that year.
bool IsNewYearAllowed(const QString& year, const QStringList& listedYears);

// How far back FindPreviousYearFile looks.
constexpr int kYearJustBefore = 1;
constexpr int kCarrySourceReach = 10;

// The year file before year in the account set's folder: the nearest of
// "<folder>/<y>.<extension>" for y = year - 1 down to year - reach that
// exists and that accept takes (any existing file without a check); ""
// when there is none. Every question about the year before is answered
// here; they differ only in how far back they look and what they accept:
// - whether a year continues the one just before it (reach 1, any file):
//   the opening rows' summary, "上年结转" rather than "期初余额", and the
//   treasury statements' figures of last year (COperEnv::GetAdjacentYearFile,
//   which asks the same of year + 1 for the books to end a year with its
//   carry to the next). A year skipped, or its file moved away, makes the
//   year a first one.
// - the year a carry takes from (kCarrySourceReach, the session's open
//   check, AcceptsYearFile): the year-end transfer's source; and, for a
//   depreciation card that came into its year before cards carried what
//   they were charged, the year whose journal says it.
// - the new year's carry chooses among the listed years, which are the
//   files the open check accepts (ChooseSourceYear): the nearest one below
//   the new year however far back, and for a year below every listed one
//   the earliest listed year, so that a new file is made from whatever the
//   folder holds.
QString FindPreviousYearFile(const QString& folder, int year, const QString& extension, int reach,
                             const YearFileCheck& accept = {});
// The year a new file copies from, of the listed years of the folder: the
// largest listed year below it, else the smallest listed year; "" when none
// is listed.
QString ChooseSourceYear(const QString& folder, const QStringList& listedYears, const QString& newYear,
                         const QString& extension);

// Into a new file that has its system tables: the source's unit identity
// for the new year (business month 0), the carried system tables, the
// business periods moved into the new year, and without the forms' last
// query texts (code 9000) and the parameters of code 6. All or nothing:
// false (the new file as it was) when the source has no identity row or a
// copy fails; engine errors are caught the same way. Writes log entry 5.
bool CopyPreviousYearInfo(CDaoDatabase* source, CDaoDatabase* target, const QString& newYear);
// A business-period date "YYYYMMDD" moved by whole years, month and day
// kept; 29 February becomes the 28th in a year without it. Other texts
// come back as they are.
QString ShiftPeriodDate(const QString& date, int years);

// The name a new year file is built under beside its own.
QString NewYearFileBuildPath(const QString& path);

// The outcome of making a new year file.
struct NewYearFileResult {
    // SessionFileChanged: the new year is in the session's folder or copies
    // the session's year, and the file at the session's path is no longer
    // the one logged into (error says so); nothing was made.
    enum Status { Created, CreateFailed, SourceOpenFailed, CopyFailed, SessionFileChanged };
    Status status = CreateFailed;
    QString path;         // the new file
    QString sourceYear;   // the year copied from; "" for a first file
    QString sourcePath;
    QString error;        // the engine's text of a failure, if any
};

// Makes "<folder><year>.<extension>" (folder as PrepareYearFolder gives it):
// the system tables with every module's tables, then either the first rows
// (no listed year) or CopyPreviousYearInfo from the chosen source year. The
// file is built as NewYearFileBuildPath and takes its name only when whole,
// so that the name never holds a half-made file, whenever the work stops; a
// build file an earlier attempt left is removed first. A file that fails at
// any step is removed again; an existing file is never touched. The new file
// is left closed.
NewYearFileResult CreateYearFile(CLxApp& app, const QString& folder, const QString& year,
                                 const QString& extension, const QStringList& listedYears);

// Deletes a year file nobody has open: the session's own file and a file
// another program holds are refused (false), as is a missing file.
bool DeleteYearFile(const QString& path);

// Writes the unit's identity into SYSTAB of the year file.
void UpdateUnitIdentity(CDaoDatabase* db, const QString& unitName, const QString& identCode,
                        const QString& supervisor, const QString& representative);
// A typed name without blanks, tabs and line ends at either end.
QString TrimIdentityText(const QString& text);
