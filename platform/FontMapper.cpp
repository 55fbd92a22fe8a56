#include "platform/FontMapper.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>

#include <cmath>

namespace {

struct FaceRule {
    QStringList faces;      // names as stored, compared without case
    QStringList installed;  // candidates in order of preference
};

const QList<FaceRule>& FaceTable()
{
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
            QFont::removeSubstitutions(face);
            QFont::insertSubstitution(face, family);
        }
    }
}

QFont FontFromLogFont(const LOGFONT& lf, const QPaintDevice* device)
{
    QFont font(SubstituteFontFace(lf.lfFaceName));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setWeight(lf.lfWeight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // The cell height is asked for: scale the character size so that
        // ascent plus descent come out at the requested height.
        font.setPixelSize(lf.lfHeight);
        const QFontMetricsF fm(font, device);
        const qreal cell = fm.ascent() + fm.descent();
        if (cell > 0) {
            font.setPixelSize(std::max(1, int(std::lround(lf.lfHeight * lf.lfHeight / cell))));
        }
    } else {
        font.setPointSize(12);
    }
    return device ? QFont(font, device) : font;
}
