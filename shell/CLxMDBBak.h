#pragma once
// Backup files (".bak"): a header naming the unit, the year and who made the
// file, then every table of a year file as typed values, in the byte layout
// of the framework's archive. Written from the open year database; read back
// to recognise a file, to describe it, or to restore it over the open year
// file.
//
// Layout: string "<signature>/<identification code>", string source path,
// int product id, int year, string unit, string operator "name(number)",
// string time, int number of tables; per table: string "name(col,...)" with
// the integer columns first, then the real and then the text columns, ints
// for the number of columns, of integer, real and text columns and of rows;
// per row the integers, reals and strings in that order. A NULL is written
// as the pseudo-null of its kind (int 0x4A4D4120, real -9.123e19) and, in a
// text column, as an empty string behind the long prefix FF 00 00; readers
// of the plain layout see in them what the record reader shows for a NULL.
// A text that GBK cannot hold is written in the wide string form.
//
// After the last table comes the file's digest: the 8 bytes "LxDigest" and
// the SHA-256 of every byte before them. A reader of the plain layout stops
// before it; a restore checks it and refuses a file whose bytes changed. A
// file without it (made before digests were written) restores as it is.
#include "core/Condition.h"
#include "core/UserMessage.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class Archive;
class CDaoDatabase;
class CDaoRowReader;
class CDaoStoredRow;

// The rows of the tables a restore into the open database held back, as
// they are read from the file again.
class HeldRows {
public:
    virtual ~HeldRows() = default;
    // A held table's rows follow; each row's values come in the order of
    // columns (the database's spelling), as its columns store them.
    virtual void BeginTable(const QString& table, const QStringList& columns, qint64 rows) = 0;
    virtual void Row(const CDaoStoredRow& row) = 0;
    virtual void EndTable() = 0;
};

// What a backup's header records of the session that writes or reads it.
struct BackupIdentity {
    int productId = 0;
    int year = 0;
    QString unitName;
    QString operatorName;
    QString operatorNo;
    // The configuration whose year file a restore replaces (its code), the
    // others whose files it takes as its own, and its program's name: a
    // restore refuses a backup of a file that another configuration made.
    // No code: a backup of any configuration's file restores.
    QString configuration;
    QStringList takesFilesOf;
    QString productName;
};

class CLxMDBBak {
public:
    enum Mode { Recognise = 0, Describe = 1, Restore = 2 };

    // The open year database of the session. The identification code is read
    // from its SYSTAB; the time is now.
    CLxMDBBak(CDaoDatabase* yearDb, const BackupIdentity& identity);
    ~CLxMDBBak();
    CLxMDBBak(const CLxMDBBak&) = delete;
    CLxMDBBak& operator=(const CLxMDBBak&) = delete;

    // Writes the backup file, its digest last. Every table is checked before
    // the file is begun; the file appears whole or not at all (an earlier
    // file of that name stays when the backup fails, and a new one is its
    // owner's alone, or his group's too in a folder the group writes in).
    // A failure leaves its message in Message() for the caller to show.
    bool SaveToFile(const QString& path);
    // Recognise: the file's first bytes hold the signature. Describe: the
    // header has been read into the read fields and names this product and
    // year. Restore: as describe, then the open year file is replaced by a
    // database built from the file beside it; the year file changes only
    // when every table of the file has arrived whole and the file's digest
    // (when it has one) shows it unchanged.
    // A failure leaves its message (if any) in Message(); the questions of a
    // restore go to m_ask.
    bool LoadFromFile(const QString& path, int mode);
    // The refusal a restore of the file meets when another configuration
    // made the backed-up file; empty when the running one takes it.
    QString MakerRefusal(const QString& path);
    // A restore into the open database itself, which is new, has the tables
    // of a new year file and nothing else anyone keeps: no file is built
    // beside it or replaced, and m_createTables is not run. The database is
    // written without journal or syncs, so after a failure (its message in
    // Message(), or a No) it holds part of the file and its owner throws it
    // away. The file's checks and questions are those of a restore.
    bool RestoreIntoOpen(const QString& path);

    // Tables (by name) that RestoreIntoOpen checks whole, every value as its
    // column would store it, but does not write: their rows stay in the file.
    void HoldBack(const QStringList& tables);
    // What RestoreIntoOpen read of the file: the digest of its bytes before
    // the trailer (empty before a restore that went through).
    const QByteArray& ContentRead() const { return m_contentRead; }
    // Reads the file that RestoreIntoOpen took once more and hands the held
    // tables' rows to rows, in the file's order. The file is one nobody
    // else writes (a private copy of the one restored), so its values are
    // the ones checked then and are not checked again; the bytes read must
    // give content (that restore's ContentRead()), and a file that differs
    // is told as damaged once its rows are through: the caller's
    // transaction keeps none of them. A file that fails to read gives false
    // and its message; what rows throws reaches the caller.
    bool ReadHeldTables(const QString& path, const QByteArray& content, HeldRows& rows);

    // What the last save or load that failed has to tell the operator; empty
    // when there is nothing to say (not a backup file, a question answered No).
    const UserMessage& Message() const { return m_message; }
    // Asked during a restore (another identification code, another number of
    // tables); without it the answer is No.
    UserQuestion m_ask;

    // The tables to back up, in file order: SysTab, SysCsTab and LxReportSQL
    // first when present, then the others in the engine's order.
    bool GetTableList(QStringList& tables);

    // The application's table creation for a new year file; a restore runs
    // it on the new database before the rows arrive.
    std::function<void(CDaoDatabase*)> m_createTables;
    // A restore's own test of the header it read (the read fields filled):
    // a refusal, which stops the restore before anything is built or
    // replaced; "" lets it go on.
    std::function<QString(const CLxMDBBak&)> m_checkHeader;
    // What the new database carries beyond the file's rows (the restore's
    // log entry), written once every row has arrived and before it takes
    // the year file's place; its engine errors fail the restore.
    std::function<void(CDaoDatabase*)> m_finishRestored;

    // Rows a backup takes from another open database instead of its own
    // table: the rows each selection's condition picks, one selection after
    // another, read under the own table's columns (an empty condition takes
    // the whole table). Reports sent to another unit go from the year file
    // into the file this way, without being copied into the database backed
    // up first.
    struct RowSource {
        CDaoDatabase* db = nullptr;
        QList<Condition> selections;
    };
    void SetRowSource(const QString& table, const RowSource& source);

    // Fields, filled at construction; a read fills the "read" ones and
    // replaces path, product id, year, unit, operator and time.
    QString m_signature;
    QString m_signatureRead;
    QString m_filePath;
    int m_productId = 0;
    int m_year = 0;
    QString m_unitName;
    QString m_operatorText;
    QString m_backupTime;
    QString m_identCode;
    QString m_identCodeRead;

    // After a restore: the operator answered No to one of its questions.
    bool m_declined = false;
    // After a restore: the year file was replaced (also when it could not be
    // opened again afterwards, the one case in which a failed restore has
    // changed it).
    bool m_yearFileReplaced = false;

    // The signature's bytes.
    static QByteArray SignatureBytes();

private:
    struct Layout;
    // A table block of the file: its header, counts and the database's columns it names.
    struct Block {
        QString header;
        QString table;
        QStringList columns;
        qint32 nInt = 0;
        qint32 nReal = 0;
        qint32 nText = 0;
        qint32 nRows = 0;
    };
    Block ReadBlock(Archive& ar, CDaoDatabase* target, QStringList& restored);
    bool IsHeld(const QString& table) const;
    template <typename Target, typename OnRow>
    bool FeedRows(Archive& ar, const Block& b, Target& target, OnRow onRow);
    // Keeps the message; returns false.
    bool Fail(const QString& text, unsigned style);
    bool Ask(const UserMessage& question) const;
    bool CheckTable(const QString& table, Layout& layout);
    void DumpTable(const Layout& layout, Archive& ar);
    qint32 DumpRows(const Layout& layout, CDaoRowReader& rows, Archive& ar);
    bool RestoreTable(Archive& ar, CDaoDatabase* target, QStringList& restored);
    // Reads the header; false for a file that is no backup of this product
    // and year (also one empty or cut short).
    bool ReadHeader(Archive& ar);
    bool ReadHeaderFields(Archive& ar);
    // The configuration that made the backed-up file, as its parameter
    // table records it; "" for a file that records none (or a file that
    // cannot be read so far, whose restore fails on its own).
    QString ReadMaker(const QString& path);
    // False (after the refusal) when the running configuration does not
    // take the backed-up file as its own.
    bool CheckMaker(const QString& path);
    // False (after the refusal) when the file at the open year file's path
    // is no longer the one open: it is not to be replaced.
    bool CheckYearFileInPlace();
    // The operator's Yes when the file's identification code is another.
    bool AgreeToIdentity();
    // The file's number of tables, and the operator's Yes when it is not
    // the open database's.
    bool ReadTableCount(Archive& ar, qint32& tables);
    // Builds the restored database at targetPath from the archive of the
    // backup at backupPath.
    bool RestoreInto(Archive& ar, const QString& backupPath, const QString& targetPath);
    // Fills the new database with the file's tables in one transaction,
    // without journal or syncs.
    bool FillDatabase(Archive& ar, CDaoDatabase* target, qint32 tables);
    int CountBackupTables();

    CDaoDatabase* m_db;
    UserMessage m_message;
    QHash<QString, RowSource> m_rowSources; // by the table's name in lower case
    int m_expectedProductId = 0;
    int m_expectedYear = 0;
    QString m_configuration;
    QStringList m_takesFilesOf;
    QString m_productName;
    QSet<QString> m_held; // in lower case
    QByteArray m_contentRead;
};
