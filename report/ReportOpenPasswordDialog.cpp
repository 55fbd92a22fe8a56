/*
 * Asks for one password and closes with OK when the entry equals the expected one. Ask is the gate
 * for callers: it shows nothing for an empty password, else runs the dialog modally and turns its
 * result into a bool. AskModifyPassword looks up the name and password of a stored report and
 * passes both to Ask. MakePasswordEdit builds the masked field, which the dialog for setting
 * passwords uses as well.
 */
#include "report/ReportOpenPasswordDialog.h"

#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kPasswordLength = 20;

} // namespace

CFilterEdit* ReportOpenPasswordDialog::MakePasswordEdit(QWidget* parent, int id, const QString& caption)
{
    auto* edit = new CFilterEdit(parent);
    fw::SetControlId(edit, id);
    // A longer password is taken as typed and refused with the count, never
    // cut to one that was not typed.
    edit->SetFilter(QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    fw::LimitToCharacters(*edit, kPasswordLength, caption);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

ReportOpenPasswordDialog::ReportOpenPasswordDialog(const QString& name, const QString& expected, QWidget* parent)
    : CLxDlg(IDD_REPORT_OPEN_PASSWORD, parent)
    , m_prompt(QStringLiteral("“") + name + QStringLiteral("”有密码保护"))
    , m_expected(expected)
{
    setWindowTitle(QStringLiteral("密码"));
    m_promptLabel = new QLabel(this);
    fw::SetControlId(m_promptLabel, IDC_REPORT_PSD_TEXT);
    m_promptLabel->setWordWrap(true);
    m_edit = MakePasswordEdit(this, IDC_REPORT_WRITE_PSD, QStringLiteral("密码"));
    auto* label = new QLabel(QStringLiteral("密码(&P):"), this);
    label->setBuddy(m_edit);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_promptLabel, 0, 0, 1, 2);
    grid->addWidget(label, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    grid->addLayout(buttons, 2, 0, 1, 2);
}

ReportOpenPasswordDialog::~ReportOpenPasswordDialog() = default;

bool ReportOpenPasswordDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_promptLabel->setText(m_prompt);
    m_edit->setFocus();
    return true;
}

bool ReportOpenPasswordDialog::ValidateOK()
{
    const QString entered = m_edit->text();
    // The comparison respects case and trims nothing. The empty entry is tested on its own because
    // it gets a different message.
    if (entered.isEmpty() || entered != m_expected) {
        fw::AfxMessageBox(entered.isEmpty() ? QStringLiteral("请输入密码以进行验证。密码应区分大小写字母。")
                                            : QStringLiteral("输入的密码不正确。密码应区分大小写字母。"),
                          fw::MB_ICONSTOP);
        // The refused text stays in the field and is selected, so the next key typed replaces it.
        m_edit->setFocus();
        m_edit->selectAll();
        return false;
    }
    return true;
}

bool ReportOpenPasswordDialog::Ask(const QString& name, const QString& expected)
{
    // An empty expected password means no lock, so no dialog appears.
    if (expected.isEmpty()) {
        return true;
    }
    ReportOpenPasswordDialog dialog(name, expected);
    return dialog.DoModal() == fw::IDOK;
}

bool ReportOpenPasswordDialog::AskModifyPassword(int number, CDaoDatabase* db)
{
    // Without a database no password can be looked up. Going on would leave it empty, and Ask
    // would take the report for an unprotected one.
    if (db == nullptr) {
        return false;
    }
    QString name;
    QString password;
    CLxbbDataDatabase::ReadWritePassword(number, db, name, password);
    return Ask(name, password);
}
