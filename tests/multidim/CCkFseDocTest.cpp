// The balance and turnover table by dimension: items listed below the
// chosen one, names indented by level, drill-down and back at every output
// position.
#include "multidim/CCkFseDoc.h"
#include "ledger/CZwDataType.h"
#include "tests/multidim/MultidimFixture.h"

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// Sets the table document up by hand, with no dialog or view. Three journal rows on account 503
// feed the tests below: 100 on 10101/20101/30101, 30 on 10102/202/30102, and 20 on the other side
// on 10101/20101/302. The account closes at 110, and each position splits that same 110
// differently, which is how a test sees that the right position was listed.
class DimBalance : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        doc.emplace(app.configuration, app.ledger->GetItemLedger());
        // The first entry names std::pair so that the list's type can be deduced; the braced ones
        // after it follow that type. The items go in before the journal rows, because the first
        // child added under an item takes over the postings its parent already has.
        for (auto [code, name] : {std::pair{"101", "甲"}, {"10101", "甲一"}, {"10102", "甲二"}, {"102", "乙"},
                                  {"201", "办公室"}, {"20101", "文书"}, {"202", "财务科"}, {"301", "北区"},
                                  {"30101", "北一"}, {"30102", "北二"}, {"302", "南区"}}) {
            AddItem(QString::fromUtf8(code), QString::fromUtf8(name));
        }
        AddDimAccount(QStringLiteral("503"), QStringLiteral("三维"), {"1", "2", "3"});
        // The blank voucher number in month 01 makes this an opening row. It has no voucher behind
        // it but must still count in the closing balance.
        AddPmRow("01", "", "503", {"10101", "20101", "30101"}, 1, 100);
        AddPmRow("02", "0001", "503", {"10102", "202", "30102"}, 1, 30);
        AddPmRow("03", "0002", "503", {"10101", "20101", "302"}, -1, 20);
        doc->m_pDatabase = &db;
        // With no dialog to fill them, the account record and the separate code field both have to
        // be given the code.
        doc->m_account.Code() = QStringLiteral("503");
        doc->m_accountCode = QStringLiteral("503");
        // A bare group digit leaves its position open to all items of that group; the two blanks
        // are positions 503 does not use.
        doc->m_itemCodes = QStringList{"1", "2", "3", "", ""};
        doc->m_startDate = QStringLiteral("20170101");
        doc->m_endDate = QStringLiteral("20171231");
    }
    // Joins each listed code to its closing balance, so that one comparison such as "01=110",
    // "02=0" checks the rows, their order and their amounts together.
    QStringList Listed(QStringList* names = nullptr)
    {
        // Fresh lists on each call keep the rows of one listing out of the next when a test lists
        // the table several times.
        QStringList codes, listedNames;
        BalanceArrays values;
        doc->Compute(codes, listedNames, values);
        if (names) {
            *names = listedNames;
        }
        QStringList out;
        for (int i = 0; i < codes.size(); ++i) {
            // The codes and the value columns run in parallel: index i is the same row in both.
            out << codes[i] + QLatin1Char('=') + QString::number(values[kClosingBalance][i]);
        }
        return out;
    }
    // Made once the ledger module is there, as its template makes it.
    std::optional<CCkFseDoc> doc;
};

TEST_F(DimBalance, DrillDownAndBackAtEveryPosition)
{
    // Here top is the listing at group level, row is the code drilled into, written as the listing
    // shows it, and below is what must appear after that.
    struct Case {
        int position;
        QStringList top;
        QString row;
        QStringList below;
    };
    // At position 0, 101 closes at 100 + 30 - 20 = 110, and 102 is listed with 0 although no row
    // uses it. At position 1, 201 has 100 - 20 = 80 and 202 has 30. At position 2, 301 has 100 +
    // 30 = 130 and 302 has -20.
    const Case cases[] = {
        {0, {"01=110", "02=0"}, "01", {"0101=80", "0102=30"}},
        {1, {"01=80", "02=30"}, "01", {"0101=80"}},
        // The third position's rows keep their group digit; drill-down must not add another.
        {2, {"301=130", "302=-20"}, "301", {"30101=100", "30102=30"}},
    };
    for (const Case& c : cases) {
        doc->m_outputPosition = c.position;
        // Drilling changes which level a position lists, so each pass starts again from the bare
        // groups instead of relying on what the last one left behind.
        doc->m_itemCodes = QStringList{"1", "2", "3", "", ""};
        EXPECT_EQ(Listed(), c.top) << c.position;
        EXPECT_TRUE(doc->DrillDownAccount(c.row, true)) << c.position;
        EXPECT_EQ(Listed(), c.below) << c.position;
        QString out;
        // Going back reports the item it came up from, which must be the row drilled into. A
        // failure stops the test, since the refusals below are only meaningful once the table is
        // at group level again.
        ASSERT_TRUE(doc->GoToParentAccount(out, true)) << c.position;
        EXPECT_EQ(out, c.row);
        EXPECT_EQ(Listed(), c.top) << c.position;
        // At the group level there is no parent, and a leaf has nothing below.
        EXPECT_FALSE(doc->GoToParentAccount(out, true));
        // The part before the equals sign is the code: "0101=80" gives 0101, a lowest-level item.
        EXPECT_FALSE(doc->DrillDownAccount(c.below.first().section('=', 0, 0), true));
    }
}

TEST_F(DimBalance, AllLevelsIndentNamesAndTheThirdPositionListsTheNextLevel)
{
    // Scope 0 lists upper and lower items together. The 80 of 0101 and the 30 of 0102 are already
    // inside the 110 of 01, so adding up all rows would count them twice.
    doc->m_scope = QStringLiteral("0");
    QStringList names;
    EXPECT_THAT(Listed(&names), ElementsAre("01=110", "0101=80", "0102=30", "02=0"));
    EXPECT_THAT(names, ElementsAre("甲", "  甲一", "  甲二", "乙"));
    // The scope is still 0 here, yet 30101 and 30102 stay out: at this position the listing stops
    // at the level directly below the group.
    doc->m_outputPosition = 2;
    EXPECT_THAT(Listed(), ElementsAre("301=130", "302=-20"));
}

TEST_F(DimBalance, QuantitiesFollowTheQuantityGroupRule)
{
    // The flag 1 makes group 1 the one kept by quantity. Its items stand at position 0 of account
    // 503, hence the quantity position expected below.
    SaveDimGroupDefinition(&db, 1, 1, QStringLiteral("项目"));
    // A tenth of each amount gives quantities of 10, 3 and 2, so a quantity cannot be confused
    // with the amount of the same row.
    Exec(QStringLiteral("Update PM Set NU=MY/10"));
    QStringList codes, names;
    BalanceArrays values;
    // A lowest-level item of the quantity group fixed elsewhere: every listed item carries quantities.
    doc->m_itemCodes = QStringList{"10101", "2", "3", "", ""};
    // The position listed is not the quantity position, so whether quantities appear depends on
    // the item fixed at position 0.
    doc->m_outputPosition = 1;
    doc->Compute(codes, names, values);
    EXPECT_EQ(doc->m_quantityPosition, 0);
    EXPECT_TRUE(doc->m_quantity);
    EXPECT_TRUE(doc->m_quantityTotals);
    EXPECT_EQ(doc->m_quantityKind, 1);
    EXPECT_THAT(codes, ElementsAre("01", "02"));
    // With 10101 fixed, the rows of 100 and 20 remain, both under 201, which gives 10 - 2 = 8.
    // Item 02 has no row left but is still listed.
    EXPECT_DOUBLE_EQ(values[kClosingQuantity][0], 8);
    // An upper-level item fixed there: no quantities.
    doc->m_itemCodes = QStringList{"101", "2", "3", "", ""};
    // The lists are reused for the next listing, so the codes and names of the previous one are
    // dropped first.
    codes.clear();
    names.clear();
    doc->Compute(codes, names, values);
    EXPECT_FALSE(doc->m_quantity);
    EXPECT_EQ(doc->m_quantityKind, 0);
    // The quantity group listed: only lowest-level items carry quantities, the footer totals amounts only.
    doc->m_itemCodes = QStringList{"1", "2", "3", "", ""};
    doc->m_outputPosition = 0;
    doc->m_scope = QStringLiteral("0");
    codes.clear();
    names.clear();
    doc->Compute(codes, names, values);
    EXPECT_TRUE(doc->m_quantity);
    EXPECT_FALSE(doc->m_quantityTotals);
    EXPECT_THAT(codes, ElementsAre("01", "0101", "0102", "02"));
    // The upper item shows 0 and not the 8 + 3 = 11 of its two children; their quantities stand in
    // the next two rows.
    EXPECT_DOUBLE_EQ(values[kClosingQuantity][0], 0);
    EXPECT_DOUBLE_EQ(values[kClosingQuantity][1], 8);
    EXPECT_DOUBLE_EQ(values[kClosingQuantity][2], 3);
}

} // namespace

// ---- the table opened as the user opens it ---------------------------------------------------------------------

#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "books/LedgerRow.h"
#include "multidim/CCkBookDoc.h"
#include "multidim/CCkBookView.h"
#include "multidim/CCkFseView.h"
#include "multidim/DimBookOpenDialog.h"
#include "multidim/DimBalanceQueryDialog.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "resources/ProgramResources.h"
#include "resources/BookViewIds.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using Q = DimBalanceQueryDialog;

// Opens the table through its template, query dialog and view, on a main frame with an operator
// logged in. Dialogs and messages are answered by scripts queued in ui before the call that raises
// them, because such a call does not return until its dialog is closed.
class DimBalanceForm : public DimBalance {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        bin = lxtest::MakeTempDir(QStringLiteral("dimbalance"));
        // The program path is set before the base set-up and cleared after the base tear-down, so
        // it holds throughout both.
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        DimBalance::SetUp();
        // A fatal failure in the base set-up only returns from that function. Without this check
        // the code below would run on a ledger that was never opened.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        app.GetOperEnv().SetFilePath(path);
        // The right has to be in the table before LoadRights reads the operator's rights below.
        Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','0106')"));
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        app.GetOperEnv().SetYear(2017);
        // OpenForm finds a form by its template, so this one must be registered first. The tests
        // that open the detail ledger add its template themselves.
        app.AddDocTemplate(CCkFseView::CreateTemplate(1, Config(), LedgerItems()));
        // A plain account with two sub-accounts.
        db.Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) Values('601','收入',1,'','0','','0',1,0)"));
        db.Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) Values('601-1','甲',2,'','0','','0',1,0)"));
        db.Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) Values('601-2','乙',2,'','0','','0',1,0)"));
    }
    void TearDown() override
    {
        // Documents go first, while the database and the ledger module they work on still exist.
        // Deferred deletions are sent explicitly, since no event loop is running here that would
        // carry them out.
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        DimBalance::TearDown();
        fw::App::SetProgramPath(QString());
    }
    // Opens the table with the dialog filled by the script, OK pressed after it.
    CCkFseDoc* Open(std::function<void(Q&)> script)
    {
        // The script is queued before OpenForm and runs inside it, once the dialog is up. It is
        // captured by value, so it does not depend on the parameter's lifetime.
        ui.ExpectDialog(Q::IDD, [script](QDialog& q) {
            Q& d = static_cast<Q&>(q);
            for (auto [id, text] : {std::pair{Q::IDC_START_YEAR, "2017"}, {Q::IDC_START_MONTH, "01"},
                                    {Q::IDC_START_DAY, "01"}, {Q::IDC_END_YEAR, "2017"}, {Q::IDC_END_MONTH, "12"},
                                    {Q::IDC_END_DAY, "31"}}) {
                lxtest::Edit(d, id)->setText(QString::fromUtf8(text));
            }
            // A click raises the button's clicked signal as a user's press does; setting the
            // checked state would not.
            lxtest::Control<QRadioButton>(d, Q::IDC_WITH_MOVEMENTS)->click();
            // The caller's part runs after the dates are filled in and before OK, so it may also
            // replace a date.
            script(d);
            d.OnCommand(fw::IDOK);
        });
        CLxDoc* opened = app.ledger->OpenForm(CCkFseDoc::kTemplate, 0, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        // The cast gives null when no document was opened or when it is of another class, so
        // callers assert the result before using it.
        return qobject_cast<CCkFseDoc*>(opened);
    }
    // Puts the code in and loads the account at once, so that the controls depending on it, such
    // as the list of output positions, are ready for the next step of the script.
    static void Account(Q& d, const QString& code)
    {
        QLineEdit* edit = lxtest::Edit(d, Q::IDC_DIM_ACCOUNT);
        edit->setText(code);
        d.LoadAccount();
    }
    // Collects the codes as the opened table holds them row by row, where Listed of the base class
    // runs a fresh computation.
    static QStringList Codes(const CCkFseDoc* doc)
    {
        QStringList out;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            out << doc->RowCode(r);
        }
        return out;
    }
    QString bin;
    CLxMainFrm* frame = nullptr;
    lxtest::UiScript ui;
};

TEST_F(DimBalanceForm, OpenDrillDownAndBackThroughTheViewsCommands)
{
    CCkFseDoc* doc = Open([](Q& d) {
        Account(d, "503");
        auto* output = lxtest::Control<QComboBox>(d, Q::IDC_DIM_OUTPUT);
        // One entry for each of the three positions 503 uses. A failed assertion leaves just this
        // script; Open still presses OK afterwards, so the dialog does not stay up.
        ASSERT_EQ(output->count(), 3);
        output->setCurrentIndex(2);
    });
    ASSERT_TRUE(doc);
    auto* view = qobject_cast<CCkFseView*>(doc->Views().value(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(doc->m_outputPosition, 2);
    EXPECT_EQ(Codes(doc), (QStringList{"301", "302"}));
    // The command works on the cursor's row, here 301, so the cursor is placed before the command
    // is sent.
    view->Cursor().SetRow(0);
    fw::ExecuteCommand(view, CCkFseView::ID_SUB_ACCOUNT_BALANCE);
    EXPECT_EQ(Codes(doc), (QStringList{"30101", "30102"}));
    fw::ExecuteCommand(view, CCkFseView::ID_BALANCE_GO_BACK);
    EXPECT_EQ(Codes(doc), (QStringList{"301", "302"}));
    EXPECT_EQ(doc->QueryTexts().size(), CCkFseDoc::kQueryTextCount);
    // The heading lines reach the head fields.
    FormNote note;
    // The text of the note says which heading line is wanted, and the view answers in sWords.
    note.sNote = QStringLiteral("限制1");
    view->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("账户：(503)三维"));
}

// Covers an account that is missing, one without sub-accounts, and an account by items with no
// output position chosen. The first two get the same message.
TEST_F(DimBalanceForm, TheDialogRefusesWhatCannotBeListed)
{
    struct Case {
        QString account;
        // The value -1 clears the combo's selection.
        int output;
        QString message;
    };
    const Case cases[] = {
        {"602", -1, "会计科目“602”不存在或没有子科目，请重输！"},
        {"601-1", -1, "会计科目“601-1”不存在或没有子科目，请重输！"},
        {"503", -1, "未选择按何种子目输出余额表！"},
    };
    for (const Case& c : cases) {
        CCkFseDoc* doc = nullptr;
        ui.ExpectDialog(Q::IDD, [&](QDialog& q) {
            Q& d = static_cast<Q&>(q);
            for (auto [id, text] : {std::pair{Q::IDC_START_YEAR, "2017"}, {Q::IDC_START_MONTH, "01"},
                                    {Q::IDC_START_DAY, "01"}, {Q::IDC_END_YEAR, "2017"}, {Q::IDC_END_MONTH, "12"},
                                    {Q::IDC_END_DAY, "31"}}) {
                lxtest::Edit(d, id)->setText(QString::fromUtf8(text));
            }
            Account(d, c.account);
            lxtest::Control<QComboBox>(d, Q::IDC_DIM_OUTPUT)->setCurrentIndex(c.output);
            d.OnCommand(fw::IDOK);
            // The refusal leaves the dialog open, so the script has to cancel it; otherwise
            // OpenForm would not return.
            d.OnCommand(fw::IDCANCEL);
        });
        ui.ExpectMessage(c.message, fw::IDOK);
        // After the cancel no document comes back, which is the null expected below.
        doc = qobject_cast<CCkFseDoc*>(app.ledger->OpenForm(CCkFseDoc::kTemplate, 0, {}));
        EXPECT_EQ(doc, nullptr) << c.account.toStdString();
    }
    // A plain account with sub-accounts gives the table of its sub-accounts.
    CCkFseDoc* doc = Open([](Q& d) { Account(d, "601"); });
    ASSERT_TRUE(doc);
    EXPECT_EQ(Codes(doc), (QStringList{"601-1", "601-2"}));
}

TEST_F(DimBalanceForm, DetailLedgerOpenedFromAVoucherLine)
{
    // Makes the third group the one kept by quantity. That decides the format below: a
    // lowest-level item at that position gives the quantity ledger, the bare group 3 the
    // three-column one.
    SaveDimGroupDefinition(&db, 3, 1, QStringLiteral("地区"));
    app.AddDocTemplate(CCkBookView::CreateTemplate(1, Config(), LedgerItems()));
    // An unreviewed voucher line: opened with arguments it is included.
    AddPmRow("04", "0003", "503", {"10101", "20101", "30101"}, 1, 7, QStringLiteral("1"));
    struct Case {
        // The account comes first, followed by the codes of the five item positions.
        QStringList arguments;
        int kind;
        QString closing;
    };
    // The first case has 100 + 7 = 107 on the full combination. The second leaves the third
    // position at its group, so the 20 on 302 comes off as well: 100 + 7 - 20 = 87.
    const Case cases[] = {
        {{"503", "10101", "20101", "30101", "", ""}, CZwSanLDoc::kQuantity, "107"},
        {{"503", "10101", "20101", "3", "", ""}, CZwSanLDoc::kThreeColumn, "87"},
        // Nothing in the journal for it: the one combination, one blank row.
        {{"503", "102", "202", "3", "", ""}, CZwSanLDoc::kThreeColumn, ""},
    };
    for (const Case& c : cases) {
        auto* book = qobject_cast<CCkBookDoc*>(app.ledger->OpenForm(CCkBookDoc::kTemplate, 0, c.arguments));
        ASSERT_TRUE(book) << c.arguments.join(',').toStdString();
        EXPECT_EQ(book->GetFormat(), c.kind) << book->m_itemCodes.join(',').toStdString() << book->m_summary;
        EXPECT_EQ(book->m_accountCount, 1);
        EXPECT_EQ(book->m_includeUnreviewed, 1);
        if (c.closing.isEmpty()) {
            EXPECT_EQ(book->GetRowCount(), 1);
        } else {
            // The last row of the book carries the closing balance (unreviewed line included).
            QList<LedgerRow> rows;
            // The expected figure is worked out from the journal directly, apart from the book,
            // with the leading account code cut off the arguments to leave the items.
            PmRow::ComputeAmountLedger(LedgerQuery{.accounts = "503",
                                                   .startMonth = "01",
                                                   .endMonth = "12",
                                                   .includeUnreviewed = true,
                                                   .items = c.arguments.mid(1)},
                                       rows, &db);
            EXPECT_EQ(QString::number(rows.last().balance), c.closing);
            bool shown = false;
            for (const QStringList& row : book->m_rows) {
                // Searches just the leading cells that are shown. The match is on a whole cell, so
                // 107 inside a longer number would not count.
                shown = shown || row.mid(0, book->m_nShown).contains(c.closing);
            }
            EXPECT_TRUE(shown);
        }
        // Each case starts with no book open, and the deletion is carried out at once.
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Not an account kept by items: refused, the query dialog offered instead.
    ui.ExpectDialog(DimBookOpenDialog::IDD, [](QDialog& q) { static_cast<DimBookOpenDialog&>(q).OnCommand(fw::IDCANCEL); });
    EXPECT_EQ(app.ledger->OpenForm(CCkBookDoc::kTemplate, 0, {"601", "", "", "", "", ""}), nullptr);
}

TEST_F(DimBalanceForm, DetailLedgerThroughItsQueryDialog)
{
    using P = DimBookOpenDialog;
    app.AddDocTemplate(CCkBookView::CreateTemplate(1, Config(), LedgerItems()));
    // Refusals, each leaving the dialog open.
    struct Refusal {
        QString account;
        bool multiColumn;
        // Both are indexes into the month combos, not month numbers: 0 is the first month, 11 the
        // twelfth, and -1 leaves the combo without a selection.
        int start, end;
        QString message;
    };
    const Refusal refusals[] = {
        {"601", false, 0, 11, "未指定会计科目！"},
        {"503", true, 0, 11, "未选择栏模式！"},
        {"503", false, -1, 11, "未指定起始月!"},
        {"503", false, 0, -1, "未指定终止月!"},
        {"503", false, 5, 2, "起始月不能大于终止月!"},
    };
    for (const Refusal& r : refusals) {
        ui.ExpectDialog(P::IDD, [&](QDialog& q) {
            auto& d = static_cast<P&>(q);
            lxtest::Edit(d, P::IDC_ACCOUNT)->setText(r.account);
            d.LoadAccount();
            auto* multi = lxtest::Control<QCheckBox>(d, P::IDC_MULTI_COLUMN);
            if (r.multiColumn) {
                multi->click();
                // Clearing the selection after the click leaves the multi-column box on with no
                // column position, the state that must be refused.
                lxtest::Control<QComboBox>(d, P::IDC_COLUMN_POSITION)->setCurrentIndex(-1);
            }
            lxtest::Control<QComboBox>(d, P::IDC_START_MONTH)->setCurrentIndex(r.start);
            lxtest::Control<QComboBox>(d, P::IDC_END_MONTH)->setCurrentIndex(r.end);
            d.OnCommand(fw::IDOK);
            d.OnCommand(fw::IDCANCEL);
        });
        ui.ExpectMessage(r.message, fw::IDOK);
        EXPECT_EQ(app.ledger->OpenForm(CCkBookDoc::kTemplate, 0, {}), nullptr);
    }
    // Captions of unnamed groups; the first-page combo starts at 5.
    ui.ExpectDialog(P::IDD, [&](QDialog& q) {
        auto& d = static_cast<P&>(q);
        lxtest::Edit(d, P::IDC_ACCOUNT)->setText("503");
        d.LoadAccount();
        // The position is counted from 0 while the caption counts from 1, so CaptionId(1) is
        // labelled as the second item.
        EXPECT_EQ(lxtest::Control<QLabel>(d, P::CaptionId(1))->text(), QStringLiteral("&2.第二子目："));
        EXPECT_EQ(lxtest::Control<QLabel>(d, P::CaptionId(4))->text(), QStringLiteral("&5.单    位："));
        EXPECT_EQ(lxtest::Control<QComboBox>(d, P::IDC_FIRST_PAGE)->currentText(), QStringLiteral(" 5栏"));
        // A click toggles the box, so this step relies on it being unchecked when the dialog
        // opens.
        lxtest::Control<QCheckBox>(d, P::IDC_ITEM_PAGES)->click();
        d.OnCommand(fw::IDOK);
    });
    auto* book = qobject_cast<CCkBookDoc*>(app.ledger->OpenForm(CCkBookDoc::kTemplate, 0, {}));
    ASSERT_TRUE(book);
    // Item pages: every combination with rows, in order.
    EXPECT_EQ(book->m_accountCount, 3);
    EXPECT_EQ(book->m_itemCodes, (QStringList{"10101", "20101", "30101", "", ""}));
    // The view's next account steps to the next combination.
    auto* view = qobject_cast<CCkBookView*>(book->Views().value(0));
    ASSERT_TRUE(view);
    fw::ExecuteCommand(view, ID_NEXT_ACCOUNT);
    EXPECT_EQ(book->m_currentAccount, 1);
    EXPECT_EQ(book->m_itemCodes, (QStringList{"10101", "20101", "302", "", ""}));
    FormNote note;
    // This heading line is the third item's. It shows 02 for 302, without the group digit.
    note.sNote = QStringLiteral("限制4");
    view->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("子目：(02)南区"));
    app.CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Item pages on and nothing under the filter: an empty book is not opened.
    ui.ExpectDialog(P::IDD, [&](QDialog& q) {
        auto& d = static_cast<P&>(q);
        // The script enters neither the account nor the item pages, so both have to carry over
        // from the book opened before. The typed 02 stands for item 102, which no journal row
        // uses.
        lxtest::Edit(d, P::CodeId(0))->setText("02");
        d.RefreshItem(0);
        d.OnCommand(fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("空账页！"), fw::IDOK);
    EXPECT_EQ(app.ledger->OpenForm(CCkBookDoc::kTemplate, 0, {}), nullptr);
}

TEST_F(DimBalanceForm, OpeningBalanceEntryNeedsLowestLevelItemsOutsideTheEntryPosition)
{
    using O = DimOpeningBalanceDialog;
    // Group 3 kept by quantity is what makes the third case below a refusal.
    SaveDimGroupDefinition(&db, 3, 1, QStringLiteral("地区"));
    struct Case {
        int position;
        QStringList shown;
        QString message;
    };
    // Position 3 is one 503 does not use, so no column is selected. In the second case 01 is item
    // 201, which has 20101 below it. In the third all other items are lowest-level, but the third
    // belongs to the quantity group. In the last that group is the entry position itself, so it
    // may stay blank and the dialog accepts.
    const Case cases[] = {
        {3, {"", "", "", "", ""}, "未选择栏模式！"},
        {0, {"", "01", "0101", "", ""}, "第2子目的科目应为某一最低级科目!"},
        {0, {"", "0101", "0101", "", ""}, "第3子目按数量金额核算，不能用此种方式录入年初余额！!"},
        {2, {"0101", "0101", "", "", ""}, ""},
    };
    for (const Case& c : cases) {
        O dlg(LedgerItems(), c.position, &db, app.ledger->SessionChartAccessFor());
        ui.ExpectDialog(O::IDD, [&](QDialog& q) {
            auto& d = static_cast<O&>(q);
            lxtest::Edit(d, O::IDC_ACCOUNT)->setText("503");
            d.LoadAccount();
            if (c.position == 3) {
                // The list offers used positions only; the stored one is not among them.
                EXPECT_EQ(lxtest::Control<QComboBox>(d, O::IDC_COLUMN_POSITION)->currentIndex(), -1);
            }
            for (int i = 0; i < 5; ++i) {
                lxtest::Edit(d, O::CodeId(i))->setText(c.shown[i]);
            }
            d.OnCommand(fw::IDOK);
            // An accepted dialog has already closed on OK; one that refused is still open and
            // needs the cancel.
            if (!c.message.isEmpty()) {
                d.OnCommand(fw::IDCANCEL);
            }
        });
        if (!c.message.isEmpty()) {
            ui.ExpectMessage(c.message, fw::IDOK);
        }
        const int result = dlg.DoModal();
        if (c.message.isEmpty()) {
            EXPECT_EQ(result, fw::IDOK);
            // The codes typed without a group digit come back with it: 0101 gives 10101 at the
            // first position and 20101 at the second.
            EXPECT_EQ(dlg.m_itemCodes, (QStringList{"10101", "20101", "", "", ""}));
        }
    }
}

TEST_F(DimBalanceForm, MultiColumnBookAndItsFallBackForALowestLevelColumnItem)
{
    using P = DimBookOpenDialog;
    app.AddDocTemplate(CCkBookView::CreateTemplate(1, Config(), LedgerItems()));
    // Only an opening row for 102: its column stays although empty afterwards.
    AddItem(QStringLiteral("10201"), QStringLiteral("乙一"));
    AddPmRow("01", "", "503", {"10201", "20101", "30101"}, 1, 5);
    struct Case {
        QString item0;
        int kind;
    };
    // A blank first item leaves that position open, and the first-level items 101 and 102 become
    // the columns. Item 0101 is lowest-level, so there is nothing below it to spread over columns
    // and the three-column book is expected.
    for (const Case& c : {Case{"", CZwSanLDoc::kMultiColumn}, Case{"0101", CZwSanLDoc::kThreeColumn}}) {
        ui.ExpectDialog(P::IDD, [&](QDialog& q) {
            auto& d = static_cast<P&>(q);
            lxtest::Edit(d, P::IDC_ACCOUNT)->setText("503");
            d.LoadAccount();
            lxtest::Edit(d, P::CodeId(0))->setText(c.item0);
            d.RefreshItem(0);
            lxtest::Control<QCheckBox>(d, P::IDC_MULTI_COLUMN)->click();
            lxtest::Control<QComboBox>(d, P::IDC_COLUMN_POSITION)->setCurrentIndex(0);
            d.OnCommand(fw::IDOK);
        });
        auto* book = qobject_cast<CCkBookDoc*>(app.ledger->OpenForm(CCkBookDoc::kTemplate, 0, {}));
        ASSERT_TRUE(book);
        EXPECT_EQ(book->GetFormat(), c.kind);
        if (c.kind == CZwSanLDoc::kMultiColumn) {
            // The children 10101, 10102 and 10201 get no columns of their own.
            EXPECT_EQ(book->m_columnCodes, (QStringList{"101", "102"}));
        }
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// ---- the ledger of every combination printed, checked against the balance table ----------------------------------

#include "core/NumberFormat.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "platform/fw/FrameworkIds.h"

#include <QContextMenuEvent>
#include <QDir>

namespace {

// Checks two computations against each other: the closing balance printed by the detail ledger for
// each combination, and the balance table's row for the same items.
TEST_F(DimBalanceForm, EveryCombinationPrintedClosesAtItsBalanceTableRow)
{
    using P = DimBookOpenDialog;
    app.AddDocTemplate(CCkBookView::CreateTemplate(1, Config(), LedgerItems()));
    // A second month of vouchers.
    AddPmRow("04", "0003", "503", {"10101", "20101", "30101"}, 1, 12.5);
    AddPmRow("04", "0004", "503", {"10102", "202", "30102"}, -1, 4);
    ui.ExpectDialog(P::IDD, [](QDialog& q) {
        auto& d = static_cast<P&>(q);
        lxtest::Edit(d, P::IDC_ACCOUNT)->setText("503");
        d.LoadAccount();
        lxtest::Control<QCheckBox>(d, P::IDC_ITEM_PAGES)->click();
        d.OnCommand(fw::IDOK);
    });
    auto* book = qobject_cast<CCkBookDoc*>(app.ledger->OpenForm(CCkBookDoc::kTemplate, 0, {}));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->m_accountCount, 3);
    auto* view = qobject_cast<CCkBookView*>(book->Views().value(0));
    ASSERT_TRUE(view);
    QList<QStringList> combinations;
    // Takes down the combinations in the book's own order. The command also runs after the last
    // one, so the position it ends at is read from the book afterwards and not assumed.
    for (int c = 0; c < book->m_accountCount; ++c) {
        combinations << book->CurrentItems();
        fw::ExecuteCommand(view, ID_NEXT_ACCOUNT);
    }
    // Printing starts at the combination shown and goes round them all.
    const int start = book->m_currentAccount;

    // One document, a page for each combination.
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("dimbookprint")) + QStringLiteral("/book.pdf");
    {
        // The print host and its script live in this block alone, and the file is read after both
        // are gone.
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript printing;
        lxtest::ExpectPrintDialog(printing, {});
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
        ASSERT_EQ(host.requests.size(), 3);
    }
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 3);
    for (int c = 0; c < combinations.size(); ++c) {
        // Matches a printed page to its combination. If printing started at index 2, page 1 would
        // hold combination 2, page 2 combination 0 and page 3 combination 1.
        const QStringList& items = combinations[(start + c) % combinations.size()];
        const QString printed = lxtest::PdfText(pdf, c + 1);
        // The combination's items head its pages.
        EXPECT_TRUE(printed.contains(items[2].mid(1))) << printed.toStdString();
        // Its row in the balance table: the other positions fixed, the third listed.
        CCkFseDoc table(Config(), LedgerItems());
        table.m_pDatabase = &db;
        table.m_account.Code() = QStringLiteral("503");
        table.m_accountCode = QStringLiteral("503");
        // The third position lists the level below the item given there.
        const QString above = items[2].size() > 3 ? items[2].left(items[2].size() - 2) : items[2].left(1);
        table.m_itemCodes = QStringList{items[0], items[1], above, "", ""};
        table.m_outputPosition = 2;
        table.m_startDate = QStringLiteral("20170101");
        table.m_endDate = QStringLiteral("20171231");
        QStringList codes, names;
        BalanceArrays values;
        table.Compute(codes, names, values);
        // This position lists codes with their group digit, so the full item code can be searched
        // for as it stands.
        const int row = int(codes.indexOf(items[2]));
        ASSERT_GE(row, 0) << items.join(',').toStdString();
        const double closing = values[kClosingBalance][row];
        // A combination closing at zero would make the text search below prove little.
        EXPECT_NE(closing, 0);
        // The amount is compared without its sign, so the -20 of item 302 is looked for as 20 with
        // two decimals.
        const QString amount = FormatNumber(std::fabs(closing), 0, 2, 2).trimmed();
        EXPECT_TRUE(printed.contains(amount)) << amount.toStdString() << "\n" << printed.toStdString();
    }
    app.CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The balance table opened, drilled into from its context menu and back.
    CCkFseDoc* doc = Open([](Q& d) {
        Account(d, "503");
        lxtest::Control<QComboBox>(d, Q::IDC_DIM_OUTPUT)->setCurrentIndex(0);
    });
    ASSERT_TRUE(doc);
    auto* balances = qobject_cast<CCkFseView*>(doc->Views().value(0));
    ASSERT_TRUE(balances);
    EXPECT_EQ(Codes(doc), (QStringList{"01", "02"}));
    balances->Cursor().SetRow(0);
    // Sends the event straight to the view, which handles it before sendEvent returns. The
    // expected menu choice must therefore be queued before each call.
    auto rightClick = [balances] {
        const QPoint at(balances->width() / 2, balances->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, balances->mapToGlobal(at));
        QApplication::sendEvent(balances, &event);
    };
    ui.ExpectPopupMenu(QStringLiteral("子目余额"));
    rightClick();
    EXPECT_EQ(Codes(doc), (QStringList{"0101", "0102"}));
    ui.ExpectPopupMenu(QStringLiteral("后退"));
    rightClick();
    EXPECT_EQ(Codes(doc), (QStringList{"01", "02"}));
}

} // namespace
