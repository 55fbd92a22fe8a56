// The balances carried into the next year from the running program's menu
// (系统 › 建立新年度数据文件, then 系统 › 年末转账), in every configuration:
// the carry may run while months are open and again later, but first it
// names the months not closed and the vouchers awaiting review that it
// leaves out and asks (否 the default); its end message says what was
// carried. Run again once the vouchers are reviewed, it carries them too.
// It carried only the reviewed rows and said "结转完毕！", the new year's
// opening balances silently short of every voucher still to review. 否 is
// the operator's own choice, told as information with what was made and
// carried; it was told with an error icon as "未能结转".
#include "core/DatabaseAccess.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/TableRows.h"
#include "resources/Resource.h"
#include "shell/YearEndTransferDialog.h"
#include "ui/CLxListCtrl.h"
#include "vouchers/VoucherStore.h"
#include "tests/common/EveryConfiguration.h"

#include <QFileInfo>

namespace {

using namespace firststeps;

class YearCarry : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    YearCarry()
        : Scenario(QStringLiteral("结转余额单位"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }

    QString Code() const { return QString::fromLatin1(GetParam()); }
    QString FileOf(const QString& year) const
    {
        return QFileInfo(yearFile).path() + QLatin1Char('/') + year + QLatin1Char('.') + Code();
    }

    // A voucher of 2016 paying the amount out of cash, reviewed when told.
    void Pay(const QString& month, const QString& number, double amount, bool reviewed)
    {
        VoucherRecord header;
        header.T = QStringLiteral("2016") + month + QStringLiteral("10");
        header.TT = month;
        header.CER = number;
        header.OPP = QStringLiteral("102");
        if (reviewed) {
            header.OPN = QStringLiteral("103");
            header.MK = QStringLiteral("4");
        }
        VoucherEntryArray lines(2);
        for (int i = 0; i < 2; ++i) {
            lines[i].summary = QStringLiteral("支出");
            lines[i].account = i == 0 ? QStringLiteral("501") : QStringLiteral("101");
            lines[i].direction = i == 0 ? 1 : -1;
            lines[i].amount = amount;
        }
        ASSERT_EQ(InsertVoucher(header, lines, Year()), 1);
    }

    // The messages the carry shows answered in turn; the boxes as shown.
    using Boxes = QList<std::pair<QString, int>>;
    QList<fw::ScriptedResponder::Record> Shown(lxtest::UiScript& ui)
    {
        QList<fw::ScriptedResponder::Record> shown;
        for (const auto& record : ui.Transcript()) {
            if (record.kind == fw::ScriptedResponder::Kind::Message) {
                shown << record;
            }
        }
        return shown;
    }
    // 系统 › 年末转账 as the administrator: the balances' row selected, 结转(&S).
    QList<fw::ScriptedResponder::Record> CarryBalances(const Boxes& boxes)
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_YEAR_END_TRANSFER, [](QDialog& d) {
            EXPECT_EQ(static_cast<YearEndTransferDialog&>(d).Groups()->SelectItemsByText({QStringLiteral("会计账余额")}),
                      1);
            lxtest::Click(d, fw::IDOK);
            lxtest::Click(d, fw::IDCANCEL);
        });
        for (const auto& [text, answer] : boxes) {
            ui.ExpectMessage(text, answer);
        }
        EXPECT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("年末转账...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return Shown(ui);
    }
    QStringList Openings()
    {
        return lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,MY From P0 Where MRY='上年结转' Order By KNO"));
    }
};

const QString kNotClosed = QStringLiteral("2016年度尚未结账的月份：01月至12月。\n");
const QString kUnreviewed = QStringLiteral("下列凭证尚未复核，其金额不结转：\n"
                                           "    01月  2张  借方合计 1,100.00\n"
                                           "    03月  1张  借方合计 23.45\n"
                                           "    合计  3张  借方合计 1,123.45\n");
const QString kAgainLater = QStringLiteral("只结转已复核的凭证；此后复核的凭证，须再次结转会计账余额。\n\n仍要结转余额吗？");
const QString kBalancesNotCarried = QStringLiteral("没有结转余额：按您的选择，会计账余额未结转，新年度的年初余额保持原样；"
                                           "复核凭证、结账之后，可以用“年末转账”再结转会计账余额。");

TEST_P(YearCarry, TheCarryNamesWhatItLeavesOutAsksAndSaysWhatItCarried)
{
    for (const auto& [code, name] : {std::pair{"101", "现金"}, {"501", "支出"}}) {
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values(?,?,1,'0','0','','0',1,0,'','','','','')"),
                        dbFailOnError, {QString::fromLatin1(code), QString::fromUtf8(name)});
    }
    Pay(QStringLiteral("01"), QStringLiteral("0001"), 1000, false);
    Pay(QStringLiteral("01"), QStringLiteral("0002"), 100, false);
    Pay(QStringLiteral("02"), QStringLiteral("0001"), 500, true);
    Pay(QStringLiteral("03"), QStringLiteral("0001"), 23.45, false);

    // 系统 › 建立新年度数据文件, 2017, the carry run: asked, 否 keeps the
    // balances out and the end message says so.
    const QString next = FileOf(QStringLiteral("2017"));
    QFile::remove(next);
    Restart(Code(), yearFile, QStringLiteral("101"));
    {
        lxtest::UiScript ui;
        sessiontest::ExpectNewYearFile(ui, QStringLiteral("2017"));
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectMessage(QStringLiteral("年度文件“%1” 创建成功！\n\n要执行2016─→2017年数据结转吗？").arg(next), fw::IDYES);
        ui.ExpectMessage(kNotClosed + kUnreviewed + kAgainLater, fw::IDNO);
        ui.ExpectMessage(fw::IDOK);
        ASSERT_TRUE(
            menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("建立新年度数据文件 ...")}));
        ASSERT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        const auto shown = Shown(ui);
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown[2].icon, unsigned(fw::MB_ICONWARNING));
        EXPECT_EQ(shown[2].buttons, (QList<int>{fw::IDYES, fw::IDNO}));
        EXPECT_EQ(shown[2].defaultButton, fw::IDNO);
        // What was not carried, by choice, then the file made and what it
        // holds: the accounts and the cards.
        EXPECT_EQ(shown[3].icon, unsigned(fw::MB_ICONINFORMATION));
        const QString end = shown[3].text;
        EXPECT_TRUE(end.startsWith(kBalancesNotCarried + QStringLiteral("\n年度文件“%1”已建立。\n已结转：").arg(next)))
            << end.toStdString();
        const QString carried = end.section(QLatin1Char('\n'), 2, 2);
        for (const QString& group : {QStringLiteral("会计科目"), QStringLiteral("固定资产")}) {
            EXPECT_TRUE(carried.contains(group)) << end.toStdString();
        }
        EXPECT_FALSE(carried.contains(QStringLiteral("会计账余额"))) << end.toStdString();
        EXPECT_FALSE(end.contains(QStringLiteral("未能结转"))) << end.toStdString();
    }

    // 系统 › 年末转账 in 2017: 否 again keeps the balances out and says so
    // as information; 是 carries the reviewed voucher alone, and the end
    // message says what the balances hold.
    Restart(Code(), next, QStringLiteral("101"));
    EXPECT_TRUE(Openings().isEmpty());
    auto shown = CarryBalances({{kNotClosed + kUnreviewed + kAgainLater, fw::IDNO}, {kBalancesNotCarried, fw::IDOK}});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].icon, unsigned(fw::MB_ICONINFORMATION));
    EXPECT_TRUE(Openings().isEmpty());
    shown = CarryBalances({{kNotClosed + kUnreviewed + kAgainLater, fw::IDYES},
                                {QStringLiteral("结转完毕！\n已结转：会计账余额\n"
                                                "会计账余额只含结转时已复核的凭证（2016年度01月至12月尚未结账；"
                                                "3张凭证尚未复核，借方合计 1,123.45），此后复核的凭证须再次结转。"),
                                 fw::IDOK}});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].defaultButton, fw::IDNO);
    EXPECT_EQ(Openings(), (QStringList{QStringLiteral("101|-500"), QStringLiteral("501|500")}));

    // The vouchers reviewed in 2016: the carry run again takes them in.
    {
        CDaoDatabase last;
        ASSERT_TRUE(OpenDatabase(&last, yearFile));
        last.Execute(QStringLiteral("Update CerDir Set MK='4',OPN='103'"));
        last.Execute(QStringLiteral("Update P0 Set MK='4'"));
    }
    CarryBalances({{kNotClosed + kAgainLater, fw::IDYES},
                   {QStringLiteral("结转完毕！\n已结转：会计账余额\n"
                                   "会计账余额只含结转时已复核的凭证（2016年度01月至12月尚未结账），此后复核的凭证须再次结转。"),
                    fw::IDOK}});
    EXPECT_EQ(Openings(), (QStringList{QStringLiteral("101|-1623.45"), QStringLiteral("501|1623.45")}));

    // Every month of 2016 closed: nothing is left out and nothing is asked.
    {
        CDaoDatabase last;
        ASSERT_TRUE(OpenDatabase(&last, yearFile));
        last.Execute(QStringLiteral("Update SysTab Set MM=12"));
    }
    shown = CarryBalances({{QStringLiteral("结转完毕！\n已结转：会计账余额"), fw::IDOK}});
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(Openings(), (QStringList{QStringLiteral("101|-1623.45"), QStringLiteral("501|1623.45")}));
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, YearCarry, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
