/*
 * Lets the user pick an income table, a month and, for the lower table, a unit, and hands the
 * choice back in the public members. OnInitDialog puts the starting values into the controls,
 * Refresh derives the voucher text and the enabling from them, and ValidateOK copies them back
 * once they pass. The voucher shown is the one LowerIncomeVoucherWizard registered for the month,
 * and OnMake runs that wizard.
 */
#include "treasury/IncomeDataOpenDialog.h"

#include "core/ParamRec.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "treasury/IncomeVoucherWizards.h"
#include "ui/CFilterEdit.h"
#include "ui/FillMonthCombo.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The maker, configuration and ledger are copied into members, but db is kept as a bare pointer
// and must outlive the dialog.
IncomeDataOpenDialog::IncomeDataOpenDialog(int kind, const QString& month, const QString& unit,
                                           const VoucherMaker& maker, const Configuration& configuration,
                                           const ItemLedger& itemLedger, CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_kind(kind)
    , m_month(month)
    , m_unit(unit)
    , m_maker(maker)
    , m_configuration(configuration)
    , m_itemLedger(itemLedger)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("打开报表数据"));
    m_upward = new QRadioButton(QStringLiteral("&1.本级上划收入"), this);
    fw::SetControlId(m_upward, IDC_UPWARD);
    m_lower = new QRadioButton(QStringLiteral("&2.下级单位收入"), this);
    fw::SetControlId(m_lower, IDC_LOWER);
    m_monthBox = new QComboBox(this);
    fw::SetControlId(m_monthBox, IDC_MONTH);
    m_unitEdit = new CFilterEdit(this);
    fw::SetControlId(m_unitEdit, IDC_UNIT);
    m_pick = MakeButton(IDC_PICK_UNIT, QStringLiteral("…"));
    // Enter goes on from the unit to the next field, past its picker.
    fw::PassOnEnter(*m_pick);
    m_voucher = new QLineEdit(this);
    m_voucher->setReadOnly(true);
    fw::SetControlId(m_voucher, IDC_VOUCHER);
    m_make = MakeButton(IDC_MAKE, QStringLiteral("&W.制作"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_upward, 0, 0, 1, 3);
    grid->addWidget(m_lower, 1, 0, 1, 3);
    auto* monthLabel = new QLabel(QStringLiteral("&M.月份："), this);
    monthLabel->setBuddy(m_monthBox);
    grid->addWidget(monthLabel, 2, 0);
    grid->addWidget(m_monthBox, 2, 1);
    auto* unitLabel = new QLabel(QStringLiteral("&D.单位："), this);
    unitLabel->setBuddy(m_unitEdit);
    grid->addWidget(unitLabel, 3, 0);
    grid->addWidget(m_unitEdit, 3, 1);
    grid->addWidget(m_pick, 3, 2);
    auto* voucherLabel = new QLabel(QStringLiteral("&A.记账凭证："), this);
    voucherLabel->setBuddy(m_voucher);
    grid->addWidget(voucherLabel, 4, 0);
    grid->addWidget(m_voucher, 4, 1);
    grid->addWidget(m_make, 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&O.打开")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    fw::ConnectControl(m_upward, &QRadioButton::clicked, this, &IncomeDataOpenDialog::Refresh);
    fw::ConnectControl(m_lower, &QRadioButton::clicked, this, &IncomeDataOpenDialog::Refresh);
    fw::ConnectControl(m_monthBox, qOverload<int>(&QComboBox::activated), this, &IncomeDataOpenDialog::Refresh);
    fw::ConnectControl(m_pick, &QPushButton::clicked, this, &IncomeDataOpenDialog::OnPickUnit);
    fw::ConnectControl(m_make, &QPushButton::clicked, this, &IncomeDataOpenDialog::OnMake);
}

IncomeDataOpenDialog::~IncomeDataOpenDialog() = default;

bool IncomeDataOpenDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    FillMonthCombo(m_monthBox, false);
    // Clearing the selection first leaves the box empty when the given month is not listed, and
    // ValidateOK then insists on a choice.
    m_monthBox->setCurrentIndex(-1);
    for (int i = 0; i < m_monthBox->count(); ++i) {
        // The empty test matters because any text starts with an empty string, which would select
        // the first entry.
        if (!m_month.isEmpty() && m_monthBox->itemText(i).startsWith(m_month)) {
            m_monthBox->setCurrentIndex(i);
            break;
        }
    }
    (m_kind == 1 ? m_lower : m_upward)->setChecked(true);
    m_unitEdit->SetFilter(QStringLiteral("STRING DIGIT"), 15);
    // The group digit is hidden from the user: "92001" shows as "2001", and ValidateOK puts the 9
    // back.
    m_unitEdit->setText(m_unit.mid(1));
    // Setting the button and the index from code raises neither clicked nor activated, so the
    // first refresh is called by hand.
    Refresh();
    return true;
}

QString IncomeDataOpenDialog::ChosenMonth() const
{
    // The two leading characters are the month key, so an entry starting with "03" gives "03";
    // with nothing selected the result is empty.
    return m_monthBox->currentIndex() < 0 ? QString() : m_monthBox->currentText().left(2);
}

void IncomeDataOpenDialog::Refresh()
{
    m_voucherText.clear();
    const QString month = ChosenMonth();
    const bool lower = m_lower->isChecked();
    if (lower && !month.isEmpty()) {
        ParamRec row;
        // The register is keyed by the month as a number, "03" becoming 3, just as the wizard
        // stores it. A record with CsNa "03" and CsVal "12" reads "03月12号".
        if (ParamRec().Load(LowerIncomeVoucherWizard::kRegister, month.toInt(), row, m_db) != 0
            && !row.CsNa.trimmed().isEmpty()) {
            m_voucherText = QStringLiteral("%1月%2号").arg(row.CsNa.trimmed(), row.CsVal.trimmed());
        }
    }
    m_voucher->setText(m_voucherText);
    m_unitEdit->setEnabled(lower);
    m_pick->setEnabled(lower);
    // A registered voucher blocks making another from here. A missing month does not disable the
    // button; OnMake reports it.
    m_make->setEnabled(lower && m_voucherText.isEmpty());
}

void IncomeDataOpenDialog::OnPickUnit()
{
    DimItemListDialog picker(m_itemLedger, m_db, 1, QStringLiteral("9") + m_unitEdit->text(), false, false, this);
    if (picker.DoModal() != fw::IDOK) {
        return;
    }
    m_unitEdit->setText(picker.CurrentLevel());
    m_unitEdit->setFocus();
}

void IncomeDataOpenDialog::OnMake()
{
    const QString month = ChosenMonth();
    if (month.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未选择月份！"), fw::MB_ICONERROR);
        m_monthBox->setFocus();
        return;
    }
    LowerIncomeVoucherWizard wizard(month, m_db, m_maker, m_configuration.Policies().roles, this);
    if (wizard.DoModal() == fw::IDOK) {
        // The wizard has registered its voucher by now, so reading the register again shows it and
        // disables the button.
        Refresh();
    }
}

bool IncomeDataOpenDialog::ValidateOK()
{
    const QString month = ChosenMonth();
    if (month.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未选择月份！"), fw::MB_ICONERROR);
        m_monthBox->setFocus();
        return false;
    }
    const int kind = m_lower->isChecked() ? 1 : 0;
    const QString code = m_unitEdit->text().trimmed();
    UserMessage why;
    // The tests run from cheap to costly: the ledger is asked about "92001" only after "2001"
    // proves to be non-empty and outside the units starting with 1.
    const bool lowerUnit = kind == 1 && !code.isEmpty() && !code.startsWith(QLatin1Char('1')) &&
                           CCkKm::IsLeafUnitItem(m_itemLedger.Levels(), QStringLiteral("9") + code, m_db, &why);
    ShowUserMessage(why);
    if (kind == 1 && !lowerUnit) {
        fw::AfxMessageBox(QStringLiteral("应录入一个下级单位！"), fw::MB_ICONERROR);
        m_unitEdit->setFocus();
        return false;
    }
    // The members change after the checks pass, so a refused OK leaves the earlier choice intact.
    // For kind 0 the unit is taken over unchecked from the disabled edit.
    m_kind = kind;
    m_month = month;
    m_unit = QStringLiteral("9") + code;
    // This brings m_voucherText, which the caller can read, into line with the accepted month and
    // kind.
    Refresh();
    return true;
}
