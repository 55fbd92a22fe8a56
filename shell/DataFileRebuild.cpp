#include "shell/DataFileRebuild.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/KeptTables.h"
#include "platform/FileModes.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/SqlQuote.h"

#include <QFile>
#include <QFileInfo>

namespace {

qint64 FileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

QStringList UserTables(CDaoDatabase* db)
{
    QStringList tables;
    CDaoTableDefInfo info;
    const int count = db->GetTableDefCount();
    for (int i = 0; i < count; ++i) {
        db->GetTableDefInfo(i, info);
        if (info.m_bUpdatable && !(info.m_lAttributes & dbSystemObject)) {
            tables.append(info.m_strName);
        }
    }
    return tables;
}

void EmptyTables(CDaoDatabase* db)
{
    const QStringList tables = UserTables(db);
    RunInTransaction(db, [&] {
        for (const QString& table : tables) {
            db->Execute(QStringLiteral("Delete From ") + SqlName(table));
        }
    });
}

// The first table whose rows differ in number between the two files; "" when
// every table of the source has as many rows in the copy.
QString FirstDifferentTable(CDaoDatabase* source, CDaoDatabase* copy)
{
    for (const QString& table : UserTables(source)) {
        if (IsKeptTable(table)) {
            continue; // made again from the copied rows, not copied
        }
        const QString count = QStringLiteral("Select Count(*) From ") + SqlName(table);
        if (!TableExists(copy, table) || SelectLong(source, count) != SelectLong(copy, count)) {
            return table;
        }
    }
    return {};
}

// The finished copy takes the file's place in one rename, with the file's
// owner and mode.
bool ReplaceFile(const QString& from, const QString& to)
{
    QFile finished(from);
    return finished.open(QIODevice::ReadOnly) && PutFinishedFileInPlace(finished.handle(), from, to);
}

void Fail(DataFileRebuild& r, const QString& message)
{
    if (r.success) {
        r.success = false;
        r.message = message;
    }
}

// Copies, checks, finishes and, when smaller, puts the copy in place.
void CopyAndReplace(DataFileRebuild& r, CDaoDatabase& source, CDaoDatabase& copy, const QString& rebuild,
                    const std::function<void(CDaoDatabase*)>& finish)
{
    const QString error = CopyDatabaseRows(&source, &copy);
    if (!error.isEmpty()) {
        Fail(r, error);
    } else {
        try {
            const QString table = FirstDifferentTable(&source, &copy);
            if (!table.isEmpty()) {
                Fail(r, QStringLiteral("拷贝表 “") + table + QStringLiteral("” 失败！"));
            }
        } catch (const CDaoException& e) {
            Fail(r, e.GetErrorMessage());
        }
    }
    if (r.success && finish) {
        try {
            RunInTransaction(&copy, [&] { finish(&copy); });
        } catch (const CDaoException& e) {
            Fail(r, e.GetErrorMessage());
        }
    }
    copy.Close();
    r.sizeAfter = FileSize(rebuild);
    if (r.success && r.sizeBefore > r.sizeAfter) {
        // The file held alone keeps no log beside it that its successor
        // could take for its own.
        if (CheckpointDatabase(&source) && ReplaceFile(rebuild, r.path)) {
            r.replaced = true;
        } else {
            Fail(r, QStringLiteral("更新数据库文件“") + r.path + QStringLiteral("”失败！"));
        }
    }
}

} // namespace

QString RebuildFilePath(const QString& path)
{
    return path + QStringLiteral("_lxCopy");
}

DataFileRebuild RebuildDataFile(CDaoDatabase* db, const std::function<void(CDaoDatabase*)>& createSchema,
                                const std::function<void(CDaoDatabase*)>& finish)
{
    DataFileRebuild r;
    r.path = db->GetName();
    const QByteArray identity = db->FileIdentity();
    db->Close();

    r.sizeBefore = FileSize(r.path);
    const QString rebuild = RebuildFilePath(r.path);
    if (!QFileInfo::exists(r.path)) {
        Fail(r, QStringLiteral("数据库文件“") + r.path + QStringLiteral("” 不存在！"));
    } else if (!MayReplaceFile(r.path)) {
        Fail(r, QStringLiteral("数据库文件“") + r.path + QStringLiteral("”是只读的，不能整理！"));
    }
    // The file is held exclusively from before its rebuild file is touched
    // until the copy has taken its place: a rebuild file found meanwhile is
    // what a rebuild that is no longer running left, and goes with its
    // journal; the one a running rebuild holds open stays.
    CDaoDatabase source;
    if (r.success && !OpenDatabaseExclusive(&source, r.path)) {
        Fail(r, QStringLiteral("数据库文件“") + r.path + QStringLiteral("”正在使用，不能整理！"));
    } else if (r.success && source.FileIdentity() != identity) {
        // Put there since the database was closed: it is nobody's to rebuild here.
        source.Close();
        Fail(r, QString());
        r.otherFile = true;
        return r;
    }
    bool ours = false;
    if (r.success) {
        ours = RemoveDatabaseFile(rebuild);
        if (!ours) {
            Fail(r, QStringLiteral("“") + rebuild + QStringLiteral("” 已存在！"));
        }
    }
    if (r.success) {
        CDaoDatabase copy;
        if (!CreateDatabase(&copy, rebuild)) {
            Fail(r, QStringLiteral("创建 “") + rebuild + QStringLiteral("” 失败！"));
        } else {
            try {
                createSchema(&copy);
                EmptyTables(&copy);
            } catch (const CDaoException& e) {
                Fail(r, QStringLiteral("创建 “") + rebuild + QStringLiteral("” 失败！\n") + e.GetErrorMessage());
            }
            if (r.success) {
                CopyAndReplace(r, source, copy, rebuild, finish);
            } else {
                copy.Close();
                r.sizeAfter = FileSize(rebuild);
            }
        }
    }
    if (ours && !r.replaced) {
        RemoveDatabaseFile(rebuild);
    }
    source.Close();
    r.reopened = OpenDatabase(db, r.path);
    return r;
}
