/*
 * Two dialogs that ask which part of an indicator ledger to open. The constructors store the
 * caller's choices and build the controls, OnInitDialog carries the members into the controls, and
 * ValidateOK carries them back. The leading group digit of the codes is cut off on the way in and
 * put on again on the way out. DeptLedgerOpenDialog accepts a blank class, while
 * UnitLedgerOpenDialog insists on a class and at least one kind of indicator.
 */
#include "budget/IndicatorLedgerDialogs.h"

#include "multidim/CCkKm.h"
#include "multidim/ClassificationGroup.h"
#include "platform/fw/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The 类别 of the budget subjects: groups 3 to 5.
const char* const kGroupNames[] = {"一般预算支出", "基金预算支出", "其他项目"};

QString LedgerName(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("指标总账");
    case 1:
        return QStringLiteral("上级指标账");
    default:
        return QStringLiteral("本级待分指标账");
    }
}

void AddButtons(CLxDlg* dialog, QPushButton* ok, QPushButton* cancel, QBoxLayout* layout)
{
    (void)dialog;
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

} // namespace

DeptLedgerOpenDialog::DeptLedgerOpenDialog(int kind, CDaoDatabase* db, int group, const QString& subject,
                                           const QString& department, int option, QWidget* parent)
    : CLxDlg(IDD, parent), m_group(group), m_subject(subject), m_department(department), m_option(option), m_kind(kind),
      m_db(db)
{
    setWindowTitle(QStringLiteral("打开") + LedgerName(kind));
    m_groupBox = new QComboBox(this);
    fw::SetControlId(m_groupBox, IDC_GROUP);
    // The blank item takes index 0, so groups 3 to 5 sit at 1 to 3; OnInitDialog and ValidateOK
    // convert with this offset of 2.
    m_groupBox->addItem(QString());
    for (const char* name : kGroupNames) {
        m_groupBox->addItem(QString::fromUtf8(name));
    }
    m_departmentBox = new QComboBox(this);
    fw::SetControlId(m_departmentBox, IDC_DEPARTMENT);
    m_subjectEdit = new QLineEdit(this);
    fw::SetControlId(m_subjectEdit, IDC_SUBJECT);
    m_subjectEdit->setMaxLength(15);
    m_optionBox = new QCheckBox(QStringLiteral("&F.含分配业务"), this);
    fw::SetControlId(m_optionBox, IDC_OPTION);
    // Connected only after the items are in: adding the first one moves the current index from -1
    // to 0, and OnGroupChanged would then use m_subjectEdit before it exists.
    connect(m_groupBox, &QComboBox::currentIndexChanged, this, [this] { OnGroupChanged(); });

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类别："), m_groupBox);
    form->addRow(QStringLiteral("业务部门："), m_departmentBox);
    form->addRow(QStringLiteral("科目："), m_subjectEdit);
    layout->addLayout(form);
    layout->addWidget(m_optionBox);
    AddButtons(this, MakeButton(fw::IDOK, QStringLiteral("&O.打开")), MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")),
               layout);
}

DeptLedgerOpenDialog::~DeptLedgerOpenDialog() = default;

bool DeptLedgerOpenDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    const int group = ClassificationGroup(2);
    CCkKmArray departments;
    CCkKm(QString::number(group)).LoadArray(m_db, departments, CCkKm::kChildren);
    m_departmentBox->addItem(QString());
    // Runs parallel to the combo, blank item included, because the items show the code without its
    // first character. A KNO of 801 is shown as 01 with its name, and ValidateOK gets 801 back by
    // the index.
    m_departmentCodes << QString();
    for (const CCkKm& item : departments) {
        m_departmentBox->addItem(item.KNO.mid(1) + QLatin1Char(' ') + item.NA);
        m_departmentCodes << item.KNO;
    }
    // A deeper department given by the caller stands for its first level.
    int chosen = 0;
    // A department 80102 starts with 801 and selects that item; without a match the blank item
    // stays chosen.
    for (int i = 1; i < m_departmentCodes.size(); ++i) {
        if (!m_department.isEmpty() && m_department.startsWith(m_departmentCodes[i])) {
            chosen = i;
        }
    }
    m_departmentBox->setCurrentIndex(chosen);
    m_groupBox->setCurrentIndex(m_group >= 3 && m_group <= 5 ? m_group - 2 : 0);
    m_subjectEdit->setText(m_subject.size() > 1 ? m_subject.mid(1) : QString());
    m_optionBox->setChecked(m_option != 0);
    // 指标总账 holds every business: there is nothing to leave out.
    m_optionBox->setEnabled(m_kind != 0);
    // Called directly as well, since setCurrentIndex sends no signal when the index stays at 0,
    // and the subject edit would then remain enabled without a class.
    OnGroupChanged();
    return true;
}

void DeptLedgerOpenDialog::OnGroupChanged()
{
    m_subjectEdit->setEnabled(m_groupBox->currentIndex() > 0);
}

// Index 1 with a typed 01 gives group 3 and subject 301. Index 0 gives -1 and an empty subject,
// even if text is left in the disabled edit. value() yields an empty department when the combo has
// no current item.
bool DeptLedgerOpenDialog::ValidateOK()
{
    const int index = m_groupBox->currentIndex();
    m_group = index > 0 ? index + 2 : -1;
    const QString typed = m_subjectEdit->text().trimmed();
    m_subject = index > 0 && !typed.isEmpty() ? QString::number(m_group) + typed : QString();
    m_department = m_departmentCodes.value(m_departmentBox->currentIndex());
    m_option = m_optionBox->isChecked() ? 1 : 0;
    return true;
}

UnitLedgerOpenDialog::UnitLedgerOpenDialog(CDaoDatabase* db, int group, const QString& subject, const QString& unit,
                                           int allocated, int superiorPending, int ownPending, QWidget* parent)
    : CLxDlg(IDD, parent), m_group(group), m_subject(subject), m_unit(unit), m_allocated(allocated),
      m_superiorPending(superiorPending), m_ownPending(ownPending), m_db(db)
{
    setWindowTitle(QStringLiteral("打开指标账"));
    m_groupBox = new QComboBox(this);
    fw::SetControlId(m_groupBox, IDC_GROUP);
    // There is no blank item here: the groups sit at 0 to 2, an offset of 3, and index -1 stands
    // for no class.
    for (const char* name : kGroupNames) {
        m_groupBox->addItem(QString::fromUtf8(name));
    }
    m_subjectEdit = new QLineEdit(this);
    fw::SetControlId(m_subjectEdit, IDC_SUBJECT);
    m_subjectEdit->setMaxLength(15);
    m_unitEdit = new QLineEdit(this);
    fw::SetControlId(m_unitEdit, IDC_UNIT);
    m_unitEdit->setMaxLength(15);
    // The order of both lists fixes what m_flagBoxes[0] to [2] mean in OnInitDialog and
    // ValidateOK.
    const char* const flags[] = {"&0.已分指标", "&1.上级待分", "&2.本级待分"};
    const int ids[] = {IDC_ALLOCATED, IDC_SUPERIOR_PENDING, IDC_OWN_PENDING};
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类别："), m_groupBox);
    form->addRow(QStringLiteral("科目："), m_subjectEdit);
    form->addRow(QStringLiteral("单位："), m_unitEdit);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_flagBoxes[i] = new QCheckBox(QString::fromUtf8(flags[i]), this);
        fw::SetControlId(m_flagBoxes[i], ids[i]);
        row->addWidget(m_flagBoxes[i]);
    }
    layout->addLayout(row);
    AddButtons(this, MakeButton(fw::IDOK, QStringLiteral("&O.打开")), MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")),
               layout);
}

UnitLedgerOpenDialog::~UnitLedgerOpenDialog() = default;

bool UnitLedgerOpenDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // -1 takes away the selection made by adding the first item, so that ValidateOK asks for a
    // class when the given group is not 3 to 5.
    m_groupBox->setCurrentIndex(m_group >= 3 && m_group <= 5 ? m_group - 3 : -1);
    m_subjectEdit->setText(m_subject.size() > 1 ? m_subject.mid(1) : QString());
    m_unitEdit->setText(m_unit.size() > 1 ? m_unit.mid(1) : QString());
    m_flagBoxes[0]->setChecked(m_allocated != 0);
    m_flagBoxes[1]->setChecked(m_superiorPending != 0);
    m_flagBoxes[2]->setChecked(m_ownPending != 0);
    // Runs after the ticks are set, because a given unit has to take the second and third away
    // again.
    OnUnitChanged();
    connect(m_unitEdit, &QLineEdit::textChanged, this, [this] { OnUnitChanged(); });
    return true;
}

void UnitLedgerOpenDialog::OnUnitChanged()
{
    // The undistributed indicators belong to no unit.
    const bool unit = !m_unitEdit->text().trimmed().isEmpty();
    // Box 0 keeps its state. Emptying the unit enables the other two again but does not bring back
    // their ticks.
    for (int i = 1; i < 3; ++i) {
        if (unit) {
            m_flagBoxes[i]->setChecked(false);
        }
        m_flagBoxes[i]->setEnabled(!unit);
    }
}

// Both checks come before the first assignment, so a refusal leaves the members as they were. With
// a unit typed only box 0 can satisfy the second check.
bool UnitLedgerOpenDialog::ValidateOK()
{
    const int index = m_groupBox->currentIndex();
    if (index < 0) {
        fw::AfxMessageBox(QStringLiteral("未选择类别！"), fw::MB_ICONERROR);
        m_groupBox->setFocus();
        return false;
    }
    if (!m_flagBoxes[0]->isChecked() && !m_flagBoxes[1]->isChecked() && !m_flagBoxes[2]->isChecked()) {
        fw::AfxMessageBox(QStringLiteral("未选择指标类别！"), fw::MB_ICONERROR);
        m_flagBoxes[0]->setFocus();
        return false;
    }
    // Index 0 with subject 01 and unit 12 gives 3, 301 and 912.
    m_group = index + 3;
    const QString subject = m_subjectEdit->text().trimmed();
    const QString unit = m_unitEdit->text().trimmed();
    m_subject = subject.isEmpty() ? QString() : QString::number(m_group) + subject;
    m_unit = unit.isEmpty() ? QString() : QStringLiteral("9") + unit;
    m_allocated = m_flagBoxes[0]->isChecked() ? 1 : 0;
    m_superiorPending = m_flagBoxes[1]->isChecked() ? 1 : 0;
    m_ownPending = m_flagBoxes[2]->isChecked() ? 1 : 0;
    return true;
}
