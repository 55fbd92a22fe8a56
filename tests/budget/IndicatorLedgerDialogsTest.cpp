#include "budget/IndicatorLedgerDialogs.h"
#include "tests/budget/IndicatorFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class IndicatorLedgerDialogs : public indicatortest::IndicatorYear {
protected:
    template <class D>
    int Run(D& dialog, std::function<void(D&)> script)
    {
        ui.ExpectDialog(D::IDD, [script](QDialog& d) { script(static_cast<D&>(d)); });
        return dialog.DoModal();
    }
    template <class T, class D>
    static T* Get(D& d, int id)
    {
        return lxtest::Control<T>(d, id);
    }
    lxtest::UiScript ui;
};

TEST_F(IndicatorLedgerDialogs, TheDepartmentLedgerDialogReturnsGroupSubjectAndDepartment)
{
    Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('801','行政政法科')"), QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('802','教育科')")});
    using D = DeptLedgerOpenDialog;
    D dialog(1, &db, 4, QStringLiteral("420"), QStringLiteral("802"), 1);
    EXPECT_EQ(Run<D>(dialog,
                     [](D& d) {
                         EXPECT_EQ(d.windowTitle(), QStringLiteral("打开上级指标账"));
                         auto* group = Get<QComboBox>(d, D::IDC_GROUP);
                         EXPECT_EQ(group->currentText(), QStringLiteral("基金预算支出"));
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_DEPARTMENT)->currentText(), QStringLiteral("02 教育科"));
                         EXPECT_EQ(Get<QLineEdit>(d, D::IDC_SUBJECT)->text(), QStringLiteral("20"));
                         EXPECT_TRUE(Get<QCheckBox>(d, D::IDC_OPTION)->isChecked());
                         group->setCurrentIndex(1);
                         Get<QLineEdit>(d, D::IDC_SUBJECT)->setText(QStringLiteral("2001"));
                         Get<QComboBox>(d, D::IDC_DEPARTMENT)->setCurrentIndex(1);
                         Get<QCheckBox>(d, D::IDC_OPTION)->setChecked(false);
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(dialog.m_group, 3);
    EXPECT_EQ(dialog.m_subject, QStringLiteral("32001"));
    EXPECT_EQ(dialog.m_department, QStringLiteral("801"));
    EXPECT_EQ(dialog.m_option, 0);

    // Without 类别 the subject is off and empty, the group negative.
    D blank(0, &db, 2, QStringLiteral("320"), QString(), 0);
    EXPECT_EQ(Run<D>(blank,
                     [](D& d) {
                         EXPECT_EQ(d.windowTitle(), QStringLiteral("打开指标总账"));
                         EXPECT_FALSE(Get<QLineEdit>(d, D::IDC_SUBJECT)->isEnabled());
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_LT(blank.m_group, 0);
    EXPECT_EQ(blank.m_subject, QString());
    EXPECT_EQ(blank.m_department, QString());
}

TEST_F(IndicatorLedgerDialogs, TheUnitLedgerDialogRefusesWithoutGroupOrKind)
{
    using D = UnitLedgerOpenDialog;
    D dialog(&db, 0, QString(), QString(), 0, 0, 0);
    EXPECT_EQ(Run<D>(dialog,
                     [this](D& d) {
                         ui.ExpectMessage(QStringLiteral("未选择类别！"), fw::IDOK);
                         d.OnCommand(fw::IDOK);
                         EXPECT_TRUE(d.isVisible());
                         Get<QComboBox>(d, D::IDC_GROUP)->setCurrentIndex(2);
                         ui.ExpectMessage(QStringLiteral("未选择指标类别！"), fw::IDOK);
                         d.OnCommand(fw::IDOK);
                         EXPECT_TRUE(d.isVisible());
                         Get<QCheckBox>(d, D::IDC_ALLOCATED)->setChecked(true);
                         Get<QLineEdit>(d, D::IDC_SUBJECT)->setText(QStringLiteral("01"));
                         Get<QLineEdit>(d, D::IDC_UNIT)->setText(QStringLiteral("2001"));
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(dialog.m_group, 5);
    EXPECT_EQ(dialog.m_subject, QStringLiteral("501"));
    EXPECT_EQ(dialog.m_unit, QStringLiteral("92001"));
    EXPECT_EQ(dialog.m_superiorPending + dialog.m_ownPending, 0);
    EXPECT_EQ(dialog.m_allocated, 1);
}

TEST_F(IndicatorLedgerDialogs, AUnitClearsAndDisablesTheUndistributedKindsUntilItIsDeleted)
{
    using D = UnitLedgerOpenDialog;
    D dialog(&db, 3, QString(), QString(), 0, 1, 1);
    EXPECT_EQ(Run<D>(dialog,
                     [](D& d) {
                         auto* superior = Get<QCheckBox>(d, D::IDC_SUPERIOR_PENDING);
                         auto* own = Get<QCheckBox>(d, D::IDC_OWN_PENDING);
                         EXPECT_TRUE(superior->isChecked() && superior->isEnabled());
                         Get<QLineEdit>(d, D::IDC_UNIT)->setText(QStringLiteral("101"));
                         for (QCheckBox* box : {superior, own}) {
                             EXPECT_FALSE(box->isChecked());
                             EXPECT_FALSE(box->isEnabled());
                         }
                         Get<QLineEdit>(d, D::IDC_UNIT)->clear();
                         for (QCheckBox* box : {superior, own}) {
                             EXPECT_FALSE(box->isChecked());
                             EXPECT_TRUE(box->isEnabled());
                         }
                         d.OnCommand(fw::IDCANCEL);
                     }),
              fw::IDCANCEL);
    // Cancel leaves the caller's query as it was.
    EXPECT_EQ(dialog.m_superiorPending, 1);
    EXPECT_EQ(dialog.m_ownPending, 1);
    EXPECT_EQ(dialog.m_unit, QString());
}

TEST_F(IndicatorLedgerDialogs, TheGeneralLedgerHasNoDistributionOptionAndDepartmentsStandForTheirFirstLevel)
{
    Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('801','行政政法科')"),
          QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('80101','法制股')"),
          QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('802','教''育科')")});
    using D = DeptLedgerOpenDialog;
    D dialog(0, &db, 3, QString(), QStringLiteral("80101"), 0);
    EXPECT_EQ(Run<D>(dialog,
                     [](D& d) {
                         EXPECT_EQ(d.windowTitle(), QStringLiteral("打开指标总账"));
                         EXPECT_FALSE(Get<QCheckBox>(d, D::IDC_OPTION)->isEnabled());
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_DEPARTMENT)->currentText(), QStringLiteral("01 行政政法科"));
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(dialog.m_department, QStringLiteral("801"));
    // A department holding a quote is a literal.
    D quoted(1, &db, 3, QString(), QStringLiteral("802"), 0);
    EXPECT_EQ(Run<D>(quoted,
                     [](D& d) {
                         EXPECT_TRUE(Get<QCheckBox>(d, D::IDC_OPTION)->isEnabled());
                         EXPECT_EQ(Get<QComboBox>(d, D::IDC_DEPARTMENT)->currentText(), QStringLiteral("02 教'育科"));
                         d.OnCommand(fw::IDOK);
                     }),
              fw::IDOK);
    EXPECT_EQ(quoted.m_department, QStringLiteral("802"));
}

} // namespace
