// Deleting an item that other data hold, in 设置 › 子目: the refusal names
// the item as the list shows it (code and name) and what holds it; the
// question before an only child is folded into its parent says that its
// holders will name the parent. Driven with the list's keys (gkd).
#include "core/DatabaseAccess.h"
#include "core/KeyHolder.h"
#include "core/ModuleHost.h"
#include "fiscal/DimItemListDialog.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/TableRows.h"
#include "tests/common/EveryConfiguration.h"

#include <QAbstractItemView>

namespace {

class HeldItems : public firststeps::Scenario {
protected:
    HeldItems() : Scenario(QStringLiteral("引用子目单位"), QStringLiteral("gkd")) {}

    void SetUp() override
    {
        Scenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"3201", "办公费"}, {"3202", "差旅费"}, {"91", "本级"},
                                         {"9101", "一单位"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        // A slip of May pays 办公费; the unit keeps its basic account.
        Year()->Execute(QStringLiteral("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,"
                                       "OPNO0,OPNO1,KTT,Cer,PR) Values('0','00012','20160510','05',0,'购纸','501',"
                                       "'3201','','','','9101',300,'0001','0002','102','','','',0)"));
        Year()->Execute(QStringLiteral("Insert Into YsBank(KNO,NA,DNO,KKO,BkAdr,BkNa,BkHa,BkNo,jb,Fs,T0,T1) "
                                       "Values('0002','基本经费','9101','','','工行','一单位','6222','1','0',"
                                       "'20160101','')"));
        GrantModule(1);
    }

    // 设置 › 子目, the group chosen in its box, the row reached with the
    // arrow keys (entering the items on the path above it) and Delete
    // pressed on it, the messages it shows answered by `asked`.
    void DeleteRow(lxtest::UiScript& ui, int group, const QStringList& path,
                   const std::function<void(lxtest::UiScript&)>& asked)
    {
        ui.ExpectDialog(DimItemListDialog::IDD, [&ui, group, path, asked](QDialog& d) {
            auto& list = static_cast<DimItemListDialog&>(d);
            firststeps::ChooseGroup(d, group);
            for (qsizetype i = 0; i + 1 < path.size(); ++i) {
                firststeps::EnterRow(list, path[i]);
            }
            QAbstractItemView* rows = list.CodeList().CurrentView();
            firststeps::GoToRow(rows, path.last());
            asked(ui);
            uitest::PressKey(rows, Qt::Key_Delete);
            d.reject();
        });
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")});
    }
};

// The budget subject 201 of group 3, paid by a slip: the refusal shows
// 201 办公费, not the code with its group digit, and the slip.
TEST_F(HeldItems, TheRefusalNamesTheItemAsShownAndTheSlipThatHoldsIt)
{
    lxtest::UiScript ui;
    DeleteRow(ui, 3, {QStringLiteral("201")}, [](lxtest::UiScript& asked) {
        asked.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES);
        asked.ExpectMessage(QStringLiteral("“201 办公费”已被引用，不能删除！\n引用它的有：拨款单据“05月第00012号”。"),
                            fw::IDOK);
    });
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From PRG Where KNO='3201'")), 1);
}

// 201 办公费 paid by seven slips of May and June: the refusal names the
// slips that hold it, not only the first, five of them, then how many
// hold it in all.
TEST_F(HeldItems, TheRefusalNamesEveryHolderUpToACountThenCountsThem)
{
    for (int n = 13; n <= 18; ++n) {
        Year()->Execute(QStringLiteral("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,"
                                       "OPNO0,OPNO1,KTT,Cer,PR) Values('0',?,?,?,0,'购纸','501','3201','','','','9101',"
                                       "300,'0001','0002','102','','','',0)"),
                        dbFailOnError,
                        {QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')), n < 16 ? QStringLiteral("20160520") : QStringLiteral("20160610"),
                         n < 16 ? QStringLiteral("05") : QStringLiteral("06")});
    }
    lxtest::UiScript ui;
    DeleteRow(ui, 3, {QStringLiteral("201")}, [](lxtest::UiScript& asked) {
        asked.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES);
        asked.ExpectMessage(QStringLiteral("“201 办公费”已被引用，不能删除！\n引用它的有：拨款单据“05月第00012号”、"
                                           "拨款单据“05月第00013号”、拨款单据“05月第00014号”、拨款单据“05月第00015号”、"
                                           "拨款单据“06月第00016号”等7项。"),
                            fw::IDOK);
    });
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From PRG Where KNO='3201'")), 1);
}

// 一单位 is 本级's only unit, and a bank account names it: the question says
// that the account will name 本级 once 一单位 is gone; Yes folds it.
TEST_F(HeldItems, TheQuestionBeforeAFoldSaysThatTheHoldersWillNameTheParent)
{
    lxtest::UiScript ui;
    DeleteRow(ui, 9, {QStringLiteral("1"), QStringLiteral("101")}, [](lxtest::UiScript& asked) {
        asked.ExpectMessage(QStringLiteral("真的要删除吗？\n“101 一单位”是“1 本级”唯一的下级，已被引用（拨款单据“05月第00012号”、"
                                           "银行账户“0002 基本经费”）：删除后，引用它的数据都将改记在“1 本级”名下。"),
                            fw::IDYES);
    });
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lxtest::Rows(Year(), QStringLiteral("Select RTrim(KNO),RTrim(Na) From PRG Where KNO Like '9*' Order By KNO"), 2),
              QStringList{QStringLiteral("91|本级")});
    EXPECT_EQ(SelectText(Year(), QStringLiteral("Select RTrim(DNO) From YsBank Where KNO='0002'")), QStringLiteral("91"));
    EXPECT_EQ(SelectText(Year(), QStringLiteral("Select RTrim(KNO4) From YsMoney Where DH='00012'")), QStringLiteral("91"));
}

// In every configuration each place that holds an account, an item or an
// operator has a name for refusals, whose columns its table has.
class HolderNames : public producttest::ConfigurationScenario, public ::testing::WithParamInterface<const char*> {
protected:
    HolderNames() : ConfigurationScenario(QStringLiteral("引用名称单位"), QString::fromLatin1(GetParam())) {}
};

TEST_P(HolderNames, EveryHolderOfACodeIsNamed)
{
    ModuleHost* host = app->DataTypes().first()->Modules();
    ASSERT_TRUE(host);
    for (const char* kind : {"SUBT", "PRG", "OPR"}) {
        KeyHolders holders;
        host->GetReferenceColumns(QString::fromLatin1(kind), holders);
        for (const KeyHolder& h : holders) {
            const std::string where = std::string(kind) + " " + h.table.toStdString() + "." + h.Column().toStdString();
            EXPECT_FALSE(h.name.kind.isEmpty()) << where;
            if (TableExists(Year(), h.table)) {
                EXPECT_NO_THROW(NameHoldingRow(Year(), h.table, h.condition, h.name)) << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, HolderNames, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
