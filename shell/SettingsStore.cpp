#include "shell/SettingsStore.h"

#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/AsideName.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/LockWait.h"
#include "shell/SharedFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <utility>

namespace {

constexpr int kTryAsideEveryMs = 100;

struct Failure {
    bool damaged = false;
    QString why;
};

// The store opened, checked and read; null with the reason otherwise.
std::unique_ptr<CDaoDatabase> TryOpen(const QString& path, const SettingsStore::Reader& read, Failure& failure)
{
    // The installation's settings are nothing secret: the file has no password.
    const SharedFileKind settingsFile{OpenUnprotectedDatabase, CreateUnprotectedDatabase,
                                      [](CDaoDatabase* made) { ParamRec::CreateTable(made); }};
    auto db = std::make_unique<CDaoDatabase>();
    DbOpenError error;
    if (!OpenOrMakeSharedFile(db.get(), path, settingsFile, &error)) {
        // A folder in the file's place is no store either.
        failure = {IsDamagedFileError(error.code) || QFileInfo(path).isDir(), error.text};
        return nullptr;
    }
    try {
        // A damaged page shows now, not at the first setting written later;
        // the file is small.
        if (!db->Connection()->IntegrityProblems().isEmpty()) {
            failure = {true, CDaoException(3049, {path}).GetErrorMessage()};
            return nullptr;
        }
        read(db.get());
        return db;
    } catch (const CDaoException& e) {
        failure = {IsDamagedFileError(e.ErrorCode()), e.GetErrorMessage()};
        return nullptr;
    }
}

// What keeps the program from the store, said the way the user can mend it.
QString Reason(const QString& path, const Failure& failure)
{
    const QFileInfo file(path);
    if (file.exists() && !(file.isReadable() && file.isWritable())) {
        return QStringLiteral("本用户没有读写这个文件的权限。");
    }
    return failure.why;
}

} // namespace

SettingsStore::SettingsStore(QString path) : m_path(std::move(path)) {}

std::unique_ptr<CDaoDatabase> SettingsStore::Open(const Reader& read)
{
    QElapsedTimer waited;
    waited.start();
    QString kept;
    for (;;) {
        const QByteArray node = DatabaseFileNode(m_path);
        Failure failure;
        if (auto db = TryOpen(m_path, read, failure)) {
            if (!kept.isEmpty()) {
                fw::AfxMessageBox(QStringLiteral("设置文件“%1”无法使用，已改名保存为“%2”。\n程序已新建设置文件，各项设置已恢复为默认值。")
                                      .arg(m_path, kept),
                                  fw::MB_ICONWARNING);
            }
            return db;
        }
        // Only damage sets the store aside (and only once: a fresh store
        // that does not serve says the folder is at fault).
        if (!failure.damaged || !kept.isEmpty()) {
            fw::AfxMessageBox(QStringLiteral("设置文件“%1”无法使用：%2\n设置文件没有改动。请排除这个问题后再启动程序。")
                                  .arg(m_path, Reason(m_path, failure)),
                              fw::MB_ICONSTOP);
            return nullptr;
        }
        // Another start that found it damaged too may hold it a moment.
        FileAside aside = FileAside::InUse;
        QString name;
        for (;;) {
            name = KeptCopyName(m_path, KeptCopy::Damaged, {QStringLiteral("-journal"), QStringLiteral("-wal")});
            aside = SetDatabaseFileAside(m_path, node, name);
            if (aside != FileAside::InUse || waited.elapsed() >= LockWaitLimit()) {
                break;
            }
            QThread::msleep(kTryAsideEveryMs);
        }
        if (aside == FileAside::Moved) {
            kept = name;
            continue;
        }
        if (aside == FileAside::Replaced && waited.elapsed() < LockWaitLimit()) {
            // Another start set it aside: its fresh store is opened next.
            continue;
        }
        fw::AfxMessageBox(aside == FileAside::InUse || aside == FileAside::Replaced
                              ? QStringLiteral("设置文件“%1”已损坏，但另有程序一直打开着它，无法改名保存。请关闭其他正在运行的本程序后再启动。")
                                    .arg(m_path)
                              : QStringLiteral("设置文件“%1”已损坏，但无法在它所在的文件夹中改名保存。请检查本用户对这个文件夹的权限。")
                                    .arg(m_path),
                          fw::MB_ICONSTOP);
        return nullptr;
    }
}
