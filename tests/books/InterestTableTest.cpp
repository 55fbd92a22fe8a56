// The interest table as users open it: the query dialog with its refusals
// and rate kinds, the table and head fields, the account tree and options
// of its window, and posting through the posting dialog, once per window,
// asked about when the interest is already in the journal.
#include "books/CLxxmDoc3.h"
#include "books/CZwSanLDoc.h"
#include "books/CLxxmView3.h"
#include "books/InterestPostDialog.h"
#include "books/InterestQueryDialog.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/books/BooksFixture.h"
#include "tests/books/FormTexts.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using bookstest::Line;
using D = InterestQueryDialog;
using V = CLxxmView3;

// Opens the interest table through its template, with a script answering the modal query dialog,
// then checks the document's rows, the view's head fields and commands, and the rows written to
// PX. SetUp builds accounts for module 1 in Subt and items for module 2 in XM, each with a
// journal, logs an operator in and registers one template per module. An expectation has to be
// queued on the script before the call that raises the dialog or message, since that call returns
// only after it is answered. Rights are changed in mid-test with Grant.
class InterestForm : public bookstest::BooksYear {
protected:
    void SetUp() override
    {
        // Registered before LoadFrame, which loads the main frame by its resource number.
        RegisterProgramResources();
        const QString bin = lxtest::MakeTempDir(QStringLiteral("interesttable"));
        // Points the program path at a fresh folder before the base setup runs, so the tests do
        // not work in the real program folder. TearDown clears it again.
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        BooksYear::SetUp();
        // A failed ASSERT in the base setup returns only from that function. Without this check
        // the rest would run on a database that was not opened.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1200, 700);
        Account("101", "现金");
        Account("101-1", "人民币");
        Account("101-2", "备用金");
        Account("101-2-1", "零用");
        Account("102", "银行");
        Account("201", "应付");
        // The lines without a voucher number count as opening balances whatever their date. 201 is
        // dated 20170601, yet its 300 bears interest for all of March: -300 × 30 = -9000.
        const Line lines[] = {
            {.date = "20170101", .account = "101-1", .amount = 500},
            {.date = "20170301", .voucher = "0001", .account = "101-1", .amount = 100},
            {.date = "20170215", .voucher = "0003", .account = "101-2-1", .amount = 200},
            {.date = "20170601", .account = "201", .side = -1, .amount = 300},
        };
        for (const Line& l : lines) {
            Post(l);
        }
        // The items of module 2, with opening balances only.
        ASSERT_TRUE(CZwSubt::CreateOrUpgradeTable(QStringLiteral("XM"), &db));
        // The item journal PX has to exist before the two Post calls below write into it.
        MakeItemJournal();
        Exec({"INSERT INTO XM(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) VALUES('1','存款',1,'0','0','','0',1,0,'','','','','')",
              "INSERT INTO XM(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) VALUES('1-1','甲',2,'0','0','','0',1,0,'','','','','')",
              "INSERT INTO XM(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) VALUES('1-2','乙',2,'0','0','','0',1,0,'','','','','')"});
        Post({.date = "20170101", .account = "1-1", .amount = 1000}, QStringLiteral("PX"));
        Post({.date = "20170101", .account = "1-2", .amount = 500}, QStringLiteral("PX"));
        // 0101 is needed to open the ledger of a row and 0213 to post interest; tests withdraw
        // them by granting 0201 alone.
        Grant({"0101", "0201", "0213"});
        app.GetOperEnv().SetYear(2017);
        for (int module : {1, 2}) {
            // The product does not offer this table; each module gets it here.
            templates[module - 1] = CLxxmDoc3::CreateTemplate(module);
            // Only the template of module 1 gets a module object; the one for module 2 is opened
            // without.
            templates[module - 1]->m_module = module == 1 ? app.ledger : nullptr;
            app.AddDocTemplate(templates[module - 1]);
        }
    }
    void TearDown() override
    {
        // Documents and their windows must be gone, deferred deletions included, before the base
        // class takes the database away.
        app.CloseAllDocuments(true);
        Flush();
        BooksYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    // The operator (102 unless named) logs in holding exactly these rights.
    void Grant(const QStringList& rights, const QString& operatorNo = QStringLiteral("102"))
    {
        // Old rights are deleted first, so a second call for the same operator can take rights
        // away as well as add them.
        Exec({QStringLiteral("DELETE FROM PWR WHERE OPNO='%1'").arg(operatorNo)});
        for (const QString& r : rights) {
            Exec({QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('%1','%2')").arg(operatorNo, r)});
        }
        app.GetOperEnv().SetFilePath(path);
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, operatorNo, false, QStringLiteral("qkd")));
        env.SetOperator(operatorNo, QStringLiteral("张三"));
        // Rights are read while the environment is open and kept after Close. Calling Grant in the
        // middle of a test therefore changes what windows already open allow.
        env.LoadRights();
        env.Close();
    }
    static void Flush()
    {
        // Deferred deletions are sent explicitly, because processEvents alone does not deliver
        // them when no event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Takes dates as eight digits and cuts them into the three edits: "20170301" gives 2017, 03
    // and 01. Impossible dates pass through unchecked, which the refusal test uses.
    static void Fill(D& d, const char* start, const char* end, const char* account, const char* rate = "0.3")
    {
        const QString s = QString::fromUtf8(start);
        const QString e = QString::fromUtf8(end);
        // The pair spelled out in the first entry gives the list its element type; the entries in
        // plain braces depend on it.
        for (auto [id, text] : {std::pair{D::IDC_START_YEAR, s.left(4)}, {D::IDC_START_MONTH, s.mid(4, 2)},
                                {D::IDC_START_DAY, s.right(2)}, {D::IDC_END_YEAR, e.left(4)},
                                {D::IDC_END_MONTH, e.mid(4, 2)}, {D::IDC_END_DAY, e.right(2)},
                                {D::IDC_ACCOUNT, QString::fromUtf8(account)}, {D::IDC_RATE, QString::fromUtf8(rate)}}) {
            lxtest::Edit(d, id)->setText(text);
        }
    }
    // Opens the table of a module, the query dialog answered by the script (confirmed after it).
    CLxxmDoc3* Open(int module, std::function<void(D&)> script)
    {
        // The script is captured by value because the closure runs later, inside OpenForm. It only
        // fills the dialog in; the confirmation comes after it.
        ui.ExpectDialog(D::IDD, [script](QDialog& q) {
            D& d = static_cast<D&>(q);
            script(d);
            d.OnCommand(D::IDC_CONFIRM);
        });
        CLxDoc* doc = OpenForm(module);
        Flush();
        // Null when the form did not open, so callers check the result before using it.
        return qobject_cast<CLxxmDoc3*>(doc);
    }
    CLxxmDoc3* OpenMarch(int module = 1, const char* account = "")
    {
        return Open(module, [account](D& d) {
            Fill(d, "20170301", "20170331", account);
            // The actual-month method counts the days between the two dates, 30 from 1 to 31
            // March. The figures expected for March rest on this number.
            lxtest::Control<QRadioButton>(d, D::IDC_ACTUAL_MONTH)->click();
        });
    }
    // Null for a missing document or one without a view, so the pointer can go straight into an
    // ASSERT.
    static V* ViewOf(CLxDoc* doc)
    {
        return doc && !doc->Views().isEmpty() ? qobject_cast<V*>(doc->Views().first()) : nullptr;
    }
    // "code|name|balance|interest": the code cell and the value cells of each row.
    static QStringList Rows(const CLxxmDoc3* doc)
    {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            rows << QStringList{doc->RowCell(r, CLxxmDoc3::kCodeColumn), doc->ValueCell(r, CLxxmDoc3::kNameCell),
                                doc->ValueCell(r, CLxxmDoc3::kBalanceCell), doc->ValueCell(r, CLxxmDoc3::kInterestCell)}
                        .join(QLatin1Char('|'));
        }
        return rows;
    }
    // Builds a head field holding the placeholder 系统生成 and lets the view replace it by the field's
    // name, which gives the text the window would show there.
    static QString Note(V* view, const char* name)
    {
        FormNote note(0, 0, 0, 1, 0, QString::fromUtf8(name), QStringLiteral("系统生成"));
        view->FillNoteText(note);
        return note.sWords;
    }
    static void SelectRow(V* view, const QString& code)
    {
        const CLxxmDoc3* doc = view->GetInterestDocument();
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            if (doc->RowCell(r, CLxxmDoc3::kCodeColumn) == code) {
                view->Cursor().SetRow(r);
                // The area is set along with the row: commands such as ID_SUB_ACCOUNTS act on the
                // cursor's position in the table body.
                view->Cursor().SetArea(QStringLiteral("TEXT"));
                return;
            }
        }
        // Records a failure but does not end the test; the cursor then stays where it was.
        ADD_FAILURE() << "no row " << code.toStdString();
    }
    // Counts posted interest only. The opening rows that SetUp writes to PX do not match the
    // condition, so the count starts at 0.
    int PostedRows() { return Count(QStringLiteral("Select Count(*) From PX Where CER='0'")); }

    CLxDoc* OpenForm(int module)
    {
        CLxDocTemplate* t = templates[module - 1];
        // The empty argument list is what brings up the query dialog. value(0) gives a default
        // entry instead of failing should the template have no form.
        return t->OpenFormWithArguments(t->m_forms.value(0), {}, 1);
    }

    // Indexed by module number less one.
    CLxDocTemplate* templates[2] = {nullptr, nullptr};
    CLxMainFrm* frame = nullptr;
    lxtest::UiScript ui;
};

TEST_F(InterestForm, OpensWithTheDialogsChoicesAndKeepsThemForNextTime)
{
    CLxxmDoc3* doc = OpenMarch(1, "101");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("利息计算表"));
    // 101-1 holds 500 from the opening and 100 from 1 March: 600 × 30 days = 18000, and at 0.3 per
    // thousand a day 5.40. The parent 101-2 takes the 200 of 101-2-1: 6000 and 1.80.
    EXPECT_EQ(Rows(doc), (QStringList{"101-1|人民币|18000.00|5.40", "101-2|备用金|6000.00|1.80"}));
    // Both figures are shown as well as carried.
    EXPECT_EQ(doc->m_rows[0].mid(0, doc->m_nShown).join(QLatin1Char('|')).left(10), QStringLiteral("101-1|人民币|"));
    EXPECT_EQ(doc->m_nShown, 4);
    EXPECT_EQ(doc->m_accountName, QStringLiteral("现金"));
    // Compared with the defaults the tenth text is 0 instead of 1: the actual-month method in
    // place of equal months.
    EXPECT_EQ(doc->QueryTexts(), (QStringList{"2017", "03", "01", "2017", "03", "31", "101", "0.3", "1", "0", "0", "0",
                                              "0", "1", "0"}));
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(Note(view, "账户代码"), QStringLiteral("101"));
    EXPECT_EQ(Note(view, "账户名称"), QStringLiteral("现金"));
    EXPECT_EQ(Note(view, "利率名称"), QStringLiteral("日 利 率："));
    EXPECT_EQ(Note(view, "利率"), QStringLiteral("0.3‰"));
    EXPECT_EQ(Note(view, "计息方法"), QStringLiteral("实月法"));
    EXPECT_EQ(Note(view, "时间"), QStringLiteral("2017年03月01日 至 2017年03月31日"));
    // One foot row, the total, is shown when the table lists a single level.
    EXPECT_EQ(view->nFormFootRows, 1);
    EXPECT_TRUE(ui.Done());
}

TEST_F(InterestForm, TheWindowShowsTheFiguresAsTheyPrint)
{
    CLxxmDoc3* doc = OpenMarch();
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // The cells carry plain numbers, the value cells two decimals.
    EXPECT_EQ(doc->m_rows[0].mid(2, 2), (QStringList{"24000", "7.2"}));
    EXPECT_EQ(doc->m_rows[2].mid(2, 2), (QStringList{"-9000", "-2.7"}));
    EXPECT_EQ(Rows(doc), (QStringList{"101|现金|24000.00|7.20", "102|银行|0.00|0.00", "201|应付|-9000.00|-2.70"}));

    // Two decimals with separators; an account without balance shows blank.
    bookstest::ExpectShownAsPrinted(
        *view, {"101 现金 24,000.00 7.20", "102 银行", "201 应付 -9,000.00 -2.70", "合 计 15,000.00 4.50"});
    EXPECT_TRUE(ui.Done());
}

TEST_F(InterestForm, DefaultQueryTexts)
{
    // The year handed in fills both dates, from 1 January to 31 December, and the account stays
    // empty, which means the first level.
    EXPECT_EQ(CLxxmDoc3::DefaultQueryTexts(QStringLiteral("2017")),
              (QStringList{"2017", "01", "01", "2017", "12", "31", "", "0.3", "1", "1", "0", "0", "0", "1", "0"}));
    // A fresh table offers the whole open year, equal months, debit, next level.
    CLxxmDoc3* doc = Open(1, [](D& d) {
        EXPECT_EQ(lxtest::Edit(d, D::IDC_START_YEAR)->text(), QStringLiteral("2017"));
        EXPECT_EQ(lxtest::Edit(d, D::IDC_END_MONTH)->text(), QStringLiteral("12"));
        EXPECT_EQ(lxtest::Edit(d, D::IDC_RATE)->text(), QStringLiteral("0.3"));
        EXPECT_TRUE(lxtest::Control<QRadioButton>(d, D::IDC_EQUAL_MONTH)->isChecked());
        EXPECT_TRUE(lxtest::Control<QRadioButton>(d, D::IDC_DEBIT)->isChecked());
        EXPECT_TRUE(lxtest::Control<QRadioButton>(d, D::IDC_NEXT_LEVEL)->isChecked());
        EXPECT_TRUE(lxtest::Control<QCheckBox>(d, D::IDC_OWN_ACCOUNT)->isHidden());
        // Changed after the checks, because the dialog is confirmed as soon as the script returns.
        lxtest::Control<QCheckBox>(d, D::IDC_DROP_ZERO)->setChecked(true);
    });
    ASSERT_TRUE(doc);
    // 360 days by equal months; 102 has no balance and is dropped.
    EXPECT_EQ(Rows(doc), (QStringList{"101|现金|273200.00|81.96", "201|应付|-108000.00|-32.40"}));
    EXPECT_EQ(Note(ViewOf(doc), "计息方法"), QStringLiteral("等月法"));
    EXPECT_TRUE(ui.Done());
}

TEST_F(InterestForm, TheQueryDialogRefusesBadInput)
{
    // Each row has a single fault, so the message tells which check refused it. Equal dates are
    // refused as an end date, since no day lies between them, and 10 is refused although it is the
    // beginning of existing codes.
    const struct {
        const char* start;
        const char* end;
        const char* account;
        const char* rate;
        const char* message;
        int focus;
    } cases[] = {
        {"19890101", "20171231", "", "0.3", "起息日的年度不合理，请重输!", D::IDC_START_YEAR},
        {"20171301", "20171231", "", "0.3", "起息日的月份不合理，请重输!", D::IDC_START_MONTH},
        {"20170230", "20171231", "", "0.3", "起息日的日不合理，请重输!", D::IDC_START_DAY},
        {"20170101", "19890101", "", "0.3", "止息日的年度不合理，请重输!", D::IDC_END_YEAR},
        {"20170101", "20170001", "", "0.3", "止息日的月份不合理，请重输!", D::IDC_END_MONTH},
        {"20170101", "20170431", "", "0.3", "止息日的日不合理，请重输!", D::IDC_END_DAY},
        {"20170301", "20170301", "", "0.3", "止息日不合理，请重输!", D::IDC_END_YEAR},
        {"20170101", "20171231", "109", "0.3", "指定账户不存在，请重输!", D::IDC_ACCOUNT},
        {"20170101", "20171231", "10", "0.3", "指定账户不存在，请重输!", D::IDC_ACCOUNT},
        {"20170101", "20171231", "", "0", "日利率是一个千分数，且不得小于或等“0”，请重输!", D::IDC_RATE},
        {"20170101", "20171231", "", ".", "日利率是一个千分数，且不得小于或等“0”，请重输!", D::IDC_RATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A script of its own for each case, so that Done covers just this dialog and its message.
        lxtest::UiScript script;
        QString focused;
        script.ExpectDialog(D::IDD, [&](QDialog& q) {
            D& d = static_cast<D&>(q);
            Fill(d, c.start, c.end, c.account, c.rate);
            // Confirming shows the message and returns with the dialog still open. The focus is on
            // the edit at fault, so the user can correct it there.
            d.OnCommand(D::IDC_CONFIRM);
            EXPECT_EQ(fw::ControlId(d.focusWidget()), c.focus);
            EXPECT_FALSE(d.result() == fw::IDOK);
            // The refusal does not end the dialog, so it has to be cancelled for OpenForm to
            // return.
            d.OnCommand(fw::IDCANCEL);
        });
        // The message appears while the dialog's closure is running, yet it is queued after the
        // dialog, in the order in which the two come up.
        script.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        EXPECT_EQ(OpenForm(1), nullptr);
        EXPECT_TRUE(script.Done());
    }
}

// The statements add up: when the accounts are deleted, the entries are still marked as in the
// first case. That the second message then speaks of accounts shows that they are checked before
// the entries.
TEST_F(InterestForm, AYearWithoutAccountsOrReviewedEntriesNeedsNoInterest)
{
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"UPDATE P0 SET MK='1'", "本年度无任何数据，无需计息！"},
        {"DELETE FROM Subt", "本年度未建立账户无需计息！"},
    };
    for (const auto& c : cases) {
        Exec({QString::fromUtf8(c.statement)});
        lxtest::UiScript script;
        script.ExpectDialog(D::IDD, [](QDialog& d) {
            // Once the pending events are delivered the dialog is no longer visible. The script
            // neither confirms nor rejects it, and OpenForm still returns null.
            QCoreApplication::sendPostedEvents();
            EXPECT_FALSE(d.isVisible());
        });
        script.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        EXPECT_EQ(OpenForm(1), nullptr);
        EXPECT_TRUE(script.Done()) << c.message;
    }
}

// A month counts as 30 days and a year as 360, so 0.3 a day is 9 a month and 108 a year, all per
// thousand.
TEST_F(InterestForm, RateKindsConvertTheShownRate)
{
    EXPECT_DOUBLE_EQ(D::RateOfKind(0.3, 1), 9.0);
    EXPECT_DOUBLE_EQ(D::RateOfKind(0.3, 2), 108.0);
    CLxxmDoc3* doc = Open(1, [](D& d) {
        Fill(d, "20170301", "20170331", "");
        auto* kind = lxtest::Control<QComboBox>(d, D::IDC_RATE_KIND);
        QLineEdit* rate = lxtest::Edit(d, D::IDC_RATE);
        // Goes forth and back between the kinds, because each step converts what is shown:
        // returning to kind 0 must give 0.3 again, without drift.
        for (auto [index, shown] : {std::pair{1, "9"}, {2, "108"}, {0, "0.3"}, {2, "108"}}) {
            kind->setCurrentIndex(index);
            d.OnRateKindChanged();
            EXPECT_EQ(rate->text(), QString::fromUtf8(shown)) << index;
        }
    });
    ASSERT_TRUE(doc);
    // Kept as a daily rate, shown as the yearly one chosen.
    EXPECT_DOUBLE_EQ(doc->m_dailyRate, 0.3);
    EXPECT_EQ(doc->m_rateKind, 2);
    EXPECT_EQ(doc->QueryTexts().value(7), QStringLiteral("0.3"));
    EXPECT_EQ(Note(ViewOf(doc), "利率名称"), QStringLiteral("年 利 率："));
    EXPECT_EQ(Note(ViewOf(doc), "利率"), QStringLiteral("108‰"));
    EXPECT_TRUE(ui.Done());
}

TEST_F(InterestForm, TheWindowWalksTheAccountTreeAndChangesOptions)
{
    CLxxmDoc3* doc = OpenMarch();
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(Rows(doc), (QStringList{"101|现金|24000.00|7.20", "102|银行|0.00|0.00", "201|应付|-9000.00|-2.70"}));
    // 102 has no sub-accounts, so there is no level to go down to and the command is disabled.
    SelectRow(view, QStringLiteral("102"));
    EXPECT_FALSE(view->IsContextCommandEnabled(V::ID_SUB_ACCOUNTS));
    SelectRow(view, QStringLiteral("101"));
    ASSERT_TRUE(view->IsContextCommandEnabled(V::ID_SUB_ACCOUNTS));
    // Reloads the same document with 101 as its account; no second window opens. The rows now are
    // the accounts directly below it.
    fw::ExecuteCommand(view, V::ID_SUB_ACCOUNTS);
    EXPECT_EQ(doc->m_accountCode, QStringLiteral("101"));
    SelectRow(view, QStringLiteral("101-2"));
    fw::ExecuteCommand(view, V::ID_SUB_ACCOUNTS);
    EXPECT_EQ(Rows(doc), QStringList{"101-2-1|零用|6000.00|1.80"});
    // Back up twice: each time the row of the account left is selected.
    fw::ExecuteCommand(view, V::ID_GO_BACK);
    EXPECT_EQ(doc->m_accountCode, QStringLiteral("101"));
    EXPECT_EQ(doc->RowCell(view->Cursor().nCurRow(), CLxxmDoc3::kCodeColumn), QStringLiteral("101-2"));
    fw::ExecuteCommand(view, V::ID_GO_BACK);
    EXPECT_EQ(doc->m_accountCode, QString());
    EXPECT_EQ(doc->RowCell(view->Cursor().nCurRow(), CLxxmDoc3::kCodeColumn), QStringLiteral("101"));
    // From the first level there is nowhere to go.
    fw::ExecuteCommand(view, V::ID_GO_BACK);
    EXPECT_EQ(Rows(doc).size(), 3);

    fw::ExecuteCommand(view, V::ID_TOGGLE_DROP_ZERO);
    EXPECT_TRUE(view->IsContextCommandChecked(V::ID_TOGGLE_DROP_ZERO));
    EXPECT_EQ(Rows(doc), (QStringList{"101|现金|24000.00|7.20", "201|应付|-9000.00|-2.70"}));
    fw::ExecuteCommand(view, V::ID_SCOPE_ALL_LEVELS);
    // No total row with all levels shown: a parent's figure already contains those of its
    // children, so adding up the rows would count them twice.
    EXPECT_EQ(view->nFormFootRows, 0);
    // Six accounts less 102, which the drop-zero option still holds back. Options set one after
    // another stay in force together.
    EXPECT_EQ(Rows(doc).size(), 5);
    fw::ExecuteCommand(view, V::ID_SCOPE_NEXT_LEVEL);
    EXPECT_EQ(view->nFormFootRows, 1);
    // Posting belongs to module 2.
    EXPECT_FALSE(view->IsContextCommandEnabled(V::ID_POST_INTEREST));
    EXPECT_TRUE(ui.Done());
}

TEST_F(InterestForm, TheLedgerOfARowOpensWithTheRight)
{
    // SetUp registers just the interest templates, so the ledger's own template has to be added
    // before the command can open it.
    app.AddDocTemplate(CZwSanLDoc::CreateTemplate(1));
    CLxxmDoc3* doc = OpenMarch(1, "101");
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    SelectRow(view, QStringLiteral("101-2"));
    ASSERT_TRUE(view->IsContextCommandEnabled(V::ID_LEDGER));
    fw::ExecuteCommand(view, V::ID_LEDGER);
    Flush();
    CZwSanLDoc* ledger = nullptr;
    // The command hands back no document, so the ledger is looked for among the open documents of
    // all templates.
    for (fw::DocTemplate* t : app.DocTemplates()) {
        for (fw::Document* d : t->Documents()) {
            if (auto* l = qobject_cast<CZwSanLDoc*>(d)) {
                ledger = l;
            }
        }
    }
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->m_accountCode, QStringLiteral("101-2"));
    // The ledger covers the whole year although the table was made for March.
    EXPECT_EQ(ledger->m_startMonth, QStringLiteral("01"));
    EXPECT_EQ(ledger->m_endMonth, QStringLiteral("12"));
    // Without the ledger right the command is refused, in the menu and in the handler.
    Grant({"0201"});
    // The right is asked for anew each time, so the window already open loses the command at once.
    EXPECT_FALSE(view->IsContextCommandEnabled(V::ID_LEDGER));
    EXPECT_TRUE(ui.Done());
}

TEST_F(InterestForm, PostingWritesTheLeafItemsOncePerWindowAndAsksTheSecondWindow)
{
    CLxxmDoc3* doc = OpenMarch(2);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_nModule, 2);
    // Brings the leaf items into the table beside their parent. 1000 × 30 = 30000 and 500 × 30 =
    // 15000 make up the 45000 of item 1; names are indented by level.
    fw::ExecuteCommand(ViewOf(doc), V::ID_SCOPE_ALL_LEVELS);
    EXPECT_EQ(Rows(doc), (QStringList{"1|存款|45000.00|13.50", "1-1|  甲|30000.00|9.00", "1-2|  乙|15000.00|4.50"}));
    V* view = ViewOf(doc);
    ASSERT_TRUE(view->IsContextCommandEnabled(V::ID_POST_INTEREST));
    ui.ExpectDialog(InterestPostDialog::IDD, [](QDialog& q) {
        // The dialog proposes the end of the interest period, 31 March 2017, with the month
        // unpadded, and 利息 as the summary.
        EXPECT_EQ(lxtest::Edit(q, InterestPostDialog::IDC_YEAR)->text(), QStringLiteral("2017"));
        EXPECT_EQ(lxtest::Edit(q, InterestPostDialog::IDC_MONTH)->text(), QStringLiteral("3"));
        EXPECT_EQ(lxtest::Edit(q, InterestPostDialog::IDC_SUMMARY)->text(), QStringLiteral("利息"));
        static_cast<InterestPostDialog&>(q).OnCommand(InterestPostDialog::IDC_CONFIRM);
    });
    ui.ExpectMessage(QStringLiteral("记账完毕！"), fw::IDOK);
    fw::ExecuteCommand(view, V::ID_POST_INTEREST);
    EXPECT_TRUE(ui.Done());
    // The parent is not posted.
    EXPECT_EQ(PostedRows(), 2);
    // The entry bears the posting date from the dialog, not the day on which the test runs.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PX Where CER='0' And KNO='1-1' And T='20170331' And MK='4'")), 1);
    EXPECT_FALSE(view->IsContextCommandEnabled(V::ID_POST_INTEREST));
    // Run again without an expected dialog: the handler refuses by itself, so a disabled menu
    // entry is not all that prevents a second posting.
    fw::ExecuteCommand(view, V::ID_POST_INTEREST);
    EXPECT_EQ(PostedRows(), 2);

    // A second window on the same table asks first; No posts nothing.
    CLxxmDoc3* again = OpenMarch(2);
    ASSERT_TRUE(again);
    fw::ExecuteCommand(ViewOf(again), V::ID_SCOPE_ALL_LEVELS);
    ui.ExpectDialog(InterestPostDialog::IDD, [](QDialog& q) {
        static_cast<InterestPostDialog&>(q).OnCommand(InterestPostDialog::IDC_CONFIRM);
    });
    ui.ExpectMessage(fw::IDNO);
    fw::ExecuteCommand(ViewOf(again), V::ID_POST_INTEREST);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(PostedRows(), 2);
    // Answering No posts nothing, so this window has not used up its one posting and may still try
    // again.
    EXPECT_TRUE(ViewOf(again)->IsContextCommandEnabled(V::ID_POST_INTEREST));
}

// The operator number is taken when the rows are written, not when the table was opened: opened by
// 102 and posted under 103, both rows say 103.
TEST_F(InterestForm, ThePostedRowsCarryTheOperatorLoggedInWhenPosting)
{
    CLxxmDoc3* doc = OpenMarch(2);
    ASSERT_TRUE(doc);
    fw::ExecuteCommand(ViewOf(doc), V::ID_SCOPE_ALL_LEVELS);
    // Another operator logs in while the table stays open.
    Grant({"0201", "0213"}, QStringLiteral("103"));
    ui.ExpectDialog(InterestPostDialog::IDD, [](QDialog& q) {
        static_cast<InterestPostDialog&>(q).OnCommand(InterestPostDialog::IDC_CONFIRM);
    });
    ui.ExpectMessage(QStringLiteral("记账完毕！"), fw::IDOK);
    fw::ExecuteCommand(ViewOf(doc), V::ID_POST_INTEREST);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(PostedRows(), 2);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PX Where CER='0' And OPNO='103'")), 2);
}

TEST_F(InterestForm, PostingNeedsTheRightEvenWithoutTheMenu)
{
    CLxxmDoc3* doc = OpenMarch(2);
    ASSERT_TRUE(doc);
    // Withdrawn after the table is open, so what is tested is the right to post and not the right
    // to open the form.
    Grant({"0201"});
    EXPECT_FALSE(ViewOf(doc)->IsContextCommandEnabled(V::ID_POST_INTEREST));
    // No dialog is expected: the handler refuses before asking anything.
    fw::ExecuteCommand(ViewOf(doc), V::ID_POST_INTEREST);
    EXPECT_EQ(PostedRows(), 0);
    EXPECT_TRUE(ui.Done());
}

TEST_F(InterestForm, ThePostingDialogRefusesBadInput)
{
    using P = InterestPostDialog;
    // The last case has no message of its own: null marks the empty summary, for which the confirm
    // button is disabled. 1 January 2018 is a real date but lies outside the open year.
    const struct {
        const char* year;
        const char* month;
        const char* day;
        const char* summary;
        const char* message;
    } cases[] = {
        {"1989", "3", "31", "利息", "记账日期的年度不合理，请重输!"},
        {"2017", "13", "1", "利息", "记账日期的月份不合理，请重输!"},
        {"2017", "2", "30", "利息", "记账日期的日不合理，请重输!"},
        {"2018", "1", "1", "利息", "记账日期已不在当前注册年度内，请重输!"},
        {"2017", "3", "31", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year + std::string("-") + c.month + "-" + c.day);
        // A fresh dialog for each case, built on a valid date, so no text is carried over from the
        // case before.
        P dialog(&db, QStringLiteral("20170331"));
        lxtest::UiScript script;
        script.ExpectDialog(P::IDD, [&](QDialog& q) {
            lxtest::Edit(q, P::IDC_YEAR)->setText(QString::fromUtf8(c.year));
            lxtest::Edit(q, P::IDC_MONTH)->setText(QString::fromUtf8(c.month));
            lxtest::Edit(q, P::IDC_DAY)->setText(QString::fromUtf8(c.day));
            lxtest::Edit(q, P::IDC_SUMMARY)->setText(QString::fromUtf8(c.summary));
            // The confirm button waits for all four texts.
            EXPECT_EQ(fw::FindControl(&q, P::IDC_CONFIRM)->isEnabled(), c.message != nullptr);
            // Calls the handler directly, past the state of the button. With an empty summary this
            // reaches the handler's own refusal, which a click on the disabled button could not.
            static_cast<P&>(q).OnCommand(P::IDC_CONFIRM);
            // A refused confirmation leaves the dialog open, so it is closed here for DoModal to
            // return.
            q.reject();
        });
        if (c.message) {
            script.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        } else {
            script.ExpectMessage(QStringLiteral("摘要不能为空，请重输!"), fw::IDOK);
        }
        EXPECT_NE(dialog.DoModal(), fw::IDOK);
        EXPECT_TRUE(script.Done());
    }
    // The proposed texts are confirmed untouched, and the last day of the open year is still
    // accepted. The date comes back as eight digits, put together from the three edits.
    P dialog(&db, QStringLiteral("20171231"));
    ui.ExpectDialog(P::IDD, [](QDialog& q) { static_cast<P&>(q).OnCommand(P::IDC_CONFIRM); });
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(dialog.m_postingDate, QStringLiteral("20171231"));
    EXPECT_EQ(dialog.m_summary, QStringLiteral("利息"));
}

} // namespace
