#include "forms/ColumnFormula.h"

#include "core/CCaculate.h"
#include "core/NumberFormat.h"
#include "forms/CLxDoc.h"

#include <QVarLengthArray>

#include <cmath>

namespace {

// Brackets deeper than this are left to the calculator, which refuses them.
constexpr int kMostDepth = 100;
// A plain number this short neither overflows nor underflows a double.
constexpr qsizetype kShortNumber = 30;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// What may follow a column name or a number literal in a compiled
// expression; anything else makes the calculator read another token.
bool EndsOperand(char16_t c)
{
    return IsBlank(c) || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u')';
}


// A value as the calculator holds it: a text as it came (a literal, a
// cell) with the number it reads as, or an operation's result whose text is
// written from the unrounded result only when it is the column's result.
struct Operand {
    QString text;
    double num = 0;
    double raw = 0;
    bool pending = false;
};

// The calculator's number result of an operation: rounded to six decimals
// for further steps, zero as the empty text.
Operand NumberResult(double x)
{
    Operand v;
    double r = 0;
    switch (CCaculate::KeepNumberResult(x, r)) {
    case CCaculate::NumberResult::Zero:
        return v;
    case CCaculate::NumberResult::Number:
        v.raw = x;
        v.num = r;
        v.pending = true;
        return v;
    case CCaculate::NumberResult::Text:
        break;
    }
    v.text = FormatNumberPlain(x);
    v.num = ColumnFormula::ReadNumber(v.text);
    return v;
}

} // namespace

// Recursive descent over the compiled shapes, with the calculator's
// precedence: a sign binds to one operand, then * and /, then + and -.
class ColumnFormula::Reader {
public:
    Reader(const QString& text, const QList<bool>& numberColumns, std::vector<Step>& steps)
        : m_text(text), m_numbers(numberColumns), m_steps(steps)
    {
    }

    bool Run()
    {
        SkipBlanks();
        if (!Sum()) {
            return false;
        }
        SkipBlanks();
        return m_pos == m_text.size();
    }

private:
    char16_t At(qsizetype i) const { return i < m_text.size() ? m_text.at(i).unicode() : u'\0'; }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(At(m_pos))) {
            ++m_pos;
        }
    }

    bool Sum()
    {
        if (!Product()) {
            return false;
        }
        for (;;) {
            SkipBlanks();
            const char16_t c = At(m_pos);
            if (c != u'+' && c != u'-') {
                return true;
            }
            ++m_pos;
            SkipBlanks();
            if (!Product()) {
                return false;
            }
            Emit(c == u'+' ? Step::Add : Step::Subtract);
        }
    }

    bool Product()
    {
        if (!Signed()) {
            return false;
        }
        for (;;) {
            SkipBlanks();
            const char16_t c = At(m_pos);
            if (c != u'*' && c != u'/') {
                return true;
            }
            ++m_pos;
            SkipBlanks();
            if (!Signed()) {
                return false;
            }
            Emit(c == u'*' ? Step::Multiply : Step::Divide);
        }
    }

    bool Signed()
    {
        const char16_t c = At(m_pos);
        if (c != u'+' && c != u'-') {
            return Primary();
        }
        ++m_pos;
        SkipBlanks();
        if (!Primary()) {
            return false;
        }
        Emit(c == u'+' ? Step::Plus : Step::Negate);
        return true;
    }

    bool Primary()
    {
        const char16_t c = At(m_pos);
        if (c == u'(') {
            if (++m_depth > kMostDepth) {
                return false;
            }
            ++m_pos;
            SkipBlanks();
            if (!Sum()) {
                return false;
            }
            SkipBlanks();
            if (At(m_pos) != u')') {
                return false;
            }
            ++m_pos;
            --m_depth;
            return true;
        }
        if (c == u'#') {
            return Column();
        }
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            return Literal();
        }
        return false;
    }

    // "#c" and a column number without leading zeros, of a number column.
    bool Column()
    {
        if (At(m_pos + 1) != u'c' || At(m_pos + 2) < u'1' || At(m_pos + 2) > u'9') {
            return false;
        }
        qsizetype end = m_pos + 2;
        long long number = 0;
        while (end < m_text.size() && At(end) >= u'0' && At(end) <= u'9') {
            number = number * 10 + (At(end) - u'0');
            if (number > m_numbers.size()) {
                return false;
            }
            ++end;
        }
        if (end < m_text.size() && !EndsOperand(At(end))) {
            return false;
        }
        if (!m_numbers.at(number - 1)) {
            return false;
        }
        Step step{Step::Column, 0, 0, QString()};
        step.column = int(number - 1);
        m_steps.push_back(step);
        m_pos = end;
        return true;
    }

    // Digits with at most one point, read as the calculator reads them.
    bool Literal()
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && !CCaculate::EndsNumberLiteral(At(end))) {
            ++end;
        }
        const QString token = m_text.mid(m_pos, end - m_pos);
        if (!IsNumber(token, -1, -1) || (end < m_text.size() && !EndsOperand(At(end)))) {
            return false;
        }
        Step step{Step::Literal, 0, 0, QString()};
        step.text = token;
        step.value = ReadNumber(token);
        m_steps.push_back(step);
        m_pos = end;
        return true;
    }

    void Emit(Step::Kind kind) { m_steps.push_back(Step{kind, 0, 0, QString()}); }

    const QString& m_text;
    const QList<bool>& m_numbers;
    std::vector<Step>& m_steps;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

ColumnFormula::ColumnFormula(const QString& expression, const QList<bool>& numberColumns)
{
    m_compiled = Reader(expression, numberColumns, m_steps).Run();
    if (!m_compiled) {
        m_steps.clear();
    }
}

double ColumnFormula::ReadNumber(const QString& text)
{
    // Both readers round a plain decimal text correctly to the same double.
    if (text.size() <= kShortNumber && IsNumber(text, -1, -1)) {
        return TextToDouble(text);
    }
    return CCaculate::ReadDouble(text);
}

bool ColumnFormula::Evaluate(const QStringList& row, QString& result) const
{
    if (!m_compiled) {
        return false;
    }
    QVarLengthArray<Operand, 16> stack;
    for (const Step& step : m_steps) {
        switch (step.kind) {
        case Step::Literal: {
            Operand v;
            v.text = step.text;
            v.num = step.value;
            stack.append(std::move(v));
            break;
        }
        case Step::Column: {
            // The cell as the column's variable holds it: without separators,
            // read as a literal; anything else is the calculator's to read.
            const QString cell = CLxDoc::StripSeparators(row.value(step.column));
            Operand v;
            int type = 0;
            if (cell.size() > CCaculate::kMostTextChars || !CCaculate::EvaluateLiteral(cell, v.text, type)
                || type != CCaculate::TypeNumber) {
                return false;
            }
            v.num = ReadNumber(v.text);
            stack.append(std::move(v));
            break;
        }
        case Step::Negate:
            stack.last() = NumberResult(-stack.last().num);
            break;
        case Step::Plus:
            stack.last() = NumberResult(stack.last().num);
            break;
        default: {
            const double y = stack.last().num;
            stack.removeLast();
            const double x = stack.last().num;
            double r = 0;
            switch (step.kind) {
            case Step::Add: r = x + y; break;
            case Step::Subtract: r = x - y; break;
            case Step::Multiply: r = x * y; break;
            default:
                if (std::fabs(y) < 1e-7) {
                    // The calculator's division by zero: the cell is empty.
                    result.clear();
                    return true;
                }
                r = x / y;
                break;
            }
            stack.last() = NumberResult(r);
            break;
        }
        }
    }
    const Operand& out = stack.first();
    result = out.pending ? FormatNumberPlain(out.raw) : out.text;
    return true;
}

const std::vector<ColumnFormula>& ColumnFormulaSet::For(const QStringList& expressions,
                                                        const QList<bool>& numberColumns)
{
    if (!m_made || expressions != m_expressions || numberColumns != m_numberColumns) {
        m_formulas.clear();
        m_formulas.reserve(size_t(expressions.size()));
        for (const QString& expression : expressions) {
            m_formulas.emplace_back(expression, numberColumns);
        }
        m_expressions = expressions;
        m_numberColumns = numberColumns;
        m_made = true;
    }
    return m_formulas;
}
