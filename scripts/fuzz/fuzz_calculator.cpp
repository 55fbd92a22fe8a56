// libFuzzer target for the expression calculator (not built by CMake, not
// run by CI): scripts/fuzz/fuzz_calculator.sh builds and runs it. The first
// byte chooses preprocessing; the rest is the formula in UTF-8.
#include "core/CCaculate.h"

#include <cstdint>
#include <cstdlib>

namespace {

class FuzzCalc : public CCaculate
{
public:
    bool GetVariable(const QString& name, QString& result, int& type) override
    {
        if (name == QLatin1String("#a")) {
            result = QStringLiteral("-2.5");
            type = TypeNumber;
            return true;
        }
        if (name == QLatin1String("#b")) {
            result = QStringLiteral("text");
            type = TypeText;
            return true;
        }
        if (name == QLatin1String("#d")) {
            return EvaluateInChild(QStringLiteral("#d+1"), result, &type, false, true);
        }
        return CCaculate::GetVariable(name, result, type);
    }

    std::unique_ptr<CCaculate> CreateChild() const override { return std::make_unique<FuzzCalc>(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    FuzzCalc calc;
    calc.SetPreprocess(data[0] & 1);
    calc.SetPassFilter(data[0] & 2);
    QString result;
    int type = 0;
    const bool ok = calc.Evaluate(result, type, formula);
    int code = 0;
    int position = 0;
    QString message;
    const bool error = calc.GetErrorText(code, message, position);
    if (ok == error || (!ok && (code < -17 || code > -1)) || (ok && type != 4 && type != 5 && type != 100)) {
        abort();
    }
    double d = 0;
    calc.EvaluateNumber(formula, d);
    return 0;
}
