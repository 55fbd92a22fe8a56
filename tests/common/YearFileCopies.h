#pragma once
// A year file as CreateYearFile makes it, made by the product once per test
// binary and kind of file, and byte-copied for every later test that asks
// for the same kind: making one costs most of a typical test's time.
// Header-only, as only binaries that link the shell may use it.
#include "platform/RegistryStore.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/YearFiles.h"
#include "tests/common/TestEnv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <typeinfo>

namespace lxtest {

namespace yearfilecopies {

// What decides the new file's bytes besides the call's arguments: the
// application's class and identity, its modules, and the settings file.
inline QByteArray KindOf(CLxApp& app, const QString& year, const QString& extension)
{
    QByteArray key = QByteArray(typeid(app).name()) + '|' + year.toUtf8() + '|' + extension.toUtf8();
    for (const QString& text : {app.GetVersion(), app.GetFullVersion(), app.GetDataFileExt(), app.GetFileDescription(),
                                app.GetInternalName(), app.GetProductName()}) {
        key += '|' + text.toUtf8();
    }
    key += '|' + QByteArray::number(app.GetProductId()) + '|' + QByteArray::number(GetApp() == &app);
    for (const CLxDataType* module : app.DataTypes()) {
        key += '|' + QByteArray(typeid(*module).name());
    }
    QFile settings(RegistryStore::FilePath());
    if (settings.open(QIODevice::ReadOnly)) {
        key += '|' + QCryptographicHash::hash(settings.readAll(), QCryptographicHash::Sha256).toHex();
    }
    return key;
}

// Every file below the folders, with its size and time, but the new file.
inline QStringList FilesBelow(const QStringList& folders, const QString& except)
{
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.absoluteFilePath() != except) {
                files << info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
                             + QString::number(info.lastModified().toMSecsSinceEpoch());
            }
        }
    }
    files.sort();
    return files;
}

struct Made {
    QString path;  // the kept file; "" when making it touched anything else
};

inline QHash<QByteArray, Made>& Kept()
{
    static QHash<QByteArray, Made> kept;
    return kept;
}

} // namespace yearfilecopies

// CreateYearFile(app, folder, year, extension, listedYears) with the same
// outcome. A first file (no listed year) of a kind made before in this
// process is a copy of the one the product made; anything else, and a kind
// whose making wrote any file but itself (settings, user folders, the data
// root), is made by the product every time.
inline NewYearFileResult MakeYearFile(CLxApp& app, const QString& folder, const QString& year,
                                      const QString& extension, const QStringList& listedYears = {})
{
    using namespace yearfilecopies;
    const QString path = QFileInfo(YearFilePath(folder, year, extension)).absoluteFilePath();
    if (!listedYears.isEmpty() || QFileInfo::exists(path) || QFileInfo::exists(NewYearFileBuildPath(path))
        || qEnvironmentVariableIsSet("LX_TEST_NO_YEAR_COPIES")) {
        return CreateYearFile(app, folder, year, extension, listedYears);
    }
    const QByteArray kind = KindOf(app, year, extension);
    const auto kept = Kept().constFind(kind);
    if (kept != Kept().cend() && !kept->path.isEmpty()) {
        NewYearFileResult result;
        result.path = YearFilePath(folder, year, extension);
        result.status = QFile::copy(kept->path, path) ? NewYearFileResult::Created : NewYearFileResult::CreateFailed;
        return result;
    }
    QStringList watched{QFileInfo(RegistryStore::FilePath()).absolutePath(), QFileInfo(path).absolutePath()};
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        watched << qEnvironmentVariable(variable);
    }
    const QStringList before = FilesBelow(watched, path);
    const NewYearFileResult result = CreateYearFile(app, folder, year, extension, listedYears);
    if (result.status != NewYearFileResult::Created || kept != Kept().cend()) {
        return result;
    }
    Made made;
    if (FilesBelow(watched, path) == before && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        const QString store = TempRoot() + QStringLiteral("/year-files");
        QDir().mkpath(store);
        made.path = store + QStringLiteral("/%1.%2").arg(Kept().size()).arg(extension);
        if (!QFile::copy(path, made.path)) {
            made.path.clear();
        }
    }
    Kept().insert(kind, made);
    return result;
}

} // namespace lxtest
