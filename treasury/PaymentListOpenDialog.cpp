/*
 * Collects the conditions of a payment list in a form and hands them back through the dialog's
 * public members. The constructor keeps the conditions it is given and builds the controls;
 * OnInitDialog then splits the dates and the unit code into texts for the edits and fills the
 * lists. DoDataExchange moves the edit texts, while ValidateOK reads the lists directly and joins
 * everything into the public members again. ValidateOK works on the text members, so the edits
 * must have been transferred before it runs.
 */
#include "treasury/PaymentListOpenDialog.h"

#include "fiscal/ClassItemCombo.h"
#include "core/DateText.h"
#include "core/FileToolText.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimItemPicker.h"
#include "fiscal/DimLevels.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "shell/BusinessPeriods.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/BankAccountRow.h"
#include "ui/CFilterEdit.h"
#include "ui/FillMonthCombo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The kinds of the list in its order; the entries 0 to 3 are the receipt
// methods of the payee accounts.
QStringList KindEntries()
{
    // KindToIndex and IndexToKind count on this order: the entry for all of 0 to 3 first, four
    // receipt methods at 1 to 4, then 8 and 9 at 5 and 6. Another entry here means changing both.
    QStringList entries{QStringLiteral("0～3.直接支付单据")};
    QStringList methods;
    ListReceiptMethods(methods);
    entries << methods;
    entries << QStringLiteral("8.支付额度单") << QStringLiteral("9.额度支付清单");
    return entries;
}

CFilterEdit* DigitEdit(QWidget* parent, int id, int limit)
{
    auto* edit = new CFilterEdit(parent);
    fw::SetControlId(edit, id);
    edit->SetFilter(QStringLiteral("STRING DIGIT"), limit);
    return edit;
}

} // namespace

PaymentListOpenDialog::PaymentListOpenDialog(const ItemLedger& itemLedger, int kind, const QString& bank,
                                             const QString& unit, const QString& payer,
                                             const QString& payee, const QString& department, const QString& from,
                                             const QString& to, int year, bool maySetAccounts, CDaoDatabase* db,
                                             const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_kind(kind)
    , m_bank(bank)
    , m_unit(unit)
    , m_payer(payer)
    , m_payee(payee)
    , m_department(department)
    , m_from(from)
    , m_to(to)
    , m_year(year)
    , m_maySetAccounts(maySetAccounts)
    , m_itemLedger(itemLedger)
    , m_db(db)
{
    m_chartAccess = chartAccess;
    setWindowTitle(QStringLiteral("打开支付业务清单"));
    m_kindBox = new QComboBox(this);
    fw::SetControlId(m_kindBox, IDC_KIND);
    m_departmentBox = new QComboBox(this);
    fw::SetControlId(m_departmentBox, IDC_DEPARTMENT);
    m_bankBox = new QComboBox(this);
    fw::SetControlId(m_bankBox, IDC_BANK);
    for (QComboBox* box : {m_kindBox, m_departmentBox, m_bankBox}) {
        SetExtendedUI(box);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单据类别："), m_kindBox);
    form->addRow(QStringLiteral("业务部门："), m_departmentBox);
    form->addRow(QStringLiteral("受款银行："), m_bankBox);
    // The captions are narrow UTF-8 literals, hence the fromUtf8 below. The unit's limit of 15 is
    // for the code without its group digit, which the edit does not show.
    const struct {
        const char* caption;
        int edit;
        int limit;
        int button;
    } pickers[] = {{"受款单位：", IDC_UNIT, 15, IDC_UNIT_PICK},
                   {"受款账户：", IDC_PAYEE, 4, IDC_PAYEE_PICK},
                   {"付款账户：", IDC_PAYER, 4, IDC_PAYER_PICK}};
    for (const auto& p : pickers) {
        auto* row = new QHBoxLayout;
        row->addWidget(DigitEdit(this, p.edit, p.limit), 1);
        QPushButton* pick = MakeButton(p.button, QStringLiteral("…"));
        // Enter goes on from the field to the next, past its picker.
        fw::PassOnEnter(*pick);
        row->addWidget(pick);
        form->addRow(QString::fromUtf8(p.caption), row);
    }
    const struct {
        const char* lead;
        int year, month, day;
    } dates[] = {{"", IDC_FROM_YEAR, IDC_FROM_MONTH, IDC_FROM_DAY}, {"至", IDC_TO_YEAR, IDC_TO_MONTH, IDC_TO_DAY}};
    for (const auto& d : dates) {
        auto* row = new QHBoxLayout;
        row->addWidget(DigitEdit(this, d.year, 4));
        row->addWidget(new QLabel(QStringLiteral("年"), this));
        row->addWidget(DigitEdit(this, d.month, 2));
        row->addWidget(new QLabel(QStringLiteral("月"), this));
        row->addWidget(DigitEdit(this, d.day, 2));
        row->addWidget(new QLabel(QStringLiteral("日"), this));
        form->addRow(QString::fromUtf8(d.lead), row);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&O.打开")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

PaymentListOpenDialog::~PaymentListOpenDialog() = default;

// Kind -1 and anything below it give entry 0, kinds 0 to 3 give 1 to 4, and 8 and 9 give 5 and 6.
// Kinds 4 to 7 have no entry.
int PaymentListOpenDialog::KindToIndex(int kind)
{
    return kind <= 3 ? qMax(kind, -1) + 1 : kind - 3;
}

// Index 0 gives -1, index 4 gives 3 and index 5 gives 8. With no selection the index is -1, which
// comes to -2 and is raised to -1, the same as entry 0.
int PaymentListOpenDialog::IndexToKind(int index)
{
    const int kind = index <= 4 ? index - 1 : index + 3;
    return kind < 0 ? -1 : kind;
}

bool PaymentListOpenDialog::OnInitDialog()
{
    // The dates are cut by position: "20240315" gives "2024", "03" and "15". An empty date leaves
    // its three fields empty.
    m_fromYear = m_from.left(4);
    m_fromMonth = m_from.mid(4, 2);
    m_fromDay = m_from.mid(6, 2);
    m_toYear = m_to.left(4);
    m_toMonth = m_to.mid(4, 2);
    m_toDay = m_to.mid(6, 2);
    m_unitCode = m_unit.mid(1);

    m_kindBox->addItems(KindEntries());
    m_kindBox->setCurrentIndex(KindToIndex(m_kind));

    FillClassItemCombo(m_departmentBox, m_itemLedger.Levels(), m_db);
    // Inserted after the fill so that it stands at index 0, which ValidateOK reads as no
    // department.
    m_departmentBox->insertItem(0, QString());
    m_departmentBox->setCurrentIndex(0);
    const QString department = m_department.mid(1);
    const int codeLength = m_itemLedger.Levels().Length(ClassificationGroup(2), 0);
    if (!department.isEmpty()) {
        // Starts past the empty entry. The code is the leading codeLength characters of an entry,
        // trimmed before the comparison; a code not in the list leaves the empty entry selected.
        for (int i = 1; i < m_departmentBox->count(); ++i) {
            if (m_departmentBox->itemText(i).left(codeLength).trimmed() == department) {
                m_departmentBox->setCurrentIndex(i);
                break;
            }
        }
    }

    QStringList banks;
    BankAccountRow::ListBankNames(banks, m_db);
    m_bankBox->addItem(QString());
    m_bankBox->addItems(banks);
    // findText gives -1 for a bank not in the list, which qMax turns into the empty entry.
    m_bankBox->setCurrentIndex(qMax(0, m_bankBox->findText(m_bank, Qt::MatchExactly)));
    // Comes last, so the base class starts with the split texts and the lists already in place.
    return CLxDlg::OnInitDialog();
}

// m_payee and m_payer are public members themselves, so they follow the edits at each transfer
// from the controls. The unit and the dates go through private texts and reach their public
// members only in ValidateOK.
void PaymentListOpenDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_UNIT, m_unitCode);
    DDX_Text(save, IDC_PAYEE, m_payee);
    DDX_Text(save, IDC_PAYER, m_payer);
    DDX_Text(save, IDC_FROM_YEAR, m_fromYear);
    DDX_Text(save, IDC_FROM_MONTH, m_fromMonth);
    DDX_Text(save, IDC_FROM_DAY, m_fromDay);
    DDX_Text(save, IDC_TO_YEAR, m_toYear);
    DDX_Text(save, IDC_TO_MONTH, m_toMonth);
    DDX_Text(save, IDC_TO_DAY, m_toDay);
}

// The result is false in every case, so a check can show its message and fail in one return
// statement. The focus is set after the message box has closed.
bool PaymentListOpenDialog::Refuse(const QString& text, int focusId)
{
    fw::AfxMessageBox(text, fw::MB_ICONSTOP);
    if (QWidget* field = GetDlgItem(focusId)) {
        field->setFocus();
    }
    return false;
}

bool PaymentListOpenDialog::ReadDate(const QString& year, const QString& month, const QString& day, int yearId,
                                     int monthId, int dayId, const QString& first, const QString& last, QString& date)
{
    const int y = TextToInt(year, 0);
    const int m = TextToInt(month, 0);
    const int d = TextToInt(day, 0);
    // Month and year are checked before the day because DaysInMonth needs both to be valid.
    if (m < 1 || m > 12) {
        return Refuse(QStringLiteral("月份超界！"), monthId);
    }
    if (y < 1900 || y > 9999) {
        return Refuse(QStringLiteral("年份超界！"), yearId);
    }
    if (d < 1 || d > DaysInMonth(y, m)) {
        return Refuse(QStringLiteral("日期超界！"), dayId);
    }
    // 2024, 3 and 5 give "20240305". The year has four digits by the check above, so the text has
    // eight and the text comparisons order the dates correctly. Both bounds are allowed dates.
    date = QString::number(y * 10000 + m * 100 + d);
    if (date < first || date > last) {
        return Refuse(QStringLiteral("时间不在本会计年度内！"), yearId);
    }
    return true;
}

bool PaymentListOpenDialog::ValidateOK()
{
    const QString first = GetPeriodDateText(m_db, 1, false);
    const QString last = GetPeriodDateText(m_db, 12, true);
    // Both dates are read into locals, so a refusal of either leaves m_from and m_to as they were.
    QString from;
    QString to;
    if (!ReadDate(m_fromYear, m_fromMonth, m_fromDay, IDC_FROM_YEAR, IDC_FROM_MONTH, IDC_FROM_DAY, first, last,
                  from)) {
        return false;
    }
    if (!ReadDate(m_toYear, m_toMonth, m_toDay, IDC_TO_YEAR, IDC_TO_MONTH, IDC_TO_DAY, first, last, to)) {
        return false;
    }
    // Equal dates pass and make a range of one day.
    if (from > to) {
        return Refuse(QStringLiteral("时间倒置！"), IDC_FROM_MONTH);
    }
    m_from = from;
    m_to = to;
    m_kind = IndexToKind(m_kindBox->currentIndex());
    const int group = ClassificationGroup(2);
    if (m_departmentBox->currentIndex() <= 0) {
        m_department.clear();
    } else {
        // Puts the group digit back before the code cut from the entry: group 8 and code "01" give
        // "801".
        m_department = QStringLiteral("%1%2").arg(group).arg(
            m_departmentBox->currentText().left(m_itemLedger.Levels().Length(group, 0)).trimmed());
    }
    m_bank = m_bankBox->currentIndex() <= 0 ? QString() : m_bankBox->currentText();
    m_unit = QStringLiteral("9") + m_unitCode;
    UpdateData(false);
    return true;
}

bool PaymentListOpenDialog::OnCommand(int id)
{
    switch (id) {
    case IDC_UNIT_PICK:
        PickUnit();
        return true;
    case IDC_PAYER_PICK:
        PickAccount(true);
        return true;
    case IDC_PAYEE_PICK:
        PickAccount(false);
        return true;
    default:
        return CLxDlg::OnCommand(id);
    }
}

void PaymentListOpenDialog::PickUnit()
{
    // Takes in what has been typed in all fields first; the UpdateData(false) after the choice
    // rewrites every edit and would otherwise lose it.
    UpdateData(true);
    QString code = QStringLiteral("9") + m_unitCode;
    // The picker works with the group digit in front, so it is added before the call and cut off
    // after it. A cancelled choice leaves the edit alone.
    if (PickDimItem(m_itemLedger, m_db, 9, 2, code, this)) {
        m_unitCode = code.mid(1);
        UpdateData(false);
        GetDlgItem(IDC_UNIT)->setFocus();
    }
}

void PaymentListOpenDialog::PickAccount(bool payer)
{
    UpdateData(true);
    // A reference, so the chosen code goes straight into the public member that DoDataExchange
    // shows in the edit.
    QString& code = payer ? m_payer : m_payee;
    // The payer pays from a fiscal account; the payee receives on a public,
    // temporary or unit account of the chosen unit.
    BankAccountListDialog list(m_itemLedger, BankAccountListDialog::Pick, code, payer ? QString() : QStringLiteral("9") + m_unitCode,
                               payer ? 2 : 4310, m_year, m_maySetAccounts, m_db, m_chartAccess, this);
    if (list.DoModal() != fw::IDOK) {
        return;
    }
    code = list.SelectedCode();
    UpdateData(false);
    GetDlgItem(payer ? IDC_PAYER : IDC_PAYEE)->setFocus();
}
