/*
 * Builds the account fields that the editor and the filter share, and moves their contents between
 * the controls and the members. The handlers follow one pattern: UpdateData(true) takes in what
 * was typed, the members are changed, and UpdateData(false) shows the result. Leaving out the
 * first step would overwrite typed text with old values. A derived dialog fills the kind box and
 * sets the members before it calls OnInitDialog here.
 */
#include "treasury/BankAccountDialogBase.h"

#include "fiscal/CCkKm.h"
#include "fiscal/DimItemPicker.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "treasury/BankAccountCombos.h"
#include "ui/CFilterEdit.h"
#include "ui/WordComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWordNumber = 1;
} // namespace

BankAccountDialogBase::BankAccountDialogBase(int dialogId, const ItemLedger& itemLedger, CDaoDatabase* db,
                                             QWidget* parent)
    : CLxDlg(dialogId, parent)
    , m_itemLedger(itemLedger)
    , m_db(db)
{
    m_kind = new QComboBox(this);
    fw::SetControlId(m_kind, IDC_KIND);
    m_unit = new CFilterEdit(this);
    fw::SetControlId(m_unit, IDC_UNIT);
    m_unit->SetFilter(QStringLiteral("STRING DIGIT"), 15);
    m_unitPick = MakeButton(IDC_UNIT_PICK, QStringLiteral("…"));
    m_unitNameEdit = new QLineEdit(this);
    fw::SetControlId(m_unitNameEdit, IDC_UNIT_NAME);
    m_unitNameEdit->setReadOnly(true);
    m_nature = new WordComboBox(this);
    fw::SetControlId(m_nature, IDC_NATURE);
    m_bank = new WordComboBox(this);
    fw::SetControlId(m_bank, IDC_BANK);
    m_opened = new CFilterEdit(this);
    fw::SetControlId(m_opened, IDC_OPENED);
    m_opened->SetFilter(QStringLiteral("STRING DIGIT"), 8);
    m_closed = new CFilterEdit(this);
    fw::SetControlId(m_closed, IDC_CLOSED);
    m_closed->SetFilter(QStringLiteral("STRING DIGIT"), 8);
    m_method = new QComboBox(this);
    fw::SetControlId(m_method, IDC_METHOD);

    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_form->addRow(QStringLiteral("类    别："), m_kind);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(m_unit);
    unitRow->addWidget(m_unitPick);
    unitRow->addWidget(m_unitNameEdit, 1);
    m_form->addRow(QStringLiteral("单    位："), unitRow);
    m_form->addRow(QStringLiteral("资金性质："), m_nature);
    m_form->addRow(QStringLiteral("开 户 行："), m_bank);
    m_form->addRow(QStringLiteral("开户时间："), m_opened);
    m_form->addRow(QStringLiteral("销户时间："), m_closed);
    m_form->addRow(QStringLiteral("受款方式："), m_method);
    layout->addLayout(m_form);

    // Enter goes from the unit code on to the next field, past the picker
    // and the name it shows.
    fw::PassOnEnter(*m_unitPick);
    fw::PassOnEnter(*m_unitNameEdit);
    // The signals textEdited and activated come from the user's input, not from values set by
    // code. The handlers can therefore write the fields back through UpdateData(false) without
    // calling themselves again.
    fw::ConnectControl(m_unit, &QLineEdit::textEdited, this, [this] { RefreshUnitName(); });
    fw::ConnectControl(m_kind, qOverload<int>(&QComboBox::activated), this, [this] { ApplyKindRules(); });
    MapCommand(IDC_UNIT_PICK, [this] { OnPickUnit(); });
}

BankAccountDialogBase::~BankAccountDialogBase() = default;

bool BankAccountDialogBase::OnInitDialog()
{
    // The words are taken as typed: the editor refuses at OK what its
    // columns cannot hold, and the filter looks for what is typed.
    m_nature->Init(kWordNumber, 9281, m_db, m_account.NA);
    m_bank->Init(kWordNumber, 9282, m_db, m_account.BkNa);
    // The entries must be there before the stored index is set, because a combo box cannot select
    // an entry it does not have yet.
    FillReceiptMethodCombo(m_method);
    return CLxDlg::OnInitDialog();
}

void BankAccountDialogBase::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_UNIT, m_unitCode);
    DDX_Text(save, IDC_UNIT_NAME, m_unitName);
    DDX_Text(save, IDC_OPENED, m_account.T0);
    DDX_Text(save, IDC_CLOSED, m_account.T1);
    // The combo boxes are exchanged by hand: the word boxes by their text, since a word may be
    // typed freely, the other two by index, where -1 means nothing chosen.
    if (save) {
        m_account.NA = m_nature->currentText();
        m_account.BkNa = m_bank->currentText();
        m_methodIndex = m_method->currentIndex();
        m_kindIndex = m_kind->currentIndex();
    } else {
        m_nature->setEditText(m_account.NA);
        m_bank->setEditText(m_account.BkNa);
        m_method->setCurrentIndex(m_methodIndex);
        m_kind->setCurrentIndex(m_kindIndex);
    }
}

// The code is typed without its group digit, so 001 is looked up as 9001. An empty code clears the
// name instead of looking up a bare 9.
void BankAccountDialogBase::RefreshUnitName()
{
    UpdateData(true);
    m_unitName.clear();
    if (!m_unitCode.isEmpty()) {
        m_unitName = CCkKm::ItemName(QLatin1Char('9') + m_unitCode, m_db);
    }
    UpdateData(false);
}

void BankAccountDialogBase::OnPickUnit()
{
    UpdateData(true);
    QString code = QLatin1Char('9') + m_unitCode;
    // The picker works on the full code, starting from what was typed. If it is cancelled, the
    // typed code stays.
    if (PickDimItem(m_itemLedger, m_db, 9, 1, code, this)) {
        m_unitCode = code.mid(1);
        // The chosen code has to reach the field here, because RefreshUnitName reads the fields
        // again and would otherwise bring back the typed one.
        UpdateData(false);
    }
    RefreshUnitName();
    m_unit->setFocus();
}

// Uses the index from the last exchange, so UpdateData(true) must come first. With a leading blank
// entry the offset is 1: index 0 gives -1, no kind, and index 3 gives kind 2. Without it index 3
// is kind 3. A box with nothing chosen gives a negative kind in both cases.
int BankAccountDialogBase::ChosenKind() const
{
    return m_kindIndex - m_kindOffset;
}

void BankAccountDialogBase::ApplyKindRules()
{
    UpdateData(true);
    const int kind = ChosenKind();
    // The unit is emptied as well as disabled, so that a unit typed under kind 0 or 1 does not
    // stay behind in a field the user can no longer reach. The receipt method of kind 2 is just
    // disabled and keeps its index.
    if (kind >= 2) {
        m_unitCode.clear();
        m_unitName.clear();
    }
    m_unit->setEnabled(kind < 2);
    m_unitPick->setEnabled(kind < 2);
    m_method->setEnabled(kind != 2);
    UpdateData(false);
}
