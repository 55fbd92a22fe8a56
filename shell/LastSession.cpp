#include "shell/LastSession.h"

#include "core/CRegistryKey.h"

#include <QRegularExpression>

namespace {

QString KeyPath(const QString& internalName, const QString& shortVersion)
{
    return QStringLiteral("Software\\VaReder\\%1\\%2").arg(internalName, shortVersion);
}

// A number as "%d" reads it; false (the output unchanged) when there is none.
bool ScanNumber(const QString& text, int& out)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    bool ok = false;
    const int value = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
    if (ok) {
        out = value;
    }
    return ok;
}

} // namespace

bool ReadLastSession(QString& path, QString& opno, const QString& internalName, const QString& shortVersion,
                     QString& dataRoot, int& fileDialogMode, int& listStyle)
{
    const QString key = KeyPath(internalName, shortVersion);
    CRegistryKey registry;
    int read = 0;
    auto readText = [&](const char* name, QString& out) {
        QString value;
        if (registry.ReadString(RegistryRoot::CurrentUser, key, QString::fromLatin1(name), value)) {
            out = value;
            ++read;
        }
    };
    auto readNumber = [&](const char* name, int& out) {
        QString value;
        if (registry.ReadString(RegistryRoot::CurrentUser, key, QString::fromLatin1(name), value) &&
            ScanNumber(value, out)) {
            ++read;
        }
    };
    readText("DataDir", path);
    readText("Opno", opno);
    readText("RootDir", dataRoot);
    readNumber("IsFileDialogOpenMode", fileDialogMode);
    readNumber("ListStyle", listStyle);
    return read == 5;
}

bool SaveLastSession(const QString& path, const QString& opno, const QString& internalName,
                     const QString& shortVersion, const QString& dataRoot, int fileDialogMode, int listStyle)
{
    const QString key = KeyPath(internalName, shortVersion);
    CRegistryKey registry;
    const QString values[][2] = {
        {QStringLiteral("DataDir"), path},
        {QStringLiteral("Opno"), opno},
        {QStringLiteral("IsFileDialogOpenMode"), QString::number(fileDialogMode)},
        {QStringLiteral("ListStyle"), QString::number(listStyle)},
        {QStringLiteral("RootDir"), dataRoot},
    };
    for (const auto& value : values) {
        if (!registry.WriteString(RegistryRoot::CurrentUser, key, value[0], value[1])) {
            return false;
        }
    }
    return true;
}
