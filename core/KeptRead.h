#pragma once
// Values read from an open file kept on its connection for as long as the
// file is unchanged: any commit of another program, any row this connection
// changes and any change of the definitions make the next use read again.
// Nothing is kept inside a transaction, whose rows may still be undone.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"

#include <QString>

#include <any>

// The file's present stamp; false when it cannot be known (no file open, a
// transaction under way, the look at the file failed).
inline bool FileChangeStamp(CDaoDatabase* db, JetChangeStamp& stamp)
{
    JetConnection* connection = db && db->IsOpen() ? db->Connection() : nullptr;
    try {
        return connection && connection->ChangeStamp(stamp);
    } catch (const CDaoException&) {
        // Unknown whether it changed: read as without a copy, which tells the error.
        return false;
    }
}

// What read() gives, from the copy kept under key when the file has not
// changed since it was read; read() again otherwise, and kept. What read()
// throws goes to the caller, and nothing is kept then.
template <class T, class Read>
T ReadKept(CDaoDatabase* db, const QString& key, Read read)
{
    JetChangeStamp now;
    if (!FileChangeStamp(db, now)) {
        return read();
    }
    JetConnection::KeptCopy& kept = db->Connection()->Kept(key);
    if (const T* value = std::any_cast<T>(&kept.value); value && kept.stamp == now) {
        return *value;
    }
    T value = read();
    kept.stamp = now;
    kept.value = value;
    return value;
}
