// The calculator on the path every report cell takes: a short arithmetic
// formula over two variables, evaluated again and again, and a formula text
// the calculator has not seen before (a report's cells differ), each against
// the bare arithmetic on the variables' texts plus the one result text the
// calculator must write.
#include "bench/BenchTable.h"

#include "core/CCaculate.h"
#include "core/NumberFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>

namespace {

class VariableCalc : public CCaculate
{
public:
    QString a = QStringLiteral("1234.56");
    QString b = QStringLiteral("78.9");

    bool GetVariable(const QString& name, QString& result, int& type) override
    {
        if (name == QLatin1String("#a")) {
            result = a;
        } else if (name == QLatin1String("#b")) {
            result = b;
        } else {
            return CCaculate::GetVariable(name, result, type);
        }
        type = TypeNumber;
        return true;
    }

    std::unique_ptr<CCaculate> CreateChild() const override { return std::make_unique<VariableCalc>(); }
};

// Ten tokens: - #a * 3 + #b / 2 - 1
const QString kFormula = QStringLiteral("-#a*3+#b/2-1");

void BM_EvaluateFormula(benchmark::State& state)
{
    VariableCalc calc;
    QString result;
    int type = 0;
    for (auto _ : state) {
        if (!calc.Evaluate(result, type, kFormula)) {
            state.SkipWithError("evaluation failed");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(result.toStdString());
}
BENCHMARK(BM_EvaluateFormula);

// Every formula text new, so each evaluation parses it.
void BM_EvaluateFreshFormula(benchmark::State& state)
{
    VariableCalc calc;
    QString result;
    int type = 0;
    long long n = 0;
    for (auto _ : state) {
        const QString formula = QStringLiteral("-#a*3+#b/2-") + QString::number(++n);
        if (!calc.Evaluate(result, type, formula)) {
            state.SkipWithError("evaluation failed");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateFreshFormula);

// The earlier reference: the program's own text helpers around the arithmetic.
void BM_BareArithmetic(benchmark::State& state)
{
    const QString a = QStringLiteral("1234.56");
    const QString b = QStringLiteral("78.9");
    QString result;
    for (auto _ : state) {
        const double x = TextToDouble(a);
        const double y = TextToDouble(b);
        result = FormatNumberPlain(-x * 3 + y / 2 - 1);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareArithmetic);

// A text of digits as a double without the program's helpers: the UTF-16
// units narrowed into a buffer on the stack and read by std::from_chars.
double RawTextToDouble(const QString& text)
{
    char digits[64];
    const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(sizeof digits));
    for (qsizetype i = 0; i < n; ++i) {
        digits[i] = char(text[i].unicode());
    }
    double value = 0;
    std::from_chars(digits, digits + n, value);
    return value;
}

// The result as the calculator writes it (at most six decimals, trailing
// zeros dropped) by std::to_chars into a buffer on the stack.
QString RawResultText(double value)
{
    char out[64];
    char* end = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, 6).ptr;
    while (end > out && end[-1] == '0') {
        --end;
    }
    if (end > out && end[-1] == '.') {
        --end;
    }
    return QString::fromLatin1(out, end - out);
}

// The reference: the arithmetic on doubles read from the same texts and the
// result text, raw.
void BM_RawArithmetic(benchmark::State& state)
{
    const QString a = QStringLiteral("1234.56");
    const QString b = QStringLiteral("78.9");
    QString result;
    for (auto _ : state) {
        const double x = RawTextToDouble(a);
        const double y = RawTextToDouble(b);
        result = RawResultText(-x * 3 + y / 2 - 1);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(result.toStdString());
}
BENCHMARK(BM_RawArithmetic);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("calculator, formula text seen before", "BM_EvaluateFormula", "raw: from_chars, arithmetic, to_chars",
                       "BM_RawArithmetic");
        bench::Compare("calculator, new formula text", "BM_EvaluateFreshFormula", "raw: from_chars, arithmetic, to_chars",
                       "BM_RawArithmetic");
        bench::Compare("  the program's text helpers around the arithmetic", "BM_BareArithmetic",
                       "raw: from_chars, arithmetic, to_chars", "BM_RawArithmetic");
    });
}
