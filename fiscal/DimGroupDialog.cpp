/*
 * Shows one dimension group's name and quantity setting and writes them back on OK. OnInitDialog
 * loads the definition into m_name and m_quantityFlag, DoDataExchange moves these between members
 * and controls in either direction, and ValidateOK saves the members without reading the controls
 * itself.
 */
#include "fiscal/DimGroupDialog.h"

#include "fiscal/CCkKm.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kUnitGroup = 9;
// Counted in bytes: a Chinese character takes more than one, so fewer than 40 of them fit.
constexpr int kNameBytes = 40;

} // namespace

DimGroupDialog::DimGroupDialog(int group, CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD, parent), m_group(group), m_db(db)
{
    m_number = new QLabel(this);
    fw::SetControlId(m_number, IDC_GROUP_NUMBER);
    m_nameEdit = new CFilterEdit(this);
    fw::SetControlId(m_nameEdit, IDC_GROUP_NAME);
    // Taken as typed; OK refuses a name of more bytes than it takes, with the limit.
    m_nameEdit->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_nameEdit, kNameBytes, QStringLiteral("名称"));
    m_quantity = new QCheckBox(this);
    fw::SetControlId(m_quantity, IDC_GROUP_QUANTITY);
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("子目组："), m_number);
    form->addRow(QStringLiteral("名    称："), m_nameEdit);
    form->addRow(QStringLiteral("数量核算："), m_quantity);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_nameEdit->setMinimumWidth(240);
}

DimGroupDialog::~DimGroupDialog() = default;

void DimGroupDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_GROUP_NAME, m_name);
    // Any nonzero stored flag shows as checked and is read back as 1.
    if (save) {
        m_quantityFlag = m_quantity->isChecked() ? 1 : 0;
    } else {
        m_quantity->setChecked(m_quantityFlag != 0);
    }
}

bool DimGroupDialog::OnInitDialog()
{
    setWindowTitle(QStringLiteral("子目组名及核算方式"));
    m_number->setText(QString::number(m_group));
    LoadDimGroupDefinition(m_group, m_quantityFlag, m_name, m_db);
    // The flag is forced to 0 before the base class call below, so group 9 shows unchecked, and OK
    // stores 0 with the name as loaded.
    if (m_group == kUnitGroup) {
        m_quantityFlag = 0;
        m_nameEdit->setEnabled(false);
        m_quantity->setEnabled(false);
    }
    CLxDlg::OnInitDialog();
    return true;
}

bool DimGroupDialog::ValidateOK()
{
    // Needs DoDataExchange(true) to have run first; otherwise the values loaded at opening would
    // be written back.
    SaveDimGroupDefinition(m_db, m_group, m_quantityFlag, m_name);
    return true;
}
