/*
 * Collects the filter of a ledger query: class, subject, budget unit and three kinds of
 * indicators. The constructor builds the controls, OnInitDialog fills them from the members, and
 * ValidateOK writes the choices back to the members. Codes carry a leading group digit outside the
 * edit fields: the class digit for a subject, 9 for a unit. A typed unit switches two of the check
 * boxes off through ApplyUnitRule.
 */
#include "budget/ThreeColumnLedgerQueryDialog.h"

#include "fiscal/DimItemPicker.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The group digit of unit is dropped by mid(1): 90101 is kept as 0101, and empty stays empty.
// ValidateOK puts the digit back into unitCode.
ThreeColumnLedgerQueryDialog::ThreeColumnLedgerQueryDialog(const ItemLedger& itemLedger, CDaoDatabase* db,
                                                           int classDigit, const QString& subject, const QString& unit,
                                                           int distributed, int superiorUndistributed,
                                                           int ownUndistributed, QWidget* parent)
    : IndicatorLedgerDialog(IDD, itemLedger, db, classDigit, subject, parent), unitCode(unit.mid(1)), distributed(distributed),
      superiorUndistributed(superiorUndistributed), ownUndistributed(ownUndistributed)
{
    BuildClassAndSubject({QStringLiteral("一般预算支出"), QStringLiteral("基金预算支出"), QStringLiteral("其他项目")});
    unitEdit = new CFilterEdit(this);
    fw::SetControlId(unitEdit, IDC_UNIT);
    unitButton = MakeButton(IDC_PICK_UNIT, QStringLiteral("…"));
    // Enter goes on from the unit to the next field, past its picker.
    fw::PassOnEnter(*unitButton);
    fw::ConnectControl(unitButton, &QPushButton::clicked, this, &ThreeColumnLedgerQueryDialog::OnPickUnit);
    auto* kinds = new QGroupBox(this);
    auto* kindRow = new QHBoxLayout(kinds);
    // captions, ids and kindChecks run in parallel, and the other methods address the boxes by
    // index, so their order must change together.
    const char* const captions[] = {"&0.已分指标", "&1.上级待分", "&2.本级待分"};
    const int ids[] = {IDC_DISTRIBUTED, IDC_SUPERIOR_UNDISTRIBUTED, IDC_OWN_UNDISTRIBUTED};
    for (int i = 0; i < 3; ++i) {
        kindChecks[i] = new QCheckBox(QString::fromUtf8(captions[i]), kinds);
        fw::SetControlId(kindChecks[i], ids[i]);
        kindRow->addWidget(kindChecks[i]);
    }

    auto* grid = new QGridLayout;
    AddField(grid, 0, QStringLiteral("&L.类    别："), classCombo);
    AddField(grid, 1, QStringLiteral("&K.科    目："), subjectEdit, subjectButton);
    AddField(grid, 2, QStringLiteral("&D.单    位："), unitEdit, unitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(kinds);
    layout->addLayout(MakeButtonRow());
}

ThreeColumnLedgerQueryDialog::~ThreeColumnLedgerQueryDialog() = default;

// Digits 3, 4 and 5 map to entries 0, 1 and 2; another digit falls back to the first entry.
int ThreeColumnLedgerQueryDialog::IndexOfClass(int digit) const
{
    return digit >= 3 && digit <= 5 ? digit - 3 : 0;
}

// The reverse of IndexOfClass: entry 1 gives digit 4. No selection gives -1, which ValidateOK
// refuses.
void ThreeColumnLedgerQueryDialog::ReadClass()
{
    IndicatorLedgerDialog::ReadClass();
    classDigit = classIndex >= 0 && classIndex <= 2 ? classIndex + 3 : -1;
}

bool ThreeColumnLedgerQueryDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    classCombo->setCurrentIndex(IndexOfClass(classDigit));
    ReadClass();
    ApplyClassToSubject();
    unitEdit->SetFilter(QStringLiteral("STRING DIGIT"), 15);
    subjectEdit->setText(subjectCode);
    unitEdit->setText(unitCode);
    kindChecks[0]->setChecked(distributed != 0);
    kindChecks[1]->setChecked(superiorUndistributed != 0);
    kindChecks[2]->setChecked(ownUndistributed != 0);
    // The signal is connected after the fields are filled, so the rule is applied by hand once;
    // with a unit passed in, it overrides the two flags set above.
    ApplyUnitRule();
    fw::ConnectControl(unitEdit, &QLineEdit::textChanged, this, &ThreeColumnLedgerQueryDialog::ApplyUnitRule);
    FollowClassChanges();
    return true;
}

// Emptying the unit enables the two boxes again but does not bring back their earlier ticks.
void ThreeColumnLedgerQueryDialog::ApplyUnitRule()
{
    const bool withUnit = !unitEdit->text().trimmed().isEmpty();
    for (int i = 1; i < 3; ++i) {
        if (withUnit) {
            kindChecks[i]->setChecked(false);
        }
        kindChecks[i]->setEnabled(!withUnit);
    }
}

void ThreeColumnLedgerQueryDialog::OnPickUnit()
{
    // The picker works with full codes: 01 goes in as 901, and the 9 is cut off the code that
    // comes back.
    QString code = QStringLiteral("9") + unitEdit->text().trimmed();
    if (PickDimItem(itemLedger, database, 9, 2, code, this)) {
        unitEdit->setText(code.mid(1));
        ApplyUnitRule();
        unitEdit->setFocus();
    }
}

bool ThreeColumnLedgerQueryDialog::ValidateOK()
{
    ReadClass();
    if (classDigit < 0) {
        fw::AfxMessageBox(QStringLiteral("未选择类别！"), fw::MB_ICONERROR);
        classCombo->setFocus();
        return false;
    }
    if (!kindChecks[0]->isChecked() && !kindChecks[1]->isChecked() && !kindChecks[2]->isChecked()) {
        fw::AfxMessageBox(QStringLiteral("未选择指标类别！"), fw::MB_ICONERROR);
        kindChecks[0]->setFocus();
        return false;
    }
    // The codes and flags are written after both checks have passed, so a refusal leaves them as
    // they were.
    const QString subject = subjectEdit->text().trimmed();
    const QString unit = unitEdit->text().trimmed();
    // Class 4 with subject 0101 gives 40101. An empty field stays empty instead of becoming a bare
    // group digit.
    subjectCode = subject.isEmpty() ? QString() : QString::number(classDigit) + subject;
    unitCode = unit.isEmpty() ? QString() : QStringLiteral("9") + unit;
    distributed = kindChecks[0]->isChecked() ? 1 : 0;
    superiorUndistributed = kindChecks[1]->isChecked() ? 1 : 0;
    ownUndistributed = kindChecks[2]->isChecked() ? 1 : 0;
    return true;
}
