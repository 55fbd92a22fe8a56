/*
 * Filter form for the account table: it loads the caller's m_account, m_inUse and m_closedOnly
 * into controls and writes them back only when OK validates. Index 0 of the kind and method lists
 * stands for "any", so both are shifted by one on the way in and back on the way out. Clicks on
 * either flag and a change of kind pass through ApplyFilterRules, which keeps the controls
 * consistent.
 */
#include "treasury/BankAccountFilterDialog.h"

#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "treasury/BankAccountCombos.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

BankAccountFilterDialog::BankAccountFilterDialog(const ItemLedger& itemLedger, CDaoDatabase* db, QWidget* parent)
    : BankAccountDialogBase(IDD, itemLedger, db, parent)
{
    setWindowTitle(QStringLiteral("打开银行账户表"));
    m_kindOffset = 1;
    m_inUseBox = new QCheckBox(QStringLiteral("在使用"), this);
    fw::SetControlId(m_inUseBox, IDC_IN_USE);
    m_closedBox = new QCheckBox(QStringLiteral("已销户"), this);
    fw::SetControlId(m_closedBox, IDC_CLOSED_ONLY);
    auto* flags = new QHBoxLayout;
    flags->addWidget(m_inUseBox);
    flags->addWidget(m_closedBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&O.打开")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")));
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->addLayout(flags);
    box->addLayout(buttons);
    fw::ConnectControl(m_inUseBox, &QCheckBox::clicked, this, [this] { ApplyFilterRules(m_inUseBox); });
    fw::ConnectControl(m_closedBox, &QCheckBox::clicked, this, [this] { ApplyFilterRules(m_closedBox); });
    fw::ConnectControl(m_kind, qOverload<int>(&QComboBox::activated), this, [this] { ApplyFilterRules(nullptr); });
}

BankAccountFilterDialog::~BankAccountFilterDialog() = default;

bool BankAccountFilterDialog::OnInitDialog()
{
    // The unit is shown without its group digit; ValidateOK puts "9" back in front, so "9012"
    // appears as "012".
    m_unitCode = m_account.DNO.mid(1);
    FillBankAccountKindCombo(m_kind, true);
    m_kindIndex = m_account.jb + 1;
    m_inUseBox->setChecked(m_inUse);
    // If the caller sets both flags, in use wins.
    m_closedBox->setChecked(m_closedOnly && !m_inUse);
    BankAccountDialogBase::OnInitDialog();
    // The blank goes in after the base class has initialised and before UpdateData shows the
    // index: Fs -1 becomes 0, Fs 2 becomes 3.
    m_method->insertItem(0, QString());
    m_methodIndex = m_account.Fs + 1;
    UpdateData(false);
    RefreshUnitName();
    ApplyFilterRules(nullptr);
    return true;
}

void BankAccountFilterDialog::ApplyFilterRules(QCheckBox* clicked)
{
    // The two flags exclude each other: the other one goes.
    if (m_inUseBox->isChecked() && m_closedBox->isChecked()) {
        (clicked == m_inUseBox ? m_closedBox : m_inUseBox)->setChecked(false);
    }
    ApplyKindRules();
    // FilterList ignores a closing date when accounts in use are asked for.
    m_closed->setEnabled(!m_inUseBox->isChecked());
}

bool BankAccountFilterDialog::ValidateOK()
{
    m_account.Fs = m_methodIndex - 1;
    m_account.jb = ChosenKind();
    m_account.DNO = m_unitCode.isEmpty() ? QString() : QStringLiteral("9") + m_unitCode;
    m_inUse = m_inUseBox->isChecked();
    m_closedOnly = m_closedBox->isChecked();
    return true;
}
