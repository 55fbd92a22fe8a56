#include "platform/jet/DatabaseFiles.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"

void ReplaceDatabaseFile(const QString& path, const QString& replacement)
{
    JetConnection::ReplaceFile(path, replacement);
}

void PlaceNewDatabaseFile(const QString& path, const QString& replacement)
{
    JetConnection::PlaceNewFile(replacement, path);
}

QByteArray DatabaseFileNode(const QString& path)
{
    return JetConnection::FileNode(path);
}

FileAside SetDatabaseFileAside(const QString& path, const QByteArray& node, const QString& aside)
{
    return JetConnection::SetFileAside(path, node, aside);
}

bool IsDamagedFileError(int code)
{
    // 3049: damaged pages; 3343: not a database (also an empty file); 3031:
    // encrypted with a key no password gives.
    return code == 3049 || code == 3343 || code == 3031;
}

bool RemoveDatabaseFile(const QString& path)
{
    return JetConnection::RemoveFile(path);
}

void EngineBackupDatabase(CDaoDatabase* db, const QString& path)
{
    db->Connection()->BackupTo(path);
}

void MarkScratchDatabase(CDaoDatabase* db)
{
    JetConnection* c = db->Connection();
    c->ExecRaw("PRAGMA journal_mode=OFF");
    c->ExecRaw("PRAGMA synchronous=OFF");
}

bool CheckpointDatabase(CDaoDatabase* db)
{
    try {
        return db->Connection()->Checkpoint();
    } catch (const CDaoException&) {
        return false;
    }
}
