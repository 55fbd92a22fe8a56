// A summary unit of the real program takes in its lower units' data through
// its menus: the unit data load (设置 / 载入报表) refuses damaged files and
// files whose amounts are no numbers or beyond what a voucher takes, the
// summation (设置 / 数据汇总, the unit list's 汇入) refuses a unit whose
// file holds such an amount and a unit whose folder is the summary's own;
// the year file keeps every row it had. The opening-balance entry's open
// dialog keeps its buttons in place while an account is typed and closes
// with Escape.
#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "multidim/CCkDataFileDlg.h"
#include "fiscal/CCkKm.h"
#include "multidim/CCkType.h"
#include "multidim/DimBookOpenDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "multidim/UnitExchange.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

using ::testing::HasSubstr;

const QString kSettingsMenu = QStringLiteral("设置(&S)");

// Two year files take part: the summary's, open in the running program, and 东城's, opened directly
// through lower. Both get the same chart, so a voucher row of the one names accounts and items
// that the other has too. The tests that expect a refusal take Rows() first and compare it again
// after the menus have run.
class UnitDataMenuScenario : public producttest::ProductFixture {
protected:
    UnitDataMenuScenario() : ProductFixture(QStringLiteral("汇总单位"), true) {}

    void SetUp() override
    {
        ProductFixture::SetUp();
        app = std::make_unique<CLxqkApp>();
        frame = producttest::StartAsBookkeeper<CLxMainFrm>(*app, yearFile);
        ASSERT_TRUE(frame);
        for (const char* right : {"0112", "0141"}) {
            Year()->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(QString::fromLatin1(right))));
        }
        // The rights were written straight to the table, behind the running program's back, so
        // they have to be read again before a menu command that asks for them is chosen.
        app->GetOperEnv().LoadRights();
        Chart(Year());
        // The lower unit 东城 beside the summary, and a unit item naming the
        // summary's own folder.
        const QString lowerPath = QFileInfo(yearFile).absolutePath() + QStringLiteral("/../东城/2016.qkd");
        // Removed first, so that the lower unit starts from a newly made file and not from rows an
        // earlier run left there.
        QFile::remove(lowerPath);
        sessiontest::MakeYearFile(*app, lowerPath, 2016);
        ASSERT_TRUE(OpenDatabase(&lower, lowerPath));
        app->LedgerModule()->UpgradeData(&lower, {});
        Chart(&lower);
        // The month goes into both the date T (01 gives 20160110) and TT. January's row has no
        // voucher number, the other two are number 0001. With F at 1 the three amounts add up to
        // 40 + 10 + 5 = 55, the sum the load test ends on.
        for (const auto& [month, number, amount] : {std::tuple{"01", "", 40.0}, {"02", "0001", 10.0}, {"03", "0001", 5.0}}) {
            lower.Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,"
                                         "JC) Values(?,?,1,'摘要','503','100101','2001','','','',1,?,0,'4',?,'102','0','0','0')"),
                          dbFailOnError,
                          {QStringLiteral("2016") + QString::fromLatin1(month) + QStringLiteral("10"),
                           QString::fromLatin1(number), amount, QString::fromLatin1(month)});
        }
        // The paths are relative to the summary's folder: ../东城 leads to the file made above, and
        // "." leads back to the summary itself. The node 92 has no path. The dialogs take these
        // codes without their leading 9, so the tests say 2 for 92 and 201 for 9201.
        Unit(QStringLiteral("92"), QStringLiteral("下级"), QString());
        Unit(QStringLiteral("9201"), QStringLiteral("东城"), QStringLiteral("../东城"));
        Unit(QStringLiteral("9202"), QStringLiteral("自身"), QStringLiteral("."));
        // What the summary took in from 东城 before: it stays through every refusal.
        Year()->Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,"
                                       "JC) Values('20160131','0000',1,'上次','503','100101','2001','','','9201',1,7,0,"
                                       "'4','01','','0','0','1')"));
    }
    void TearDown() override
    {
        // This connection is the fixture's own and not the program's, so it is closed here, before
        // the program and the folders under it go.
        lower.Close();
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }

    CDaoDatabase* Year() { return app->GetOperEnv().GetDatabase(); }
    static void Chart(CDaoDatabase* db)
    {
        for (const auto& [code, name] : {std::pair{"1001", "甲"}, {"100101", "甲一"}, {"2001", "办公室"}}) {
            db->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                        {QString::fromUtf8(code), QString::fromUtf8(name)});
        }
        // K0, K1 and K4 hold the first digit of the item codes that stand in KNO0, KNO1 and KNO4
        // of a voucher row: 1 for 100101, 2 for 2001, 9 for 9201. Change a code here and the PM
        // rows in SetUp must change with it.
        db->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values('503','项目支出',1,'a','0','','0',1,0,'1','2','','','9')"));
    }
    void Unit(const QString& code, const QString& name, const QString& path)
    {
        // Deleting first lets a code that the file already has be given a new name and path
        // without a second row.
        Year()->Execute(QStringLiteral("Delete From PRG Where KNO=?"), dbFailOnError, {code});
        Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'',?)"), dbFailOnError,
                        {code, name, path});
    }
    // A snapshot of PM as text, one string a row: the row SetUp puts in reads "01 0000 9201 1 7".
    // The fixed order keeps two snapshots comparable whatever order the rows are stored in.
    // Amounts are compared to six significant digits, the default of QString::number.
    QStringList Rows()
    {
        QStringList rows;
        CDaoRowReader reader(Year(), QStringLiteral("Select Rtrim(TT),Rtrim(Cer),Rtrim(KNO4),Rtrim(JC),MY From PM "
                                                    "Order By JC,KNO4,TT,Cer"));
        while (reader.MoveNext()) {
            QStringList row;
            for (int i = 0; i < 4; ++i) {
                row << QString::fromUtf8(reader.GetUtf8(i));
            }
            rows << row.join(QLatin1Char(' ')) + QLatin1Char(' ') + QString::number(reader.GetReal(4));
        }
        return rows;
    }

    std::unique_ptr<CLxqkApp> app;
    CLxMainFrm* frame = nullptr;
    CDaoDatabase lower;
};

TEST_F(UnitDataMenuScenario, DamagedFilesAndBadAmountsAreRefusedThroughTheMenus)
{
    const QStringList before = Rows();
    // One row must be there, or an unchanged table later on would prove nothing.
    ASSERT_EQ(before.size(), 1);
    // 东城 reports its March.
    QString description;
    QString extension;
    // The extension comes without its dot, which the file names below add.
    app->LedgerModule()->GetExchangeFileType(description, extension);
    const QString sound = root + QStringLiteral("/东城_03.") + extension;
    {
        QList<UserMessage> told;
        ASSERT_TRUE(ExportUnitData(*app->LedgerModule(), sound, QStringLiteral("03"), true, false, &lower, &told));
    }
    const QString nullAmount = root + QStringLiteral("/空值.") + extension;
    const QString huge = root + QStringLiteral("/过大.") + extension;
    const QString damaged = root + QStringLiteral("/损坏.") + extension;
    // Both files are copies of the sound one with a single amount changed, so a refusal can come
    // from nothing else. 1e308 is still a finite double: a test for "is it a number" lets it
    // through, and a limit on the amount has to catch it.
    for (const auto& [path, craft] : {std::pair{nullAmount, "Update PM Set MY=NULL Where RN=1"},
                                      std::pair{huge, "Update PM Set MY=1e308 Where RN=1"}}) {
        ASSERT_TRUE(QFile::copy(sound, path));
        CDaoDatabase file;
        ASSERT_TRUE(OpenDatabase(&file, path));
        file.Execute(QString::fromLatin1(craft));
    }
    {
        QFile in(sound);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // One bit is flipped at offset 3 * 1024 + 200 = 3272. XOR changes the byte whatever it
        // held, and the length stays the same, so the size does not give the damage away. The file
        // must be longer than 3272 bytes.
        bytes[3 * 1024 + 200] = char(bytes[3 * 1024 + 200] ^ 0x10);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // 设置 / 载入报表: each file named and loaded under 东城's code in turn.
    lxtest::UiScript ui;
    // The steps are queued before the menu command, which opens the dialog and runs them. The
    // dialog stays open after a refusal, so one opening serves all three files; the name of the
    // last one is cleared before the next is typed.
    ui.ExpectDialog(CCkDataFileDlg::IDD, [&](QDialog& d) {
        for (const QString& path : {nullAmount, huge, damaged}) {
            auto* file = lxtest::Edit(d, CCkDataFileDlg::IDC_FILE);
            file->clear();
            uitest::Type(file, path);
            lxtest::Edit(d, CCkDataFileDlg::IDC_UNIT_CODE)->setText(QStringLiteral("201"));
            lxtest::Click(d, fw::IDOK);
        }
        uitest::PressKey(lxtest::Edit(d, CCkDataFileDlg::IDC_FILE), Qt::Key_Escape);
    });
    ui.ExpectMessage(fw::IDOK).ExpectMessage(fw::IDOK).ExpectMessage(fw::IDOK);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {kSettingsMenu, QStringLiteral("载入报表 ...")}));
    EXPECT_TRUE(ui.Done());
    const QStringList told = ui.Messages();
    ASSERT_EQ(told.size(), 3);
    // The message must name the file, the row and the value it found. For the damaged file below,
    // just the path is asked for.
    EXPECT_THAT(told[0].toStdString(), HasSubstr((nullAmount + QStringLiteral("”第1行的金额不合适（空值）")).toStdString()));
    EXPECT_THAT(told[1].toStdString(), HasSubstr((huge + QStringLiteral("”第1行的金额不合适（1e+308）")).toStdString()));
    EXPECT_THAT(told[2].toStdString(), HasSubstr(damaged.toStdString()));
    EXPECT_EQ(Rows(), before);

    // The sound file comes in through the same menu and replaces the earlier rows.
    lxtest::UiScript load;
    load.ExpectDialog(CCkDataFileDlg::IDD, [&](QDialog& d) {
        lxtest::Edit(d, CCkDataFileDlg::IDC_FILE)->setText(sound);
        lxtest::Edit(d, CCkDataFileDlg::IDC_UNIT_CODE)->setText(QStringLiteral("201"));
        lxtest::Click(d, fw::IDOK);
        // A successful load leaves the dialog open too, so it has to be closed here.
        lxtest::Click(d, fw::IDCANCEL);
    });
    load.ExpectMessage(QStringLiteral("已成功地载入数据！"), fw::IDOK);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {kSettingsMenu, QStringLiteral("载入报表 ...")}));
    // January to March, 40 + 10 + 5, although the file was exported for month 03. Had the earlier
    // row of 7 stayed beside them, the sum would be 62.
    EXPECT_DOUBLE_EQ(SelectDouble(Year(), QStringLiteral("Select Sum(F*MY) From PM Where KNO4='9201'")), 55);
}

TEST_F(UnitDataMenuScenario, TheSummationRefusesBadAmountsAndTheSummarysOwnFolder)
{
    // Just February's amount is spoiled. January and March stay good, so the unchanged rows at the
    // end show that the unit is refused as a whole and not row by row.
    lower.Execute(QStringLiteral("Update PM Set MY=NULL Where TT='02'"));
    const QStringList before = Rows();
    // 设置 / 数据汇总: the lower units' node, 汇入 from its context menu.
    lxtest::UiScript ui;
    ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
        auto& list = static_cast<DimItemListDialog&>(d);
        // The node must be selected before the context menu opens, since the command works on the
        // selection. The menu's choice is queued below but is used while OnContextMenu runs,
        // inside this step.
        ASSERT_EQ(list.CodeList().SelectItemsByText({QStringLiteral("2")}), 1);
        list.CodeList().OnContextMenu(list.CodeList().CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
        d.reject();
    });
    ui.ExpectPopupMenu(DimItemListDialog::ID_UNIT_IMPORT);
    // One message for each of the two refused units, in the order of their codes, then the closing
    // list of units not taken in.
    ui.ExpectMessage(fw::IDOK).ExpectMessage(fw::IDOK).ExpectMessage(fw::IDOK);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {kSettingsMenu, QStringLiteral("数据汇总 ...")}));
    EXPECT_TRUE(ui.Done());
    const QStringList told = ui.Messages();
    ASSERT_EQ(told.size(), 3);
    EXPECT_THAT(told[0].toStdString(), HasSubstr("/东城/2016.qkd”02月0001号凭证第1行（科目503）的金额不合适（空值）"));
    EXPECT_THAT(told[1].toStdString(), HasSubstr("自身的账套路径“.”指向汇总账套本身！"));
    EXPECT_THAT(told[2].toStdString(), HasSubstr("下列单位的数据未能汇入："));
    EXPECT_EQ(Rows(), before);
}

TEST_F(UnitDataMenuScenario, TheOpeningEntrysOpenDialogKeepsItsButtonsAndClosesWithEscape)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(DimBookOpenDialog::IDD, [&](QDialog& d) {
        // Pending layout work is finished first; otherwise the positions noted below could shift
        // for reasons that have nothing to do with the typing.
        QApplication::processEvents();
        QPushButton* ok = lxtest::Button(d, fw::IDOK);
        QPushButton* close = lxtest::Button(d, fw::IDCANCEL);
        ASSERT_TRUE(ok && close);
        const QRect okAt = ok->geometry();
        const QSize size = d.size();
        auto* account = lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT);
        account->setFocus();
        uitest::Type(account, QStringLiteral("503"));
        QApplication::processEvents();
        // The name comes from the account Chart() put in. It shows that the typed code was looked
        // up, so the comparisons of position and size below are made after the dialog has reacted.
        EXPECT_EQ(lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT_NAME)->text(), QStringLiteral("项目支出"));
        EXPECT_EQ(ok->geometry(), okAt);
        EXPECT_EQ(d.size(), size);
        // Escape goes to the account field, where the focus is while typing, and must still close
        // the dialog from there.
        uitest::PressKey(account, Qt::Key_Escape);
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {kSettingsMenu, QStringLiteral("录入子目期初余额 ...")}));
    EXPECT_TRUE(ui.Done());
}

} // namespace
