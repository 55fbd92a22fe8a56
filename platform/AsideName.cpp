/*
 * Builds dated names for kept copies and recognises them again by pattern. Both sides take the
 * reason from Word, so a changed word changes the names made and the names recognised together,
 * and copies already on disk under the old word are no longer matched.
 */
#include "platform/AsideName.h"

#include "platform/Clock.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

QString Word(KeptCopy why)
{
    switch (why) {
    case KeptCopy::BeforeRestore:
        return QStringLiteral("恢复前");
    case KeptCopy::BeforeRollback:
        return QStringLiteral("回滚前");
    case KeptCopy::Damaged:
        return QStringLiteral("损坏");
    }
    return QString();
}

// Anything at all is there: a link counts itself, whatever it points to.
bool Taken(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

QString KeptCopyName(const QString& path, KeptCopy why, const QDateTime& when, const QStringList& tails)
{
    const QString base = path + QLatin1Char('.') + Word(why) + QLatin1Char('-') +
                         when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A name is free only if its tailed forms are free too, so that companion files can take the
    // same base name.
    const auto taken = [&](const QString& name) {
        if (Taken(name)) {
            return true;
        }
        for (const QString& tail : tails) {
            if (Taken(name + tail)) {
                return true;
            }
        }
        return false;
    };
    QString name = base;
    // The bare name counts as the first, so numbering starts at 2.
    for (int n = 2; taken(name); ++n) {
        name = base + QLatin1Char('-') + QString::number(n);
    }
    return name;
}

QString KeptCopyName(const QString& path, KeptCopy why, const QStringList& tails)
{
    return KeptCopyName(path, why, ClockNow(), tails);
}

bool IsKeptCopyName(const QString& fileName)
{
    // Matches for instance "a.b.损坏-20240131-235959-2-journal". A tail is recognised only as a
    // hyphen and lower-case letters.
    static const QRegularExpression dated(
        QStringLiteral("^.+\\.(?:%1|%2|%3)-\\d{8}-\\d{6}(?:-\\d+)?(?:-[a-z]+)?$")
            .arg(Word(KeptCopy::BeforeRestore), Word(KeptCopy::BeforeRollback), Word(KeptCopy::Damaged)));
    static const QRegularExpression restoredBefore(QStringLiteral("^\\d{4}\\.[^.]+\\.\\d+\\.bak$"));
    return dated.match(fileName).hasMatch() || restoredBefore.match(fileName).hasMatch();
}
