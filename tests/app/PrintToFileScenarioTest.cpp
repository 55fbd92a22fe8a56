// Printing to a file asks for the file once: the print dialog's own file
// field is the question, and what the user types there is where the pages go.
#include "ledger/CZwSubtPrnDoc.h"
#include "platform/fw/View.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/PdfReader.h"
#include "tests/common/TestEnv.h"

#include <QDir>

namespace {

class PrintToFile : public producttest::ConfigurationScenario {
protected:
    PrintToFile() : ConfigurationScenario(QStringLiteral("印出单位"), QStringLiteral("tvd")) {}
};

// The account table printed with Ctrl+P: the file typed into the print
// dialog (the machine has no printer, so the dialog offers the file) gets
// the pages, and no second chooser asks for it again.
TEST_F(PrintToFile, ThePrintDialogsFileIsTheOnlyQuestion)
{
    Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values('101','现金',1,'0','0','','0',1,0,'','','','','')"));
    GrantModule(1);
    lxtest::UiScript open;
    ASSERT_TRUE(qobject_cast<CZwSubtPrnDoc*>(OpenForm(CZwSubtPrnDoc::kTemplate, 0, open)));
    fw::View* view = frame->MDIGetActive()->GetActiveView();
    ASSERT_TRUE(view);
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("printtofile"))).filePath(QStringLiteral("账户目录.pdf"));
    PrintWithCtrlP(view, pdf);
    const QString printed = lxtest::PdfText(pdf);
    for (const char* word : {"账户目录表", "101", "现金"}) {
        EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word << "\n" << printed.toStdString();
    }
}

} // namespace
