/*
 * Walks folder trees depth first and collects the folders that directly hold at least one valid
 * year file. Both public searches store the list of volume roots first and then start the
 * recursive Search, which appends to m_folders, so results add up over several searches until
 * Clear. YearsOf reads one folder afresh with the same validity test and does not need a search
 * before it.
 */
#include "shell/AccountSetSearch.h"

#include "core/PathHelpers.h"
#include "platform/VolumeInfo.h"
#include "shell/AdminServices.h"
#include "shell/COperatorRec.h"

#include <QDir>

AccountSetSearch::AccountSetSearch(QString extension, YearFileCheck check)
    : m_extension(std::move(extension))
    , m_check(std::move(check))
{
    // Calling an empty std::function throws, so a check is put in place here and IsValidYearFile
    // can call it untested.
    if (!m_check) {
        m_check = [](const QString& path) { return CheckYearFile(path, kAdministratorNo); };
    }
}

QString AccountSetSearch::NormalFolder(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    // Stopping at one character keeps "/" whole; "/data//" becomes "/data".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

QString AccountSetSearch::YearFilePath(const QString& folder, const QString& year) const
{
    return DataFileInFolder(NormalFolder(folder), year, m_extension);
}

bool AccountSetSearch::IsCandidate(const QFileInfo& file) const
{
    // The title runs to the last dot: "2024.bak.xyz" has the title "2024.bak", eight characters,
    // and is refused.
    return file.isFile() && !file.isSymLink() && file.isWritable() && !file.fileName().startsWith(QLatin1Char('.'))
           && file.completeBaseName().size() == 4 && IsDataFileExtension(file.suffix(), m_extension);
}

bool AccountSetSearch::IsValidYearFile(const QFileInfo& file) const
{
    // The name and attribute tests come first, so the costlier check runs on candidates only.
    return IsCandidate(file) && m_check(file.absoluteFilePath());
}

void AccountSetSearch::SearchFolder(const QString& folder)
{
    // Must be set before the walk: Search enters a folder on another volume only if its path is in
    // this list.
    m_volumeRoots = SearchableVolumeRoots();
    const QString start = NormalFolder(folder);
    Search(start, VolumeIdOf(start), true);
}

void AccountSetSearch::SearchVolumes(const QStringList& roots)
{
    m_volumeRoots = roots;
    for (const QString& root : roots) {
        const QString start = NormalFolder(root);
        Search(start, VolumeIdOf(start), false);
    }
}

void AccountSetSearch::Search(const QString& folder, quint64 volume, bool crossVolumes)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    bool found = false;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // A link could lead back to a folder above it and make the recursion endless.
            if (entry.isSymLink()) {
                continue;
            }
            const QString sub = entry.absoluteFilePath();
            quint64 subVolume = VolumeIdOf(sub);
            if (subVolume != volume) {
                // Another volume: searched from its own root, never twice.
                if (!crossVolumes || !m_volumeRoots.contains(sub)) {
                    continue;
                }
            }
            if (m_entered) {
                m_entered(sub);
            }
            // Passes the subfolder's own volume on, so below a mount point folders are compared
            // with the mounted volume.
            Search(sub, subVolume, crossVolumes);
        } else if (!found && IsValidYearFile(entry)) {
            // One valid file settles the folder, so later files are not checked, but the loop runs
            // on for the remaining subfolders.
            found = true;
            if (!m_folders.contains(folder)) {
                m_folders.append(folder);
            }
        }
    }
}

QStringList AccountSetSearch::YearsOf(const QString& folder) const
{
    const QDir dir(NormalFolder(folder));
    QStringList years;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files) {
        // Testing the title first spares a second check when two files differ only in the case of
        // their extension.
        if (!years.contains(file.completeBaseName()) && IsValidYearFile(file)) {
            years.append(file.completeBaseName());
        }
    }
    years.sort();
    return years;
}
