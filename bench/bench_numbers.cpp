// Display texts of amounts are made and read on every grid cell drawn, so
// FormatNumber and TextToDouble are measured against the fastest standard
// way of doing the same work: std::to_chars with the separators inserted by
// hand, and std::from_chars on the text narrowed to bytes. Both sides give
// and take the same QString a cell holds.
#include "bench/BenchTable.h"

#include "core/NumberFormat.h"

#include <QString>

#include <charconv>
#include <random>
#include <vector>

namespace {

constexpr int kCount = 1000000;

// Built once on the first call, which the benchmarks make before their timed loops. The fixed seed
// gives every run the same amounts, and both sides of a comparison read the same vector.
const std::vector<double>& Amounts()
{
    static const std::vector<double> amounts = [] {
        std::mt19937_64 rng(20160101);
        std::uniform_int_distribution<long long> cents(-10000000000LL, 10000000000LL);
        std::vector<double> v(kCount);
        for (double& d : v) {
            // Whole cents divided by 100 give the double nearest to a two-decimal amount: 123456
            // becomes 1234.56. The range is -100,000,000.00 to 100,000,000.00.
            d = static_cast<double>(cents(rng)) / 100.0;
        }
        return v;
    }();
    return amounts;
}

// std::to_chars with two decimals and a "," before every third integer digit.
QString RawFormat(double value)
{
    char raw[64];
    // to_chars writes no terminator, so the length comes from the returned end pointer. The error
    // code is not read: the value must fit the buffer, and the longest text here, -100000000.00,
    // has 13 characters.
    const int len = int(std::to_chars(raw, raw + sizeof raw, value, std::chars_format::fixed, 2).ptr - raw);
    const int start = raw[0] == '-' ? 1 : 0;
    // Takes off the point, the two decimals and the sign: -1234567.89 has 11 characters, which
    // leaves 7 integer digits.
    const int intDigits = len - 3 - start;
    char out[96];
    int n = 0;
    if (start) {
        out[n++] = '-';
    }
    for (int i = start; i < len; ++i) {
        const int k = i - start;
        // A comma goes where the integer digits still to come are a multiple of three: with 7
        // digits at k = 1 and k = 4, giving -1,234,567.89. k > 0 prevents a leading comma in
        // 123,456, and k < intDigits keeps commas away from the point and the decimals.
        if (k > 0 && k < intDigits && (intDigits - k) % 3 == 0) {
            out[n++] = ',';
        }
        out[n++] = raw[i];
    }
    return QString::fromLatin1(out, n);
}

// The text's characters as bytes, read by std::from_chars.
double RawParse(const QString& text)
{
    char buf[128];
    // Longer texts are cut to the buffer; from_chars needs no terminator, only the end pointer.
    const qsizetype n = std::min<qsizetype>(text.size(), sizeof buf);
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        buf[i] = char(in[i].unicode());
    }
    double d = 0;
    // Stops at the first character that does not belong to the number and leaves d at 0 if there
    // is no number at all. Separators must therefore be gone beforehand: "1,234.56" would read as
    // 1.
    std::from_chars(buf, buf + n, d);
    return d;
}

// Texts without separators, made once from Amounts, so that both parsers read identical input and
// its making is not timed.
const std::vector<QString>& PlainTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(kCount);
        for (double v : Amounts()) {
            t.push_back(FormatNumberPlain(v));
        }
        return t;
    }();
    return texts;
}

void BM_Format_FormatNumber(benchmark::State& state)
{
    const auto& amounts = Amounts();
    for (auto _ : state) {
        for (double v : amounts) {
            // The text is made and freed inside the loop, so its allocation is measured on both
            // sides; DoNotOptimize keeps the compiler from dropping the unused result.
            QString text = FormatNumber(v, 0, 2, 2);
            benchmark::DoNotOptimize(text);
        }
    }
    // Lets the library report amounts per second: iterations times 1,000,000.
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Format_ToCharsSeparators(benchmark::State& state)
{
    const auto& amounts = Amounts();
    for (auto _ : state) {
        for (double v : amounts) {
            QString text = RawFormat(v);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_TextToDouble(benchmark::State& state)
{
    const auto& texts = PlainTexts();
    for (auto _ : state) {
        double sum = 0;
        for (const QString& t : texts) {
            sum += TextToDouble(t);
        }
        // The sum depends on every parsed value, so keeping it alive is enough to keep all the
        // calls.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_FromChars(benchmark::State& state)
{
    const auto& texts = PlainTexts();
    for (auto _ : state) {
        double sum = 0;
        for (const QString& t : texts) {
            sum += RawParse(t);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Display text and back: format, drop the separators, read.
void BM_RoundTrip_System(benchmark::State& state)
{
    const auto& amounts = Amounts();
    for (auto _ : state) {
        double sum = 0;
        for (double v : amounts) {
            QString text = FormatNumber(v, 0, 2, 2);
            // Done the same way in BM_RoundTrip_Raw, so the removal costs both sides alike.
            text.remove(QLatin1Char(','));
            sum += TextToDouble(text);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_RoundTrip_Raw(benchmark::State& state)
{
    const auto& amounts = Amounts();
    for (auto _ : state) {
        double sum = 0;
        for (double v : amounts) {
            QString text = RawFormat(v);
            text.remove(QLatin1Char(','));
            sum += RawParse(text);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

} // namespace

// The report in main looks results up by these function names as text, so a renamed benchmark must
// be renamed there too.
BENCHMARK(BM_Format_FormatNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format_ToCharsSeparators)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_TextToDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_FromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip_System)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip_Raw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("FormatNumber, 10^6 amounts", "BM_Format_FormatNumber", "std::to_chars + separators",
                       "BM_Format_ToCharsSeparators", 1.3);
        bench::Compare("TextToDouble, 10^6 texts", "BM_Parse_TextToDouble", "std::from_chars", "BM_Parse_FromChars",
                       1.3);
        bench::Compare("format, drop separators, read", "BM_RoundTrip_System", "to_chars, drop, from_chars",
                       "BM_RoundTrip_Raw");
    });
}
