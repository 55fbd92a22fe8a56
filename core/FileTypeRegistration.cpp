/*
 * Ties a data-file extension to the program, first in the registry's class keys and then in the
 * desktop's own file types, and reports whether every write went through.
 */
#include "core/FileTypeRegistration.h"

#include "core/CRegistryKey.h"
#include "platform/XdgFileType.h"

bool RegisterFileType(const QString& extension, const QString& description, const QString& programPath,
                      const QString& versionMark, const QString& /*spare*/)
{
    if (versionMark == QLatin1String("3.5") || versionMark.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) {
        return true;
    }
    const QString fileClass = extension + QStringLiteral("File");
    CRegistryKey key;
    bool all = key.WriteString(RegistryRoot::ClassesRoot, QLatin1Char('.') + extension, QString(), fileClass);
    // The write stands left of && so that it runs even after an earlier failure; with all on the
    // left, the first failure would skip the remaining writes.
    all = key.WriteString(RegistryRoot::ClassesRoot, fileClass, QString(), description) && all;
    all = key.WriteString(RegistryRoot::ClassesRoot, fileClass + QStringLiteral("\\DefaultIcon"), QString(),
                          programPath + QStringLiteral(",1")) && all;
    all = key.WriteString(RegistryRoot::ClassesRoot, fileClass + QStringLiteral("\\shell\\open\\command"), QString(),
                          programPath + QStringLiteral(" \"%1\"")) && all;
    all = RegisterXdgFileType(extension, description, programPath) && all;
    return all;
}
