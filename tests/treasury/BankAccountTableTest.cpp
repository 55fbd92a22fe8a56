// The account table (template 230): opened from the module's templates
// through its filter, the accounts in the list order, new, modify and delete
// through the view's context menu, printed like any form.
#include "forms/CLxDocTemplate.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/TreasuryYear.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountFilterDialog.h"
#include "treasury/CYsBankDoc.h"
#include "treasury/CYsBankView.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Drives the bank account form from its filter dialog to its rows, context menu and printout, over
// a year database seeded with five accounts. SetUp() builds the main frame, the operator's rights
// and the accounts; OpenTable() then queues an answer for the filter dialog and has the module
// open the form. Each dialog, menu and message box must be queued in the shared script before the
// action that raises it, because those run modally inside the call. Rows() flattens the document
// so that content and order are compared together.
class AccountTable : public TreasuryYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // The program path points into a temporary directory for the length of one test;
        // TearDown() clears it again.
        const QString bin = lxtest::MakeTempDir(QStringLiteral("accounttable"));
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        Open(QStringLiteral("qkd"));
        // A failed ASSERT inside Open() returns from Open() only, so the setup has to ask for the
        // failure itself before it goes on to use the database.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        app.GetOperEnv().SetFilePath(path);
        app.GetOperEnv().SetYear(2017);
        // The environment is opened just long enough to load operator 102's rights from the year
        // file, then closed again.
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        // The account codes run against the expected list order on purpose: 0003 has jb 1 and must
        // be listed ahead of 0002, so a list sorted by code alone would fail. 0001 has no unit and
        // jb 2, which makes it the fiscal account.
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','一单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','二单位','','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0001','','财政','F1','','工行','','20170101','','2','0','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0002','9101','经费','A1','','工行','','20170101','','0','1','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0003','9101','基本','A2','','农行','','20170101','','1','2','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0004','9101','专项','A3','','中行','','20170101','','0','0','')",
                 "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "VALUES('0005','9102','经费','B1','','建行','','20170101','','1','0','')"});
    }
    void TearDown() override
    {
        // Documents go first, and their deferred deletions are flushed, while the database they
        // work on is still open; the base class takes its part down after that.
        app.CloseAllDocuments(true);
        Flush();
        TreasuryYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        // Qt's processEvents() does not deliver deferred deletions by itself, so they are sent
        // explicitly; otherwise closed forms would live on into the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    CYsBankDoc* OpenTable(std::function<void(QDialog&)> filter)
    {
        // Queued before OpenForm(), which runs the filter dialog before it returns. The result is
        // null when the dialog is cancelled, since qobject_cast passes a null document through.
        ui.ExpectDialog(BankAccountFilterDialog::IDD, std::move(filter));
        CLxDoc* doc = Module().OpenForm(CYsBankDoc::kTemplate, 0, {});
        Flush();
        return qobject_cast<CYsBankDoc*>(doc);
    }
    static CYsBankView* ViewOf(CLxDoc* doc)
    {
        // Null for a missing document or one without views, so callers assert the result instead
        // of crashing here.
        return doc && !doc->Views().isEmpty() ? qobject_cast<CYsBankView*>(doc->Views().first()) : nullptr;
    }
    static QStringList Rows(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            // Hidden columns are joined too, so the account code ends each row. In
            // "F1||20170101||0001" the empty places are the holder and the closing date.
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Whole rows first to last selected, as a drag over the row heads does.
    static void SelectRows(CYsBankView* view, int first, int last)
    {
        // The anchor sits in the first column and the cursor in the last shown one. With seven
        // shown columns, rows 1 to 3 are selected from cell (1,0) to cell (3,6); a narrower
        // selection would not count as whole rows.
        view->Cursor().SetAnchorCell(first, 0, QStringLiteral("TEXT"));
        view->Cursor().SetCell(last, view->GetBankDocument()->m_nShown - 1, QStringLiteral("TEXT"));
    }
    // The view's context menu opened, the command expected first chosen.
    static void ContextMenu(CYsBankView* view) { view->OnContextMenuPopup(QPoint(10, 10)); }

    lxtest::UiScript ui;
    CLxMainFrm* frame = nullptr;
};

TEST_F(AccountTable, TheFirstOpenProposesGeneralAccountsByAppropriationAndCancelOpensNothing)
{
    CLxDocTemplate* t = Module().FindTemplate(CYsBankDoc::kTemplate);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->m_forms.size(), 1);
    EXPECT_EQ(t->m_forms[0].sName, QStringLiteral("银行账户"));
    EXPECT_EQ(t->m_forms[0].sRightCode, QStringLiteral("0109"));
    EXPECT_EQ(t->m_forms[0].nIconId, 644);
    CYsBankDoc* doc = OpenTable([](QDialog& d) {
        EXPECT_EQ(lxtest::Control<QComboBox>(d, BankAccountFilterDialog::IDC_KIND)->currentText(),
                  QStringLiteral("单位一般账户"));
        EXPECT_EQ(lxtest::Control<QComboBox>(d, BankAccountFilterDialog::IDC_METHOD)->currentText(),
                  QStringLiteral("0.拨款"));
        // The cast gives access to OnCommand(), which is called directly in place of a button
        // click. It relies on the script having matched the dialog by its IDD.
        static_cast<BankAccountFilterDialog&>(d).OnCommand(fw::IDCANCEL);
    });
    EXPECT_EQ(doc, nullptr);
}

TEST_F(AccountTable, AUnitsAccountsInTheListOrderWithNewModifyAndDelete)
{
    CYsBankDoc* doc = OpenTable([](QDialog& d) {
        auto& filter = static_cast<BankAccountFilterDialog&>(d);
        lxtest::Control<QComboBox>(d, BankAccountFilterDialog::IDC_KIND)->setCurrentIndex(0);
        lxtest::Control<QComboBox>(d, BankAccountFilterDialog::IDC_METHOD)->setCurrentIndex(0);
        lxtest::Edit(d, BankAccountFilterDialog::IDC_UNIT)->setText(QStringLiteral("101"));
        filter.OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    CYsBankView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Shown: unit, nature, bank, number, holder, opened, closed; the code hidden behind.
    ASSERT_EQ(doc->m_nShown, 7);
    EXPECT_GE(doc->FindShownColumn(CYsBankDoc::kNumberColumn), 0);
    // Without a kind the unit narrows nothing: every account, fiscal first,
    // then the units' with the basic account first.
    EXPECT_THAT(Rows(doc), ElementsAre("财政账户|财政|工行|F1||20170101||0001", "一单位|基本|农行|A2||20170101||0003",
                                       "|经费|工行|A1||20170101||0002", "|专项|中行|A3||20170101||0004",
                                       "二单位|经费|建行|B1||20170101||0005"));

    // Three rows where the middle account is named by a slip: the other two go.
    Exec(QStringLiteral("INSERT INTO YsMoney(Fs,DH,KNO,MNO0,MNO1) VALUES('0','00001','501','0002','0001')"));
    // Rows 1 to 3 hold accounts 0003, 0002 and 0004. The slip just inserted names 0002 in MNO0, so
    // one confirmation covers all three and a refusal follows for 0002 alone.
    SelectRows(view, 1, 3);
    ui.ExpectPopupMenu(CYsBankView::kDeleteAccounts);
    ui.ExpectMessage(QStringLiteral("真的要删除被选择账户吗？"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("账户0002在拨款单中被引用！"), fw::IDOK);
    ContextMenu(view);
    // The unit's name appears on the first row of its accounts only. With 0003 gone, 0002 becomes
    // that first row and now carries the name.
    EXPECT_THAT(Rows(doc), ElementsAre("财政账户|财政|工行|F1||20170101||0001", "一单位|经费|工行|A1||20170101||0002",
                                       "二单位|经费|建行|B1||20170101||0005"));
    // Single cells are no rows to delete.
    view->Cursor().SetAnchorCell(view->Cursor().nAnchorRow(), 1, view->Cursor().szAnchorArea());
    view->Cursor().SetColumn(1);
    EXPECT_FALSE(view->IsContextCommandEnabled(CYsBankView::kDeleteAccounts));

    // Modify the current row's account through the context menu.
    view->Cursor().SetArea(QStringLiteral("TEXT"));
    // After the deletions the rows are 0001, 0002 and 0005, so row 2 is the account the editor
    // must show.
    view->Cursor().SetRow(2);
    ui.ExpectPopupMenu(ID_ITEM_MODIFY);
    ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改资金账户"));
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_CODE)->text(), QStringLiteral("0005"));
        // The apostrophe would end an SQL text literal early if it were not quoted or bound; the
        // row must show it unchanged after saving.
        lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_NATURE)->setEditText(QStringLiteral("经费'乙"));
        static_cast<BankAccountEditDialog&>(d).OnCommand(fw::IDOK);
    });
    ContextMenu(view);
    EXPECT_EQ(doc->m_rows[2][1], QStringLiteral("经费'乙"));

    // New accounts until the editor is cancelled.
    ui.ExpectPopupMenu(fw::ID_FILE_NEW);
    ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) {
        // The proposed code follows the highest one in use, 0005. The codes 0003 and 0004 freed
        // above are not handed out again.
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_CODE)->text(), QStringLiteral("0006"));
        lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_KIND)->setCurrentIndex(3);
        lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_NATURE)->setEditText(QStringLiteral("公用"));
        lxtest::Edit(d, BankAccountEditDialog::IDC_OPENED)->setText(QStringLiteral("20170301"));
        static_cast<BankAccountEditDialog&>(d).OnCommand(fw::IDOK);
    });
    // OK on a new account brings the editor up once more for the next one, so a second dialog is
    // queued and cancelled to end the loop.
    ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) { static_cast<BankAccountEditDialog&>(d).OnCommand(fw::IDCANCEL); });
    ContextMenu(view);
    // Three accounts were left and one was added; the cancelled editor must add none. The new
    // account takes its place at row 1 by the list order, not at the end.
    ASSERT_EQ(doc->GetRowCount(), 4);
    EXPECT_EQ(doc->RowCode(1), QStringLiteral("0006"));
}

TEST_F(AccountTable, AFilterMatchingNothingShowsOneBlankRowAndNothingToModify)
{
    CYsBankDoc* doc = OpenTable([](QDialog& d) {
        lxtest::Control<QComboBox>(d, BankAccountFilterDialog::IDC_KIND)->setCurrentIndex(5);
        static_cast<BankAccountFilterDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    // An empty result still has one row, so a row count of 1 does not prove that an account
    // exists. The empty row code is what tells the blank row apart.
    ASSERT_EQ(doc->GetRowCount(), 1);
    EXPECT_TRUE(doc->RowCode(0).isEmpty());
    CYsBankView* view = ViewOf(doc);
    view->Cursor().SetArea(QStringLiteral("TEXT"));
    view->Cursor().SetRow(0);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_ITEM_MODIFY));
    // Closed, the form keeps its filter for the next open.
    app.CloseAllDocuments(true);
    // The closed document must really be gone before the form is opened again, so that the
    // proposal comes from the kept filter and not from a form still open.
    Flush();
    doc = OpenTable([](QDialog& d) {
        EXPECT_EQ(lxtest::Control<QComboBox>(d, BankAccountFilterDialog::IDC_KIND)->currentText(), QStringLiteral("临时账户"));
        static_cast<BankAccountFilterDialog&>(d).OnCommand(fw::IDCANCEL);
    });
    EXPECT_EQ(doc, nullptr);
}

TEST_F(AccountTable, AUnitsTablePrintsInTheListOrder)
{
    CYsBankDoc* doc = OpenTable([](QDialog& d) {
        lxtest::Control<QComboBox>(d, BankAccountFilterDialog::IDC_KIND)->setCurrentIndex(1);
        lxtest::Control<QComboBox>(d, BankAccountFilterDialog::IDC_METHOD)->setCurrentIndex(0);
        // The unit is typed without its group digit: 101 selects the accounts stored under 9101.
        // Together with the kind this leaves the two with jb 0, numbers A1 and A3, and drops the
        // basic account A2.
        lxtest::Edit(d, BankAccountFilterDialog::IDC_UNIT)->setText(QStringLiteral("101"));
        static_cast<BankAccountFilterDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetRowCount(), 2);
    CYsBankView* view = ViewOf(doc);
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("accountprint")) + QStringLiteral("/t.pdf");
    {
        // The print host lives for this block only, so the file is read after the host is gone.
        // The direct print setting is likewise put back to 0 after the one command.
        lxtest::PdfPrintHost host(pdf);
        view->SetPrintDirect(1);
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
        view->SetPrintDirect(0);
    }
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);
    // Runs of white space and line breaks become single blanks, so the searches do not depend on
    // how the page breaks its text.
    const QString page = lxtest::PdfText(pdf, 1).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("银行账户表"))) << page.toStdString();
    // The rows come out in the order the list query gave them.
    const int number = doc->FindShownColumn(CYsBankDoc::kNumberColumn);
    // indexOf() gives -1 for a number that was not printed. The first check proves the first
    // number is there, and the second proves both that the other is there and that it comes later.
    const int first = page.indexOf(doc->m_rows[0][number]);
    const int second = page.indexOf(doc->m_rows[1][number]);
    EXPECT_GE(first, 0) << page.toStdString();
    EXPECT_GT(second, first) << page.toStdString();
    // Two rows are printed but the unit is named once, as in the table on screen.
    EXPECT_EQ(page.count(QStringLiteral("一单位")), 1) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("A2"))) << page.toStdString();
}

} // namespace
} // namespace treasurytest
