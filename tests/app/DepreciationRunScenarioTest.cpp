// A depreciation run of the extended general ledger (tvd), 设置 ›
// 计提固定资产折旧 typed as a user types it: every card it leaves out is
// named with why, whether or not another card was charged, and the number
// it proposes is the next free one of the period typed. No run charges a
// card past what remains of its value, whatever was charged before it:
// twice for one month, out of order, unreviewed, across the year's end
// (whether or not the earlier years' files stay beside the year's), or by
// another user while the voucher was being made.
#include "core/DatabaseAccess.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/common/TableRows.h"
#include "resources/Resource.h"
#include "shell/NewYearFileDialog.h"
#include "shell/YearEndTransferDialog.h"
#include "ui/CLxListCtrl.h"
#include "vouchers/VoucherDialog.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

using namespace firststeps;

const QString kFullyCharged = QStringLiteral("未生成有效的会计分录行！\n"
                                             "下列固定资产卡片本期不计提折旧：\n"
                                             "171-02 车辆：已提足折旧");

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
                                         {"172-01", "房屋折旧"}, {"172-02", "车辆折旧"},
                                         {"172-03", "设备折旧"}, {"501", "管理费用"}, {"501-01", "折旧费"}}) {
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
    // A voucher of the month debiting one account and crediting another,
    // reviewed by another operator when told.
    void Book(const QString& month, const QString& number, const QString& debit, const QString& credit,
              double amount, bool reviewed, const QString& summary)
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
            lines[i].summary = summary;
            lines[i].account = i == 0 ? debit : credit;
            lines[i].direction = i == 0 ? 1 : -1;
            lines[i].amount = amount;
        }
        ASSERT_EQ(InsertVoucher(header, lines, Year()), 1);
    }
    // A purchase paid in cash, stored as a voucher of the month; reviewed
    // by another operator when told.
    void Purchase(const QString& month, const QString& number, const QString& asset, double amount, bool reviewed)
    {
        Book(month, number, asset, QStringLiteral("101"), amount, reviewed, QStringLiteral("购入"));
    }
    // The card as the only card of the file, charged to its own
    // accumulated-depreciation account 172-0x by straight line.
    void OnlyCard(const QString& card, const QString& bought, double life, double periods, const QString& charged)
    {
        Year()->Execute(QStringLiteral("Delete From AST"));
        Year()->Execute(QStringLiteral("Insert Into AST(KNO,nu,dw,MO,ZO,BT,K,uy,zy,zt) "
                                       "Values(?,1,'台',?,'501-01',?,'0',?,0,?)"),
                        dbFailOnError, {card, charged, bought, life, periods});
    }
    // The voucher reviewed by the administrator, as 凭证复核 does it.
    void Review(const QString& month, const QString& number)
    {
        QString message;
        ASSERT_EQ(ReviewVoucher(message, month, number, Year(), QStringLiteral("101"), app->DataTypes().first()->Modules()), 1) << message.toStdString();
    }
    // 设置 › 计提固定资产折旧: the month, the day and the attachments typed
    // over what the dialog proposes; the number it then proposes, and OK;
    // then the message expected, answered OK. again: the month has a run
    // already, and the question whether to run it again is answered 是.
    QString Run(const QString& month, const QString& message, bool again = false)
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
        if (again) {
            ui.ExpectMessage(QStringLiteral("本期已有摘要为“计提%1月折旧”的凭证，真的要再生成一张折旧凭证吗？").arg(month),
                             fw::IDYES);
        }
        ui.ExpectMessage(message, fw::IDOK);
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("计提固定资产折旧...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return proposed;
    }
    QString FileOf(const QString& year) const { return QFileInfo(yearFile).path() + QLatin1Char('/') + year + QStringLiteral(".tvd"); }
    // The year's file moved into another folder, as old years are archived.
    void MoveAway(const QString& year)
    {
        const QString archive = QFileInfo(yearFile).path() + QStringLiteral("/归档");
        ASSERT_TRUE(QDir().mkpath(archive));
        ASSERT_TRUE(QFile::rename(FileOf(year), archive + QLatin1Char('/') + year + QStringLiteral(".tvd")));
    }
    // What the carry of the year's balances asks while every month of the
    // year is open: the vouchers it leaves out, if any, listed in between.
    static QString CarryQuestion(const QString& year, const QString& unreviewed)
    {
        return year + QStringLiteral("年度尚未结账的月份：01月至12月。\n") + unreviewed +
               QStringLiteral("只结转已复核的凭证；此后复核的凭证，须再次结转会计账余额。\n\n仍要结转余额吗？");
    }
    // 系统 › 建立新年度数据文件 in the year as the administrator, the next
    // year typed, the carry run and its question answered 是.
    void MakeNextYear(const QString& year, const QString& next, const QString& unreviewed)
    {
        QFile::remove(FileOf(next));
        Restart(QStringLiteral("tvd"), FileOf(year), QStringLiteral("101"));
        lxtest::UiScript ui;
        sessiontest::ExpectNewYearFile(ui, next);
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectMessage(QStringLiteral("年度文件“%1” 创建成功！\n\n要执行%2─→%3年数据结转吗？").arg(FileOf(next), year, next),
                         fw::IDYES);
        ui.ExpectMessage(CarryQuestion(year, unreviewed), fw::IDYES);
        ui.ExpectMessage(fw::IDOK);
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("建立新年度数据文件 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ui.Transcript().last().text.startsWith(QStringLiteral("结转完毕！")))
            << ui.Transcript().last().text.toStdString();
        ASSERT_TRUE(QFileInfo(FileOf(next)).isFile());
    }
    // The card of 240 over 2016, twelve months an accrual, fully charged:
    // 220 by a March run reviewed, the 20 of a February run not; 2017 made
    // from 2016, its carry answered 是 though it leaves the 20 out.
    void ChargeACardOf240AndCarryTheYear()
    {
        OnlyCard(QStringLiteral("171-02"), QStringLiteral("201601"), 1, 12, QStringLiteral("172-02"));
        Purchase(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("171-02"), 240, true);
        Run(QStringLiteral("03"), QStringLiteral("凭证生成完毕！"));
        Review(QStringLiteral("03"), QStringLiteral("0001"));
        Run(QStringLiteral("02"), QStringLiteral("凭证生成完毕！"));
        MakeNextYear(QStringLiteral("2016"), QStringLiteral("2017"),
                     QStringLiteral("下列凭证尚未复核，其金额不结转：\n"
                                    "    02月  1张  借方合计 20.00\n"
                                    "    合计  1张  借方合计 20.00\n"));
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

// The issue as found: 2017 typed as the year in the 2016 file was refused
// at 确认 with the caret put in 日, and the month clicked into took a digit
// beside what it held or dropped it without a word. Each part of the date
// clicked into selects what it holds; a month beyond 12 is refused as a
// month, what it held put back selected; a year not the file's is refused
// naming the file's year, the caret in the year with it selected.
TEST_F(DepreciationRun, TheDatesPartsAreTypedOverAndRefusedWhereTheyAreWrong)
{
    lxtest::UiScript ui;
    QStringList seen;
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        QLineEdit* year = lxtest::Edit(d, VoucherDialog::IDC_YEAR);
        QLineEdit* month = lxtest::Edit(d, VoucherDialog::IDC_MONTH);
        QLineEdit* day = lxtest::Edit(d, VoucherDialog::IDC_DAY);
        QApplication::setActiveWindow(&d);
        uitest::ClickNearEnd(month);
        seen << month->selectedText() + QLatin1Char('/') + month->text();
        uitest::Type(month, QStringLiteral("2"));
        uitest::ClickNearEnd(day);
        uitest::Type(day, QStringLiteral("28"));
        uitest::ClickNearEnd(month);
        uitest::Type(month, QStringLiteral("13"));
        seen << month->selectedText() + QLatin1Char('/') + month->text();
        uitest::Type(month, QStringLiteral("3"));
        uitest::ClickNearEnd(year);
        uitest::Type(year, QStringLiteral("2017"));
        TypeOver(lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS), QStringLiteral("0"));
        lxtest::Click(d, fw::IDOK);
        seen << (d.focusWidget() == year ? year->selectedText() : QStringLiteral("not in the year"));
        uitest::Type(year, QStringLiteral("2016"));
        seen << year->text() + month->text() + day->text();
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ui.ExpectMessage(QStringLiteral("月份应为1～12月，现在是“13”！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("时间不在本年度内！应为2016年。"), fw::IDOK);
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("计提固定资产折旧...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(seen.isEmpty());
    const QString opened = seen.first().section(QLatin1Char('/'), 1);
    EXPECT_EQ(seen, (QStringList{opened + QLatin1Char('/') + opened, QStringLiteral("2/2"), QStringLiteral("2017"),
                                 QStringLiteral("20160328")}));
    EXPECT_TRUE(Charged().isEmpty());
}

// The dialog opens on the calendar month; the month typed gets the number
// that follows the vouchers it already has.
TEST_F(DepreciationRun, TheNumberProposedIsTheNextFreeOneOfTheMonthTyped)
{
    // A month other than the calendar month the dialog opens on.
    lxtest::FixedClock clock(QDate(2016, 7, 14));
    const QString month = QStringLiteral("02");
    Purchase(month, QStringLiteral("0001"), QStringLiteral("171-01"), 12000, true);
    EXPECT_EQ(Run(month, QStringLiteral("凭证生成完毕！\n"
                                        "下列固定资产卡片没有原值（截至本期，其资产科目没有已复核的余额），不能计提折旧：\n"
                                        "171-02 车辆：资产科目没有余额\n"
                                        "171-03 设备：资产科目没有余额")),
              QStringLiteral("0002"));
    EXPECT_EQ(Charged(), (QStringList{month + QStringLiteral("|0002|501-01|1|200"),
                                      month + QStringLiteral("|0002|172-01|-1|200")}));
}

// A card stored with a life of 0, as earlier builds saved one, is charged
// nothing and named: each run charged its whole value (6,000 in April and
// again in a March run made afterwards, 12,000 on a 6,000 asset).
TEST_F(DepreciationRun, ACardWithALifeOfZeroIsNamedAndChargedNothing)
{
    OnlyCard(QStringLiteral("171-02"), QStringLiteral("201602"), 0, 1, QStringLiteral("172-02"));
    Purchase(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("171-02"), 6000, true);
    const QString named = QStringLiteral("未生成有效的会计分录行！\n"
                                         "下列固定资产卡片本期不计提折旧：\n"
                                         "171-02 车辆：使用年限(或总工作量)应大于零");
    Run(QStringLiteral("04"), named);
    Run(QStringLiteral("03"), named);
    EXPECT_TRUE(Charged().isEmpty());
}

// Earlier runs count whatever their month and whether or not they are
// reviewed: a February run after a reviewed March run of 220 on a card of
// 240 charges the 20 left (not 240), and an April run nothing; a card of
// 1,200 with 10 left after a reviewed 1,190 gets 10 in March and nothing in
// April while the March voucher awaits review (not 10 again).
TEST_F(DepreciationRun, NoRunChargesPastWhatRemainsWhateverItsOrderOrReview)
{
    // 240 over one year from February, twelve months an accrual: February
    // alone would charge the whole 240, March the 220 left of the year.
    OnlyCard(QStringLiteral("171-02"), QStringLiteral("201601"), 1, 12, QStringLiteral("172-02"));
    Purchase(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("171-02"), 240, true);
    Run(QStringLiteral("03"), QStringLiteral("凭证生成完毕！"));
    Review(QStringLiteral("03"), QStringLiteral("0001"));
    Run(QStringLiteral("02"), QStringLiteral("凭证生成完毕！"));
    Run(QStringLiteral("04"), QStringLiteral("未生成有效的会计分录行！\n"
                                        "下列固定资产卡片本期不计提折旧：\n"
                                        "171-02 车辆：已提足折旧"));
    EXPECT_EQ(Charged(), (QStringList{QStringLiteral("02|0001|501-01|1|20"), QStringLiteral("02|0001|172-02|-1|20"),
                                      QStringLiteral("03|0001|501-01|1|220"), QStringLiteral("03|0001|172-02|-1|220")}));

    // 1,200 over five years, 20 a month, 1,190 of it charged and reviewed.
    OnlyCard(QStringLiteral("171-03"), QStringLiteral("201512"), 5, 1, QStringLiteral("172-03"));
    Purchase(QStringLiteral("01"), QStringLiteral("0002"), QStringLiteral("171-03"), 1200, true);
    Book(QStringLiteral("01"), QStringLiteral("0003"), QStringLiteral("501-01"), QStringLiteral("172-03"), 1190, true,
         QStringLiteral("以前年度折旧"));
    Run(QStringLiteral("03"), QStringLiteral("凭证生成完毕！"), true);
    Run(QStringLiteral("04"), QStringLiteral("未生成有效的会计分录行！\n"
                                        "下列固定资产卡片本期不计提折旧：\n"
                                        "171-03 设备：已提足折旧"));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select TT,CER,MK,MY From P0 Where KNO='172-03' Order By TT,CER")),
              (QStringList{QStringLiteral("01|0003|4|1190"), QStringLiteral("03|0002|0|10")}));
}

// A second run of a month asks first; answered 是, it charges only what
// remains, which after a whole first run is nothing.
TEST_F(DepreciationRun, ASecondRunOfAMonthAnsweredYesChargesOnlyWhatRemains)
{
    OnlyCard(QStringLiteral("171-03"), QStringLiteral("201512"), 5, 1, QStringLiteral("172-03"));
    Purchase(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("171-03"), 1200, true);
    Book(QStringLiteral("01"), QStringLiteral("0002"), QStringLiteral("501-01"), QStringLiteral("172-03"), 1185, true,
         QStringLiteral("以前年度折旧"));
    Run(QStringLiteral("03"), QStringLiteral("凭证生成完毕！"));
    Run(QStringLiteral("03"),
        QStringLiteral("未生成有效的会计分录行！\n"
                       "下列固定资产卡片本期不计提折旧：\n"
                       "171-03 设备：已提足折旧"),
        true);
    EXPECT_EQ(Charged(), (QStringList{QStringLiteral("03|0001|501-01|1|15"), QStringLiteral("03|0001|172-03|-1|15")}));
}

// The cap is checked again where the voucher is written: a run stored by
// another user while this one was being made (here while its note about the
// shared account shows) leaves less to charge, and the voucher is refused
// whole rather than charge past the value.
TEST_F(DepreciationRun, ARunStoredMeanwhileByAnotherUserRefusesTheVoucher)
{
    // The house (12,000, 200 a month) and the car (6,000, 100 a month) share
    // 172-01, on which 5,950 is charged: the house gets its 200, the car the
    // 50 its value leaves over the account's balance.
    Purchase(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("171-01"), 12000, true);
    Purchase(QStringLiteral("01"), QStringLiteral("0002"), QStringLiteral("171-02"), 6000, true);
    Book(QStringLiteral("01"), QStringLiteral("0003"), QStringLiteral("501-01"), QStringLiteral("172-01"), 5950, true,
         QStringLiteral("以前年度折旧"));
    Year()->Execute(QStringLiteral("Delete From AST Where KNO='171-03'"));
    lxtest::UiScript ui;
    ui.WhileMessageShows([&](const QString& text) {
        if (text.startsWith(QStringLiteral("下列固定资产卡片共用累计折旧科目"))) {
            Book(QStringLiteral("03"), QStringLiteral("0009"), QStringLiteral("501-01"), QStringLiteral("172-01"), 5900,
                 false, QStringLiteral("计提03月折旧"));
        }
    });
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        TypeOver(lxtest::Edit(d, VoucherDialog::IDC_MONTH), QStringLiteral("03"));
        TypeOver(lxtest::Edit(d, VoucherDialog::IDC_DAY), QStringLiteral("28"));
        TypeOver(lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS), QStringLiteral("0"));
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ui.ExpectMessage(QStringLiteral("下列固定资产卡片共用累计折旧科目，其折旧按该科目的全部余额封顶，计提额可能偏少，请核对：\n"
                                    "172-01: 171-01, 171-02"),
                     fw::IDOK);
    ui.ExpectMessage(QStringLiteral("生成凭证期间，固定资产卡片或已提折旧有了变化（可能另一用户刚计提了折旧），"
                                    "凭证未保存，请重新计提折旧。"),
                     fw::IDOK);
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("计提固定资产折旧...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Charged(), (QStringList{QStringLiteral("03|0009|501-01|1|5900"), QStringLiteral("03|0009|172-01|-1|5900")}));
}

// Across the year's end: the next year's file carries what was charged,
// so that a January run charges the 20 left of the card of 240 and a second
// January run, answered 是, nothing (it charged 20 again).
TEST_F(DepreciationRun, TheNextYearCountsWhatThisYearCharged)
{
    OnlyCard(QStringLiteral("171-02"), QStringLiteral("201601"), 1, 12, QStringLiteral("172-02"));
    Purchase(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("171-02"), 240, true);
    Run(QStringLiteral("03"), QStringLiteral("凭证生成完毕！"));
    Review(QStringLiteral("03"), QStringLiteral("0001"));
    MakeNextYear(QStringLiteral("2016"), QStringLiteral("2017"), QString());

    // The next year: what was carried counts as charged.
    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2017")));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,MY From P0 Where MRY='上年结转' Order By KNO")),
              (QStringList{QStringLiteral("101|-240"), QStringLiteral("171-02|240"), QStringLiteral("172-02|-220"),
                           QStringLiteral("501-01|220")}));
    Run(QStringLiteral("01"), QStringLiteral("凭证生成完毕！"));
    Run(QStringLiteral("01"), kFullyCharged, true);
    EXPECT_EQ(Charged(), (QStringList{QStringLiteral("01|0001|501-01|1|20"), QStringLiteral("01|0001|172-02|-1|20")}));
}

// A charge the carry left out, awaiting review in the old year, still
// counts: the card of 240 fully charged in 2016 (220 reviewed, the 20 of a
// February run not) is charged nothing in 2017, nor in 2018 carried from
// 2017, though neither year's opening balance holds the 20 (2017 charged
// the 20 again, 260 on a card of 240). Reviewed and carried again later,
// the 20 is counted once.
TEST_F(DepreciationRun, AChargeTheCarryLeftOutStillCountsInTheYearsAfter)
{
    ChargeACardOf240AndCarryTheYear();

    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2017")));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,MY From P0 Where KNO='172-02'")),
              QStringList{QStringLiteral("172-02|-220")});
    Run(QStringLiteral("01"), kFullyCharged);
    EXPECT_TRUE(Charged().isEmpty());

    // 2018 made from 2017, whose opening rows lack the 20 as well.
    MakeNextYear(QStringLiteral("2017"), QStringLiteral("2018"), QString());
    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2018")));
    Run(QStringLiteral("01"), kFullyCharged);
    EXPECT_TRUE(Charged().isEmpty());

    // The February run reviewed in 2016 and the balances carried again
    // into 2017: the 20 is in its opening row now, and counted once.
    {
        CDaoDatabase first;
        ASSERT_TRUE(OpenDatabase(&first, yearFile));
        QString message;
        ASSERT_EQ(ReviewVoucher(message, QStringLiteral("02"), QStringLiteral("0001"), &first, QStringLiteral("101"),
                                app->DataTypes().first()->Modules()),
                  1)
            << message.toStdString();
    }
    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2017")), QStringLiteral("101"));
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_YEAR_END_TRANSFER, [](QDialog& d) {
            static_cast<YearEndTransferDialog&>(d).Groups()->SelectItemsByText({QStringLiteral("会计账余额")});
            lxtest::Click(d, fw::IDOK);
            lxtest::Click(d, fw::IDCANCEL);
        });
        ui.ExpectMessage(CarryQuestion(QStringLiteral("2016"), QString()), fw::IDYES);
        ui.ExpectMessage(fw::IDOK);
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("年末转账...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2017")));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,MY From P0 Where KNO='172-02'")),
              QStringList{QStringLiteral("172-02|-240")});
    Run(QStringLiteral("01"), kFullyCharged);
    EXPECT_TRUE(Charged().isEmpty());
}

// What a card was charged comes with it into the next year, so that moving
// an earlier year's file away (as old years are archived) charges nothing
// again. Two runs of 2016 on a card of 240 (220 reviewed, the 20 of a
// February run not) carried into 2017 and on into 2018; 2016.tvd then moved
// into another folder: the 2018 and 2017 runs charged the 20 again (260 on
// a card of 240) and said only "凭证生成完毕！".
TEST_F(DepreciationRun, AChargeLeftOutByTheCarryStillCountsOnceTheEarlierYearIsMovedAway)
{
    ChargeACardOf240AndCarryTheYear();
    MakeNextYear(QStringLiteral("2017"), QStringLiteral("2018"), QString());
    MoveAway(QStringLiteral("2016"));

    for (const QString& year : {QStringLiteral("2018"), QStringLiteral("2017")}) {
        SCOPED_TRACE(year.toStdString());
        Restart(QStringLiteral("tvd"), FileOf(year));
        Run(QStringLiteral("01"), kFullyCharged);
        EXPECT_TRUE(Charged().isEmpty());
    }
}

// A run the year before made after its carry into the next year is in
// neither the next year's opening rows nor what its cards carried: while
// the year before's file is there, it counts.
TEST_F(DepreciationRun, ARunTheYearBeforeMadeAfterItsCarryCountsWhileItsFileIsThere)
{
    OnlyCard(QStringLiteral("171-02"), QStringLiteral("201601"), 1, 12, QStringLiteral("172-02"));
    Purchase(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("171-02"), 240, true);
    Run(QStringLiteral("03"), QStringLiteral("凭证生成完毕！"));
    Review(QStringLiteral("03"), QStringLiteral("0001"));
    MakeNextYear(QStringLiteral("2016"), QStringLiteral("2017"), QString());
    Restart(QStringLiteral("tvd"), yearFile);
    Run(QStringLiteral("02"), QStringLiteral("凭证生成完毕！"));

    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2017")));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,nclj From AST")),
              QStringList{QStringLiteral("171-02|220")});
    Run(QStringLiteral("01"), kFullyCharged);
    EXPECT_TRUE(Charged().isEmpty());
}

// A card carried into its year by a build before cards carried what they
// were charged holds nothing of it: the year before's file says it while it
// is there, and once that file is moved away the run refuses, naming it,
// rather than charge the 20 the carry left out again.
TEST_F(DepreciationRun, ACardThatCarriedNothingNeedsTheYearBeforesFile)
{
    ChargeACardOf240AndCarryTheYear();

    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2017")));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,nclj From AST")),
              QStringList{QStringLiteral("171-02|240")});
    Year()->Execute(QStringLiteral("Update AST Set nclj=Null"));
    Run(QStringLiteral("01"), kFullyCharged);
    MoveAway(QStringLiteral("2016"));
    Run(QStringLiteral("01"),
        QStringLiteral("不能读取上一年度数据文件“%1”，未计提折旧：下列固定资产卡片以前年度提了多少折旧只记在"
                       "该文件中，请将它放回原处后再计提。\n171-02 车辆")
            .arg(FileOf(QStringLiteral("2016"))));
    EXPECT_TRUE(Charged().isEmpty());
}

// Three years of a card of 2,400 over two years, twelve months an accrual:
// 2016's 1,200 left unreviewed through the carry, 2017's 1,200 reviewed and
// carried into 2018; 2016.tvd moved away. The 2018 run charged 100 more,
// 2,500 on the card.
TEST_F(DepreciationRun, ACardChargedOverThreeYearsStopsAtItsValueWithTheFirstYearMovedAway)
{
    OnlyCard(QStringLiteral("171-01"), QStringLiteral("201512"), 2, 12, QStringLiteral("172-01"));
    Purchase(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("171-01"), 2400, true);
    Run(QStringLiteral("01"), QStringLiteral("凭证生成完毕！"));
    MakeNextYear(QStringLiteral("2016"), QStringLiteral("2017"),
                 QStringLiteral("下列凭证尚未复核，其金额不结转：\n"
                                "    01月  1张  借方合计 1,200.00\n"
                                "    合计  1张  借方合计 1,200.00\n"));

    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2017")));
    Run(QStringLiteral("01"), QStringLiteral("凭证生成完毕！"));
    EXPECT_EQ(Charged(), (QStringList{QStringLiteral("01|0001|501-01|1|1200"), QStringLiteral("01|0001|172-01|-1|1200")}));
    Review(QStringLiteral("01"), QStringLiteral("0001"));
    MakeNextYear(QStringLiteral("2017"), QStringLiteral("2018"), QString());
    MoveAway(QStringLiteral("2016"));

    Restart(QStringLiteral("tvd"), FileOf(QStringLiteral("2018")));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,MY From P0 Where KNO='172-01'")),
              QStringList{QStringLiteral("172-01|-1200")});
    Run(QStringLiteral("01"), QStringLiteral("未生成有效的会计分录行！\n"
                                        "下列固定资产卡片本期不计提折旧：\n"
                                        "171-01 房屋：已提足折旧"));
    EXPECT_TRUE(Charged().isEmpty());
}

} // namespace
