/*
 * Builds the Chinese wording of a budget notice from one header record and its rows by joining
 * string pieces in reading order. ComposeIndicatorNotice drives the other helpers: CommonCodeIndex
 * decides between a single sentence and a breakdown, while UnitName and SubjectLevelsText turn
 * codes into names. Nothing changeable is kept between calls; the database supplies names, print
 * settings and the source document. Messages from the item queries collect in the caller's list,
 * and the text is still composed with whatever was found.
 */
#include "budget/IndicatorNotice.h"

#include "budget/IndicatorDocPrintSettings.h"
#include "budget/IndicatorText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimLevels.h"

#include <cmath>

namespace {

struct BracketPair {
    const char16_t* opening;
    const char16_t* closing;
};

// The position in this table is the style number that the print settings supply as YearBracket, so
// reordering the pairs would change the brackets a stored style prints.
constexpr BracketPair kBrackets[] = {
    {u"(", u")"}, {u"（", u"）"}, {u"<", u">"},   {u"＜", u"＞"}, {u"〔", u"〕"}, {u"［", u"］"},
    {u"〖", u"〗"}, {u"【", u"】"}, {u"{", u"}"}, {u"｛", u"｝"}, {u"[", u"]"},   {u"“", u"”"},
};
constexpr int kBracketCount = int(sizeof(kBrackets) / sizeof(kBrackets[0]));

// An amount in 万元 with at most four decimals.
QString TenThousands(double yuan)
{
    // 62500 yuan becomes 6.25.
    return FormatNumber(yuan * 0.0001, 0, 0, 4);
}

void Tell(QList<UserMessage>* told, const UserMessage& message)
{
    if (told && !message.IsEmpty()) {
        told->append(message);
    }
}

QString UnitName(const DimLevels& levels, const QString& code, CDaoDatabase* db, QList<UserMessage>* told)
{
    CCkKm unit(levels, code);
    UserMessage why;
    // Any result other than 1 leaves the name empty, and the caller decides what to print instead.
    // A message is passed on in either case.
    const bool found = unit.Select(db, CCkKm::kExact, &why) == 1;
    Tell(told, why);
    return found ? unit.NA : QString();
}

} // namespace

QString OpeningBracket(int index)
{
    return index >= 0 && index < kBracketCount ? QString::fromUtf16(kBrackets[index].opening) : QString();
}

QString ClosingBracket(int index)
{
    return index >= 0 && index < kBracketCount ? QString::fromUtf16(kBrackets[index].closing) : QString();
}

QString FormatDocumentNumber(const IndicatorRow& header)
{
    // The negative style returns before the year is used, so the 0 never shows.
    return FormatDocumentNumber(header, -1, 0);
}

QString FormatDocumentNumber(const IndicatorRow& header, int bracketStyle, int year)
{
    if (header.WNZ.isEmpty()) {
        return QString();
    }
    if (bracketStyle < 0) {
        return header.WNZ + QString::number(header.WNO);
    }
    return header.WNZ + OpeningBracket(bracketStyle) + QString::number(year) + ClosingBracket(bracketStyle) +
           QString::number(header.WNO) + QStringLiteral("号");
}

QString ChineseDayNumber(int n)
{
    static const QString ten = QStringLiteral("十");
    // Round tens are handled first: the general branches below would leave the numeral for the
    // zero standing after 十.
    if (n == 10 || n == 20 || n == 30) {
        return n == 10 ? ten : ChineseNumerals(n / 10) + ten;
    }
    const QString c = ChineseNumerals(n);
    // ChineseNumerals writes digit by digit, so 十 has to be put between the two: 23 arrives as 二三
    // and leaves as 二十三. Between 11 and 19 the leading 一 is replaced by 十 instead.
    if (n > 20) {
        return c.left(1) + ten + c.mid(1);
    }
    if (n > 10) {
        return ten + c.mid(1);
    }
    return c;
}

int CommonCodeIndex(int d, const IndicatorRowArray& rows)
{
    int first = -1;
    for (int i = 0; i < rows.size(); ++i) {
        // Rows without a code do not count as different. Codes "", "A", "A" give 1, while "A", "",
        // "B" give -2.
        const QString& code = rows[i].Kno(d);
        if (code.isEmpty()) {
            continue;
        }
        if (first < 0) {
            first = i;
        } else if (code != rows[first].Kno(d)) {
            return -2;
        }
    }
    return first;
}

QString ComposeCopyToText(const IndicatorRow& header, const QString& unitName)
{
    // The arg calls bind to the date literal alone, so a percent sign in the unit name is never
    // taken for a placeholder. Reading the parts as integers drops leading zeros: 20160305 prints
    // as 2016年3月5日.
    return QStringLiteral("抄送：\r\n") + unitName + QString(20, QLatin1Char(' ')) +
           QStringLiteral("%1年%2月%3日印发")
               .arg(TextToInt(header.T.left(4)))
               .arg(TextToInt(header.T.mid(4, 2)))
               .arg(TextToInt(header.T.mid(6, 2)));
}

QString SubjectLevelsText(const DimLevels& levels, const QString& subject, CDaoDatabase* db, QList<UserMessage>* told)
{
    static const QString levelWords = QStringLiteral("类款项目节叶");
    if (subject.isEmpty()) {
        return QString();
    }
    const int level = levels.CodeLevel(subject);
    // levelWords holds six characters, one per level from 0 to 5, and is indexed by level below.
    if (level < 0 || level > 5) {
        return QString();
    }
    const int group = subject.at(0).digitValue();
    CCkKm item(levels, subject);
    QString joined;
    QStringList codes;
    QStringList names;
    UserMessage why;
    item.LevelNames(db, joined, codes, names, &why);
    Tell(told, why);
    QStringList parts;
    for (int i = 0; i <= level; ++i) {
        // Position 0 is the group digit, which CodeLength does not count, hence the 1 added to
        // each start. With levels of two digits each, the parts start at 1, 3 and 5.
        const int start = i == 0 ? 1 : levels.CodeLength(group, i - 1) + 1;
        // names.value gives an empty string for a missing name, so after a failed query the code
        // parts still appear without names.
        parts << QStringLiteral("（") + subject.mid(start, levels.Length(group, i)) + levelWords.at(i) +
                     QStringLiteral("）") + names.value(i);
    }
    return parts.join(QStringLiteral("、"));
}

QString IndicatorUnitsText(const DimLevels& levels, const IndicatorRowArray& rows, CDaoDatabase* db,
                           QList<UserMessage>* told)
{
    if (rows.isEmpty()) {
        return QString();
    }
    const QString& first = rows[0].KNO4;
    QString text = UnitName(levels, first, db, told);
    for (const IndicatorRow& row : rows) {
        // Codes are compared as they stand, so here, unlike in CommonCodeIndex, an empty code
        // counts as another unit.
        if (row.KNO4 != first) {
            return text + QStringLiteral("等单位");
        }
    }
    return text;
}

QString ComposeIndicatorNotice(const DimLevels& levels, const IndicatorRow& header, const IndicatorRowArray& rows,
                               const NoticeIssuer& issuer, CDaoDatabase* db, QList<UserMessage>* told)
{
    QString text = IndicatorUnitsText(levels, rows, db, told) + QStringLiteral("：\r\n");
    IndicatorDocPrintSettings settings;
    settings.Load(db);
    if (header.LB == IndicatorKind::SuperiorAllocation && !header.DM.isEmpty()) {
        IndicatorRow source;
        // When the source document cannot be loaded, the whole 根据 clause is left out and the
        // notice goes on without it.
        if (source.LoadIndicatorDocument(header.DM, db)) {
            text += QStringLiteral("根据") +
                    FormatDocumentNumber(source, settings.YearInWord ? -1 : settings.YearBracket, issuer.year) +
                    QStringLiteral("文件，");
        }
    }
    text += QStringLiteral("现");
    if (header.Mry.isEmpty()) {
        text += QStringLiteral("下达指标");
    } else {
        // A summary that already begins with one of these verbs follows 现 directly; otherwise 下达
        // is supplied, so that 办公经费 reads 现下达办公经费.
        if (!header.Mry.startsWith(QStringLiteral("分配")) && !header.Mry.startsWith(QStringLiteral("下达"))) {
            text += QStringLiteral("下达");
        }
        text += header.Mry;
    }
    double sum = 0;
    for (const IndicatorRow& row : rows) {
        sum += row.MY;
    }
    // Rows that cancel out leave the amount unmentioned instead of printing a zero.
    if (std::fabs(sum) > 1e-7) {
        text += TenThousands(sum) + QStringLiteral("万元");
    }
    const int subject = CommonCodeIndex(0, rows);
    const int unit = CommonCodeIndex(4, rows);
    // A single shared subject is named once here. With -1 there is no subject to name, and with -2
    // the lines below name one per row.
    if (subject >= 0) {
        text += QStringLiteral("，此款列入：") + SubjectLevelsText(levels, rows[subject].KNO0, db, told);
    }
    text += QStringLiteral("。");
    if (subject == -2 || unit == -2) {
        text += QStringLiteral("其中：\r\n");
        for (const IndicatorRow& row : rows) {
            // Such rows get no line of their own, although their amounts are part of the sum
            // above.
            if (row.KNO0.isEmpty() || row.KNO4.isEmpty() || std::fabs(row.MY) < 1e-6) {
                continue;
            }
            const QString amount = TenThousands(row.MY) + QStringLiteral("万元");
            // Differing units lead each line, and the subject is added only if it was not already
            // named above. In the other branch the unit is not mixed, so the subjects must differ
            // and they lead the line.
            if (unit == -2) {
                QString name = UnitName(levels, row.KNO4, db, told);
                if (name.isEmpty()) {
                    name = QStringLiteral("不明单位");
                }
                text += name + amount +
                        (subject < 0 ? QStringLiteral("，列入") + SubjectLevelsText(levels, row.KNO0, db, told) : QString()) +
                        QStringLiteral("。\r\n");
            } else {
                text += QStringLiteral("列入") + SubjectLevelsText(levels, row.KNO0, db, told) + QStringLiteral("，") + amount +
                        QStringLiteral("。\r\n");
            }
        }
    } else {
        text += QStringLiteral("\r\n");
    }
    text += QStringLiteral("此款请专款专用，特此通知\r\n");
    if (settings.AppendIssuingUnit) {
        text += issuer.unitName + QStringLiteral("\r\n");
    }
    // The year is written digit by digit, but month and day go through ChineseDayNumber: 03 and 15
    // give 三月十五日.
    text += ChineseNumerals(TextToInt(header.T.left(4))) + QStringLiteral("年") +
            ChineseDayNumber(TextToInt(header.T.mid(4, 2))) + QStringLiteral("月") +
            ChineseDayNumber(TextToInt(header.T.mid(6, 2))) + QStringLiteral("日");
    return FormatParagraphs(text, true);
}
