// A refusal says why, where the user could not find it out: the
// depreciation run names the cards without a cost (tvd); the lower units'
// income export says what it takes, the income-file wizard names every
// role it lacks before it asks anything, an indicator document without its
// text says so when printed (gkd); 文件 › 新建 and 打开 without a chosen
// form say that one is to be chosen. Reached through the menus.
#include "budget/CYsZbDoc2.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "core/DatabaseAccess.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/PrintFixtures.h"
#include "vouchers/VoucherDialog.h"

#include <QDir>
#include <QLineEdit>

namespace {

class LedgerRefusals : public producttest::ConfigurationScenario {
protected:
    LedgerRefusals() : ConfigurationScenario(QStringLiteral("折旧单位"), QStringLiteral("tvd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"171", "固定资产"}, {"171-01", "房屋"}, {"171-02", "车辆"},
                                         {"172", "累计折旧"}, {"172-01", "房屋折旧"}, {"501", "管理费用"},
                                         {"501-01", "折旧费"}, {"101", "现金"}}) {
            Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                           "Values(?,?,?,'0','0','','0',1,0,'','','','','')"),
                            dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name), int(QString::fromLatin1(code).count('-') + 1)});
        }
        // Two cards: the house's purchase voucher is not reviewed yet, the car has none.
        for (const auto& [line, account, side] : {std::tuple{1, "171-01", 1}, {2, "101", -1}}) {
            Year()->Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                           "Values('20160105','0001',?,'','购入',?,?,12000,0,'0','01','102','0','0')"),
                            dbFailOnError, {line, QString::fromLatin1(account), side});
        }
        for (const char* card : {"171-01", "171-02"}) {
            Year()->Execute(QStringLiteral("Insert Into AST(KNO,MO,ZO,BT,K,uy,zy,zt) Values(?,'172-01','501-01',"
                                           "'201512','0',5,0,1)"),
                            dbFailOnError, {QString::fromLatin1(card)});
        }
        GrantModule(1);
    }
};

TEST_F(LedgerRefusals, TheDepreciationRunNamesTheCardsWithoutACostAndWhy)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
        lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(QStringLiteral("01"));
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("28"));
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        lxtest::Click(d, fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("未生成有效的会计分录行！\n"
                                    "下列固定资产卡片没有原值（截至本期，其资产科目没有已复核的余额），不能计提折旧：\n"
                                    "171-01 房屋：购入凭证尚未复核\n"
                                    "171-02 车辆：资产科目没有余额"),
                     fw::IDOK);
    ASSERT_TRUE(ChooseCommand(ID_DEPRECIATION));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From P0 Where KNO='172-01'")), 0);
}

TEST_F(LedgerRefusals, NewAndOpenWithoutAChosenFormSaySo)
{
    CLxTemplateList* list = ShowModule(1);
    ASSERT_TRUE(list);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        list->SetItemSelected(row, false);
    }
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("请先在文档模板目录中选定一个文档！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("请先在文档模板目录中选定一个文档！"), fw::IDOK);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_NEW));
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_OPEN));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

class TreasuryRefusals : public producttest::ConfigurationScenario {
protected:
    TreasuryRefusals() : ConfigurationScenario(QStringLiteral("国库拒绝单位"), QStringLiteral("gkd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"00101", "税收"}, {"20101", "上划税收"}, {"91", "本级"},
                                         {"9101", "本级机关"}, {"92", "下级"}, {"9201", "一乡"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        GrantModule(1);
        GrantModule(12);
        ShowModule(1);
    }
};

// The unit's own upward-remitted income of May is no lower unit's: the
// export of the lower units finds nothing and says what it takes.
TEST_F(TreasuryRefusals, TheLowerUnitsIncomeExportSaysWhatItTakes)
{
    Year()->Execute(QStringLiteral("Insert Into PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                                   "Values('20160531','05','0 00',1,'','20101','9101',-1,300,0,'0','0','4','102','0')"));
    const QString out = lxtest::MakeTempDir(QStringLiteral("ownincome"));
    lxtest::UiScript ui;
    ExpectLowerIncomeExport(ui, QStringLiteral("05"), out);
    ui.ExpectMessage(QStringLiteral("没有卸出数据！\n以下1个单位的数据没有卸出：\n一乡\t\n"
                                    "（卸出的是所选下级单位当月的收入数据：从下级单位年度文件汇入的，或在“收入数据”的"
                                    "下级单位收入表中录入的；本单位自己的收入不卸出。）"),
                     fw::IDOK);
    ASSERT_TRUE(ChooseCommand(ID_DATA_SUMMATION));
    EXPECT_TRUE(ui.Done());
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

// Without the current and income accounts bound, loading the upper level's
// income file names every one of them at once, before a file is asked for.
TEST_F(TreasuryRefusals, TheIncomeFileWizardNamesEveryMissingRoleFirst)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("未设置预算与上级往来会计科目！\n未设置基金与上级往来会计科目！\n"
                                    "未设置一般预算收入会计科目！\n未设置基金预算收入会计科目！"),
                     fw::IDOK);
    ASSERT_TRUE(ChooseCommand(ID_LOAD_INCOME_DATA));
    EXPECT_TRUE(ui.Done());
}

// An indicator document whose text holds no addressee and date lines
// cannot be laid out for its notice; the refusal names the text.
TEST_F(TreasuryRefusals, AnIndicatorDocumentWithoutItsTextSaysWhatItLacksWhenPrinted)
{
    Year()->Execute(QStringLiteral("Insert Into YsZbDir(DH,LB,WNZ,WNO,Mry,TT,T,OPNO0,OPNO2) Values('00001','20','财预',"
                                   "12,'年初指标','01','20160105','102','')"));
    Year()->Execute(QStringLiteral("Insert Into YsZb(DH,RN,LB,KNO0,KNO1,KNO4,JC,TT,MY,MK) Values('00001',0,'20','32001',"
                                   "'801','9201','0','01',500,'0')"));
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("notext"))).filePath(QStringLiteral("doc.pdf"));
    lxtest::PdfPrintHost host(pdf);
    lxtest::UiScript ui;
    OpenForm(CYsZbDoc2::kTemplate, 0, ui, [](lxtest::UiScript& asked) {
        asked.ExpectDialog(IndicatorDocFilterDialog::IDD, [](QDialog& d) {
            auto& list = static_cast<IndicatorDocListDialog&>(d);
            list.List()->SelectNumbers({QStringLiteral("00001")});
            list.List()->OnContextMenu(list.List()->mapToGlobal(QPoint(20, 20)));
            d.reject();
        });
        asked.ExpectPopupMenu(QStringLiteral("套打指标文书"));
        asked.ExpectMessage(QStringLiteral("无法分页！\n文件正文不足3行：首行为主送单位，末两行为发文单位和落款日期。"),
                            fw::IDOK);
    }, true);
    EXPECT_TRUE(ui.Done());
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
