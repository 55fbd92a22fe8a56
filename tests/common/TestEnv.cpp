/*
 * Gives the test process one temporary root and hands out numbered folders below it. The counters
 * live as long as the process, so no folder is handed out twice.
 */
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lxtest {

static QTemporaryDir& Root()
{
    // Made on the first call and removed with its contents when the process ends normally.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lxtest-XXXXXX"));
    return dir;
}

QString TempRoot()
{
    return Root().path();
}

QString MakeTempDir(const QString& name)
{
    static int serial = 0;
    // The number is shared by all names: a first call with "painted" gives work/painted-1, a next
    // one with "page" gives work/page-2.
    QString path = Root().path() + QStringLiteral("/work/%1-%2").arg(name).arg(++serial);
    QDir().mkpath(path);
    return path;
}

void UseFreshUserFolders()
{
    static int serial = 0;
    const QString user = Root().path() + QStringLiteral("/user-%1").arg(++serial);
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", "/home"},
        {"XDG_CONFIG_HOME", "/config"},
        {"XDG_DATA_HOME", "/data"},
        {"XDG_CACHE_HOME", "/cache"},
    };
    for (const auto& f : folders) {
        const QString path = user + QLatin1String(f.folder);
        QDir().mkpath(path);
        // The environment belongs to the whole process, and tools started afterwards inherit it.
        qputenv(f.variable, QFile::encodeName(path));
    }
}

} // namespace lxtest
