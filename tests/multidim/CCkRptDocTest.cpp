// The detail table by items: its query texts and dialog, the tree of items
// with period sums and formula columns, totals that count each amount once,
// and the table opened from the module's form list.
#include "core/Condition.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormNote.h"
#include "ledger/CZwDataType.h"
#include "multidim/CCkCaculate.h"
#include "multidim/CCkFseDoc.h"
#include "multidim/CCkRptDoc.h"
#include "multidim/CCkRptView.h"
#include "multidim/DimDetailOpenDialog.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/JetConnection.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/common/WorkbookReadBack.h"
#include "tests/multidim/MultidimFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <cmath>
#include <tuple>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;
using D = DimDetailOpenDialog;

void RightClick(QWidget* target)
{
    const QPoint at(target->width() / 2, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

class DetailTableForm : public MultidimYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        bin = lxtest::MakeTempDir(QStringLiteral("detailtable"));
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        MultidimYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        app.GetOperEnv().SetFilePath(path);
        Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','0106')"));
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        app.GetOperEnv().SetYear(2017);
        for (auto [code, name] : {std::pair{"101", "甲"}, {"10101", "甲一"}, {"10102", "甲二"}, {"102", "乙"},
                                  {"201", "办公室"}, {"202", "财务科"}, {"301", "北区"}}) {
            AddItem(QString::fromUtf8(code), QString::fromUtf8(name));
        }
        SaveDimGroupDefinition(&db, 1, 0, QStringLiteral("项目"));
        AddDimAccount(QStringLiteral("503"), QStringLiteral("项目支出"), {"1", "2"});
        AddDimAccount(QStringLiteral("504"), QStringLiteral("其他"), {"1"});
        AddPmRow("01", "", "503", {"10101", "201"}, 1, 100);
        AddPmRow("01", "0001", "503", {"10101", "201"}, 1, 50);
        AddPmRow("02", "0002", "503", {"10102", "202"}, 1, 30);
        AddPmRow("03", "0003", "503", {"10101", "202"}, -1, 20);
        AddPmRow("03", "0004", "504", {"102"}, 1, 7);
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        MultidimYear::TearDown();
        fw::App::SetProgramPath(QString());
    }

    // Per row kind (five positions, then the account row) the column order, -1 for none.
    struct Query {
        int month = 3;   // 1-based
        std::array<int, 6> order{0, -1, -1, -1, -1, -1};
        std::array<int, 5> bottom{1, 1, 1, 1, 1};
        std::array<int, 5> group{-2, -2, -2, -2, -2};   // -2: as the dialog proposes
        bool dropEmpty = true;
        int unit = 1;
        bool reported = false;
    };
    static void Fill(D& d, const Query& q)
    {
        lxtest::Control<QComboBox>(d, D::IDC_MONTH)->setCurrentIndex(q.month - 1);
        lxtest::Control<QComboBox>(d, D::IDC_UNIT)->setCurrentIndex(q.unit);
        for (int row = 0; row < 5; ++row) {
            if (q.group[size_t(row)] != -2) {
                auto* group = lxtest::Control<QComboBox>(d, D::GroupId(row));
                group->setCurrentIndex(q.group[size_t(row)] < 0 ? 0 : group->findText(QString::number(q.group[size_t(row)]), Qt::MatchStartsWith));
                d.OnGroupChanged(row);
            }
            lxtest::Control<QComboBox>(d, D::BottomId(row))->setCurrentIndex(q.bottom[size_t(row)]);
        }
        for (int kind = 0; kind < 6; ++kind) {
            lxtest::Control<QComboBox>(d, D::OrderId(kind))->setCurrentIndex(q.order[size_t(kind)] + 1);
            d.OnOrderChanged(kind);
            auto* drop = lxtest::Control<QCheckBox>(d, D::DropId(kind));
            if (drop->isChecked() != q.dropEmpty) {
                drop->click();
            }
        }
        auto* reported = lxtest::Control<QCheckBox>(d, D::IDC_REPORTED);
        if (reported->isChecked() != q.reported) {
            reported->click();
        }
    }
    CCkRptDoc* Open(const Query& q)
    {
        ui.ExpectDialog(D::IDD, [q](QDialog& dialog) {
            D& d = static_cast<D&>(dialog);
            Fill(d, q);
            d.OnCommand(fw::IDOK);
        });
        CLxDoc* opened = app.ledger->OpenForm(CCkRptDoc::kTemplate, 0, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return qobject_cast<CCkRptDoc*>(opened);
    }
    static CCkRptView* View(CCkRptDoc* doc) { return qobject_cast<CCkRptView*>(doc->Views().value(0)); }
    // Each row as "name|cell|cell…" over the shown columns.
    static QStringList Rows(const CCkRptDoc* doc)
    {
        QStringList out;
        for (const QStringList& row : doc->m_rows) {
            out << row.mid(0, doc->m_nShown).join(QLatin1Char('|'));
        }
        return out;
    }
    static QList<double> Totals(CCkRptDoc* doc)
    {
        QList<double> totals(doc->m_nShown, 0.0);
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            View(doc)->AccumulateRowTotals(r, totals);
        }
        return totals;
    }
    void CloseAll()
    {
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    QString bin;
    CLxMainFrm* frame = nullptr;
    lxtest::UiScript ui;
    // The module's template box; it outlives the documents closed in TearDown.
    std::unique_ptr<QWidget> box;
};

TEST(DetailTableTexts, ANewFormAndTheLevelList)
{
    lxtest::FixedClock clock(QDate(2016, 7, 14));
    CCkRptDoc doc{Configuration(QStringLiteral("tvd")), ItemLedger()};
    doc.InitQueryParameters();
    const QStringList& t = doc.QueryTexts();
    ASSERT_EQ(t.size(), 33);
    EXPECT_EQ(t[0], QStringLiteral("07"));
    QStringList expected = t;
    expected[0].clear();
    EXPECT_EQ(expected, (QStringList{"", "", "", "", "", "", "", "0", "-1", "-1", "-1", "-1", "-1", "0", "-1", "-1",
                                     "-1", "-1", "3", "3", "3", "3", "3", "1", "1", "1", "1", "1", "1", "1", "0", "0",
                                     "0"}));
    // Dimension row 0 of group 0 alone, down to level 4, in 分, reviewed rows only, dropping empty rows.
    EXPECT_EQ(doc.m_levelOrder, (std::array<int, 6>{0, -1, -1, -1, -1, -1}));
    EXPECT_EQ(doc.m_itemGroup[0], 0);
    EXPECT_EQ(doc.m_bottomLevel[0], 3);
    EXPECT_EQ(doc.m_amountUnit, 0);
    EXPECT_EQ(doc.m_includeUnreviewed, 0);
    EXPECT_EQ(doc.m_includeBooks, 1);
    EXPECT_EQ(doc.m_dropEmpty[0], 1);
    EXPECT_EQ(doc.m_nExtraCells, 6);
    EXPECT_EQ(doc.m_levelColumnId[2][0], 51);
    EXPECT_EQ(doc.m_levelColumnId[4][5], 26);
    EXPECT_EQ(doc.m_groupColumnId[3], 43);
    EXPECT_EQ(CCkRptDoc::LevelListFromOrder({-1, 2, -1, -1, -1, 1}), (std::array<int, 6>{5, 1, -1, -1, -1, -1}));
    EXPECT_EQ(CCkRptDoc::LevelListFromOrder({3, -1, 0, -1, 1, -1}), (std::array<int, 6>{2, 4, 0, -1, -1, -1}));
}

TEST_F(DetailTableForm, TheDialogOffersWhatTheJournalUses)
{
    // One account, one group in the first position.
    Exec(QStringLiteral("Delete From PM Where KNO<>'503'"));
    Exec(QStringLiteral("Update PM Set KNO1=''"));
    D dlg(LedgerItems(), &db, app.ledger->SessionChartAccessFor());
    dlg.m_order = {0, -1, -1, -1, -1, -1};
    ui.ExpectDialog(D::IDD, [](QDialog& dialog) {
        D& d = static_cast<D&>(dialog);
        auto* account = lxtest::Edit(d, D::IDC_ACCOUNT);
        EXPECT_EQ(account->text(), QStringLiteral("503"));
        EXPECT_FALSE(account->isEnabled());
        auto* group = lxtest::Control<QComboBox>(d, D::GroupId(0));
        EXPECT_TRUE(group->currentText().startsWith(u'1'));
        EXPECT_FALSE(group->isEnabled());
        for (int row = 1; row < 5; ++row) {
            auto* order = lxtest::Control<QComboBox>(d, D::OrderId(row));
            EXPECT_FALSE(order->isEnabled()) << row;
            EXPECT_EQ(order->currentIndex(), 0) << row;
            EXPECT_EQ(lxtest::Control<QComboBox>(d, D::GroupId(row))->isEnabled(), row == 4) << row;
        }
        // Unchecking 账簿记录 while 报入报表 is unchecked checks it again.
        auto* books = lxtest::Control<QCheckBox>(d, D::IDC_BOOKS);
        ASSERT_TRUE(books->isChecked());
        books->click();
        EXPECT_TRUE(books->isChecked());
        d.OnCommand(fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.m_account, QStringLiteral("503"));
    EXPECT_EQ(dlg.m_groups[0], 1);
}

TEST_F(DetailTableForm, TheDialogRefusesWhatCannotBeOutput)
{
    struct Case {
        std::function<void(D&)> change;
        QString message;
        int focus;
    };
    const Case cases[] = {
        {[](D& d) { lxtest::Control<QComboBox>(d, D::IDC_MONTH)->setCurrentIndex(-1); }, "未选择报告期!", D::IDC_MONTH},
        {[](D& d) { lxtest::Control<QComboBox>(d, D::IDC_UNIT)->setCurrentIndex(-1); }, "未选择金额单位!", D::IDC_UNIT},
        {[](D& d) { lxtest::Control<QComboBox>(d, D::BottomId(0))->setCurrentIndex(-1); }, "科目1未选择输出级次!",
         D::BottomId(0)},
        {[](D& d) { lxtest::Control<QComboBox>(d, D::OrderId(5))->setCurrentIndex(1); }, "栏输出次序重复!",
         D::OrderId(0)},
        {[](D& d) {
             lxtest::Control<QComboBox>(d, D::OrderId(0))->setCurrentIndex(0);
             lxtest::Control<QComboBox>(d, D::OrderId(5))->setCurrentIndex(1);
         },
         "应至少选择一个输出栏！", D::OrderId(0)},
    };
    for (const Case& c : cases) {
        D dlg(LedgerItems(), &db, app.ledger->SessionChartAccessFor());
        dlg.m_order = {0, -1, -1, -1, -1, -1};
        QWidget* focused = nullptr;
        ui.ExpectDialog(D::IDD, [&](QDialog& dialog) {
            D& d = static_cast<D&>(dialog);
            c.change(d);
            d.OnCommand(fw::IDOK);
            focused = d.focusWidget();
            EXPECT_EQ(focused, d.GetDlgItem(c.focus)) << c.message.toStdString();
            d.OnCommand(fw::IDCANCEL);
        });
        ui.ExpectMessage(c.message, fw::IDOK);
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    }
    // A changed group clears the item; no group with an order passes.
    D dlg(LedgerItems(), &db, app.ledger->SessionChartAccessFor());
    dlg.m_order = {0, -1, -1, -1, -1, -1};
    dlg.m_groups = {1, -1, -1, -1, -1};
    dlg.m_itemCodes[0] = QStringLiteral("01");
    ui.ExpectDialog(D::IDD, [](QDialog& dialog) {
        D& d = static_cast<D&>(dialog);
        EXPECT_EQ(lxtest::Edit(d, D::ItemId(0))->text(), QStringLiteral("01"));
        auto* group = lxtest::Control<QComboBox>(d, D::GroupId(0));
        group->setCurrentIndex(0);
        d.OnGroupChanged(0);
        EXPECT_EQ(lxtest::Edit(d, D::ItemId(0))->text(), QString());
        EXPECT_FALSE(lxtest::Edit(d, D::ItemId(0))->isEnabled());
        d.OnCommand(fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.m_groups[0], -1);
}

TEST_F(DetailTableForm, TheTreeWithItsSumsFormulaColumnsAndTotals)
{
    Query q;
    q.group = {1, -2, -2, -2, -2};
    CCkRptDoc* doc = Open(q);
    ASSERT_TRUE(doc);
    // Group column hidden? No: shown, with the item code indented by level; name, then one column per account.
    const FormDefinition& def = doc->m_definition;
    QStringList specs;
    for (const FormColumn& column : def.m_columns) {
        specs << column.sFormula;
    }
    EXPECT_THAT(specs, ElementsAre("项目/STRING/LEFT", "项目1级/STRING/MID", "项目2级/STRING/MID",
                                   "名    称/STRING/LEFT", "项目支出/NUMBER/RIGHT/1/0/y(503)",
                                   "其他/NUMBER/RIGHT/1/0/y(504)"));
    // An item with sub-items gets no deeper level; amounts in 元 without decimals.
    EXPECT_THAT(Rows(doc), ElementsAre("01|甲|160|", " 0101|  甲一|130|", " 0102|  甲二|30|", "02|乙||7"));
    // Totals count each journal amount once.
    const QList<double> totals = Totals(doc);
    EXPECT_DOUBLE_EQ(totals[2], 160);
    EXPECT_DOUBLE_EQ(totals[3], 7);

    FormNote note;
    note.sNote = QStringLiteral("报告期");
    View(doc)->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("2017年 03月"));
    EXPECT_EQ(doc->m_headTexts.last(), QStringLiteral("金额单位：元"));
    CloseAll();

    // Two output levels, the second under each lowest item: the totals stay the journal's.
    q.order = {0, 1, -1, -1, -1, -1};
    q.group = {1, 2, -2, -2, -2};
    doc = Open(q);
    ASSERT_TRUE(doc);
    // The second position's group limits the rows: 乙 has none there.
    EXPECT_THAT(Rows(doc), ElementsAre("01||甲|160|", " 0101||  甲一|130|", "|01|    办公室|150|",
                                       "|02|    财务科|-20|", " 0102||  甲二|30|", "|02|    财务科|30|"));
    const QList<double> twoLevels = Totals(doc);
    EXPECT_DOUBLE_EQ(twoLevels[3], 160);
    EXPECT_DOUBLE_EQ(twoLevels[4], 0);
}

TEST_F(DetailTableForm, EmptyPositionsCountUnderDashesAndLargeUnitsShowWholeNumbers)
{
    AddDimAccount(QStringLiteral("505"), QStringLiteral("三维"), {"1", "2", "3"});
    AddPmRow("02", "0005", "505", {"10101", "201", "301"}, 1, 123456.78);
    Query q;
    q.order = {-1, -1, 0, -1, -1, -1};
    q.group = {-2, -2, -1, -2, -2};
    CCkRptDoc* doc = Open(q);
    ASSERT_TRUE(doc);
    // The pseudo item first; items of other groups have no rows at the third position.
    EXPECT_THAT(Rows(doc), ElementsAre("--|*** *** ***|160|7|", "01|北区|||123457"));
    CloseAll();
    // In 万元 a column of two decimals shows whole numbers; the dashes' figures round to nothing.
    q.unit = 4;
    doc = Open(q);
    ASSERT_TRUE(doc);
    EXPECT_THAT(Rows(doc), ElementsAre("01|北区|||12"));
    CloseAll();

    // A month without rows gives the item tree alone.
    Exec(QStringLiteral("Delete From PM"));
    q = Query();
    q.group = {1, -2, -2, -2, -2};
    q.dropEmpty = false;
    doc = Open(q);
    ASSERT_TRUE(doc);
    // The stored layout keeps the third position's group column, empty here.
    EXPECT_THAT(Rows(doc), ElementsAre("|01|甲|||", "| 0101|  甲一|||", "| 0102|  甲二|||", "|02|乙|||"));
}

TEST_F(DetailTableForm, HeadTextsAndAStoredLayoutThatLacksLaterRowKinds)
{
    CCkRptDoc* doc = Open(Query{.order = {0, -1, -1, -1, -1, -1}, .group = {1, -2, -2, -2, -2}});
    ASSERT_TRUE(doc);
    CloseAll();
    // The stored layout has no column of the second position; opening with it output adds them.
    ui.ExpectDialog(D::IDD, [](QDialog& dialog) {
        D& d = static_cast<D&>(dialog);
        Fill(d, Query{.order = {0, 1, -1, -1, -1, -1}, .group = {1, 2, -2, -2, -2}});
        lxtest::Edit(d, D::ItemId(0))->setText(QStringLiteral("01"));
        lxtest::Edit(d, D::ItemId(1))->setText(QStringLiteral("02"));
        d.OnCommand(fw::IDOK);
    });
    doc = qobject_cast<CCkRptDoc*>(app.ledger->OpenForm(CCkRptDoc::kTemplate, 0, {}));
    ASSERT_TRUE(doc);
    EXPECT_GE(doc->FindShownColumn(CCkRptDoc::kGroupColumn + 1), 0);
    EXPECT_THAT(Rows(doc), ElementsAre("01||甲|10|", " 0101||  甲一|-20|", "|02|    财务科|-20|", " 0102||  甲二|30|",
                                       "|02|    财务科|30|"));
    // Three texts so far: none inserted.
    EXPECT_THAT(doc->m_headTexts,
                ElementsAre(QStringLiteral("编表单位：") + app.GetOperEnv().GetUnitName(), "项目：(01)甲",
                            "子目：(02)财务科", "金额单位：元"));
    // With an account as well: 编表单位 alone on the first head row.
    doc->m_accountFilter = QStringLiteral("503");
    doc->BuildHeadTexts();
    EXPECT_THAT(doc->m_headTexts,
                ElementsAre(QStringLiteral("编表单位：") + app.GetOperEnv().GetUnitName(), "", "账户：(503)项目支出",
                            "项目：(01)甲", "子目：(02)财务科", "金额单位：元"));
    FormNote note;
    note.sNote = QStringLiteral("限制3");
    View(doc)->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("项目：(01)甲"));
}

TEST(DetailTableCalculator, EntryKindFunctionsOverThePeriodSums)
{
    DetailQueryResult r;
    auto add = [&r](const char* account, const char* item, const char* bz, std::array<double, 10> reals) {
        r.texts[0] << QString::fromUtf8(account);
        r.texts[1] << QString::fromUtf8(item);
        for (int i = 2; i < 6; ++i) {
            r.texts[size_t(i)] << QString();
        }
        r.texts[6] << QStringLiteral("0");
        r.texts[7] << QString::fromUtf8(bz);
        for (int i = 0; i < 10; ++i) {
            r.reals[size_t(i)] << reals[size_t(i)];
        }
    };
    // balance, period debit, period credit, year debit, year credit, then quantities
    add("101", "1001", "", {100, 10, 5, 40, 20, 1, 2, 3, 4, 5});
    add("101-1", "100101", "1", {50, 0, 0, 0, 30, 0, 0, 0, 0, 0});
    add("101", "1002", "3", {7, 123456.78, 0, 0, 0, 0, 0, 0, 0, 0});
    add("102", "1001", "2", {9, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CCkCaculate calc;
    calc.SetQueryResult(&r, {0, -1, -1, -1, -1, -1});
    auto eval = [&calc](const QString& formula) {
        QString result;
        int type = 0;
        calc.SetErrorCode(0);
        if (!calc.Evaluate(result, type, formula)) {
            return QStringLiteral("error %1").arg(calc.GetErrorCode());
        }
        return result;
    };
    struct Case {
        QString path;
        QString formula;
        QString result;
    };
    const Case cases[] = {
        {"1001", "y(101)", "150"},
        {"1001", "yc(101)", "145"},
        {"", "fd(\\1001;1002,1)", "50"},
        {"", "fj12(101)", "10"},
        {"", "fj3(101)", "123466.78"},
        {"", "FJ(101)", "2"},
        {"1003", "y(101)", ""},
        {"", "nd(102)", ""},
        {"", "y(101)+y(102)", "166"},
        {"", "y(1,2,3)", "error -12"},
        {"", "y(1\\2\\3\\4\\5\\6\\7\\8\\9)", "error -12"},
    };
    for (const Case& c : cases) {
        calc.pathCodes[0] = c.path;
        EXPECT_EQ(eval(c.formula), c.result) << c.formula.toStdString();
    }
    // With 万元 and no decimals a period debit of 123456.78 gives 12; children are not scaled.
    calc.pathCodes[0].clear();
    calc.amountUnit = 4;
    calc.decimals = 0;
    EXPECT_EQ(eval("fj3(101)"), "12");
    EXPECT_EQ(eval("round(fj3(101),0)"), "123467");
    // Without quantities an upper-case name goes to the base, which does not know it.
    calc.withQuantities = 0;
    EXPECT_EQ(eval("FJ(101)"), "error -7");
}

// In the program the modules answer report functions of their own; an
// entry kind this calculator declines is still no function of theirs.
TEST_F(DetailTableForm, AnEntryKindTheCalculatorDeclinesFailsRatherThanReachingTheModules)
{
    CCkRptDoc* doc = Open(Query{});
    ASSERT_TRUE(doc);
    DetailQueryResult result;
    doc->QueryPeriodSums(result);
    ASSERT_GT(result.RowCount(), 0);
    DetailQueryResult moneyOnly = result;
    for (int i = DetailQueryResult::kQuantityBalance; i < DetailQueryResult::kRealCount; ++i) {
        moneyOnly.reals[size_t(i)].clear();
    }
    struct Case {
        const DetailQueryResult* sums;
        int withQuantities;
        const char* formula;
        bool fails;
    };
    const Case cases[] = {
        {&result, 1, "FJ(503)+1", false},
        {&result, 1, "y(503)+1", false},
        {&result, 0, "FJ(503)+1", true},
        {&result, 0, "YC(503)", true},
        {&result, 0, "y(503)+1", false},
        {&moneyOnly, 1, "FJ(503)+1", true},
        {&moneyOnly, 1, "fj(503)+1", false},
    };
    for (const Case& c : cases) {
        CCkCaculate calc;
        calc.withQuantities = c.withQuantities;
        calc.SetQueryResult(c.sums, doc->m_levelOrder);
        calc.SelectDataFile(path);
        QString text;
        int type = 0;
        EXPECT_EQ(!calc.Evaluate(text, type, QString::fromUtf8(c.formula)), c.fails)
            << c.formula << " with quantities " << c.withQuantities << " gives " << text.toStdString();
    }
    // The table's own cells: a quantity column reads the quantity sums.
    const int column = doc->FindShownColumn(0);
    ASSERT_GE(column, 0);
    doc->m_formulas[doc->m_shownMap[column]] = QStringLiteral("FJ(503)+1");
    doc->LoadRows();
    EXPECT_EQ(doc->m_rows.value(0).value(column), QStringLiteral("1"));
}

// A column fetching from the ledger (tl: what 504 credited against 503 in
// March) reads the journal as it stands at each calculation: at the open
// and at every 刷新 from the context menu, after another program and after
// this program booked meanwhile; the year file is not held once the rows
// are calculated.
TEST_F(DetailTableForm, ALedgerFetchingColumnReadsTheJournalAsItStandsAtEachCalculation)
{
    const auto book = [](CDaoDatabase& in, const char* number, double amount) {
        for (const auto& [line, account, side] : {std::tuple{1, "503", 1}, std::tuple{2, "504", -1}}) {
            in.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                      "VALUES('20170310',?,?,'','摘要',?,?,?,0,'4','03','102','0','0')"),
                       dbFailOnError, {QString::fromLatin1(number), line, QString::fromLatin1(account), side, amount});
        }
    };
    book(db, "0011", 25);
    CCkRptDoc* doc = Open(Query{});
    ASSERT_TRUE(doc);
    doc->m_definition.m_columns << FormColumn(100, 1515, 0, 2, QStringLiteral("往来/NUMBER/RIGHT/1/0/tl(503,504,3)"));
    doc->m_definition.SaveForm();
    CloseAll();
    doc = Open(Query{});
    ASSERT_TRUE(doc);
    int fetched = -1;
    for (int i = 0; i < doc->m_shownMap.size(); ++i) {
        if (doc->m_formulas.value(doc->m_shownMap[i]).startsWith(QStringLiteral("tl("))) {
            fetched = i;
        }
    }
    ASSERT_GE(fetched, 0);
    // The fetched cell of every row; the rows themselves are the table's sums.
    const QStringList rows = Rows(doc);
    const auto cells = [&] {
        EXPECT_FALSE(db.Connection()->ReadsTogether()) << "held after the calculation";
        EXPECT_EQ(doc->GetRowCount(), rows.size());
        QStringList out;
        for (const QStringList& row : doc->m_rows) {
            out << row.value(fetched);
        }
        out.removeDuplicates();
        return out;
    };
    const auto refresh = [&] {
        ui.ExpectPopupMenu(QStringLiteral("刷新"));
        RightClick(View(doc));
        EXPECT_TRUE(ui.Done());
    };
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(cells(), QStringList{QStringLiteral("25")});
    // Another program books right after: the file is free, and the next calculation sees it.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    book(other, "0012", 5);
    refresh();
    EXPECT_EQ(cells(), QStringList{QStringLiteral("30")});
    // This program books; the next calculation sees it too.
    book(db, "0013", 10);
    refresh();
    EXPECT_EQ(cells(), QStringList{QStringLiteral("40")});
}

TEST_F(DetailTableForm, ScenarioAQuarterOnTwoPositionsWithAUnitTakenIn)
{
    // A lower unit's figures loaded into the books.
    AddPmRow("03", "0006", "503", {"10102", "201"}, 1, 1000, QStringLiteral("4"), QStringLiteral("1"));
    // Opened from the module's list of forms, as a user opens it.
    box = std::make_unique<QWidget>();
    ASSERT_TRUE(app.ledger->CreateModuleWindow(box.get()));
    CLxTemplateList* list = app.ledger->TemplateList();
    ASSERT_TRUE(list);
    list->Refill();
    int row = -1;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (list->RowTemplate(i) == CCkRptDoc::kTemplate) {
            row = i;
        }
    }
    ASSERT_GE(row, 0);
    list->SelectRow(row, true);
    Query q;
    q.group = {1, -2, -2, -2, -2};
    ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
    ui.ExpectDialog(D::IDD, [q](QDialog& dialog) {
        D& d = static_cast<D&>(dialog);
        Fill(d, q);
        d.OnCommand(fw::IDOK);
    });
    RightClick(list->findChildren<QAbstractItemView*>().value(0)->viewport());
    QApplication::processEvents();
    fw::ChildFrame* child = frame->MDIGetActive();
    ASSERT_TRUE(child);
    auto* doc = qobject_cast<CCkRptDoc*>(child->GetActiveDocument());
    ASSERT_TRUE(doc);
    const int column = doc->FindShownColumn(0) >= 0 ? 2 : -1;
    ASSERT_EQ(column, 2);
    const double total = Totals(doc)[2];

    // The balance table by item for the same quarter.
    CCkFseDoc table(Config(), LedgerItems());
    table.m_pDatabase = &db;
    table.m_account.Code() = QStringLiteral("503");
    table.m_accountCode = QStringLiteral("503");
    table.m_itemCodes = QStringList{"1", "2", "", "", ""};
    table.m_startDate = QStringLiteral("20170101");
    table.m_endDate = QStringLiteral("20170331");
    QStringList codes, names;
    BalanceArrays values;
    table.Compute(codes, names, values);
    double closing = 0;
    for (int i = 0; i < codes.size(); ++i) {
        closing += values[kClosingBalance][i];
    }
    // The balance table counts the own books, as the table does by default.
    EXPECT_DOUBLE_EQ(total, closing);
    EXPECT_DOUBLE_EQ(total, 160);

    // A formula column naming a sum: period debits of the first item in 万元 after the switch.
    doc->m_definition.m_columns << FormColumn(100, 1515, 0, 2, QStringLiteral("借方/NUMBER/RIGHT/1/0/fj(503,1)"));
    doc->m_definition.SaveForm();
    CloseAll();
    q.unit = 4;
    q.reported = true;
    ui.ExpectDialog(D::IDD, [q](QDialog& dialog) {
        D& d = static_cast<D&>(dialog);
        Fill(d, q);
        d.OnCommand(fw::IDOK);
    });
    doc = qobject_cast<CCkRptDoc*>(app.ledger->OpenForm(CCkRptDoc::kTemplate, 0, {}));
    ASSERT_TRUE(doc);
    const int debit = doc->FindShownColumn(0) + 2;
    EXPECT_EQ(doc->m_rows[0][debit], QString());    // 1,080 in 万元 is 0
    Exec(QStringLiteral("Update PM Set MY=MY*100 Where Cer<>''"));
    // 刷新 from the context menu reads the journal again.
    ui.ExpectPopupMenu(QStringLiteral("刷新"));
    RightClick(View(doc));
    EXPECT_EQ(doc->m_rows[0][debit], QStringLiteral("11"));
    const double debits = Sum(QStringLiteral("Select Sum(MY) From PM Where KNO='503' And F=1 And Cer<>''"));
    EXPECT_EQ(doc->m_rows[0][debit], QString::number(std::round(debits / 1e4)));
}

} // namespace

namespace {

TEST_F(DetailTableForm, TypedCodesReachTheQueryQuotedAndFaultyFormulasLeaveCellsEmpty)
{
    CCkRptDoc* doc = Open(Query{.order = {0, -1, -1, -1, -1, -1}, .group = {1, -2, -2, -2, -2}});
    ASSERT_TRUE(doc);
    // Wildcards stay wildcards; an apostrophe or "#" matches only itself.
    struct Case {
        QString item;
        QString account;
        int rows;
    };
    const Case cases[] = {
        {"0?01", "", 2}, {"01*", "", 3}, {"0'1", "", 0}, {"#", "", 0}, {"", "503", 3}, {"", "50'3", 0},
        {"", "50*", 0},
    };
    for (const Case& c : cases) {
        doc->m_itemFilter[0] = c.item;
        doc->m_accountFilter = c.account;
        DetailQueryResult result;
        doc->QueryPeriodSums(result);
        EXPECT_EQ(result.RowCount(), c.rows) << c.item.toStdString() << c.account.toStdString();
    }
    // A malformed formula and a wrong argument count leave the cell empty; nothing is written.
    const int before = Count(QStringLiteral("Select Count(*) From PM"));
    doc->m_itemFilter[0].clear();
    doc->m_accountFilter.clear();
    const int column = doc->FindShownColumn(0);
    ASSERT_GE(column, 0);
    for (const QString& formula : {QStringLiteral("y(503"), QStringLiteral("y(503,1,2)"), QStringLiteral("y(503)")}) {
        doc->m_formulas[doc->m_shownMap[column]] = formula;
        doc->LoadRows();
        EXPECT_EQ(doc->m_rows.value(0).value(column), formula == u"y(503)" ? QStringLiteral("160") : QString())
            << formula.toStdString();
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), before);
}

} // namespace

// ---- the period sums against the grouped query ----------------------------------------------------------------

#include "core/LX_Dbset.h"

namespace {

class DetailTableSums : public MultidimYear {};

// The sums as one grouped query of the journal gives them, in its order.
DetailQueryResult GroupedSums(CDaoDatabase* db, const QString& month, const Condition& where)
{
    DetailQueryResult out;
    LX_Dbset set(0, DetailQueryResult::kRealCount, DetailQueryResult::kTextCount, db);
    for (int i = 0; i < DetailQueryResult::kRealCount; ++i) {
        set.m_doubleNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
    }
    for (int i = 0; i < DetailQueryResult::kTextCount; ++i) {
        set.m_textNames[i] = QStringLiteral("Expr%1").arg(1010 + i);
    }
    const QString texts =
        QStringLiteral("Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO3),Rtrim(KNO4),Rtrim(Jc),Rtrim(bz)");
    QString sums;
    for (const char* column : {"my", "nu"}) {
        sums += QStringLiteral("Sum(f*%2),Sum(iif(f=1 And Cer<>'' And TT='%1',%2,0)),"
                               "Sum(iif(f=-1 And Cer<>'' And TT='%1',%2,0)),Sum(iif(f=1 And Cer<>'',%2,0)),"
                               "Sum(iif(f=-1 And Cer<>'',%2,0)),")
                    .arg(month, QString::fromLatin1(column));
    }
    set.Open(dbOpenSnapshot, QStringLiteral("Select %1%2 From PM %3 Group By %2").arg(sums, texts, where.Where()));
    for (; !set.IsEOF(); set.MoveNext()) {
        for (int i = 0; i < DetailQueryResult::kRealCount; ++i) {
            out.reals[size_t(i)] << set.m_doubles[i];
        }
        for (int i = 0; i < DetailQueryResult::kTextCount; ++i) {
            out.texts[size_t(i)] << set.m_texts[i];
        }
    }
    return out;
}

TEST_F(DetailTableSums, TheStreamedSumsAreTheGroupedQuerysInItsOrder)
{
    AddDimAccount(QStringLiteral("503"), QStringLiteral("三维"), {"1", "2"});
    AddDimAccount(QStringLiteral("121"), QStringLiteral("存货"), {"1"});
    AddPmRow("01", "", "503", {"10101", "201"}, 1, 100);          // opening
    AddPmRow("02", "0001", "503", {"10101", "201"}, 1, 30.1);
    AddPmRow("03", "0002", "503", {"10101", "201"}, -1, 20.2);
    AddPmRow("03", "0003", "503", {"10102", "201"}, -1, 0.3);
    AddPmRow("03", "0004", "503", {"10102", "202"}, 1, 7, QStringLiteral("1"));   // unreviewed
    AddPmRow("04", "0005", "503", {"10101", "201"}, 1, 99);       // after the month
    AddPmRow("02", "0006", "121", {"102", ""}, 1, 5, QStringLiteral("4"), QStringLiteral("1"));   // reported
    AddPmRow("03", "0007", "121", {"102 ", ""}, -1, 2);           // the same item with a trailing blank
    Exec(QStringLiteral("Update PM Set NU=MY/10, bz='3' Where CER='0002'"));
    // Rows without an amount or a direction count only where the engine's Sum counts them.
    Exec(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                        "Values('20170310','0008',1,'x','503','10102','201','','','',1,Null,2,'4','03','102','0','0',"
                        "'0')"));
    Exec(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                        "Values('20170310','0009',1,'x','503','10102','201','','','',Null,4,Null,'4','03','102','0','0',"
                        "'0')"));
    struct Case {
        int books, reported, unreviewed;
        QString accountFilter;
        Condition where;
    };
    const Condition upToMarch = Condition::Between(QStringLiteral("TT"), QVariant(), QStringLiteral("03"));
    const Condition firstGroup = Condition::BeginsWith(QStringLiteral("KNO0"), QStringLiteral("1"));
    const Case cases[] = {
        {1, 0, 0, "",
         upToMarch && Condition::Equals(QStringLiteral("JC"), QStringLiteral("0")) &&
             Condition::Equals(QStringLiteral("MK"), QStringLiteral("4")) && firstGroup},
        {1, 1, 1, "", upToMarch && firstGroup},
        {0, 1, 1, "121",
         upToMarch && Condition::Equals(QStringLiteral("JC"), QStringLiteral("1")) && firstGroup &&
             Condition::CodeOrBelow(QStringLiteral("KNO"), QStringLiteral("121"))},
    };
    for (const Case& c : cases) {
        CCkRptDoc doc(Config(), LedgerItems());
        doc.m_pDatabase = &db;
        doc.m_reportMonth = QStringLiteral("03");
        doc.m_levelOrder = {5, -1, -1, -1, -1, -1};   // no item position output: empty items stay empty
        doc.m_itemGroup = {1, -1, -1, -1, -1};
        doc.m_includeBooks = c.books;
        doc.m_includeReported = c.reported;
        doc.m_includeUnreviewed = c.unreviewed;
        doc.m_accountFilter = c.accountFilter;
        DetailQueryResult streamed;
        doc.QueryPeriodSums(streamed);
        const DetailQueryResult grouped = GroupedSums(&db, QStringLiteral("03"), c.where);
        ASSERT_GT(grouped.RowCount(), 0) << c.where.Sql().toStdString();
        EXPECT_EQ(streamed.texts, grouped.texts) << c.where.Sql().toStdString();
        for (int i = 0; i < DetailQueryResult::kRealCount; ++i) {
            ASSERT_EQ(streamed.reals[size_t(i)].size(), grouped.reals[size_t(i)].size());
            for (int r = 0; r < grouped.RowCount(); ++r) {
                EXPECT_NEAR(streamed.reals[size_t(i)][r], grouped.reals[size_t(i)][r], 1e-9)
                    << c.where.Sql().toStdString() << " sum " << i << " row " << r;
            }
        }
    }
}

// The account typed for the table selects that account and its subtree only:
// codes holding the wildcards of either dialect (_ % * ? # [) or an
// apostrophe stand beside codes those wildcards would match.
TEST_F(DetailTableSums, TheAccountFilterReadsTheCodeAndItsSubtreeOnly)
{
    const char* const codes[] = {
        "1_1", "1_1-01", "101", "101-01",     // _ is one character in SQL's Like
        "1%1", "1%1-01", "1221", "1221-01",   // % any run
        "1*", "1*-01", "12", "12-01", "1x-01",   // * any run in Jet's Like
        "1[2", "1[2-01", "1[2x", "1[2x-01",   // [ opens a class
        "1?", "1?-01", "1#", "1#-01",         // ? one character, # one digit (12 above)
        "1'", "1'-01",                        // an apostrophe ends a quoted text
    };
    int voucher = 1;
    for (const char* code : codes) {
        AddPmRow("03", QString::number(voucher++).rightJustified(4, QLatin1Char('0')), QString::fromUtf8(code), {"101"},
                 1, 1);
    }
    for (const QString code : {"1_1", "1%1", "1*", "1[2", "1?", "1#", "1'", "101", "12"}) {
        SCOPED_TRACE(code.toStdString());
        CCkRptDoc doc(Config(), LedgerItems());
        doc.m_pDatabase = &db;
        doc.m_reportMonth = QStringLiteral("03");
        doc.m_levelOrder = {5, -1, -1, -1, -1, -1};
        doc.m_itemGroup = {-1, -1, -1, -1, -1};
        doc.m_includeBooks = 1;
        doc.m_includeReported = 1;
        doc.m_includeUnreviewed = 1;
        doc.m_accountFilter = code;
        DetailQueryResult result;
        doc.QueryPeriodSums(result);
        QStringList found = result.texts[0];
        found.removeDuplicates();
        found.sort();
        EXPECT_EQ(found, (QStringList{code, code + QStringLiteral("-01")}));
    }
}

} // namespace

namespace {

// In 分 the figures keep their cents: the workbook saved from the window
// (文件 › 另存为) shows each figure with the decimals the window shows it
// with, and the amount column's total with the cents it adds up.
TEST_F(DetailTableForm, AWorkbookInFenShowsTheFiguresWithTheCentsTheWindowShows)
{
    SKIP_WITHOUT_OPENPYXL();
    AddPmRow("03", "0007", "503", {"10102", "202"}, 1, 32.34);
    Query q;
    q.group = {1, -2, -2, -2, -2};
    q.unit = 0;
    CCkRptDoc* doc = Open(q);
    ASSERT_TRUE(doc);
    EXPECT_THAT(Rows(doc), ElementsAre("01|甲|192.34|", " 0101|  甲一|130|", " 0102|  甲二|62.34|", "02|乙||7"));
    CCkRptView* view = View(doc);
    ASSERT_TRUE(view);

    const QString path = lxtest::MakeTempDir(QStringLiteral("detailbook")) + QStringLiteral("/明细表.xlsx");
    ui.ExpectFileDialog([path](fw::FileDialogRequest& r) {
        r.fileName = path;
        return true;
    });
    view->setFocus();
    QAction* saveAs = nullptr;
    for (QAction* top : frame->menuBar()->actions()) {
        if (top->text() == QStringLiteral("文件(&F)") && top->menu()) {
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
    // Per value as read back its number format; the totals row's apart.
    QMap<QString, QString> formats;
    QMap<QString, QString> totals;
    QString totalsRow;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (it.value().toObject().value(QStringLiteral("value")).toString() == QStringLiteral("合计")) {
            totalsRow = it.key().mid(1);
        }
    }
    ASSERT_FALSE(totalsRow.isEmpty());
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonObject cell = it.value().toObject();
        const QString value = cell.value(QStringLiteral("value")).toVariant().toString();
        const QString format = cell.value(QStringLiteral("format")).toString();
        (it.key().mid(1) == totalsRow ? totals : formats).insert(value, format);
    }
    EXPECT_EQ(formats.value(QStringLiteral("62.34")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(formats.value(QStringLiteral("192.34")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(formats.value(QStringLiteral("130")), QStringLiteral("#,##0"));
    EXPECT_EQ(formats.value(QStringLiteral("7")), QStringLiteral("#,##0"));
    EXPECT_EQ(totals.value(QStringLiteral("192.34")), QStringLiteral("#,##0.00"))
        << QJsonDocument(cells).toJson().toStdString();
    EXPECT_EQ(totals.value(QStringLiteral("7")), QStringLiteral("#,##0"));
}

} // namespace
