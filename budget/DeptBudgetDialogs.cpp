/*
 * Runs two dialogs that collect codes for the department budget: one takes a single unit and a
 * read-only choice, the other gathers lists of units and indicator classes. A code is typed or
 * taken from a DimItemListDialog behind a "…" button, which OnCommand routes by control id. The
 * edits hold codes without their group number, which is put in front for a lookup or a picker.
 * ValidateOK copies the edits into the result members.
 */
#include "budget/DeptBudgetDialogs.h"

#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Put before a unit code to form the item key: 001 is looked up as 9001.
constexpr int kUnitGroup = 9;

// The returned row has no parent yet; the layout it is added to takes it over.
QHBoxLayout* EditWithPicker(QWidget* edit, QPushButton* pick)
{
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    pick->setMaximumWidth(32);
    row->addWidget(pick);
    return row;
}

void AddButtons(QPushButton* ok, QPushButton* cancel, QBoxLayout* layout)
{
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

} // namespace

// The unit code arrives with its group digit, which mid(1) drops: "9001" leaves "001" for the
// edit. An empty code stays empty. The controls get their values later, in OnInitDialog.
OpenDeptBudgetDialog::OpenDeptBudgetDialog(const ItemLedger& itemLedger, CDaoDatabase* db,
                                           const QString& unitCode, int readOnly, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_unit(itemLedger.Levels())
    , m_code(unitCode.mid(1))
    , m_readOnly(readOnly)
    , m_itemLedger(itemLedger)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("打开部门预算表"));
    m_codeEdit = new CFilterEdit(this);
    fw::SetControlId(m_codeEdit, IDC_CODE);
    QPushButton* pick = MakeButton(IDC_PICK, QStringLiteral("…"));
    m_nameLabel = new QLabel(this);
    fw::SetControlId(m_nameLabel, IDC_NAME);
    m_readOnlyBox = new QCheckBox(QStringLiteral("&R.以只读方式打开"), this);
    fw::SetControlId(m_readOnlyBox, IDC_READ_ONLY);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单位代码："), EditWithPicker(m_codeEdit, pick));
    form->addRow(QStringLiteral("单位名称："), m_nameLabel);
    layout->addLayout(form);
    layout->addWidget(m_readOnlyBox);
    AddButtons(MakeButton(fw::IDOK, QStringLiteral("&O.打开")), MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")),
               layout);
}

OpenDeptBudgetDialog::~OpenDeptBudgetDialog() = default;

bool OpenDeptBudgetDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_codeEdit->SetFilter(QStringLiteral("STRING DIGIT"), 15);
    m_codeEdit->setText(m_code);
    m_readOnlyBox->setChecked(m_readOnly != 0);
    // The text was set before the signal is connected below, so the name of the initial code has
    // to be looked up here.
    OnCodeChanged();
    fw::ConnectControl(m_codeEdit, &QLineEdit::textChanged, this, [this] { OnCodeChanged(); });
    return true;
}

void OpenDeptBudgetDialog::OnCodeChanged()
{
    // Emptied first, so that a half-typed or unknown code shows no name left from the one before.
    m_name.clear();
    const QString code = m_codeEdit->text();
    CCkKm unit(m_itemLedger, QString::number(kUnitGroup) + code);
    UserMessage why;
    // An empty code skips the query, since its key would be the bare group number.
    const bool found = !code.isEmpty() && unit.Select(m_db, CCkKm::kExact, &why) > 0;
    ShowUserMessage(why);
    if (found) {
        m_name = unit.NA;
    }
    m_nameLabel->setText(m_name);
}

void OpenDeptBudgetDialog::OnPick()
{
    DimItemListDialog picker(m_itemLedger, m_db, 2, QString::number(kUnitGroup) + m_codeEdit->text(), false, false, this);
    if (picker.DoModal() == fw::IDOK) {
        m_codeEdit->setText(picker.CurrentLevel());
        // QLineEdit emits no textChanged when the picked code equals the present text, so the name
        // is refreshed here as well.
        OnCodeChanged();
    }
    m_codeEdit->setFocus();
}

bool OpenDeptBudgetDialog::OnCommand(int id)
{
    if (id == IDC_PICK) {
        OnPick();
        return true;
    }
    return CLxDlg::OnCommand(id);
}

// Looks the code up again, because the result needs the whole item and not only the name shown.
// m_unit is cleared first, so a refused code leaves no earlier unit in it.
bool OpenDeptBudgetDialog::ValidateOK()
{
    m_code = m_codeEdit->text();
    m_readOnly = m_readOnlyBox->isChecked() ? 1 : 0;
    m_unit.Clear();
    // An empty code is accepted with m_unit cleared, so the caller must be ready for a result
    // without a unit.
    if (m_code.isEmpty()) {
        m_name.clear();
        return true;
    }
    CCkKm unit(m_itemLedger, QString::number(kUnitGroup) + m_code);
    UserMessage why;
    const int found = unit.Select(m_db, CCkKm::kExact, &why);
    ShowUserMessage(why);
    // No match and a negative result are refused alike.
    if (found <= 0) {
        fw::AfxMessageBox(QStringLiteral("代码对应的单位不存在！"), fw::MB_OK | fw::MB_ICONERROR);
        m_codeEdit->setFocus();
        return false;
    }
    m_unit = unit;
    m_name = unit.NA;
    return true;
}

DeptBudgetFetchDialog::DeptBudgetFetchDialog(const ItemLedger& itemLedger, CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD, parent), m_itemLedger(itemLedger), m_db(db)
{
    setWindowTitle(QStringLiteral("从部门预算数中生成指标文书"));
    m_unitsEdit = new CFilterEdit(this);
    fw::SetControlId(m_unitsEdit, IDC_UNITS);
    m_classesEdit = new CFilterEdit(this);
    fw::SetControlId(m_classesEdit, IDC_CLASSES);
    for (CFilterEdit* edit : {m_unitsEdit, m_classesEdit}) {
        // The semicolon belongs to the filter because Pick joins the codes with it.
        edit->SetFilter(QStringLiteral("STRING 1234567890;"), 1000);
        edit->setMinimumWidth(320);
    }
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("预算单位："), EditWithPicker(m_unitsEdit, MakeButton(IDC_PICK_UNITS, QStringLiteral("…"))));
    form->addRow(QStringLiteral("指标类别："),
                 EditWithPicker(m_classesEdit, MakeButton(IDC_PICK_CLASSES, QStringLiteral("…"))));
    layout->addLayout(form);
    AddButtons(MakeButton(fw::IDOK, QStringLiteral("&O.打开")), MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")),
               layout);
}

DeptBudgetFetchDialog::~DeptBudgetFetchDialog() = default;

// Appends the chosen codes to the list already in the edit: "001" with 002 and 003 picked becomes
// "001;002;003". A separator is added only where the text does not end with one. Codes already
// listed are not compared, so picking one again repeats it. A cancel or an empty choice leaves the
// text alone.
void DeptBudgetFetchDialog::Pick(CFilterEdit* edit, int group)
{
    DimItemListDialog picker(m_itemLedger, m_db, 2, QString::number(group) + edit->text(), false, false, this);
    picker.m_multiSelect = true;
    if (picker.DoModal() == fw::IDOK && !picker.m_selectedCodes.isEmpty()) {
        QString text = edit->text();
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';'))) {
            text += QLatin1Char(';');
        }
        edit->setText(text + picker.m_selectedCodes.join(QLatin1Char(';')));
    }
    edit->setFocus();
}

bool DeptBudgetFetchDialog::OnCommand(int id)
{
    if (id == IDC_PICK_UNITS) {
        Pick(m_unitsEdit, kUnitGroup);
        return true;
    }
    if (id == IDC_PICK_CLASSES) {
        Pick(m_classesEdit, ClassificationGroup(0));
        return true;
    }
    return CLxDlg::OnCommand(id);
}

// Takes both lists as typed, without looking up the codes; an empty list passes too, so what it
// means is up to the caller.
bool DeptBudgetFetchDialog::ValidateOK()
{
    m_units = m_unitsEdit->text();
    m_classes = m_classesEdit->text();
    return true;
}
