/*
 * Lists the year files of an account-set folder, creates and deletes them, and can carry the
 * previous year's data into a new one. Text changes in the two edits drive the state: a new folder
 * text refills m_years and the list, and a new year text decides whether the create button is
 * enabled. Creation runs from confirmation through folder preparation and CreateYearFile to an
 * optional transfer, then shows the result in the list. m_years must match the list, because the
 * permission check reads it rather than the widget.
 */
#include "shell/NewYearFileDialog.h"

#include "core/CPathChecker.h"
#include "core/DatabaseAccess.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearEndTransfer.h"
#include "shell/YearFiles.h"
#include "ui/CFilterEdit.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

NewYearFileDialog::NewYearFileDialog(QWidget* parent)
    : CLxDlg(IDD_NEW_YEAR_FILE, parent)
{
    setWindowTitle(QStringLiteral("建立新年度数据文件"));
    m_dataRoot = COperEnv::DefaultDataRoot();
    // A running session replaces the default root, so a relative folder name is resolved against
    // the root the operator is working under.
    if (COperEnv* session = CurrentSession()) {
        m_folder = session->GetFolder();
        m_dataRoot = session->GetDataRoot();
    }

    auto* folderLabel = new QLabel(QStringLiteral("账套文件夹:"), this);
    m_folderEdit = new CFilterEdit(this);
    fw::SetControlId(m_folderEdit, IDC_FOLDER);
    auto* browse = new QPushButton(QStringLiteral("&B"), this);
    fw::SetControlId(browse, IDC_BROWSE);
    // Buttons in a QDialog are auto-default by default; switching that off keeps Enter in an edit
    // from pressing this one.
    browse->setAutoDefault(false);
    browse->setFixedWidth(40);
    fw::ConnectControl(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });

    auto* yearLabel = new QLabel(QStringLiteral("新建年度:"), this);
    m_yearEdit = new CFilterEdit(this);
    fw::SetControlId(m_yearEdit, IDC_YEAR);
    m_list = new QListWidget(this);
    fw::SetControlId(m_list, IDC_YEAR_LIST);
    // Items sort as text, which for four-digit years is also their numeric order: 2023 stands
    // before 2024.
    m_list->setSortingEnabled(true);
    // Lets eventFilter see the list's key presses, which is how the Delete key reaches
    // OnDeleteYear.
    m_list->installEventFilter(this);

    auto* note = new QLabel(QStringLiteral("删除年度数据文件前，请先备份数据！\n"
                                           "建立新年度数据文件后，请执行年末转账，将上年数据结转到新年度。"),
                            this);
    fw::SetControlId(note, IDC_NOTE);
    note->setWordWrap(true);

    m_newButton = new QPushButton(QStringLiteral("&N.新建"), this);
    fw::SetControlId(m_newButton, IDC_NEW);
    m_newButton->setAutoDefault(false);
    fw::ConnectControl(m_newButton, &QPushButton::clicked, this, [this] { OnNew(); });
    QPushButton* close = MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭"));

    auto* grid = new QGridLayout;
    grid->addWidget(folderLabel, 0, 0);
    grid->addWidget(m_folderEdit, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(yearLabel, 1, 0);
    grid->addWidget(m_yearEdit, 1, 1);
    grid->addWidget(m_list, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_newButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(460, 360);

    // Connected last because the handlers use m_list and m_newButton, which must exist before a
    // text change can arrive.
    fw::ConnectControl(m_folderEdit, &QLineEdit::textChanged, this, [this] { OnFolderChanged(); });
    fw::ConnectControl(m_yearEdit, &QLineEdit::textChanged, this, [this] { OnYearChanged(); });
}

NewYearFileDialog::~NewYearFileDialog() = default;

// Empty when there is no current product; listing, creating and deleting all take the extension
// from here, so they agree on which files count.
QString NewYearFileDialog::Extension() const
{
    const ProductIdentity* product = CurrentProduct();
    return product ? product->dataFileExt : QString();
}

void NewYearFileDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    // The folder goes before the year: writing the folder text can run OnFolderChanged, which
    // clears the year edit, so a year written earlier would be lost.
    DDX_Text(save, IDC_FOLDER, m_folder);
    DDX_Text(save, IDC_YEAR, m_year);
}

bool NewYearFileDialog::OnInitDialog()
{
    m_folderEdit->SetFilter(QStringLiteral("MDBSTRING"), 260);
    m_yearEdit->SetFilter(QStringLiteral("STRING DIGIT"), 4);
    CLxDlg::OnInitDialog();
    // Setting the text lists the folder's years.
    RefillList();
    OnYearChanged();
    m_yearEdit->setFocus();
    return true;
}

// Clearing the year may run OnYearChanged while m_years still holds the old folder's years;
// RefillList then loads the new ones and judges the button again.
void NewYearFileDialog::OnFolderChanged()
{
    m_folder = m_folderEdit->text();
    m_yearEdit->clear();
    RefillList();
}

void NewYearFileDialog::OnYearChanged()
{
    m_year = m_yearEdit->text();
    m_newButton->setEnabled(IsNewYearAllowed(m_year, m_years));
}

// The typed folder is normalised against the data root before listing, while the edit keeps the
// text as typed. m_years and the list are replaced together, and the button is judged last,
// against the new years.
void NewYearFileDialog::RefillList()
{
    const QString ext = Extension();
    m_years = ListYearFiles(NormaliseYearFolder(m_folder, m_dataRoot), ext, [&ext](const QString& path) { return AcceptsYearFile(path, ext); });
    m_list->clear();
    m_list->addItems(m_years);
    OnYearChanged();
}

void NewYearFileDialog::OnBrowse()
{
    UpdateData(true);
    // The chooser opens at the typed folder where it exists, else at the
    // data root, made when missing: a first account set starts there, not
    // at the file system's root.
    QString start = NormaliseYearFolder(m_folder, m_dataRoot);
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        start = m_dataRoot;
        if (!start.isEmpty() && !QFileInfo(start).isDir()) {
            CPathChecker().CreateFolderChain(start);
        }
    }
    FolderBrowseDialog chooser(start, this);
    if (chooser.DoModal() == fw::IDOK) {
        // Setting the text fires textChanged, so OnFolderChanged does the relisting; choosing the
        // folder already in the edit changes nothing and keeps a typed year.
        m_folderEdit->setText(chooser.GetFolder());
    }
}

bool NewYearFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnDeleteYear();
        // Returning true stops the key here, so the list itself does not handle Delete as well.
        return true;
    }
    return CLxDlg::eventFilter(watched, event);
}

void NewYearFileDialog::OnDeleteYear()
{
    QListWidgetItem* item = m_list->currentItem();
    // A list can have a current item that is not selected; deletion needs both, so the Delete key
    // never acts on a row that is not highlighted.
    if (!item || !item->isSelected()) {
        return;
    }
    // Copied because the item is destroyed below, before the year is removed from m_years.
    const QString year = item->text();
    const QString path = YearFilePath(NormaliseYearFolder(m_folder, m_dataRoot), year, Extension());
    // The second button, No, is the default, so pressing Enter by reflex deletes nothing.
    if (fw::AfxMessageBox(path + QStringLiteral("\n真的要删除此年度数据文件吗？"),
                          fw::MB_YESNO | fw::MB_DEFBUTTON2 | fw::MB_ICONQUESTION)
        != fw::IDYES) {
        return;
    }
    if (!DeleteYearFile(path)) {
        fw::AfxMessageBox(QStringLiteral("删除年度数据文件：\n%1\n失败！").arg(path), fw::MB_ICONERROR);
        return;
    }
    // takeItem hands ownership to the caller, hence the delete. The year must leave m_years too,
    // and the button is judged again because the deleted year may be the one typed in the edit.
    delete m_list->takeItem(m_list->row(item));
    m_years.removeAll(year);
    OnYearChanged();
}

void NewYearFileDialog::OnNew()
{
    UpdateData(true);
    CLxApp* app = GetApp();
    if (!app || !IsNewYearAllowed(m_year, m_years)) {
        return;
    }
    // A copy is needed: resetting the edits at the end empties m_year through OnYearChanged, yet
    // the year is still wanted to select its row.
    const QString year = m_year;
    const QString ext = Extension();
    const QString target = NormaliseYearFolder(m_folder, m_dataRoot);
    if (target.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("账套文件夹名无效！"), fw::MB_ICONERROR);
        m_folderEdit->setFocus();
        return;
    }
    // Drops the final character for display, so "abc/" is shown as "abc"; a result of one
    // character, such as "/", is shown whole.
    const QString shown = target.size() > 1 ? target.chopped(1) : target;
    if (fw::AfxMessageBox(QStringLiteral("真的要在：\n%1\n位置下建立%2年的数据文件吗？").arg(shown, year),
                          fw::MB_YESNO | fw::MB_DEFBUTTON2 | fw::MB_ICONQUESTION)
        != fw::IDYES) {
        return;
    }
    // Runs only after the operator has agreed; the earlier normalised path serves just the
    // validity check and the question. An empty result ends the creation.
    const QString folder = PrepareYearFolder(m_folder, m_dataRoot);
    if (folder.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("账套文件夹名无效！"), fw::MB_ICONERROR);
        m_folderEdit->setFocus();
        return;
    }
    // The list shows the folder a relative name stands for.
    const QStringList listed = m_years;

    auto popup = std::make_unique<WaitPopup>();
    popup->Show();
    const NewYearFileResult made = CreateYearFile(*app, folder, year, ext, listed);
    // The wait popup is destroyed before any message box opens, so it does not stay up while the
    // operator reads the outcome.
    popup.reset();
    // Each failure returns with the folder and year texts untouched, so the operator can correct
    // and retry; only Created goes on to record the result.
    switch (made.status) {
    case NewYearFileResult::CreateFailed: {
        QString text = QStringLiteral("创建年度文件“%1” 失败！").arg(made.path);
        if (!made.error.isEmpty()) {
            text += QLatin1Char('\n') + made.error;
        }
        fw::AfxMessageBox(text, fw::MB_ICONERROR);
        m_yearEdit->setFocus();
        return;
    }
    case NewYearFileResult::SourceOpenFailed:
        fw::AfxMessageBox(QStringLiteral("打开年度文件“%1” 失败！").arg(made.sourcePath), fw::MB_ICONERROR);
        m_yearEdit->setFocus();
        return;
    case NewYearFileResult::SessionFileChanged:
        fw::AfxMessageBox(made.error, fw::MB_ICONWARNING);
        m_yearEdit->setFocus();
        return;
    case NewYearFileResult::CopyFailed:
        fw::AfxMessageBox(QStringLiteral("从年度文件“%1”拷贝信息失败！").arg(made.sourcePath), fw::MB_ICONERROR);
        m_yearEdit->setFocus();
        return;
    case NewYearFileResult::Created:
        break;
    }

    // Recorded before the transfer is offered, so the file counts as created whether the transfer
    // is declined or fails. A later creation in the same dialog overwrites both values.
    m_createdFolder = folder;
    m_createdYear = year;
    // With no source year there is nothing to carry over, so only success is reported. Otherwise
    // the question names both years, for example 2023─→2024, and No and Cancel alike skip the
    // transfer.
    if (made.sourceYear.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("年度文件“%1” 创建成功！").arg(made.path), fw::MB_ICONINFORMATION);
    } else {
        const QString question = QStringLiteral("年度文件“%1” 创建成功！\n\n要执行%2─→%3年数据结转吗？")
                                     .arg(made.path, made.sourceYear, year);
        if (fw::AfxMessageBox(question, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) == fw::IDYES) {
            RunTransfer(made.sourcePath, made.path);
        }
    }

    if (m_folderEdit->text() != folder) {
        m_folderEdit->setText(folder);   // empties the year and lists the folder again
    } else {
        // Setting an identical text emits no textChanged, so this branch clears the year and
        // refills the list by hand.
        m_yearEdit->clear();
        RefillList();
    }
    // The row is looked up by text because sorting decides where the new year lands.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == year) {
            m_list->setCurrentRow(i);
        }
    }
    m_yearEdit->setFocus();
}

// Expects an application to exist: OnNew has already returned when GetApp gives null, and the
// pointer is used here without another check.
void NewYearFileDialog::RunTransfer(const QString& sourcePath, const QString& newPath)
{
    CLxApp* app = GetApp();
    QList<int> codes;
    QStringList names;
    QStringList tables;
    app->GetCopyableTableGroups(codes, names, tables);
    QList<CopyStepFailure> failures;
    CopyStepsDone done;
    QString unopened;
    {
        // The block's end destroys both databases and the popup before any message is shown; the
        // results outlive it in the variables declared above.
        WaitPopup popup;
        popup.Show();
        CDaoDatabase source;
        CDaoDatabase target;
        // The target is opened only once the source is open, so unopened names the first file that
        // failed, and no copy step runs unless both are open.
        if (!OpenDatabase(&source, sourcePath)) {
            unopened = sourcePath;
        } else if (!OpenDatabase(&target, newPath)) {
            unopened = newPath;
        } else {
            failures = RunCopySteps(codes, names, &source, &target, TalkInMessageBoxes(), &done);
        }
    }
    if (!unopened.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("打开年度文件“%1” 失败！").arg(unopened), fw::MB_ICONERROR);
        return;
    }
    // Whatever was left out, the file stands made with what was carried.
    const QString made = failures.isEmpty() && done.declined.isEmpty()
                             ? QString()
                             : QStringLiteral("年度文件“%1”已建立。").arg(newPath);
    fw::AfxMessageBox(CopyStepsMessage(failures, done, made), CopyStepsIcon(failures, done, fw::MB_ICONINFORMATION));
}
