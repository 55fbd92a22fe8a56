/*
 * Asks for a replacement caption. The constructor stores the given label, the data exchange moves
 * it between m_label and the edit, and the caller reads the result through Label().
 */
#include "shell/ModuleRenameDialog.h"

#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ModuleRenameDialog::ModuleRenameDialog(const QString& label, QWidget* parent)
    : CLxDlg(IDD_MODULE_RENAME, parent, 128)
    , m_label(label)
{
    setWindowTitle(QStringLiteral("修改软件模块名称"));
    auto* edit = new QLineEdit(this);
    // The id is the only link between this local edit and m_label: DoDataExchange names the
    // control by it.
    fw::SetControlId(edit, IDC_MODULE_LABEL);
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("软件模块名称："), this));
    layout->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

ModuleRenameDialog::~ModuleRenameDialog() = default;

void ModuleRenameDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    // On save the edit's text replaces m_label; until then Label() still returns the caption
    // passed in.
    DDX_Text(save, IDC_MODULE_LABEL, m_label);
}
