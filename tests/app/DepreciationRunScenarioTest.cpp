// A depreciation run of the extended general ledger (tvd), 设置 ›
// 计提固定资产折旧 typed as a user types it: every card it leaves out is
// named with why, whether or not another card was charged, and the number
// it proposes is the next free one of the period typed.
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "vouchers/VoucherDialog.h"
#include "vouchers/VoucherStore.h"

#include <QLineEdit>

namespace {

using namespace firststeps;

class DepreciationRun : public Scenario {
protected:
    DepreciationRun() : Scenario(QStringLiteral("折旧单位"), QStringLiteral("tvd"), QStringLiteral("tvd")) {}

    void SetUp() override
    {
        Scenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"101", "现金"}, {"171", "固定资产"}, {"171-01", "房屋"},
                                         {"171-02", "车辆"}, {"171-03", "设备"}, {"172", "累计折旧"},
                                         {"172-01", "房屋折旧"}, {"501", "管理费用"}, {"501-01", "折旧费"}}) {
            Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                           "Values(?,?,?,'0','0','','0',1,0,'','','','','')"),
                            dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name),
                             int(QString::fromLatin1(code).count('-') + 1)});
        }
        // Every card is charged from the month after its purchase month,
        // 12000 / 6000 / 3000 over five years.
        for (const auto& [card, bought] : {std::pair{"171-01", "201512"}, {"171-02", "201512"}, {"171-03", "201603"}}) {
            Year()->Execute(QStringLiteral("Insert Into AST(KNO,nu,dw,MO,ZO,BT,K,uy,zy,zt) "
                                           "Values(?,1,'台','172-01','501-01',?,'0',5,0,1)"),
                            dbFailOnError, {QString::fromLatin1(card), QString::fromLatin1(bought)});
        }
    }
    // A purchase paid in cash, stored as a voucher of the month; reviewed
    // by another operator when told.
    void Purchase(const QString& month, const QString& number, const QString& asset, double amount, bool reviewed)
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
            lines[i].summary = QStringLiteral("购入");
            lines[i].account = i == 0 ? asset : QStringLiteral("101");
            lines[i].direction = i == 0 ? 1 : -1;
            lines[i].amount = amount;
        }
        ASSERT_EQ(InsertVoucher(header, lines, Year()), 1);
    }
    // 设置 › 计提固定资产折旧: the month, the day and the attachments typed
    // over what the dialog proposes; the number it then proposes, and OK;
    // then the message expected, answered OK.
    QString Run(const QString& month, const QString& message)
    {
        lxtest::UiScript ui;
        QString proposed;
        ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
            TypeOver(lxtest::Edit(d, VoucherDialog::IDC_MONTH), month);
            TypeOver(lxtest::Edit(d, VoucherDialog::IDC_DAY), QStringLiteral("28"));
            TypeOver(lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS), QStringLiteral("0"));
            proposed = lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->text();
            lxtest::Click(d, fw::IDOK);
            if (d.isVisible()) {
                uitest::PressKey(&d, Qt::Key_Escape);
            }
        });
        ui.ExpectMessage(message, fw::IDOK);
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("计提固定资产折旧...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return proposed;
    }
    QStringList Charged()
    {
        return lxtest::ReadLines(*Year(), QStringLiteral("Select TT,CER,KNO,F,MY From P0 Where MRY Like '计提*' "
                                                         "Order By TT,CER,RN"));
    }
};

TEST_F(DepreciationRun, EveryCardLeftOutIsNamedWithWhy)
{
    Purchase(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("171-03"), 3000, true);
    Purchase(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("171-01"), 12000, true);
    Purchase(QStringLiteral("02"), QStringLiteral("0002"), QStringLiteral("171-02"), 6000, false);
    // January: no card is charged, and each says why.
    Run(QStringLiteral("01"), QStringLiteral("未生成有效的会计分录行！\n"
                                        "下列固定资产卡片没有原值（截至本期，其资产科目没有已复核的余额），不能计提折旧：\n"
                                        "171-01 房屋：资产科目没有余额\n"
                                        "171-02 车辆：资产科目没有余额\n"
                                        "下列固定资产卡片本期不计提折旧：\n"
                                        "171-03 设备：自2016年04月起计提折旧"));
    EXPECT_TRUE(Charged().isEmpty());
    // February: the house is charged; the car, whose purchase is not
    // reviewed, and the equipment, not yet due, are named after the voucher.
    Run(QStringLiteral("02"), QStringLiteral("凭证生成完毕！\n"
                                        "下列固定资产卡片没有原值（截至本期，其资产科目没有已复核的余额），不能计提折旧：\n"
                                        "171-02 车辆：购入凭证尚未复核\n"
                                        "下列固定资产卡片本期不计提折旧：\n"
                                        "171-03 设备：自2016年04月起计提折旧"));
    EXPECT_EQ(Charged(), (QStringList{QStringLiteral("02|0003|501-01|1|200"), QStringLiteral("02|0003|172-01|-1|200")}));
}

// The dialog opens on the calendar month; the month typed gets the number
// that follows the vouchers it already has.
TEST_F(DepreciationRun, TheNumberProposedIsTheNextFreeOneOfTheMonthTyped)
{
    // A month other than the calendar month the dialog opens on.
    const QString month = NowText(QStringLiteral("%m")) == QStringLiteral("02") ? QStringLiteral("03")
                                                                                : QStringLiteral("02");
    Purchase(month, QStringLiteral("0001"), QStringLiteral("171-01"), 12000, true);
    EXPECT_EQ(Run(month, QStringLiteral("凭证生成完毕！\n"
                                        "下列固定资产卡片没有原值（截至本期，其资产科目没有已复核的余额），不能计提折旧：\n"
                                        "171-02 车辆：资产科目没有余额\n"
                                        "171-03 设备：资产科目没有余额")),
              QStringLiteral("0002"));
    EXPECT_EQ(Charged(), (QStringList{month + QStringLiteral("|0002|501-01|1|200"),
                                      month + QStringLiteral("|0002|172-01|-1|200")}));
}

} // namespace
