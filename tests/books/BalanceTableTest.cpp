// The balance and movement table: the grouped sums over the journal with
// the drop options, the document opened through its query dialog on a
// test registration of the base class, its layouts by what the accounts
// carry, the view's navigation, options, names and footer totals.
#include "books/BalanceQueryDialog.h"
#include "books/ComputeBalanceTable.h"
#include "books/CZwFaShengEDoc.h"
#include "books/CZwFaShengEView.h"
#include "core/CLxDataArray.h"
#include "core/NumberFormat.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/JetConnection.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/books/BooksFixture.h"
#include "tests/books/FormTexts.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "tests/common/WorkbookReadBack.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using bookstest::Line;
using V = CZwFaShengEView;
using D = BalanceQueryDialog;

// The key that joins the two halves of the form tests: SetUp registers the template under it and
// Open asks for the form by it, so both must use the same value.
constexpr int kTemplate = 106;

// The chart and journal every test starts from. Business year 2017; the
// table is asked for March.
class BalanceTable : public bookstest::BooksYear {
protected:
    void SetUp() override
    {
        BooksYear::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here. Without the check the accounts and entries below would be written to
        // a database that may not be open.
        if (HasFatalFailure()) {
            return;
        }
        app.GetOperEnv().SetYear(2017);
        Account("101", "现金");
        Account("101-1", "人民币");
        Account("101-2", "备用金");
        Account("101-2-1", "零用");
        Account("101-3", "暂付");
        Account("101-4", "周转");
        Account("121", "材料");
        Account("121-1", "钢材");
        Account("121-2", "美元");
        Account("201", "应付");
        // FZ decides whether and how an account counts quantities. With '1' on 121-1 and '2' on
        // 121-2 the table reports the kinds 1 and 2 for them, and 3 when both are listed. The
        // other accounts keep the fixture's value and report 0.
        Exec({"UPDATE Subt SET FZ='1' WHERE KNO='121-1'", "UPDATE Subt SET FZ='2' WHERE KNO='121-2'"});
        // Rows dated 20170101 without a voucher are opening balances, side -1 is a credit and
        // state "1" marks an unreviewed entry. The tests rest on these sums: 121-1 opens at 1000,
        // loses 200 in February and gains 500 in March, so it closes March at 1300, with a
        // quantity of 10 - 2 + 5 = 13. For 101-1 the 7 is unreviewed and the 9 falls in April, so
        // neither is in its March closing of 600.
        const Line lines[] = {
            {.date = "20170101", .account = "101-1", .amount = 500},
            {.date = "20170305", .voucher = "0001", .account = "101-1", .amount = 100, .quantity = 3},
            {.date = "20170312", .voucher = "0005", .account = "101-1", .amount = 7, .state = "1"},
            {.date = "20170405", .voucher = "0006", .account = "101-1", .amount = 9},
            {.date = "20170101", .account = "101-2-1", .amount = 50},
            {.date = "20170310", .voucher = "0002", .account = "101-2-1", .side = -1, .amount = 30},
            {.date = "20170101", .account = "101-3", .amount = 40},
            {.date = "20170302", .voucher = "0007", .account = "101-4", .amount = 10},
            {.date = "20170303", .voucher = "0008", .account = "101-4", .side = -1, .amount = 10},
            {.date = "20170101", .account = "121-1", .amount = 1000, .quantity = 10},
            {.date = "20170210", .voucher = "0009", .account = "121-1", .side = -1, .amount = 200, .quantity = 2},
            {.date = "20170315", .voucher = "0004", .account = "121-1", .amount = 500, .quantity = 5},
            {.date = "20170101", .account = "121-2", .amount = 650, .quantity = 100},
            {.date = "20170101", .account = "201", .side = -1, .amount = 800},
            {.date = "20170320", .voucher = "0003", .account = "201", .amount = 200},
        };
        for (const Line& l : lines) {
            Post(l);
        }
    }

    // The accounts in the given order, as the code table reads them.
    CLxDataArray Accounts(const QStringList& codes)
    {
        // The order of the codes is the order of the result rows, since ComputeBalanceTable fills
        // its value arrays by position in this list. A code missing from the chart is reported as
        // a failure but still gets its element, so the positions do not shift.
        CLxDataArray out;
        for (const QString& code : codes) {
            CZwSubt a(CZwSubt::kAccounts);
            a.Code() = code;
            EXPECT_EQ(a.SelectFirst(&db, CLxData::kSelf), 1) << code.toStdString();
            out.Add(a);
        }
        return out;
    }
    static QStringList Codes(const CLxDataArray& accounts)
    {
        QStringList out;
        for (int i = 0; i < accounts.GetSize(); ++i) {
            CZwSubt a(CZwSubt::kAccounts);
            a.Assign(accounts[i]);
            out << a.Code();
        }
        return out;
    }
    // "code|debit|debit qty|credit|credit qty|closing|closing qty" per account.
    QStringList Sums(const QStringList& codes, const QString& start, const QString& end, int unreviewed = 0,
                     int* kind = nullptr)
    {
        // The list is both input and output: the calculation takes the accounts to sum from it and
        // leaves in it the accounts of the result.
        CLxDataArray accounts = Accounts(codes);
        BalanceArrays v;
        // Starts at -1, a value outside the kinds 0 to 3, so a call that never sets the kind
        // cannot pass for one that reports 0.
        int k = -1;
        // Both drop options are off here, so every account asked for has to come back, which the
        // count check after the call relies on.
        const int n = ComputeBalanceTable(
            LedgerQuery{.startDate = start, .endDate = end, .includeUnreviewed = unreviewed != 0}, false, false, &db, k,
            accounts, v);
        EXPECT_EQ(n, accounts.GetSize());
        if (kind) {
            *kind = k;
        }
        QStringList out;
        // The codes are read back after the call, not taken from the parameter, so that each label
        // belongs to the account which the values at the same index were calculated for.
        const QStringList left = Codes(accounts);
        for (int i = 0; i < n; ++i) {
            QStringList cells{left[i]};
            // The first index of the arrays picks the figure and the second the account. Two
            // decimals give fixed texts that the tests can compare exactly.
            for (int j = 0; j < 6; ++j) {
                cells << QString::number(v[j][i], 'f', 2);
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

// Traces the sums by hand for March. 101 holds no entries of its own: its debit is 100 from 101-1
// plus 10 from 101-4, its credit 30 from 101-2-1 plus 10 from 101-4, and its closing balance 600 +
// 20 + 40 + 0 = 660. A credit balance comes out negative, as 201 shows with -800 + 200 = -600.
TEST_F(BalanceTable, SumsCountOpeningsInTheClosingBalanceAndMovementsWithinThePeriodOnly)
{
    int kind = -1;
    EXPECT_EQ(Sums({"101", "101-1", "101-2", "101-2-1", "121-1", "121-2", "201"}, "20170301", "20170331", 0, &kind),
              (QStringList{
                  "101|110.00|0.00|40.00|0.00|660.00|0.00",
                  // Its journal rows carry a quantity, the account counts none.
                  "101-1|100.00|0.00|0.00|0.00|600.00|0.00",
                  // A row counts for each listed account above it.
                  "101-2|0.00|0.00|30.00|0.00|20.00|0.00",
                  "101-2-1|0.00|0.00|30.00|0.00|20.00|0.00",
                  // February's credit is in the closing figures, not in March's movement.
                  "121-1|500.00|5.00|0.00|0.00|1300.00|13.00",
                  "121-2|0.00|0.00|0.00|0.00|650.00|100.00",
                  "201|200.00|0.00|0.00|0.00|-600.00|0.00",
              }));
    // Kind 1 of 121-1 and kind 2 of 121-2 together give 3; the accounts without quantities add
    // nothing.
    EXPECT_EQ(kind, 3);
}

// Both bounds belong to the period, so the single day 20170305 still finds the 100. Moving the
// start one day later takes the 100 out of the movement but leaves it in the closing 600; ending a
// day before it leaves just the opening 500. January to April moves 100 + 9 = 109, and the opening
// stays out although its date lies inside that range.
TEST_F(BalanceTable, ThePeriodAndTheUnreviewedOptionChooseTheEntries)
{
    const struct {
        const char* start;
        const char* end;
        int unreviewed;
        const char* sums;
    } cases[] = {
        {"20170301", "20170331", 0, "101-1|100.00|0.00|0.00|0.00|600.00|0.00"},
        {"20170305", "20170305", 0, "101-1|100.00|0.00|0.00|0.00|600.00|0.00"},  // one day
        {"20170306", "20170331", 0, "101-1|0.00|0.00|0.00|0.00|600.00|0.00"},
        {"20170301", "20170304", 0, "101-1|0.00|0.00|0.00|0.00|500.00|0.00"},
        {"20170101", "20170430", 0, "101-1|109.00|0.00|0.00|0.00|609.00|0.00"},  // openings never move
        {"20170301", "20170331", 1, "101-1|107.00|0.00|0.00|0.00|607.00|0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        EXPECT_EQ(Sums({"101-1"}, c.start, c.end, c.unreviewed), QStringList{QString::fromUtf8(c.sums)});
    }
}

// The same table can be summed from kept totals or from the single entries, and both ways have to
// agree. The test collects the results while the totals are kept, suspends them, and asks for the
// same ranges again.
TEST_F(BalanceTable, TheYearsAndTheMonthsTotalsGiveTheTableTheEntriesGive)
{
    // Gives 121-2 an entry late in the year. A range ending in November then has something behind
    // it, while a range from March to December has the account's opening before it and this entry
    // inside.
    Post({.date = "20171220", .voucher = "0010", .account = "121-2", .side = -1, .amount = 65, .quantity = 10});
    const QStringList codes{"101", "101-1", "101-2", "101-2-1", "101-3", "101-4", "121", "121-1", "121-2", "201"};
    const struct {
        const char* start;
        const char* end;
        bool byYear; // no account's entries reach over a bound of the range
    } cases[] = {
        {"20170101", "20171231", true},  {"20170301", "20171231", false}, {"20170101", "20170331", false},
        // December's entry of 121-2 lies wholly after the range.
        {"20170101", "20171130", true},  {"20170301", "20170331", false}, {"20170305", "20170311", false},
        {"20161201", "20180131", true},
    };
    // Checked first because the comparison would prove nothing otherwise: with the totals already
    // suspended, both passes would read the entries and agree trivially.
    ASSERT_TRUE(JournalTotalsKept(&db));
    QList<QStringList> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        for (int unreviewed = 0; unreviewed <= 1; ++unreviewed) {
            kept << Sums(codes, c.start, c.end, unreviewed);
            int reaching = 0;
            // Runs the year totals statement on its own to see which ranges it can settle. Column
            // 7 is null or zero for an account whose entries do not cross a bound; one account
            // with another value is enough to make the range unsuitable for year totals. For
            // 20170101 to 20170331, for example, the April entry of 101-1 lies beyond the end.
            const BoundStatement year = BalanceYearTotalsSql(unreviewed, QString(), c.start, c.end);
            CDaoRowReader rows(&db, year.sql, year.params);
            while (rows.MoveNext()) {
                reaching += rows.GetKind(7) != CDaoRowReader::Null && rows.GetReal(7) != 0;
            }
            EXPECT_EQ(reaching == 0, c.byYear);
        }
    }
    // The same from the entries alone.
    SuspendJournalTotals(&db);
    ASSERT_FALSE(JournalTotalsKept(&db));
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        for (int unreviewed = 0; unreviewed <= 1; ++unreviewed) {
            // The results were stored range by range, first without and then with the unreviewed
            // entries. These loops must keep the same nesting and order, or i would pair a result
            // with the wrong query.
            EXPECT_EQ(kept[i++], Sums(codes, c.start, c.end, unreviewed));
        }
    }
}

// The kind is the union over the accounts in the list, whatever their order: {121-2, 101} gives 2,
// since 101 adds nothing, and an empty list gives 0 rather than leaving the -1 set below.
TEST_F(BalanceTable, TheQuantityKindFollowsTheAccountsLeft)
{
    const struct {
        QStringList codes;
        int kind;
    } cases[] = {
        {{"101", "201"}, 0}, {{"121-1"}, 1}, {{"121-2", "101"}, 2}, {{"121-2", "121-1"}, 3}, {{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes.join(',').toStdString());
        int kind = -1;
        Sums(c.codes, "20170301", "20170331", 0, &kind);
        EXPECT_EQ(kind, c.kind);
    }
}

// The two options look at different things. The balanced one drops 101-4, whose 10 debit and 10
// credit close at zero; the zero-movement one drops 101-3, which keeps its 40 but has no entry in
// March. With both on, 101-1 and 101-2 remain.
TEST_F(BalanceTable, DropOptionsRemoveAccountsFromTheResultOnly)
{
    // 101-3 has only its opening balance, 101-4 moved and closes level.
    const struct {
        int balanced, zero;
        QStringList left;
    } cases[] = {
        {0, 0, {"101-1", "101-2", "101-3", "101-4"}},
        {1, 0, {"101-1", "101-2", "101-3"}},
        {0, 1, {"101-1", "101-2", "101-4"}},
        {1, 1, {"101-1", "101-2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left.join(',').toStdString());
        CLxDataArray accounts = Accounts({"101-1", "101-2", "101-3", "101-4"});
        BalanceArrays v;
        int kind = -1;
        EXPECT_EQ(ComputeBalanceTable(LedgerQuery{.accounts = "101", .startDate = "20170301", .endDate = "20170331"},
                                      c.balanced != 0, c.zero != 0, &db, kind, accounts, v),
                  c.left.size());
        EXPECT_EQ(Codes(accounts), c.left);
        // Each value array has to shrink together with the account list. An array left at four
        // entries would put the figures of a dropped account beside the next one. Index 1, read
        // below, is 101-2 in all four cases, because the dropped accounts stand after it.
        for (const QList<double>& a : v) {
            EXPECT_EQ(a.size(), c.left.size());
        }
        // The values stay with their accounts.
        EXPECT_DOUBLE_EQ(v[kClosingBalance][1], 20.0);
    }
}

// The calculation must be all or nothing for its caller. The journal P9 does not exist, so the
// query throws, and the list, the kind and the values must still be what they were before the
// call.
TEST_F(BalanceTable, AFailedQueryLeavesTheCallersAccountsAsTheyWere)
{
    CLxDataArray accounts = Accounts({"101-1", "101-3"});
    BalanceArrays v;
    // The 1.5 here and the 7 below are values no result would give, so a partial write shows. Both
    // drop options are on for the same reason: 101-3 would have left the list had the result been
    // applied.
    v[0] = {1.5};
    int kind = 7;
    EXPECT_THROW(ComputeBalanceTable(LedgerQuery{.journal = "P9", .startDate = "20170301", .endDate = "20170331"}, true,
                                     true, &db, kind, accounts, v),
                 CDaoException);
    EXPECT_EQ(Codes(accounts), (QStringList{"101-1", "101-3"}));
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(v[0], QList<double>{1.5});
}

// Characters with a meaning in SQL have to count as plain text in an account code. Read as a
// pattern, 1* would take in 101-1, and the quoted Or would hold for every row; either way the
// closing figure would be 600. Expecting 0 shows that nothing matched, while the account stays
// listed because no drop option is on.
TEST_F(BalanceTable, TheAccountCodeReachesTheStatementOnlyQuoted)
{
    for (const QString& code : {QStringLiteral("101' Or '1'='1"), QStringLiteral("1*"), QStringLiteral("10_")}) {
        SCOPED_TRACE(code.toStdString());
        CLxDataArray accounts = Accounts({"101-1"});
        BalanceArrays v;
        int kind = -1;
        ASSERT_EQ(ComputeBalanceTable(LedgerQuery{.accounts = code, .startDate = "20170301", .endDate = "20170331"},
                                      false, false, &db, kind, accounts, v),
                  1);
        EXPECT_EQ(v[kClosingBalance][0], 0.0);
    }
}

// ---- the document and the view --------------------------------------------------------------------------------

class BalanceForm : public BalanceTable {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // The program path points into a fresh temporary folder before the base SetUp and the
        // settings database run, which keeps what is derived from that path out of the real
        // program folder. TearDown sets it back to empty.
        const QString bin = lxtest::MakeTempDir(QStringLiteral("balancetable"));
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        BalanceTable::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1200, 700);
        app.GetOperEnv().SetFilePath(path);
        // Grants operator 102 the right 0106, the same code the form is registered with below. The
        // row has to be in the table before LoadRights reads the rights.
        Exec({"INSERT INTO PWR(OPNO,PWR) VALUES('102','0106')"});
        COperEnv& env = app.GetOperEnv();
        // The order matters: the year file is opened for the operator, the operator is named, the
        // rights are loaded while the file is open, and then it is closed again.
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        env.LoadRights();
        env.Close();
        // Set once more after the environment was opened and closed, so the forms work in 2017
        // whatever those calls leave as the year.
        app.GetOperEnv().SetYear(2017);
        // This product registers only a later subclass; the base is registered here.
        auto* t = new CLxDocTemplate(
            IDR_LEDGER, [] { return new CZwFaShengEDoc; }, [] { return new CFormChildFrm; },
            [] { return new CZwFaShengEView; }, kTemplate, 1);
        // Ties the template to the ledger module, since Open asks app.ledger for the form. The
        // form added next has number 0, which is the second argument of OpenForm, and its title
        // becomes the sFna the first form test reads.
        t->m_nModule = 1;
        t->m_module = app.ledger;
        t->AddForm(0, QStringLiteral("账户余额及发生额表"), QString(), 1, QStringLiteral("0106"), 608, 0);
        app.AddDocTemplate(t);
    }
    void TearDown() override
    {
        // Documents go first, and their pending deletions are carried out by Flush before the base
        // TearDown takes away the database they work on.
        app.CloseAllDocuments(true);
        Flush();
        BalanceTable::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        // Qt leaves DeferredDelete events alone in a plain processEvents call, so objects released
        // with deleteLater would stay alive. They are sent explicitly here, and the remaining
        // events are handled after them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Opens the table, the query dialog answered by the script (OK pressed after it).
    CZwFaShengEDoc* Open(std::function<void(D&)> script)
    {
        // The answer has to be waiting before OpenForm is called, because the dialog comes up
        // inside that call. The caller's script fills the controls first and IDOK then closes the
        // dialog with them.
        ui.ExpectDialog(D::IDD, [script](QDialog& q) {
            D& d = static_cast<D&>(q);
            script(d);
            d.OnCommand(fw::IDOK);
        });
        CLxDoc* doc = app.ledger->OpenForm(kTemplate, 0, {});
        Flush();
        // Gives null when no document was opened or when it is of another class, so a test asserts
        // the result or the view taken from it before going on.
        return qobject_cast<CZwFaShengEDoc*>(doc);
    }
    // March, with movements, from the account (first level when empty), scope "1" or "0".
    CZwFaShengEDoc* OpenMarch(const QString& account = QString(), bool allLevels = false, bool movements = true)
    {
        // The lambda copies the arguments. The text fields are set completely, so a test does not
        // depend on the dates or the account the dialog offers from an earlier query.
        return Open([=](D& d) {
            for (auto [id, text] : {std::pair{D::IDC_START_YEAR, "2017"}, {D::IDC_START_MONTH, "03"},
                                    {D::IDC_START_DAY, "01"}, {D::IDC_END_YEAR, "2017"}, {D::IDC_END_MONTH, "03"},
                                    {D::IDC_END_DAY, "31"}}) {
                lxtest::Edit(d, id)->setText(QString::fromUtf8(text));
            }
            lxtest::Edit(d, D::IDC_ACCOUNT)->setText(account);
            lxtest::Control<QRadioButton>(d, allLevels ? D::IDC_ALL_LEVELS : D::IDC_NEXT_LEVEL)->click();
            // Without movements the start date typed above does not survive: the document takes
            // the end date for both, 20170331 here.
            lxtest::Control<QRadioButton>(d, movements ? D::IDC_WITH_MOVEMENTS : D::IDC_BALANCE_ONLY)->click();
        });
    }
    static V* ViewOf(CLxDoc* doc)
    {
        // Accepts a null document and gives null for it, so a test that calls ViewOf right after
        // OpenMarch covers a failed opening with its single assertion on the view.
        return doc && !doc->Views().isEmpty() ? qobject_cast<V*>(doc->Views().first()) : nullptr;
    }
    // The shown cells of every row joined by "|".
    static QStringList Rows(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            rows << row.mid(0, doc->m_nShown).join(QLatin1Char('|'));
        }
        return rows;
    }
    static QStringList ColumnIds(const CLxDoc* doc)
    {
        QStringList ids;
        for (const FormColumn& c : doc->m_definition.m_columns) {
            ids << QString::number(c.nType);
        }
        return ids;
    }
    static QStringList Blocks(const CLxDoc* doc)
    {
        QStringList blocks;
        for (const FormHeaderBlock& b : doc->m_definition.m_headerBlocks) {
            // Written as first column, first row, last column, last row, then the words. So
            // "4,1-5,1 发  生  额" is a heading over columns 4 and 5 in the upper row, with 借方 and 贷方
            // below it in row 2. The words are put in last, so a percent sign in them cannot be
            // taken for a place marker.
            blocks << QStringLiteral("%1,%2-%3,%4 %5").arg(b.nCol1).arg(b.nRow1).arg(b.nCol2).arg(b.nRow2).arg(b.sWords);
        }
        return blocks;
    }
    // The footer as the view draws it: the totals of every row through its own
    // accumulation, then the direction and texts.
    static QStringList Footer(V* view, QStringList& directions)
    {
        CLxDoc* doc = view->GetFormDocument();
        // One total per shown column, starting at zero. The cells behind m_nShown get no total of
        // their own, though the view may use them, as it needs the signed balances to net debits
        // against credits.
        QList<double> totals(doc->m_nShown, 0.0);
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            view->AccumulateRowTotals(r, totals);
        }
        QStringList texts;
        for (double t : totals) {
            texts << FormatNumberPlain(t);
        }
        // The view turns the raw totals into what is drawn: it returns the texts and fills
        // directions, both indexed by shown column.
        return view->FooterTexts(texts, directions);
    }
    // Does not ask IsContextCommandEnabled first. Tests use this to send a command that is
    // disabled and check that nothing changes.
    static void Run(V* view, int command) { fw::ExecuteCommand(view, command); }

    CLxMainFrm* frame = nullptr;
    lxtest::UiScript ui;
};

TEST_F(BalanceForm, TheFirstLevelWithMovementsShowsEightColumnsWithDirections)
{
    CZwFaShengEDoc* doc = OpenMarch();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("账户余额及发生额表"));
    // Format 1 is the movement layout without quantities. No first-level account counts any,
    // although 121 has children that do.
    EXPECT_EQ(doc->Format(), 1);
    // Eight columns are defined but each row below shows seven cells, because the name column is
    // hidden in this layout. The balances there come from the children: 101 opens at 500 + 50 + 40
    // = 590 and 121 at 800 + 650 = 1450.
    EXPECT_EQ(ColumnIds(doc), (QStringList{"102", "3", "104", "120", "123", "124", "125", "126"}));
    // Code, opening direction and balance, debit, credit, closing direction and balance.
    EXPECT_EQ(Rows(doc), (QStringList{"101|借|590|110|40|借|660", "121|借|1450|500|0|借|1950", "201|贷|800|200|0|贷|600"}));
    // The name and the signed figures ride in the extra cells.
    EXPECT_EQ(doc->m_rows[2].mid(doc->m_nShown),
              (QStringList{"应付", "-800.00", "-600.00", "0.0000", "0.0000"}));
    EXPECT_EQ(Blocks(doc), (QStringList{"1,1-1,2 账    户", "2,1-3,2 期初余额", "4,1-5,1 发  生  额", "4,2-4,2 借方",
                                        "5,2-5,2 贷方", "6,1-7,2 期末余额"}));
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Three text rows for the three first-level accounts. The one foot row holds the totals, which
    // make sense here because no listed account contains another.
    EXPECT_EQ(view->nTextRows, 3);
    EXPECT_EQ(view->nFormFootRows, 1);
    FormNote date(0, 1, 40, 1, 0, QStringLiteral("日期"), QStringLiteral("系统生成"));
    // Replaces the words of the note in place. A range covering exactly one month is written as
    // that month, without its days.
    view->FillNoteText(date);
    EXPECT_EQ(date.sWords, QStringLiteral("2017年03月"));
    EXPECT_TRUE(ui.Done());
}

// The format number alone picks the layout, so a bare document without a database or window is
// enough. Adding 1 brings the openings and movements, adding 4 the quantities and prices: 0 has 4
// columns, 4 has 6, 1 has 8 and 5 has 16.
TEST_F(BalanceForm, LayoutsFollowTheMovementBitAndTheQuantities)
{
    const struct {
        int format;
        int columns;
        QStringList ids;
    } cases[] = {
        {0, 4, {"102", "103", "125", "126"}},
        {4, 6, {"102", "103", "125", "136", "146", "126"}},
        {1, 8, {"102", "3", "104", "120", "123", "124", "125", "126"}},
        {5, 16, {"102", "3", "104", "130", "140", "120", "133", "143", "123", "134", "144", "124", "125", "136", "146", "126"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        CZwFaShengEDoc doc;
        doc.m_formEntry.nForm = c.format;
        FormDefinition def;
        doc.MakeDefaultColumns(def);
        QStringList ids;
        for (const FormColumn& column : def.m_columns) {
            ids << QString::number(column.nType);
        }
        // Counts the columns of the definition, hidden ones included. A window in the movement
        // layouts therefore reports one fewer, 7 of 8 or 15 of 16.
        EXPECT_EQ(def.m_columns.size(), c.columns);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(BalanceForm, TheWholeSubtreeCountsARowForAParentAndEachDescendant)
{
    CZwFaShengEDoc* doc = OpenMarch("101", true);
    ASSERT_TRUE(doc);
    // The 50, 30 and 20 appear on both 101-2 and 101-2-1, once for the parent and once for the
    // child. 101-4 closes at zero with no quantity, so its direction cell is empty instead of 借 or
    // 贷.
    EXPECT_EQ(Rows(doc), (QStringList{"101-1|借|500|100|0|借|600", "101-2|借|50|0|30|借|20", "101-2-1|借|50|0|30|借|20",
                                      "101-3|借|40|0|0|借|40", "101-4||0|10|10||0"}));
    EXPECT_EQ(doc->ExtraCell(2, CZwFaShengEDoc::kExtraName), QStringLiteral("    零用"));
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Parents already hold their children: no totals row.
    EXPECT_EQ(view->nFormFootRows, 0);
    // The scope commands reload the same document. Next level leaves out 101-2-1, which gives four
    // rows and brings the totals row back; all levels undoes both.
    Run(view, V::ID_SCOPE_NEXT_LEVEL);
    EXPECT_EQ(view->nFormFootRows, 1);
    EXPECT_EQ(doc->GetRowCount(), 4);
    Run(view, V::ID_SCOPE_ALL_LEVELS);
    EXPECT_EQ(view->nFormFootRows, 0);
    EXPECT_EQ(doc->GetRowCount(), 5);
}

TEST_F(BalanceForm, QuantityAccountsBringSixteenColumnsAndBackReturnsToTheAccountLeft)
{
    CZwFaShengEDoc* doc = OpenMarch();
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Rows count from 0 in the order 101, 121, 201. The command opens the account under the
    // cursor, so the position has to be set before it is asked for or sent.
    view->Cursor().SetRow(1);  // 121
    ASSERT_TRUE(view->IsContextCommandEnabled(V::ID_SUB_ACCOUNT_BALANCE));
    Run(view, V::ID_SUB_ACCOUNT_BALANCE);
    EXPECT_EQ(doc->m_accountCode, "121");
    EXPECT_EQ(doc->m_accountName, "材料");
    // The kind comes from the children now listed, 121-1 and 121-2. The format follows it: 3 × 4
    // plus the movement bit 1 is 13, which uses the sixteen-column layout.
    EXPECT_EQ(doc->m_quantityKind, 3);
    EXPECT_EQ(doc->Format(), 13);
    EXPECT_EQ(doc->m_definition.m_columns.size(), 16);
    EXPECT_EQ(view->nColumns, 15);
    // After going down, the old row number means nothing in the new table, so the cursor starts at
    // the first row.
    EXPECT_EQ(view->Cursor().nCurRow(), 0);
    // Opening quantity 8 at 100, March's 5 at 100, closing 13 at 100; the
    // currency account at 6.5.
    EXPECT_EQ(Rows(doc), (QStringList{"121-1|借|8|100|800|5|100|500|0|0|0|借|13|100|1300",
                                      "121-2|借|100|6.5|650|0|0|0|0|0|0|借|100|6.5|650"}));
    EXPECT_TRUE(Blocks(doc).contains(QStringLiteral("3,2-3,2 数量或外币")));
    EXPECT_TRUE(Blocks(doc).contains(QStringLiteral("6,1-8,1 借方发生额")));

    // Back: the first level again, the cursor on 121.
    ASSERT_TRUE(view->IsContextCommandEnabled(V::ID_BALANCE_GO_BACK));
    // Going back shows the level above and looks up the row of the account just left. The layout
    // is chosen anew as well, so the view returns to seven columns.
    Run(view, V::ID_BALANCE_GO_BACK);
    EXPECT_EQ(doc->m_accountCode, "");
    EXPECT_EQ(doc->Format(), 1);
    EXPECT_EQ(view->nColumns, 7);
    EXPECT_EQ(view->Cursor().nCurRow(), 1);
    EXPECT_EQ(view->Cursor().szCurArea(), QStringLiteral("TEXT"));
    // At the top there is nowhere further back.
    EXPECT_FALSE(view->IsContextCommandEnabled(V::ID_BALANCE_GO_BACK));
    // Sent although disabled: the table has to stay as it is, with its three rows.
    Run(view, V::ID_BALANCE_GO_BACK);
    EXPECT_EQ(doc->GetRowCount(), 3);
    // A leaf has no sub-accounts to open.
    view->Cursor().SetRow(2);
    EXPECT_FALSE(view->IsContextCommandEnabled(V::ID_SUB_ACCOUNT_BALANCE));
    Run(view, V::ID_SUB_ACCOUNT_BALANCE);
    EXPECT_EQ(doc->m_accountCode, "");
    EXPECT_EQ(doc->GetRowCount(), 3);
}

TEST_F(BalanceForm, AChartThatCannotBeReadIsShownByTheContextMenusCommands)
{
    CZwFaShengEDoc* doc = OpenMarch();
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Dropped while the window is open, so the rows on screen exist but any further read of the
    // chart fails.
    Exec({"DROP TABLE Subt"});
    struct Case {
        int command;
        const char* box;
    };
    // 子目余额 asks whether the row has sub-accounts; the scope reloads the
    // table from the chart.
    const Case cases[] = {
        {V::ID_SUB_ACCOUNT_BALANCE, "错误1：\nSelect CLAS,DLF,DLW,KNO,NA,OP,FZ,FZN,DL,K0,K1,K2,K3,K4 From Subt "
                                    "Where (KNO='101' Or KNO Like '101-*') "},
        {V::ID_SCOPE_ALL_LEVELS, "错误2：\nSelect CLAS,KNO,NA,FZ From Subt  Order By KNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        view->Cursor().SetRow(0);
        // A script of its own for each command, hiding the fixture's, so one case's expected box
        // cannot be used up by the other.
        lxtest::UiScript ui;
        ui.ExpectMessage(QString::fromUtf8(c.box), fw::IDOK);
        // The box may come from either call. For 子目余额 the question whether the command is enabled
        // already reads Subt; for the scope the read happens when the command runs.
        if (view->IsContextCommandEnabled(c.command)) {
            Run(view, c.command);
        }
    }
}

TEST_F(BalanceForm, GoingBackFromASecondLevelAccountLandsOnIt)
{
    CZwFaShengEDoc* doc = OpenMarch("101-2");
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(Rows(doc), QStringList{"101-2-1|借|50|0|30|借|20"});
    // The parent is the code without its last part, so 101-2 leads to 101 and not to the first
    // level. There 101-2 stands behind 101-1, at row 1.
    Run(view, V::ID_BALANCE_GO_BACK);
    EXPECT_EQ(doc->m_accountCode, "101");
    EXPECT_EQ(view->Cursor().nCurRow(), 1);
    EXPECT_EQ(doc->RowCode(view->Cursor().nCurRow()), "101-2");
}

TEST_F(BalanceForm, TheFooterShowsSignedTotalsByTheirDirection)
{
    // Turns the net of the table around. With this credit, 201 opens at 5800, more than the 590
    // and 1450 on the debit side, so the opening total is -3760 and the closing total -2990.
    Post({.date = "20170101", .account = "201", .side = -1, .amount = 5000});
    CZwFaShengEDoc* doc = OpenMarch();
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    QStringList directions;
    const QStringList footer = Footer(view, directions);
    // Openings 590 + 1450 - 5800, closings 660 + 1950 - 5600: credit nets,
    // shown positive; the movements are plain sums.
    EXPECT_EQ(directions.value(1), QStringLiteral("贷"));
    EXPECT_EQ(directions.value(5), QStringLiteral("贷"));
    // Cells 2 to 4 are the opening balance, debit and credit: 110 + 500 + 200 = 810 and 40 + 0 + 0
    // = 40. The directions stand in cells 1 and 5, just before the balances they belong to.
    EXPECT_EQ(footer.mid(2, 3), (QStringList{"3760", "810", "40"}));
    EXPECT_EQ(footer.value(6), "2990");

    const QString pdf = lxtest::MakeTempDir(QStringLiteral("balanceprint")) + QStringLiteral("/t.pdf");
    {
        // The host exists only within this block, so the print command has to run inside it to
        // reach the PDF. Direct printing is switched off again before the block ends.
        lxtest::PdfPrintHost host(pdf);
        view->SetPrintDirect(1);
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
        view->SetPrintDirect(0);
    }
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);
    // Runs of blanks and line breaks are folded to single blanks, so a direction and its amount
    // can be found as one text however far apart they are printed.
    const QString page = lxtest::PdfText(pdf, 1).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("贷 2,990.00"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("贷 3,760.00"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("-2990"))) << page.toStdString();
    // With the name column hidden the code column shows the names.
    EXPECT_TRUE(page.contains(QStringLiteral("应付"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("现金"))) << page.toStdString();
}

// The workbook saved from the window (文件 › 另存为) holds what the window
// and the paper show: with the name column hidden, the names in the code
// column.
TEST_F(BalanceForm, TheWorkbookHoldsTheNamesTheCodeColumnShows)
{
    // The saved file is read back through Python with openpyxl; where that is not installed the
    // test is skipped instead of failing.
    SKIP_WITHOUT_OPENPYXL();
    CZwFaShengEDoc* doc = OpenMarch();
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // The precondition of the test. With a shown name column the names would be in a column of
    // their own and the code column would hold the codes.
    ASSERT_LT(doc->FindShownColumn(CZwFaShengEDoc::kNameColumn), 0);
    const QString path = lxtest::MakeTempDir(QStringLiteral("balancebook")) + QStringLiteral("/余额表.xlsx");
    ui.ExpectFileDialog([path](fw::FileDialogRequest& r) {
        r.fileName = path;
        return true;
    });
    view->setFocus();
    // 文件 › 另存为 of the window's menu bar, as it shows when opened.
    QAction* saveAs = nullptr;
    for (QAction* top : frame->menuBar()->actions()) {
        if (top->text() == QStringLiteral("文件(&F)") && top->menu()) {
            // The menu is not really opened, so the signal is sent by hand. This lets the menu
            // bring its items up to date before the entry is looked for and its enabled state is
            // checked.
            Q_EMIT top->menu()->aboutToShow();
            for (QAction* item : top->menu()->actions()) {
                if (item->text() == QStringLiteral("另存为(&L)")) {
                    saveAs = item;
                }
            }
        }
    }
    ASSERT_TRUE(saveAs && saveAs->isEnabled());
    ui.ExpectMessage(fw::IDOK);   // what was written where
    saveAs->trigger();
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();

    const QJsonObject cells = lxtest::ReadBackWorkbook(python, path).value(QStringLiteral("cells")).toObject();
    QStringList column;
    for (int row = 1; row <= 12; ++row) {
        column << cells.value(QStringLiteral("A%1").arg(row)).toObject().value(QStringLiteral("value")).toVariant().toString();
    }
    // Finds the first data row by its name instead of a fixed number, as headings stand above it.
    // The list counts from 0 and the sheet from 1, hence first + 1 for the figure in column C, the
    // third shown column, which is the opening balance 590.
    const int first = int(column.indexOf(QStringLiteral("现金")));
    ASSERT_GE(first, 0) << column.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column.mid(first, 3), (QStringList{"现金", "材料", "应付"}));
    for (const char* code : {"101", "121", "201"}) {
        EXPECT_FALSE(column.contains(QString::fromLatin1(code))) << code;
    }
    // The figures stay as they are.
    EXPECT_EQ(cells.value(QStringLiteral("C%1").arg(first + 1)).toObject().value(QStringLiteral("value")).toVariant().toString(),
              QStringLiteral("590"));
}

TEST_F(BalanceForm, TheWindowShowsTheFiguresAsTheyPrint)
{
    // An amount large enough to need separators twice. It raises the March debit of 121 from 500
    // to 1235067.5 and its closing balance from 1950 to 1236517.5.
    Post({.date = "20170305", .voucher = "0011", .account = "121-1", .amount = 1234567.5});
    CZwFaShengEDoc* doc = OpenMarch();
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(Rows(doc), (QStringList{"101|借|590|110|40|借|660", "121|借|1450|1235067.5|0|借|1236517.5",
                                      "201|贷|800|200|0|贷|600"}));

    // The code column shows the names; amounts with two decimals and
    // separators, a zero movement blank.
    bookstest::ExpectShownAsPrinted(*view, {"现金 借 590.00 110.00 40.00 借 660.00",
                                            "材料 借 1,450.00 1,235,067.50 借 1,236,517.50",
                                            "应付 贷 800.00 200.00 贷 600.00"});
    EXPECT_TRUE(ui.Done());
}

TEST_F(BalanceForm, AZeroBalanceTakesItsDirectionFromTheQuantity)
{
    // 121-1 ends March with 13 units and no value left.
    Post({.date = "20170330", .voucher = "0010", .account = "121-1", .side = -1, .amount = 1300});
    CZwFaShengEDoc* doc = OpenMarch("121");
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    ASSERT_EQ(doc->Format(), 13);
    const QStringList first = Rows(doc).value(0).split(QLatin1Char('|'));
    // Cells 11 to 14 are the closing direction, quantity, price and balance. The credit above
    // carries no quantity, so 13 units remain at a value of 1300 - 1300 = 0. The direction is 借
    // because of those units; 101-4, level and without quantity, shows none.
    EXPECT_EQ(first.mid(11), (QStringList{"借", "13", "0", "0"}));
    // Both accounts: closing balance 650, quantity 113 in the footer.
    QStringList directions;
    // The footer adds 0 + 650 for the balance and 13 + 100 for the quantity, although the two
    // quantities are of different kinds.
    const QStringList footer = Footer(view, directions);
    EXPECT_EQ(directions.value(doc->FindShownColumn(CZwFaShengEDoc::kClosingDirection)), "借");
    EXPECT_EQ(footer.value(doc->FindShownColumn(CZwFaShengEDoc::kClosingQuantityColumn)), "113");
}

TEST_F(BalanceForm, TheContextMenuOffersTheTablesCommandsWithTheirChecks)
{
    V* view = ViewOf(OpenMarch());
    ASSERT_TRUE(view);
    const fw::Menu& menu = *view->pContextMenu;
    const int first = menu.FindCommand(V::ID_SUB_ACCOUNT_BALANCE);
    ASSERT_GE(first, 0);
    // The entries are compared by position from the first command on, so their order and the
    // separators, given as 0, are checked as well as their presence.
    const QList<int> order{V::ID_SUB_ACCOUNT_BALANCE, V::ID_BALANCE_GO_BACK, 0, V::ID_SCOPE_NEXT_LEVEL,
                           V::ID_SCOPE_ALL_LEVELS, 0, V::ID_TOGGLE_FIRST_OPTION, V::ID_TOGGLE_DROP_BALANCED,
                           V::ID_TOGGLE_DROP_ZERO_MOVEMENT, 0, fw::ID_EDIT_CUT};
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(menu.GetMenuItemID(first + i), order[i]) << i;
    }
    EXPECT_EQ(menu.GetMenuString(first), QStringLiteral("子目余额"));
    EXPECT_EQ(menu.GetMenuString(first + 6), QStringLiteral("包含未核凭证"));
    EXPECT_EQ(menu.FindCommand(V::ID_TOGGLE_SECOND_OPTION), -1);
    EXPECT_EQ(menu.FindCommand(fw::ID_EDIT_SELECT_ALL), menu.FindCommand(V::ID_BALANCE_RELOAD) + 1);

    EXPECT_TRUE(view->IsContextCommandChecked(V::ID_SCOPE_NEXT_LEVEL));
    EXPECT_FALSE(view->IsContextCommandChecked(V::ID_SCOPE_ALL_LEVELS));
    EXPECT_FALSE(view->IsContextCommandChecked(V::ID_TOGGLE_DROP_BALANCED));
    // The check mark follows the document's option and not the menu, so it has to be right both
    // when the view is asked directly and in the request built for the popup below.
    Run(view, V::ID_TOGGLE_DROP_BALANCED);
    EXPECT_TRUE(view->IsContextCommandChecked(V::ID_TOGGLE_DROP_BALANCED));
    const fw::PopupMenuRequest request = view->MakeContextMenuRequest(QPoint(0, 0));
    for (const fw::PopupMenuItem& item : request.items) {
        if (item.id == V::ID_TOGGLE_DROP_BALANCED || item.id == V::ID_SCOPE_NEXT_LEVEL) {
            EXPECT_TRUE(item.checked) << item.id;
        }
    }
}

// A column the user calculates with a fetch formula (March's debits of the
// row's account) reads the journal as it stands at each calculation: at the
// open and at every 刷新 from the context menu it equals the table's own
// debits, after another program and after this program booked meanwhile, and
// the year file is not held once the rows are calculated.
TEST_F(BalanceForm, AFetchingColumnReadsTheJournalAsItStandsAtEachCalculation)
{
    // An id that the table's own layouts do not use, so FindShownColumn cannot confuse the added
    // column with a standard one.
    constexpr int kFetched = 160;
    CZwFaShengEDoc* doc = OpenMarch();
    ASSERT_TRUE(doc);
    doc->m_definition.m_columns << FormColumn(kFetched, 1212, 2, 2, QStringLiteral("本月借方/NUMBER/RIGHT/2/0/fj(#c1,3)"));
    // The definition is saved and the document closed and opened again, so the column under test
    // comes from the stored form and is calculated as part of a normal opening.
    doc->m_definition.SaveForm();
    app.CloseAllDocuments(true);
    Flush();
    doc = OpenMarch();
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    const int fetched = doc->FindShownColumn(kFetched);
    const int debits = doc->FindShownColumn(123);
    ASSERT_GE(fetched, 0);
    ASSERT_GE(debits, 0);
    // "code=fetched" per row, the fetched column checked against the table's own debits.
    const auto shown = [&] {
        QStringList out;
        for (const QStringList& row : doc->m_rows) {
            const double f = QString(row.value(fetched)).remove(QLatin1Char(',')).toDouble();
            const double d = QString(row.value(debits)).remove(QLatin1Char(',')).toDouble();
            EXPECT_DOUBLE_EQ(f, d) << row.value(0).toStdString();
            out << row.value(0) + QLatin1Char('=') + QString::number(f);
        }
        return out;
    };
    CDaoDatabase other; // another program's open of the year file
    ASSERT_TRUE(OpenDatabase(&other, path));
    const auto reload = [&] {
        // Looked at before each reload, while the table is merely on screen: a file still held for
        // reading would keep others from booking.
        EXPECT_FALSE(db.Connection()->ReadsTogether()) << "held after the calculation";
        // The choice is queued before the event is sent, because sendEvent returns only after the
        // menu has been handled. When reload is done the table has been calculated again.
        ui.ExpectPopupMenu(QStringLiteral("刷新"));
        const QPoint at(view->width() / 2, view->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        EXPECT_TRUE(ui.Done());
    };
    // The unreviewed 7 counts in neither column.
    EXPECT_EQ(shown(), (QStringList{"101=110", "121=500", "201=200"}));
    // Another program books right after: the file is free, and the next calculation sees it.
    other.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                 "VALUES('20170325','0010',1,'0010','摘要','101-3',1,25,0,'4','03','102','0','0')"));
    // The 25 booked on 101-3 by the other connection raises 101 from 110 to 135. It was written
    // with plain SQL on that connection, so nothing in this program announced the change.
    reload();
    EXPECT_EQ(shown(), (QStringList{"101=135", "121=500", "201=200"}));
    // This program books; the next calculation sees it too.
    Post({.date = "20170326", .voucher = "0011", .account = "201", .amount = 40});
    // Now the 40 on 201 comes from this program's own connection, giving 200 + 40 = 240; the 135
    // of the earlier booking stays.
    reload();
    EXPECT_EQ(shown(), (QStringList{"101=135", "121=500", "201=240"}));
    EXPECT_FALSE(db.Connection()->ReadsTogether());
}

TEST_F(BalanceForm, OptionsChangedInTheWindowAreNotWhatTheNextOpeningAsks)
{
    CZwFaShengEDoc* doc = OpenMarch("101");
    V* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(doc->GetRowCount(), 4);
    // Each toggle recalculates the table at once. The rows go from 4 to 3 to 2, and the unreviewed
    // entry then changes a figure, 100 + 7 = 107, without changing the count.
    Run(view, V::ID_TOGGLE_DROP_BALANCED);    // 101-4 closes level
    EXPECT_EQ(Rows(doc).size(), 3);
    Run(view, V::ID_TOGGLE_DROP_ZERO_MOVEMENT);  // 101-3 never moved
    EXPECT_EQ(Rows(doc).size(), 2);
    Run(view, V::ID_TOGGLE_FIRST_OPTION);     // the unreviewed 7
    EXPECT_EQ(Rows(doc).value(0), "101-1|借|500|107|0|借|607");
    // The texts still hold the query as the dialog gave it: the unreviewed and both drop entries
    // are 0 although the window has them on.
    EXPECT_EQ(doc->QueryTexts(),
              (QStringList{"20170301", "20170331", "101", "1", "0", "1", "0", "0", "1"}));
    doc->OnCloseDocument();
    Flush();

    // The next opening starts from the stored query.
    CZwFaShengEDoc* again = Open([](D& d) {
        EXPECT_EQ(lxtest::Edit(d, D::IDC_ACCOUNT)->text(), "101");
        EXPECT_EQ(lxtest::Edit(d, D::IDC_START_MONTH)->text(), "03");
        EXPECT_FALSE(lxtest::Control<QCheckBox>(d, D::IDC_DROP_BALANCED)->isChecked());
        EXPECT_FALSE(lxtest::Control<QCheckBox>(d, D::IDC_UNREVIEWED)->isChecked());
        EXPECT_TRUE(lxtest::Control<QRadioButton>(d, D::IDC_WITH_MOVEMENTS)->isChecked());
    });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetRowCount(), 4);
    EXPECT_TRUE(ui.Done());
}

TEST_F(BalanceForm, StoredQueryTextsKeepMonthAndDayInTheOpenYear)
{
    CZwFaShengEDoc doc;
    // Start, end, account, scope, unreviewed, second state, drop balanced, drop zero movement and
    // movements, in this order. The values alternate so that two swapped entries would show in the
    // checks below.
    doc.QueryTexts() = QStringList{"20150205", "20151130", "121", "0", "1", "0", "1", "1", "1"};
    doc.InitQueryParameters();
    // The stored year 2015 gives way to the open year 2017 while month and day stay, so a query
    // kept from an earlier year can be used again.
    EXPECT_EQ(doc.m_startDate, "20170205");
    EXPECT_EQ(doc.m_endDate, "20171130");
    EXPECT_EQ(doc.m_accountCode, "121");
    EXPECT_EQ(doc.m_scope, "0");
    EXPECT_EQ(doc.m_includeUnreviewed, 1);
    EXPECT_EQ(doc.m_secondState, 0);
    EXPECT_EQ(doc.m_dropBalanced, 1);
    EXPECT_EQ(doc.m_dropZeroMovement, 1);
    EXPECT_EQ(doc.m_withMovements, 1);
    // Five hidden cells follow the shown ones of each row: the name, the two signed balances and
    // two further figures.
    EXPECT_EQ(doc.m_nExtraCells, 5);
}

TEST_F(BalanceForm, BalanceOnlyListsClosingFiguresWithTheNames)
{
    CZwFaShengEDoc* doc = OpenMarch("", false, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Format(), 0);
    // With no movements to show, the start date has no use and is set to the end date. The closing
    // balance still counts everything up to that day, so 101 has its 660.
    EXPECT_EQ(doc->m_startDate, "20170331");
    EXPECT_EQ(Rows(doc), (QStringList{"101|现金|借|660", "121|材料|借|1950", "201|应付|贷|600"}));
    EXPECT_EQ(Blocks(doc), (QStringList{"1,1-1,2 账户代码", "2,1-2,2 账户名称", "3,1-4,2 期末余额"}));
}

TEST_F(BalanceForm, NoAccountLeftGivesOneBlankRowAndAnAmountLayout)
{
    // Without journal rows both children of 121 have no movement, and the drop option set in the
    // dialog removes them all.
    Exec({"DELETE FROM P0"});
    CZwFaShengEDoc* doc = Open([](D& d) {
        lxtest::Edit(d, D::IDC_ACCOUNT)->setText("121");
        lxtest::Control<QRadioButton>(d, D::IDC_WITH_MOVEMENTS)->click();
        lxtest::Control<QCheckBox>(d, D::IDC_DROP_ZERO_MOVEMENT)->setChecked(true);
    });
    ASSERT_TRUE(doc);
    // An empty result still gives one row, with an empty code, so the view has a row to stand on.
    EXPECT_EQ(doc->GetRowCount(), 1);
    EXPECT_EQ(doc->RowCode(0), "");
    // Follows the accounts left, not the chart: 121-1 and 121-2 would give kind 3 and format 13,
    // but with both dropped the kind is 0 and the plain amount layout 1 is used.
    EXPECT_EQ(doc->m_quantityKind, 0);
    EXPECT_EQ(doc->Format(), 1);
}

} // namespace
