/*
 * Lets the user change a report's modify and read-only passwords and checks the pair before
 * closing with OK. The constructor keeps the old pair beside newRead and newWrite; OnConfirm fills
 * the new pair from the fields, compares it with the old one and leads through a warning, a
 * confirmation and a reminder. Callers should use newRead and newWrite after IDOK alone, since a
 * confirmation that was broken off has already overwritten them.
 */
#include "report/ReportPasswordDialog.h"

#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "report/ConfirmPasswordDialog.h"
#include "report/ReportOpenPasswordDialog.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ReportPasswordDialog::ReportPasswordDialog(const QString& fileText, const QString& readPassword,
                                           const QString& writePassword, QWidget* parent)
    : CLxDlg(IDD_REPORT_PASSWORD, parent)
    , newRead(readPassword)
    , newWrite(writePassword)
    , m_oldRead(readPassword)
    , m_oldWrite(writePassword)
    , m_fileText(fileText)
{
    setWindowTitle(QStringLiteral("密码设置"));
    m_writeEdit = ReportOpenPasswordDialog::MakePasswordEdit(this, IDC_REPORT_WRITE_PSD, QStringLiteral("修改权限密码"));
    m_readEdit = ReportOpenPasswordDialog::MakePasswordEdit(this, IDC_REPORT_READ_PSD, QStringLiteral("只读权限密码"));
    auto* writeLabel = new QLabel(QStringLiteral("&M.修改权限密码:"), this);
    writeLabel->setBuddy(m_writeEdit);
    auto* readLabel = new QLabel(QStringLiteral("&R.只读权限密码:"), this);
    readLabel->setBuddy(m_readEdit);
    m_fileLabel = new QLabel(this);
    fw::SetControlId(m_fileLabel, IDC_REPORT_PSD_TEXT);
    m_fileLabel->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("设置密码可以确保文件的所有权"), this), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("文件:"), this), 1, 0);
    grid->addWidget(m_fileLabel, 1, 1);
    grid->addWidget(writeLabel, 2, 0);
    grid->addWidget(m_writeEdit, 2, 1);
    grid->addWidget(readLabel, 3, 0);
    grid->addWidget(m_readEdit, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_confirm = MakeButton(IDC_REPORT_PSD_CONFIRM, QStringLiteral("确认"));
    buttons->addWidget(m_confirm);
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    grid->addLayout(buttons, 4, 0, 1, 2);

    // The filters keep m_lastFocus right when the user changes fields by mouse or Tab, not just by
    // Enter.
    m_writeEdit->installEventFilter(this);
    m_readEdit->installEventFilter(this);
    // Enter and the confirm button get commands of their own here, the button under an id other
    // than IDOK, so that the checks in OnConfirm run before EndDialog.
    MapCommand(kEnterCommand, [this] { OnEnter(); });
    MapCommand(IDC_REPORT_PSD_CONFIRM, [this] { OnConfirm(); });
}

ReportPasswordDialog::~ReportPasswordDialog() = default;

bool ReportPasswordDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_fileLabel->setText(m_fileText);
    m_writeEdit->setText(newWrite);
    m_readEdit->setText(newRead);
    m_lastFocus = 1;
    m_writeEdit->setFocus();
    return true;
}

bool ReportPasswordDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_writeEdit) {
            m_lastFocus = 1;
        } else if (watched == m_readEdit) {
            m_lastFocus = 2;
        }
    }
    return CLxDlg::eventFilter(watched, event);
}

void ReportPasswordDialog::OnEnter()
{
    if (focusWidget() == m_confirm) {
        OnConfirm();
        return;
    }
    if (focusWidget() == m_writeEdit) {
        m_lastFocus = 1;
    } else if (focusWidget() == m_readEdit) {
        m_lastFocus = 2;
    }
    // Copied before NextDlgCtrl, because the focus change lets eventFilter overwrite the member.
    // Moving from the modify field (1) to the read-only field sets it to 2, and a test of
    // m_lastFocus would then jump straight on to the confirm button.
    const int last = m_lastFocus;
    NextDlgCtrl();
    if (last == 2) {
        m_confirm->setDefault(true);
        m_confirm->setFocus();
    }
}

void ReportPasswordDialog::OnConfirm()
{
    // The edits take an overlong password as typed, so the limit of 20 characters is enforced
    // here, before the texts are read.
    if (!fw::FieldsFitTheirColumns(*this)) {
        return;
    }
    newWrite = m_writeEdit->text();
    newRead = m_readEdit->text();
    // An unchanged pair ends as a cancel, so the caller sees nothing to save.
    if (newRead == m_oldRead && newWrite == m_oldWrite) {
        EndDialog(fw::IDCANCEL);
        return;
    }
    // If there was no password before and none is entered now, the pair is unchanged and has been
    // handled above.
    const bool hadNone = m_oldRead.isEmpty() && m_oldWrite.isEmpty();
    if (!hadNone && newRead.isEmpty() && newWrite.isEmpty()) {
        // Both passwords removed.
        EndDialog(fw::IDOK);
        return;
    }
    if (!newRead.isEmpty() && newWrite.isEmpty()) {
        const int answer = fw::MessageBox(QStringLiteral("    设置了只读权限密码必须同时设置修改权密码。\r\r"
                                                         "若您坚持不设置修改权限密码，则本系统自动为您设\r\r"
                                                         "置修改权限密码与只读权限密码一样样。\r\r\r您愿意这样做吗？"),
                                          QStringLiteral("黄牌警告："),
                                          fw::MB_YESNO | fw::MB_DEFBUTTON2 | fw::MB_ICONWARNING);
        if (answer != fw::IDYES) {
            m_writeEdit->setFocus();
            return;
        }
    }
    // A changed password is passed on for confirmation and an unchanged one as empty: from read a,
    // write b to read a, write c it gets an empty text and c.
    ConfirmPasswordDialog confirm(newRead != m_oldRead ? newRead : QString(),
                                  newWrite != m_oldWrite ? newWrite : QString(), this);
    if (confirm.DoModal() != fw::IDOK) {
        return;
    }
    fw::AfxMessageBox(QStringLiteral("请牢记密码。存盘时，系统将提示“其他设置”已改变，\r\r"
                                     "您应确保其他设置被选中并存盘，否则设置无效。"),
                      fw::MB_ICONINFORMATION);
    // Reached with an empty modify password after the Yes above. The copy follows the
    // confirmation, so the user confirms just what was typed: read r1 with no modify password ends
    // as r1 for both.
    if (newWrite.isEmpty()) {
        newWrite = newRead;
    }
    EndDialog(fw::IDOK);
}
