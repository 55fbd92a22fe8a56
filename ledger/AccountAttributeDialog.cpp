/*
 * Loads the attributes of the chosen accounts into check boxes, a unit edit, a currency list and a
 * width, and hands the user's choice back to be saved. OnInitDialog fills the controls from
 * m_start, in one way for a single account and in another for several, where differing values show
 * as a mixed box or an empty field. ValidateOK passes m_start along with the new choice, so the
 * loaded state has to stay unchanged while the dialog is open. Quantity and currency exclude each
 * other through their click handlers.
 */
#include "ledger/AccountAttributeDialog.h"

#include "platform/GbkText.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

AccountAttributeDialog::AccountAttributeDialog(int kind, CDaoDatabase* db, const ChartAccess& access,
                                               const QString& level, const QStringList& codes, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_accounts(kind, db, access)
    , m_level(level)
    , m_codes(codes)
{
    m_quantity = new QCheckBox(QStringLiteral("数量金额"), this);
    m_unit = new CFilterEdit(this);
    m_currency = new QCheckBox(QStringLiteral("外币核算"), this);
    m_currencyList = new QComboBox(this);
    m_multiColumn = new QCheckBox(QStringLiteral("需要"), this);
    m_debitColumn = new QCheckBox(QStringLiteral("借方栏"), this);
    m_width = new QSpinBox(this);
    fw::SetControlId(m_quantity, IDC_QUANTITY);
    fw::SetControlId(m_unit, IDC_UNIT);
    fw::SetControlId(m_currency, IDC_CURRENCY);
    fw::SetControlId(m_currencyList, IDC_CURRENCY_LIST);
    fw::SetControlId(m_multiColumn, IDC_MULTI_COLUMN);
    fw::SetControlId(m_debitColumn, IDC_DEBIT_COLUMN);
    fw::SetControlId(m_width, IDC_WIDTH_SPIN);
    // The spin box's inner line edit is a control of its own and gets a separate ID from the box
    // around it.
    fw::SetControlId(m_width->findChild<QLineEdit*>(), IDC_WIDTH);

    auto* auxiliary = new QGroupBox(QStringLiteral("辅助核算"), this);
    auto* a = new QGridLayout(auxiliary);
    a->addWidget(m_quantity, 0, 0);
    a->addWidget(new QLabel(QStringLiteral("数量单位："), auxiliary), 0, 1);
    a->addWidget(m_unit, 0, 2);
    a->addWidget(m_currency, 1, 0);
    a->addWidget(new QLabel(QStringLiteral("币种："), auxiliary), 1, 1);
    a->addWidget(m_currencyList, 1, 2);
    auto* columns = new QGroupBox(QStringLiteral("多栏账"), this);
    auto* c = new QGridLayout(columns);
    c->addWidget(m_multiColumn, 0, 0);
    c->addWidget(m_debitColumn, 1, 0);
    auto* width = new QHBoxLayout;
    width->addWidget(new QLabel(QStringLiteral("输出栏宽："), columns));
    width->addWidget(m_width);
    width->addWidget(new QLabel(QStringLiteral("个汉字"), columns));
    c->addLayout(width, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(auxiliary);
    layout->addWidget(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    fw::ConnectControl(m_quantity, &QCheckBox::clicked, this, [this] { OnQuantityClicked(); });
    fw::ConnectControl(m_currency, &QCheckBox::clicked, this, [this] { OnCurrencyClicked(); });
    // A box in the third state becomes a two-state box once clicked.
    for (QCheckBox* box : {m_multiColumn, m_debitColumn}) {
        // The click has already moved a mixed box to checked when this runs; dropping the third
        // state then keeps later clicks between checked and unchecked.
        fw::ConnectControl(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
    }
}

AccountAttributeDialog::~AccountAttributeDialog() = default;

bool AccountAttributeDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("账户属性设置、修改"));
    // Taken as typed; OK refuses a unit its column cannot hold, with the limit.
    m_unit->SetFilter(QStringLiteral("STRING NOT |[]'\""));
    fw::LimitToColumn(*m_unit, 10, QStringLiteral("数量单位"));
    m_width->setRange(0, 50);
    // Has to precede the code below, which takes every enabled state and value from m_start.
    m_start = m_accounts.LoadAttributes(m_level, m_codes);
    m_currencyList->addItems(m_start.currencies);
    // Filling an empty combo box selects its first entry; clearing that keeps a currency from
    // looking chosen when none was.
    m_currencyList->setCurrentIndex(-1);
    const bool currencies = m_start.hasCurrencies;
    m_currency->setEnabled(currencies);
    m_currencyList->setEnabled(currencies);
    m_debitColumn->setEnabled(m_start.columnSettings);
    m_width->setEnabled(m_start.columnSettings);

    // Entries are matched by their beginning, so the stored code may be followed by more text in
    // the list. The first match wins, and without one the selection stays empty.
    auto selectCurrency = [this](const QString& code) {
        for (int i = 0; i < m_currencyList->count(); ++i) {
            if (m_currencyList->itemText(i).startsWith(code)) {
                m_currencyList->setCurrentIndex(i);
                return;
            }
        }
    };
    const QString fz = m_start.fz;
    // A single account shows its own values. A leaf can have quantity or currency accounting but
    // no multi-column flag; an account that is not a leaf has just the opposite.
    if (m_start.single) {
        if (m_start.leaf) {
            // An fz of "1" means quantity accounting with fzn as the unit, "2" means foreign
            // currency with fzn as the currency code.
            if (fz == QLatin1String("1")) {
                m_quantity->setChecked(true);
                m_unit->setText(m_start.fzn);
            } else if (fz == QLatin1String("2") && currencies) {
                m_currency->setChecked(true);
                selectCurrency(m_start.fzn);
            }
            m_unit->setEnabled(fz == QLatin1String("1"));
            m_currencyList->setEnabled(fz == QLatin1String("2") && currencies);
            m_multiColumn->setEnabled(false);
        } else {
            for (QWidget* w : std::initializer_list<QWidget*>{m_quantity, m_unit, m_currency, m_currencyList}) {
                w->setEnabled(false);
            }
            m_multiColumn->setChecked(m_start.dl == QLatin1String("1"));
        }
        if (m_start.columnSettings) {
            // For a single account only -1 clears the box; any other value shows it checked.
            m_debitColumn->setChecked(m_start.dlf != -1);
            m_width->setValue(m_start.dlw);
        }
    } else {
        // With several accounts the quantity and currency controls open only if all share the same
        // fz, since one choice is saved for the whole selection.
        m_quantity->setEnabled(m_start.sameFz);
        m_unit->setEnabled(m_start.sameFz && fz == QLatin1String("1"));
        if (m_start.sameFz && fz == QLatin1String("1")) {
            m_quantity->setChecked(true);
            // The accounts may agree on quantity accounting but differ in the unit; the box is
            // then checked and the unit left blank.
            if (m_start.sameFzn) {
                m_unit->setText(m_start.fzn);
            }
        }
        if (currencies) {
            m_currency->setEnabled(m_start.sameFz);
            m_currencyList->setEnabled(m_start.sameFz && fz == QLatin1String("2"));
            if (m_start.sameFz && fz == QLatin1String("2")) {
                m_currency->setChecked(true);
                if (m_start.sameFzn) {
                    selectCurrency(m_start.fzn);
                }
            }
        }
        // Differing flags start the box partially checked, which State later reports as 2 unless
        // the user clicks it.
        m_multiColumn->setTristate(!m_start.sameDl);
        m_multiColumn->setCheckState(!m_start.sameDl                  ? Qt::PartiallyChecked
                                     : m_start.dl == QLatin1String("1") ? Qt::Checked
                                                                        : Qt::Unchecked);
        if (m_start.columnSettings) {
            m_debitColumn->setTristate(!m_start.sameDlf);
            m_debitColumn->setCheckState(!m_start.sameDlf ? Qt::PartiallyChecked
                                         : m_start.dlf == 1 ? Qt::Checked
                                                            : Qt::Unchecked);
            // Differing widths leave the spin box at 0, the value it starts with.
            if (m_start.sameDlw) {
                m_width->setValue(m_start.dlw);
            }
        }
    }
    return true;
}

// setChecked does not emit clicked, so clearing the other box does not run its handler. Each
// handler therefore refreshes both input fields itself.
void AccountAttributeDialog::OnQuantityClicked()
{
    if (m_quantity->isChecked()) {
        m_currency->setChecked(false);
    }
    m_unit->setEnabled(m_quantity->isChecked());
    m_currencyList->setEnabled(m_currency->isChecked());
}

void AccountAttributeDialog::OnCurrencyClicked()
{
    if (m_currency->isChecked()) {
        m_quantity->setChecked(false);
    }
    m_unit->setEnabled(m_quantity->isChecked());
    m_currencyList->setEnabled(m_currency->isChecked());
}

// Maps a box to 1 for checked, 0 for unchecked and 2 for mixed, the value that stands for accounts
// left as they differ.
int AccountAttributeDialog::State(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Gathers the controls into one choice and lets SaveAttributes judge it. Only Saved returns true;
// the other results return false, and apart from Deleted they leave the dialog open for a
// correction.
bool AccountAttributeDialog::ValidateOK()
{
    AttributeChoice choice;
    choice.quantity = m_quantity->isChecked();
    choice.currency = m_currency->isChecked();
    // The unit column holds 10 bytes.
    choice.unit = GbkLeft(m_unit->text().trimmed(), 10);
    // Without a selected entry the choice carries an empty currency, never a leftover text.
    choice.currencyEntry = m_currencyList->currentIndex() >= 0 ? m_currencyList->currentText() : QString();
    choice.multiColumn = State(m_multiColumn);
    choice.columnDirection = State(m_debitColumn);
    choice.width = m_width->value();
    switch (m_accounts.SaveAttributes(m_level, m_codes, m_start, choice)) {
    case AccountMaintenance::AttributeResult::Deleted:
        fw::AfxMessageBox(QStringLiteral("被选择对象已被删除，无法更新设置！"));
        // With the accounts gone there is nothing left to correct, so the dialog ends as cancelled
        // here, and the false below keeps OK from completing.
        EndDialog(fw::IDCANCEL);
        return false;
    case AccountMaintenance::AttributeResult::MissingUnit:
        fw::AfxMessageBox(QStringLiteral("你已设置了数量金额式核算，请确定计量单位。"));
        // The focus goes to the field that has to be filled before the next try.
        m_unit->setFocus();
        return false;
    case AccountMaintenance::AttributeResult::MissingCurrency:
        fw::AfxMessageBox(QStringLiteral("你已设置了外币核算，请选择币种。"));
        m_currencyList->setFocus();
        return false;
    case AccountMaintenance::AttributeResult::Failed:
        return false;
    case AccountMaintenance::AttributeResult::Saved:
        break;
    }
    return true;
}
