/*
 * Lets the user pick a year file in a tree, choose one of its operators and enter the password.
 * Selecting a file lists its operators through a short-lived COperEnv; ValidateOK then opens the
 * file in m_env, checks the password, compares the file's version stamp with the program's and
 * hands the file on to the session. To move the tree to a path, ExpandPathIntoArray fills the
 * tree's path array first and Refresh follows. The root folder is held by the dialog, the tree and
 * m_env, and SetRoot changes all three together.
 */
#include "shell/LoginDialog.h"

#include "core/FileHelpers.h"
#include "core/FileToolText.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/PathHelpers.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoReadTogether.h"
#include "resources/Resource.h"
#include "shell/CBookDirTree.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/NewYearFileDialog.h"
#include "shell/ProductIdentity.h"
#include "shell/YearFiles.h"
#include "shell/DataSetSearchDialog.h"
#include "ui/CFilterEdit.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

QString DataFileExtension(const ProductIdentity* product)
{
    return product && !product->dataFileExt.isEmpty() ? product->dataFileExt : QStringLiteral("qkd");
}

// "/data//" becomes "/data", while "/" alone stays, since it is the root itself.
QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

// The path lies in the folder or is the folder itself.
bool IsUnder(const QString& path, const QString& folder)
{
    // The slash added for the comparison keeps neighbours apart: "/data/ab" does not lie under
    // "/data/a". An empty folder contains nothing.
    const QString root = WithoutTrailingSlash(folder);
    if (root.isEmpty()) {
        return false;
    }
    // The root has its own case because adding a slash would compare with "//", which ordinary
    // paths do not begin with.
    if (root == QLatin1String("/")) {
        return path.startsWith(root);
    }
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// "/a/2016.qkd" gives "/a", "/2016.qkd" gives "/", and a name without a slash gives empty text.
QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? path.left(slash + 1) : path.left(slash);
}


// A number made of the text without blanks, tabs and line ends.
long StampNumber(QString text)
{
    static const QRegularExpression space(QStringLiteral("[ \\t\\r\\n]"));
    return TextToLong(text.remove(space), 0);
}

} // namespace

LoginDialog::LoginDialog(const QString& operatorNo, const QString& filePath, const QString& dataRoot,
                         QWidget* parent, const ProductIdentity* product)
    : CLxDlg(IDD_LOGIN, parent, 128)
    , m_operatorNo(operatorNo)
    , m_root(dataRoot)
{
    // CurrentProduct may give nothing either; the extension then falls back to "qkd" and the
    // product name stays empty.
    if (!product) {
        product = CurrentProduct();
    }
    m_extension = DataFileExtension(product);
    m_productName = product ? product->productName : QString();
    m_env.SetProductName(m_productName);
    setWindowTitle(QStringLiteral("打开Quorel数据文件"));

    m_tree = new CBookDirTree(this, this);
    fw::SetControlId(m_tree, IDC_LOGIN_TREE);
    m_tree->SetExtension(m_extension);
    m_operators = new QComboBox(this);
    fw::SetControlId(m_operators, IDC_LOGIN_OPERATOR);
    m_passwordEdit = new CFilterEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    fw::SetControlId(m_passwordEdit, IDC_LOGIN_PASSWORD);
    auto* operatorLabel = new QLabel(QStringLiteral("&C.操作员:"), this);
    operatorLabel->setBuddy(m_operators);
    auto* passwordLabel = new QLabel(QStringLiteral("&K.口令:"), this);
    passwordLabel->setBuddy(m_passwordEdit);
    QPushButton* browse = MakeButton(IDC_LOGIN_BROWSE_ROOT, QStringLiteral("&B.浏览账套的根文件夹"));
    m_newButton = MakeButton(IDC_LOGIN_NEW, QStringLiteral("&N.新建"));
    m_searchButton = MakeButton(IDC_LOGIN_SEARCH, QStringLiteral("&F.搜索"));
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&O.打开"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    m_newButton->setEnabled(CanMakeYearFiles());

    auto* side = new QVBoxLayout;
    side->addWidget(operatorLabel);
    side->addWidget(m_operators);
    side->addSpacing(8);
    side->addWidget(passwordLabel);
    side->addWidget(m_passwordEdit);
    side->addStretch(1);
    side->addWidget(browse);
    auto* makeRow = new QHBoxLayout;
    makeRow->addWidget(m_newButton);
    makeRow->addWidget(m_searchButton);
    side->addLayout(makeRow);
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(ok);
    closeRow->addWidget(cancel);
    side->addLayout(closeRow);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(side);
    resize(560, 360);
    // Enter moves from the password to Open.
    setTabOrder(m_tree, m_operators);
    setTabOrder(m_operators, m_passwordEdit);
    setTabOrder(m_passwordEdit, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, browse);
    setTabOrder(browse, m_newButton);
    setTabOrder(m_newButton, m_searchButton);

    MapCommand(IDC_LOGIN_BROWSE_ROOT, [this] { OnBrowseRoot(); });
    MapCommand(IDC_LOGIN_NEW, [this] { OnNewYearFile(); });
    MapCommand(IDC_LOGIN_SEARCH, [this] { OnSearch(); });
    fw::ConnectControl(m_tree, &QTreeWidget::itemSelectionChanged, this, &LoginDialog::OnTreeSelChanged);
    fw::ConnectControl(m_operators, &QComboBox::activated, this, [this](int) { OnOperatorCloseUp(); });

    // A file outside the root makes its folder the root.
    if (!filePath.isEmpty() && !IsUnder(filePath, m_root)) {
        m_root = FolderOf(filePath);
    }
    SetRoot(m_root);
    m_env.SetPathAndOperator(filePath, operatorNo);
}

// Overwrites the typed password with blanks before its memory is released.
LoginDialog::~LoginDialog()
{
    m_password.fill(QLatin1Char(' '));
}

// Does not redraw the tree: a caller that has the tree on show fills the path array and calls
// Refresh afterwards.
void LoginDialog::SetRoot(const QString& root)
{
    m_root = WithoutTrailingSlash(root);
    m_tree->SetRootText(m_root);
    m_env.SetDataRoot(m_root);
}

// Gives ValidateOK the session to compare with. While the previous operator number is empty, the
// password is checked in every case.
void LoginDialog::SetPreviousSession(const COperatorRec& previous, const QString& filePath)
{
    m_previous = previous;
    m_previousFile = filePath;
}

void LoginDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    // The one field exchanged is at hand: no search of the dialog's
    // controls by number at each exchange.
    if (save) {
        // Runs in both directions: UpdateData(true) reads the edit into m_password,
        // UpdateData(false) writes it back. The write is skipped when the text is equal, as
        // setText would move the cursor.
        m_password = m_passwordEdit->text();
    } else if (m_passwordEdit->text() != m_password) {
        m_passwordEdit->setText(m_password);
    }
}

bool LoginDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // A password longer than any that can be set is refused at 打开, not cut.
    m_passwordEdit->SetFilter(QStringLiteral("STRING 0123456789abcdefghijklmnopqrstuvwxyz"));
    fw::LimitToCharacters(*m_passwordEdit, kMostPasswordCharacters, QStringLiteral("口令"));
    m_password.clear();
    m_tree->Init();
    // The path array must be filled between Init and Refresh, so that the tree opens at the file
    // given to the constructor.
    ExpandPathIntoArray(m_env.GetFilePath());
    m_tree->Refresh();
    UpdateData(false);
    return false;
}

// Splits a path into the texts of the tree's items from the root down. With the root "/data",
// "/data/a/2016.qkd" gives "/data", "a" and the year item text for 2016. A path outside the root
// leaves the array empty.
void LoginDialog::ExpandPathIntoArray(const QString& pathIn)
{
    QStringList& array = m_tree->PathArray();
    array.clear();
    QString path = pathIn;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!IsUnder(path, m_root)) {
        return;
    }
    const QString root = m_tree->RootText();
    array.append(root);
    QString rest = path.mid(root.size());
    // Under the root "/" the rest has no leading slash, so it is removed only when present.
    if (rest.startsWith(QLatin1Char('/'))) {
        rest.remove(0, 1);
    }
    static const QRegularExpression yearFile(QStringLiteral("^(\\d{4})\\.(.+)$"));
    QString current = root;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The full path grows along with the parts because the file check below needs it; the test
        // for a slash avoids "//" below the root "/".
        current = current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part;
        const QRegularExpressionMatch m = yearFile.match(part);
        // The name alone is not enough: a folder called "2016.qkd", or a file that is no longer
        // there, is added under its plain name.
        if (m.hasMatch() && IsDataFileExtension(m.captured(2), m_extension) && QFileInfo(current).isFile()) {
            array.append(CBookDirTree::YearItemText(m.captured(1)));
        } else {
            array.append(part);
        }
    }
}

// Fills the operator combo through its own COperEnv, so m_env is not touched. False means the file
// could not be opened and the caller should stop; true does not promise entries, as a failed read
// of the operators also ends with an empty list.
bool LoginDialog::ListOperators(const QString& file, bool wait)
{
    m_operators->clear();
    COperEnv look;
    look.SetProductName(m_productName);
    const bool opened = wait ? look.OpenWhenFree(file, kAdministratorNo, false, m_extension)
                             : look.Open(file, kAdministratorNo, false, m_extension);
    if (opened) {
        QList<COperatorRec> operators;
        try {
            LoadOperators(operators, look.GetDatabase(), true);
        } catch (const CDaoException&) {
            operators.clear();
        }
        look.Close();
        for (const COperatorRec& op : operators) {
            m_operators->addItem(QStringLiteral("%1 %2").arg(op.Opno, op.Name));
        }
        return true;
    }
    // Held by another program: OK waits for it, and says so once if it
    // waited in vain.
    if (!wait && look.WasHeldAlone()) {
        return false;
    }
    if (look.GetLastError() == COperEnv::ErrCannotOpen || look.GetLastError() == COperEnv::ErrForeignFile) {
        // Unreadable, or another configuration's: an empty list alone would
        // not say why there is nobody to choose.
        ShowUserMessage(look.PathErrorMessage(look.GetLastError()));
        return false;
    }
    // Other failures leave the list empty and count as handled: ValidateOK then goes on to its
    // message that no operator is chosen.
    return true;
}

// Chooses the first entry that begins with the remembered number. Without a match it takes the
// second entry if there is one; a single unmatched operator stays unchosen, and the user has to
// pick it.
void LoginDialog::ProposeOperator()
{
    int index = -1;
    if (!m_operatorNo.isEmpty()) {
        for (int i = 0; i < m_operators->count(); ++i) {
            if (m_operators->itemText(i).startsWith(m_operatorNo, Qt::CaseInsensitive)) {
                index = i;
                break;
            }
        }
    }
    if (index < 0 && m_operators->count() > 1) {
        index = 1;
    }
    m_operators->setCurrentIndex(index);
    if (index >= 0) {
        m_passwordEdit->setFocus();
    }
}

void LoginDialog::OnTreeSelChanged()
{
    // Cleared before the file is looked at, so that a folder shows no operators left from the file
    // selected before.
    m_operators->clear();
    QString file;
    if (m_tree->GetSelectedFile(file)) {
        // The password was typed for the former file and must not be carried over to this one.
        m_password.clear();
        UpdateData(false);
        ListOperators(file, false);
    }
    ProposeOperator();
}

void LoginDialog::OnOperatorCloseUp()
{
    m_passwordEdit->setFocus();
    // The typed text is kept when the entry begins with the remembered number, and cleared for
    // another operator. The remembered number itself does not change here; ValidateOK sets it.
    if (!m_operators->currentText().startsWith(m_operatorNo, Qt::CaseInsensitive)) {
        m_password.clear();
        UpdateData(false);
    }
}

// Entries read "<number> <name>", so the part before the first blank is the number; with nothing
// chosen the result is empty.
QString LoginDialog::SelectedOperatorNo() const
{
    return m_operators->currentText().section(QLatin1Char(' '), 0, 0);
}

// Checks in the order file, operator, opening, password, version. Each refusal returns false,
// which keeps the dialog open, and most set the focus where the user has to act.
bool LoginDialog::ValidateOK()
{
    m_env.SetDataRoot(m_root);
    QString file;
    if (!m_tree->GetSelectedFile(file)) {
        // A folder chosen holds the year files: the user is told to open one of them.
        const bool folder = !file.isEmpty() && QFileInfo(file).isDir() &&
                            !QDir(file).entryList({QStringLiteral("*.") + m_extension}, QDir::Files).isEmpty();
        fw::AfxMessageBox(QStringLiteral("不是有效的年度数据文件！") +
                              (folder ? QStringLiteral("请展开这个账套，选择其中的一个年度数据文件（如“2016 年”）。")
                                      : QString()),
                          fw::MB_ICONWARNING);
        m_tree->setFocus();
        return false;
    }
    // Nobody listed because the file could not be opened when it was chosen:
    // OK waits for it once and says why when it still cannot be opened.
    // Opened, its operators are listed for the user to choose, as choosing
    // the file lists them.
    if (m_operators->count() == 0) {
        if (!ListOperators(file, true)) {
            m_tree->setFocus();
            return false;
        }
        // A list filled only now still ends in false: the user has yet to see the operators and
        // enter a password, and then presses OK again.
        if (m_operators->count() > 0) {
            ProposeOperator();
            if (m_operators->currentIndex() < 0) {
                m_operators->setFocus();
            }
            return false;
        }
    }
    if (m_operators->currentIndex() < 0) {
        fw::AfxMessageBox(QStringLiteral("未选择操作员！"), fw::MB_ICONWARNING);
        m_operators->setFocus();
        return false;
    }
    const QString number = SelectedOperatorNo();
    // Remembered before the file is opened, so that after a failure ProposeOperator offers the
    // same operator again.
    m_operatorNo = number;
    const bool opened = m_env.OpenWhenFree(file, number, true, m_extension);
    // Shown before the result is tested, because a successful opening may have messages too.
    ShowUserMessages(m_env.Messages());
    if (!opened) {
        m_tree->setFocus();
        return false;
    }
    // The operator vanished meanwhile: the open fell back to another one,
    // whose password is not the one typed for this choice.
    if (m_env.GetOperatorNo() != number) {
        m_env.Close();
        m_operators->setFocus();
        return false;
    }
    // From here on relative paths start at the folder of the opened file.
    QDir::setCurrent(m_env.GetFolder());

    // Returning to the same file as the same operator with the password left blank passes without
    // the password check, provided the stored password is still the one of the previous session. A
    // typed password is checked in every case.
    const bool sameSession = !m_previous.Opno.isEmpty() && m_previous.Opno == number &&
                             PathsNameOneFile(m_previousFile, m_env.GetFilePath()) && m_password.isEmpty() &&
                             m_previous.Password == m_env.GetPassword();
    if (!sameSession && !CheckOperatorPassword(m_env.GetPassword(), m_password)) {
        fw::AfxMessageBox(QStringLiteral("操作员口令不正确！"), fw::MB_ICONWARNING);
        m_env.Close();
        m_passwordEdit->setFocus();
        return false;
    }
    m_password.clear();
    // Taken while m_env still has the file open, since HandOn below gives up the hold.
    m_checked = m_env.GetCheckedLogin();

    // -1 means that no stamp was read, which the comparisons below treat as older than this
    // program.
    long flag = -1;
    long version = -1;
    long build = -1;
    QString writer;
    try {
        const CDaoReadTogether reads(m_env.GetDatabase());
        ParamRec param(m_env.GetDatabase());
        ParamRec row;
        if (param.Load(ParamCode::VersionStamp, ParamCode::StampNumber, row) == 1) {
            flag = TextToLong(row.CsNa, 0);
            // The first four characters hold the version and the rest the build, blanks being
            // dropped: "7   48" gives version 7 and build 48.
            version = StampNumber(row.CsVal.left(4));
            build = StampNumber(row.CsVal.mid(4));
        }
        ParamRec second;
        param.Load(ParamCode::VersionStamp, ParamCode::WriterNumber, second);
        writer = second.CsVal;
    } catch (const CDaoException&) {
        // A file without the parameter table carries no stamp.
    }
    // Not held from here to the session's open: another program may take
    // the file alone meanwhile (its re-key), and the session waits for it.
    m_env.HandOn();

    CLxApp* app = GetApp();
    const long ownVersion = app ? app->GetVersionCode() : 7;
    const long ownBuild = app ? app->GetBuildNumber() : 48;
    // The build counts only when the versions are equal. For a program of version 7 build 48, a
    // file stamped 8 and 1 or 7 and 49 is newer and refused, 7 and 47 is older, and 7 and 48
    // passes without a question.
    if (version > ownVersion || (version == ownVersion && build > ownBuild)) {
        fw::AfxMessageBox(QStringLiteral("这是高版本软件“%1”创建的数据文件,不能打开！").arg(writer), fw::MB_ICONERROR);
        m_tree->setFocus();
        return false;
    }
    if (version < ownVersion || (version == ownVersion && build < ownBuild)) {
        const QString question = QStringLiteral("这是低版本软件“%1”创建的数据文件，要升级数据吗？").arg(writer);
        // Cancel and No both return to the dialog. Yes is only the consent: nothing is upgraded in
        // this method.
        if (fw::AfxMessageBox(question, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) != fw::IDYES) {
            m_tree->setFocus();
            return false;
        }
    }
    // 0 and a missing stamp pass silently; another flag brings a notice, and the file is opened
    // all the same.
    if (flag != 0 && flag != -1) {
        fw::AfxMessageBox(QStringLiteral("此文件中的数据原来是%1数据库格式的，").arg(QStringLiteral("SQL Server")) +
                              QStringLiteral("用此版软件打开后，需要手工修改部份公式，方可正常使用！"),
                          fw::MB_ICONINFORMATION);
    }
    return true;
}

void LoginDialog::OnBrowseRoot()
{
    FolderBrowseDialog chooser(m_root, this);
    if (chooser.DoModal() != fw::IDOK) {
        return;
    }
    const QString folder = WithoutTrailingSlash(chooser.GetFolder());
    if (folder == m_root) {
        return;
    }
    // The selected path is read before the root changes. If it lies outside the new root,
    // ExpandPathIntoArray leaves the array empty and the old selection is not carried over.
    QString selected;
    m_tree->GetSelectedPath(selected);
    SetRoot(folder);
    ExpandPathIntoArray(selected);
    UpdateData(false);
    m_tree->Refresh();
    m_tree->setFocus();
}

void LoginDialog::OnNewYearFile()
{
    NewYearFileDialog dialog(this);
    dialog.SetDataRoot(m_root);
    QString file;
    // With "qkd" the part cut off is 3 + 6 = 9 characters, the length of "/2016.qkd", so
    // "/data/a/2016.qkd" gives "/data/a".
    if (m_tree->GetSelectedFile(file)) {
        // The folder of the selected file: without "/<year>.<extension>".
        dialog.SetFolder(file.left(file.size() - (m_extension.size() + 6)));
    }
    dialog.DoModal();
    // What counts is whether a file was created, not how the dialog was closed.
    if (dialog.HasCreated()) {
        SelectYearFile(dialog.CreatedFolder(), dialog.CreatedYear());
    }
}

void LoginDialog::OnSearch()
{
    DataSetSearchDialog search(true, this);
    if (search.DoModal() != fw::IDOK || search.GetResultPath().isEmpty()) {
        return;
    }
    // ".../2016.qkd": the year stands before the dot and the extension.
    const QString path = search.GetResultPath();
    // With "qkd" the last 3 + 5 = 8 characters are "2016.qkd", and the first four of them are the
    // year. This relies on the found file having an extension as long as m_extension.
    const QString year = path.right(m_extension.size() + 5).left(4);
    SelectYearFile(FolderOf(path), year);
}

// Moves the tree to a year file, changing the root only when the folder lies outside it.
void LoginDialog::SelectYearFile(const QString& folderIn, const QString& year)
{
    const QString folder = WithoutTrailingSlash(folderIn);
    if (!IsUnder(folder, m_root)) {
        SetRoot(folder);
    }
    ExpandPathIntoArray(DataFileInFolder(folder, year, m_extension));
    // Set before Refresh, so that ProposeOperator looks for the administrator when the file
    // becomes selected.
    m_operatorNo = kAdministratorNo;
    UpdateData(false);
    m_tree->Refresh();
}

// Deletes the selected file after four conditions are met in turn: a file is selected, the
// administrator is chosen, the password matches the one stored in that file, and the user
// confirms.
void LoginDialog::DeleteYearFile()
{
    UpdateData(true);
    QString file;
    if (!m_tree->GetSelectedFile(file)) {
        fw::AfxMessageBox(QStringLiteral("未选择年度数据文件！"), fw::MB_ICONERROR);
        m_tree->setFocus();
        return;
    }
    if (m_operators->currentIndex() < 0) {
        fw::AfxMessageBox(QStringLiteral("未选择操作员！"), fw::MB_ICONWARNING);
        m_operators->setFocus();
        return;
    }
    if (SelectedOperatorNo() != kAdministratorNo) {
        fw::AfxMessageBox(QStringLiteral("请选择系统管理操作员“%1”，并输入其口令！").arg(kAdministratorNo), fw::MB_ICONERROR);
        m_operators->setFocus();
        return;
    }
    const bool adminOpened = m_env.Open(file, kAdministratorNo, true, m_extension);
    ShowUserMessages(m_env.Messages());
    if (!adminOpened) {
        m_tree->setFocus();
        return;
    }
    // Both values are copied before Close, and the file is closed before the deletion so that the
    // dialog's own opening does not stand in its way.
    const QString opened = m_env.GetOperatorNo();
    const QString stored = m_env.GetPassword();
    m_env.Close();
    // Opening can end with another operator than the one asked for; its password would prove
    // nothing about the administrator.
    if (opened != kAdministratorNo) {
        fw::AfxMessageBox(QStringLiteral("该年度文件中无操作员列表！"), fw::MB_ICONERROR);
        return;
    }
    if (!CheckOperatorPassword(stored, m_password)) {
        fw::AfxMessageBox(QStringLiteral("系统操作员口令有误，请重输！"), fw::MB_ICONERROR);
        m_passwordEdit->setFocus();
        return;
    }
    const QString question = QStringLiteral("真的要删除下列数据文件吗？\n\t%1").arg(file);
    if (fw::AfxMessageBox(question, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    // Removing a file another program works in would take its data away.
    if (!::DeleteYearFile(file)) {
        fw::AfxMessageBox(QStringLiteral("删除数据文件失败，可能是别人正在使用该数据文件！"), fw::MB_ICONERROR);
        return;
    }
    fw::AfxMessageBox(QStringLiteral("下列数据文件已被删除！\n\t%1").arg(file), fw::MB_ICONINFORMATION);
    // The folder of the file stays selected.
    m_tree->GetItemPath(m_tree->PathArray());
    // The last item is the file's own: "/data", "a" and the year become "/data" and "a", and
    // Refresh then goes to the folder.
    if (!m_tree->PathArray().isEmpty()) {
        m_tree->PathArray().removeLast();
    }
    m_tree->Refresh();
}
