/*
 * Runs SQL text typed by the user on the given database and lets him keep or drop the result. OnOK
 * carries a run from the check of rights through the transaction and the statement to the question
 * whether to commit; a run that ends without a commit leaves the data as it was. OnReadSql and
 * OnSaveSql move the same text between the edit and a file and do not touch the database.
 */
#include "shell/SqlMaintenanceDialog.h"

#include "core/CTextFile.h"
#include "core/DbTransaction.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/AdminServices.h"
#include "shell/Session.h"
#include "ui/AskExportFile.h"
#include "ui/WaitPopup.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// The engine's number with its text: what the user reports and looks up.
QString EngineError(const CDaoException& e)
{
    return QString::number(e.ErrorCode()) + QStringLiteral("：") + e.GetErrorMessage();
}

fw::FileDialogRequest SqlFileRequest(bool open)
{
    fw::FileDialogRequest request;
    request.open = open;
    request.defaultExt = QStringLiteral("sql");
    request.fileName = FileNameFromTitle(AdminUnitName());
    request.filter = QStringLiteral("SQL语句(*.sql)|*.sql||");
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    return request;
}

} // namespace

SqlMaintenanceDialog::SqlMaintenanceDialog(CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD_SQL_MAINTENANCE, parent, 128)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("SQL语言数据维护"));

    m_edit = new QPlainTextEdit(this);
    fw::SetControlId(m_edit, IDC_SQL_TEXT);
    // Tab goes on to the next control instead of putting a tab character into the statement.
    m_edit->setTabChangesFocus(true);
    m_run = MakeButton(fw::IDOK, QStringLiteral("&E.执行SQL"));
    QPushButton* read = MakeButton(IDC_SQL_READ, QStringLiteral("&R.读取SQL"));
    QPushButton* save = MakeButton(IDC_SQL_SAVE, QStringLiteral("&W.保存SQL"));
    QPushButton* close = MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(m_run);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(560, 360);

    MapCommand(IDC_SQL_READ, [this] { OnReadSql(); });
    MapCommand(IDC_SQL_SAVE, [this] { OnSaveSql(); });
}

SqlMaintenanceDialog::~SqlMaintenanceDialog() = default;

bool SqlMaintenanceDialog::MayRunStatements()
{
    return IsAdministrator() || HasRightCode(QStringLiteral("0007"));
}

bool SqlMaintenanceDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // Settles only the button, and once; OnOK asks the same again at each run, so a database
    // closed in between is still caught. Reading and saving need no right.
    m_run->setEnabled(MayRunStatements() && m_db && m_db->IsOpen());
    m_edit->setFocus();
    return false;
}

QString SqlMaintenanceDialog::GetText() const
{
    return m_edit->toPlainText();
}

void SqlMaintenanceDialog::SetText(const QString& text)
{
    m_edit->setPlainText(text);
}

// Does not pass on to the base class, so the dialog stays open for the next statement.
void SqlMaintenanceDialog::OnOK()
{
    if (!MayRunStatements() || !m_db || !m_db->IsOpen()) {
        fw::MessageBeep();
        return;
    }
    auto popup = std::make_unique<WaitPopup>();
    // Optional, so that a failure to begin can be caught by itself while the transaction lives on
    // to the end of the method.
    std::optional<DbTransaction> transaction;
    try {
        transaction.emplace(m_db);
    } catch (const CDaoException& e) {
        popup.reset();
        fw::AfxMessageBox(EngineError(e), fw::MB_ICONERROR);
        return;
    }
    try {
        m_db->Execute(GetText(), dbFailOnError);
    } catch (const CDaoException& e) {
        // Rolled back before the message, so that the transaction is not held open while the user
        // reads it.
        transaction->Rollback();
        popup.reset();
        fw::AfxMessageBox(EngineError(e), fw::MB_ICONERROR);
        HoldRefusedField(m_edit);
        return;
    }
    popup.reset();
    // The statement's work stays undone unless the user commits it.
    if (fw::AfxMessageBox(QStringLiteral("SQL语句处理完毕！提交吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION)
        != fw::IDYES) {
        return;
    }
    try {
        transaction->Commit();
    } catch (const CDaoException& e) {
        fw::AfxMessageBox(EngineError(e), fw::MB_ICONERROR);
    }
}

void SqlMaintenanceDialog::OnReadSql()
{
    fw::FileDialogRequest request = SqlFileRequest(true);
    // Cancelling, or a file that does not open, leaves the text in the edit as it was.
    if (!fw::FileDialog(request)) {
        return;
    }
    CTextFile file;
    if (!file.OpenText(request.fileName, CTextFile::modeRead | CTextFile::typeText)) {
        return;
    }
    QString text = file.ReadAll();
    // Every line comes back with a line end, the last one too.
    if (text.endsWith(QLatin1Char('\n'))) {
        // Takes off one line end only, so a saved "SELECT 1" comes back as it was typed and blank
        // lines before the end stay.
        text.chop(1);
    }
    SetText(text);
    m_edit->setFocus();
}

void SqlMaintenanceDialog::OnSaveSql()
{
    const QString text = GetText();
    // An empty text does not get as far as the file dialog, so it cannot replace an existing file.
    if (text.isEmpty()) {
        return;
    }
    fw::FileDialogRequest request = SqlFileRequest(false);
    if (!fw::FileDialog(request)) {
        return;
    }
    // A statement GBK cannot hold whole is kept as UTF-16, which reads back the same.
    const bool utf16 = FromGbk(ToGbk(text)) != text;
    CTextFile file;
    QString error;
    // Each step is tried only after the one before it succeeded; error is handed to OpenText
    // alone, so a failure to write or close shows the general message.
    if (!file.OpenText(request.fileName, CTextFile::modeCreate | CTextFile::modeWrite | CTextFile::typeText, utf16,
                       &error)
        || !file.WriteText(text) || !file.Close()) {
        fw::AfxMessageBox(error.isEmpty() ? QStringLiteral("保存“%1”失败！").arg(request.fileName) : error,
                          fw::MB_ICONERROR);
    } else {
        fw::AfxMessageBox(QStringLiteral("SQL语句已保存到“%1”。").arg(request.fileName), fw::MB_ICONINFORMATION);
    }
    m_edit->setFocus();
}
