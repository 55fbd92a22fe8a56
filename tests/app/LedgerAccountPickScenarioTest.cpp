// The ledger opened on several accounts at once, as a bookkeeper picks them
// in its query dialog with the keyboard: the pages the ledger holds, the
// account it starts with, and what one print run puts on paper, at the
// first opening and at the next one, which starts from the stored pick.
#include "books/CZwSanLDoc.h"
#include "books/CZwSanLView.h"
#include "core/ParamRec.h"
#include "ledger/AccountListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiTestHelpers.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>

#include <functional>

namespace {

class LedgerAccountPickScenario : public producttest::ConfigurationScenario {
protected:
    LedgerAccountPickScenario() : ConfigurationScenario(QStringLiteral("复式账单位"), QStringLiteral("tvd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"101", "现金"}, {"102", "银行存款"}, {"103", "材料"}}) {
            Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                           "Values(?,?,1,'0','0','','0',1,0,'','','','','')"),
                            dbFailOnError, {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        Post(QStringLiteral("0001"), 1, QStringLiteral("101"), 1, 300);
        Post(QStringLiteral("0001"), 2, QStringLiteral("102"), -1, 300);
        Post(QStringLiteral("0002"), 1, QStringLiteral("103"), 1, 70);
        Post(QStringLiteral("0002"), 2, QStringLiteral("101"), -1, 70);
        GrantModule(1);
    }
    // One line of a reviewed voucher.
    void Post(const QString& voucher, int line, const QString& account, int side, double amount)
    {
        Year()->Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                       "Values('20160105',?,?,?,'购入',?,?,?,0,'4','01','102','0','0')"),
                        dbFailOnError, {voucher, line, voucher, account, side, amount});
    }

    // 分类账 opened from the module's list; in its query dialog `pick` runs
    // with the account rows focused, the current account's text is kept in
    // `shown`, and Enter opens the ledger.
    CZwSanLDoc* OpenLedger(const std::function<void(AccountListDialog&, QAbstractItemView*)>& pick, QString* shown)
    {
        lxtest::UiScript ui;
        CLxDoc* doc = qobject_cast<CLxDoc*>(OpenForm(CZwSanLDoc::kTemplate, 0, ui, [&](lxtest::UiScript& asked) {
            asked.ExpectDialog(AccountListDialog::IDD, [&](QDialog& d) {
                auto& dialog = static_cast<AccountListDialog&>(d);
                QAbstractItemView* rows = dialog.CodeList().CurrentView();
                rows->setFocus();
                pick(dialog, rows);
                *shown = lxtest::Edit(d, AccountListDialog::IDC_CURRENT_ACCOUNT)->text();
                uitest::PressEnter(rows);
            });
        }));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return qobject_cast<CZwSanLDoc*>(doc);
    }
    static CZwSanLView* View(CZwSanLDoc* doc)
    {
        return doc ? qobject_cast<CZwSanLView*>(doc->Views().value(0)) : nullptr;
    }
    // The account each page of the ledger shows, stepped through with
    // Ctrl+PgDn from the page it opened on (which it is left on again).
    static QStringList Pages(CZwSanLDoc* doc)
    {
        QStringList codes;
        CZwSanLView* view = View(doc);
        if (!view) {
            return codes;
        }
        for (int i = 0; i < doc->m_accountCount; ++i) {
            codes << doc->m_accountCode;
            uitest::PressKey(view, Qt::Key_PageDown, QString(), Qt::ControlModifier);
        }
        for (int i = 1; i < doc->m_accountCount; ++i) {
            uitest::PressKey(view, Qt::Key_PageUp, QString(), Qt::ControlModifier);
        }
        return codes;
    }
    // One print run (Ctrl+P) into one file: the account code in the head of
    // each page (each account's ledger fills one).
    QStringList PrintRun(CZwSanLDoc* doc, const QString& name)
    {
        QStringList heads;
        CZwSanLView* view = View(doc);
        if (!view) {
            return heads;
        }
        const QString pdf = QDir(lxtest::MakeTempDir(name)).filePath(QStringLiteral("run.pdf"));
        lxtest::PdfPrintHost host(pdf);
        {
            lxtest::UiScript ui;
            lxtest::ExpectPrintDialog(ui, {});
            uitest::PressKey(view, Qt::Key_P, QString(), Qt::ControlModifier);
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        static const QRegularExpression code(QStringLiteral("账户代码：(.*)2016 年"));
        for (int page = 1; page <= lxtest::PdfPageCount(pdf); ++page) {
            heads << code.match(lxtest::PdfText(pdf, page)).captured(1).trimmed();
        }
        return heads;
    }
};

struct Pick {
    const char* name;
    std::function<void(AccountListDialog&, QAbstractItemView*)> keys;
    QString shown;       // 当前科目 as the pick leaves it
    QStringList pages;   // the ledger's pages
};

// At the ledger's first opening the list opens on its first account. A pick
// that never has one account alone selected (Shift+Down from the account
// the list opens on, Ctrl+A) or whose current account is typed away opens
// the ledger on the accounts picked, the first one first, and no page nor
// print for an empty account.
TEST_F(LedgerAccountPickScenario, SeveralAccountsPickedAtOnceOpenOnThoseAccountsOnly)
{
    const auto shiftDown = [](AccountListDialog&, QAbstractItemView* rows) {
        uitest::PressKey(rows, Qt::Key_Down, QString(), Qt::ShiftModifier);
        uitest::PressKey(rows, Qt::Key_Down, QString(), Qt::ShiftModifier);
    };
    const auto all = [](AccountListDialog&, QAbstractItemView* rows) {
        uitest::PressKey(rows, Qt::Key_A, QString(), Qt::ControlModifier);
    };
    const Pick picks[] = {
        // The list opens on the first account, selected and current.
        {"Enter at once", [](AccountListDialog&, QAbstractItemView*) {}, "101", {"101"}},
        {"Shift+Down twice", shiftDown, "101", {"101", "102", "103"}},
        {"Ctrl+A", all, "101", {"101", "102", "103"}},
        {"Down, then Shift+Down", [](AccountListDialog&, QAbstractItemView* rows) {
             uitest::PressKey(rows, Qt::Key_Down);
             uitest::PressKey(rows, Qt::Key_Down, QString(), Qt::ShiftModifier);
         }, "102", {"102", "103"}},
        {"Ctrl+A, 当前科目 emptied", [all](AccountListDialog& d, QAbstractItemView* rows) {
             all(d, rows);
             QLineEdit* current = lxtest::Edit(d, AccountListDialog::IDC_CURRENT_ACCOUNT);
             current->setFocus();
             uitest::PressKey(current, Qt::Key_A, QString(), Qt::ControlModifier);
             uitest::PressKey(current, Qt::Key_Backspace);
             rows->setFocus();
         }, "", {"101", "102", "103"}},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.name);
        // Each pick starts as the ledger's first opening in the year does.
        ParamRec(app->GetSettingsDatabase())
            .DeleteTextList(9000, CZwSanLDoc::kTemplate, 0, app->GetSettingsDatabase());
        QString shown;
        CZwSanLDoc* doc = OpenLedger(pick.keys, &shown);
        ASSERT_TRUE(doc);
        EXPECT_EQ(shown, pick.shown);
        EXPECT_EQ(doc->m_accountCode, pick.pages.first());
        EXPECT_EQ(Pages(doc), pick.pages);
        EXPECT_EQ(PrintRun(doc, QStringLiteral("pickrun")), pick.pages);
        CloseDocuments();
    }
}

// The next opening starts with the accounts picked before selected: they
// are what the ledger opens on again.
TEST_F(LedgerAccountPickScenario, TheNextOpeningStartsFromThePickedAccounts)
{
    QString shown;
    CZwSanLDoc* doc = OpenLedger([](AccountListDialog&, QAbstractItemView* rows) {
        uitest::PressKey(rows, Qt::Key_Down, QString(), Qt::ShiftModifier);
    }, &shown);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Pages(doc), (QStringList{"101", "102"}));
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    int selected = 0;
    doc = OpenLedger([&selected](AccountListDialog& d, QAbstractItemView*) {
        selected = d.CodeList().GetSelectedCount();
    }, &shown);
    ASSERT_TRUE(doc);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(shown, QStringLiteral("101"));
    EXPECT_EQ(doc->m_accountList, (QStringList{"101", "102"}));
    EXPECT_EQ(doc->m_accountCode, QStringLiteral("101"));
    EXPECT_EQ(Pages(doc), (QStringList{"101", "102"}));
    EXPECT_EQ(PrintRun(doc, QStringLiteral("againrun")), (QStringList{"101", "102"}));
    EXPECT_EQ(doc->QueryTexts().value(2), QStringLiteral("101"));
}

} // namespace
