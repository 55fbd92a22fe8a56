#pragma once
// A database file opened through the engine: the year files, the settings
// database, logs and exchange files. Statements are the engine's SQL dialect;
// failures throw CDaoException.
#include "platform/jet/DaoTypes.h"

#include <QString>

#include <memory>

class CDaoWorkspace;
class JetConnection;

class CDaoDatabase {
public:
    CDaoDatabase();
    ~CDaoDatabase(); // closes an open database
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Opens an existing file. connect is the connect string: ";pwd=<password>"
    // (everything after "pwd=" is the password) or empty for none. Shared opens
    // coexist; an exclusive open fails while anyone else has the file open, and
    // keeps others out. 3024 missing file, 3044 bad folder, 3031 wrong password,
    // 3045 file in use, 3343 not a database.
    void Open(const QString& path, bool exclusive = false, bool readOnly = false, const QString& connect = {});
    // Creates a new file without password (3204 when the path exists) and leaves
    // it open exclusively. The file is encrypted from its first page on.
    void Create(const QString& path, const QString& locale = QString::fromLatin1(dbLangGeneral), int options = 0);
    void Close();
    // Takes the other database's open file over, as if this one had opened
    // it (its catalog, kept statements and copies come along); the other is
    // left closed. 3219 when this one is open, the other is not, or a
    // transaction of the other's is under way.
    void TakeOver(CDaoDatabase& other);
    bool IsOpen() const;
    // An idle shared open stops keeping others from taking the file alone,
    // and stays open; 3219 for an exclusive open or within a transaction.
    // Rejoin is false when the open can no longer be used as it was
    // (another program holds the file alone, replaced it or re-keyed it
    // meanwhile): it is then closed.
    void StandAside();
    bool Rejoin();
    // The full path of the open file.
    QString GetName() const;
    // What tells the open file from any other file, whatever its name: the
    // salt of its page key, which a byte copy keeps and every file made
    // anew gets afresh; empty for a file without encryption or none open.
    QByteArray FileIdentity() const;
    // Whether the file at the open database's path is still the very file
    // it opened: false once the file was moved away or removed, another file
    // was moved over its name, or another file's bytes were copied into it
    // (the salt of its page key is no longer the one opened).
    bool IsStillAtItsPath() const;
    // What an engine error on this file adds when the file at its path is
    // no longer the one opened ("%1": the path); the layer's own note
    // until one is set. Nothing without an open file.
    void SetMovedNote(const QString& note);
    bool CanUpdate() const;
    bool IsExclusive() const;

    // Runs an action or definition statement. With dbFailOnError a failing
    // statement changes nothing and throws; without it, a statement refused for
    // its data (too wide, wrong type, out of range, duplicate) changes nothing
    // and only GetRecordsAffected() tells (0). Other failures always throw.
    void Execute(const QString& sql, int options = dbFailOnError);
    void Execute(const QString& sql, int options, const JetParams& params);
    int GetRecordsAffected() const;

    // The value in the first row of a select statement's result column named
    // so, without regard to case (a null QVariant for NULL); false when there
    // is no row. Only the first row is read. 3265 when no result column has
    // that name, 3219 for an action statement.
    bool QueryFirstValue(const QString& sql, const JetParams& params, const QString& column, QVariant& value);

    // Changes the database password; needs an exclusive open (3621) and the
    // current password (3031). "" stands for no password.
    void NewPassword(const QString& oldPassword, const QString& newPassword);
    // Whether the open file's database password is that one ("" for none).
    bool HasPassword(const QString& password) const;

    // Table definitions, sorted by name without regard to case; the storage
    // engine's own tables carry dbSystemObject.
    int GetTableDefCount();
    void GetTableDefInfo(int index, CDaoTableDefInfo& info, bool withRecordCount = false);

    // Transactions of this database's workspace (they span every open database).
    void BeginTrans();
    // Whether this file has joined the workspace's transaction under way (it
    // joins as a writer before its first change in it).
    bool InTransaction() const;
    void CommitTrans();
    void Rollback();

    CDaoWorkspace* m_pWorkspace;

    // How many times this process derived a file's page key from a password
    // (each costs tens of milliseconds).
    static long long KeyDerivations();
    // Starts deriving, on a thread of its own, the page key of the file at
    // path for that password, so that opening it later finds the key ready;
    // nothing for a file that needs none.
    static void PrepareKey(const QString& path, const QString& password);

    // For the layer's own classes.
    JetConnection* Connection() const;

private:
    friend class CDaoWorkspace;
    void Require() const;

    std::unique_ptr<JetConnection> m_connection;
    int m_recordsAffected = 0;
    int m_joinedLevel = 0; // workspace transaction levels begun on this file
};
