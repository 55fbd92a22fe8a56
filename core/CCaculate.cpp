/*
 * Evaluates formulas given as text, in three stages. Preprocess strips comments, lifts out a
 * caption in braces and reads a leading pass number; CCaculateCompiler turns the rest into a flat
 * list of stack steps; Execute runs the steps on a stack of Value and calls the hooks for
 * variables and user functions. The results of the first two stages are cached per thread by their
 * text and shared, so they must not change afterwards. A syntax error becomes a Fail step and is
 * reported when execution reaches it. Function arguments stay raw text until a child calculator
 * evaluates them.
 */
#include "core/CCaculate.h"

#include "core/CCaculateInternal.h"
#include "core/NumberFormat.h"
#include "platform/GbkText.h"

#include <QHash>
#include <QVarLengthArray>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <typeinfo>

namespace {

// Brackets nested deeper than this end in -1 instead of exhausting the stack.
constexpr int kMaxBracketNesting = 100;
// Evaluations nested deeper than this (function arguments, variables that
// refer to each other) end in -1.
constexpr int kMaxEvaluationDepth = 100;
// Formulas longer than this are compiled afresh at every evaluation.
constexpr qsizetype kMaxCachedLength = 4096;
// The cache starts afresh when its formulas hold more characters than this.
constexpr qsizetype kCacheBudget = 256 * 1024;

// Counts the evaluations running on this thread across calculators. Arguments are evaluated by
// separate child objects, so a member could not see the whole nesting.
thread_local int t_evaluationDepth = 0;

// Takes the count back on every way out of EvaluateValue, the early returns included.
struct DepthGuard
{
    DepthGuard() { ++t_evaluationDepth; }
    ~DepthGuard() { --t_evaluationDepth; }
};

// Other space characters, such as the full-width one, do not count as blank and so become part of
// a name.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// These characters start an operator token. Inside a name the rule is EndsName instead: 5%b is a
// remainder, but a%b is a single name.
bool IsOperatorChar(char16_t c)
{
    switch (c) {
    case u'+': case u'-': case u'/': case u'%': case u'*': case u'(': case u')': case u'[': case u']':
    case u'^': case u'&': case u'|': case u'!': case u'=': case u'<': case u'>':
        return true;
    default:
        return false;
    }
}

// A number literal runs up to white space or one of these.
bool EndsNumber(char16_t c)
{
    // Quotes and commas are not listed, so 12,5 stays one token, and IsNumber decides whether it
    // is a number.
    switch (c) {
    case u'+': case u'-': case u'*': case u'/': case u'%': case u'(': case u')': case u'[': case u']':
    case u'^': case u'!': case u'<': case u'&': case u'|': case u'>': case u'=':
        return true;
    default:
        return IsBlank(c);
    }
}

// "%", "," and non-ASCII characters belong to a name.
bool EndsName(char16_t c)
{
    // Opening brackets are left out because NextToken tests for them first: they turn the name
    // into a function call.
    switch (c) {
    case u'"': case u'+': case u'-': case u'*': case u'/': case u')': case u']': case u'^': case u'!':
    case u'=': case u'<': case u'&': case u'|': case u'>':
        return true;
    default:
        return IsBlank(c);
    }
}

// Texts compare as their GBK bytes do.
int CompareTexts(const QString& a, const QString& b)
{
    bool ascii = true;
    for (QChar c : a) {
        ascii = ascii && c.unicode() < 0x80;
    }
    for (QChar c : b) {
        ascii = ascii && c.unicode() < 0x80;
    }
    // ASCII characters have the same codes in GBK, so the order is the same and the conversion can
    // be spared.
    if (ascii) {
        return a.compare(b);
    }
    const QByteArray x = ToGbk(a);
    const QByteArray y = ToGbk(b);
    return x.compare(y);
}

// Keeps "." as the decimal point whatever locale the process runs in. It is created once and kept
// until the process ends.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The cached outcome of Preprocess. error is 0 or a negative error code, and pass is 0 when the
// formula has no leading number.
struct Preprocessed
{
    int error = 0;
    QString text;
    QString caption;
    bool hasCaption = false;
    int pass = 0;
};

// Removes a "//" comment outside text literals; -13 when a "//" stands in a
// literal that is never closed.
int CutLineComment(QString& text)
{
    const qsizetype n = text.size();
    // slashesInQuote is reset at each quote, so it speaks only for the literal still open at the
    // end: "a//b" is fine, while "a//b without its closing quote gives -13. An open literal
    // without slashes is left for the compiler to refuse.
    bool inQuote = false;
    bool slashesInQuote = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'"') {
            inQuote = !inQuote;
            slashesInQuote = false;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            if (!inQuote) {
                // The cut runs to the end of the text, not to a line break.
                text.truncate(i);
                return 0;
            }
            slashesInQuote = true;
            ++i;
        }
    }
    return inQuote && slashesInQuote ? -13 : 0;
}

// Removes every opener ... closer outside text literals (an unterminated one
// takes the rest); the content of the last one goes to caption.
int CutEnclosed(QString& text, QStringView opener, QStringView closer, QString* caption, bool* found)
{
    const qsizetype n = text.size();
    QString out;
    bool inQuote = false;
    bool openerInQuote = false;
    bool changed = false;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text.at(i).unicode();
        if (c == u'"') {
            inQuote = !inQuote;
            openerInQuote = false;
            out.append(text.at(i));
            ++i;
            continue;
        }
        if (QStringView(text).sliced(i).startsWith(opener)) {
            if (!inQuote) {
                changed = true;
                const qsizetype from = i + opener.size();
                // Quotes inside the enclosed part are not looked at, since the loop jumps behind
                // the closer. In 1{rate}+2 the opener is at 1 and the closer at 6: the caption
                // becomes rate, reading goes on at 7, and 1+2 remains.
                const qsizetype end = text.indexOf(closer, from);
                const qsizetype stop = end < 0 ? n : end;
                if (caption) {
                    *caption = text.mid(from, stop - from);
                    *found = true;
                }
                i = end < 0 ? n : end + closer.size();
                continue;
            }
            openerInQuote = true;
        }
        out.append(text.at(i));
        ++i;
    }
    // With the last literal open, it is unclear whether the opener was meant as text, so the
    // formula is refused and text stays unchanged.
    if (inQuote && openerInQuote) {
        return -13;
    }
    if (changed) {
        text = out;
    }
    return 0;
}

// The order of the steps matters. Block comments go before captions, so braces inside a block
// comment yield no caption. The pass number is read last, so a comment or caption may stand in
// front of it.
Preprocessed Preprocess(const QString& formula)
{
    Preprocessed p;
    p.text = formula;
    p.error = CutLineComment(p.text);
    if (p.error == 0) {
        p.error = CutEnclosed(p.text, u"/*", u"*/", nullptr, nullptr);
    }
    if (p.error == 0) {
        p.error = CutEnclosed(p.text, u"{", u"}", &p.caption, &p.hasCaption);
    }
    if (p.error == 0) {
        p.pass = CCaculate::ParseLineNumber(p.text);
    }
    return p;
}

// Maps a formula's text to its finished form. Values are shared pointers, so emptying the map
// while an outer evaluation still runs one of them does not destroy it.
template <typename T>
class TextCache
{
public:
    std::shared_ptr<const T> Find(const QString& key) const
    {
        const auto it = m_map.constFind(key);
        return it == m_map.constEnd() ? nullptr : it.value();
    }
    // The cost counts characters of the keys, not the size of the values. Callers insert only
    // after Find has failed; inserting a present key would count it twice.
    void Insert(const QString& key, std::shared_ptr<const T> value)
    {
        if (key.size() > kMaxCachedLength) {
            return;
        }
        // There is no eviction by age. With 262,000 characters held, a formula of 200 would pass
        // the budget of 262,144, so the whole map is dropped first.
        if (m_cost + key.size() > kCacheBudget) {
            m_map.clear();
            m_cost = 0;
        }
        m_map.insert(key, std::move(value));
        m_cost += key.size();
    }

private:
    QHash<QString, std::shared_ptr<const T>> m_map;
    qsizetype m_cost = 0;
};

} // namespace

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2; NaN gives 0. The range tests come before the
// cast because converting a double outside the range of int is undefined.
int CalcClampToInt(double x)
{
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 2147483647.0) {
        return 2147483647;
    }
    if (x <= -2147483648.0) {
        // Written as a difference because 2147483648 does not fit an int before the minus applies.
        return -2147483647 - 1;
    }
    return static_cast<int>(x);
}

// ---------------------------------------------------------------------------
// Values

CCaculate::Value CCaculate::Value::Literal(const QString& text, int type)
{
    // The number is read once here, so the copies Execute makes of a constant carry it along
    // instead of parsing the text at every run.
    Value v;
    v.text = text;
    v.type = type;
    v.hasNum = type == TypeNumber;
    if (v.hasNum) {
        v.num = ReadDouble(text);
    }
    return v;
}

bool CCaculate::EndsNumberLiteral(char16_t c)
{
    return EndsNumber(c);
}

// Sorts a result into zero, a plain number or one that must be kept as text. rounded is set for
// the first two only; infinities, NaN and magnitudes from 1e15 up leave it untouched.
CCaculate::NumberResult CCaculate::KeepNumberResult(double x, double& rounded)
{
    if (std::isfinite(x) && std::fabs(x) < 1e15) {
        // The value that the six-decimal text reads back as, without writing
        // the text now; integers round to themselves.
        rounded = x == std::trunc(x) ? x : RoundTo(x, 6);
        return std::fabs(rounded) <= kZeroTolerance ? NumberResult::Zero : NumberResult::Number;
    }
    return NumberResult::Text;
}

// Three forms come out of this. A result within the zero tolerance becomes the default Value. A
// plain number keeps x in raw for the text, which Text() writes on demand, and the rounded value
// in num for further arithmetic. The rest is written out now, and Num() reads it back if asked.
CCaculate::Value CCaculate::Value::Number(double x)
{
    Value v;
    double r = 0;
    switch (KeepNumberResult(x, r)) {
    case NumberResult::Zero:
        return v;
    case NumberResult::Number:
        v.raw = x;
        v.num = r;
        v.hasText = false;
        return v;
    case NumberResult::Text:
        break;
    }
    v.text = FormatNumberPlain(x);
    v.hasNum = false;
    return v;
}

// The number is left unread; Num() parses it if an operation asks for it.
CCaculate::Value CCaculate::Value::FromText(const QString& text, int type)
{
    Value v;
    v.text = text;
    v.type = type;
    v.hasNum = false;
    return v;
}

// Keeps six decimals in the text, so 1.5 gives 1.500000 and still has the number type.
CCaculate::Value CCaculate::Value::Fixed6(double x)
{
    return FromText(QString::asprintf("%f", x), TypeNumber);
}

// Writes the text at the first request and keeps it, so intermediate results that nobody prints
// cost no formatting. The reference is to the member and follows later changes of the value.
const QString& CCaculate::Value::Text()
{
    if (!hasText) {
        text = FormatNumberPlain(raw);
        hasText = true;
    }
    return text;
}

// Does not look at the type: a text is read by ReadDouble as well, so 12abc gives 12 and abc gives
// 0. Callers that need a real number check the type first.
double CCaculate::Value::Num()
{
    if (!hasNum) {
        num = ReadDouble(text);
        hasNum = true;
    }
    return num;
}

// ---------------------------------------------------------------------------
// Compiler: tokens and precedence

class CCaculateCompiler
{
public:
    using Program = CCaculate::Program;

    // Holds a reference to text and a pointer into its characters, so text must outlive the
    // compiler and stay unchanged while it runs.
    CCaculateCompiler(const QString& text, Program& program)
        : m_text(text), m_s(text.constData()), m_n(text.size()), m_p(program)
    {
    }

    // Logical stops at the first token that cannot continue the expression. The scanner's error
    // token then goes into finalToken, which Execute hands on: 1 abc yields 1 and leaves abc to be
    // reported, while a formula read to its end leaves it empty.
    void Run()
    {
        if (NextToken() && Logical()) {
            m_p.finalToken = m_errorToken;
            m_p.finalPosition = int(m_pos);
        }
    }

private:
    // Primary passes TokNumber and TokText to Value::Literal as the value type, so they must equal
    // CCaculate::TypeNumber and CCaculate::TypeText.
    enum TokenType { TokOperator = 1, TokName = 2, TokCall = 3, TokNumber = 4, TokText = 5 };

    // Records where the scanner stands now. For an operator that is behind its right operand and
    // the token read ahead, not at the operator itself.
    void Emit(Program::Kind kind, int op, int arg)
    {
        m_p.steps.push_back(Program::Step{kind, static_cast<unsigned char>(op), arg, int(m_pos), m_errorToken});
        // Plays the stack through so that Execute can reserve it. A push adds one, a binary
        // operator takes two and leaves one, a unary one changes nothing: 1+2*3 pushes three
        // values before the first operator, so maxStack is 3.
        if (kind == Program::PushConst || kind == Program::PushVar || kind == Program::Call) {
            m_p.maxStack = std::max(m_p.maxStack, ++m_stack);
        } else if (kind == Program::Binary) {
            --m_stack;
        }
    }

    // Adds the error as a last step; the false return then unwinds the parser. Steps before it
    // still run, so 1/0+) reports the division by zero and not the bracket.
    bool Fail(int code)
    {
        Emit(Program::Fail, 0, code);
        return false;
    }

    bool IsOp(CalcOp op) const { return m_type == TokOperator && m_op == op; }

    // Reads one token from m_pos and leaves m_pos behind it. False means that a Fail step has been
    // added, so callers just return.
    bool NextToken()
    {
        while (m_pos < m_n && IsBlank(m_s[m_pos].unicode())) {
            ++m_pos;
        }
        if (m_pos >= m_n) {
            // The end reads as a name with empty text.
            m_type = TokName;
            m_op = OpNone;
            m_token.clear();
            m_errorToken.clear();
            return true;
        }
        const char16_t c = m_s[m_pos].unicode();
        if (IsOperatorChar(c)) {
            // At the end of the text d is 0, so no two-character operator matches there.
            const char16_t d = m_pos + 1 < m_n ? m_s[m_pos + 1].unicode() : 0;
            int len = 1;
            CalcOp op = OpNone;
            switch (c) {
            // Round and square brackets share one operator and one counter, so either kind closes
            // the other.
            case u'(': case u'[':
                ++m_depth;
                op = OpOpen;
                break;
            case u')': case u']':
                // Without this test the parser would stop at an extra closing bracket, as in 1),
                // and take the part before it as the whole formula.
                if (--m_depth < 0) {
                    ++m_pos;
                    return Fail(-1);
                }
                op = OpClose;
                break;
            case u'+': op = OpAdd; break;
            case u'-': op = OpSub; break;
            case u'*': op = OpMul; break;
            case u'/': op = OpDiv; break;
            case u'%': op = OpMod; break;
            case u'^': op = OpPow; break;
            case u'=': op = OpEq; break;
            case u'!':
                op = d == u'=' ? OpNe : OpNot;
                len = d == u'=' ? 2 : 1;
                break;
            case u'<':
                op = d == u'=' ? OpLe : OpLt;
                len = d == u'=' ? 2 : 1;
                break;
            case u'>':
                op = d == u'=' ? OpGe : OpGt;
                len = d == u'=' ? 2 : 1;
                break;
            case u'&':
            case u'|':
                // A single & or | is an error; the two characters must be the same.
                if (d != c) {
                    ++m_pos;
                    return Fail(-9);
                }
                op = c == u'&' ? OpAnd : OpOr;
                len = 2;
                break;
            default:
                break;
            }
            m_type = TokOperator;
            m_op = op;
            m_token = m_text.mid(m_pos, len);
            m_pos += len;
            m_errorToken = m_token;
            return true;
        }
        m_op = OpNone;
        if (c == u'"') {
            // There is no escape character: the next quote closes the literal. The token excludes
            // the quotes, and m_errorToken keeps its former content.
            const qsizetype end = m_text.indexOf(u'"', m_pos + 1);
            if (end < 0) {
                m_pos = m_n;
                return Fail(-13);
            }
            m_type = TokText;
            m_token = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return true;
        }
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            // What starts like a number but is not one becomes a text constant instead of an
            // error. An exponent sign splits the token: 1e+5 reads as 1e, a plus and 5.
            qsizetype i = m_pos;
            while (i < m_n && !EndsNumber(m_s[i].unicode())) {
                ++i;
            }
            m_token = m_text.mid(m_pos, i - m_pos);
            m_type = IsNumber(m_token, -1, -1) ? TokNumber : TokText;
            m_pos = i;
            return true;
        }
        qsizetype i = m_pos;
        m_type = TokName;
        while (i < m_n) {
            const char16_t ch = m_s[i].unicode();
            if (ch == u'(' || ch == u'[') {
                // A function call runs to the bracket that closes this one.
                int level = 0;
                // Brackets inside quotes do not count. In f(g(1),")")+2 the level goes 1, 2, 1,
                // skips the quoted bracket and reaches 0 at the next one, so the token is
                // f(g(1),")").
                bool inQuote = false;
                qsizetype end = -1;
                for (qsizetype j = i; j < m_n; ++j) {
                    const char16_t b = m_s[j].unicode();
                    if (b == u'"') {
                        inQuote = !inQuote;
                    } else if (!inQuote) {
                        if (b == u'(' || b == u'[') {
                            ++level;
                        } else if ((b == u')' || b == u']') && --level == 0) {
                            end = j + 1;
                            break;
                        }
                    }
                }
                if (end < 0) {
                    m_pos = m_n;
                    return Fail(-5);
                }
                m_type = TokCall;
                i = end;
                break;
            }
            if (EndsName(ch)) {
                break;
            }
            ++i;
        }
        m_token = m_text.mid(m_pos, i - m_pos);
        m_pos = i;
        // For a call this is the whole text with its arguments, which keepWritten in Execute
        // searches later.
        m_errorToken = m_token;
        return true;
    }

    template <typename Accepts, typename Next>
    bool BinaryLevel(Accepts accepts, Next next)
    {
        // Reads operands of the next tighter level and emits each operator right after its second
        // operand, which makes the level left-associative: 8-3-2 becomes 8 3 - 2 - and gives 3.
        if (!(this->*next)()) {
            return false;
        }
        while (m_type == TokOperator && accepts(m_op)) {
            const CalcOp op = m_op;
            if (!NextToken() || !(this->*next)()) {
                return false;
            }
            Emit(Program::Binary, op, 0);
        }
        return true;
    }

    // "And" and "or" share one level and apply from left to right: 1||0&&0 is (1||0)&&0 and gives
    // 0. Both operands are steps in the same list, so the right one is evaluated even when the
    // left one settles the result.
    bool Logical()
    {
        return BinaryLevel([](CalcOp op) { return op == OpOr || op == OpAnd; }, &CCaculateCompiler::Comparison);
    }

    // Relies on CalcOp listing the six comparisons without a gap from OpGt to OpNe. Chains compare
    // the previous outcome: 3>2>1 becomes 1>1 and gives 0.
    bool Comparison()
    {
        return BinaryLevel([](CalcOp op) { return op >= OpGt && op <= OpNe; }, &CCaculateCompiler::Additive);
    }

    bool Additive()
    {
        return BinaryLevel([](CalcOp op) { return op == OpAdd || op == OpSub; }, &CCaculateCompiler::Multiplicative);
    }

    bool Multiplicative()
    {
        return BinaryLevel([](CalcOp op) { return op == OpMul || op == OpDiv || op == OpMod; }, &CCaculateCompiler::Power);
    }

    // Right-associative: a^b^c applies b^c first. The operands are read in
    // order and the operators applied afterwards, innermost first, exactly
    // when a recursive reading would apply them (no token lies between).
    bool Power()
    {
        if (!Unary()) {
            return false;
        }
        int count = 0;
        while (IsOp(OpPow)) {
            if (!NextToken() || !Unary()) {
                return false;
            }
            ++count;
        }
        // 2^3^2 has pushed 2, 3 and 2 by now; the first step makes 9 of the upper two, the second
        // 512.
        for (int k = 0; k < count; ++k) {
            Emit(Program::Binary, OpPow, 0);
        }
        return true;
    }

    // Signs bind tighter than ^, so -2^2 is (-2)^2 and gives 4, and 2^-1 is accepted. The operand
    // is read by Primary, which takes no sign, so --1 ends in -8.
    bool Unary()
    {
        if (m_type == TokOperator && (m_op == OpAdd || m_op == OpSub || m_op == OpNot)) {
            const CalcOp op = m_op;
            if (!NextToken() || !Primary()) {
                return false;
            }
            Emit(Program::Unary, op, 0);
            return true;
        }
        return Primary();
    }

    // Reads one operand and then the token after it, which the calling levels test for their
    // operators. This lookahead is needed on every successful return.
    bool Primary()
    {
        if (m_type == TokOperator) {
            if (m_op != OpOpen) {
                return Fail(-8);
            }
            // Counts the brackets open at this moment, since it goes down again at the closing
            // one; groups side by side do not add up. Brackets of function calls are inside the
            // call token and do not count here.
            if (++m_nesting > kMaxBracketNesting) {
                return Fail(-1);
            }
            if (!NextToken() || !Logical()) {
                return false;
            }
            if (!IsOp(OpClose)) {
                return Fail(-1);
            }
            --m_nesting;
            return NextToken();
        }
        switch (m_type) {
        case TokNumber:
        case TokText:
            PushConst(CCaculate::Value::Literal(m_token, m_type));
            break;
        case TokName:
            if (m_token.isEmpty()) {
                // Only the end of the text gives an empty name. A missing last operand, as in 1+,
                // therefore counts as the default Value.
                PushConst(CCaculate::Value());
            } else if (m_token.at(0) == u'#') {
                if (!CCaculate::IsValidName(m_token.mid(1))) {
                    return Fail(-4);
                }
                // The stored name keeps its leading #, and GetVariable receives it that way.
                m_p.names.push_back(m_token);
                Emit(Program::PushVar, 0, int(m_p.names.size() - 1));
            } else {
                // A bare word is a text constant: abc means the same as the quoted "abc".
                PushConst(CCaculate::Value::Literal(m_token, CCaculate::TypeText));
            }
            break;
        case TokCall: {
            // The token holds an opening bracket, so the search ends. For f(1,2) open is 1 and
            // args becomes 1,2.
            qsizetype open = 0;
            while (m_token.at(open) != u'(' && m_token.at(open) != u'[') {
                ++open;
            }
            CCaculate::CallInfo call;
            call.name = m_token.left(open);
            if (!CCaculate::IsValidName(call.name)) {
                return Fail(-4);
            }
            // The token ends with the bracket that closes the first one.
            call.args = m_token.mid(open + 1, m_token.size() - open - 2);
            // The name is looked up once here. A negative id is no error yet: CallFunction passes
            // such a call to CallUserFunction.
            call.id = CalcFunctionId(call.name);
            m_p.calls.push_back(std::move(call));
            Emit(Program::Call, 0, int(m_p.calls.size() - 1));
            break;
        }
        default:
            break;
        }
        return NextToken();
    }

    void PushConst(CCaculate::Value v)
    {
        m_p.consts.push_back(std::move(v));
        Emit(Program::PushConst, 0, int(m_p.consts.size() - 1));
    }

    const QString& m_text;
    const QChar* m_s;
    qsizetype m_n;
    // Index of the first character behind the current token.
    qsizetype m_pos = 0;
    Program& m_p;
    int m_type = TokName;
    CalcOp m_op = OpNone;
    QString m_token;
    // The last operator, name or call read, for error messages. Numbers and quoted texts do not
    // change it.
    QString m_errorToken;
    // m_depth follows the bracket tokens scanned, to catch a closing one too many. m_nesting
    // follows the recursion of Primary, to limit it.
    int m_depth = 0;
    int m_nesting = 0;
    int m_stack = 0;
};

namespace {

// The cache belongs to the thread, so no lock is needed. Faulty formulas are cached too, with
// their Fail step, and a formula too long for the cache is still returned.
std::shared_ptr<const CCaculate::Program> CompiledProgram(const QString& text)
{
    thread_local TextCache<CCaculate::Program> cache;
    if (auto found = cache.Find(text)) {
        return found;
    }
    auto program = std::make_shared<CCaculate::Program>();
    CCaculateCompiler(text, *program).Run();
    cache.Insert(text, program);
    return program;
}

// The key is the formula as written, comments included. Errors are kept as well, so a faulty
// formula is not scanned again.
std::shared_ptr<const Preprocessed> PreprocessedFormula(const QString& formula)
{
    thread_local TextCache<Preprocessed> cache;
    if (auto found = cache.Find(formula)) {
        return found;
    }
    auto p = std::make_shared<Preprocessed>(Preprocess(formula));
    cache.Insert(formula, p);
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// CCaculate

CCaculate::CCaculate() = default;

CCaculate::~CCaculate() = default;

// After a failure, result and type come from the default Value, because Execute hands out its
// result only on success.
bool CCaculate::Evaluate(QString& result, int& type, const QString& formula)
{
    Value v;
    const bool ok = EvaluateValue(formula, v);
    result = v.Text();
    type = v.type;
    return ok;
}

bool CCaculate::EvaluateNumber(const QString& formula, double& value)
{
    return EvaluateNumberValue(formula, value);
}

// A shortcut that skips the compiler. False means only that the formula is not a plain literal; no
// error is recorded, result and type stay untouched, and the formula needs a full evaluation.
bool CCaculate::EvaluateLiteral(const QString& formula, QString& result, int& type)
{
    const qsizetype n = formula.size();
    if (n == 0) {
        result.clear();
        type = TypeNumber;
        return true;
    }
    if (formula.at(0) == u'"') {
        // The second quote must be the last character: "a"+"b" also starts and ends with quotes,
        // but its second one is at 2 and not at 6.
        if (n < 2 || formula.at(n - 1) != u'"' || formula.indexOf(u'"', 1) != n - 1) {
            return false;
        }
        result = formula.mid(1, n - 2);
        type = TypeText;
        return true;
    }
    // A number literal is one token: it starts with a digit or ".", holds
    // nothing that ends a number, and reads as a plain number.
    const qsizetype start = formula.at(0) == u'-' ? 1 : 0;
    if (start == n) {
        return false;
    }
    const char16_t first = formula.at(start).unicode();
    if (!((first >= u'0' && first <= u'9') || first == u'.')) {
        return false;
    }
    for (qsizetype i = start; i < n; ++i) {
        const char16_t c = formula.at(i).unicode();
        // Narrower than the compiler: 1e5 is turned away here and left to the full evaluation.
        if (!((c >= u'0' && c <= u'9') || c == u'.')) {
            return false;
        }
    }
    const QStringView digits = QStringView(formula).sliced(start);
    // Digits and dots alone need not make a number, as 1.2.3 shows.
    if (!IsNumber(digits, -1, -1)) {
        return false;
    }
    type = TypeNumber;
    if (start == 0) {
        // The text stays as typed, so 1.50 is not shortened to 1.5.
        result = formula;
        return true;
    }
    // The negation of the literal, as the unary minus gives it.
    Value v = Value::Number(-ReadDouble(digits.toString()));
    result = v.Text();
    return true;
}

bool CCaculate::EvaluateNumberValue(const QString& formula, double& value)
{
    // value is 0 after a failure. A formula that evaluates well but yields text fails with -14.
    value = 0;
    Value v;
    if (!EvaluateValue(formula, v)) {
        return false;
    }
    if (v.type != TypeNumber) {
        m_errorCode = -14;
        return false;
    }
    value = v.Num();
    return true;
}

// Clears the result, caption, pass and error of the previous run first, so what the getters report
// belongs to the latest formula.
bool CCaculate::EvaluateValue(const QString& formula, Value& out)
{
    out = Value();
    m_caption.clear();
    m_passFound = 0;
    m_errorCode = 0;
    m_errorToken.clear();
    m_errorPosition = 0;
    if (formula.isEmpty()) {
        return true;
    }
    // Tested before the guard counts this evaluation: with 100 already running, the next one is
    // refused.
    if (t_evaluationDepth >= kMaxEvaluationDepth) {
        m_errorCode = -1;
        return false;
    }
    const DepthGuard guard;
    const QString* text = &formula;
    std::shared_ptr<const Preprocessed> pre;
    if (m_preprocess) {
        pre = PreprocessedFormula(formula);
        if (pre->error != 0) {
            m_errorCode = pre->error;
            return false;
        }
        if (pre->hasCaption) {
            m_caption = pre->caption;
        }
        m_passFound = pre->pass;
        // A formula of another pass is skipped, which counts as success with the default Value.
        // Formulas without a number belong to pass 0. The caption has been taken by then.
        if (m_passFilter && m_passFound != m_wantedPass) {
            return true;
        }
        // Nothing but comments, captions or blanks was written; the type tells this apart from a
        // result.
        if (pre->text.isEmpty()) {
            out.type = TypeEmpty;
            return true;
        }
        text = &pre->text;
    }
    // Holding the pointer keeps the program alive while nested evaluations may empty the cache.
    const std::shared_ptr<const Program> program = CompiledProgram(*text);
    return Execute(*program, out);
}

bool CCaculate::Execute(const Program& program, Value& out)
{
    // A failure inside a variable's definition or a function's own defaults
    // names text the user never wrote: the message names what was written.
    const auto keepWritten = [this](const QString& written) {
        // If #x is defined as 1/#y and #y fails, #x+1 does not contain #y, so the message names
        // #x. In a call f(#y) the written text contains #y, and the more exact name stays.
        if (!written.contains(m_errorToken)) {
            m_errorToken = written;
        }
    };
    QVarLengthArray<Value, 16> stack;
    stack.reserve(program.maxStack);
    for (const Program::Step& step : program.steps) {
        switch (step.kind) {
        case Program::PushConst:
            stack.append(program.consts[step.arg]);
            break;
        case Program::PushVar: {
            // Set before the hook runs, so that a failure inside it already has a place to report.
            m_errorToken = step.token;
            m_errorPosition = step.position;
            QString text;
            int type = TypeNumber;
            // Stop requests are looked at before variables and calls, which may run other
            // formulas; plain arithmetic goes on without asking.
            if (!CheckStop() || !GetVariable(program.names[step.arg], text, type)) {
                keepWritten(step.token);
                return false;
            }
            stack.append(Value::FromText(text, type));
            if (!CheckLength(stack.last())) {
                return false;
            }
            break;
        }
        case Program::Call: {
            m_errorToken = step.token;
            m_errorPosition = step.position;
            Value v;
            if (!CheckStop() || !CallFunction(program.calls[step.arg], v) || !CheckLength(v)) {
                keepWritten(step.token);
                return false;
            }
            stack.append(std::move(v));
            break;
        }
        case Program::Unary:
            if (!ApplyUnary(step.op, stack.last())) {
                m_errorToken = step.token;
                m_errorPosition = step.position;
                return false;
            }
            break;
        case Program::Binary: {
            // The right operand was pushed last. The left one stays on top of the stack and is
            // replaced by the result.
            Value right = std::move(stack.last());
            stack.removeLast();
            if (!ApplyBinary(step.op, stack.last(), right) || !CheckLength(stack.last())) {
                m_errorToken = step.token;
                m_errorPosition = step.position;
                return false;
            }
            break;
        }
        case Program::Fail:
            m_errorCode = step.arg;
            m_errorToken = step.token;
            m_errorPosition = step.position;
            return false;
        }
    }
    // A program without a Fail step leaves exactly one value. The token left here is what followed
    // the expression, or empty.
    out = std::move(stack.first());
    m_errorToken = program.finalToken;
    return true;
}

bool CCaculate::CheckStop()
{
    // Without a callback the calculation runs on.
    if (m_stopCheck && m_stopCheck()) {
        m_errorCode = kStopped;
        return false;
    }
    return true;
}

bool CCaculate::CheckLength(Value& value)
{
    // A number whose text is not written yet passes, as it is short. Exactly kMostTextChars is
    // still allowed; an oversized text is dropped at once.
    if (!value.hasText || value.text.size() <= kMostTextChars) {
        return true;
    }
    value = Value();
    m_errorCode = kTooLong;
    return false;
}

// Leaves the result in left. Two numbers are calculated; with a text on either side only joining
// and comparing are possible.
bool CCaculate::ApplyBinary(int op, Value& left, Value& right)
{
    // A joined text is refused before it is made.
    if ((op == OpAdd || op == OpSub) && (left.type != TypeNumber || right.type != TypeNumber)
        && left.Text().size() + right.Text().size() > kMostTextChars) {
        m_errorCode = kTooLong;
        return false;
    }
    if (op == OpDiv || op == OpMod) {
        // The divisor is read as a number whatever its type.
        const double y = std::fabs(right.Num());
        // This runs before the types are compared, so 5/"abc" reports a zero divisor while 5/"2"
        // goes on to the type error. For a remainder, divisors up to 1 in magnitude are refused
        // too.
        if (op == OpDiv ? y < 1e-7 : y < 1.0000001) {
            m_errorCode = -2;
            return false;
        }
    } else if (op == OpPow) {
        // Only zero to the power of zero is refused here.
        if (std::fabs(left.Num()) < 1e-7 && std::fabs(right.Num()) < 1e-7) {
            m_errorCode = -10;
            return false;
        }
    }
    if (left.type == TypeNumber && right.type == TypeNumber) {
        // Num() gives calculated operands rounded to six decimals, so rounding happens at each
        // operation: 1/3*3 is 0.333333*3 and gives 0.999999.
        const double x = left.Num();
        const double y = right.Num();
        double r = 0;
        switch (op) {
        case OpAdd: r = x + y; break;
        case OpSub: r = x - y; break;
        case OpMul: r = x * y; break;
        case OpDiv: r = x / y; break;
        case OpMod: {
            const int a = CalcClampToInt(x);
            const int b = CalcClampToInt(y);
            // Both sides are cut to integers, so 7.9%3.2 is 7%3 and gives 1. A divisor such as 1.5
            // becomes 1 and leaves 0. Handling -1 here also avoids the lowest int % -1, which
            // overflows.
            r = (b == 1 || b == -1) ? 0 : a % b;
            break;
        }
        case OpPow: r = std::pow(x, y); break;
        case OpAnd: r = std::fabs(x) > 1e-7 && std::fabs(y) > 1e-7; break;
        case OpOr: r = std::fabs(x) > 1e-7 || std::fabs(y) > 1e-7; break;
        // A gap below 1e-7 counts as equal, so 0.1+0.2=0.3 holds despite binary fractions.
        case OpEq: r = std::fabs(x - y) < 1e-7; break;
        case OpNe: r = std::fabs(x - y) > 1e-7; break;
        case OpGt: r = x - y > 1e-7; break;
        case OpLt: r = x - y < -1e-7; break;
        case OpGe: r = x - y >= 0; break;
        case OpLe: r = x - y <= 0; break;
        default: break;
        }
        left = Value::Number(r);
        return true;
    }
    // At least one side is not a number. Plus joins the texts and minus joins them with a hyphen:
    // 101-"01" gives 101-01.
    switch (op) {
    case OpAdd:
        left = Value::FromText(left.Text() + right.Text(), TypeText);
        return true;
    case OpSub:
        left = Value::FromText(left.Text() + u'-' + right.Text(), TypeText);
        return true;
    case OpGt: case OpLt: case OpGe: case OpLe: case OpEq: case OpNe: {
        // A number beside a text is compared by its characters, so 10<"9" holds.
        const int c = CompareTexts(left.Text(), right.Text());
        bool r = false;
        switch (op) {
        case OpGt: r = c > 0; break;
        case OpLt: r = c < 0; break;
        case OpGe: r = c >= 0; break;
        case OpLe: r = c <= 0; break;
        case OpEq: r = c == 0; break;
        default: r = c != 0; break;
        }
        left = Value::Literal(r ? QStringLiteral("1") : QStringLiteral("0"), TypeNumber);
        return true;
    }
    default:
        m_errorCode = -14;
        return false;
    }
}

bool CCaculate::ApplyUnary(int op, Value& operand)
{
    // Even a plus sign refuses text: +"5" fails with -14 instead of converting it.
    if (operand.type != TypeNumber) {
        m_errorCode = -14;
        return false;
    }
    const double x = operand.Num();
    switch (op) {
    case OpSub: operand = Value::Number(-x); break;
    // Values within 1e-7 of zero count as false, as they do for "and" and "or".
    case OpNot: operand = Value::Number(std::fabs(x) <= 1e-7 ? 1 : 0); break;
    default: operand = Value::Number(x); break;
    }
    return true;
}

bool CCaculate::CallFunction(const CallInfo& call, Value& out)
{
    out = Value();
    if (call.id >= 0) {
        // The id picks the handler: below FnMathCount the mathematical functions, from there on
        // the other built-in ones. The math ids therefore have to come first.
        return call.id < FnMathCount ? CallMath(call.id, call.args, out) : CallBuiltin(call.id, call.args, out);
    }
    QString result;
    int type = TypeNumber;
    const bool ok = CallUserFunction(call.name, call.args, result, type);
    out = Value::FromText(result, type);
    return ok;
}

// ---------------------------------------------------------------------------
// Errors

QString CCaculate::ErrorCodeText(int code)
{
    // Codes without a text, 0 among them, give an empty string.
    switch (code) {
    case -1: return QStringLiteral("括号出错！");
    case -2: return QStringLiteral("除数为零！");
    case -3: return QStringLiteral("数字出错！");
    case -4: return QStringLiteral("函数名或变量名中有非法字符！");
    case -5: return QStringLiteral("函数无右括号！");
    case -6: return QStringLiteral("变量名出错！");
    case -7: return QStringLiteral("函数名出错！");
    case -8: return QStringLiteral("符号出错！");
    case -9: return QStringLiteral("运算符号出错！");
    case -10: return QStringLiteral("幂运算出错！");
    case -11: return QStringLiteral("函数参数数目过少！");
    case -12: return QStringLiteral("函数参数数目过多！");
    case -13: return QStringLiteral("引号不配对！");
    case -14: return QStringLiteral("数据类型不匹配！");
    case -15: return QStringLiteral("数学函数的定义域出错！");
    case -16: return QStringLiteral("取月末日函数据的年参数出错！");
    case -17: return QStringLiteral("取月末日函数据的月参数出错！");
    case kTooLong: return QStringLiteral("文本太长！");
    case kStopped: return QStringLiteral("计算被中止！");
    default: return QString();
    }
}

// True for errors in how the formula is written. Errors that depend on the values, such as a zero
// divisor, and a stop or an oversized text give false.
bool CCaculate::IsFormulaFault(int code)
{
    switch (code) {
    case -1: case -3: case -4: case -5: case -6: case -7: case -8: case -9: case -11: case -12: case -13:
        return true;
    default:
        return false;
    }
}

bool CCaculate::GetErrorText(int& code, QString& message, int& position) const
{
    // Code 0 means no error, yet message may hold text that followed the expression. Otherwise the
    // message is the token, a full-width colon and the error text.
    code = m_errorCode;
    if (code == 0) {
        message = m_errorToken;
    } else {
        message = m_errorToken.isEmpty() ? QString() : m_errorToken + QStringLiteral("：");
        message += ErrorCodeText(code);
    }
    position = code < 0 ? m_errorPosition : 0;
    return code < 0;
}

// ---------------------------------------------------------------------------
// Hooks

bool CCaculate::GetVariable(const QString& name, QString& result, int& type)
{
    // The base class knows no variables, so a #name fails with -6 unless a subclass overrides
    // this.
    Q_UNUSED(name);
    Q_UNUSED(result);
    Q_UNUSED(type);
    m_errorCode = -6;
    return false;
}

bool CCaculate::CallUserFunction(const QString& name, const QString& args, QString& result, int& type)
{
    // Reached for names that CalcFunctionId did not know. The base class has no functions of its
    // own and fails with -7.
    Q_UNUSED(name);
    Q_UNUSED(args);
    Q_UNUSED(result);
    Q_UNUSED(type);
    m_errorCode = -7;
    return false;
}

// EvaluateChildValue calls this on a new child before evaluating. An override passes on what its
// variables and functions need; the stop check and notice are copied separately.
void CCaculate::CopyContextToChild(CCaculate& child) const
{
    Q_UNUSED(child);
}

// The position is not taken over, because the child's counts within the argument text. Token and
// caption are replaced only if the child has one.
void CCaculate::TakeErrorFromChild(const CCaculate& child)
{
    m_errorCode = child.m_errorCode;
    if (!child.m_errorToken.isEmpty()) {
        m_errorToken = child.m_errorToken;
    }
    if (!child.m_caption.isEmpty()) {
        m_caption = child.m_caption;
    }
}

bool CCaculate::Prepare()
{
    return true;
}

std::unique_ptr<CCaculate> CCaculate::CreateChild() const
{
    // A subclass that forgot to override this would hand its function
    // arguments to a calculator without its variables.
    Q_ASSERT_X(typeid(*this) == typeid(CCaculate), "CCaculate::CreateChild", "subclass must override CreateChild");
    // The assertion is compiled out of release builds; there such a child would fail with -6 at
    // the first variable.
    return std::make_unique<CCaculate>();
}

// ---------------------------------------------------------------------------
// Helpers for function implementations

namespace {

// Calls visit(start, end) for every top-level argument; stops when it
// returns false.
template <typename Visit>
void ForEachArg(const QString& args, Visit visit)
{
    // Commas inside quotes or brackets do not separate: a,f(b,c),"d,e" gives three ranges. Empty
    // text still gives one empty range, and a trailing comma adds one, so callers test for blank
    // text first.
    const qsizetype n = args.size();
    bool inQuote = false;
    int nesting = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = args.at(i).unicode();
        if (c == u'"') {
            inQuote = !inQuote;
        } else if (!inQuote) {
            if (c == u'(' || c == u'[') {
                ++nesting;
            } else if (c == u')' || c == u']') {
                --nesting;
            } else if (c == u',' && nesting == 0) {
                if (!visit(start, i)) {
                    return;
                }
                start = i + 1;
            }
        }
    }
    visit(start, n);
}

} // namespace

// Blank text gives an empty list, not one blank part. Blanks around the parts are kept.
QStringList CalcSplitArgs(const QString& args)
{
    QStringList parts;
    if (!CCaculate::IsNonBlank(args)) {
        return parts;
    }
    ForEachArg(args, [&](qsizetype start, qsizetype end) {
        parts.append(args.mid(start, end - start));
        return true;
    });
    return parts;
}

int CCaculate::CountArgs(const QString& args)
{
    // f() has no arguments, while a,,b counts three, the empty middle one included.
    if (!IsNonBlank(args)) {
        return 0;
    }
    int count = 0;
    ForEachArg(args, [&](qsizetype, qsizetype) {
        ++count;
        return true;
    });
    return count;
}

// For a,bc and index 1, start is 2 and end is 4. An argument that does not exist gives -1 for
// both; an empty one gives two equal positions from 0 up, so start tells them apart.
QString CCaculate::GetArgText(const QString& args, int index, int& start, int& end)
{
    start = -1;
    end = -1;
    if (index < 0) {
        return QString();
    }
    int k = 0;
    ForEachArg(args, [&](qsizetype from, qsizetype to) {
        if (k++ == index) {
            start = int(from);
            end = int(to);
            return false;
        }
        return true;
    });
    if (start < 0) {
        end = -1;
        return QString();
    }
    return args.mid(start, end - start);
}

QString CCaculate::GetArgText(const QString& args, int index)
{
    int start = 0;
    int end = 0;
    return GetArgText(args, index, start, end);
}

// A missing argument reads as an empty formula, which succeeds with the default Value; check the
// argument count beforehand. Comments, captions and pass numbers are not looked for in arguments.
bool CCaculate::EvaluateArg(const QString& args, int index, QString& result)
{
    return EvaluateInChild(GetArgText(args, index), result, nullptr, false, false);
}

bool CCaculate::EvaluateInChild(const QString& text, QString& result, int* type, bool numberMode, bool preprocess)
{
    Value v;
    const bool ok = EvaluateChildValue(text, v, numberMode, preprocess);
    result = v.Text();
    // In number mode type is left as the caller set it.
    if (type && !numberMode) {
        *type = v.type;
    }
    return ok;
}

bool CCaculate::EvaluateChildValue(const QString& text, Value& out, bool numberMode, bool preprocess)
{
    // The argument needs its own calculator because EvaluateValue resets the error and caption
    // fields, which this one still uses for its own formula.
    const std::unique_ptr<CCaculate> child = CreateChild();
    CopyContextToChild(*child);
    child->m_stopCheck = m_stopCheck;
    child->m_notice = m_notice;
    child->m_preprocess = preprocess;
    bool ok = false;
    if (numberMode) {
        double d = 0;
        ok = child->EvaluateNumberValue(text, d);
        out = ok ? Value::Number(d) : Value();
    } else {
        ok = child->EvaluateValue(text, out);
    }
    if (!ok) {
        // Taken over only on failure, so the caption of a successful child does not replace the
        // one here.
        TakeErrorFromChild(*child);
    }
    return ok;
}

bool CCaculate::CheckArgCount(const QString& args, int n)
{
    return CheckArgRange(args, n, n);
}

// Both limits are allowed counts. Too few gives -11, too many -12.
bool CCaculate::CheckArgRange(const QString& args, int least, int most)
{
    const int count = CountArgs(args);
    if (count < least) {
        m_errorCode = -11;
        return false;
    }
    if (count > most) {
        m_errorCode = -12;
        return false;
    }
    return true;
}

// Allows ASCII letters, digits and the underscore, so a function or variable named in Chinese ends
// in -4. Empty text passes.
bool CCaculate::IsValidName(const QString& text)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool CCaculate::IsNonBlank(const QString& text)
{
    for (QChar c : text) {
        if (!IsBlank(c.unicode())) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Preprocessing

bool CCaculate::StripLineComments(QString& text)
{
    // On failure text is unchanged and the error code is set.
    const int error = CutLineComment(text);
    if (error != 0) {
        m_errorCode = error;
        return false;
    }
    return true;
}

bool CCaculate::StripBlockComments(QString& text, int mode)
{
    bool found = false;
    QString caption;
    // Mode 1 cuts captions in braces; other modes cut block comments, which do not touch the
    // caption.
    const int error = mode == 1 ? CutEnclosed(text, u"{", u"}", &caption, &found)
                                : CutEnclosed(text, u"/*", u"*/", nullptr, nullptr);
    if (error != 0) {
        m_errorCode = error;
        return false;
    }
    if (found) {
        m_caption = caption;
    }
    return true;
}

// Takes one or two digits followed by a colon off the front: 3:#a returns 3 and leaves #a, 12:x
// returns 12, and 123:x returns 0 unchanged. Leading blanks are removed even when there is no
// number.
int CCaculate::ParseLineNumber(QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && IsBlank(text.at(first).unicode())) {
        ++first;
    }
    if (first > 0) {
        text.remove(0, first);
    }
    // Does not test the range, so the size checks below have to come first.
    auto digit = [&](qsizetype i) { return text.at(i) >= u'0' && text.at(i) <= u'9'; };
    int digits = 0;
    if (text.size() >= 2 && text.at(1) == u':' && digit(0)) {
        digits = 1;
    } else if (text.size() >= 3 && text.at(2) == u':' && digit(0) && digit(1)) {
        digits = 2;
    } else {
        return 0;
    }
    const int pass = text.left(digits).toInt();
    text.remove(0, digits + 1);
    return pass;
}

// ---------------------------------------------------------------------------
// Reading numbers

double CCaculate::ReadDouble(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // isspace() of the C locale
    while (i < n && (IsBlank(text.at(i).unicode()) || text.at(i) == u'\v' || text.at(i) == u'\f')) {
        ++i;
    }
    qsizetype end = i;
    // Stops at the first non-ASCII character, so 12.5元 reads as 12.5. The characters before it can
    // be narrowed to char without loss.
    while (end < n && text.at(end).unicode() < 0x80 && text.at(end).unicode() != 0) {
        ++end;
    }
    if (end == i) {
        return 0.0;
    }
    QVarLengthArray<char, 64> buf(end - i + 1);
    for (qsizetype k = i; k < end; ++k) {
        buf[k - i] = static_cast<char>(text.at(k).unicode());
    }
    buf[end - i] = 0;
    char* stop = nullptr;
    // Reads the longest prefix that forms a number: 3x gives 3, and text without one gives 0.
    const double d = strtod_l(buf.data(), &stop, CLocale());
    return stop == buf.data() ? 0.0 : d;
}

int CCaculate::ReadInt(const QString& text)
{
    long long v = 0;
    if (!ScanInt(text, v)) {
        return 0;
    }
    // Read as 64 bits first so that large values are clamped and not wrapped: 3000000000 gives
    // 2147483647.
    return v > 2147483647LL ? 2147483647 : (v < -2147483648LL ? -2147483647 - 1 : int(v));
}
