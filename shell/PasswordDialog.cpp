/*
 * Changes the operator's password in two passes through one dialog. The first OK checks the old
 * password against the session's stored one and, when it fits, turns the same entry field over to
 * the new password and reveals the confirming field. The second OK compares both entries, stores
 * the new password and brings the session's copy up to date. ValidateOK drives both passes through
 * m_stage, which only moves from 0 to 1, and reads m_entry and m_confirm, so DoDataExchange has to
 * have filled them before it runs.
 */
#include "shell/PasswordDialog.h"

#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/OperatorAdmin.h"
#include "shell/Session.h"
#include "ui/CFilterEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <exception>

namespace {

// Both edits take this same filter, so a password typed in one can be repeated in the other.
const QString kPasswordType = QStringLiteral("STRING 0123456789abcdefghijklmnopqrstuvwxyz");

// The session's operator: the stored password the dialog checks against.
COperEnv* Session()
{
    return CurrentSession();
}

} // namespace

PasswordDialog::PasswordDialog(CDaoDatabase* db, const QString& operatorNo, QWidget* parent)
    : CLxDlg(IDD_PASSWORD, parent)
    , m_db(db)
    , m_operatorNo(operatorNo)
{
    setWindowTitle(QStringLiteral("操作员口令设置"));
    m_label = new QLabel(QStringLiteral("输入老口令："), this);
    fw::SetControlId(m_label, IDC_PASSWORD_LABEL);
    m_entryEdit = new CFilterEdit(this);
    fw::SetControlId(m_entryEdit, IDC_PASSWORD_ENTRY);
    m_confirmLabel = new QLabel(QStringLiteral("确认口令："), this);
    fw::SetControlId(m_confirmLabel, IDC_PASSWORD_CONFIRM_LABEL);
    m_confirmEdit = new CFilterEdit(this);
    fw::SetControlId(m_confirmEdit, IDC_PASSWORD_CONFIRM);
    for (CFilterEdit* edit : {m_entryEdit, m_confirmEdit}) {
        edit->setEchoMode(QLineEdit::Password);
        // As many characters as the login takes; more are refused at 确认,
        // never cut to a password the login would not know.
        fw::LimitToCharacters(*edit, kMostPasswordCharacters, QStringLiteral("口令"));
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(m_entryEdit, 0, 1);
    grid->addWidget(m_confirmLabel, 1, 0);
    grid->addWidget(m_confirmEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    grid->addLayout(buttons, 2, 0, 1, 2);
}

PasswordDialog::~PasswordDialog() = default;

bool PasswordDialog::OnInitDialog()
{
    m_entryEdit->SetFilter(kPasswordType);
    m_confirmEdit->SetFilter(kPasswordType);
    CLxDlg::OnInitDialog();
    // Hidden and disabled as well until the old password has passed; ValidateOK undoes both.
    m_confirmLabel->hide();
    m_confirmLabel->setEnabled(false);
    m_confirmEdit->hide();
    m_confirmEdit->setEnabled(false);
    m_entryEdit->setFocus();
    return true;
}

void PasswordDialog::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_PASSWORD_ENTRY, m_entry);
    DDX_Text(save, IDC_PASSWORD_CONFIRM, m_confirm);
}

bool PasswordDialog::ValidateOK()
{
    COperEnv* session = Session();
    const QString stored = session ? session->GetPassword() : QString();
    if (m_stage == 0) {
        if (!CheckOperatorPassword(stored, m_entry)) {
            fw::AfxMessageBox(QStringLiteral("老口令校验不能通过！"), fw::MB_ICONERROR);
            m_entryEdit->setFocus();
            return false;
        }
        m_confirmLabel->setEnabled(true);
        m_confirmLabel->show();
        m_confirmEdit->setEnabled(true);
        m_confirmEdit->show();
        m_label->setText(QStringLiteral("输入口令："));
        // The field still holds the old password; left there it would count as the first entry of
        // the new one.
        m_entryEdit->clear();
        m_entryEdit->setFocus();
        m_stage = 1;
        return false;
    }
    // Two empty entries are equal and pass: that is how a password is cancelled.
    if (m_entry != m_confirm) {
        fw::AfxMessageBox(QStringLiteral("两次输入不一致！请重新确认。"), fw::MB_ICONERROR);
        m_confirmEdit->setFocus();
        return false;
    }
    if (CheckOperatorPassword(stored, m_entry)) {
        return true;   // the password it already has
    }
    QString newStored;
    try {
        // On a failure the session keeps its old copy and m_stage stays 1, so the next OK tries
        // the new password without asking for the old one again.
        newStored = SetOperatorPassword(m_db, m_operatorNo, m_entry);
    } catch (const std::exception& e) {
        fw::ReportException(e);
        return false;
    }
    fw::MessageBox(m_entry.isEmpty() ? QStringLiteral("您的口令已被取消!") : QStringLiteral("您的口令设置成功，请牢记之！"),
                   QStringLiteral("Quorel软件"), fw::MB_ICONINFORMATION);
    if (session) {
        // The next check of the old password reads this copy; without the update it would go on
        // asking for the password just replaced.
        session->SetPassword(newStored);
    }
    return true;
}
