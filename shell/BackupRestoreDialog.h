#pragma once
// The backup and restore dialog (817). Backup: unload the open year file
// into a backup file beside it, then copy that file to a chosen folder or
// medium as often as wanted. Restore: list the usable backup files below a
// chosen folder, describe the selected one and replace the open year file
// with its contents; OK then ends the dialog so that the login runs again.
#include "shell/BackupRestore.h"
#include "ui/CLxDlg.h"

class CFilterEdit;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class BackupRestoreDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_BROWSE = 3,
        IDC_FILE_BOX = 4,
        IDC_HINT = 1058,
        IDC_PATH = 1059,
        IDC_FILES = 1060,
        IDC_FOLDER = 1061,
    };
    // Steps: 0 backup start, 1 unloaded, 2 copied, 10 restore start, 11 restored.
    BackupRestoreDialog(bool restore, const BackupSession& session, QWidget* parent = nullptr);
    ~BackupRestoreDialog() override;

    bool OnInitDialog() override;
    // Acts by step and keeps the dialog open, except after a restore.
    bool ValidateOK() override;
    void OnCancel() override;

    int GetStep() const { return m_step; }
    const QString& GetHint() const { return m_hint; }
    const QString& GetUnloadFile() const { return m_unloadFile; }

protected:
    void DoDataExchange(bool save) override;

private:
    void Unload();
    void Copy();
    void RestoreSelected();
    void OnBrowse();
    void OnFileBox();
    void Describe();
    bool IsUsable(const QString& path);
    void ListBackupFiles();
    QString LastFolder() const;
    void StoreLastFolder(const QString& folder);
    void Log(int code, const QString& text) const;
    void SetHint(const QStringList& lines);
    BackupIdentity Identity() const { return m_session.identity; }

    bool m_restore;
    int m_step;
    BackupSession m_session;
    QString m_hint;
    QString m_path;
    QString m_yearPath;   // the session's year file when the dialog opened
    QString m_folder;
    QString m_proposedFolder;   // the folder Unload proposed for the copy
    QString m_unloadFile;
    QString m_copyName;

    QPlainTextEdit* m_hintEdit = nullptr;
    CFilterEdit* m_pathEdit = nullptr;
    QComboBox* m_files = nullptr;
    QLabel* m_folderLabel = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_browse = nullptr;
};
