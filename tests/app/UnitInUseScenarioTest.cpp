// The treasury edition (gkd) keeps budget indicators beside its slips: a
// unit named by an indicator is in use, so it cannot become the carrier of
// this level's income, and a unit nothing names can. Driven through
// 设置 › 设置子目结构 ... as a user drives it.
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiScript.h"
#include "treasury/AccountKindEditDialog.h"
#include "treasury/AccountKindList.h"
#include "treasury/AccountKindListDialog.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

class UnitInUseScenario : public producttest::ConfigurationScenario {
protected:
    UnitInUseScenario() : ConfigurationScenario(QStringLiteral("国库用单位"), QStringLiteral("gkd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"91", "本级"}, {"9101", "一单位"}, {"9102", "二单位"},
                                         {"9103", "三单位"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        GrantModule(1);
    }
    QStringList Carrier()
    {
        return lxtest::ParamTexts(Year(), lxtest::ParamsOf(ParamCode::TreasurySettings) &&lxtest::ParamNumber(1),
                                  [](const ParamRec& r) { return r.CsVal; });
    }
    // Row 0 of the list (本级收入承载单位) edited to the code; a refusal's
    // message is answered and the dialog, which stays open, cancelled.
    void SetCarrier(lxtest::UiScript& ui, const QString& code, const QString& refusal = QString())
    {
        ui.ExpectDialog(AccountKindListDialog::IDD, [&ui, code, refusal](QDialog& d) {
            auto& list = static_cast<AccountKindListDialog&>(d);
            ui.ExpectDialog(AccountKindEditDialog::IDD, [&ui, code, refusal](QDialog& e) {
                lxtest::Edit(e, AccountKindEditDialog::IDC_CODE)->setText(code);
                if (!refusal.isEmpty()) {
                    ui.ExpectMessage(refusal, fw::IDOK);
                }
                lxtest::Click(e, fw::IDOK);
                if (!refusal.isEmpty()) {
                    lxtest::Click(e, fw::IDCANCEL);
                }
            });
            QAbstractItemView* rows = list.List()->CurrentView();
            rows->selectionModel()->clearSelection();
            list.List()->SetItemSelected(0, true);
            fw::ExecuteCommand(list.List(), ID_ITEM_MODIFY);
            d.reject();
        });
        ShowModule(1);
        ASSERT_TRUE(ChooseCommand(ID_ACCOUNT_KINDS));
    }
};

TEST_F(UnitInUseScenario, AUnitNamedByABudgetIndicatorIsInUseAndAnUnnamedOneCarriesTheIncome)
{
    // 二单位 named by an expenditure indicator's unit column (kind 20), 三单位
    // only by an indicator of another kind, whose unit column holds no unit.
    for (const auto& [dh, kind, unit] : {std::tuple{"00001", "20", "9102"}, {"00002", "10", "9103"}}) {
        Year()->Execute(QStringLiteral("Insert Into YsZb(DH,LB,DM) Values(?,?,?)"), dbFailOnError,
                        {QString::fromLatin1(dh), QString::fromLatin1(kind), QString::fromLatin1(unit)});
    }
    {
        lxtest::UiScript ui;
        SetCarrier(ui, QStringLiteral("102"), QStringLiteral("该单位已在使用！"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Carrier().isEmpty() || Carrier() == QStringList{QString()});
    }
    for (const char* code : {"103", "101"}) {
        lxtest::UiScript ui;
        SetCarrier(ui, QString::fromLatin1(code));
        EXPECT_TRUE(ui.Done()) << code << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_THAT(Carrier(), ElementsAre(QStringLiteral("9") + QString::fromLatin1(code)));
    }
}

} // namespace
