/*
 * Turns stored face names into installed font families through one table of rules, each pairing
 * spellings of a face with candidates in order of preference. SubstituteFontFace answers single
 * lookups and remembers them, while InstallFontSubstitutes hands the same choices to QFont. Both
 * ask QFontDatabase, so a QGuiApplication must exist before they are called.
 */
#include "platform/FontMapper.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

namespace {

struct FaceRule {
    QStringList faces;      // names as stored, compared without case
    QStringList installed;  // candidates in order of preference
};

const QList<FaceRule>& FaceTable()
{
    // The first rule also serves unknown faces, so its place in the list matters.
    static const QList<FaceRule> table = {
        {{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
          QStringLiteral("仿宋"), QStringLiteral("仿宋_GB2312"), QStringLiteral("FangSong"),
          QStringLiteral("FangSong_GB2312")},
         {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"), QStringLiteral("WenQuanYi Micro Hei")}},
        {{QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")},
         {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")}},
        {{QStringLiteral("楷体"), QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("KaiTi_GB2312")},
         {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UMing CN")}},
    };
    return table;
}

QString FirstInstalled(const QStringList& candidates)
{
    for (const QString& family : candidates) {
        if (QFontDatabase::hasFamily(family)) {
            return family;
        }
    }
    // With no candidate installed the first is still named, which leaves the final choice to Qt's
    // font matching.
    return candidates.isEmpty() ? QString() : candidates.front();
}

const FaceRule* RuleFor(const QString& face)
{
    const QString name = face.trimmed();
    for (const FaceRule& rule : FaceTable()) {
        for (const QString& f : rule.faces) {
            if (f.compare(name, Qt::CaseInsensitive) == 0) {
                return &rule;
            }
        }
    }
    return nullptr;
}

} // namespace

QString SubstituteFontFace(const QString& face)
{
    // Keyed by the face exactly as passed, before trimming. Entries last as long as the process,
    // so a font installed later is not noticed for a face already looked up.
    static QHash<QString, QString> cache;
    const auto hit = cache.constFind(face);
    if (hit != cache.constEnd()) {
        return *hit;
    }
    QString family;
    if (const FaceRule* rule = RuleFor(face)) {
        family = FirstInstalled(rule->installed);
    } else if (!face.trimmed().isEmpty() && QFontDatabase::hasFamily(face.trimmed())) {
        family = face.trimmed();
    } else {
        family = FirstInstalled(FaceTable().front().installed);
    }
    cache.insert(face, family);
    return family;
}

void InstallFontSubstitutes()
{
    for (const FaceRule& rule : FaceTable()) {
        const QString family = FirstInstalled(rule.installed);
        for (const QString& face : rule.faces) {
            // insertSubstitution adds to a face's list, so earlier entries are removed to leave
            // this family as the only substitute.
            QFont::removeSubstitutions(face);
            QFont::insertSubstitution(face, family);
        }
    }
}

QStringList StoredFaceNames()
{
    QStringList names;
    for (const FaceRule& rule : FaceTable()) {
        for (const QString& face : rule.faces) {
            // Keeps the names that begin with a non-ASCII character: 宋体 is listed, SimSun is not.
            // front() needs a name that is not empty.
            if (face.front().unicode() >= 0x80) {
                names.append(face);
            }
        }
    }
    return names;
}
