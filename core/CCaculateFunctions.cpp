// The functions every calculator knows, whatever its subclass: the
// mathematical functions and the built-ins for conditions, bracket tables,
// texts, rounding, dates and Chinese number words.
#include "core/CCaculate.h"

#include "core/CCaculateInternal.h"
#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/GbkText.h"

#include <QDate>
#include <QHash>

#include <cmath>
#include <vector>

namespace {

// Decimals beyond this carry no digit of a double; the bound keeps absurd
// requests from building huge texts.
constexpr int kMostRoundDecimals = 100;
// formatcode pads codes, not pages.
constexpr int kMostCodeWidth = 65535;

} // namespace

// Maps a name to its index in the table, which is also the Fn... id the switches below use, or -1
// for an unknown name. The lookup is exact, so case matters. The table is built on the first call
// and shared afterwards.
int CalcFunctionId(const QString& name)
{
    static const QHash<QString, int> ids = [] {
        // The order is the contract: a name's position becomes its id, so "abs" is 0 and "absz" is
        // 1. The mathematical names must come first, because IsMathFunction and CallMathFunction
        // tell them apart by an id below FnMathCount.
        const char* const names[] = {"abs", "absz", "absf", "sign", "sqrt", "exp", "ln", "log", "sin", "cos", "tg", "ctg",
                                     "arcsin", "arccos", "arctg", "int",
                                     "iif", "caseif", "caseone", "strrepl", "formatcode", "round", "len", "val", "str",
                                     "left", "right", "trim", "triml", "trimr", "date", "day", "money", "num",
                                     "changeday"};
        // This catches a missing or surplus name, but not two names swapped; the order still has
        // to be checked by hand against the ids.
        static_assert(sizeof(names) / sizeof(names[0]) == FnBuiltinCount);
        QHash<QString, int> h;
        for (int i = 0; i < FnBuiltinCount; ++i) {
            h.insert(QString::fromLatin1(names[i]), i);
        }
        return h;
    }();
    return ids.value(name, -1);
}

bool CCaculate::IsMathFunction(const QString& name)
{
    const int id = CalcFunctionId(name);
    return id >= 0 && id < FnMathCount;
}

// Entry by name to the same CallMath that works by id. The result and type are written on failure
// too, then from a Value that CallMath never filled, so callers must look at the return value
// first.
bool CCaculate::CallMathFunction(const QString& name, const QString& args, QString& result, int& type)
{
    const int id = CalcFunctionId(name);
    if (id < 0 || id >= FnMathCount) {
        m_errorCode = -7;
        return false;
    }
    Value v;
    const bool ok = CallMath(id, args, v);
    result = v.Text();
    type = v.type;
    return ok;
}

// Evaluates the single argument in a child and applies one function to it. A text argument fails
// with -14 instead of being converted, and out is assigned only on success.
bool CCaculate::CallMath(int id, const QString& args, Value& out)
{
    if (!CheckArgCount(args, 1)) {
        return false;
    }
    Value v;
    if (!EvaluateChildValue(args, v, false, false)) {
        return false;
    }
    if (v.type != TypeNumber) {
        m_errorCode = -14;
        return false;
    }
    const double x = v.Num();
    if ((id == FnSqrt || id == FnLn || id == FnLog) && x < -0.000001) {
        m_errorCode = -15;
        return false;
    }
    double r = 0;
    switch (id) {
    case FnAbs: r = std::fabs(x); break;
    // The positive part of x: 5 gives (5 + 5) / 2 = 5, while -5 gives (-5 + 5) / 2 = 0.
    case FnAbsz: r = (x + std::fabs(x)) / 2; break;
    // The size of the negative part: -5 gives (5 + 5) / 2 = 5, while 5 gives 0.
    case FnAbsf: r = (std::fabs(x) - x) / 2; break;
    case FnSign: r = Sign(x); break;
    case FnSqrt: r = std::sqrt(x); break;
    case FnExp: r = std::exp(x); break;
    case FnLn: r = std::log(x); break;
    case FnLog: r = std::log10(x); break;
    // The trigonometric functions take radians, and the inverse ones return them.
    case FnSin: r = std::sin(x); break;
    case FnCos: r = std::cos(x); break;
    case FnTg: r = std::tan(x); break;
    case FnCtg: r = 1 / std::tan(x); break;
    case FnArcsin: r = std::asin(x); break;
    case FnArccos: r = std::acos(x); break;
    case FnArctg: r = std::atan(x); break;
    // Cuts toward zero, so -2.7 becomes -2 and not -3.
    case FnInt: r = std::trunc(x); break;
    default: break;
    }
    out = Value::Fixed6(r);
    return true;
}

// An index past the last argument evaluates the empty text, because GetArgText returns "" there;
// callers therefore check the argument count first.
bool CCaculate::ArgValue(const QString& args, int index, Value& out)
{
    return EvaluateChildValue(GetArgText(args, index), out, false, false);
}

// Leaves value untouched on failure and refuses a text with -14, even one that looks like a
// number.
bool CCaculate::NumberArg(const QString& args, int index, double& value)
{
    Value v;
    if (!ArgValue(args, index, v)) {
        return false;
    }
    if (v.type != TypeNumber) {
        m_errorCode = -14;
        return false;
    }
    value = v.Num();
    return true;
}

bool CCaculate::IntArg(const QString& args, int index, int& value)
{
    Value v;
    if (!ArgValue(args, index, v)) {
        return false;
    }
    if (v.type != TypeNumber) {
        m_errorCode = -14;
        return false;
    }
    // The integer is read from the number's text as "%d" would read it, so 2.9 yields 2: reading
    // stops at the decimal point and nothing is rounded.
    value = ReadInt(v.Text());
    return true;
}

// Runs the built-ins that are not mathematical; a mathematical id ends in the default branch with
// -7, as CallMath handles those.
bool CCaculate::CallBuiltin(int id, const QString& args, Value& out)
{
    switch (id) {
    case FnIifId:
        return FnIif(args, out);
    case FnCaseifId:
        return FnCase(args, true, out);
    case FnCaseoneId:
        return FnCase(args, false, out);
    case FnStrreplId:
        return FnStrRepl(args, out);
    case FnFormatcodeId:
        return FnFormatCode(args, out);
    case FnRoundId:
        return FnRound(args, out);
    case FnLenId:
    case FnValId:
    case FnStrId:
    case FnLeftId:
    case FnRightId:
    case FnTrimId:
    case FnTrimlId:
    case FnTrimrId:
        return FnCut(id, args, out);
    case FnDateId:
        return FnDate(args, out);
    case FnDayId:
        return FnDay(args, out);
    case FnMoneyId:
    case FnNumId:
    case FnChangedayId: {
        if (!CheckArgCount(args, 1)) {
            return false;
        }
        Value v;
        if (!ArgValue(args, 0, v)) {
            return false;
        }
        QString text;
        if (id == FnMoneyId) {
            text = AmountInWords(TextToDouble(v.Text()));
        } else if (id == FnNumId) {
            // The fraction is dropped before conversion, so 12.9 is worded as 12, and the value is
            // clamped to the int range before it is narrowed.
            text = ChineseNumerals(CalcClampToInt(std::trunc(TextToDouble(v.Text()))));
        } else {
            text = DateToChineseText(v.Text(), QString());
        }
        out = Value::FromText(text, TypeText);
        return true;
    }
    default:
        m_errorCode = -7;
        return false;
    }
}

// Checks the condition, picks a branch and evaluates only that one, so an error in the other
// branch, such as a division by zero, does not fail the call. A blank branch gives -11 only when
// it is the chosen one.
bool CCaculate::FnIif(const QString& args, Value& out)
{
    if (!CheckArgCount(args, 3)) {
        return false;
    }
    const QStringList parts = CalcSplitArgs(args);
    if (!IsNonBlank(parts[0])) {
        m_errorCode = -11;
        return false;
    }
    Value condition;
    if (!EvaluateChildValue(parts[0], condition, false, false)) {
        return false;
    }
    if (condition.type != TypeNumber) {
        m_errorCode = -14;
        return false;
    }
    // Only the chosen branch is evaluated.
    const QString& chosen = std::fabs(condition.Num()) > 1e-7 ? parts[1] : parts[2];
    if (!IsNonBlank(chosen)) {
        m_errorCode = -11;
        return false;
    }
    return EvaluateChildValue(chosen, out, false, false);
}

// Bracket table with arguments x, b1..bk, r1..rk. Progressive mode adds up each bracket's share at
// its own rate; the other mode returns the rate of the bracket x falls in. Unlike iif, it
// evaluates all arguments, so a failure in an unused bracket still fails the call.
bool CCaculate::FnCase(const QString& args, bool progressive, Value& out)
{
    const QStringList parts = CalcSplitArgs(args);
    const qsizetype n = parts.size();
    if (n == 0) {
        out = Value::Literal(QStringLiteral("0"), TypeNumber);
        return true;
    }
    // x plus k bounds and k rates makes 1 + 2k arguments, so an even count cannot be paired up.
    if (n % 2 == 0) {
        m_errorCode = -11;
        return false;
    }
    std::vector<double> a(n);
    Value first;
    for (qsizetype i = 0; i < n; ++i) {
        Value v;
        if (!EvaluateChildValue(parts[i], v, false, false)) {
            return false;
        }
        if (v.type != TypeNumber) {
            m_errorCode = -14;
            return false;
        }
        a[i] = v.Num();
        if (i == 0) {
            first = v;
        }
    }
    // Without a table x is handed back as evaluated; it does not go through Fixed6 like the
    // bracket results.
    if (n == 1) {
        first.Text();
        out = first;
        return true;
    }
    // x, the bounds b1..bk, the rates r1..rk
    const qsizetype k = (n - 1) / 2;
    const double x = a[0];
    // Both helpers count from 1, since a[0] holds x: with k = 3 the bounds are a[1]..a[3] and the
    // rates a[4]..a[6].
    auto bound = [&](qsizetype i) { return a[i]; };
    auto rate = [&](qsizetype i) { return a[k + i]; };
    double result = 0;
    for (qsizetype i = 1; i <= k; ++i) {
        // The i < k test must come first: bound(k + 1) would read the first rate as a bound. The
        // last bracket is thus open upward, and an x equal to a bound stays in the lower bracket.
        const bool beyond = i < k && x > bound(i + 1);
        if (progressive) {
            // With x = 2500, bounds 0, 1000, 2000 and rates 0.1, 0.2, 0.3, the full brackets add
            // 100 and 200, and the last adds 500 * 0.3 = 150, giving 450. The non-progressive mode
            // returns 0.3 for the same input.
            if (beyond) {
                result += (bound(i + 1) - bound(i)) * rate(i);
                continue;
            }
            result += (x - bound(i)) * rate(i);
            break;
        }
        if (!beyond) {
            result = rate(i);
            break;
        }
    }
    out = Value::Fixed6(result);
    return true;
}

bool CCaculate::FnStrRepl(const QString& args, Value& out)
{
    if (!CheckArgCount(args, 3)) {
        return false;
    }
    const QStringList parts = CalcSplitArgs(args);
    // The check looks at the argument's formula text before evaluation, so a quoted blank passes
    // it.
    if (!IsNonBlank(parts[1])) {
        m_errorCode = -11;
        return false;
    }
    Value text;
    Value find;
    Value replacement;
    if (!EvaluateChildValue(parts[0], text, false, false) || !EvaluateChildValue(parts[1], find, false, false)
        || !EvaluateChildValue(parts[2], replacement, false, false)) {
        return false;
    }
    out = Value::FromText(ReplaceAll(text.Text(), find.Text(), replacement.Text()), TypeText);
    return true;
}

// Pads a code on the left to a given width, with "0" unless a third argument supplies the fill:
// code 7 with width 3 becomes 007.
bool CCaculate::FnFormatCode(const QString& args, Value& out)
{
    if (!CheckArgRange(args, 2, 3)) {
        return false;
    }
    const QStringList parts = CalcSplitArgs(args);
    if (!IsNonBlank(parts[1]) || (parts.size() == 3 && !IsNonBlank(parts[2]))) {
        m_errorCode = -11;
        return false;
    }
    Value code;
    Value width;
    if (!EvaluateChildValue(parts[0], code, false, false) || !EvaluateChildValue(parts[1], width, false, false)) {
        return false;
    }
    if (width.type != TypeNumber) {
        m_errorCode = -14;
        return false;
    }
    QString fill = QStringLiteral("0");
    if (parts.size() == 3) {
        Value f;
        if (!EvaluateChildValue(parts[2], f, false, false)) {
            return false;
        }
        fill = f.Text();
    }
    const QString& text = code.Text();
    const int length = GbkLength(text);
    const int w = TextToInt(width.Text(), 0);
    // The fill must measure exactly one unit, otherwise repeating it w - length times would miss
    // the width. A code longer than the width is refused rather than cut; one of equal length
    // passes unchanged.
    if (GbkLength(fill) != 1 || w < length || w > kMostCodeWidth) {
        m_errorCode = -3;
        return false;
    }
    out = Value::FromText(fill.repeated(w - length) + text, TypeText);
    return true;
}

// Takes the number and the least and most decimals to show. With one argument both limits are 0;
// with two, the second serves as both and fixes the number of decimals.
bool CCaculate::FnRound(const QString& args, Value& out)
{
    if (!CheckArgRange(args, 1, 3)) {
        return false;
    }
    const int n = CountArgs(args);
    double x = 0;
    double least = 0;
    double most = 0;
    if (!NumberArg(args, 0, x)) {
        return false;
    }
    if (n >= 2 && !NumberArg(args, 1, least)) {
        return false;
    }
    most = least;
    if (n == 3 && !NumberArg(args, 2, most)) {
        return false;
    }
    // Clamps to the int range first and to the decimal limit second, so a huge request cannot
    // overflow the conversion.
    auto decimals = [](double d) { return qBound(-kMostRoundDecimals, CalcClampToInt(std::trunc(d)), kMostRoundDecimals); };
    QString text = FormatNumber(x, 0, decimals(least), decimals(most), false, QString());
    // A comma would split the number when its text is read back or placed in an argument list, so
    // none may remain.
    text.remove(u',');
    out = Value::FromText(text, TypeNumber);
    return true;
}

// len, val, str, left, right, trim, triml, trimr
bool CCaculate::FnCut(int id, const QString& args, Value& out)
{
    int least = 1;
    int most = 1;
    if (id == FnStrId) {
        most = 3;
    } else if (id == FnLeftId || id == FnRightId) {
        most = 2;
    }
    if (!CheckArgRange(args, least, most)) {
        return false;
    }
    const int n = CountArgs(args);
    Value v;
    if (!ArgValue(args, 0, v)) {
        return false;
    }
    // Reads the leading number only: "12abc" gives 12, and a text without one gives 0. This
    // precedes the conversion below because val needs just the text.
    if (id == FnValId) {
        out = Value::Number(ReadDouble(v.Text()));
        return true;
    }
    if (v.type == TypeNumber && id != FnTrimId && id != FnTrimlId && id != FnTrimrId) {
        // A number is cut as its result text: 1.50 as 1.5.
        v = Value::Number(v.Num());
    }
    const QString& text = v.Text();
    switch (id) {
    case FnLenId:
        out = Value::Literal(QString::number(GbkLength(text)), TypeNumber);
        return true;
    case FnTrimId:
        out = Value::FromText(TrimChars(text, u" \t\r\n"), TypeText);
        return true;
    case FnTrimlId:
    case FnTrimrId: {
        QString trimmed = text;
        TrimByMode(trimmed, id == FnTrimlId ? 1 : 2);
        out = Value::FromText(trimmed, TypeText);
        return true;
    }
    default:
        break;
    }
    // str, left and right with a single argument return the whole text, which makes them plain
    // conversions to text.
    if (n == 1) {
        out = Value::FromText(text, TypeText);
        return true;
    }
    int a = 0;
    if (!IntArg(args, 1, a)) {
        return false;
    }
    QString cut;
    if (id == FnStrId) {
        int count = -1;
        if (n == 3 && !IntArg(args, 2, count)) {
            return false;
        }
        // An explicit negative count becomes 0, so it cannot be confused with the -1 passed when
        // the count is absent. A negative start counts from 0.
        cut = GbkMid(text, qMax(a, 0), n == 3 ? qMax(count, 0) : -1);
    } else if (id == FnLeftId) {
        cut = GbkLeft(text, qMax(a, 0));
    } else {
        cut = GbkRight(text, qMax(a, 0));
    }
    out = Value::FromText(cut, TypeText);
    return true;
}

// Without an argument it gives today as an eight-digit text: 2024, 3 and 5 make 20240000 + 300 + 5
// = 20240305. With one it gives a single part as a number.
bool CCaculate::FnDate(const QString& args, Value& out)
{
    if (!CheckArgRange(args, 0, 1)) {
        return false;
    }
    // The local date: in UTC+8 the universal date is yesterday before 08:00.
    const QDate today = ClockNow().date();
    if (CountArgs(args) == 0) {
        out = Value::FromText(QString::number(today.year() * 10000 + today.month() * 100 + today.day()), TypeText);
        return true;
    }
    Value v;
    if (!EvaluateChildValue(args, v, true, false)) {
        return false;
    }
    const int part = CalcClampToInt(std::trunc(TextToDouble(v.Text())));
    // 0 selects the year, 1 the month and any other number the day; the selector has already lost
    // its fraction, so 1.9 counts as 1.
    const int value = part == 0 ? today.year() : (part == 1 ? today.month() : today.day());
    out = Value::Literal(QString::number(value), TypeNumber);
    return true;
}

// Number of days in a month. The year is needed for February, and both arguments are evaluated
// before either range is checked, so an evaluation error takes precedence over -16 and -17.
bool CCaculate::FnDay(const QString& args, Value& out)
{
    if (!CheckArgCount(args, 2)) {
        return false;
    }
    int year = 0;
    int month = 0;
    if (!IntArg(args, 0, year) || !IntArg(args, 1, month)) {
        return false;
    }
    if (year < 0) {
        m_errorCode = -16;
        return false;
    }
    if (month < 1 || month > 12) {
        m_errorCode = -17;
        return false;
    }
    out = Value::Literal(QString::number(DaysInMonth(year, month)), TypeNumber);
    return true;
}
