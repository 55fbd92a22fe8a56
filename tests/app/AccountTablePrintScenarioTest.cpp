// The printed account table holds every code whole: its code column is as
// wide as its widest code, so a long code is not cut by the next column.
#include "ledger/CZwSubtPrnDoc.h"
#include "platform/fw/View.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/PdfReader.h"
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QImage>

namespace {

class AccountTablePrint : public producttest::ConfigurationScenario {
protected:
    AccountTablePrint() : ConfigurationScenario(QStringLiteral("长码单位"), QStringLiteral("tvd")) {}

    void AddAccount(const QString& code, const QString& name)
    {
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values(?,?,1,'0','0','','0',1,0,'','','','','')"),
                        dbFailOnError, {code, name});
    }
    // 账户表 printed with Ctrl+P into the file typed into the print dialog.
    void PrintInto(const QString& pdf)
    {
        lxtest::UiScript open;
        ASSERT_TRUE(qobject_cast<CZwSubtPrnDoc*>(OpenForm(CZwSubtPrnDoc::kTemplate, 0, open)));
        fw::View* view = frame->MDIGetActive()->GetActiveView();
        ASSERT_TRUE(view);
        PrintWithCtrlP(view, pdf);
    }
};

// Codes of 3, 15 and 20 digits: each printed whole on its row, ending
// before its name begins.
TEST_F(AccountTablePrint, EveryCodeIsPrintedWholeBeforeItsName)
{
    const QList<std::pair<QString, QString>> accounts = {{QStringLiteral("101"), QStringLiteral("现金")},
                                                         {QStringLiteral("123456789012345"), QStringLiteral("中码科目")},
                                                         {QStringLiteral("12345678901234567890"), QStringLiteral("长码科目")}};
    for (const auto& [code, name] : accounts) {
        AddAccount(code, name);
    }
    GrantModule(1);
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("账户表"))).filePath(QStringLiteral("账户表.pdf"));
    PrintInto(pdf);
    const QList<lxtest::PdfWord> words = lxtest::PdfWords(pdf);
    const auto find = [&words](const QString& text) {
        for (const lxtest::PdfWord& w : words) {
            if (w.text == text) {
                return w;
            }
        }
        ADD_FAILURE() << "not printed: " << text.toStdString();
        return lxtest::PdfWord{};
    };
    for (const auto& [code, name] : accounts) {
        SCOPED_TRACE(code.toStdString());
        const lxtest::PdfWord printedCode = find(code);
        const lxtest::PdfWord printedName = find(name);
        EXPECT_NEAR(printedCode.yMin, printedName.yMin, 2.0) << "the code and its name share a row";
        // Whole in its column: the code's last digit ends before the name's column.
        EXPECT_LT(printedCode.xMax, printedName.xMin) << printedCode.xMax << " " << printedName.xMin;
    }
}

// Where, in points, the first rule right of a printed word's start stands on
// the rendered page (pdftoppm): the first column of pixels dark over the
// word's whole height, which no character fills; -1 when none. A code cut
// by its cell's clip has the column's rule inside its box, though the page's
// text still holds it whole.
double RuleAfterStart(const QString& pdf, const lxtest::PdfWord& word)
{
    constexpr int dpi = 300;
    const QImage page = lxtest::PdfPageImage(pdf, word.page, dpi);
    const auto px = [](double pt) { return int(pt * dpi / 72.0); };
    const int top = px(word.yMin) + 1;
    const int bottom = px(word.yMax) - 1;
    for (int x = px(word.xMin) + 1; x < page.width(); ++x) {
        bool rule = top < bottom;
        for (int y = top; y <= bottom && rule; ++y) {
            rule = y >= 0 && y < page.height() && qGray(page.pixel(x, y)) < 128;
        }
        if (rule) {
            return x * 72.0 / dpi;
        }
    }
    return -1;
}

class AccountTableInSession : public firststeps::Scenario {
protected:
    AccountTableInSession() : Scenario(QStringLiteral("长码新户"), QStringLiteral("tvd"), QStringLiteral("tvd")) {}
};

// 会计科目 › A.新增 a 20-digit code, then 账户表 and Ctrl+P › 打印 in the same
// session: on the rendered page the code stands whole, left of its column's
// rule (it showed 123456789012345 and the rule, the page's text whole).
TEST_F(AccountTableInSession, AnAccountAddedInTheSessionIsPrintedWholeOnThePage)
{
    const QString code = QStringLiteral("12345678901234567890");
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("会计科目(&S)...")}, AccountListDialog::IDD,
                     [&](QDialog& d, lxtest::UiScript& ui) {
                         firststeps::AddAccounts(d, ui, {{QStringLiteral("101"), QStringLiteral("现金")},
                                                         {code, QStringLiteral("长码科目")}});
                     });
    ASSERT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO From Subt Order By KNO")),
              (QStringList{QStringLiteral("101"), code}));
    lxtest::UiScript open;
    ASSERT_TRUE(qobject_cast<CZwSubtPrnDoc*>(OpenForm(CZwSubtPrnDoc::kTemplate, 0, open)));
    fw::View* view = frame->MDIGetActive()->GetActiveView();
    ASSERT_TRUE(view);
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("账户表"))).filePath(QStringLiteral("账户表.pdf"));
    PrintWithCtrlP(view, pdf);

    lxtest::PdfWord printed;
    lxtest::PdfWord name;
    for (const lxtest::PdfWord& w : lxtest::PdfWords(pdf)) {
        if (w.text == code) {
            printed = w;
        } else if (w.text == QStringLiteral("长码科目")) {
            name = w;
        }
    }
    ASSERT_EQ(printed.text, code);
    ASSERT_EQ(name.text, QStringLiteral("长码科目"));
    EXPECT_LT(printed.xMax, name.xMin);
    // The code's column rule stands after its last digit, before its name.
    const double rule = RuleAfterStart(pdf, printed);
    EXPECT_GT(rule, printed.xMax);
    EXPECT_LT(rule, name.xMin);
}

} // namespace
