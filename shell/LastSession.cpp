/*
 * Keeps five session values as text under one key of the current user. Reading fetches the whole
 * key in one call and picks the values out of the list; writing passes all five in one call. Both
 * sides spell the key path and value names alike, and a name changed on one side only would lose
 * its value.
 */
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
    // Takes the leading number and ignores what follows: " 12abc" gives 12, "abc" gives none.
    // Digits beyond the range of int make toInt fail, which also leaves the output alone.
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
    // The key read once: every read of the settings file parses all of it.
    QList<RegistryValue> stored;
    if (!CRegistryKey().ReadStrings(RegistryRoot::CurrentUser, KeyPath(internalName, shortVersion), stored)) {
        return false;
    }
    // Names match without regard to case. The pointer leads into stored, so it holds only while
    // that list is unchanged.
    const auto find = [&](const char* name) -> const QString* {
        for (const RegistryValue& value : stored) {
            if (value.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                return &value.text;
            }
        }
        return nullptr;
    };
    int read = 0;
    // A value stored as empty text counts as read and empties the output.
    auto readText = [&](const char* name, QString& out) {
        if (const QString* value = find(name)) {
            out = *value;
            ++read;
        }
    };
    auto readNumber = [&](const char* name, int& out) {
        if (const QString* value = find(name); value && ScanNumber(*value, out)) {
            ++read;
        }
    };
    readText("DataDir", path);
    readText("Opno", opno);
    readText("RootDir", dataRoot);
    readNumber("IsFileDialogOpenMode", fileDialogMode);
    readNumber("ListStyle", listStyle);
    // With four of the five found the result is false, yet those four outputs are already
    // replaced; only the fifth keeps the caller's default.
    return read == 5;
}

bool SaveLastSession(const QString& path, const QString& opno, const QString& internalName,
                     const QString& shortVersion, const QString& dataRoot, int fileDialogMode, int listStyle)
{
    // One change of the settings file, written (and synced) once.
    return CRegistryKey().WriteStrings(RegistryRoot::CurrentUser, KeyPath(internalName, shortVersion),
                                       {
                                           {QStringLiteral("DataDir"), path},
                                           {QStringLiteral("Opno"), opno},
                                           {QStringLiteral("IsFileDialogOpenMode"), QString::number(fileDialogMode)},
                                           {QStringLiteral("ListStyle"), QString::number(listStyle)},
                                           {QStringLiteral("RootDir"), dataRoot},
                                       });
}
