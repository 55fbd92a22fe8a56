#include "platform/AsideName.h"

#include <QDateTime>
#include <QFileInfo>

QString DatedAsideName(const QString& path, const QString& tag, const QStringList& tails)
{
    const QString base = path + QLatin1Char('.') + tag + QLatin1Char('-') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const auto taken = [&](const QString& name) {
        if (QFileInfo(name).exists() || QFileInfo(name).isSymLink()) {
            return true;
        }
        for (const QString& tail : tails) {
            if (QFileInfo(name + tail).exists() || QFileInfo(name + tail).isSymLink()) {
                return true;
            }
        }
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n) {
        name = base + QLatin1Char('-') + QString::number(n);
    }
    return name;
}
