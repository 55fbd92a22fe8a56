#pragma once
// One open database file: the storage engine's handle, the lock file, the key,
// the catalog and the cache of translated and prepared statements. Internal to
// the database layer; CDaoDatabase is its public face.
#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetRows.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/JetStatementCache.h"
#include "platform/jet/OpenedFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <any>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// What a copy of rows read on one connection rests on: any commit of
// another connection, any row this connection changes and any change of the
// definitions give another stamp.
struct JetChangeStamp {
    long long dataVersion = -1;
    long long changes = -1;
    int schemaVersion = -1;
    bool operator==(const JetChangeStamp&) const = default;
};

class CDaoException;
class JetConnection : public JetCatalog {
public:
    ~JetConnection() override;

    static std::unique_ptr<JetConnection> Open(const QString& path, bool exclusive, bool readOnly,
                                               const QString& password);
    static std::unique_ptr<JetConnection> Create(const QString& path);
    // How many page keys were derived from passwords in this process.
    static long long KeyDerivations();
    // Starts deriving the page key the file has with that password on a
    // thread of its own; an opening that needs it meanwhile waits for it.
    static void PrepareKey(const QString& path, const QString& password);

    const QString& Path() const { return m_path; }
    // The engine's handle, for the layer's guards (JetQueryGuard).
    sqlite3* Handle() const { return m_db; }
    bool Exclusive() const { return m_exclusive; }
    bool ReadOnly() const { return m_readOnly; }
    // An idle shared open lets its share of the lock file go, so that
    // another program may take the file alone; the handle stays open.
    // StandAside refuses (3219) an exclusive open or one within a
    // transaction. Rejoin takes the share again and tells whether the handle
    // is still good: false while another program holds the file alone, or
    // when the file was replaced or can no longer be read with its key
    // meanwhile; the caller then closes it.
    void StandAside();
    bool Rejoin();
    bool StandsAside() const { return m_aside; }
    // The engine's salt the handle was keyed with: it tells one encrypted
    // file from another, copies of one file alike; empty for a plain file.
    const QByteArray& Salt() const { return m_opened.head.salt; }
    // Whether the file at the path is still the very file this connection
    // opened (IsStillOpenedFile).
    bool FileStillHere() const;
    // The note an error adds when the file at the path is no longer the one
    // this connection opened (moved away, or replaced by another); "%1" is
    // the path. A default note until one is set.
    void SetMovedNote(const QString& note) { m_movedNote = note; }

    // Statements of the engine's dialect (throw CDaoException with the statement set).
    JetRows Query(const QString& statement, const JetParams& params);
    // The value in the first row of a select statement's result column named
    // so (without regard to case); false when there is no row, 3265 when no
    // result column has that name. Only the first row is read.
    bool QueryFirst(const QString& statement, const JetParams& params, QStringView column, QVariant& value);
    // Runs an action or definition statement; returns the rows it changed.
    int Execute(const QString& statement, const JetParams& params, bool inTransaction);
    // Statements of the storage engine itself (transaction control).
    void ExecRaw(const char* sql);
    // Several reads as one transaction of the engine: the file is locked and
    // its definitions checked once for all of them. BeginRead starts one
    // when the connection is in none and tells whether it did; EndRead ends
    // the one it started. Nothing may write in between.
    bool BeginRead();
    void EndRead();
    // The reads of one stretch of work as one such transaction
    // (CDaoReadTogether): the file is locked and looked at once instead of
    // once per statement. Whatever writes on this connection ends it first,
    // and so do any wait for the user (EndEveryReadTogether, called by the
    // modal runner) and any wait of another connection of this program for
    // the file's lock, so that no one is kept from writing longer than the
    // reads take.
    bool BeginReadTogether();
    void EndReadTogether();
    bool ReadsTogether() const { return m_readTogether; }
    // Ends those of the calling thread, but for one connection's own.
    static void EndEveryReadTogether(const JetConnection* except = nullptr);
    // The storage engine's own text of a schema object (a trigger, an index)
    // by its exact name; empty when there is none.
    QByteArray StoredSql(const QString& name);

    // What the storage engine's check of the whole file finds wrong; empty
    // for a sound file.
    QStringList IntegrityProblems();

    void NewPassword(const QString& oldPassword, const QString& newPassword);
    // Whether the file's key is that password's ("" for a file without one).
    bool KeyedWith(const QString& password) const;

    // A statement of the engine's dialect prepared for one caller alone, for
    // walks and bulk runs that step it themselves (CDaoRowReader,
    // CDaoRowWriter); the caller finalizes it with sqlite3_finalize.
    sqlite3_stmt* PrepareOwn(const QString& statement, JetPlan::Kind& kind, int& params);
    void BindParams(sqlite3_stmt* stmt, const JetParams& params, int expected, const QString& statement)
    {
        Bind(stmt, params, expected, statement);
    }
    // The kept prepared statement of a select (its own one while the kept
    // one is stepped elsewhere), bound and stepped once, for a walk that
    // steps on by itself; rc is the first step's result. The walk gives it
    // back through EndOwnSelect while the connection lives (Life), and else
    // finalizes it.
    sqlite3_stmt* StartOwnSelect(const QString& statement, const JetParams& params, bool& kept, int& rc);
    void EndOwnSelect(const QString& statement, sqlite3_stmt* stmt, bool kept);
    std::weak_ptr<const char> Life() const { return m_life; }
    // Throws the error a failed step of a statement prepared by PrepareOwn gave.
    [[noreturn]] void RaiseStep(int rc, const QString& statement);

    // The page cache's limit as the storage engine keeps it: negative values
    // count KiB, positive ones pages.
    // Rows changed by the statements of this connection since it opened.
    long long TotalChanges() const;
    // The file's present stamp; false inside an open transaction, whose
    // rows may still be undone (a copy read then is not to be kept).
    bool ChangeStamp(JetChangeStamp& stamp);
    // A copy of rows a reader keeps for this connection under its own key,
    // with the stamp it was read at; it goes when the connection closes.
    struct KeptCopy {
        JetChangeStamp stamp;
        std::any value;
    };
    KeptCopy& Kept(const QString& key);
    int CacheSize();
    // A size set here stays until set again; the connection's own size
    // comes back when value is that size (as a CDaoCacheLimit restores it).
    void SetCacheSize(int value);
    // After a commit: a file grown past what its page cache was sized for
    // gets the cache an open of it would give, unless the size was set by
    // SetCacheSize; a rewrite of rows added in this session then does not
    // read its pages again and again.
    void FitCacheToFile();
    // While held (CDaoWholeUnit), statements in a transaction keep no undo
    // of their own: a failure undoes the whole transaction instead, and the
    // undo of a statement rewriting much of the file holds every page it
    // touches in memory.
    void HoldWholeUnit(bool held) { m_wholeUnits += held ? 1 : -1; }
    // Whether deleted rows and freed pages are overwritten: 0 no, 1 yes, 2
    // only on pages written anyway.
    int SecureDelete();
    void SetSecureDelete(int value);
    // Drops the table's indexes and returns the statements that make them again.
    QList<QByteArray> DropIndexes(const QString& table);
    // Runs statements of the storage engine's own SQL (index definitions DropIndexes gave).
    void ExecStorageSql(const QList<QByteArray>& statements);
    // A statement of the storage engine's own SQL, built by the layer; the
    // caller finalizes it.
    sqlite3_stmt* PrepareStorageSql(const QByteArray& sql)
    {
        EndReadTogether();
        m_schemaHeld = false;
        return Prepare(sql, QString());
    }
    // Copies the file page by page with the storage engine's backup into a
    // new file with the same key.
    void BackupTo(const QString& path);
    // Empties the write-ahead log into the file, so that the file alone
    // holds every commit; true when it does (at once for a file without
    // such a log), false while another user's work kept it from that.
    bool Checkpoint();

    const JetTable* FindTable(const QString& name) override;
    std::vector<const JetTable*> Tables();
    // Whether the file has the table (without regard to case), reading no
    // table's columns or indexes.
    bool HasTable(const QString& name);
    // The file's count of definition changes: it moves with every table,
    // column, index or trigger made, changed or dropped, by any program.
    int SchemaVersion();
    int RecordCount(const QString& table);

private:
    using Cached = JetStatementCache::Entry;

    JetConnection();
    // The engine's handle of the file Open prepared (its lock taken, what was
    // left beside it dealt with): keyed, probed and set up.
    static void OpenEngineHandle(JetConnection& opened, const QString& pathIn, bool readOnly, const QString& password);
    // The engine's busy handler: waits for another user's lock up to the
    // lock-wait limit, telling the notice once the wait has lasted a moment.
    static int WaitForLock(void* self, int count);
    // The engine's commit and rollback hooks.
    static int TransactionEnds(void* self);
    // Whether m_schemaVersion is known to be the file's without reading it.
    bool SchemaHeld() const;
    void Setup();
    // The journal of a writable open: the rollback journal, full syncs.
    void ChooseJournal();
    bool InWal();
    void Probe();
    void CloseHandle();
    void FinalizeAll();
    bool RetakeShare();
    void CheckSchema();
    void LoadTable(JetTable& t);
    // checkLater: a cached plan that depends on the definitions comes back
    // unchecked, and the caller checks them within its own read (SchemaChanged).
    Cached* Plan(const QString& statement, bool* checkLater = nullptr);
    // Whether the definitions changed since the plans were made (read inside
    // the running statement's transaction, it costs no lock).
    bool SchemaChanged();
    // The first step of a select statement whose plan may be out of date:
    // false (the statement released) when the definitions changed meanwhile
    // or the step failed, for the caller to plan and step it once more.
    bool FirstStep(Cached& cached, sqlite3_stmt* stmt, bool shared, bool check, int& rc);
    // Plans, binds and takes the first step of a select statement, planning
    // it again where the definitions changed meanwhile; the caller reads on
    // from rc and releases the statement.
    sqlite3_stmt* StartSelect(const QString& statement, const JetParams& params, Cached*& cached, bool& shared,
                              int& rc);
    sqlite3_stmt* Acquire(Cached& cached, const QString& statement, bool& shared);
    static void Release(Cached& cached, sqlite3_stmt* stmt, bool shared);
    sqlite3_stmt* Prepare(const QByteArray& sql, const QString& statement);
    void Bind(sqlite3_stmt* stmt, const JetParams& params, int expected, const QString& statement);
    [[noreturn]] void Raise(int rc, const QString& statement, const QByteArray& sql);
    // The engine's error as the layer tells it, with the moved note when the
    // file at the path is no longer the one opened.
    CDaoException Failure(int rc, const QString& text) const;
    void ExportTo(const QByteArray& newKey);
    enum SavepointStep { kBegin, kRelease, kUndo };
    void StatementSavepoint(SavepointStep step);

    sqlite3* m_db = nullptr;
    int m_lockFd = -1;
    QString m_path;
    QByteArray m_lockPath;
    bool m_exclusive = false;
    bool m_readOnly = false;
    QByteArray m_key;
    // The file the handle opened: its head (the engine's salt in its first
    // bytes) and where it lies.
    OpenedFile m_opened;
    QString m_movedNote;
    bool m_aside = false;
    // A read transaction begun by BeginReadTogether is open.
    bool m_readTogether = false;
    qint64 m_waitStartMs = 0;   // the present lock wait's start
    bool m_waitTold = false;

    int m_wholeUnits = 0;
    qint64 m_cacheKiB = 0;   // the cache this connection sized for its file
    bool m_cacheSetElsewhere = false;
    int m_schemaVersion = -1;
    // The digest of the definitions read with m_schemaVersion (JetSharedPlans).
    QByteArray m_definitions;
    // The open transaction read m_schemaVersion: until it ends, or SQL of
    // the engine's own runs, only this connection's definition statements
    // (which reset m_schemaVersion) change the definitions.
    bool m_schemaHeld = false;
    sqlite3_stmt* m_schemaStmt = nullptr;
    sqlite3_stmt* m_stampStmt = nullptr;
    sqlite3_stmt* m_beginStmt = nullptr;
    sqlite3_stmt* m_commitStmt = nullptr;
    std::map<QString, KeptCopy> m_kept;
    std::map<QString, std::unique_ptr<JetTable>> m_tables; // by lower-case name
    std::map<QString, bool> m_loaded;

    JetStatementCache m_cache;
    std::shared_ptr<const char> m_life = std::make_shared<const char>();
    Cached m_schemaPlan; // definition statements run once and are not kept
    sqlite3_stmt* m_savepointStmts[3] = {};
};
