// The ledger opened with "连同子目账页一同打开" prints every account of its
// pages with one print command: asked once where to, every account's pages
// go into that one file, in the order the ledger pages through them.
#include "books/CZwSanLDoc.h"
#include "books/CZwSanLView.h"
#include "ledger/AccountListDialog.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiTestHelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

class LedgerPrintRun : public producttest::ConfigurationScenario, public ::testing::WithParamInterface<const char*> {
protected:
    LedgerPrintRun() : ConfigurationScenario(QStringLiteral("账页印出"), QString::fromLatin1(GetParam())) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const struct {
            const char* code;
            const char* name;
            int level;
        } accounts[] = {{"101", "现金", 1}, {"101-1", "人民币", 2}, {"101-2", "零钱", 2}, {"201", "借款", 1}};
        for (const auto& a : accounts) {
            Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                           "Values(?,?,?,'0','0','','0',1,0,'','','','','')"),
                            dbFailOnError, {QString::fromLatin1(a.code), QString::fromUtf8(a.name), a.level});
        }
        Post(1, QStringLiteral("101-1"), 1, 300);
        Post(2, QStringLiteral("101-2"), 1, 70);
        Post(3, QStringLiteral("201"), -1, 370);
        GrantModule(1);
    }
    // One line of a reviewed voucher.
    void Post(int line, const QString& account, int side, double amount)
    {
        Year()->Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                       "Values('20160105','0001',?,'0001','借入',?,?,?,0,'4','01','102','0','0')"),
                        dbFailOnError, {line, account, side, amount});
    }

    // 分类账 opened from the module's list on 101, "连同子目账页一同打开"
    // ticked with the space bar, Enter.
    CZwSanLView* OpenLedgerWithSubAccountPages()
    {
        lxtest::UiScript ui;
        CLxDoc* doc = qobject_cast<CLxDoc*>(OpenForm(CZwSanLDoc::kTemplate, 0, ui, [](lxtest::UiScript& asked) {
            asked.ExpectDialog(AccountListDialog::IDD, [](QDialog& d) {
                auto& dialog = static_cast<AccountListDialog&>(d);
                QAbstractItemView* rows = dialog.CodeList().CurrentView();
                firststeps::GoToRow(rows, QStringLiteral("101"));
                auto* withSub = lxtest::Control<QAbstractButton>(d, AccountListDialog::IDC_WITH_SUB_BOOKS);
                ASSERT_TRUE(withSub);
                withSub->setFocus();
                if (!withSub->isChecked()) {
                    uitest::PressKey(withSub, Qt::Key_Space, QStringLiteral(" "));
                }
                EXPECT_TRUE(withSub->isChecked());
                rows->setFocus();
                uitest::PressEnter(rows);
            });
        }));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        auto* ledger = qobject_cast<CZwSanLDoc*>(doc);
        return ledger ? qobject_cast<CZwSanLView*>(ledger->Views().value(0)) : nullptr;
    }
    // The account code in the head of each page of the file.
    static QStringList PageAccounts(const QString& pdf)
    {
        static const QRegularExpression code(QStringLiteral("账户代码：\\s*(\\S+)"));
        QStringList heads;
        for (int page = 1; page <= lxtest::PdfPageCount(pdf); ++page) {
            heads << code.match(lxtest::PdfText(pdf, page)).captured(1);
        }
        return heads;
    }
};

// The file typed into the print dialog's file field, or, with the field
// left empty, the one file chooser after it: every account's pages are in
// that file and nothing else is asked.
TEST_P(LedgerPrintRun, OnePrintCommandAsksOnceAndPrintsEveryAccountIntoTheOneFile)
{
    CZwSanLView* view = OpenLedgerWithSubAccountPages();
    ASSERT_TRUE(view);
    auto* doc = qobject_cast<CZwSanLDoc*>(view->GetDocument());
    EXPECT_EQ(doc->m_accountList, (QStringList{"101", "101-1", "101-2"}));
    const QString folder = lxtest::MakeTempDir(QStringLiteral("ledgerrun"));
    for (const bool typedInDialog : {true, false}) {
        SCOPED_TRACE(typedInDialog ? "file typed in the print dialog" : "file chosen after it");
        const QString pdf =
            QDir(folder).filePath(typedInDialog ? QStringLiteral("分类账.pdf") : QStringLiteral("分类账二.pdf"));
        lxtest::UiScript ui;
        if (typedInDialog) {
            lxtest::ExpectPrintDialogTypedFile(ui, pdf);
        } else {
            lxtest::ExpectPrintDialog(ui, {});
            ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
                r.fileName = pdf;
                return true;
            });
        }
        view->setFocus();
        uitest::PressKey(view, Qt::Key_P, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QFileInfo::exists(pdf));
        EXPECT_EQ(PageAccounts(pdf), (QStringList{"101", "101-1", "101-2"}));
        const QString printed = lxtest::PdfText(pdf);
        for (const char* amount : {"300.00", "70.00", "370.00"}) {
            EXPECT_TRUE(printed.contains(QString::fromLatin1(amount))) << amount << "\n" << printed.toStdString();
        }
        // The run ends where it started.
        EXPECT_EQ(doc->m_accountCode, QStringLiteral("101"));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << QDir(folder).entryList().join(QLatin1Char(' ')).toStdString();
}

// Every configuration whose bookkeeper keeps the ledger's accounts.
INSTANTIATE_TEST_SUITE_P(Configurations, LedgerPrintRun, ::testing::Values("qkd", "gkd", "tvd"));

} // namespace
