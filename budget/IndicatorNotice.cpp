#include "budget/IndicatorNotice.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"

namespace {

struct BracketPair {
    const char16_t* opening;
    const char16_t* closing;
};

constexpr BracketPair kBrackets[] = {
    {u"(", u")"}, {u"（", u"）"}, {u"<", u">"},   {u"＜", u"＞"}, {u"〔", u"〕"}, {u"［", u"］"},
    {u"〖", u"〗"}, {u"【", u"】"}, {u"{", u"}"}, {u"｛", u"｝"}, {u"[", u"]"},   {u"“", u"”"},
};
constexpr int kBracketCount = int(sizeof(kBrackets) / sizeof(kBrackets[0]));

int SessionYear()
{
    CLxApp* app = GetApp();
    return app ? app->GetOperEnv().GetYear() : 0;
}

QString SessionUnitName()
{
    CLxApp* app = GetApp();
    return app ? app->GetOperEnv().GetUnitName() : QString();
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

QString FormatDocumentNumber(const IndicatorRow& header, int bracketStyle)
{
    if (header.WNZ.isEmpty()) {
        return QString();
    }
    if (bracketStyle < 0) {
        return header.WNZ + QString::number(header.WNO);
    }
    return header.WNZ + OpeningBracket(bracketStyle) + QString::number(SessionYear()) + ClosingBracket(bracketStyle) +
           QString::number(header.WNO) + QStringLiteral("号");
}

QString ChineseDayNumber(int n)
{
    static const QString ten = QStringLiteral("十");
    if (n == 10 || n == 20 || n == 30) {
        return n == 10 ? ten : ChineseNumerals(n / 10) + ten;
    }
    const QString c = ChineseNumerals(n);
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

QString ComposeCopyToText(const IndicatorRow& header)
{
    return QStringLiteral("抄送：\r\n") + SessionUnitName() + QString(20, QLatin1Char(' ')) +
           QStringLiteral("%1年%2月%3日印发")
               .arg(TextToInt(header.T.left(4)))
               .arg(TextToInt(header.T.mid(4, 2)))
               .arg(TextToInt(header.T.mid(6, 2)));
}
