// The treasury edition's income vouchers: the settlement of the lower units'
// income, the load of an income file from the level above, and the two
// year files of an upper and a lower unit between which the file travels.
#include "tests/treasury/SlipYear.h"

#include "budget/IndicatorRow.h"
#include "core/ParamRec.h"
#include "core/TableDeclaration.h"
#include "fiscal/CCkKm.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasurySettings.h"
#include "platform/fw/ModalSeam.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "treasury/BankAccountRow.h"
#include "treasury/IncomeVoucherWizards.h"
#include "treasury/CZbRptDoc.h"
#include "treasury/LowerUnitIncomeExport.h"
#include "treasury/ReportOpenDialog.h"
#include "treasury/SlipQuota.h"
#include "ui/UserMessageBox.h"
#include "tests/vouchers/SessionVoucherMaker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests enter rows in PM, bind accounts to roles and run a wizard whose dialog and boxes are
// answered by a UiScript prepared beforehand. The outcome is read back from P0, which holds the
// voucher's lines, and from PM, which holds its detailed rows. Helpers work on whichever year file
// db has open, and the scenario test uses this to switch from the upper to the lower unit.
class IncomeWizards : public SlipYear {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("tvd"));
        if (HasFatalFailure()) {
            return;
        }
        // Maker passes this year on to the load wizard, and Fill types 2017 into the voucher
        // dialog, so the two have to agree.
        app.GetOperEnv().SetYear(2017);
        Items();
    }
    // The application's operator and year, as it opens the load.
    VoucherMaker Maker() { return {app.GetOperEnv().GetOperatorNo(), app.GetOperEnv().GetYear()}; }
    // Kept apart from SetUp because the scenario test fills a second year file with the same items
    // and units.
    void Items()
    {
        // Items begin with 0 for general income, 1 for fund income and 2 for income passed upward;
        // units begin with 9. Here 9101 is the unit's own carrier, and 9201 and 9202 are the lower
        // units below 92.
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('00101','税收','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('10102','基金','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('20101','上划','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','本级','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('92','下级','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','甲单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9202','乙单位','','')"});
    }
    // Income accounts kept by unit (or not), settlement and higher accounts.
    void Roles(bool byUnit)
    {
        // The roles come in pairs, general before fund: 0 and 1 for income, 6 and 7 for the
        // accounts with lower units, 10 and 11 for those with the higher unit. Only the two income
        // accounts change with byUnit, which gives them a 9 in place of an empty string.
        Account(QStringLiteral("401"), QStringLiteral("一般预算收入"), byUnit ? QStringLiteral("9") : QString());
        Bind(0, QStringLiteral("401"));
        Account(QStringLiteral("402"), QStringLiteral("基金预算收入"), byUnit ? QStringLiteral("9") : QString());
        Bind(1, QStringLiteral("402"));
        Account(QStringLiteral("211"), QStringLiteral("预算与下级往来"), QString());
        Bind(6, QStringLiteral("211"));
        Account(QStringLiteral("212"), QStringLiteral("基金与下级往来"), QString());
        Bind(7, QStringLiteral("212"));
        Account(QStringLiteral("213"), QStringLiteral("预算与上级往来"), QString());
        Bind(10, QStringLiteral("213"));
        Account(QStringLiteral("214"), QStringLiteral("基金与上级往来"), QString());
        Bind(11, QStringLiteral("214"));
        // The carrier is stored whether or not the accounts are kept by unit, so a test for an
        // unset carrier has to delete it again.
        lxtest::PutParam(&db, 9140, 1, "本级收入承载单位", "9101");
    }
    // Enters one income row for May, always with direction -1. The default cer "0 00" marks a row
    // that belongs to no voucher; a number such as 0001 makes it part of one.
    void Lower(const QString& unit, const QString& item, const QString& account, double amount,
               const QString& cer = QStringLiteral("0 00"))
    {
        Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                            "VALUES('20170531','05',%1,1,%2,%3,%4,-1,%5,0,'1','0','4','102','0')")
                 .arg(SqlQuote(cer), SqlQuote(account), SqlQuote(item), SqlQuote(unit))
                 .arg(amount));
    }
    // Answers the voucher dialog as a user would, with the 31st of the given month in 2017 and no
    // attachments.
    static void Fill(QDialog& d, const QString& month, const QString& number)
    {
        lxtest::Edit(d, VoucherDialog::IDC_YEAR)->setText(QStringLiteral("2017"));
        lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(month);
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("31"));
        lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->setText(number);
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
        lxtest::Click(d, fw::IDOK);
        // When the dialog's own check refuses the entries, OK leaves it open. It is then
        // cancelled, or the modal call would never return; a refused settlement therefore ends
        // with IDCANCEL.
        if (d.isVisible()) {
            d.reject();
        }
    }
    // Runs the settlement of May as voucher 0020. The dialog and the boxes are queued before
    // DoModal, because that call returns only when everything has been answered, and Done then
    // checks that each expected box really came.
    int Settle(const QList<std::pair<QString, int>>& messages)
    {
        LowerIncomeVoucherWizard wizard(QStringLiteral("05"), &db, lxtest::SessionVoucherMaker(), Config().Policies().roles);
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) { Fill(d, QStringLiteral("05"), QStringLiteral("0020")); });
        for (const auto& [text, answer] : messages) {
            ui.ExpectMessage(text, answer);
        }
        const int result = wizard.DoModal();
        EXPECT_TRUE(ui.Done());
        return result;
    }
    // Gives the lines of a voucher as summary, account, direction and amount, in stored order. A
    // direction of 1 is a debit and -1 a credit.
    QStringList Lines(const QString& number)
    {
        return Texts(QStringLiteral("Select RTrim(MRY)+'/'+RTrim(KNO)+'/'+CStr(F)+'/'+Format(MY,'0.00') From P0 Where Cer='%1' "
                                    "Order By RN")
                         .arg(number));
    }
    // Adds the item and the unit to what Lines shows, since PM keeps the detail behind each line.
    // The condition Jc='0' leaves out the rows entered by Lower, which have JC 1, so only rows
    // booked by a wizard are returned.
    QStringList Journal(const QString& cer)
    {
        return Texts(QStringLiteral("Select RTrim(Mry)+'/'+RTrim(KNO)+'/'+RTrim(KNO0)+'/'+RTrim(KNO4)+'/'+CStr(F)+'/'+"
                                    "Format(MY,'0.00') From PM Where Cer='%1' And Jc='0' Order By RN")
                         .arg(cer));
    }
    // "name|实际数" of each row of May's income statement by item, opened
    // through its query dialog with the unreviewed vouchers included.
    QStringList StatementFigures()
    {
        // The document is used without a window. Its database and flag are set before the query
        // parameters are initialised, and the dialog's answers are queued before
        // AskQueryParameters opens it.
        CZbRptDoc doc(Config(), LedgerItems());
        doc.m_pDatabase = &db;
        doc.m_nFlag = CZbRptDoc::kTemplate;
        doc.InitQueryParameters();
        lxtest::UiScript ui;
        ui.ExpectDialog(ReportOpenDialog::IDD, [](QDialog& d) {
            // The list counts from 0, so index 4 is May.
            lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_MONTH)->setCurrentIndex(4);
            lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_KIND)->setCurrentIndex(1);
            lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_INDEX)->setCurrentIndex(0);
            lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_LEVEL)->setCurrentIndex(2);
            lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_AMOUNT_UNIT)->setCurrentIndex(1);
            lxtest::Control<QCheckBox>(d, ReportOpenDialog::IDC_UNREVIEWED)->setChecked(true);
            lxtest::Click(d, fw::IDOK);
        });
        EXPECT_TRUE(doc.AskQueryParameters(0));
        // The columns are defined first, then filled, then formatted. Formatting puts commas into
        // the figures, which are taken out again below.
        doc.BuildDefinition();
        doc.LoadRows();
        doc.FormatNumberColumns();
        EXPECT_TRUE(ui.Done());
        const int name = doc.FindShownColumn(CZbRptDoc::kNameColumn);
        int actual = -1;
        // The column is found by the start of its formula and not by a fixed position. The loop
        // runs over the shown columns and goes through m_shownMap to reach the definition, since
        // the two are numbered differently.
        for (int c = 0; c < doc.m_nShown; ++c) {
            if (doc.m_definition.m_columns.value(doc.m_shownMap.value(c)).sFormula.startsWith(QStringLiteral("实际数/"))) {
                actual = c;
            }
        }
        // Not fatal: if the column is not found, value(-1) yields empty texts and the comparison
        // in the test fails without a crash.
        EXPECT_GE(actual, 0);
        QStringList rows;
        for (const QStringList& row : doc.m_rows) {
            rows << row.value(name).trimmed() + u'|' + QString(row.value(actual)).remove(u',');
        }
        return rows;
    }
    // Writes an income file as it would arrive from the level above. Each entry of rows is a ready
    // SQL value list such as "'00101',100", put into the statement unchanged, so the caller does
    // the quoting.
    QString WriteFile(const QString& name, const QStringList& rows)
    {
        const QString folder = root + QStringLiteral("/上级文件");
        QDir().mkpath(folder);
        const QString file = folder + QLatin1Char('/') + name;
        CDaoDatabase income;
        EXPECT_TRUE(CreateDatabase(&income, file));
        IncomeFileTable().Create(&income);
        for (const QString& row : rows) {
            income.Execute(QStringLiteral("Insert Into Xjsr(KNO,MY) Values(%1)").arg(row));
        }
        income.Close();
        return file;
    }
};

// The two general rows, 100 and 50, give one debit of 150.00 on the carrier 9101 and one credit
// for each lower unit. The fund row of 30 does the same on 402. Debits and credits stay on the
// same income account, so only the unit changes.
TEST_F(IncomeWizards, SettlementKeptByUnitMovesIncomeFromTheCarrierToEachLowerUnit)
{
    Roles(true);
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), QStringLiteral("401"), 100);
    Lower(QStringLiteral("9202"), QStringLiteral("00101"), QStringLiteral("401"), 50);
    // A reported row counts too; a fund row books on the fund accounts.
    Lower(QStringLiteral("9202"), QStringLiteral("10102"), QStringLiteral("402"), 30, QStringLiteral("0001"));
    // The wizard returns IDOK only after the voucher is made, which the single box confirms.
    EXPECT_EQ(Settle({{QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    EXPECT_THAT(Journal(QStringLiteral("0020")),
                ElementsAre("应转出本月下级单位收入/401/00101/9101/1/150.00", "本月收入/401/00101/9201/-1/100.00",
                            "本月收入/401/00101/9202/-1/50.00", "应转出本月下级单位收入/402/10102/9101/1/30.00",
                            "本月收入/402/10102/9202/-1/30.00"));
    EXPECT_THAT(Lines(QStringLiteral("0020")),
                ElementsAre("应转出本月下级单位收入/401/1/150.00", "应转出本月下级单位收入/402/1/30.00",
                            "本月收入/401/-1/150.00", "本月收入/402/-1/30.00"));
    // The register ties month 05 to voucher 0020.
    EXPECT_THAT(Params(LowerIncomeVoucherWizard::kRegister), ElementsAre("5|05|0020"));
}

// The income accounts carry no unit here, so the carrier plays no part. Both rows of 9201 merge
// into 100 + 20 = 120.00: the debit on 401 names the item but no unit, the credit on 211 names the
// unit but no item. The fund income goes to 212 in the same way.
TEST_F(IncomeWizards, SettlementNotKeptByUnitCreditsTheCurrentAccountsPerUnit)
{
    Roles(false);
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), QStringLiteral("401"), 100);
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), QStringLiteral("401"), 20);
    Lower(QStringLiteral("9202"), QStringLiteral("10102"), QStringLiteral("402"), 30);
    EXPECT_EQ(Settle({{QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    EXPECT_THAT(Journal(QStringLiteral("0020")),
                ElementsAre("应转出本月下级单位收入/401/00101//1/120.00", "本月收入/211//9201/-1/120.00",
                            "应转出本月下级单位收入/402/10102//1/30.00", "本月收入/212//9202/-1/30.00"));
}

TEST_F(IncomeWizards, SettlementRefusals)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString message;
    };
    // The order of the cases follows the order of the checks. Each one sets up just enough to pass
    // the earlier checks: the second binds only role 6, the third has all accounts but loses the
    // carrier, and the fourth has everything except income rows.
    const QList<Case> cases = {
        {"no settlement account", [] {}, QStringLiteral("未设置预算与下级往来会计科目！")},
        {"no fund settlement account", [this] {
             Account(QStringLiteral("211"), QStringLiteral("往来"), QString());
             Bind(6, QStringLiteral("211"));
         }, QStringLiteral("未设置基金与下级往来会计科目！")},
        {"no carrier unit", [this] {
             Roles(true);
             ParamRec().DeleteAll(9140, &db);
         }, QStringLiteral("未设置本级收入承载单位！")},
        {"nothing to settle", [this] { Roles(true); }, QStringLiteral("未生成有效的会计分录行！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one database, so the parameters and accounts left by the previous case
        // are removed first; otherwise its bindings would satisfy a check that should refuse.
        lxtest::DeleteParams(&db, lxtest::ParamsOf(9136) || lxtest::ParamsOf(9140));
        Exec(QStringLiteral("Delete From Subt"));
        c.prepare();
        EXPECT_EQ(Settle({{c.message, fw::IDOK}}), fw::IDCANCEL);
        // A refusal must leave no trace, neither a voucher in CerDir nor an entry in the register,
        // which would make the month look settled.
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
        EXPECT_THAT(Params(LowerIncomeVoucherWizard::kRegister), IsEmpty());
    }
}

TEST_F(IncomeWizards, AFileWithGeneralAndFundIncomeMakesOneVoucherAndItsRows)
{
    Roles(false);
    const QString file = WriteFile(QStringLiteral("05_201_甲单位.xjsr"), {"'00101',100", "'10102',30", "'20101',7"});
    HigherIncomeLoadWizard wizard(Maker(), Config().Policies().roles, &db);
    lxtest::UiScript ui;
    QString proposed;
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        // The proposal has to be read before Fill overwrites it. It comes from the 05 in the file
        // name, completed with the last day of that month, hence 0531.
        proposed = lxtest::Edit(d, VoucherDialog::IDC_MONTH)->text() + lxtest::Edit(d, VoucherDialog::IDC_DAY)->text();
        Fill(d, QStringLiteral("05"), QStringLiteral("0030"));
    });
    ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
    wizard.LoadIncomeFile(file);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(proposed, QStringLiteral("0531"));
    // The amounts of 100 and 30 are debited to the accounts with the higher unit, 213 and 214, and
    // credited to the income accounts 401 and 402. The 7 of item 20101 is in none of the lines.
    EXPECT_THAT(Lines(QStringLiteral("0030")),
                ElementsAre("05月份收入/213/1/100.00", "05月份收入/214/1/30.00", "05月份收入/401/-1/100.00",
                            "05月份收入/402/-1/30.00"));
    // Item 20101 is stored as a row outside the voucher, with cer "0 00", no account and mark 4,
    // while the two voucher rows carry their number and mark 0.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(Cer)+'/'+RTrim(KNO)+'/'+RTrim(KNO0)+'/'+CStr(F)+'/'+Format(MY,'0.00')+'/'+"
                                     "Mk+'/'+RTrim(Opno) From PM Where Jc='0' Order By RN")),
                ElementsAre("0 00//20101/-1/7.00/4/102", "0030/401/00101/-1/100.00/0/102", "0030/402/10102/-1/30.00/0/102"));
}

TEST_F(IncomeWizards, UpwardIncomeAloneGoesInWithoutAVoucherAndASecondLoadAsks)
{
    Roles(false);
    const QString file = WriteFile(QStringLiteral("05_201_甲单位.xjsr"), {"'20101',7"});
    {
        // No script is prepared here: income passed upward needs no voucher, so the load opens no
        // dialog and no box.
        HigherIncomeLoadWizard wizard(Maker(), Config().Policies().roles, &db);
        wizard.LoadIncomeFile(file);
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(Cer)+'/'+TT+'/'+Format(MY,'0.00')+'/'+Mk+'/'+RTrim(Opno) From PM")),
                ElementsAre("0 00/05/7.00/4/102"));
    {
        // The question depends on the month already having such rows, not on the file, which has
        // another name and another amount. After the answer No the stored 7.00 stays, and the 9 of
        // the second file is not taken over.
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("05月的上划收入数据已经载入，再次载入将替换它们。\n继续吗？"), fw::IDNO);
        HigherIncomeLoadWizard wizard(Maker(), Config().Policies().roles, &db);
        wizard.LoadIncomeFile(WriteFile(QStringLiteral("05_201_甲单位b.xjsr"), {"'20101',9"}));
    }
    EXPECT_THAT(Texts(QStringLiteral("Select Format(MY,'0.00') From PM")), ElementsAre("7.00"));
    // A name without a month is refused.
    lxtest::UiScript ui;
    // The two digits are there, but 13 is no month, so the name counts as having none.
    ui.ExpectMessage(QStringLiteral("数据文件名中的月份信息被删除！"), fw::IDOK);
    HigherIncomeLoadWizard wizard(Maker(), Config().Policies().roles, &db);
    wizard.LoadIncomeFile(WriteFile(QStringLiteral("13_201_甲单位.xjsr"), {"'20101',9"}));
}

TEST_F(IncomeWizards, AFileWithItemsUnknownHereWritesNothing)
{
    Roles(false);
    lxtest::UiScript ui;
    // The script holds this box and no voucher dialog, so the load has to stop before it asks for
    // a voucher. The known item 00101 is not loaded on its own either.
    ui.ExpectMessage(QStringLiteral("收入数据文件中的下列收入项目在本账套中不存在或不是最低级：\n20\n00199"), fw::IDOK);
    HigherIncomeLoadWizard wizard(Maker(), Config().Policies().roles, &db);
    // With this row, code 20 does exist but has 20101 below it, so it is refused for not being the
    // lowest level. Code 00199 is refused because it is not in PRG at all.
    Exec(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('20','上划类','','')"));
    wizard.LoadIncomeFile(WriteFile(QStringLiteral("05_x.xjsr"), {"'00101',1", "'00199',2", "'20',3"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), 0);
}

// The upper unit settles and exports May's income of its lower units; the
// lower unit 9201 keeps its own year file, loads its file there as its menu
// does, its statement of May shows that income, and a second load asks
// first.
TEST_F(IncomeWizards, ScenarioTheIncomeFileTravelsFromTheUpperToTheLowerUnit)
{
    Roles(true);
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), QStringLiteral("401"), 100);
    Lower(QStringLiteral("9201"), QStringLiteral("10102"), QStringLiteral("402"), 40);
    Lower(QStringLiteral("9202"), QStringLiteral("00101"), QStringLiteral("401"), 60);
    // The settlement books rows for 9201 and 9202 in PM next to the reported ones. The export that
    // follows must not add the two together: the file has to bring 100 and 40 for 9201, as the
    // voucher loaded further down confirms, and not twice as much.
    EXPECT_EQ(Settle({{QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    const QString out = root + QStringLiteral("/下发");
    QDir().mkpath(out);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("已成功卸出2个单位的数据！\n"), fw::IDOK);
        // Code 2 stands for all units below 92. Both have income in May, so the box names no unit
        // that was left out.
        QStringList codes = {QStringLiteral("2")};
        ShowUserMessages(ExportLowerUnitsIncome(LedgerItems().Levels(), QStringLiteral("05"), out, codes, &db));
    }
    const QString file = out + QStringLiteral("/05_201_甲单位.xjsr");
    ASSERT_TRUE(QFileInfo::exists(file));

    // The lower unit's own year file.
    app.SetYearDatabase(nullptr);
    // The application lets go of the database before it is closed, and gets it back only once it
    // is open on the new file. Because the same db object is reused, the helpers from here on read
    // and write the lower unit's year file.
    db.Close();
    QDir().mkpath(root + QStringLiteral("/下级账套"));
    const NewYearFileResult made = CreateYearFile(app, root + QStringLiteral("/下级账套/"), QStringLiteral("2017"),
                                                  QStringLiteral("tvd"), {});
    // Fatal, because the path of the new file is needed to open it.
    ASSERT_EQ(made.status, NewYearFileResult::Created);
    ASSERT_TRUE(OpenDatabase(&db, made.path));
    app.SetYearDatabase(&db);
    // The indicator tables, as the first file has them.
    budgettest::CreateIndicatorDocumentTables(db);
    Items();
    // The lower unit does not keep its income accounts by unit, unlike the upper unit above.
    Roles(false);
    // Queues the boxes in the order in which the load brings them up: its questions first, then
    // the voucher dialog if the load gets that far.
    const auto load = [&](const QList<std::pair<QString, int>>& messages, bool dialog) {
        lxtest::UiScript ui;
        for (const auto& [text, answer] : messages) {
            ui.ExpectMessage(text, answer);
        }
        if (dialog) {
            ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) { Fill(d, QStringLiteral("05"), QStringLiteral("0008")); });
            ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
        }
        HigherIncomeLoadWizard wizard(Maker(), Config().Policies().roles, &db);
        wizard.LoadIncomeFile(file);
        EXPECT_TRUE(ui.Done());
    };
    // The load as the menu starts it: the file chosen in the file dialog.
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
            EXPECT_EQ(request.filter, QStringLiteral("收入文件(*.xjsr)|*.xjsr||"));
            // The handler stands in for the user's choice: it puts the path into the request and
            // returns true to accept it.
            request.fileName = file;
            return true;
        });
        ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) { Fill(d, QStringLiteral("05"), QStringLiteral("0008")); });
        ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
        // Called without a path, the load asks for the file itself; with a path, as in the helper
        // above, it skips the file dialog.
        HigherIncomeLoadWizard(Maker(), Config().Policies().roles, &db).LoadIncomeFile();
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_THAT(Lines(QStringLiteral("0008")),
                ElementsAre("05月份收入/213/1/100.00", "05月份收入/214/1/40.00", "05月份收入/401/-1/100.00",
                            "05月份收入/402/-1/40.00"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='0008'")), 2);
    // The statement of May by item, the unreviewed voucher included, shows
    // the loaded income on its items and in its totals.
    EXPECT_THAT(StatementFigures(), ElementsAre("税收|-100", "一般预算收入合计|-100", "基金|-40", "基金预算收入合计|-40",
                                                "合    计|-140"));
    // Counted before the second load, so that the comparison afterwards shows whether the refused
    // load stored anything.
    const int rows = Count(QStringLiteral("Select Count(*) From PM"));
    // The question names the voucher already made, 05_0008. Going on would add another voucher,
    // whereas income passed upward is replaced by a second load.
    load({{QStringLiteral("05月的收入数据已经载入，并生成了凭证(05_0008)。\n再次载入将再生成一张凭证，继续吗？"), fw::IDNO}}, false);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), rows);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 1);
}

// The chart cannot be read: each command that reads the accounts of its
// roles shows the read's error once, as its first box, and goes on as
// before with the accounts the roles name (the voucher's own check then
// refuses them).
TEST_F(IncomeWizards, AChartThatCannotBeReadIsShownOnceByEachCommandThatReadsTheRoles)
{
    // Accounts, rows and file are all prepared while the chart still exists. The bindings of
    // accounts to roles survive the drop, so the commands still know which accounts to use.
    Roles(true);
    Lower(QStringLiteral("9201"), QStringLiteral("00101"), QStringLiteral("401"), 100);
    const QString file = WriteFile(QStringLiteral("05_201_甲单位.xjsr"), {"'00101',100"});
    Exec(QStringLiteral("Drop Table Subt"));
    // The exact text of the failed query, including the blank at its end. It asks for 401, the
    // account of role 0.
    const QString chart = QStringLiteral("错误1：\nSelect CLAS,DLF,DLW,KNO,NA,OP,FZ,FZN,DL,K0,K1,K2,K3,K4 From Subt "
                                         "Where KNO='401' ");
    struct Case {
        const char* what;
        int dialog;
        std::function<void(QDialog&)> answer;
        int boxes;
        std::function<void()> run;
    };
    // Declared outside the list because the last case captures it by reference and runs only in
    // the loop below.
    CZbRptDoc statement(Config(), LedgerItems());
    statement.m_pDatabase = &db;
    statement.m_nFlag = CZbRptDoc::kTemplate;
    statement.InitQueryParameters();
    // Both wizards bring up three boxes, the statement only one. The boxes are expected without
    // their text here, and the text is checked afterwards.
    const QList<Case> cases = {
        {"lower units' settlement", VoucherDialog::IDD,
         [](QDialog& d) { Fill(d, QStringLiteral("05"), QStringLiteral("0020")); }, 3,
         [&] { LowerIncomeVoucherWizard(QStringLiteral("05"), &db, lxtest::SessionVoucherMaker(), Config().Policies().roles).DoModal(); }},
        {"higher unit's income file", VoucherDialog::IDD,
         [](QDialog& d) { Fill(d, QStringLiteral("05"), QStringLiteral("0030")); }, 3,
         [&] { HigherIncomeLoadWizard(Maker(), Config().Policies().roles, &db).LoadIncomeFile(file); }},
        {"income statement's columns", ReportOpenDialog::IDD, [](QDialog& d) { lxtest::Click(d, fw::IDOK); }, 1,
         [&] {
             // A fatal assertion in a lambda leaves only the lambda, which is enough to keep
             // BuildDefinition from running on unanswered parameters.
             ASSERT_TRUE(statement.AskQueryParameters(0));
             statement.BuildDefinition();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lxtest::UiScript ui;
        ui.ExpectDialog(c.dialog, c.answer);
        for (int i = 0; i < c.boxes; ++i) {
            ui.ExpectMessage(fw::IDOK);
        }
        c.run();
        EXPECT_TRUE(ui.Done());
        const QStringList shown = ui.Messages();
        ASSERT_FALSE(shown.isEmpty());
        // Compared by its end only, since the box may put words of its own in front of the error.
        // With no box shown, first() would fail, hence the fatal check above.
        EXPECT_TRUE(shown.first().endsWith(chart)) << shown.first().toStdString();
        // Only one of the boxes may hold the chart's query; a second would mean that the same
        // failed read was reported twice.
        EXPECT_EQ(shown.filter(QStringLiteral("Where KNO=")).size(), 1);
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
}

// The data code under those commands hands the chart's failure back and
// shows no box (the strict responder fails any): each read gives what it
// gave before, the error in why.
TEST_F(IncomeWizards, TheRoleReadsHandAChartThatCannotBeReadBackWithoutABox)
{
    Roles(true);
    Exec(QStringLiteral("Drop Table Subt"));
    const QString chart = QStringLiteral("错误1：\nSelect CLAS,DLF,DLW,KNO,NA,OP,FZ,FZN,DL,K0,K1,K2,K3,K4 From Subt "
                                         "Where KNO='401' ");
    struct Case {
        const char* what;
        std::function<QString(UserMessage*)> read;
        QString result;
    };
    // Each entry wraps one read so that its result can be compared as text, with an empty string
    // standing for a read that found nothing. Some reads still succeed without the chart: role 10
    // gives 213 and account 402 gives role 1, because the bindings are not stored in it.
    const QList<Case> cases = {
        {"account of a role", [&](UserMessage* why) { return KeySubjectRole::AccountOfRole(10, Config().Policies().roles, &db, why); },
         QStringLiteral("213")},
        {"entry of an account", [&](UserMessage* why) {
             KeySubjectRole role;
             return role.LoadBySubject(QStringLiteral("402"), Config().Policies().roles, &db, why) ? QString::number(role.m_role) : QString();
         }, QStringLiteral("1")},
        {"income carrier unit", [&](UserMessage* why) { return GetIncomeCarrierUnit(Config().Policies().roles, &db, why); }, QString()},
        {"role's bank account", [&](UserMessage* why) {
             BankAccountRow account;
             return account.LoadByKeySubjectRole(6, Config().Policies().roles, &db, why) ? account.KNO : QString();
         }, QString()},
        {"slip quota status", [&](UserMessage* why) {
             return SlipQuotaStatus(Config().Policies().slipQuota, 8, QString(), QStringLiteral("401"), QString(), QStringLiteral("9201"), &db, why).text;
         }, QString()},
        {"payment ledger", [&](UserMessage* why) {
             IndicatorRowArray rows;
             return QString::number(IndicatorRow().BuildPaymentLedgerRows(QStringLiteral("401"), QStringLiteral("9201"),
                                                                          rows, Config().Policies().roles, &db, why));
         }, QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserMessage why;
        EXPECT_EQ(c.read(&why), c.result);
        // The error is the same in all cases, even where 213 or 402 is asked for: the query that
        // fails is the one for 401.
        EXPECT_EQ(why.text, chart);
        // Only the icon's bits are compared, so the style may carry other flags too.
        EXPECT_EQ(why.style & fw::MB_ICONERROR, unsigned(fw::MB_ICONERROR));
    }
}

} // namespace
} // namespace treasurytest
