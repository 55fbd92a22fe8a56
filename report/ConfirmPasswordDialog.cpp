/*
 * Builds a form with two password fields and lets it be confirmed only when both match the texts
 * handed to the constructor. The constructor keeps those texts and lays out the widgets,
 * OnInitDialog enables the fields that have something to match, and ValidateOK compares them and
 * returns false to refuse.
 */
#include "report/ConfirmPasswordDialog.h"

#include "platform/fw/ModalSeam.h"
#include "report/ReportOpenPasswordDialog.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ConfirmPasswordDialog::ConfirmPasswordDialog(const QString& readToConfirm, const QString& writeToConfirm,
                                             QWidget* parent)
    : CLxDlg(IDD_CONFIRM_PASSWORD, parent), m_read(readToConfirm), m_write(writeToConfirm)
{
    setWindowTitle(QStringLiteral("确认密码"));
    m_writeEdit = ReportOpenPasswordDialog::MakePasswordEdit(this, IDC_REPORT_WRITE_PSD, QStringLiteral("修改权限密码"));
    m_readEdit = ReportOpenPasswordDialog::MakePasswordEdit(this, IDC_REPORT_READ_PSD_CONFIRM, QStringLiteral("只读权限密码"));
    auto* writeLabel = new QLabel(QStringLiteral("&M.确认修改权限密码:"), this);
    writeLabel->setBuddy(m_writeEdit);
    auto* readLabel = new QLabel(QStringLiteral("&R.确认只读权限密码:"), this);
    readLabel->setBuddy(m_readEdit);
    auto* warning = new QLabel(QStringLiteral("    警告：设置了密码之后，必须保存文件一次，以便使所设置的密码有效。"
                                              "并且要牢牢记住密码，一旦忘记了密码，将永远无法打开这个文件。"),
                               this);
    warning->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(writeLabel, 0, 0);
    grid->addWidget(m_writeEdit, 0, 1);
    grid->addWidget(readLabel, 1, 0);
    grid->addWidget(m_readEdit, 1, 1);
    grid->addWidget(warning, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    grid->addLayout(buttons, 3, 0, 1, 2);
}

ConfirmPasswordDialog::~ConfirmPasswordDialog() = default;

// A field whose expected password is empty is disabled. Focus goes to the read-only field just
// when it is the one enabled; otherwise it goes to the modify field, which comes first in the
// layout.
bool ConfirmPasswordDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_writeEdit->setEnabled(!m_write.isEmpty());
    m_readEdit->setEnabled(!m_read.isEmpty());
    (m_write.isEmpty() && !m_read.isEmpty() ? m_readEdit : m_writeEdit)->setFocus();
    return true;
}

// Both fields are compared, disabled ones too, so a disabled field passes as long as its text is
// empty. The comparison is exact, including case.
bool ConfirmPasswordDialog::ValidateOK()
{
    const bool writeDiffers = m_writeEdit->text() != m_write;
    const bool readDiffers = m_readEdit->text() != m_read;
    if (!writeDiffers && !readDiffers) {
        return true;
    }
    QString text;
    // Stays on the modify field when both differ, so retyping starts at the top; only a lone
    // read-only mismatch moves it.
    CFilterEdit* focus = m_writeEdit;
    if (writeDiffers && readDiffers) {
        text = QStringLiteral("确认的密码与先前输入的不一致。");
    } else if (writeDiffers) {
        text = QStringLiteral("确认的修改密码与先前输入的不一致。");
    } else {
        text = QStringLiteral("确认的只读密码与先前输入的不一致。");
        focus = m_readEdit;
    }
    fw::AfxMessageBox(text, fw::MB_ICONSTOP);
    focus->setFocus();
    focus->selectAll();
    return false;
}
