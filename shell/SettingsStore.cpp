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

#include <QDir>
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
    int code = 0;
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
        failure = {IsDamagedFileError(error.code) || QFileInfo(path).isDir(), error.text, error.code};
        return nullptr;
    }
    try {
        // A damaged page shows now, not at the first setting written later;
        // the file is small.
        if (!db->Connection()->IntegrityProblems().isEmpty()) {
            failure = {true, QString(), 3049};
            return nullptr;
        }
        read(db.get());
        return db;
    } catch (const CDaoException& e) {
        failure = {IsDamagedFileError(e.ErrorCode()), e.GetErrorMessage(), e.ErrorCode()};
        return nullptr;
    }
}

} // namespace

SettingsStore::SettingsStore(QString path) : m_path(std::move(path)) {}

std::unique_ptr<CDaoDatabase> SettingsStore::Open(const Reader& read)
{
    Failure failure;
    if (auto db = TryOpen(m_path, read, failure)) {
        return db;
    }
    // A store another program of the installation holds is not damaged; any
    // other that does not serve is kept aside, with what the engine left
    // beside it, and a fresh one takes its place.
    if (failure.code != 3045 && failure.code != 3260) {
        const QStringList beside = {QStringLiteral("-journal"), QStringLiteral("-wal")};
        const QString aside = DatedAsideName(m_path, QStringLiteral("损坏"), beside);
        if (QDir().rename(m_path, aside)) {
            for (const QString& tail : beside) {
                if (QFileInfo::exists(m_path + tail)) {
                    QDir().rename(m_path + tail, aside + tail);
                }
            }
            if (auto db = TryOpen(m_path, read, failure)) {
                fw::AfxMessageBox(QStringLiteral("设置文件“%1”无法使用，已改名保存为“%2”。\n程序已新建设置文件，各项设置已恢复为默认值。")
                                      .arg(m_path, aside),
                                  fw::MB_ICONWARNING);
                return db;
            }
        }
    }
    fw::AfxMessageBox(QStringLiteral("无法使用数据库，请重新安装软件！"), fw::MB_ICONSTOP);
    return nullptr;
}
