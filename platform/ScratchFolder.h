#pragma once
// A private folder (mode 0700) under the temporary folder for the scratch
// files of one piece of work, removed with everything in it when the object
// goes. Its name, "<kind>-<process id>-XXXXXX", tells which process made
// it, and a marker file in it tells that the program made it: a killed
// program leaves its folders behind, and the next start removes those whose
// process no longer runs (RemoveLeftScratchFolders), never those of a
// program still at work.
#include <QDir>
#include <QString>

class ScratchFolder {
public:
    // kind: letters, digits and "-" ("lxbbdata"); parent: the folder it is
    // made in.
    explicit ScratchFolder(const QString& kind, const QString& parent = QDir::tempPath());
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // False when the folder could not be made; Path() is empty then.
    bool IsValid() const { return !m_path.isEmpty(); }
    const QString& Path() const { return m_path; }
    QString FilePath(const QString& name) const;

private:
    QString m_path;
};

// Removes the scratch folders in the temporary folder that processes which
// no longer run left behind; the number removed. A folder whose process
// still runs, one another user owns and anything that is not such a
// folder stay.
int RemoveLeftScratchFolders(const QString& parent = QDir::tempPath());
