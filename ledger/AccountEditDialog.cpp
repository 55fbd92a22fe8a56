/*
 * Edits an account's code and name and, where the layout offers it, its opening balance as
 * quantity, price and amount. OnInitDialog loads texts into members, ApplyLayout decides which
 * fields are visible and usable, and UpdateData moves the texts to the controls. While the user
 * tabs through the fields, an event filter works out the price or the amount from the other two
 * values. On OK the members go to SaveAccount as one entry, and its result decides whether the
 * dialog closes or which field gets the focus.
 */
#include "ledger/AccountEditDialog.h"

#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString WithoutSeparators(const QString& text)
{
    return ReplaceAll(text, QStringLiteral(","), QString());
}

// Empty or unreadable text counts as 0, so callers that must tell the two apart test the text as
// well.
double Number(const QString& text)
{
    return WithoutSeparators(text).trimmed().toDouble();
}

} // namespace

// The prefix is the parent level with a hyphen, so level "101" gives "101-", while the top level
// has none. Only the part after it is edited. For a new account the code passed in is not its own
// but that of the account selected in the list.
AccountEditDialog::AccountEditDialog(int kind, CDaoDatabase* db, const ChartAccess& access, const QString& level,
                                     const QString& code, bool isNew, QWidget* parent)
    : PlacementDialog(IDD, parent)
    , m_accounts(kind, db, access)
    , m_formerCode(code)
    , m_prefix(level.isEmpty() ? QString() : level + QLatin1Char('-'))
    , m_isNew(isNew)
{
    SetPlacementMode(10);
    auto make = [this](int id) {
        auto* edit = new CFilterEdit(this);
        fw::SetControlId(edit, id);
        return edit;
    };
    auto label = [this](int id, const QString& text) {
        auto* l = new QLabel(text, this);
        // Plain captions pass 0 and get no control ID.
        if (id) {
            fw::SetControlId(l, id);
        }
        return l;
    };
    m_codeEdit = make(IDC_CODE);
    m_nameEdit = make(IDC_NAME);
    m_quantityEdit = make(IDC_QUANTITY);
    m_priceEdit = make(IDC_PRICE);
    m_amountEdit = make(IDC_AMOUNT);
    m_prefixLabel = label(IDC_PREFIX, QString());
    m_unitLabel = label(IDC_UNIT, QString());
    m_quantityLabel = label(IDC_QUANTITY_LABEL, QStringLiteral("数    量："));
    m_priceLabel = label(IDC_PRICE_LABEL, QStringLiteral("单    价："));
    m_amountLabel = label(IDC_AMOUNT_LABEL, QStringLiteral("金    额："));
    m_directionLabel = label(IDC_DIRECTION_LABEL, QStringLiteral("金额方向："));
    m_directionFrame = new QGroupBox(this);
    fw::SetControlId(m_directionFrame, IDC_DIRECTION_FRAME);
    // Sharing the frame as parent makes the two radio buttons exclude each other.
    m_debit = new QRadioButton(QStringLiteral("借方"), m_directionFrame);
    m_credit = new QRadioButton(QStringLiteral("贷方"), m_directionFrame);
    fw::SetControlId(m_debit, IDC_DEBIT);
    fw::SetControlId(m_credit, IDC_CREDIT);
    auto* directions = new QHBoxLayout(m_directionFrame);
    directions->addWidget(m_debit);
    directions->addWidget(m_credit);

    auto* grid = new QGridLayout;
    grid->addWidget(label(0, QStringLiteral("账户代码：")), 0, 0);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_prefixLabel);
    codeRow->addWidget(m_codeEdit, 1);
    grid->addLayout(codeRow, 0, 1, 1, 2);
    grid->addWidget(label(0, QStringLiteral("账户名称：")), 1, 0);
    grid->addWidget(m_nameEdit, 1, 1, 1, 2);
    grid->addWidget(m_directionLabel, 2, 0);
    grid->addWidget(m_directionFrame, 2, 1, 1, 2);
    grid->addWidget(m_quantityLabel, 3, 0);
    grid->addWidget(m_quantityEdit, 3, 1);
    grid->addWidget(m_unitLabel, 3, 2);
    grid->addWidget(m_priceLabel, 4, 0);
    grid->addWidget(m_priceEdit, 4, 1);
    grid->addWidget(m_amountLabel, 5, 0);
    grid->addWidget(m_amountEdit, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only these two fields are watched, as they are the ones computed from the others on
    // receiving focus.
    m_priceEdit->installEventFilter(this);
    m_amountEdit->installEventFilter(this);
}

AccountEditDialog::~AccountEditDialog() = default;

bool AccountEditDialog::OnInitDialog()
{
    // The name and the code are taken as typed and refused at OK when their
    // columns cannot hold them, with the limit in the message.
    m_nameEdit->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_nameEdit, CZwSubt::kNameBytes, QStringLiteral("账户名称"));
    m_amountEdit->SetFilter(QStringLiteral("NUMBER"), 16, 2);
    m_priceEdit->SetFilter(QStringLiteral("NUMBER"), 16, 6);
    m_quantityEdit->SetFilter(QStringLiteral("NUMBER"), 16, 4);
    m_prefixLabel->setText(m_prefix);

    CZwSubt account(m_accounts.Kind());
    const bool exists = m_accounts.Load(m_formerCode, account);
    if (m_isNew) {
        // The length limit comes first because the suggested code has to fit it.
        m_maxOwnLength = m_accounts.MaxOwnLength(m_prefix, QString());
        m_codeText = m_accounts.SuggestCode(m_prefix, m_maxOwnLength);
        // The selected account's name is offered as a starting text; m_formerName is not set, as a
        // new account has no earlier name.
        if (exists) {
            m_name = account.Name();
        }
    } else {
        m_maxOwnLength = m_accounts.MaxOwnLength(m_prefix, m_formerCode);
        m_name = account.Name();
        m_formerName = account.Name();
        // Cuts the prefix off: "101-02" with prefix "101-" leaves "02" to edit.
        m_codeText = m_formerCode.mid(m_prefix.size());
    }
    fw::LimitToDigits(*m_codeEdit, m_maxOwnLength, QStringLiteral("账户代码"));
    m_layout = m_accounts.OpeningFields(m_prefix, m_formerCode, m_isNew, m_openingMode);

    // A new account starts without a balance: the account selected in the
    // list is a sibling, and its balance is not the new account's.
    if (m_openingMode && m_layout.offered && !m_isNew) {
        OpeningBalance balance(m_accounts.Kind() == CZwSubt::kAccounts ? 1 : 0);
        const int stored = balance.ReadOpeningBalance(m_formerCode, m_accounts.Database());
        m_quantityText = WithoutSeparators(FormatNumber(balance.m_quantity, 0, 0, 4));
        // A price is shown only if quantity and amount have the same sign and neither is
        // practically zero, which also avoids dividing by zero. A quantity of 4 and an amount of
        // 10 give 2.5, and so do -4 and -10.
        if (std::fabs(balance.m_quantity) > 0.00001 && balance.m_quantity * balance.m_amount > 0.00001) {
            m_priceText = WithoutSeparators(FormatNumber(balance.m_amount / balance.m_quantity, 0, 2, 4));
        }
        m_amountText = WithoutSeparators(FormatNumber(balance.m_amount, 0, 2, 0));
        // A result of 0 carries no direction, so the preset one stays.
        if (stored != 0) {
            m_direction = stored;
        }
    }
    // Must follow the reading of the balance: this call is what puts m_direction on the radio
    // buttons, as DoDataExchange only reads them.
    ApplyLayout();

    if (m_isNew) {
        setWindowTitle(QStringLiteral("增加新账户..."));
    } else if (m_openingMode && m_layout.offered) {
        setWindowTitle(QStringLiteral("修改账户代码、名称和期初数..."));
    } else {
        setWindowTitle(QStringLiteral("修改账户代码和名称..."));
    }
    PlacementDialog::OnInitDialog();
    // Copies the member texts to the edits, so all of them have to be set by now.
    UpdateData(false);
    if (!m_isNew && m_layout.usable && m_layout.layout == 1) {
        m_amountEdit->setFocus();
    } else if (!m_isNew && m_layout.usable && m_layout.layout == 2) {
        m_quantityEdit->setFocus();
    } else {
        m_codeEdit->setFocus();
    }
    // As in MFC, false says that the focus has already been placed here.
    return false;
}

// Layout 2 shows quantity, price and amount, layout 1 the amount alone, and any other value hides
// the whole opening balance including the direction.
void AccountEditDialog::ApplyLayout()
{
    (m_direction == 1 ? m_debit : m_credit)->setChecked(true);
    if (m_layout.layout == 2) {
        // The same three fields serve both kinds of accounting: auxiliary "1" labels them as
        // quantity, unit price and amount, otherwise they become foreign amount, exchange rate and
        // home currency.
        const bool quantity = m_layout.auxiliary == QLatin1String("1");
        m_quantityLabel->setText(quantity ? QStringLiteral("数    量：") : QStringLiteral("外 币 数："));
        m_priceLabel->setText(quantity ? QStringLiteral("单    价：") : QStringLiteral("汇    率："));
        m_amountLabel->setText(quantity ? QStringLiteral("金    额：") : QStringLiteral("本 位 币："));
        m_unitLabel->setText(m_layout.unitText);
    } else if (m_layout.layout == 1) {
        // The amount alone takes the quantity's place.
        for (QWidget* w : std::initializer_list<QWidget*>{m_quantityEdit, m_quantityLabel, m_priceEdit, m_priceLabel,
                                                          m_unitLabel}) {
            w->hide();
        }
        m_amountLabel->setText(QStringLiteral("金    额："));
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{m_directionLabel, m_directionFrame, m_quantityEdit,
                                                          m_quantityLabel, m_priceEdit, m_priceLabel, m_amountEdit,
                                                          m_amountLabel, m_unitLabel}) {
            w->setEnabled(false);
            w->hide();
        }
    }
    // Being visible and being usable are separate: a layout that is not usable still shows its
    // fields, but disabled.
    const bool usable = m_layout.usable && m_layout.layout != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_debit, m_credit, m_quantityEdit, m_priceEdit, m_amountEdit}) {
        w->setEnabled(usable);
    }
}

void AccountEditDialog::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_CODE, m_codeText);
    DDX_Text(save, IDC_NAME, m_name);
    DDX_Text(save, IDC_QUANTITY, m_quantityText);
    DDX_Text(save, IDC_PRICE, m_priceText);
    DDX_Text(save, IDC_AMOUNT, m_amountText);
    if (save) {
        // Debit is 1 and credit -1, the same values ApplyLayout reads.
        m_direction = m_debit->isChecked() ? 1 : -1;
    }
}

bool AccountEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on afterwards, so the edit still takes the focus as usual.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_priceEdit) {
            OnPriceFocus();
        } else if (watched == m_amountEdit) {
            OnAmountFocus();
        }
    }
    return PlacementDialog::eventFilter(watched, event);
}

// Recomputes the price whenever its field is entered, replacing what stood there: quantity 4 and
// amount 10 give 2.5. With an empty field, a quantity near zero or opposite signs the price stays
// as it is.
void AccountEditDialog::OnPriceFocus()
{
    const QString quantityText = m_quantityEdit->text();
    const QString amountText = m_amountEdit->text();
    const double quantity = Number(quantityText);
    const double amount = Number(amountText);
    if (!quantityText.isEmpty() && !amountText.isEmpty() && std::fabs(quantity) > 1e-7 && quantity * amount > 1e-6) {
        m_priceEdit->setText(WithoutSeparators(FormatNumber(amount / quantity, 0, 0, 6)));
    }
}

// Fills the amount only while it is empty, so a typed amount survives: price 2.5 and quantity 4
// give 10. The price, in contrast, is overwritten on entry.
void AccountEditDialog::OnAmountFocus()
{
    const QString priceText = m_priceEdit->text();
    const QString quantityText = m_quantityEdit->text();
    const double price = Number(priceText);
    if (!priceText.isEmpty() && !quantityText.isEmpty() && m_amountEdit->text().isEmpty() && price > 1e-7) {
        m_amountEdit->setText(WithoutSeparators(FormatNumber(price * Number(quantityText), 0, 2, 2)));
    }
}

// Works on the member texts rather than the edits, so DoDataExchange must have run with save set
// beforehand.
bool AccountEditDialog::ValidateOK()
{
    AccountEntry entry;
    entry.prefix = m_prefix;
    entry.formerCode = m_formerCode;
    entry.formerName = m_formerName;
    entry.codeText = m_codeText;
    entry.name = m_name;
    entry.isNew = m_isNew;
    const bool fieldsUsable = m_layout.usable && m_layout.layout != 0;
    // A new account writes its opening balance whenever the fields are usable; an existing one
    // also needs opening mode, otherwise only code and name are saved.
    entry.writeOpening = m_isNew ? fieldsUsable : (m_openingMode && fieldsUsable);
    entry.withQuantity = m_layout.auxiliary != QLatin1String("0");
    entry.direction = m_direction;
    entry.quantity = Number(m_quantityText);
    entry.amount = Number(m_amountText);
    // The text goes along with the number because Number yields 0 for an empty field and for a
    // typed 0 alike.
    entry.amountText = m_amountText;
    const AccountMaintenance::SaveResult result = m_accounts.SaveAccount(entry, m_fullCode);
    // Taken back from the entry whatever the result, so that the edit and the member show the code
    // as SaveAccount left it.
    m_codeText = entry.codeText;
    m_codeEdit->setText(m_codeText);
    switch (result) {
    case AccountMaintenance::SaveResult::BadCode:
        fw::AfxMessageBox(QStringLiteral("账户代码不能为空值或小于1！"));
        m_codeEdit->setFocus();
        return false;
    case AccountMaintenance::SaveResult::Refused:
        // The caret goes to the field the store refused, its text selected.
        (entry.nameRefused ? m_nameEdit : m_codeEdit)->setFocus();
        return false;
    case AccountMaintenance::SaveResult::SavedWithoutOpening:
        // The account itself is stored and only its opening balance is not, so after the message
        // the dialog closes as a success.
        fw::AfxMessageBox(QStringLiteral("请先设置业务月，否则不能保存期初余额。"));
        return true;
    case AccountMaintenance::SaveResult::Saved:
        break;
    }
    return true;
}
