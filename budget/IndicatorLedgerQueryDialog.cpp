/*
 * Carries a ledger query into the controls of the shared dialog and back. The constructor keeps
 * subject and department without their group digit, and ValidateOK overwrites subjectCode and
 * deptCode with codes that carry it, so the caller gets full codes only after it has run.
 * ReadClass and IndexOfClass convert between combo index and class digit in opposite directions
 * and have to change together.
 */
#include "budget/IndicatorLedgerQueryDialog.h"

#include "fiscal/ClassItemCombo.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimLevels.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/FillMonthCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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

// The business departments are the items of this group.
int DepartmentGroup()
{
    return ClassificationGroup(2);
}

} // namespace

IndicatorLedgerQueryDialog::IndicatorLedgerQueryDialog(int kind, const ItemLedger& itemLedger, CDaoDatabase* db,
                                                       int classDigit, const QString& subject,
                                                       const QString& department, int includeDistribution,
                                                       QWidget* parent)
    : IndicatorLedgerDialog(IDD, itemLedger, db, classDigit, subject, parent), ledgerKind(kind)
{
    deptCode = department.mid(1);
    this->includeDistribution = includeDistribution;
    // The conversions rely on this order: the blank item at 0, classes 3 to 5 at 1 to 3.
    BuildClassAndSubject({QString(), QStringLiteral("一般预算支出"), QStringLiteral("基金预算支出"),
                          QStringLiteral("其他项目")});
    deptCombo = new QComboBox(this);
    fw::SetControlId(deptCombo, IDC_DEPARTMENT);
    SetExtendedUI(deptCombo);
    includeCheck = new QCheckBox(QStringLiteral("&F.含分配业务"), this);
    fw::SetControlId(includeCheck, IDC_INCLUDE_DISTRIBUTION);

    auto* grid = new QGridLayout;
    AddField(grid, 0, QStringLiteral("&L.类    别："), classCombo);
    AddField(grid, 1, QStringLiteral("&K.科    目："), subjectEdit, subjectButton);
    AddField(grid, 2, QStringLiteral("&B.业务部门："), deptCombo);
    grid->addWidget(includeCheck, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(MakeButtonRow());
}

IndicatorLedgerQueryDialog::~IndicatorLedgerQueryDialog() = default;

int IndicatorLedgerQueryDialog::IndexOfClass(int digit) const
{
    return digit >= 3 && digit <= 5 ? digit - 2 : 0;
}

// Index 2 gives digit 4; the blank item and an index of -1 both give -1, which stands for no
// class.
void IndicatorLedgerQueryDialog::ReadClass()
{
    IndicatorLedgerDialog::ReadClass();
    classDigit = classIndex >= 1 && classIndex <= 3 ? classIndex + 2 : -1;
}

bool IndicatorLedgerQueryDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("打开") + LedgerName(ledgerKind));
    // 指标总账 shows every business: there is no distribution to leave out.
    includeCheck->setEnabled(ledgerKind != 0);
    classCombo->setCurrentIndex(IndexOfClass(classDigit));

    FillClassItemCombo(deptCombo, itemLedger.Levels(), database);
    deptCombo->insertItem(0, QString());
    // A deeper department given by the caller stands for its first level.
    const QString first = deptCode.left(itemLedger.Levels().Length(DepartmentGroup(), 0));
    // With deptCode 0102 and a first level of two characters the search is for 01. An empty prefix
    // would match the first item tried, so the loop is skipped then and the blank item chosen.
    int chosen = 0;
    for (int i = 1; !first.isEmpty() && i < deptCombo->count(); ++i) {
        if (deptCombo->itemText(i).startsWith(first)) {
            chosen = i;
            break;
        }
    }
    deptCombo->setCurrentIndex(chosen);

    // classDigit is read back from the combo, so a digit outside 3 to 5 becomes -1.
    // ApplyClassToSubject then empties subjectCode before setText shows it.
    ReadClass();
    ApplyClassToSubject();
    subjectEdit->setText(subjectCode);
    includeCheck->setChecked(includeDistribution != 0);
    // Connected last, so that setting the combo above does not set off the rule.
    FollowClassChanges();
    return true;
}

bool IndicatorLedgerQueryDialog::ValidateOK()
{
    ReadClass();
    const QString subject = subjectEdit->text().trimmed();
    // Class 3 with a typed 01 gives 301. The department code is cut from the front of the item
    // text: 01 becomes 801 if the group is 8.
    subjectCode = classDigit < 0 || subject.isEmpty() ? QString() : QString::number(classDigit) + subject;
    const int group = DepartmentGroup();
    deptCode = deptCombo->currentIndex() > 0
                   ? QString::number(group) + deptCombo->currentText().left(itemLedger.Levels().Length(group, 0)).trimmed()
                   : QString();
    includeDistribution = includeCheck->isChecked() ? 1 : 0;
    return true;
}
