#include "app/Configurations.h"

#include "app/CLxckApp.h"
#include "app/CLxdpxApp.h"
#include "app/CLxgkApp.h"
#include "app/CLxqkApp.h"
#include "core/CRegistryKey.h"

namespace {

const char kSettingsKey[] = "Software\\VaReder\\Quorel";
const char kSettingsValue[] = "Edition";

bool IsKnown(const QString& code)
{
    for (const ProductConfiguration& c : ProductConfigurations()) {
        if (code == QLatin1String(c.code)) {
            return true;
        }
    }
    return false;
}

QString KnownCodes()
{
    QStringList lines;
    for (const ProductConfiguration& c : ProductConfigurations()) {
        lines << QStringLiteral("  %1  %2").arg(QLatin1String(c.code), QString::fromUtf8(c.name));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

const QList<ProductConfiguration>& ProductConfigurations()
{
    static const QList<ProductConfiguration> configurations = {
        {"qkd", "预算外资金管理（账务、报表）"},
        {"gkd", "国库集中支付（国库、预算指标、报表）"},
        {"dpx", "部门预算（部门预算表、报表）"},
        {"tvd", "多维子目财务（复式账、报表）"},
    };
    return configurations;
}

ConfigurationChoice ChooseConfiguration(const QStringList& arguments)
{
    ConfigurationChoice choice;
    bool given = false;
    QString code;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--edition")) {
            given = true;
            code = i + 1 < arguments.size() ? arguments[++i] : QString();
        } else if (arg.startsWith(QLatin1String("--edition="))) {
            given = true;
            code = arg.mid(10);
        } else {
            choice.arguments << arg;
        }
    }
    code = code.trimmed().toLower();
    if (!given) {
        code = LastConfiguration();
        if (code.isEmpty()) {
            code = QLatin1String(ProductConfigurations().first().code);
        }
    }
    if (!IsKnown(code)) {
        choice.error = (code.isEmpty() ? QStringLiteral("--edition 后缺少版本代码。")
                                       : QStringLiteral("未知的版本代码“%1”。").arg(code)) +
                       QStringLiteral("\n可用的版本代码（即数据文件的扩展名）：\n") + KnownCodes();
        return choice;
    }
    choice.code = code;
    return choice;
}

QString LastConfiguration()
{
    QString code;
    CRegistryKey key;
    if (!key.ReadString(RegistryRoot::CurrentUser, QLatin1String(kSettingsKey), QLatin1String(kSettingsValue), code)) {
        return QString();
    }
    code = code.trimmed().toLower();
    return IsKnown(code) ? code : QString();
}

void RememberConfiguration(const QString& code)
{
    CRegistryKey key;
    key.WriteString(RegistryRoot::CurrentUser, QLatin1String(kSettingsKey), QLatin1String(kSettingsValue), code);
}

std::unique_ptr<CLxProductApp> MakeProductApp(const QString& code)
{
    if (code == QLatin1String("qkd")) {
        return std::make_unique<CLxqkApp>();
    }
    if (code == QLatin1String("gkd")) {
        return std::make_unique<CLxgkApp>();
    }
    if (code == QLatin1String("dpx")) {
        return std::make_unique<CLxdpxApp>();
    }
    if (code == QLatin1String("tvd")) {
        return std::make_unique<CLxckApp>();
    }
    return nullptr;
}
