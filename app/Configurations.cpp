/*
 * Decides which configuration the program starts as and builds its application object.
 * ChooseConfiguration() takes the option out of the arguments, or falls back to the code in the
 * registry and then to the first table entry. Codes are checked against ConfigurationTable(),
 * while MakeProductApp() has its own list, so a new configuration needs an entry in both.
 */
#include "app/Configurations.h"

#include "app/CLxckApp.h"
#include "app/CLxdpxApp.h"
#include "app/CLxgkApp.h"
#include "app/CLxqkApp.h"
#include "core/CRegistryKey.h"
#include "fiscal/Configuration.h"

namespace {

const char kSettingsKey[] = "Software\\VaReder\\Quorel";
const char kSettingsValue[] = "Edition";

// The comparison is exact, so callers trim and lower-case the code first.
bool IsKnown(const QString& code)
{
    for (const ConfigurationEntry& c : ConfigurationTable()) {
        if (code == c.code) {
            return true;
        }
    }
    return false;
}

QString KnownCodes()
{
    QStringList lines;
    for (const ConfigurationEntry& c : ConfigurationTable()) {
        lines << QStringLiteral("  %1  %2").arg(c.code, c.name);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ConfigurationChoice ChooseConfiguration(const QStringList& arguments)
{
    ConfigurationChoice choice;
    bool given = false;
    QString code;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--edition")) {
            given = true;
            // The increment consumes the value, keeping it out of choice.arguments. With
            // "--edition" as the last argument the code stays empty and ends in the error below.
            code = i + 1 < arguments.size() ? arguments[++i] : QString();
        } else if (arg.startsWith(QLatin1String("--edition="))) {
            given = true;
            // 10 is the length of "--edition=", so "--edition=gkd" leaves "gkd".
            code = arg.mid(10);
        } else {
            choice.arguments << arg;
        }
    }
    code = code.trimmed().toLower();
    // The flag decides, not an empty code: an option without a value is reported instead of
    // starting the remembered configuration.
    if (!given) {
        code = LastConfiguration();
        if (code.isEmpty()) {
            code = ConfigurationTable().first().code;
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
    // A stored code that is not in the table counts as none, so the caller falls back to the first
    // entry.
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
