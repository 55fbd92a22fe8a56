#pragma once
// Looks for account sets: folders that hold at least one valid year data
// file, in one folder tree or on every mounted volume. A valid year file is
// a visible, writable file whose title has four characters and whose
// extension is the data-file extension (case ignored), and that the
// session's open check accepts for the administrator.
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

class AccountSetSearch {
public:
    // The test of a candidate file; by default the session's open check.
    using YearFileCheck = std::function<bool(const QString& path)>;

    explicit AccountSetSearch(QString extension, YearFileCheck check = {});

    // Called with every folder the search enters.
    void SetFolderEntered(std::function<void(const QString& folder)> handler) { m_entered = std::move(handler); }

    // Searches the folder and every folder below it; a folder on another
    // volume below it is searched only when it is a searchable volume.
    void SearchFolder(const QString& folder);
    // Searches each root; none of them crosses into another volume (each
    // volume is searched from its own root).
    void SearchVolumes(const QStringList& roots);

    // The folders found, each once, in the order found.
    const QStringList& Folders() const { return m_folders; }
    void Clear() { m_folders.clear(); }

    // The titles of the valid year files of a folder, sorted.
    QStringList YearsOf(const QString& folder) const;
    // The year file of a folder and a year title.
    QString YearFilePath(const QString& folder, const QString& year) const;

    bool IsCandidate(const QFileInfo& file) const;
    bool IsValidYearFile(const QFileInfo& file) const;

    // A folder path as the search keeps it: no trailing separator but the root's.
    static QString NormalFolder(const QString& folder);

private:
    void Search(const QString& folder, quint64 volume, bool crossVolumes);

    QString m_extension;
    YearFileCheck m_check;
    std::function<void(const QString&)> m_entered;
    QStringList m_folders;
    QStringList m_volumeRoots;
};
