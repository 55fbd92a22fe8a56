// Display texts of amounts are made and read on every grid cell drawn, so
// FormatNumber and TextToDouble are measured against the plainest C way of
// doing the same work: snprintf("%.2f") with separators inserted by hand,
// and strtod.
#include "core/NumberFormat.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 1000000;

const std::vector<double>& Amounts()
{
    static const std::vector<double> amounts = [] {
        std::mt19937_64 rng(20160101);
        std::uniform_int_distribution<long long> cents(-10000000000LL, 10000000000LL);
        std::vector<double> v(kCount);
        for (double& d : v) {
            d = static_cast<double>(cents(rng)) / 100.0;
        }
        return v;
    }();
    return amounts;
}

// snprintf("%.2f") and a "," before every third integer digit.
std::string BaselineFormat(double value)
{
    char raw[64];
    const int len = std::snprintf(raw, sizeof raw, "%.2f", value);
    const int start = raw[0] == '-' ? 1 : 0;
    const int intDigits = len - 3 - start;
    std::string out;
    out.reserve(len + intDigits / 3);
    if (start) {
        out.push_back('-');
    }
    for (int i = start; i < len; ++i) {
        const int k = i - start;
        if (k > 0 && k < intDigits && (intDigits - k) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(raw[i]);
    }
    return out;
}

void BM_Format_FormatNumber(benchmark::State& state)
{
    const auto& amounts = Amounts();
    for (auto _ : state) {
        for (double v : amounts) {
            QString text = FormatNumber(v, 0, 2, 2);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Format_SnprintfSeparators(benchmark::State& state)
{
    const auto& amounts = Amounts();
    for (auto _ : state) {
        for (double v : amounts) {
            std::string text = BaselineFormat(v);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_TextToDouble(benchmark::State& state)
{
    std::vector<QString> texts;
    texts.reserve(kCount);
    for (double v : Amounts()) {
        texts.push_back(FormatNumberPlain(v));
    }
    for (auto _ : state) {
        double sum = 0;
        for (const QString& t : texts) {
            sum += TextToDouble(t);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_Strtod(benchmark::State& state)
{
    std::vector<std::string> texts;
    texts.reserve(kCount);
    char raw[64];
    for (double v : Amounts()) {
        std::snprintf(raw, sizeof raw, "%.2f", v);
        texts.emplace_back(raw);
    }
    for (auto _ : state) {
        double sum = 0;
        for (const std::string& t : texts) {
            sum += std::strtod(t.c_str(), nullptr);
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
            text.remove(QLatin1Char(','));
            sum += TextToDouble(text);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_RoundTrip_Baseline(benchmark::State& state)
{
    const auto& amounts = Amounts();
    for (auto _ : state) {
        double sum = 0;
        for (double v : amounts) {
            std::string text = BaselineFormat(v);
            std::erase(text, ',');
            sum += std::strtod(text.c_str(), nullptr);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

} // namespace

BENCHMARK(BM_Format_FormatNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format_SnprintfSeparators)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_TextToDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Strtod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip_System)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip_Baseline)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
