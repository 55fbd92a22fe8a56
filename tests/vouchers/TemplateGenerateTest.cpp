// Generating voucher lines from an entry template: masks expanded into
// accounts, amount formulas evaluated pass by pass with the running totals,
// lines without amount or quantity dropped, pausing, and the refusals.
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/shell/LogEntries.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"
#include "vouchers/TemplateGenerateDialog.h"

#include "resources/ProgramResources.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>

#include <functional>

using namespace vouchertest;

namespace {

// One template line as a test writes it. The four texts are formulas or masks, not values: a
// summary carries its own quotes because it is evaluated as an expression, and an account may be a
// mask such as 1001-*. A direction of 1 is debit, -1 credit.
struct Line {
    const char* summary;
    const char* account;
    int direction;
    const char* amount;
    const char* quantity;
};

class TemplateGenerate : public VoucherYear {
protected:
    void SetUp() override
    {
        VoucherYear::SetUp();
        RegisterProgramResources();
        lxtest::OpenSessionLog(app, path, 2017, QStringLiteral("102"), QStringLiteral("会计"));
        // 1001 has two accounts below it, while 10011 only shares its first digits, so the mask
        // 1001-* must give 1001-01 and 1001-02 and leave 10011 out.
        for (const char* code : {"1001", "1001-01", "1001-02", "10011", "2001"}) {
            Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS) VALUES('%1','科目%1',1)").arg(QLatin1String(code)));
        }
        // The one journal line, a debit of 40 on 1001-01. It gives fj something to find:
        // fj(pk())+1 comes to 41 for 1001-01 and to 1 for 1001-02.
        Exec("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
             "VALUES('20170110','0001',1,'','a','1001-01',1,40,0,'4','01','101','0','0')");
    }
    void TearDown() override
    {
        // The log was opened after the base class had set up, so it is closed before the base
        // class tears down.
        app.GetLogDatabase().Close();
        VoucherYear::TearDown();
    }

    // Stores the template's directory row first, then its lines, numbered from 1 in the order
    // given. A failed ASSERT_TRUE ends this helper only; the calling test runs on.
    void AddTemplate(const QString& number, const QString& name, const QList<Line>& lines, int flag = 0)
    {
        TemplateDirRecord dir;
        dir.N = number;
        dir.NA = name;
        dir.bz = flag;
        ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(dir, &db));
        int rn = 1;
        for (const Line& l : lines) {
            TemplateEntryRecord r;
            r.RN = QString::number(rn++);
            r.MRY = QString::fromUtf8(l.summary);
            r.KNO = QString::fromUtf8(l.account);
            r.F = l.direction;
            r.FML = QString::fromUtf8(l.amount);
            r.FMLNU = QString::fromUtf8(l.quantity);
            ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry(number, r, &db));
        }
    }

    // Runs dialog 877 for the template dated 2017-01-15 with the action
    // inside it; the lines it generated are kept.
    int Run(lxtest::UiScript& ui, const QString& number, const std::function<void(TemplateGenerateDialog&)>& action,
            const QString& message = {})
    {
        TemplateGenerateDialog dialog(&db, number, 2017, 1, 15);
        ui.ExpectDialog(TemplateGenerateDialog::IDD, [&](QDialog&) {
            action(dialog);
            // A dialog the action left open is rejected here, or DoModal would not return. IDOK
            // from Run therefore means that the action itself confirmed the dialog.
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
        if (!message.isEmpty()) {
            ui.ExpectMessage(message, fw::IDOK);
        }
        const int answer = dialog.DoModal();
        // Emptied first, so that a second Run in a test does not add to the lines of the one
        // before. Each text reads summary, account, direction, amount, quantity, as in
        // 付款|2001|-1|142|0.
        generated.clear();
        for (const VoucherEntry& e : dialog.GeneratedLines()) {
            generated << QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(e.summary, e.account)
                             .arg(e.direction)
                             .arg(e.amount)
                             .arg(e.quantity);
        }
        flag = dialog.FetchFlag();
        return answer;
    }
    // The same button starts, continues and confirms. A press closes the dialog only once its text
    // has become 确认; until then it evaluates lines.
    static void Press(TemplateGenerateDialog& d) { lxtest::Click(d, fw::IDOK); }

    QStringList generated;
    // Starts at -1, which no template here is stored with, so the 7 expected below can only have
    // come from the dialog.
    int flag = -1;
};

TEST_F(TemplateGenerate, PassesMasksAndDroppedLines)
{
    AddTemplate("3", "提现", {
        // pass 1: after every line without a prefix, with their debit total
        {"\"付款\"", "2001", -1, "1:p()", ""},
        {"\"提现\"", "1001-01", 1, "100", ""},
        // one line per lowest-level account under the mask
        {"\"分\"+pk()", "1001-*", 1, "fj(pk())+1", ""},
        // neither amount nor quantity: dropped
        {"\"零\"", "10011", 1, "0", "0"},
        // both formulas empty: kept with amount 0
        {"\"空\"", "10011", 1, "", ""},
        // a quantity alone keeps the line
        {"\"数量\"", "10011", 1, "0", "2.123456"},
        // an account nobody has gives no line
        {"\"无\"", "3001", 1, "5", ""},
        {"\"空科目\"", "", 1, "5", ""},
    }, 7);
    lxtest::UiScript ui;
    const int answer = Run(ui, "3", [&](TemplateGenerateDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("利用分录模板--(3)提现：自动生成凭证"));
        EXPECT_EQ(d.StartButton()->text(), QStringLiteral("开始(&S)"));
        // Without the pause box one press runs through both passes. The dialog stays open, its
        // rows showing the line evaluated last, which is the one with the prefix 1: although it
        // stands first in the template.
        Press(d);
        EXPECT_EQ(d.StartButton()->text(), QStringLiteral("确认(&S)"));
        EXPECT_TRUE(d.isVisible());
        // The debits of the lines before it: 100 + 41 + 1 + 0 + 0 = 142.
        EXPECT_EQ(d.ResultText(TemplateGenerateDialog::kAmountRow), QStringLiteral("142"));
        EXPECT_EQ(d.FormulaText(TemplateGenerateDialog::kAmountRow), QStringLiteral("1:p()"));
        EXPECT_EQ(d.ResultText(TemplateGenerateDialog::kDirectionRow), QStringLiteral("贷"));
        EXPECT_EQ(d.ResultText(TemplateGenerateDialog::kSummaryRow), QStringLiteral("付款"));
        Press(d);
    });
    EXPECT_EQ(answer, fw::IDOK);
    // Eight template lines give six: the mask yields two, and 零, 无 and 空科目 yield none. The
    // quantity 2.123456 is kept to four decimals, and the prefixed line comes last.
    EXPECT_EQ(generated, QStringList({"提现|1001-01|1|100|0", "分1001-01|1001-01|1|41|0", "分1001-02|1001-02|1|1|0",
                                      "空|10011|1|0|0", "数量|10011|1|0|2.1235", "付款|2001|-1|142|0"}));
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(lxtest::LogEntries(app).last(), (QPair<int, QString>(105, QStringLiteral("使用分录模板“提现”生成记账凭证"))));
}

TEST_F(TemplateGenerate, PauseEvaluatesOneLineAPress)
{
    // p() without a prefix is evaluated in its turn, when the debit line before it has already
    // brought the total to 10.
    AddTemplate("1", "两行", {{"\"借\"", "1001-01", 1, "10", ""}, {"\"贷\"", "2001", -1, "p()", ""}});
    lxtest::UiScript ui;
    const int answer = Run(ui, "1", [&](TemplateGenerateDialog& d) {
        d.findChild<QCheckBox*>()->click();
        EXPECT_TRUE(d.findChild<QCheckBox*>()->isChecked());
        Press(d);
        EXPECT_EQ(d.GeneratedLines().size(), 1);
        EXPECT_EQ(d.StartButton()->text(), QStringLiteral("继续(&S)"));
        Press(d);
        EXPECT_EQ(d.GeneratedLines().size(), 2);
        // The last line leaves the button at 确认 instead of 继续, so two lines take three presses:
        // one for each line and one to accept the result.
        EXPECT_EQ(d.StartButton()->text(), QStringLiteral("确认(&S)"));
        EXPECT_TRUE(d.isVisible());
        Press(d);
    });
    EXPECT_EQ(answer, fw::IDOK);
    EXPECT_EQ(generated, QStringList({"借|1001-01|1|10|0", "贷|2001|-1|10|0"}));
}

TEST_F(TemplateGenerate, ErrorsAreShownAndDropTheLine)
{
    // Each of the first three lines fails in another part: the summary, the quantity formula, the
    // account. The fourth passes fj a code with quotes in it, which has to count as a mere code.
    AddTemplate("2", "错误", {
        {"\"未闭", "1001-01", 1, "10", ""},
        {"\"坏公式\"", "1001-02", 1, "10", "1/0"},
        {"\"坏科目\"", "1001)(", 1, "10", ""},
        {"\"好\"", "2001", -1, "fj(\"1001' Or '1'='1\")+3", ""},
    });
    lxtest::UiScript ui;
    const int answer = Run(
        ui, "2",
        [&](TemplateGenerateDialog& d) {
            // With the pause box on, the rows keep the error of one line until the next press;
            // otherwise the later lines would overwrite it.
            d.findChild<QCheckBox*>()->click();
            Press(d);
            EXPECT_EQ(d.ResultText(TemplateGenerateDialog::kSummaryRow), QStringLiteral("引号不配对！"));
            Press(d);
            EXPECT_EQ(d.ResultText(TemplateGenerateDialog::kQuantityRow), QStringLiteral("除数为零！"));
            // The amount is still worked out and shown although the quantity failed, yet the line
            // is dropped as a whole.
            EXPECT_EQ(d.ResultText(TemplateGenerateDialog::kAmountRow), QStringLiteral("10"));
            // This press covers two lines: the bad account is reported in a message box without a
            // pause, and the run goes on to the last line, which leaves the button at 确认.
            Press(d);
            EXPECT_EQ(d.StartButton()->text(), QStringLiteral("确认(&S)"));
            Press(d);
        },
        QStringLiteral("科目“1001)(”出错！"));
    EXPECT_EQ(answer, fw::IDOK);
    // No account matches the quoted code, so fj gives 0 and the amount is 0 + 3. Had it picked up
    // the journal's 40, the amount would be 43.
    EXPECT_EQ(generated, QStringList({"好|2001|-1|3|0"}));
}

TEST_F(TemplateGenerate, UnknownTemplateAndTemplateWithoutLines)
{
    lxtest::UiScript ui;
    TemplateGenerateDialog unknown(&db, QStringLiteral("9"), 2017, 1, 15);
    ui.ExpectDialog(TemplateGenerateDialog::IDD, [](QDialog& d) {
        // Delivers what was posted while the dialog opened, so that its refusal has already closed
        // it when the visibility is checked.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(d.isVisible());
    });
    ui.ExpectMessage(QStringLiteral("无此凭证分录模板！"), fw::IDOK);
    EXPECT_EQ(unknown.DoModal(), fw::IDCANCEL);

    // The directory row exists here, so the dialog opens as usual and refuses only when the button
    // is pressed.
    AddTemplate("4", "空模板", {});
    EXPECT_EQ(Run(ui, "4", [](TemplateGenerateDialog& d) { Press(d); }, QStringLiteral("此模板未定义凭证分录行！")),
              fw::IDCANCEL);
    EXPECT_TRUE(generated.isEmpty());
}

} // namespace
