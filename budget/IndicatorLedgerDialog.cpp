/*
 * Builds and drives the controls shared by the ledger query dialogs. A derived constructor has to
 * call BuildClassAndSubject first, since the other methods use the combo, edit and picker it
 * creates. Later control starts at the class combo: ReadClass takes its index, and
 * ApplyClassToSubject then acts on the classDigit that an override of ReadClass has set from it.
 */
#include "budget/IndicatorLedgerDialog.h"

#include "fiscal/DimItemPicker.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/FillMonthCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// The subject is kept without its group digit: 301 becomes 01, and an empty subject stays empty.
IndicatorLedgerDialog::IndicatorLedgerDialog(int dialogId, const ItemLedger& itemLedger, CDaoDatabase* db,
                                             int classDigit, const QString& subject, QWidget* parent)
    : CLxDlg(dialogId, parent)
    , itemLedger(itemLedger)
    , database(db)
    , classDigit(classDigit)
    , subjectCode(subject.mid(1))
{
    setWindowTitle(QStringLiteral("打开指标账"));
}

IndicatorLedgerDialog::~IndicatorLedgerDialog() = default;

void IndicatorLedgerDialog::BuildClassAndSubject(const QStringList& classItems)
{
    classCombo = new QComboBox(this);
    fw::SetControlId(classCombo, IDC_CLASS);
    SetExtendedUI(classCombo);
    classCombo->addItems(classItems);
    subjectEdit = new CFilterEdit(this);
    fw::SetControlId(subjectEdit, IDC_SUBJECT);
    subjectEdit->SetFilter(QStringLiteral("STRING DIGIT"), 15);
    subjectButton = MakeButton(IDC_PICK_SUBJECT, QStringLiteral("…"));
    // Enter goes on from the subject to the next field, past its picker.
    fw::PassOnEnter(*subjectButton);
    fw::ConnectControl(subjectButton, &QPushButton::clicked, this, &IndicatorLedgerDialog::OnPickSubject);
}

void IndicatorLedgerDialog::AddField(QGridLayout* grid, int row, const QString& caption, QWidget* field,
                                     QWidget* button)
{
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (button) {
        grid->addWidget(button, row, 2);
    }
}

QHBoxLayout* IndicatorLedgerDialog::MakeButtonRow()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* open = MakeButton(fw::IDOK, QStringLiteral("&O.打开"));
    open->setDefault(true);
    buttons->addWidget(open);
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")));
    return buttons;
}

// Leaves classDigit as it was; an override has to derive it before ApplyClassToSubject or
// OnPickSubject tests it.
void IndicatorLedgerDialog::ReadClass()
{
    classIndex = classCombo->currentIndex();
}

// A change from one class to another keeps the typed subject.
void IndicatorLedgerDialog::ApplyClassToSubject()
{
    const bool withClass = classDigit >= 0;
    if (!withClass) {
        subjectCode.clear();
        subjectEdit->clear();
    }
    subjectEdit->setEnabled(withClass);
    subjectButton->setEnabled(withClass);
}

void IndicatorLedgerDialog::FollowClassChanges()
{
    fw::ConnectControl(classCombo, &QComboBox::currentIndexChanged, this, [this] {
        ReadClass();
        ApplyClassToSubject();
    });
}

void IndicatorLedgerDialog::OnPickSubject()
{
    ReadClass();
    if (classDigit < 0) {
        return;
    }
    // With class 3 and a typed 01 the picker starts from 301, with nothing typed from 3 alone. The
    // digit is cut off the chosen code again; if the picker returns false, the edit stays as it
    // was.
    QString code = QString::number(classDigit) + subjectEdit->text().trimmed();
    if (PickDimItem(itemLedger, database, classDigit, 2, code, this)) {
        subjectEdit->setText(code.mid(1));
        subjectEdit->setFocus();
    }
}
