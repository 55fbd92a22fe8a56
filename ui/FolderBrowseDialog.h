#pragma once
// The folder chooser (dialog 804): pick a folder in the tree or type one,
// or make a new one in the tree. It opens at the start folder, else at the
// data folder. OK checks the path, offers to create a missing folder, and
// closes only on a folder that exists.
#include "ui/CLxDlg.h"

class QLineEdit;
class ShellFolderTree;

class FolderBrowseDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDC_FOLDER = 1013, IDC_TREE = 1014, IDC_NEW_FOLDER = 1015 };

    explicit FolderBrowseDialog(const QString& folder, QWidget* parent = nullptr);
    ~FolderBrowseDialog() override;

    // The chosen folder after IDOK.
    const QString& GetFolder() const { return m_folder; }
    ShellFolderTree* Tree() const { return m_tree; }

    bool OnInitDialog() override;
    bool ValidateOK() override;
    // "&N.新建文件夹": a new folder in the folder selected in the tree.
    void OnNewFolder();

protected:
    void DoDataExchange(bool save) override;

private:
    QString m_folder;
    QLineEdit* m_edit = nullptr;
    ShellFolderTree* m_tree = nullptr;
};
