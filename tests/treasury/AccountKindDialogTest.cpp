// The key-subject dialogs: the list of roles and settings (952) and the edit
// dialog (930), driven as a user drives them.
#include "core/ParamRec.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasurySettings.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/treasury/TreasuryYear.h"
#include "treasury/AccountKindEditDialog.h"
#include "treasury/AccountKindList.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/RoleCombo.h"
#include "vouchers/VoucherStore.h"
#include "shell/Session.h"
#include "fiscal/TreasuryEdition.h"
#include "tests/ledger/ChartRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gmock/gmock.h>

#include <memory>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

class AccountKinds : public TreasuryYear {
protected:
    void OpenEdition(const QString& edition)
    {
        Open(edition);
        // Operator 102 of a new file holds the account rights.
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
    }
    void TearDown() override
    {
        dialog.reset();
        TreasuryYear::TearDown();
    }
    void Account(const QString& code, const QString& op = QStringLiteral("0"), const QString& k4 = QString())
    {
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                            "VALUES('%1','科目%1',1,'%2','0',1,'','','','','%3')")
                 .arg(code, op, k4));
    }
    AccountKindListDialog& List(int mode = AccountKindListDialog::Management, const QString& code = QString())
    {
        dialog = std::make_unique<AccountKindListDialog>(mode, code, Config(), LedgerItems(),
                                                         HasModuleRight(1, QStringLiteral("11")), &db, Module().SessionChartAccessFor());
        dialog->OnInitDialog();
        return *dialog;
    }
    QStringList Rows()
    {
        QStringList rows;
        AccountKindList* list = dialog->List();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            rows << list->GetItemText(i, 0) + QLatin1Char('|') + list->GetItemText(i, 1);
        }
        return rows;
    }
    void Select(int row)
    {
        AccountKindList* list = dialog->List();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            list->SetItemSelected(i, i == row);
        }
    }
    // Runs a list command, answering dialog 930 with the script.
    void Command(int id, std::function<void(AccountKindEditDialog&)> script)
    {
        lxtest::UiScript* current = ui.get();
        current->ExpectDialog(AccountKindEditDialog::IDD,
                              [script](QDialog& d) { script(static_cast<AccountKindEditDialog&>(d)); });
        fw::ExecuteCommand(dialog->List(), id);
    }
    static void Type(AccountKindEditDialog& d, int id, const QString& text)
    {
        lxtest::Control<QLineEdit>(d, id)->setText(text);
    }
    static void Ok(AccountKindEditDialog& d) { d.OnCommand(fw::IDOK); }
    static void Cancel(AccountKindEditDialog& d) { d.OnCommand(fw::IDCANCEL); }
    QString Structure(const QString& code)
    {
        return Texts(QStringLiteral("Select RTrim(OP)+'/'+CStr(DLF)+'/'+RTrim(K0)+','+RTrim(K1)+','+RTrim(K2)+','+"
                                    "RTrim(K3)+','+RTrim(K4) From Subt Where KNO='%1'")
                         .arg(code))
            .value(0);
    }
    QStringList Bindings()
    {
        QStringList lines;
        for (const ParamRec& row : lxtest::ParamRows(&db, lxtest::ParamsOf(9136), SortOrder::By("CSN").Then("CSVAL"))) {
            lines << QString::number(row.CsN) + QLatin1Char('=') + row.CsVal + QLatin1Char('/') + row.CsNa;
        }
        return lines;
    }
    void Posting(const QString& account, const QString& month = QStringLiteral("03"))
    {
        VoucherRecord h;
        h.T = QStringLiteral("2017") + month + QStringLiteral("15");
        h.TT = month;
        h.CER = QStringLiteral("0001");
        h.OPP = QStringLiteral("102");
        VoucherEntry debit;
        debit.summary = QStringLiteral("支出");
        debit.account = account;
        debit.direction = 1;
        debit.amount = 80;
        VoucherEntry credit = debit;
        credit.account = QStringLiteral("102");
        credit.direction = -1;
        ASSERT_EQ(InsertVoucher(h, {debit, credit}, &db), 1);
        Exec(QStringLiteral("INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                            "VALUES('%1','0001',1,'支出','%2','3101','801','9101',1,80,0,'0','%3','102','0','0','0')")
                 .arg(h.T, account, month));
    }

    std::unique_ptr<lxtest::UiScript> ui = std::make_unique<lxtest::UiScript>();
    std::unique_ptr<AccountKindListDialog> dialog;
};

TEST_F(AccountKinds, AQkdUnitBindsItsRolesEntersAVoucherAndKeepsItsBindings)
{
    OpenEdition(QStringLiteral("qkd"));
    for (const char* code : {"401", "501", "107", "2011", "102"}) {
        Account(QString::fromLatin1(code));
    }
    List();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("收、支、余、往来科目"));
    EXPECT_EQ(dialog->List()->SettingsRows(), 0);
    ASSERT_EQ(Rows().size(), 7);
    EXPECT_EQ(Rows()[0], QStringLiteral("|单位预外算收入"));

    // 1. Roles 0, 2 and 6, each unbound and so added.
    const struct {
        int row;
        const char* code;
    } bindings[] = {{0, "401"}, {2, "501"}, {6, "107"}};
    for (const auto& b : bindings) {
        Select(b.row);
        Command(ID_ITEM_MODIFY, [&](AccountKindEditDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("新增往来科目 ..."));
            EXPECT_FALSE(lxtest::Control<QCheckBox>(d, AccountKindEditDialog::IDC_KEPT_BY)->isVisibleTo(&d));
            Type(d, AccountKindEditDialog::IDC_CODE, QString::fromLatin1(b.code));
            Ok(d);
        });
    }
    EXPECT_THAT(Bindings(), ElementsAre("0=401/单位预外算收入", "2=501/单位预外算支出", "6=107/未支付额度"));
    EXPECT_EQ(Structure(QStringLiteral("401")), QStringLiteral("a/-1/0,8,,,9"));
    EXPECT_EQ(Structure(QStringLiteral("501")), QStringLiteral("a/1/3,8,,,9"));
    EXPECT_EQ(Structure(QStringLiteral("107")), QStringLiteral("a/-1/,8,,,9"));
    EXPECT_EQ(Rows()[2], QStringLiteral("501|科目501"));
    EXPECT_TRUE(dialog->List()->IsItemSelected(6));

    // 2. A voucher on the expenditure account.
    Posting(QStringLiteral("501"));

    // 3. The account for role 4 as well: refused, the dialog stays open.
    Select(4);
    Command(ID_ITEM_MODIFY, [&](AccountKindEditDialog& d) {
        ui->ExpectMessage(QStringLiteral("对应会计科目已被作它用或已按项目或单位核算！"), fw::IDOK);
        Type(d, AccountKindEditDialog::IDC_CODE, QStringLiteral("501"));
        Ok(d);
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->text(), QStringLiteral("501"));
        Cancel(d);
    });
    EXPECT_EQ(Structure(QStringLiteral("501")), QStringLiteral("a/1/3,8,,,9"));
    EXPECT_THAT(Bindings(), ElementsAre("0=401/单位预外算收入", "2=501/单位预外算支出", "6=107/未支付额度"));

    // 4. A user role added (the editor comes back until cancelled) and removed.
    Select(6);
    ui->ExpectDialog(AccountKindEditDialog::IDD, [](QDialog& d) {
        auto& edit = static_cast<AccountKindEditDialog&>(d);
        EXPECT_EQ(lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->text(), QStringLiteral("107"));
        lxtest::Edit(d, AccountKindEditDialog::IDC_NAME)->setText(QStringLiteral("往来'甲"));
        lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->setText(QStringLiteral("2011"));
        edit.OnCommand(fw::IDOK);
    });
    Command(ID_ITEM_NEW, [](AccountKindEditDialog& d) {
        EXPECT_EQ(lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->text(), QStringLiteral("2011"));
        d.OnCommand(fw::IDCANCEL);
    });
    ASSERT_EQ(Rows().size(), 8);
    EXPECT_EQ(Rows()[7], QStringLiteral("2011|往来'甲"));
    EXPECT_EQ(Structure(QStringLiteral("2011")), QStringLiteral("a/1/,8,,,9"));
    EXPECT_TRUE(dialog->List()->IsItemSelected(7));
    fw::ExecuteCommand(dialog->List(), ID_ITEM_DELETE);
    EXPECT_EQ(Rows().size(), 7);
    EXPECT_TRUE(dialog->List()->IsItemSelected(6));
    EXPECT_EQ(Structure(QStringLiteral("2011")), QStringLiteral("0/1/,,,,"));

    // 5. Reopened, the file keeps the bindings.
    dialog.reset();
    app.SetYearDatabase(nullptr);
    db.Close();
    ASSERT_TRUE(OpenDatabase(&db, path));
    app.SetYearDatabase(&db);
    List();
    EXPECT_THAT(Rows().mid(0, 3), ElementsAre("401|科目401", "|统筹收入", "501|科目501"));
    EXPECT_EQ(Rows()[6], QStringLiteral("107|未支付额度"));
}

TEST_F(AccountKinds, ThePickerTakesOnlyAMultiDimensionalAccountKeptByUnit)
{
    OpenEdition(QStringLiteral("tvd"));
    Account(QStringLiteral("2011"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("2012"), QStringLiteral("a"));
    Account(QStringLiteral("2013"));
    for (const char* code : {"2011", "2012", "2013"}) {
        lxtest::PutParam(&db, 9136, 100, QStringLiteral("往来"), QLatin1String(code));
    }
    List(AccountKindListDialog::Picker, QStringLiteral("2012"));
    // No settings rows in picker mode: the roles, then the user roles.
    EXPECT_EQ(dialog->List()->SettingsRows(), 0);
    EXPECT_EQ(Rows().size(), 17);
    EXPECT_TRUE(dialog->List()->IsItemSelected(15));
    EXPECT_FALSE(dialog->ValidateOK());
    Select(16);
    EXPECT_FALSE(dialog->ValidateOK());
    Select(14);
    EXPECT_TRUE(dialog->ValidateOK());
    EXPECT_EQ(dialog->ResultCode(), QStringLiteral("2011"));
}

TEST_F(AccountKinds, TheCarrierUnitMustBeAnUnusedLeafUnitOfThisLevel)
{
    OpenEdition(QStringLiteral("tvd"));
    ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','本单位','','')",
             "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','二单位','','')",
             "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','下级','','')",
             "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "VALUES('0001','9102','经费','1','','','','','','1','0','')"});
    List();
    EXPECT_THAT(Rows().mid(0, 2), ElementsAre("|本级收入承载单位", "|地方财政收入科目"));
    const struct {
        const char* code;
        const char* refusal;
    } refused[] = {{"201", "该单位不是本级单位！"},
                   {"", "该单位不是末级单位！"},
                   {"1'9", "该单位不存在！"},
                   {"102", "该单位已在使用！"}};
    Select(0);
    ui->ExpectDialog(AccountKindEditDialog::IDD, [&](QDialog& d) {
        auto& edit = static_cast<AccountKindEditDialog&>(d);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("设置本级收入承载单位 ..."));
        for (const auto& r : refused) {
            ui->ExpectMessage(QString::fromUtf8(r.refusal), fw::IDOK);
            lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->setText(QString::fromUtf8(r.code));
            edit.OnCommand(fw::IDOK);
            EXPECT_EQ(edit.result(), 0) << r.code;
        }
        lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->setText(QStringLiteral("101"));
        edit.OnCommand(fw::IDOK);
    });
    fw::ExecuteCommand(dialog->List(), ID_ITEM_MODIFY);
    EXPECT_THAT(Params(9140), ElementsAre("1|本级收入承载单位|9101"));
    EXPECT_EQ(Rows()[0], QStringLiteral("101|本级收入承载单位"));

    // The local fiscal income code as typed; deleting it clears the row.
    Select(1);
    Command(ID_ITEM_MODIFY, [](AccountKindEditDialog& d) {
        lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->setText(QStringLiteral("0101"));
        d.OnCommand(fw::IDOK);
    });
    EXPECT_THAT(Params(9140), ElementsAre("1|本级收入承载单位|9101", "2|地方财政收入科目|0101"));
    Select(1);
    fw::ExecuteCommand(dialog->List(), ID_ITEM_DELETE);
    EXPECT_THAT(Params(9140), ElementsAre("1|本级收入承载单位|9101"));

    // Own income entered: the carrier unit stays.
    Exec(QStringLiteral("INSERT INTO PM(KNO,KNO0,KNO4,JC) VALUES('401','0101','9101','0')"));
    Select(0);
    Command(ID_ITEM_MODIFY, [&](AccountKindEditDialog& d) {
        ui->ExpectMessage(QStringLiteral("已有收入凭证或账簿数据！"), fw::IDOK);
        EXPECT_EQ(lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->text(), QStringLiteral("101"));
        d.OnCommand(fw::IDOK);
        d.OnCommand(fw::IDCANCEL);
    });
    EXPECT_THAT(Params(9140), ElementsAre("1|本级收入承载单位|9101"));
    // Named by a slip, it cannot be deleted.
    Exec(QStringLiteral("INSERT INTO YsMoney(Fs,DH,KNO,KNO4) VALUES('0','00001','501','9101')"));
    ui->ExpectMessage(QStringLiteral("该单位已在使用！"), fw::IDOK);
    fw::ExecuteCommand(dialog->List(), ID_ITEM_DELETE);
    EXPECT_EQ(Params(9140).size(), 1);
}

TEST_F(AccountKinds, ARefusedRebindingKeepsTheDialogOpenAndTheFileAsItWas)
{
    OpenEdition(QStringLiteral("tvd"));
    Account(QStringLiteral("301"), QStringLiteral("a"), QStringLiteral("9"));
    lxtest::PutParam(&db, 9136, 4, "预算结余", "301");
    Posting(QStringLiteral("301"));
    List();
    Select(2 + 4);
    Command(ID_ITEM_MODIFY, [&](AccountKindEditDialog& d) {
        ui->ExpectMessage(QStringLiteral("此科目已有余额或发生额！"), fw::IDOK);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设置收、支、余、往来科目 ..."));
        auto* keptBy = lxtest::Control<QCheckBox>(d, AccountKindEditDialog::IDC_KEPT_BY);
        ASSERT_TRUE(keptBy->isChecked());
        // Referenced by a voucher, the structure cannot be chosen.
        EXPECT_FALSE(keptBy->isEnabled());
        keptBy->setChecked(false);
        d.OnCommand(fw::IDOK);
        EXPECT_EQ(d.result(), 0);
        EXPECT_FALSE(keptBy->isChecked());
        d.OnCommand(fw::IDCANCEL);
    });
    EXPECT_EQ(Structure(QStringLiteral("301")), QStringLiteral("a/1/,,,,9"));
    EXPECT_THAT(Bindings(), ElementsAre("4=301/预算结余"));
}

TEST_F(AccountKinds, BadCodesAndAChangeByAnotherUserAreRefused)
{
    OpenEdition(QStringLiteral("qkd"));
    Account(QStringLiteral("501"));
    Account(QStringLiteral("502"));
    List();
    Select(3);
    ui->ExpectDialog(AccountKindEditDialog::IDD, [&](QDialog& d) {
        auto& edit = static_cast<AccountKindEditDialog&>(d);
        for (const char* code : {"", "509", "501' Or '1'='1"}) {
            ui->ExpectMessage(QStringLiteral("应指定一个存在的会计科目！"), fw::IDOK);
            lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->setText(QString::fromUtf8(code));
            edit.OnCommand(fw::IDOK);
            EXPECT_EQ(edit.result(), 0) << code;
        }
        edit.OnCommand(fw::IDCANCEL);
    });
    fw::ExecuteCommand(dialog->List(), ID_ITEM_MODIFY);
    EXPECT_TRUE(Bindings().isEmpty());
    EXPECT_EQ(Structure(QStringLiteral("501")), QStringLiteral("0/1/,,,,"));

    // Bound, then rebound by someone else while the editor is open.
    ASSERT_TRUE([&] {
        KeySubjectRole role;
        role.LoadByRole(3, QString(), Config().Policies().roles, &db);
        role.m_subject.Code() = QStringLiteral("501");
        return role.Save(&db);
    }());
    dialog->List()->Reload();
    Select(3);
    ui->ExpectDialog(AccountKindEditDialog::IDD, [&](QDialog& d) {
        auto& edit = static_cast<AccountKindEditDialog&>(d);
        ParamRec().SetValue(9136, 3, QStringLiteral("502"), &db);
        ui->ExpectMessage(QStringLiteral("账簿记录出现了变化，不能修改！"), fw::IDOK);
        edit.OnCommand(fw::IDOK);
        EXPECT_EQ(edit.result(), 0);
        edit.OnCommand(fw::IDCANCEL);
    });
    fw::ExecuteCommand(dialog->List(), ID_ITEM_MODIFY);
    EXPECT_THAT(Bindings(), ElementsAre("3=502/政府调剂支出"));
}

// A code typed longer than an account's code is taken as typed and refused
// at 确认 with the length, never cut to an account that exists.
TEST_F(AccountKinds, ACodeTypedLongerThanAnAccountsIsRefusedWithTheLength)
{
    OpenEdition(QStringLiteral("qkd"));
    const QString longest = QStringLiteral("501") + QString(22, QLatin1Char('1'));
    Account(QStringLiteral("501"));
    Account(longest);
    List();
    Select(3);
    ui->ExpectDialog(AccountKindEditDialog::IDD, [&](QDialog& d) {
        auto& edit = static_cast<AccountKindEditDialog&>(d);
        QLineEdit* code = lxtest::Edit(d, AccountKindEditDialog::IDC_CODE);
        uitest::TypeOver(code, longest + QLatin1Char('1'));
        EXPECT_EQ(code->text(), longest + QLatin1Char('1'));
        ui->ExpectMessage(QStringLiteral("科目太长：最多25个字符，现在有26个！"), fw::IDOK);
        lxtest::Click(d, fw::IDOK);
        EXPECT_EQ(edit.result(), 0);
        EXPECT_EQ(d.focusWidget(), code);
        edit.OnCommand(fw::IDCANCEL);
    });
    fw::ExecuteCommand(dialog->List(), ID_ITEM_MODIFY);
    EXPECT_TRUE(ui->Done()) << ui->Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Bindings().isEmpty());
}

TEST_F(AccountKinds, AChartThatCannotBeReadIsShownBeforeTheRefusal)
{
    OpenEdition(QStringLiteral("qkd"));
    Account(QStringLiteral("501"));
    List();
    Select(3);
    ui->ExpectDialog(AccountKindEditDialog::IDD, [&](QDialog& d) {
        auto& edit = static_cast<AccountKindEditDialog&>(d);
        Exec(QStringLiteral("DROP TABLE Subt"));
        ui->ExpectMessage(QStringLiteral("错误1：\nSelect CLAS,DLF,DLW,KNO,NA,OP,FZ,FZN,DL,K0,K1,K2,K3,K4 From Subt "
                                         "Where KNO='501' "),
                          fw::IDOK)
            .ExpectMessage(QStringLiteral("应指定一个存在的会计科目！"), fw::IDOK);
        lxtest::Edit(d, AccountKindEditDialog::IDC_CODE)->setText(QStringLiteral("501"));
        edit.OnCommand(fw::IDOK);
        EXPECT_EQ(edit.result(), 0);
        edit.OnCommand(fw::IDCANCEL);
    });
    fw::ExecuteCommand(dialog->List(), ID_ITEM_MODIFY);
    EXPECT_TRUE(Bindings().isEmpty());
}

// The bindings and the treasury's tables count as uses of an account.
TEST_F(AccountKinds, ABoundAccountIsInUse)
{
    OpenEdition(QStringLiteral("tvd"));
    Account(QStringLiteral("501"));
    Account(QStringLiteral("502"));
    lxtest::PutParam(&db, 9136, 2, "", "501");
    // The records as the treasury module's windows make them.
    CZwSubt bound = ledgertest::ChartRecord(Module());
    bound.Code() = QStringLiteral("501");
    EXPECT_TRUE(bound.IsReferencedAnywhere(&db));
    CZwSubt free = ledgertest::ChartRecord(Module());
    free.Code() = QStringLiteral("502");
    EXPECT_FALSE(free.IsReferencedAnywhere(&db));
    Exec(QStringLiteral("INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                        "VALUES('0001','9101','经费','1','','','','','','1','0','502')"));
    EXPECT_TRUE(free.IsReferencedAnywhere(&db));
}

} // namespace
} // namespace treasurytest

namespace treasurytest {
namespace {

TEST_F(AccountKinds, TheRoleComboOffersTheBoundMultiDimensionalAccountsOfSlipRoles)
{
    OpenEdition(QStringLiteral("tvd"));
    Account(QStringLiteral("401"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("501"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("301"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("105"));
    Account(QStringLiteral("2011"), QStringLiteral("A"), QStringLiteral("9"));
    lxtest::PutParams(&db, {lxtest::Param(9136, 0, "", "401"), lxtest::Param(9136, 2, "", "501"),
                            lxtest::Param(9136, 4, "", "301"), lxtest::Param(9136, 8, "", "105"),
                            lxtest::Param(9136, 12, "", "2012"), lxtest::Param(9136, 100, "往来甲", "2011")});
    QComboBox combo;
    combo.addItem(QStringLiteral("旧"));
    EXPECT_EQ(FillRoleCombo(&combo, Config().Policies().roles, &db), 15);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) {
        items << combo.itemText(i);
    }
    // Role 12 keeps its fixed multi-dimensional structure with its code.
    EXPECT_THAT(items, ElementsAre("501 科目501", "2012 预算未支付额度", "2011 往来甲"));
}

} // namespace
} // namespace treasurytest
