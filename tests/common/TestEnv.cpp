#include "tests/common/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>

namespace lxtest {

static QTemporaryDir& Root()
{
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
    QString path = Root().path() + QStringLiteral("/work/%1-%2").arg(name).arg(++serial);
    QDir().mkpath(path);
    return path;
}

} // namespace lxtest
