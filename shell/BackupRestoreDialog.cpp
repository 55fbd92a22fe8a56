#include "shell/BackupRestoreDialog.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "platform/AsideName.h"
#include "platform/Clock.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/OpenFileCopy.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kIndent = QStringLiteral("    ");
const QString kNotUsable = QStringLiteral("所选择源文件，不是可用备份件！");

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The restore's safety copy of the open year file, kept beside it under a
// name of its own: it never takes the place of a backup (the unload file is
// the year file's path with ".bak" appended), an earlier safety copy or
// anything else there, and the search for backups does not list it. It
// holds every commit made before it began, whatever other users do
// meanwhile, and leaves the session's locks on the file alone; it is whole
// or not there. path gets the name it was made under, or the last one tried.
bool CopyOpenYearFile(CDaoDatabase* db, const QString& yearPath, QString& path)
{
    try {
        path = CopyOpenDatabaseAside(db, [&] {
            path = KeptCopyName(yearPath, KeptCopy::BeforeRestore);
            return path;
        });
        return true;
    } catch (const CDaoException&) {
        return false;
    }
}

} // namespace

BackupRestoreDialog::BackupRestoreDialog(bool restore, const BackupSession& session, QWidget* parent)
    : CLxDlg(IDD_BACKUP_RESTORE, parent)
    , m_restore(restore)
    , m_step(restore ? 10 : 0)
    , m_session(session)
{
    auto* hintLabel = new QLabel(QStringLiteral("操作提示"), this);
    m_hintEdit = new QPlainTextEdit(this);
    m_hintEdit->setReadOnly(true);
    fw::SetControlId(m_hintEdit, IDC_HINT);
    m_folderLabel = new QLabel(this);
    fw::SetControlId(m_folderLabel, IDC_FOLDER);
    m_pathEdit = new CFilterEdit(this);
    fw::SetControlId(m_pathEdit, IDC_PATH);
    m_files = new QComboBox(this);
    fw::SetControlId(m_files, IDC_FILES);
    // Describes the selection when the list closes up on a choice.
    fw::ConnectControl(m_files, &QComboBox::activated, this, [this](int) { Describe(); });

    m_ok = MakeButton(fw::IDOK, QString());
    // The browse button keeps its number without taking Enter's command.
    m_browse = new QPushButton(QStringLiteral("&B.浏览"), this);
    fw::SetControlId(m_browse, IDC_BROWSE);
    m_browse->setAutoDefault(false);
    fw::ConnectControl(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* fileBox = new QPushButton(QStringLiteral("&F.文件框"), this);
    fw::SetControlId(fileBox, IDC_FILE_BOX);
    fileBox->setAutoDefault(false);
    fw::ConnectControl(fileBox, &QPushButton::clicked, this, [this] { OnFileBox(); });
    m_cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hintLabel);
    layout->addWidget(m_hintEdit, 1);
    layout->addWidget(m_folderLabel);
    layout->addWidget(m_pathEdit);
    layout->addWidget(m_files);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_browse);
    buttons->addWidget(fileBox);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(520, 320);
}

BackupRestoreDialog::~BackupRestoreDialog() = default;

void BackupRestoreDialog::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_PATH, m_path);
    DDX_Text(save, IDC_FOLDER, m_folder);
    if (!save) {
        m_hintEdit->setPlainText(QString(m_hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

void BackupRestoreDialog::SetHint(const QStringList& lines)
{
    QStringList indented;
    for (const QString& line : lines) {
        indented << kIndent + line;
    }
    m_hint = indented.join(QStringLiteral("\r\n"));
}

bool BackupRestoreDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_pathEdit->SetFilter(QStringLiteral("STRING NOT :*?\"<>|"), 260);
    const QString yearPath = m_session.yearDb ? m_session.yearDb->GetName() : QString();
    m_yearPath = yearPath;
    m_copyName = DefaultCopyName(m_session.identity.unitName, ClockNow().date(), m_session.identity.year,
                                 m_session.dataFileExt);
    if (!m_restore) {
        setWindowTitle(QStringLiteral("数据备份"));
        m_files->hide();
        m_files->setEnabled(false);
        m_browse->setEnabled(false);
        m_ok->setText(QStringLiteral("&S.卸出数据"));
        m_unloadFile = UnloadFilePath(yearPath);
        m_path = m_unloadFile;
        m_folder = WithSlash(QFileInfo(m_unloadFile).absolutePath());
        SetHint({QStringLiteral("备份数据前应当先从数据库中卸出数据，请按“卸出数据”按扭卸出数据。")});
    } else {
        setWindowTitle(QStringLiteral("数据恢复"));
        m_pathEdit->hide();
        m_pathEdit->setEnabled(false);
        m_ok->setEnabled(false);
        m_ok->setText(QStringLiteral("&S.拷贝"));
        m_folder = LastFolder();
        SetHint({QStringLiteral("恢复数据前应当先从存储介质中选择备份文件，请按“浏览”按扭选择备份文件所处的位置（即所处的文件夹）。")});
    }
    UpdateData(false);
    return true;
}

QString BackupRestoreDialog::LastFolder() const
{
    QString folder;
    if (m_session.settingsDb && m_session.settingsDb->IsOpen()) {
        folder = ::LastFolder(ParamCode::BackupFolderNumber, m_session.settingsDb);
    }
    if (folder.isEmpty()) {
        // No floppy drive here: the backup folder of the settings stands in.
        int mode = 1;
        int interval = 1;
        LoadBackupSettings(m_session.settingsKey, mode, interval, folder);
    }
    return folder;
}

void BackupRestoreDialog::StoreLastFolder(const QString& folder)
{
    CDaoDatabase* db = m_session.settingsDb;
    if (!db || !db->IsOpen()) {
        return;
    }
    try {
        RememberLastFolder(ParamCode::BackupFolderNumber, QString(), folder, db);
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
}

void BackupRestoreDialog::Log(int code, const QString& text) const
{
    if (m_session.writeLog) {
        m_session.writeLog(code, text);
    }
}

bool BackupRestoreDialog::ValidateOK()
{
    switch (m_step) {
    case 0:
        Unload();
        break;
    case 1:
    case 2:
        Copy();
        break;
    case 10:
        RestoreSelected();
        break;
    case 11:
        return true;
    default:
        break;
    }
    UpdateData(false);
    return false;
}

void BackupRestoreDialog::OnCancel()
{
    // After a restore only OK, which logs in again on the restored file, ends the dialog.
    if (m_step == 11) {
        return;
    }
    CLxDlg::OnCancel();
}

void BackupRestoreDialog::Unload()
{
    bool saved = false;
    {
        WaitPopup wait;
        wait.Show();
        CLxMDBBak backup(m_session.yearDb, Identity());
        saved = backup.SaveToFile(m_unloadFile);
        if (!saved) {
            ShowUserMessage(backup.Message());
        }
    }
    if (!saved) {
        return;
    }
    m_browse->setEnabled(true);
    m_pathEdit->setEnabled(true);
    m_ok->setText(QStringLiteral("&S.拷贝"));
    SetHint({QStringLiteral("已成功地卸出数据！"),
             QStringLiteral("备份件长度为：%1千字节。").arg(FileSizeKiBText(m_unloadFile)),
             QStringLiteral("准备好备份介质，系统为您默认3.5英寸1.4M软盘，") +
                 QStringLiteral("若不是默认备份介质，请按“浏览”按扭找出您的备份文件存放位置。") +
                 QStringLiteral("然后请按“拷贝”按扭拷贝备份文件。"),
             QStringLiteral("此时您也可以使用其它备份工具将文件“%1”拷贝到您的介质上").arg(m_unloadFile) +
                 QStringLiteral("(如光盘刻录程序)，若这样，现在您即可退出！")});
    m_folder = WithSlash(LastFolder());
    m_proposedFolder = m_folder;
    m_path = m_folder + m_copyName;
    m_step = 1;
}

void BackupRestoreDialog::Copy()
{
    // The folder the dialog proposed is made on first use; one the user
    // chose must exist.
    if (!QFileInfo(m_folder).isDir() && m_folder == m_proposedFolder) {
        QDir().mkpath(m_folder);
    }
    if (!QFileInfo(m_folder).isDir()) {
        fw::AfxMessageBox(QStringLiteral("“%1”不存在！").arg(m_folder), fw::MB_ICONWARNING);
        return;
    }
    if (QFileInfo::exists(m_path) &&
        fw::AfxMessageBox(QStringLiteral("“%1”已存在，覆盖它吗？").arg(m_path), fw::MB_YESNO | fw::MB_ICONQUESTION) !=
            fw::IDYES) {
        return;
    }
    bool copied = false;
    {
        WaitPopup wait;
        wait.Show();
        copied = CopyFileOver(m_unloadFile, m_path);
    }
    if (!copied) {
        Log(22, QStringLiteral("数据备份失败。"));
        fw::AfxMessageBox(QStringLiteral("从“%1”到“%2”拷贝文件失败！").arg(m_unloadFile, m_path), fw::MB_ICONWARNING);
        return;
    }
    Log(22, QStringLiteral("成功地进行了数据备份。"));
    SetHint({QStringLiteral("备份成功，若还想拷贝一个备件，请更换存储介质(或位置)后，再按“拷贝”按扭拷贝！")});
    m_step = 2;
}

void BackupRestoreDialog::OnBrowse()
{
    UpdateData(true);
    FolderBrowseDialog browse(m_folder, this);
    if (browse.DoModal() != fw::IDOK) {
        return;
    }
    m_path = WithSlash(browse.GetFolder());
    m_folder = m_path;
    m_path += m_copyName;
    StoreLastFolder(m_folder);
    if (m_restore) {
        ListBackupFiles();
    }
    UpdateData(false);
}

bool BackupRestoreDialog::IsUsable(const QString& path)
{
    CLxMDBBak backup(m_session.yearDb, Identity());
    if (backup.LoadFromFile(path, CLxMDBBak::Recognise) && backup.LoadFromFile(path, CLxMDBBak::Describe)) {
        return true;
    }
    ShowUserMessage(backup.Message());
    return false;
}

void BackupRestoreDialog::ListBackupFiles()
{
    {
        WaitPopup wait;
        wait.Show();
        m_files->clear();
        for (const QString& path : FindBackupFiles(m_folder, m_session.dataFileExt)) {
            if (IsUsable(path)) {
                m_files->addItem(path);
            }
        }
    }
    if (m_files->count() == 0) {
        return;
    }
    m_files->setCurrentIndex(0);
    m_browse->setEnabled(false);
    m_ok->setEnabled(true);
    m_ok->setText(QStringLiteral("&S.恢复数据"));
    Describe();
}

void BackupRestoreDialog::Describe()
{
    if (m_files->count() == 0) {
        return;
    }
    if (m_files->currentIndex() < 0) {
        fw::AfxMessageBox(QStringLiteral("未选择源文件！"), fw::MB_ICONWARNING);
        return;
    }
    const QString path = m_files->currentText();
    CLxMDBBak backup(m_session.yearDb, Identity());
    if (!backup.LoadFromFile(path, CLxMDBBak::Recognise) || !backup.LoadFromFile(path, CLxMDBBak::Describe)) {
        ShowUserMessage(backup.Message());
        fw::AfxMessageBox(kNotUsable, fw::MB_ICONWARNING);
        return;
    }
    const QStringList read = {QStringLiteral("备份件长度为：%1千字节。").arg(FileSizeKiBText(path)),
                              QStringLiteral("原始数据文件名：%1").arg(backup.m_filePath),
                              QStringLiteral("数据文件的主体：%1").arg(backup.m_unitName),
                              QStringLiteral("原备份人：%1").arg(backup.m_operatorText),
                              QStringLiteral("备份时间：%1").arg(backup.m_backupTime)};
    // A backup of another configuration's file is told as its restore
    // refuses it, not offered.
    const QString refusal = backup.MakerRefusal(path);
    if (!refusal.isEmpty()) {
        SetHint(QStringList{refusal} + read);
    } else {
        SetHint(QStringList{QStringLiteral("这是一个可用备份件：")} + read +
                QStringList{QStringLiteral("请按“恢复数据”按扭即可将所选备份件中的数据") +
                            QStringLiteral("替换您当前年度文件中的数据！")});
    }
    UpdateData(false);
}

void BackupRestoreDialog::RestoreSelected()
{
    if (m_files->count() == 0) {
        return;
    }
    if (m_files->currentIndex() < 0) {
        fw::AfxMessageBox(QStringLiteral("未选择源文件！"), fw::MB_ICONWARNING);
        return;
    }
    // Only the file the session opened is replaced, never one put at its
    // path since, nor a database the session let go.
    CDaoDatabase* db = m_session.yearDb;
    UserMessage moved;
    if (!IsLoggedFileInPlace(db, m_yearPath, &moved)) {
        fw::AfxMessageBox(moved.text, moved.style);
        return;
    }
    const QString source = m_files->currentText();
    if (!IsUsable(source)) {
        fw::AfxMessageBox(kNotUsable, fw::MB_ICONWARNING);
        return;
    }
    const QString yearPath = db->GetName();
    QString safetyCopy;
    bool restored = false;
    CLxMDBBak backup(db, Identity());
    backup.m_createTables = m_session.createTables;
    backup.m_ask = AskUser;
    // The restored file takes the year file's place by one rename, which no
    // transaction takes in: it carries the restore's entry itself, owed to
    // the log, which gets it at the login that follows.
    if (m_session.keepLog) {
        backup.m_finishRestored = [this](CDaoDatabase* restored) {
            m_session.keepLog(restored, 23, QStringLiteral("成功地进行了数据恢复"));
        };
    }
    {
        WaitPopup wait;
        wait.Show();
        if (!CopyOpenYearFile(db, yearPath, safetyCopy)) {
            wait.Hide();
            fw::AfxMessageBox(QStringLiteral("复制当前数据文件：\n%1\n\t成\n%2\n时出错，请退出查看该文件！").arg(yearPath, safetyCopy),
                              fw::MB_ICONERROR);
            return;
        }
        restored = backup.LoadFromFile(source, CLxMDBBak::Restore);
    }
    if (!restored) {
        // A restore that restores nothing says so: a file that is no
        // usable backup by the time it is read has no message of its own.
        if (!backup.Message().IsEmpty()) {
            ShowUserMessage(backup.Message());
        } else if (!backup.m_declined && !backup.m_yearFileReplaced) {
            fw::AfxMessageBox(kNotUsable, fw::MB_ICONWARNING);
        }
    }
    if (restored) {
        fw::AfxMessageBox(QStringLiteral("数据恢复成功！\n  请退出重新注册。"), fw::MB_ICONINFORMATION);
        m_step = 11;
        m_cancel->setEnabled(false);
        m_files->setEnabled(false);
        m_ok->setText(QStringLiteral("&S.重新注册"));
        return;
    }
    if (backup.m_declined) {
        return;
    }
    Log(23, QStringLiteral("数据恢复失败。"));
    if (!backup.m_yearFileReplaced && db->IsOpen()) {
        return; // the year file is as it was; the reason has been shown
    }
    // Replaced but not open again: the safety copy goes back.
    fw::AfxMessageBox(QStringLiteral("数据恢复失败！\n  系统将试图复原原数据！"), fw::MB_ICONERROR);
    db->Close();
    if (!CopyFileOver(safetyCopy, yearPath) || !OpenDatabase(db, yearPath)) {
        fw::AfxMessageBox(QStringLiteral("复原原数据失败！\n  当前数据文件被破坏，您只有新建一套账，\n然后从其它备件中恢复数据！"),
                          fw::MB_ICONERROR);
    }
}

void BackupRestoreDialog::OnFileBox()
{
    fw::FileDialogRequest request;
    request.open = true;
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_PATHMUSTEXIST | fw::OFN_FILEMUSTEXIST;
    request.initialDir = m_folder;
    // A backup's copy: only for looking at and managing files. A restore
    // takes the backup chosen in it as it takes one 浏览 lists.
    request.acceptDisabled = !m_restore || m_step != 10;
    if (!fw::FileDialog(request) || request.acceptDisabled || request.fileName.isEmpty()) {
        return;
    }
    const QString chosen = QFileInfo(request.fileName).absoluteFilePath();
    if (!IsUsable(chosen)) {
        fw::AfxMessageBox(kNotUsable, fw::MB_ICONWARNING);
        return;
    }
    m_folder = WithSlash(QFileInfo(chosen).absolutePath());
    int row = m_files->findText(chosen);
    if (row < 0) {
        m_files->addItem(chosen);
        row = m_files->count() - 1;
    }
    m_files->setCurrentIndex(row);
    m_browse->setEnabled(false);
    m_ok->setEnabled(true);
    m_ok->setText(QStringLiteral("&S.恢复数据"));
    Describe();
    UpdateData(false);
}
