/*
 * Keeps one path, m_folder, in step with an edit field and a folder tree, and accepts it only
 * after checking. A selection in the tree writes m_folder and the field at once, while typed text
 * reaches m_folder only through UpdateData(true), which ValidateOK calls first. ValidateOK then
 * goes from the empty path through the path check to creation, and each refusal shows a message or
 * follows a declined question and puts the focus back in the field.
 */
#include "ui/FolderBrowseDialog.h"

#include "core/CPathChecker.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/ShellFolderTree.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FolderBrowseDialog::FolderBrowseDialog(const QString& folder, QWidget* parent)
    : CLxDlg(IDD_FOLDER_BROWSE, parent, 128)
    , m_folder(folder)
{
    setWindowTitle(QStringLiteral("文件夹浏览"));
    SetEnterMovesFocus(false);

    m_edit = new QLineEdit(this);
    fw::SetControlId(m_edit, IDC_FOLDER);
    m_tree = new ShellFolderTree(this);
    fw::SetControlId(m_tree, IDC_TREE);
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    QPushButton* newFolder = MakeButton(IDC_NEW_FOLDER, QStringLiteral("&N.新建文件夹"));
    // Keeps Enter from pressing this button, which an auto-default button of a dialog would
    // otherwise allow.
    newFolder->setAutoDefault(false);
    MapCommand(IDC_NEW_FOLDER, [this] { OnNewFolder(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(m_tree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newFolder);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(360, 420);

    fw::ConnectControl(m_tree, &ShellFolderTree::FolderSelected, this, [this](const QString& path) {
        m_folder = path;
        DDX_Text(false, IDC_FOLDER, m_folder);
    });
}

FolderBrowseDialog::~FolderBrowseDialog() = default;

void FolderBrowseDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_FOLDER, m_folder);
}

bool FolderBrowseDialog::OnInitDialog()
{
    // Taken before the tree is filled, since the tree's selection handler overwrites m_folder.
    const QString initial = m_folder;
    CLxDlg::OnInitDialog();
    m_tree->FillFromDesktop(m_folder);
    // Selecting the first folder of the tree changed the text: a start
    // folder given stays; without one the field names the folder the tree
    // highlights, so that OK takes what the dialog shows.
    if (!initial.isEmpty()) {
        m_folder = initial;
    }
    UpdateData(false);
    m_edit->setFocus();
    return true;
}

void FolderBrowseDialog::OnNewFolder()
{
    // MakeFolder reports failure by an empty result.
    if (m_tree->MakeFolder().isEmpty()) {
        fw::AfxMessageBox(CPathChecker::StatusText(CPathChecker::CreateFailed), fw::MB_ICONERROR);
    }
}

bool FolderBrowseDialog::ValidateOK()
{
    UpdateData(true);
    if (m_folder.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("没有指定文件夹名！"), fw::MB_ICONERROR);
        m_edit->setFocus();
        return false;
    }
    CPathChecker checker;
    checker.Parse(m_folder);
    checker.CheckExisting();
    if (checker.Status() != CPathChecker::NameOk) {
        QString text;
        checker.GetStatusText(text);
        fw::AfxMessageBox(text, fw::MB_ICONERROR);
        m_edit->setFocus();
        return false;
    }
    // An existing folder needs no question; beyond this test the path has passed the check but is
    // no folder yet.
    if (QFileInfo(m_folder).isDir()) {
        return true;
    }
    const QString question = QStringLiteral("文件夹“%1”不存在，要创建它吗？").arg(m_folder);
    if (fw::AfxMessageBox(question, fw::MB_ICONQUESTION | fw::MB_YESNO) != fw::IDYES) {
        m_edit->setFocus();
        return false;
    }
    const int status = checker.CreateFolderChain(m_folder);
    // The disk is asked again after creation: a good status with no folder there still counts as a
    // failure, and is shown as CreateFailed because NameOk has no error to tell.
    if (status != CPathChecker::NameOk || !QFileInfo(m_folder).isDir()) {
        const int shown = status != CPathChecker::NameOk ? status : CPathChecker::CreateFailed;
        fw::AfxMessageBox(CPathChecker::StatusText(shown), fw::MB_ICONERROR);
        m_edit->setFocus();
        return false;
    }
    return true;
}
