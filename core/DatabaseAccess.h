#pragma once
// Opening, creating and re-keying the system's password-protected data files,
// one-value queries, row copies between files and the existence tests for
// tables and columns.
#include "core/UserMessage.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DaoTypes.h"

#include <QString>
#include <QStringList>

// The installation's database passwords: the ordered list (two entries, the
// first is the standard password every new and re-keyed file gets) and the
// legacy password tried first by OpenAndRekeyDatabase. Secrets: never written
// to a log or shown. The installation settings replace the built-in defaults.
struct DbPasswordSettings {
    QStringList passwords;
    QString legacyPassword;
};
void SetDbPasswordSettings(const DbPasswordSettings& settings);
// Takes the installation's values from the machine-wide settings key
// "Software\DuVoru\Quorel" (DbPassword1, DbPassword2, DbLegacyPassword);
// a value that is missing or empty keeps the one in force.
void LoadDbPasswordSettings();

// TRUE when the database is open afterwards (at once when it already is, on
// whatever path): the file opened shared and writable with the first password
// of the list that fits. Never throws.
bool OpenDatabase(CDaoDatabase* db, const QString& path);
// What the engine said of a file it would not open: its error number and text.
struct DbOpenError {
    int code = 0;
    QString text;
};
// As OpenDatabase; a failure leaves the engine's reason in error, the one of
// the attempts that tells most (a file in use or damaged rather than a
// password that does not fit).
bool OpenDatabase(CDaoDatabase* db, const QString& path, DbOpenError* error);
// As OpenDatabase, but read-only: nothing can be written through it.
bool OpenDatabaseReadOnly(CDaoDatabase* db, const QString& path);
// The same; a failure leaves the engine's reason in error, as OpenDatabase's does.
bool OpenDatabaseReadOnly(CDaoDatabase* db, const QString& path, DbOpenError* error);
// As OpenDatabase, but exclusively: FALSE while anyone else has the file
// open, and others are kept out until it is closed. Never throws.
bool OpenDatabaseExclusive(CDaoDatabase* db, const QString& path);
// Starts deriving the page key the file has with the standard password on a
// thread of its own, for a file the program will open soon. Never throws.
void PrepareDatabaseKey(const QString& path);
// Closes an open database and opens the same file again with OpenDatabase.
bool ReopenDatabase(CDaoDatabase* db);
// Creates a new file (never over an existing one) with the standard password,
// left open. Never throws.
bool CreateDatabase(CDaoDatabase* db, const QString& path);
// A file that holds nothing secret (the installation settings, the engine's
// self-test) has no password, so that opening it derives no page key.
// Creates one (never over an existing file), left open exclusively.
bool CreateUnprotectedDatabase(CDaoDatabase* db, const QString& path);
// Opens one shared and writable: without password, else, for a file made
// with a password, as OpenDatabase. Never throws.
bool OpenUnprotectedDatabase(CDaoDatabase* db, const QString& path);
// Whether the file at the path of a database opened at login (the
// session's year file, its log) is still the very file it has open: an
// operation that replaces or rewrites the whole file asks first. Not when
// the file was moved away or removed, another was moved over its name or
// copied into it, or the database was let go (none, or closed): why then
// holds the refusal, NotTheLoggedFileText of the path (the one the session
// knows, for a database no longer open).
bool IsLoggedFileInPlace(const CDaoDatabase* db, const QString& path, UserMessage* why = nullptr);
// The refusal of an operation on a file that is no longer the one logged
// into, saying to log in again.
QString NotTheLoggedFileText(const QString& path);
// Gives the open file the standard password: reopens it exclusively with the
// legacy password or a listed one, re-keys it when needed and reopens it
// shared; a file others hold open is only reopened shared. Never throws.
// False, with nothing re-keyed, when the file at the path is no longer the
// one open (moved away, or another put there): the database is then left
// open as it was, or closed when the other file was found on reopening.
bool OpenAndRekeyDatabase(CDaoDatabase* db);
// TRUE when the engine accepted the change of password. Never throws.
bool ChangeDatabasePassword(CDaoDatabase* db, const QString& oldPassword, const QString& newPassword);
// Fills the array with the configured passwords in order; returns their number.
int BuildPasswordList(QStringList& out);
QString StandardPasswordText();

// The first row's "Expr1000" of a one-value query: 0, 0.0 or "" without a row;
// a NULL reads as the pseudo-null, a text loses its trailing white space.
// Only the first row is read. Engine errors reach the caller.
int SelectLong(CDaoDatabase* db, const QString& sql);
int SelectLong(CDaoDatabase* db, const QString& sql, const JetParams& params);
double SelectDouble(CDaoDatabase* db, const QString& sql);
double SelectDouble(CDaoDatabase* db, const QString& sql, const JetParams& params);
QString SelectText(CDaoDatabase* db, const QString& sql);
QString SelectText(CDaoDatabase* db, const QString& sql, const JetParams& params);

// Told about every row CopyTableRows handles, so that a progress dialog can
// advance; keyText holds each key value followed by two blanks (empty
// without key columns).
class CopyProgress {
public:
    virtual ~CopyProgress() = default;
    virtual void Step(const QString& keyText) = 0;
};

// Copies every row of the table into the same table of the destination,
// skipping rows whose key values exist there already. Only integer, long,
// double and text columns can be copied. All rows or none: on failure the
// destination is left as it was and the result is FALSE. NULLs stay NULL.
bool CopyTableRows(CDaoDatabase* source, CDaoDatabase* destination, const QString& table, CopyProgress* progress,
                   int nKeys, const QStringList& keyNames);
// Copies every user table of one file into the same tables of another, in
// one transaction. "" on success, else the text to show.
QString CopyDatabaseRows(const QString& sourcePath, const QString& destinationPath);
// The same between two open databases (the source may be held exclusively).
QString CopyDatabaseRows(CDaoDatabase* source, CDaoDatabase* destination);

// Table and column names compare without regard to case. FieldExists on a
// missing table throws CDaoException 3265; TableExists sees system tables too.
bool FieldExists(CDaoDatabase* db, const QString& table, const QString& column);
bool TableExists(CDaoDatabase* db, const QString& table);
// An index of the table by its name, without regard to case; the table must exist.
bool IndexExists(CDaoDatabase* db, const QString& table, const QString& index);
