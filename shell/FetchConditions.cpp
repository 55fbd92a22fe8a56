/*
 * Turns the period and code-mask texts of formulas into Condition objects, and brings fetch kinds
 * and numbered names into a regular form. A period goes from BuildPeriodCondition through
 * ReadFetchPeriod, which splits it into fields and has ParseMonthRange read each, to
 * FetchPeriodCondition, which builds the condition for the mode. Texts that are not plain months
 * or masks are first evaluated by the calculator. The builders return false on failure and leave
 * the caller's condition untouched.
 */
#include "shell/FetchConditions.h"

#include "core/CCaculate.h"
#include "core/Condition.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"

namespace {

const QChar kFieldSeparator = QLatin1Char(';');
const QChar kQuote = QLatin1Char('"');
// A mask made of these characters is used as written. "-" is among them, so a code such as
// "101-02" is not evaluated as a subtraction.
const QString kPatternChars = QStringLiteral("0123456789-;*?");

// A month as the journal writes it: two digits, "00" for none.
QString MonthText(int month)
{
    // The leading zero makes text comparison follow month order: "09" sorts before "10", as the
    // Less and Between conditions need.
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

bool IsSpaceChar(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}

// A month part: digits only (none reads 0); a value that does not read is 0.
bool ReadMonth(QStringView text, int& month)
{
    if (!IsAllDigits(text)) {
        return false;
    }
    bool ok = false;
    const int value = text.isEmpty() ? 0 : text.toInt(&ok);
    // Digits too long for an int also end up as 0 instead of failing.
    month = ok && value > 0 ? value : 0;
    return true;
}

} // namespace

// Reads one month or a range: "3" gives 3 to 3, "1:3" gives 1 to 3, and "5:2" is turned round to 2
// to 5. Blank text gives 0 to 0. A missing end (":3", "3:"), a second colon or a space inside
// fails with -207, and first and last are written on success alone.
bool ParseMonthRange(CCaculate& calc, const QString& text, int& first, int& last)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && IsSpaceChar(text.at(from))) {
        ++from;
    }
    while (to > from && IsSpaceChar(text.at(to - 1))) {
        --to;
    }
    const QStringView t = QStringView(text).mid(from, to - from);
    // Both ends start as the whole text, so a month without a colon becomes a range of itself.
    QStringView a = t;
    QStringView b = t;
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        if (colon == 0 || colon == t.size() - 1) {
            calc.SetErrorCode(-207);
            return false;
        }
        a = t.left(colon);
        b = t.mid(colon + 1);
    }
    int m1 = 0;
    int m2 = 0;
    if (!ReadMonth(a, m1) || !ReadMonth(b, m2)) {
        calc.SetErrorCode(-207);
        return false;
    }
    if (m2 < m1) {
        std::swap(m1, m2);
    }
    first = m1;
    last = m2;
    return true;
}

// Mode 0 accepts several fields and ranges: "1:3;5" gives the pairs 1 to 3 and 5 to 5. Any other
// mode takes a single month, failing with -209 for several fields and -208 for a real range.
bool ReadFetchPeriod(CCaculate& calc, const QString& period, int mode, FetchPeriod& read)
{
    const int fields = CountFields(period, kFieldSeparator, kQuote);
    if (mode != 0 && fields > 1) {
        calc.SetErrorCode(-209);
        return false;
    }
    FetchPeriod months;
    months.mode = mode;
    for (int i = 0; i < fields; ++i) {
        // A field of digits and ":" is a month text as written ("1:3" is no
        // expression); any other is evaluated.
        QString value = GetField(period, i, kFieldSeparator, kQuote);
        if (!AllCharsInSet(value, QStringLiteral("0123456789: \t\r\n"))
            && !calc.EvaluateInChild(value, value, nullptr, false, false)) {
            return false;
        }
        int first = 0;
        int last = 0;
        if (!ParseMonthRange(calc, value, first, last)) {
            return false;
        }
        // Compared after parsing, so "3:3" still counts as one month.
        if (mode != 0 && first != last) {
            calc.SetErrorCode(-208);
            return false;
        }
        months.months.append({first, last});
    }
    // Assigned at the very end, so a failure in a later field leaves the caller's period as it
    // was.
    read = months;
    return true;
}

// Mode 0 selects the months themselves, mode 1 those before the month, and any other mode those up
// to and including it. Month 3 thus becomes equal to "03", less than "03", or Between with a null
// lower bound and "03".
Condition FetchPeriodCondition(const FetchPeriod& period, const QString& monthColumn, const QString& markerColumn)
{
    QList<Condition> months;
    QString m;
    for (const auto& [first, last] : period.months) {
        const QString m1 = MonthText(first);
        const QString m2 = MonthText(last);
        if (m1 != m2) {
            months << Condition::Between(monthColumn, m1, m2);
        } else if (period.mode == 0) {
            months << Condition::Equals(monthColumn, m1);
        } else if (period.mode == 1) {
            months << Condition::Less(monthColumn, m1);
        } else {
            months << Condition::Between(monthColumn, QVariant(), m1);
        }
        // Used by mode 1 below, where ReadFetchPeriod has let through one month, so the last value
        // is that month.
        m = m2;
    }
    Condition e = months.size() == 1 ? months.front() : Condition::AnyOf(months);
    // The blank marker is the program's own value, written out.
    if (period.mode == 0 && !markerColumn.isEmpty()) {
        // Mode 0 leaves out rows with a blank marker, while mode 1 adds those of the month itself:
        // for month 3, anything before "03" or a blank-marked row of "03". Other modes ignore the
        // marker.
        e = e && Condition::NotEquals(markerColumn, QString()).WrittenOut();
    } else if (period.mode == 1 && !markerColumn.isEmpty()) {
        e = e || (Condition::Equals(monthColumn, m) && Condition::Equals(markerColumn, QString()).WrittenOut());
    }
    return e;
}

bool BuildPeriodCondition(CCaculate& calc, const QString& period, int mode, const QString& monthColumn,
                          const QString& markerColumn, Condition& condition)
{
    FetchPeriod months;
    if (!ReadFetchPeriod(calc, period, mode, months)) {
        return false;
    }
    condition = FetchPeriodCondition(months, monthColumn, markerColumn);
    return true;
}

// Joins the fields of a mask as alternatives: "101;102*" needs no evaluation and yields two.
// Evaluation can happen twice, for the whole text and then for a single field.
bool BuildCodeMaskCondition(CCaculate& calc, const QString& mask, const QString& column, const QString& separator,
                            Condition& condition)
{
    QString s = mask;
    // Quotes pass this first test so that a list of quoted codes is split before anything is
    // evaluated; a field still holding a quote is then evaluated by itself.
    if (!AllCharsInSet(s, kPatternChars + kQuote)) {
        QString value;
        if (!calc.EvaluateInChild(s, value, nullptr, false, false)) {
            return false;
        }
        s = value;
    }
    const int fields = CountFields(s, kFieldSeparator, kQuote);
    QList<Condition> alternatives;
    for (int i = 0; i < fields; ++i) {
        QString x = GetField(s, i, kFieldSeparator, kQuote);
        if (!AllCharsInSet(x, kPatternChars)) {
            QString value;
            if (!calc.EvaluateInChild(x, value, nullptr, false, false)) {
                return false;
            }
            x = value;
        }
        // A mask's "*" and "?" are meant; every other character of a code
        // matches only itself.
        const bool pattern = x.contains(QLatin1Char('*')) || x.contains(QLatin1Char('?'));
        // Without a separator a code covers whatever begins with it, so the mask "10?" is widened
        // to "10?*".
        if (separator.isEmpty()) {
            alternatives << (pattern ? Condition::MatchesMask(column, x + QLatin1Char('*')) : Condition::BeginsWith(column, x));
        } else if (pattern) {
            // Two masks keep the level boundary. With "-" as separator, "10?" matches "101" and,
            // through "10?-*", "101-05", but not "1012". Rtrim keeps trailing spaces in the column
            // from spoiling the whole match.
            alternatives << (Condition::MatchesMask(QStringLiteral("Rtrim(%1)").arg(column), x) ||
                             Condition::MatchesMask(column, x + separator + QLatin1Char('*')));
        } else {
            alternatives << Condition::CodeOrBelow(column, x, separator);
        }
    }
    condition = Condition::AnyOf(alternatives);
    return true;
}

namespace {

// The first of the letters that the text holds, in the order given; a blank
// when it holds none.
QChar FirstHeld(const QString& text, QStringView letters)
{
    // The order of the letters decides, not their place in the text: "dj" searched for "jd" gives
    // "j".
    for (QChar c : letters) {
        if (text.contains(c)) {
            return c;
        }
    }
    return QLatin1Char(' ');
}

// The normal form of a lower-case fetch kind, or "" when it has none.
QString NormalEntryKind(const QString& t)
{
    const qsizetype n = t.size();
    if (t == QLatin1String("f") || t == QLatin1String("n")) {
        return t + QLatin1Char('j');
    }
    // Looks at the first two characters in either order: "df" becomes "fd", while "f" with neither
    // "j" nor "d" beside it has no normal form.
    const QString two = t.left(2);
    const QChar twoBase = FirstHeld(two, u"fn");
    if (n >= 2 && twoBase != u' ') {
        const QChar side = FirstHeld(two, u"jd");
        return side == u' ' ? QString() : QString(twoBase) + side;
    }
    const QString three = t.left(3);
    const QChar base = FirstHeld(three, u"yt");
    if (base == u' ') {
        return QString();
    }
    if (n == 1) {
        return QString(base) + QStringLiteral("jm");
    }
    QChar side = FirstHeld(three, u"jd");
    QChar end = FirstHeld(three, u"cm");
    if (side == u' ' && end == u' ') {
        return QString();
    }
    // Two letters may leave one part to its default, "yd" giving "ydm" and "yc" giving "yjc";
    // three or more must name both, so "yjx" is refused.
    if (n > 2 && (side == u' ' || end == u' ')) {
        return QString();
    }
    if (side == u' ') {
        side = u'j';
    } else if (end == u' ') {
        end = u'm';
    }
    return QString(base) + side + end;
}

} // namespace

// Returns 1 for a token already in lower case, 0 when capitals were folded and -1, with the token
// unchanged, when it has no normal form. A result of 1 can still change the token: "yd" becomes
// "ydm".
int NormalizeEntryKind(CCaculate& calc, QString& token)
{
    Q_UNUSED(calc);
    // The normal forms themselves, as most formulas write them, are answered
    // without building texts.
    for (const char* normal : {"fj", "fd", "nj", "nd", "yjc", "yjm", "ydc", "ydm", "tjc", "tjm", "tdc", "tdm"}) {
        if (token == QLatin1String(normal)) {
            return 1;
        }
    }
    const QString lower = token.toLower();
    const QString normal = lower.isEmpty() ? QString() : NormalEntryKind(lower);
    if (normal.isEmpty()) {
        return -1;
    }
    const bool wasLower = lower == token;
    token = normal;
    return wasLower ? 1 : 0;
}

// Splits at the first digit: "abc12" gives "abc" and "12". A name without digits succeeds with an
// empty number. "a1b" returns false, yet both arguments have already been changed to "a" and "1b".
bool SplitNameAndNumber(QString& name, QString& number)
{
    qsizetype at = 0;
    while (at < name.size() && !(name.at(at) >= u'0' && name.at(at) <= u'9')) {
        ++at;
    }
    if (at == name.size()) {
        number.clear();
        return true;
    }
    number = name.mid(at);
    name.truncate(at);
    return IsAllDigits(number);
}
