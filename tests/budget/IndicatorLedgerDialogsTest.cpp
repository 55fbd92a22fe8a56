/*
 * Runs the two dialogs that ask for a ledger's class, subject and department or unit, and checks
 * what they show and what they hand back. A test constructs a dialog with starting values, Run
 * queues a script and calls DoModal, the script works the controls and ends the dialog, and the
 * test then reads the dialog's public fields. Codes are shown without their group digit and
 * returned with it, so much of the checking is about that digit. The item picker is a second modal
 * dialog inside the first, and its answer has to be queued before the button that opens it is
 * clicked.
 */
#include "budget/IndicatorLedgerQueryDialog.h"
#include "budget/ThreeColumnLedgerQueryDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/budget/IndicatorFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "ui/CLxListCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class IndicatorLedgerDialogs : public indicatortest::IndicatorYear {
protected:
    void SetUp() override
    {
        IndicatorYear::SetUp();
        // The first digit is the group: 3 for subjects, 8 for departments, 9 for units. 80101 lies
        // beneath 801, to test a department below the first level. The doubled quote is SQL's way
        // of writing one, so the stored name is 教'育科.
        Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('301','一般公共服务')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('302','国防')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('801','行政政法科')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('80101','法制股')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('802','教''育科')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('901','一乡')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('902','二乡')")});
    }
    // Queues the script under the dialog's own IDD and then runs the dialog. The script is called
    // while DoModal is running and has to end the dialog itself, through OnCommand or reject; the
    // result is DoModal's, so the caller can tell OK from cancel.
    template <class D>
    int Run(D& dialog, std::function<void(D&)> script)
    {
        ui.ExpectDialog(D::IDD, [script](QDialog& d) { script(static_cast<D&>(d)); });
        return dialog.DoModal();
    }
    template <class T>
    static T* Get(QWidget& d, int id)
    {
        T* control = lxtest::Control<T>(d, id);
        // Written as EXPECT because a function that returns a value cannot use ASSERT. A control
        // that is missing or of another class is reported with its id, and the null pointer is
        // returned.
        EXPECT_TRUE(control) << id;
        return control;
    }
    // The caption of the label standing before a control.
    static QString LabelOf(QWidget& d, int id)
    {
        QWidget* control = Get<QWidget>(d, id);
        // A label belongs to a control by being its buddy, which is also what makes the letter
        // after "&" move the focus there. Without such a label the result is empty and the
        // comparison fails.
        for (QLabel* label : d.findChildren<QLabel*>()) {
            if (label->buddy() == control) {
                return label->text();
            }
        }
        return QString();
    }
    // Answers the item picker: the shown code chosen, or a cancel; the
    // group it was opened on is kept.
    void AnswerPicker(const QString& code)
    {
        // Only queues the answer, so it is called before the click that opens the picker. The
        // picker lists codes without the group digit, and the code passed in is written the same
        // way.
        ui.ExpectDialog(DimItemListDialog::IDD, [this, code](QDialog& d) {
            auto& items = static_cast<DimItemListDialog&>(d);
            // Noted before the answer is given, so the group is known for a cancelled picker as
            // well.
            pickerGroup = items.Group();
            if (code.isEmpty()) {
                d.reject();
                return;
            }
            CLxListCtrl& codes = items.CodeList();
            QStringList shown;
            for (int i = 0; i < codes.GetItemCount(); ++i) {
                shown << codes.GetItemText(i, 0);
                // Every row is deselected first, so that the wanted code is the single one chosen
                // when OK is pressed.
                codes.SetItemSelected(i, false);
            }
            // When the code is not listed, the failure prints the codes that were.
            EXPECT_TRUE(shown.contains(code)) << shown.join(QLatin1Char(',')).toStdString();
            codes.SelectItemByText(code, false);
            items.OnCommand(fw::IDOK);
        });
    }
    lxtest::UiScript ui;
    // -1 until a picker has been opened.
    int pickerGroup = -1;
};

TEST_F(IndicatorLedgerDialogs, TheDepartmentDialogHasItsControlsAndItsCaptionPerLedger)
{
    using D = IndicatorLedgerQueryDialog;
    struct Case {
        int kind;
        const char* caption;
        bool includeEnabled;
    };
    // The ledger kind changes the caption and whether distribution can be included: it is disabled
    // for kind 0 and enabled for 1 and 2. The other controls are the same for the three, so they
    // are checked again in each round.
    for (const Case c : {Case{0, "打开指标总账", false}, Case{1, "打开上级指标账", true}, Case{2, "打开本级待分指标账", true}}) {
        D dialog(c.kind, LedgerItems(), &db, 3, QString(), QString(), 1);
        EXPECT_EQ(Run<D>(dialog,
                         [&](D& d) {
                             EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
                             EXPECT_EQ(Get<QCheckBox>(d, D::IDC_INCLUDE_DISTRIBUTION)->isEnabled(), c.includeEnabled);
                             EXPECT_EQ(Get<QCheckBox>(d, D::IDC_INCLUDE_DISTRIBUTION)->text(), QStringLiteral("&F.含分配业务"));
                             EXPECT_EQ(LabelOf(d, D::IDC_CLASS), QStringLiteral("&L.类    别："));
                             EXPECT_EQ(LabelOf(d, D::IDC_DEPARTMENT), QStringLiteral("&B.业务部门："));
                             EXPECT_EQ(LabelOf(d, D::IDC_SUBJECT), QStringLiteral("&K.科    目："));
                             EXPECT_EQ(Get<QPushButton>(d, D::IDC_PICK_SUBJECT)->text(), QStringLiteral("…"));
                             EXPECT_EQ(Get<QPushButton>(d, fw::IDCANCEL)->text(), QStringLiteral("&X.关闭"));
                             QStringList classes;
                             for (int i = 0; i < Get<QComboBox>(d, D::IDC_CLASS)->count(); ++i) {
                                 classes << Get<QComboBox>(d, D::IDC_CLASS)->itemText(i);
                             }
                             // The first entry is empty and stands for no class. The unit dialog
                             // further below has no such entry and offers three classes.
                             EXPECT_EQ(classes, QStringList({QString(), QStringLiteral("一般预算支出"),
                                                             QStringLiteral("基金预算支出"), QStringLiteral("其他项目")}));
                             d.OnCommand(fw::IDCANCEL);
                         }),
                  fw::IDCANCEL);
    }
}

TEST_F(IndicatorLedgerDialogs, TheDepartmentDialogReturnsClassSubjectAndDepartment)
{
    using D = IndicatorLedgerQueryDialog;
    // Class 4 with subject 420 shows as "20", and department 802 as "02" with its name: the group
    // digits are taken off on the way in.
    D dialog(1, LedgerItems(), &db, 4, QStringLiteral("420"), QStringLiteral("802"), 1);
    EXPECT_EQ(Run<D>(dialog,
                     [](D& d) {
                         auto* classes = Get<QComboBox>(d, D::IDC_CLASS);
                         EXPECT_EQ(classes->currentText(), QStringLiteral("基金预算支出"));
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_DEPARTMENT)->itemText(0), QString());
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_DEPARTMENT)->currentText(), QStringLiteral("02 教'育科"));
                         EXPECT_EQ(Get<QLineEdit>(d, D::IDC_SUBJECT)->text(), QStringLiteral("20"));
                         EXPECT_TRUE(Get<QCheckBox>(d, D::IDC_INCLUDE_DISTRIBUTION)->isChecked());
                         // Index 1 is the first real class, 一般预算支出, because index 0 is the empty
                         // one. Its digit is 3, so "2001" typed next comes back as 32001 and no
                         // longer under the 4 the dialog was opened with.
                         classes->setCurrentIndex(1);
                         Get<QLineEdit>(d, D::IDC_SUBJECT)->setText(QStringLiteral("2001"));
                         // The department list begins with an empty entry too, so index 1 is 801.
                         Get<QComboBox>(d, D::IDC_DEPARTMENT)->setCurrentIndex(1);
                         Get<QCheckBox>(d, D::IDC_INCLUDE_DISTRIBUTION)->setChecked(false);
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(dialog.classDigit, 3);
    EXPECT_EQ(dialog.subjectCode, QStringLiteral("32001"));
    EXPECT_EQ(dialog.deptCode, QStringLiteral("801"));
    EXPECT_EQ(dialog.includeDistribution, 0);

    // A class without subject, the empty department.
    D empty(2, LedgerItems(), &db, 5, QString(), QString(), 0);
    // Class 5 with no subject gives an empty subject code and not the bare digit "5"; the class is
    // returned in its own field.
    EXPECT_EQ(Run<D>(empty, [](D& d) { d.OnCommand(fw::IDOK); }), fw::IDOK);
    EXPECT_EQ(empty.classDigit, 5);
    EXPECT_EQ(empty.subjectCode, QString());
    EXPECT_EQ(empty.deptCode, QString());
}

TEST_F(IndicatorLedgerDialogs, TheEmptyClassEmptiesAndDisablesTheSubject)
{
    using D = IndicatorLedgerQueryDialog;
    // A class the dialog does not offer stands for none.
    D unknown(0, LedgerItems(), &db, 2, QStringLiteral("320"), QString(), 0);
    EXPECT_EQ(Run<D>(unknown,
                     [](D& d) {
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_CLASS)->currentIndex(), 0);
                         EXPECT_FALSE(Get<QLineEdit>(d, D::IDC_SUBJECT)->isEnabled());
                         EXPECT_FALSE(Get<QPushButton>(d, D::IDC_PICK_SUBJECT)->isEnabled());
                         EXPECT_EQ(Get<QLineEdit>(d, D::IDC_SUBJECT)->text(), QString());
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    // -1 stands for no class.
    EXPECT_EQ(unknown.classDigit, -1);
    EXPECT_EQ(unknown.subjectCode, QString());

    // Choosing the empty class after a subject was typed.
    D dialog(1, LedgerItems(), &db, 3, QStringLiteral("301"), QString(), 0);
    EXPECT_EQ(Run<D>(dialog,
                     [](D& d) {
                         auto* subject = Get<QLineEdit>(d, D::IDC_SUBJECT);
                         EXPECT_EQ(subject->text(), QStringLiteral("01"));
                         EXPECT_TRUE(subject->isEnabled());
                         // Choosing the empty class takes the text away as well as the use of the
                         // field, since a subject without a class would have no group digit to be
                         // returned with.
                         Get<QComboBox>(d, D::IDC_CLASS)->setCurrentIndex(0);
                         EXPECT_EQ(subject->text(), QString());
                         EXPECT_FALSE(subject->isEnabled());
                         EXPECT_FALSE(Get<QPushButton>(d, D::IDC_PICK_SUBJECT)->isEnabled());
                         // A real class makes the subject and its button usable again. The script
                         // then goes back to the empty class, and that last choice is what the
                         // fields show after OK.
                         Get<QComboBox>(d, D::IDC_CLASS)->setCurrentIndex(2);
                         EXPECT_TRUE(subject->isEnabled());
                         EXPECT_TRUE(Get<QPushButton>(d, D::IDC_PICK_SUBJECT)->isEnabled());
                         Get<QComboBox>(d, D::IDC_CLASS)->setCurrentIndex(0);
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(dialog.classDigit, -1);
    EXPECT_EQ(dialog.subjectCode, QString());
}

TEST_F(IndicatorLedgerDialogs, ADepartmentIsReturnedAsItsFirstLevelCodeWithTheGroupDigit)
{
    using D = IndicatorLedgerQueryDialog;
    // A deeper department given by the ledger stands for its first level.
    D dialog(0, LedgerItems(), &db, 3, QString(), QStringLiteral("80101"), 0);
    EXPECT_EQ(Run<D>(dialog,
                     [](D& d) {
                         auto* departments = Get<QComboBox>(d, D::IDC_DEPARTMENT);
                         // Three entries: the empty one, 801 and 802. 80101 is not offered.
                         EXPECT_EQ(departments->count(), 3);
                         EXPECT_EQ(departments->currentText(), QStringLiteral("01 行政政法科"));
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(dialog.deptCode, QStringLiteral("801"));
    // A name holding a quote is only text; the code is what returns.
    D quoted(1, LedgerItems(), &db, 3, QString(), QString(), 0);
    EXPECT_EQ(Run<D>(quoted,
                     [](D& d) {
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_DEPARTMENT)->currentIndex(), 0);
                         // Index 2 is 802, the department whose name holds the quote.
                         Get<QComboBox>(d, D::IDC_DEPARTMENT)->setCurrentIndex(2);
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(quoted.deptCode, QStringLiteral("802"));
}

TEST_F(IndicatorLedgerDialogs, TheSubjectPickerFillsTheSubjectAndACancelledOneChangesNothing)
{
    using D = IndicatorLedgerQueryDialog;
    D dialog(1, LedgerItems(), &db, 3, QString(), QString(), 0);
    EXPECT_EQ(Run<D>(dialog,
                     [this](D& d) {
                         auto* subject = Get<QLineEdit>(d, D::IDC_SUBJECT);
                         // Queued before the click, because the picker opens and closes inside it.
                         AnswerPicker(QStringLiteral("02"));
                         lxtest::Click(d, D::IDC_PICK_SUBJECT);
                         // The picker opens on the group of the chosen class, 3.
                         EXPECT_EQ(pickerGroup, 3);
                         EXPECT_EQ(subject->text(), QStringLiteral("02"));
                         // An empty code cancels the picker, and the "02" picked before has to
                         // stay.
                         AnswerPicker(QString());
                         lxtest::Click(d, D::IDC_PICK_SUBJECT);
                         EXPECT_EQ(subject->text(), QStringLiteral("02"));
                         // Without a class the picker does not open.
                         Get<QComboBox>(d, D::IDC_CLASS)->setCurrentIndex(0);
                         // The handler is called directly because the button is disabled without a
                         // class. No answer is queued for a picker here, so none may open.
                         d.OnPickSubject();
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    // Done() confirms that the dialogs expected so far came up, the cancelled picker among them.
    EXPECT_TRUE(ui.Done());
    // The script ended on the empty class, so the "02" picked earlier is not returned.
    EXPECT_EQ(dialog.subjectCode, QString());

    using U = ThreeColumnLedgerQueryDialog;
    U unit(LedgerItems(), &db, 3, QString(), QString(), 1, 0, 0);
    EXPECT_EQ(Run<U>(unit,
                     [this](U& d) {
                         AnswerPicker(QStringLiteral("01"));
                         lxtest::Click(d, U::IDC_PICK_SUBJECT);
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    // The unit dialog uses the same kind of picker: class 3 and the picked "01" make 301.
    EXPECT_EQ(unit.subjectCode, QStringLiteral("301"));
}

TEST_F(IndicatorLedgerDialogs, TheUnitDialogHasItsControls)
{
    using D = ThreeColumnLedgerQueryDialog;
    // Class 0 is not offered. Unlike the department dialog, which falls back to its empty entry,
    // this one falls back to its first class, so 3 is returned below. The first of the three
    // flags, 已分指标, is set, which lets OK pass the check for a chosen kind.
    D dialog(LedgerItems(), &db, 0, QString(), QString(), 1, 0, 0);
    EXPECT_EQ(Run<D>(dialog,
                     [](D& d) {
                         EXPECT_EQ(d.windowTitle(), QStringLiteral("打开指标账"));
                         // A class the dialog does not offer: the first one.
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_CLASS)->currentText(), QStringLiteral("一般预算支出"));
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_CLASS)->count(), 3);
                         EXPECT_EQ(LabelOf(d, D::IDC_CLASS), QStringLiteral("&L.类    别："));
                         EXPECT_EQ(LabelOf(d, D::IDC_SUBJECT), QStringLiteral("&K.科    目："));
                         EXPECT_EQ(LabelOf(d, D::IDC_UNIT), QStringLiteral("&D.单    位："));
                         EXPECT_EQ(Get<QPushButton>(d, D::IDC_PICK_SUBJECT)->text(), QStringLiteral("…"));
                         EXPECT_EQ(Get<QPushButton>(d, D::IDC_PICK_UNIT)->text(), QStringLiteral("…"));
                         EXPECT_EQ(Get<QCheckBox>(d, D::IDC_DISTRIBUTED)->text(), QStringLiteral("&0.已分指标"));
                         EXPECT_EQ(Get<QCheckBox>(d, D::IDC_SUPERIOR_UNDISTRIBUTED)->text(), QStringLiteral("&1.上级待分"));
                         EXPECT_EQ(Get<QCheckBox>(d, D::IDC_OWN_UNDISTRIBUTED)->text(), QStringLiteral("&2.本级待分"));
                         EXPECT_EQ(Get<QPushButton>(d, fw::IDCANCEL)->text(), QStringLiteral("&X.关闭"));
                         // The codes take digits only.
                         Get<QLineEdit>(d, D::IDC_UNIT)->setText(QStringLiteral("1'"));
                         // The whole text "1'" is refused and the field stays empty; the 1 is not
                         // kept by itself.
                         EXPECT_EQ(Get<QLineEdit>(d, D::IDC_UNIT)->text(), QString());
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(dialog.classDigit, 3);
    EXPECT_EQ(dialog.unitCode, QString());
}

TEST_F(IndicatorLedgerDialogs, TheUnitDialogRefusesWithoutClassOrKind)
{
    using D = ThreeColumnLedgerQueryDialog;
    // The three flags start at 0, so neither a class nor a kind will be chosen when OK is first
    // pressed.
    D dialog(LedgerItems(), &db, 4, QString(), QString(), 0, 0, 0);
    EXPECT_EQ(Run<D>(dialog,
                     [this](D& d) {
                         // -1 deselects the combo box, which has no empty entry to choose.
                         Get<QComboBox>(d, D::IDC_CLASS)->setCurrentIndex(-1);
                         // Class and kind are both missing, but the message is about the class: it
                         // is checked first, and one message is shown for each press of OK.
                         ui.ExpectMessage(QStringLiteral("未选择类别！"), fw::IDOK);
                         d.OnCommand(fw::IDOK);
                         // A refusal leaves the dialog open for another try.
                         EXPECT_TRUE(d.isVisible());
                         // Index 2 is the third class, 其他项目, whose digit is 5.
                         Get<QComboBox>(d, D::IDC_CLASS)->setCurrentIndex(2);
                         ui.ExpectMessage(QStringLiteral("未选择指标类别！"), fw::IDOK);
                         d.OnCommand(fw::IDOK);
                         EXPECT_TRUE(d.isVisible());
                         // Only 上级待分, then a unit typed: the unit cleared it.
                         Get<QCheckBox>(d, D::IDC_SUPERIOR_UNDISTRIBUTED)->setChecked(true);
                         // Typing the unit clears the box ticked a line earlier, so OK finds no
                         // kind again and gives the same message as before.
                         Get<QLineEdit>(d, D::IDC_UNIT)->setText(QStringLiteral("2001"));
                         ui.ExpectMessage(QStringLiteral("未选择指标类别！"), fw::IDOK);
                         d.OnCommand(fw::IDOK);
                         EXPECT_TRUE(d.isVisible());
                         // 已分指标 can be combined with a unit, so this choice stands and OK goes
                         // through.
                         Get<QCheckBox>(d, D::IDC_DISTRIBUTED)->setChecked(true);
                         Get<QLineEdit>(d, D::IDC_SUBJECT)->setText(QStringLiteral("01"));
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(dialog.classDigit, 5);
    // Class digit 5 and "01" make 501; the group digit of units, 9, and "2001" make 92001.
    EXPECT_EQ(dialog.subjectCode, QStringLiteral("501"));
    EXPECT_EQ(dialog.unitCode, QStringLiteral("92001"));
    EXPECT_EQ(dialog.distributed, 1);
    EXPECT_EQ(dialog.superiorUndistributed + dialog.ownUndistributed, 0);
}

TEST_F(IndicatorLedgerDialogs, AUnitClearsAndDisablesTheUndistributedKindsUntilItIsDeleted)
{
    using D = ThreeColumnLedgerQueryDialog;
    // The three numbers are 已分指标, 上级待分 and 本级待分, here 0, 1 and 1, so both boxes that the unit
    // affects start ticked.
    D dialog(LedgerItems(), &db, 3, QString(), QString(), 0, 1, 1);
    EXPECT_EQ(Run<D>(dialog,
                     [](D& d) {
                         auto* superior = Get<QCheckBox>(d, D::IDC_SUPERIOR_UNDISTRIBUTED);
                         auto* own = Get<QCheckBox>(d, D::IDC_OWN_UNDISTRIBUTED);
                         EXPECT_TRUE(superior->isChecked() && superior->isEnabled());
                         Get<QLineEdit>(d, D::IDC_UNIT)->setText(QStringLiteral("101"));
                         for (QCheckBox* box : {superior, own}) {
                             EXPECT_FALSE(box->isChecked());
                             EXPECT_FALSE(box->isEnabled());
                         }
                         // Deleting the unit makes the boxes usable again but does not bring their
                         // ticks back; the user has to set them anew.
                         Get<QLineEdit>(d, D::IDC_UNIT)->clear();
                         for (QCheckBox* box : {superior, own}) {
                             EXPECT_FALSE(box->isChecked());
                             EXPECT_TRUE(box->isEnabled());
                         }
                         d.OnCommand(fw::IDCANCEL);
                     }),
              fw::IDCANCEL);
    // Cancel leaves the caller's query as it was.
    EXPECT_EQ(dialog.superiorUndistributed, 1);
    EXPECT_EQ(dialog.ownUndistributed, 1);

    // A unit given by the ledger applies the rule at once.
    D withUnit(LedgerItems(), &db, 3, QString(), QStringLiteral("901"), 1, 1, 1);
    EXPECT_EQ(Run<D>(withUnit,
                     [](D& d) {
                         EXPECT_EQ(Get<QLineEdit>(d, D::IDC_UNIT)->text(), QStringLiteral("01"));
                         EXPECT_FALSE(Get<QCheckBox>(d, D::IDC_OWN_UNDISTRIBUTED)->isChecked());
                         EXPECT_FALSE(Get<QCheckBox>(d, D::IDC_OWN_UNDISTRIBUTED)->isEnabled());
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(withUnit.unitCode, QStringLiteral("901"));
    // The sum is 0 only if neither flag is returned as set.
    EXPECT_EQ(withUnit.superiorUndistributed + withUnit.ownUndistributed, 0);
}

TEST_F(IndicatorLedgerDialogs, TheUnitPickerFillsTheUnitAppliesTheRuleAndACancelledOneChangesNothing)
{
    using D = ThreeColumnLedgerQueryDialog;
    // 上级待分 starts ticked, so that both the cancelled picker, which must leave it, and the chosen
    // unit, which must clear it, can be seen to work.
    D dialog(LedgerItems(), &db, 3, QString(), QString(), 0, 1, 0);
    EXPECT_EQ(Run<D>(dialog,
                     [this](D& d) {
                         // The cancel comes first, while the unit is still empty, so a unit filled
                         // in by mistake would show.
                         AnswerPicker(QString());
                         lxtest::Click(d, D::IDC_PICK_UNIT);
                         EXPECT_EQ(Get<QLineEdit>(d, D::IDC_UNIT)->text(), QString());
                         EXPECT_TRUE(Get<QCheckBox>(d, D::IDC_SUPERIOR_UNDISTRIBUTED)->isChecked());
                         AnswerPicker(QStringLiteral("02"));
                         lxtest::Click(d, D::IDC_PICK_UNIT);
                         // Units are picked from group 9 whatever the class; here the class is 3.
                         EXPECT_EQ(pickerGroup, 9);
                         EXPECT_EQ(Get<QLineEdit>(d, D::IDC_UNIT)->text(), QStringLiteral("02"));
                         // A picked unit follows the same rule as a typed one: the box is cleared
                         // and disabled.
                         EXPECT_FALSE(Get<QCheckBox>(d, D::IDC_SUPERIOR_UNDISTRIBUTED)->isChecked());
                         EXPECT_FALSE(Get<QCheckBox>(d, D::IDC_SUPERIOR_UNDISTRIBUTED)->isEnabled());
                         // The unit has just cleared the one kind that was ticked, so another is
                         // needed; without it OK would be refused with a message this script does
                         // not expect.
                         Get<QCheckBox>(d, D::IDC_DISTRIBUTED)->setChecked(true);
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_TRUE(ui.Done());
    // The picked "02" is returned with its group digit, as 902.
    EXPECT_EQ(dialog.unitCode, QStringLiteral("902"));
}

} // namespace
