// The printed account table holds every code whole: its code column is as
// wide as its widest code, so a long code is not cut by the next column.
#include "ledger/CZwSubtPrnDoc.h"
#include "platform/fw/View.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/PdfReader.h"
#include "tests/common/TestEnv.h"

#include <QDir>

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

} // namespace
