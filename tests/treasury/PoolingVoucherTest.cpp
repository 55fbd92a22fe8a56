// Pooling (统筹): the flag of a voucher in the treasury module's voucher
// window, and the month's pooling voucher made from the flagged own-level
// income: amounts, refusals, problem units, one transaction with the pooled
// month, and the window that shows the voucher made.
#include "tests/treasury/SlipYear.h"

#include "core/RecordTable.h"
#include "forms/CLxDocTemplate.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "treasury/CQkChild.h"
#include "treasury/CQkKjView.h"
#include "treasury/CQkTcDoc.h"
#include "treasury/CQkView.h"
#include "treasury/PoolingVoucherWizard.h"
#include "treasury/SlipQuota.h"
#include "tests/vouchers/SessionVoucherMaker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QToolBar>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A year database with units, their pooling ratios and an operator with rights, on which the
// wizard can be run without a main window. Tests add income rows to PM, call Run with the messages
// they expect, and read the result back through Lines, Pooled and Vouchers.
class PoolingYear : public SlipYear {
protected:
    void SetUp() override { Prepare(QStringLiteral("qkd")); }
    // Kept apart from SetUp so that the window fixtures can build the same year for the edition
    // they need.
    void Prepare(const QString& edition)
    {
        RegisterProgramResources();
        OpenWithTables(edition);
        // A failed ASSERT returns only from the function it stands in, so a failure inside
        // OpenWithTables has to be looked up here before the database is used.
        if (HasFatalFailure()) {
            return;
        }
        // Path holds the pooling ratio in percent: 10 for 9101, 5 for 9102 and nothing for 9103.
        // The lower unit 9201 has a ratio too, so its income being left out cannot be due to a
        // missing one.
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','一单位','','10')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','二单位','','5')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9103','三单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','下级单位','','10')",
                 "INSERT INTO PWR(OPNO,PWR) VALUES('102','0114')", "INSERT INTO PWR(OPNO,PWR) VALUES('102','0116')",
                 "INSERT INTO PWR(OPNO,PWR) VALUES('102','0117')", "INSERT INTO PWR(OPNO,PWR) VALUES('102','0118')"});
        COperEnv& env = app.GetOperEnv();
        // The operator's PWR rows are inserted before LoadRights is called. After the environment
        // is closed, the fixture's db is set as the year database, and the windows and the wizard
        // work on it from then on.
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.SetYear(2017);
        env.LoadRights();
        env.Close();
        app.SetYearDatabase(&db);
    }
    void TearDown() override
    {
        // The hook is removed first, so that statements run while the documents close cannot reach
        // a lambda whose captured variables are gone. The documents go before the base class tears
        // down the database they use.
        SetStatementHook({});
        app.CloseAllDocuments(true);
        Flush();
        SlipYear::TearDown();
    }
    static void Flush()
    {
        // Qt's processEvents does not by itself carry out deleteLater requests, so these are sent
        // explicitly; otherwise closed windows could live on into the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Role 0 is the own units' income subject and role 1 the pooled-income subject; the wizard
    // refuses to run if either is not bound.
    void Roles()
    {
        Role(0, QStringLiteral("401"));
        Role(1, QStringLiteral("402"));
    }
    // A reviewed income voucher's item row: a credit of the income subject.
    void Income(const QString& unit, double amount, const QString& ly = QStringLiteral("d"),
                const QString& number = QStringLiteral("0001"), const QString& month = QStringLiteral("03"),
                const QString& mk = QStringLiteral("4"))
    {
        // Each arg call fills the lowest placeholders still open, so month, number and unit take 1
        // to 3, the amount 4, and the last call 5 to 7. Month 03 thus gives T the value 20170310.
        // The defaults make a flagged (LY d) and reviewed (MK 4) row; F -1 is the credit side.
        Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                            "VALUES(%7,%1,%2,1,'401','',%3,-1,%4,0,'0',%5,%6,'103','0')")
                 .arg(SqlQuote(month), SqlQuote(number), SqlQuote(unit))
                 .arg(amount)
                 .arg(SqlQuote(ly), SqlQuote(mk), SqlQuote(QStringLiteral("2017") + month + QStringLiteral("10"))));
    }
    // The wizard for the month with the date and number typed and OK
    // pressed; the messages answered in order. The dialog's result.
    int Run(const QString& month, const QList<std::pair<QString, int>>& messages,
            const QString& number = QStringLiteral("0012"))
    {
        PoolingVoucherWizard wizard(&db, month, lxtest::SessionVoucherMaker(), Config(), LedgerItems());
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) { Fill(d, month, number); });
        for (const auto& [text, answer] : messages) {
            // An empty text stands for a message whose wording is not compared; only the answer is
            // given.
            if (text.isEmpty()) {
                ui.ExpectMessage(answer);
            } else {
                ui.ExpectMessage(text, answer);
            }
        }
        const int result = wizard.DoModal();
        // Fails if an expected dialog or message did not come up.
        EXPECT_TRUE(ui.Done());
        return result;
    }
    static void Fill(QDialog& d, const QString& month, const QString& number)
    {
        lxtest::Edit(d, VoucherDialog::IDC_YEAR)->setText(QStringLiteral("2017"));
        lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(month);
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("28"));
        lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->setText(number);
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
        lxtest::Click(d, fw::IDOK);
        // A refusal leaves the dialog open after OK. Rejecting it lets DoModal return, which is
        // why refused runs end in IDCANCEL.
        if (d.isVisible()) {
            d.reject();
        }
    }
    // Voucher lines from P0 as month/number/summary/subject/side/amount, where side 1 is debit and
    // -1 credit. Rows without a voucher number are left out.
    QStringList Lines()
    {
        return Texts(QStringLiteral("Select TT+'/'+CER+'/'+RTrim(MRY)+'/'+RTrim(KNO)+'/'+CStr(F)+'/'+Format(MY,'0.00') "
                                    "From P0 Where Cer<>'' Order By TT,CER,RN"));
    }
    // The unit rows of voucher 0012 in PM, the number Run types by default. A test that passes
    // another number gets nothing from here.
    QStringList Pooled()
    {
        return Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(KNO4)+'/'+CStr(F)+'/'+Format(MY,'0.00')+'/'+RTrim(Mry)+"
                                    "'/'+RTrim(Cer)+'/'+Mk From PM Where Cer='0012' Order By RN"));
    }
    int Vouchers() { return Count(QStringLiteral("Select Count(*) From CerDir")); }
};

TEST_F(PoolingYear, FlaggedOwnIncomeTimesTheRatioMakesOneBalancedVoucher)
{
    Roles();
    Income(QStringLiteral("9101"), 150.00);
    Income(QStringLiteral("9101"), 50.25);
    // Never pooled: a lower unit's income and income on an unflagged voucher.
    Income(QStringLiteral("9201"), 1000);
    Income(QStringLiteral("9101"), 400, QStringLiteral("0"), QStringLiteral("0002"));
    // The ratio of 9101 is 10 percent: 150.00 gives 15.00, and 50.25 gives 5.025, stored as 5.03.
    // The voucher's two lines carry the sum, 20.03, on opposite sides.
    EXPECT_EQ(Run(QStringLiteral("03"), {{QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    EXPECT_THAT(Lines(), ElementsAre("03/0012/提03月统筹/401/1/20.03", "03/0012/提03月统筹/402/-1/20.03"));
    // Each income row yields its own pair, a debit of 401 and a credit of 402 for the same unit.
    // With two income rows pooled, four rows are expected, and none for unit 9201 or for the
    // unflagged 400.
    EXPECT_THAT(Pooled(), ElementsAre("401/9101/1/15.00/提03月统筹(10％)/0012/0", "402/9101/-1/15.00/提03月统筹(10％)/0012/0",
                                      "401/9101/1/5.03/提03月统筹(10％)/0012/0", "402/9101/-1/5.03/提03月统筹(10％)/0012/0"));
    // The run records the month and the voucher number under parameter 9141. That record later
    // blocks a second run for the month, and DefaultMonth gives the same month back.
    EXPECT_THAT(Params(9141), ElementsAre("3|03|0012"));
    EXPECT_EQ(PoolingVoucherWizard::DefaultMonth(&db), QStringLiteral("03"));
}

TEST_F(PoolingYear, EachRefusalKeepsTheDialogOpenWithNothingStored)
{
    struct Case {
        const char* what;
        std::function<void(PoolingYear&)> prepare;
        QString message;
    };
    const QList<Case> cases = {
        {"month pooled", [this](PoolingYear&) {
             Roles();
             Income(QStringLiteral("9101"), 100);
             lxtest::PutParam(&db, 9141, 3, "03", "0012");
         }, QStringLiteral("本月计提统筹收入的凭证(03_0012)已生成！")},
        {"no income subject", [this](PoolingYear&) {
             // Binds role 1 alone, so the income subject is the one found missing.
             Account(QStringLiteral("402"), QStringLiteral("统筹收入"));
             Bind(1, QStringLiteral("402"));
         }, QStringLiteral("未定义单位预算外收入科目！")},
        {"no pooled-income subject", [this](PoolingYear&) { Role(0, QStringLiteral("401")); },
         QStringLiteral("未定义统筹收入科目！")},
        {"unreviewed income up to the month", [this](PoolingYear&) {
             Roles();
             Income(QStringLiteral("9101"), 100);
             // The blocking row is from February and unflagged, while the run is for March. The
             // check therefore covers earlier months and does not depend on the flag.
             Income(QStringLiteral("9102"), 100, QStringLiteral("0"), QStringLiteral("0003"), QStringLiteral("02"),
                      QStringLiteral("0"));
         }, QStringLiteral("本月或本月前还有未复核的本级单位预算外收入凭证！")},
        {"nothing flagged", [this](PoolingYear&) {
             Roles();
             Income(QStringLiteral("9101"), 100, QStringLiteral("0"));
         }, QStringLiteral("没有生成记账凭证：可能是本月没有本级单位预算外收入！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the income rows, subjects and parameters of the case
        // before are cleared first; a leftover 9141 record, for instance, would make the later
        // cases fail with the wrong message.
        ExecAll({"Delete From PM", "Delete From Subt Where KNO='401' Or KNO='402'"});
        lxtest::DeleteParams(&db, lxtest::ParamsOf(9136) || lxtest::ParamsOf(9141));
        c.prepare(*this);
        // The first case stores a 9141 record itself, so the count is compared with the one taken
        // before the run and not with zero.
        const int pooledBefore = lxtest::ParamCount(&db, lxtest::ParamsOf(9141));
        EXPECT_EQ(Run(QStringLiteral("03"), {{c.message, fw::IDOK}}), fw::IDCANCEL);
        EXPECT_EQ(Vouchers(), 0);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='0012'")), 0);
        EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(9141)), pooledBefore);
    }
}

TEST_F(PoolingYear, ProblemUnitsAreNamedAndYesPoolsTheOthers)
{
    Roles();
    // The ratio ends in the letter O, not a zero, so it cannot be read as a number and counts as
    // undefined, like the empty one of 9103. Unit 9109 is not in PRG at all.
    Exec(QStringLiteral("Update PRG Set Path='1O' Where KNO='9102'"));
    Income(QStringLiteral("9101"), 100);
    Income(QStringLiteral("9102"), 100);
    Income(QStringLiteral("9103"), 100);
    Income(QStringLiteral("9109"), 100);
    // Unit numbers are shown without their first digit, so 9102 appears as 102. A unit without a
    // usable ratio is listed with its name, an unknown one by number alone.
    const QString question = QStringLiteral("生成凭证过程中出现下列问题：\n(102)二单位未定义统筹比\n(103)三单位未定义统筹比\n"
                                            "109单位不存在\n\n继续吗？");
    // No stops with nothing stored.
    EXPECT_EQ(Run(QStringLiteral("03"), {{question, fw::IDNO}}), fw::IDCANCEL);
    EXPECT_EQ(Vouchers(), 0);
    // The declined run stored nothing, so number 0012 is still free. Of the four units only 9101
    // can be pooled: 100 at 10 percent is 10.00.
    EXPECT_EQ(Run(QStringLiteral("03"), {{question, fw::IDYES}, {QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    EXPECT_THAT(Lines(), ElementsAre("03/0012/提03月统筹/401/1/10.00", "03/0012/提03月统筹/402/-1/10.00"));
}

TEST_F(PoolingYear, EveryUnitOfAMonthOfManyUnitsIsPooledAtItsOwnRatio)
{
    Roles();
    // More units than one statement reads, one of them missing from the
    // code table; two rows for each unit.
    QStringList statements;
    // Sums the pooled amounts of the known units. Two rows of 100 at a ratio of r percent give 2 *
    // r, without any rounding.
    int expected = 0;
    for (int i = 0; i < 450; ++i) {
        const QString unit = QStringLiteral("93%1").arg(i, 3, 10, QLatin1Char('0'));
        // The ratios run from 1 to 20 and start over, so neighbouring units differ and a ratio
        // taken from the wrong unit would show in the total or in the check of unit 93019.
        const int ratio = i % 20 + 1;
        // Unit 93321 gets income but no PRG row, so it becomes the problem unit and adds nothing
        // to the expected sum.
        if (i != 321) {
            statements << QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','单位','','%2')").arg(unit).arg(ratio);
            expected += 2 * ratio;
        }
        Income(unit, 100);
        Income(unit, 100, QStringLiteral("d"), QStringLiteral("0002"));
    }
    ExecAll(statements);
    // The unknown unit is listed once for each of its two income rows, hence the repeated line.
    const QString question = QStringLiteral("生成凭证过程中出现下列问题：\n3321单位不存在\n3321单位不存在\n\n继续吗？");
    EXPECT_EQ(Run(QStringLiteral("03"), {{question, fw::IDYES}, {QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    // The ratios of all 450 units add up to 22 * 210 + 55 = 4675. Without the 2 of unit 93321 that
    // is 4673, and two rows of 100 for each unit make 9346.00.
    EXPECT_THAT(Lines(), ElementsAre(QStringLiteral("03/0012/提03月统筹/401/1/%1.00").arg(expected),
                                     QStringLiteral("03/0012/提03月统筹/402/-1/%1.00").arg(expected)));
    // Each of the 449 known units has two income rows, and each of these gives a debit and a
    // credit.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='0012'")), 4 * 449);
    // Index 19 gives unit 93019 the ratio 19 % 20 + 1 = 20, so its four rows hold 20 each and name
    // 20 percent in the summary.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='0012' And KNO4='93019' And MY=20 "
                                   "And Mry='提03月统筹(20％)'")),
              4);
}

TEST_F(PoolingYear, RatioTexts)
{
    struct Case {
        const char* text;
        bool number;
        double ratio;
    };
    // Leading blanks and a decimal point are accepted. A text that is no complete number, such as
    // a lone sign or point, a stray letter or a comma, gives false and leaves the ratio at 0.
    for (const Case& c : {Case{"10", true, 10}, Case{" 10", true, 10}, Case{"2.5", true, 2.5}, Case{"1O", false, 0},
                          Case{"", false, 0}, Case{".", false, 0}, Case{"-", false, 0}, Case{"1,0", false, 0}}) {
        SCOPED_TRACE(c.text);
        double ratio = 0;
        EXPECT_EQ(PoolingVoucherWizard::ReadRatio(QString::fromUtf8(c.text), ratio), c.number);
        EXPECT_DOUBLE_EQ(ratio, c.ratio);
    }
}

TEST_F(PoolingYear, AFailureWhileStoringLeavesNoVoucherAndTheMonthUnpooled)
{
    Roles();
    Income(QStringLiteral("9101"), 100);
    // Makes the insert into the parameter table fail, the write that marks the month as pooled.
    // The header, the unit rows and that mark must then all be missing, since they belong to one
    // transaction.
    SetStatementHook([](const QString& sql) {
        if (sql.contains(ParamRec::Table()->Name(), Qt::CaseInsensitive) && sql.startsWith(QStringLiteral("Insert"), Qt::CaseInsensitive)) {
            throw CDaoException(3022);
        }
    });
    EXPECT_EQ(Run(QStringLiteral("03"), {{QString(), fw::IDOK}}), fw::IDCANCEL);
    // The hook would make the second run fail as well, so it is removed before the checks and the
    // retry.
    SetStatementHook({});
    EXPECT_EQ(Vouchers(), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='0012'")), 0);
    EXPECT_THAT(Params(9141), IsEmpty());
    // The retry uses the same month and number, which works only if the failed run left nothing
    // behind.
    EXPECT_EQ(Run(QStringLiteral("03"), {{QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    EXPECT_THAT(Params(9141), ElementsAre("3|03|0012"));
}

TEST_F(PoolingYear, AMonthPooledByAnotherUserMeanwhileIsRefusedInsideTheTransaction)
{
    Roles();
    Income(QStringLiteral("9101"), 100);
    // The other user's voucher is stored while this one is being written.
    bool done = false;
    // The first header insert comes after the wizard's opening checks, so a record that appears at
    // this moment can be noticed only by a check made while storing. The done flag limits the hook
    // to one record.
    SetStatementHook([&](const QString& sql) {
        if (!done && sql.startsWith(QStringLiteral("Insert Into CerDir"), Qt::CaseInsensitive)) {
            done = true;
            lxtest::PutParam(&db, 9141, 3, "03", "0007");
        }
    });
    // The message names 0007, the other user's number, which shows that the parameter was read
    // again and not taken from the typed number.
    EXPECT_EQ(Run(QStringLiteral("03"), {{QStringLiteral("本月计提统筹收入的凭证(03_0007)已生成！"), fw::IDOK}}), fw::IDCANCEL);
    // Without this check the test could not tell whether the hook had run at all.
    EXPECT_TRUE(done);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where Cer='0012'")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='0012'")), 0);
}

// ---- the window ---------------------------------------------------------------------------------

class PoolingWindow : public PoolingYear {
protected:
    void SetUp() override { Window(QStringLiteral("qkd")); }
    // Adds the main frame and one stored voucher to the prepared year. The voucher is neither
    // flagged nor reviewed and was entered by operator 102, the one logged in, so it opens for
    // editing.
    void Window(const QString& edition)
    {
        Prepare(edition);
        if (HasFatalFailure()) {
            return;
        }
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1100, 760);
        Roles();
        // Voucher 03/0001: 101 debit 100, 401 credit 100 over unit 9101.
        ExecAll({"INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101','现金',1,'0','0')",
                 "INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES('20170310','03','0001','102','',0,'0','0','0')",
                 "INSERT INTO P0(T,TT,CER,MK,RN,DZ,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                 "VALUES('20170310','03','0001','0',1,'','收入','101','102','0','0',1,100,0)",
                 "INSERT INTO P0(T,TT,CER,MK,RN,DZ,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                 "VALUES('20170310','03','0001','0',2,'','收入','401','102','0','0',-1,100,0)"});
        // The unit row behind the voucher's credit of 401: the same 100, assigned to unit 9101. It
        // carries its own LY, which saving has to keep in step with the header.
        Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz,Mry) "
                            "VALUES('20170310','03','0001',1,'401','','9101',-1,100,0,'0','0','0','102','0','收入')"));
    }
    CLxDocTemplate* Voucher() { return dynamic_cast<CLxDocTemplate*>(Module().FindTemplate(100)); }
    // Opens a stored voucher by its key, month and number joined by an underscore. The command
    // update at the end brings the toolbar box in line with the voucher before a test reads it.
    CLxzwpzDoc* OpenStored(const QString& key = QStringLiteral("03_0001"))
    {
        auto* doc = static_cast<CLxzwpzDoc*>(Voucher()->OpenFormWithArguments(Voucher()->m_forms.first(), {key}, 1));
        Flush();
        app.UpdateCommandUI();
        return doc;
    }
    static CQkView* View(CLxDoc* doc) { return dynamic_cast<CQkView*>(doc->Views().first()); }
    static CQkChild* Frame(CLxDoc* doc) { return qobject_cast<CQkChild*>(View(doc)->GetParentFrame()); }
    static bool MarkerShown(CQkView* view)
    {
        // Grabbing renders the view anew, so the pixel near the top left corner shows the current
        // flag without waiting for a repaint. Pure yellow there means that the marker is drawn.
        const QImage image = view->grab().toImage();
        return image.pixelColor(3, 3) == QColor(255, 255, 0);
    }

    // The command chosen from the view's context menu.
    static void ChooseFromContextMenu(CThirdView* view, int command)
    {
        lxtest::UiScript ui;
        // The choice is scripted before the menu opens, because the call that opens it expects an
        // answer.
        ui.ExpectPopupMenu(command);
        view->OnContextMenuPopup(view->mapToGlobal(QPoint(20, 20)));
        Flush();
        EXPECT_TRUE(ui.Done()) << command;
    }

    CLxMainFrm* frame = nullptr;
};

TEST_F(PoolingWindow, TheToolbarBoxFlagsTheVoucherAndSavingStoresTheFlagWithItsRows)
{
    CLxzwpzDoc* doc = OpenStored();
    ASSERT_TRUE(doc);
    CQkChild* child = Frame(doc);
    // The box sits in a holder widget and the holder in the toolbar, hence the two steps up. The
    // holder, not the box, is what the toolbar lists for the action.
    ASSERT_TRUE(child && child->PoolingBox());
    // The box stands right after the fetch flag, with its two slots.
    auto* bar = qobject_cast<QToolBar*>(child->PoolingBox()->parentWidget()->parentWidget());
    ASSERT_TRUE(bar);
    const QList<QAction*> actions = bar->actions();
    // Stays at -1 if the combo is not in the bar; the assertions below stop the test before a slot
    // is read out of range.
    int combo = -1;
    for (int i = 0; i < actions.size(); ++i) {
        if (bar->widgetForAction(actions[i]) == child->FetchFlagCombo()) {
            combo = i;
        }
    }
    ASSERT_GE(combo, 0);
    ASSERT_GT(actions.size(), combo + 2);
    // The first of the two slots is a gap 10 pixels wide, the second the holder of the box.
    EXPECT_EQ(bar->widgetForAction(actions[combo + 1])->width(), 10);
    EXPECT_EQ(bar->widgetForAction(actions[combo + 2]), child->PoolingBox()->parentWidget());
    // The action carries the command id of the toggle, which ties the box to the same command the
    // views answer.
    EXPECT_EQ(fw::ActionCommand(actions[combo + 2]), CQkChild::ID_TOGGLE_POOLING);

    CQkView* view = View(doc);
    EXPECT_FALSE(child->PoolingBox()->isChecked());
    EXPECT_TRUE(child->PoolingBox()->isEnabled());
    EXPECT_FALSE(MarkerShown(view));
    child->PoolingBox()->click();
    Flush();
    // The click changes only the record being edited, from 0 to d. The tables follow when the
    // document is saved, in the header and in the unit rows.
    EXPECT_EQ(doc->m_edited.LY, QStringLiteral("d"));
    EXPECT_TRUE(child->PoolingBox()->isChecked());
    EXPECT_TRUE(doc->IsChanged());
    EXPECT_TRUE(MarkerShown(view));
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(LY) From CerDir Where Cer='0001'")), ElementsAre("d"));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(LY) From PM Where Cer='0001'")), ElementsAre("d"));
    // And off again.
    child->PoolingBox()->click();
    Flush();
    EXPECT_EQ(doc->m_edited.LY, QStringLiteral("0"));
    EXPECT_FALSE(MarkerShown(view));
}

TEST_F(PoolingWindow, TheCommandFollowsTheFlagAndTheDocument)
{
    struct Case {
        const char* ly;
        bool enabled;
        int checked;
    };
    CLxzwpzDoc* doc = OpenStored();
    ASSERT_TRUE(doc);
    CQkView* view = View(doc);
    // The cases are 0 for off, d for on, D for on but locked, and an unknown value, which is
    // locked and shown as off.
    for (const Case& c : {Case{"0", true, 0}, Case{"d", true, 1}, Case{"D", false, 1}, Case{"x", false, 0}}) {
        SCOPED_TRACE(c.ly);
        // The flag is set directly in the record, so both the command state and the marker have to
        // be worked out from its current value.
        doc->m_edited.LY = QString::fromLatin1(c.ly);
        const fw::CmdUI ui = fw::QueryCommand(view, CQkView::ID_TOGGLE_POOLING);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.check, c.checked);
        EXPECT_EQ(MarkerShown(view), c.checked == 1);
    }
    // "D" shows flagged but is not toggled.
    doc->m_edited.LY = QStringLiteral("D");
    // Runs the command although its query reports it as disabled; the value must stay as it is.
    fw::ExecuteCommand(view, CQkView::ID_TOGGLE_POOLING);
    EXPECT_EQ(doc->m_edited.LY, QStringLiteral("D"));
}

TEST_F(PoolingWindow, AReadOnlyVoucherShowsTheFlagButTheBoxIsDisabled)
{
    // Changed before opening, since the document takes the values it loads. A voucher reviewed (MK
    // 4) by operator 103 opens read-only for 102.
    Exec(QStringLiteral("Update CerDir Set LY='d',MK='4',OPN='103'"));
    CLxzwpzDoc* doc = OpenStored();
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->IsReadOnly());
    CQkChild* child = Frame(doc);
    ASSERT_TRUE(child->PoolingBox());
    EXPECT_TRUE(child->PoolingBox()->isChecked());
    EXPECT_FALSE(child->PoolingBox()->isEnabled());
    EXPECT_TRUE(MarkerShown(View(doc)));
}

// With the item table active the box keeps the voucher's state and toggles
// the same voucher the voucher pane shows.
TEST_F(PoolingWindow, TheBoxTogglesTheVoucherWhileTheItemTableHasTheFocus)
{
    CLxzwpzDoc* doc = OpenStored();
    ASSERT_TRUE(doc);
    CQkChild* child = Frame(doc);
    CQkView* view = View(doc);
    // The item table is a second view in the same child frame and works on the same document as
    // the voucher pane.
    auto* table = child->findChild<CQkKjView*>();
    ASSERT_TRUE(child && child->PoolingBox() && table);
    // Switching panes makes the table the active view, and the command update after it asks for
    // the box's state with the table active.
    ChooseFromContextMenu(view, CCkView::ID_SWITCH_PANE);
    ASSERT_EQ(child->GetActiveView(), table);
    app.UpdateCommandUI();
    EXPECT_TRUE(child->PoolingBox()->isEnabled());
    EXPECT_FALSE(child->PoolingBox()->isChecked());

    child->PoolingBox()->click();
    Flush();
    app.UpdateCommandUI();
    EXPECT_EQ(child->GetActiveView(), table);
    EXPECT_EQ(doc->m_edited.LY, QStringLiteral("d"));
    EXPECT_TRUE(child->PoolingBox()->isChecked());
    EXPECT_TRUE(child->PoolingBox()->isEnabled());
    EXPECT_TRUE(doc->IsChanged());
    EXPECT_TRUE(MarkerShown(view));
    // The table is asked directly, which shows that it answers the toggle command itself and with
    // the voucher's state.
    const fw::CmdUI fromTable = fw::QueryCommand(table, CQkKjView::ID_TOGGLE_POOLING);
    EXPECT_TRUE(fromTable.enabled);
    EXPECT_EQ(fromTable.check, 1);
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(LY) From CerDir Where Cer='0001'")), ElementsAre("d"));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(LY) From PM Where Cer='0001'")), ElementsAre("d"));

    // Off again from the table, then back in the voucher pane the box still agrees.
    child->PoolingBox()->click();
    Flush();
    EXPECT_EQ(doc->m_edited.LY, QStringLiteral("0"));
    EXPECT_FALSE(MarkerShown(view));
    // The way back goes through the table's own context menu, since the table is the active view
    // now.
    ChooseFromContextMenu(table, CCkKjView::ID_SWITCH_PANE);
    ASSERT_EQ(child->GetActiveView(), view);
    app.UpdateCommandUI();
    EXPECT_FALSE(child->PoolingBox()->isChecked());
    EXPECT_TRUE(child->PoolingBox()->isEnabled());
}

TEST_F(PoolingWindow, WithTheItemTableActiveAReadOnlyVoucherKeepsTheBoxDisabled)
{
    Exec(QStringLiteral("Update CerDir Set LY='d',MK='4',OPN='103'"));
    CLxzwpzDoc* doc = OpenStored();
    ASSERT_TRUE(doc && doc->IsReadOnly());
    CQkChild* child = Frame(doc);
    auto* table = child->findChild<CQkKjView*>();
    ASSERT_TRUE(table);
    ChooseFromContextMenu(View(doc), CCkView::ID_SWITCH_PANE);
    ASSERT_EQ(child->GetActiveView(), table);
    app.UpdateCommandUI();
    EXPECT_TRUE(child->PoolingBox()->isChecked());
    EXPECT_FALSE(child->PoolingBox()->isEnabled());
    // Sends the command straight to the table, past the disabled box, to show that a read-only
    // voucher is protected by more than the control's state.
    fw::ExecuteCommand(table, CQkKjView::ID_TOGGLE_POOLING);
    EXPECT_EQ(doc->m_edited.LY, QStringLiteral("d"));
}

// The same window and voucher under the edition gkd, which offers neither the toolbar box nor the
// pooling form.
class TreasuryEditionWindow : public PoolingWindow {
protected:
    void SetUp() override { Window(QStringLiteral("gkd")); }
};

TEST_F(TreasuryEditionWindow, HasNoBoxButStillShowsTheMarker)
{
    Exec(QStringLiteral("Update CerDir Set LY='d'"));
    CLxzwpzDoc* doc = OpenStored();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Frame(doc)->PoolingBox(), nullptr);
    // The marker depends on the stored flag alone, so a flagged voucher is recognisable here even
    // though it cannot be toggled from the toolbar.
    EXPECT_TRUE(MarkerShown(View(doc)));
    EXPECT_EQ(Module().FindTemplate(CQkTcDoc::kTemplate), nullptr);
}

// The form list's "计提统筹" runs the wizard and shows the voucher it made.
TEST_F(PoolingWindow, ThePoolingFormShowsTheVoucherItMade)
{
    // The fixture's voucher becomes reviewed and, through its unit row, flagged. This gives the
    // wizard 100 of income for unit 9101 to pool.
    Exec(QStringLiteral("Update CerDir Set MK='4',OPN='103'"));
    Exec(QStringLiteral("Update PM Set MK='4',LY='d'"));
    // February is recorded as pooled, so the dialog should open with month 02 filled in.
    lxtest::PutParam(&db, 9141, 2, "02", "0003");
    auto* pooling = dynamic_cast<CLxDocTemplate*>(Module().FindTemplate(CQkTcDoc::kTemplate));
    ASSERT_TRUE(pooling);
    EXPECT_EQ(pooling->m_forms.first().sName, QStringLiteral("计提统筹"));
    EXPECT_EQ(pooling->m_forms.first().nIconId, 656);
    {
        // Cancelled: no window.
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) { d.reject(); });
        // OpenForm returns null when the wizard is cancelled, so a caller has to expect no
        // document.
        EXPECT_EQ(pooling->OpenForm(pooling->m_forms.first(), 1, 1, 0), nullptr);
    }
    lxtest::UiScript ui;
    QString month;
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        // Read before Fill overwrites the field with 03; afterwards the proposed month would be
        // lost.
        month = lxtest::Edit(d, VoucherDialog::IDC_MONTH)->text();
        Fill(d, QStringLiteral("03"), QStringLiteral("0012"));
    });
    ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
    auto* doc = dynamic_cast<CQkTcDoc*>(pooling->OpenForm(pooling->m_forms.first(), 1, 1, 0));
    Flush();
    ASSERT_TRUE(doc);
    EXPECT_EQ(month, QStringLiteral("02"));
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0012"));
    // The first line of the voucher shown is the debit of the income subject.
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kAccount).left(3), QStringLiteral("401"));
    EXPECT_TRUE(Frame(doc)->PoolingBox());
}

// Units with ratios 10 and 5 and one without; income entered, two vouchers
// flagged in the window and reviewed by another operator; pooled once, the
// quota figures count the month as pooled, and a second run is refused.
TEST_F(PoolingWindow, ScenarioFlagReviewPoolAndRefuseASecondTime)
{
    Role(4, QStringLiteral("403"));
    // Clears the fixture's own voucher, because its number 0001 is used again below.
    ExecAll({"Delete From PM", "Delete From P0", "Delete From CerDir"});
    const QList<std::pair<QString, QString>> vouchers = {{"0001", "9101"}, {"0002", "9102"}, {"0003", "9103"}};
    for (const auto& [number, unit] : vouchers) {
        Exec(QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES('20170310','03',%1,'102','',0,'0','0','0')")
                 .arg(SqlQuote(number)));
        Exec(QStringLiteral("INSERT INTO P0(T,TT,CER,MK,RN,DZ,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                            "VALUES('20170310','03',%1,'0',1,'','收入','101','102','0','0',1,200,0)")
                 .arg(SqlQuote(number)));
        Exec(QStringLiteral("INSERT INTO P0(T,TT,CER,MK,RN,DZ,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                            "VALUES('20170310','03',%1,'0',2,'','收入','401','102','0','0',-1,200,0)")
                 .arg(SqlQuote(number)));
        Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz,Mry) "
                            "VALUES('20170310','03',%1,1,'401','',%2,-1,200,0,'0','0','0','102','0','收入')")
                 .arg(SqlQuote(number), SqlQuote(unit)));
    }
    // Voucher 0002 stays unflagged, so unit 9102 is not pooled although it has a ratio of 5.
    for (const QString& key : {QStringLiteral("03_0001"), QStringLiteral("03_0003")}) {
        CLxzwpzDoc* doc = OpenStored(key);
        ASSERT_TRUE(doc);
        Frame(doc)->PoolingBox()->click();
        ASSERT_TRUE(doc->SaveData(0));
        // Closing and flushing after each save means that the next voucher opens in a new window,
        // with no state carried over.
        app.CloseAllDocuments(true);
        Flush();
    }
    // Another operator reviews them.
    ExecAll({"Update CerDir Set MK='4',OPN='103'", "Update P0 Set MK='4'", "Update PM Set MK='4'"});
    BalanceQuotaFigures before;
    ComputeUnitBalanceQuota(Config().Policies().slipQuota, 0, QString(), QStringLiteral("401"), QStringLiteral("9101"), before, &db);
    EXPECT_DOUBLE_EQ(before[1], 0);
    // Before pooling, the 200 of income of unit 9101 stands in figure 2. Afterwards figure 2 is 0
    // and figure 1 is filled instead.
    EXPECT_DOUBLE_EQ(before[2], 200);

    // Only 9103 is reported: it is flagged but has no ratio. That leaves 9101 with 200 at 10
    // percent, which is 20.00.
    EXPECT_EQ(Run(QStringLiteral("03"), {{QStringLiteral("生成凭证过程中出现下列问题：\n(103)三单位未定义统筹比\n\n继续吗？"), fw::IDYES},
                                         {QStringLiteral("凭证生成完毕！"), fw::IDOK}}),
              fw::IDOK);
    // P0 also holds the three income vouchers here, so the lines are narrowed to the new voucher.
    EXPECT_THAT(Lines().filter(QStringLiteral("/0012/")),
                ElementsAre("03/0012/提03月统筹/401/1/20.00", "03/0012/提03月统筹/402/-1/20.00"));
    BalanceQuotaFigures after;
    ComputeUnitBalanceQuota(Config().Policies().slipQuota, 0, QString(), QStringLiteral("401"), QStringLiteral("9101"), after, &db);
    EXPECT_DOUBLE_EQ(after[2], 0);
    EXPECT_NE(after[1], 0);
    // The new number 0013 is unused, so the refusal can come only from the month being pooled; the
    // message names the stored voucher 0012.
    EXPECT_EQ(Run(QStringLiteral("03"), {{QStringLiteral("本月计提统筹收入的凭证(03_0012)已生成！"), fw::IDOK}},
                  QStringLiteral("0013")),
              fw::IDCANCEL);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where Cer='0013'")), 0);
}

} // namespace
} // namespace treasurytest
