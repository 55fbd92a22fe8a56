// The appropriation slip card's document: the remittance form's shape and
// title by the payee's receipt method, the amount and subject cells, the
// eight query texts and print-on-save, the expenditure roles it needs, and
// which slips the clerk may edit.
#include "tests/common/FixedClock.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/CYsBkDoc.h"

#include "core/NumberFormat.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/CmdTarget.h"
#include "tests/common/UiScript.h"

#include <gmock/gmock.h>

#include <functional>
#include <utility>

namespace treasurytest {
namespace {

// Drives the slip document without a window: a test fills the slip's fields, lets LoadRows fetch
// the rows its codes name, then reads the laid-out cells, the title, the query texts or the save
// checks. The year database holds a payer account, payee accounts with receipt methods 0 to 3, a
// budget item and a second operator. Slip, comparison copy and query texts live in one document,
// so cases in a loop have to reset what earlier ones left. Tests that need an editable slip call
// GrantSlipRight first.
class CardDoc : public SlipYear {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("qkd"));
        if (HasFatalFailure()) {
            return;
        }
        // Accounts 0010 to 0013 differ in Fs, from 0 to 3, which picks the form's shape and title.
        // Operator 103 is there to be someone other than 102.
        ExecAll({"INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs) VALUES('0001','财政局','1111','工行','城东','2','0')",
                 "INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs) VALUES('0010','拨款户','A0','工行','甲地','1','0')",
                 "INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs) VALUES('0011','信汇户','A1','农行','乙地','1','1')",
                 "INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs) VALUES('0012','电汇户','A2','中行','丙地','1','2')",
                 "INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs) VALUES('0013','转账户','A3','建行','丁地','1','3')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('33201','教育支出','','')",
                 "INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','员103','secret')"});
        app.GetOperEnv().SetYear(2017);
        doc.m_pDatabase = &db;
    }
    // Stores the right for operator 102 before LoadRights reads it; the other way round the load
    // would miss it. The application is then given the fixture's own connection as its year
    // database. The loaded right lasts for the rest of the test.
    void GrantSlipRight()
    {
        Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','1161')"));
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        app.SetYearDatabase(&db);
    }
    QStringList CellTexts() const
    {
        QStringList texts;
        for (const CardCell& c : doc.m_layout.cells) {
            texts << c.sText;
        }
        return texts;
    }

    // Made before the treasury module: the standard level table.
    CYsBkDoc doc{app.configuration, ItemLedger()};
};

// One payee account and the form it must yield; an empty payee is a slip on which none is chosen.
struct ShapeCase {
    const char* payee;
    bool shapeB;
    const char* title;
    const char* dateCaption;
};

TEST_F(CardDoc, ShapeTitleAndDateCaptionFollowThePayeesReceiptMethod)
{
    // Receipt methods 1 and 2 give shape B with its own date caption, 0 and 3 give the other
    // shape, and a slip without a payee falls back to what method 0 gives.
    const ShapeCase cases[] = {
        {"0010", false, "拨款凭证", "拨款日期："}, {"0011", true, "信汇凭证", "委托日期："},
        {"0012", true, "电汇凭证", "委托日期："},  {"0013", false, "转账凭证", "拨款日期："},
        {"", false, "拨款凭证", "拨款日期："},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.payee);
        doc.slip.MNO1 = QString::fromUtf8(c.payee);
        doc.LoadRows();
        EXPECT_EQ(doc.IsShapeB(), c.shapeB);
        EXPECT_EQ(doc.GetCardTitle(0), QString::fromUtf8(c.title));
        EXPECT_EQ(doc.m_layout.cells.size(), c.shapeB ? 32 : 28);
        EXPECT_EQ(doc.m_layout.cells[2].sText, QString::fromUtf8(c.dateCaption));
        CardCellArray filled;
        // Argument 1 asks for the filled card, which has one cell fewer than the editing layout
        // LoadRows leaves in m_layout: 27 against 28, or 31 against 32.
        doc.BuildCardLayout(filled, 1);
        EXPECT_EQ(filled.size(), doc.m_layout.cells.size() - 1);
        // The framed block ends in the double bottom line of the subject cell.
        EXPECT_EQ(filled.last().nRight, 1580);
        EXPECT_EQ(filled.last().nBottomBorder, 2);
    }
}

// The payee changes on a document that is already laid out, so LoadRows has to rebuild the cells
// and not just refill them: from method 0 to method 1 the count goes from 28 to 32.
TEST_F(CardDoc, ChoosingAnotherPayeeSwitchesShapeAtOnce)
{
    doc.slip.MNO1 = QStringLiteral("0010");
    doc.LoadRows();
    ASSERT_EQ(doc.m_layout.cells.size(), 28);
    doc.slip.MNO1 = QStringLiteral("0011");
    doc.LoadRows();
    EXPECT_EQ(doc.m_layout.cells.size(), 32);
    EXPECT_EQ(doc.GetCardTitle(0), QStringLiteral("信汇凭证"));
    EXPECT_EQ(doc.m_layout.cells[21].sText, QStringLiteral("乙地"));  // payee address
    EXPECT_EQ(doc.m_layout.cells[19].sText, QStringLiteral("A1"));
    EXPECT_EQ(doc.m_layout.cells[8].sText, QString());  // payer name: the combo's cell
}

TEST_F(CardDoc, FilledCardCarriesTheSlipAndZeroAmountShowsTheSignAlone)
{
    doc.slip.OPNO0 = QStringLiteral("103");
    doc.slip.MNO0 = QStringLiteral("0001");
    doc.slip.MNO1 = QStringLiteral("0010");
    doc.slip.T = QStringLiteral("20170305");
    doc.slip.DH = QStringLiteral("00007");
    doc.slip.Mry = QStringLiteral("办公经费");
    doc.slip.KNO0 = QStringLiteral("33201");
    doc.slip.My = 0;
    // For maker, payer, payee and budget item the slip holds codes; their names come from the rows
    // fetched here, so this has to precede the layout.
    doc.LoadRows();
    CardCellArray cells;
    doc.BuildCardLayout(cells, 1);
    EXPECT_EQ(cells[1].sText, QStringLiteral("员103"));
    EXPECT_EQ(cells[3].sText, QStringLiteral("2017年 03月 05日"));
    EXPECT_EQ(cells[5].sText, QStringLiteral("00007"));
    EXPECT_EQ(cells[8].sText, QStringLiteral("财政局"));
    EXPECT_EQ(cells[15].sText, QStringLiteral("拨款户"));
    EXPECT_EQ(cells[22].sText, QStringLiteral("￥"));
    EXPECT_EQ(cells[21].sText, AmountInWords(0));
    EXPECT_EQ(cells[24].sText, QStringLiteral("办公经费"));
    // The first digit of the code is its group and is left off on the card: 33201 is shown as
    // 3201, followed by the item's name.
    EXPECT_EQ(cells[26].sText, QStringLiteral("(3201)教育支出"));
    EXPECT_EQ(cells[26].nLeft, 875);
    // Captions stay off the pre-printed form, values are printed on it.
    EXPECT_EQ(cells[7].bOverlay, 0);
    EXPECT_EQ(cells[8].bOverlay, 1);
    EXPECT_EQ(cells[0].bOverlay, 1);

    // The amount is read from the slip when the layout is built, so no new LoadRows is needed.
    // BuildCardLayout also replaces what the array held, as the same indexes still fit.
    doc.slip.My = 1234.5;
    doc.BuildCardLayout(cells, 1);
    EXPECT_EQ(cells[22].sText, QStringLiteral("￥1,234.50"));
    EXPECT_EQ(cells[21].sText, AmountInWords(1234.5));
    // Editing: the values typed into controls leave their cells empty.
    doc.BuildCardLayout(cells, 0);
    EXPECT_EQ(cells[22].sText, QString());
    EXPECT_EQ(cells[24].sText, QString());
    // The editing layout has the extra cell, which moves the subject from index 26 to 27.
    EXPECT_EQ(cells[27].sText, QStringLiteral("(3201)教育支出"));
}

// Two edges of the subject text: the group digit 3 alone leaves nothing to show, and 39999, which
// has no PRG row, appears as its number without a name.
TEST_F(CardDoc, BudgetSubjectTextNeedsACodeAndAKnownItem)
{
    doc.slip.KNO0 = QStringLiteral("3");
    doc.LoadRows();
    EXPECT_EQ(doc.m_layout.cells[27].sText, QString());
    doc.slip.KNO0 = QStringLiteral("39999");
    doc.LoadRows();
    EXPECT_EQ(doc.m_layout.cells[27].sText, QStringLiteral("(9999)"));
}

// LoadRows fills the maker's code and name by OPNO0. With OPNO0 empty it has to reset the record,
// or the former maker's name would stay on the card.
TEST_F(CardDoc, MakerRecordHoldsNoPassword)
{
    doc.slip.OPNO0 = QStringLiteral("103");
    doc.LoadRows();
    EXPECT_EQ(doc.maker.Opno, QStringLiteral("103"));
    EXPECT_EQ(doc.maker.Name, QStringLiteral("员103"));
    doc.slip.OPNO0.clear();
    doc.LoadRows();
    EXPECT_EQ(doc.maker.Name, QString());
}

TEST_F(CardDoc, QueryTextsOfAnotherCountAreReplacedByTheDefaults)
{
    // On 29 February a file of 2017 proposes the last day of its February.
    lxtest::FixedClock clock(QDate(2020, 2, 29));
    const QString today = QStringLiteral("20170228");
    // The texts are positional: month filter, item, payer account, date, kind filter, unprinted
    // filter, unit filter, print-on-save. Moving one changes what a stored list means.
    const QStringList defaults{"01", "501", "0001", today, "0", "", "", "0"};
    // Seven and nine lie on either side of the eight expected, and zero is a list with nothing
    // stored. A list that is one short is dropped whole, not filled up.
    for (int count : {0, 7, 9}) {
        SCOPED_TRACE(count);
        doc.QueryTexts() = QStringList(count, QStringLiteral("x"));
        doc.InitQueryParameters();
        EXPECT_EQ(doc.QueryTexts(), defaults);
        EXPECT_EQ(doc.slip.KNO, QStringLiteral("501"));
        EXPECT_EQ(doc.slip.MNO0, QStringLiteral("0001"));
        EXPECT_EQ(doc.slip.T, today);
        EXPECT_EQ(doc.slip.OPNO0, QStringLiteral("102"));
        EXPECT_EQ(doc.printOnSave, 0);
    }
    // With exactly eight texts the stored values are kept: item 502 goes to the slip, 101 to the
    // unit filter, and the final 1 turns print-on-save on.
    doc.QueryTexts() = QStringList{"03", "502", "0002", "20170401", "1", "1", "101", "1"};
    doc.InitQueryParameters();
    EXPECT_EQ(doc.slip.KNO, QStringLiteral("502"));
    EXPECT_EQ(doc.unitFilter, QStringLiteral("101"));
    EXPECT_EQ(doc.printOnSave, 1);
    EXPECT_EQ(doc.m_layout.nInsetBottom, 200);
}

// The list's filters are the document's: each says whether it changed (the
// list is filled again only then) and they are written back on close.
TEST_F(CardDoc, TheListFiltersChangeOnlyWhenTheyDifferAndAreKeptOnClose)
{
    doc.InitQueryParameters();
    // A step rather than a separate case: the steps share one document, and the expected answer
    // depends on the values the earlier steps left.
    struct Case {
        const char* what;
        std::function<bool()> set;
        bool changed;
    };
    const QList<Case> cases = {
        {"month", [&] { return doc.SetListFilter(CYsBkDoc::kMonthFilter, QStringLiteral("05")); }, true},
        {"same month", [&] { return doc.SetListFilter(CYsBkDoc::kMonthFilter, QStringLiteral("05")); }, false},
        {"kind", [&] { return doc.SetListFilter(CYsBkDoc::kKindFilter, QStringLiteral("8")); }, true},
        {"unprinted", [&] { return doc.SetListFilter(CYsBkDoc::kUnprintedFilter, QStringLiteral("1")); }, true},
        {"same unprinted", [&] { return doc.SetListFilter(CYsBkDoc::kUnprintedFilter, QStringLiteral("1")); }, false},
        {"unit", [&] { return doc.SetUnitFilter(QStringLiteral("101")); }, true},
        {"same unit", [&] { return doc.SetUnitFilter(QStringLiteral("101")); }, false},
        {"unit cleared", [&] { return doc.SetUnitFilter(QString()); }, true},
        {"unit cleared again", [&] { return doc.SetUnitFilter(QString()); }, false},
        {"unit at last", [&] { return doc.SetUnitFilter(QStringLiteral("102")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.set(), c.changed);
    }
    // Closing writes each filter's last value to its place in the texts: month at 0, kind at 4,
    // unprinted at 5, and unit at 6, which is 102 and not 101.
    doc.OnCloseDocument();
    const QStringList texts = doc.QueryTexts();
    EXPECT_EQ(texts.value(0), QStringLiteral("05"));
    EXPECT_EQ(texts.value(4), QStringLiteral("8"));
    EXPECT_EQ(texts.value(5), QStringLiteral("1"));
    EXPECT_EQ(texts.value(6), QStringLiteral("102"));
}

// The slip the card shows is the one the save prompt compares with.
// What the card's entries make of the slip, and how the slip comes back on
// the card: dates and numbers padded, each code with its group digit.
TEST_F(CardDoc, TheCardsEntriesBecomeTheSlipsFieldsAndComeBackAsTyped)
{
    struct Case {
        const char* name;
        const char* subjectBefore;
        CYsBkDoc::CardEntries typed;
        const char* date;
        const char* number;
        const char* subject;
        const char* department;
        const char* category;
        const char* unit;
        double amount;
    };
    // Codes are typed without their group digit. Department 02 becomes 802, category 03 becomes
    // 703 and unit 201 becomes 9201, while item, payer and payee go over unchanged; month 3 and
    // day 5 are padded to 20170305, number 12 to 00012.
    const CYsBkDoc::CardEntries full{QStringLiteral("1234.5"), QStringLiteral("2017"), QStringLiteral("3"),
                                     QStringLiteral("5"),      QStringLiteral("12"),   QStringLiteral("教育经费"),
                                     QStringLiteral("01"),     QStringLiteral("3201"), QStringLiteral("02"),
                                     QStringLiteral("03"),     QStringLiteral("201"),  QStringLiteral("0001"),
                                     QStringLiteral("0011")};
    // An empty department, category or unit must not turn into a lone group digit. The subject
    // differs: it is left as the bare 3, which the card shows as empty again.
    CYsBkDoc::CardEntries bare = full;
    bare.department.clear();
    bare.category.clear();
    bare.unit.clear();
    bare.budgetCode.clear();
    const Case cases[] = {
        {"a new slip's subject in group 3", "", full, "20170305", "00012", "33201", "802", "703", "9201", 1234.5},
        {"the subject keeps its group", "4", full, "20170305", "00012", "43201", "802", "703", "9201", 1234.5},
        {"no codes typed", "", bare, "20170305", "00012", "3", "", "", "", 1234.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The subject's old first digit is an input, so it must not leak from the case before: 4
        // with 3201 typed gives 43201, while an empty subject falls into group 3.
        doc.slip.Clear();
        doc.slip.KNO0 = QString::fromUtf8(c.subjectBefore);
        doc.TakeCardEntries(c.typed);
        EXPECT_EQ(doc.slip.T, QString::fromUtf8(c.date));
        EXPECT_EQ(doc.slip.DH, QString::fromUtf8(c.number));
        EXPECT_EQ(doc.slip.KNO0, QString::fromUtf8(c.subject));
        EXPECT_EQ(doc.slip.KNO1, QString::fromUtf8(c.department));
        EXPECT_EQ(doc.slip.KNO2, QString::fromUtf8(c.category));
        EXPECT_EQ(doc.slip.KNO4, QString::fromUtf8(c.unit));
        EXPECT_EQ(doc.slip.KNO, c.typed.item);
        EXPECT_EQ(doc.slip.Mry, c.typed.purpose);
        EXPECT_EQ(doc.slip.MNO0, c.typed.payer);
        EXPECT_EQ(doc.slip.MNO1, c.typed.payee);
        EXPECT_DOUBLE_EQ(doc.slip.My, c.amount);
        // The way back strips the group digits but keeps the padding, so month 3 returns as 03 and
        // number 12 as 00012, whereas the amount returns as 1234.5.
        const CYsBkDoc::CardEntries shown = doc.ShownCardEntries();
        EXPECT_EQ(shown.amount, c.typed.amount);
        EXPECT_EQ(shown.year, QStringLiteral("2017"));
        EXPECT_EQ(shown.month, QStringLiteral("03"));
        EXPECT_EQ(shown.day, QStringLiteral("05"));
        EXPECT_EQ(shown.number, QString::fromUtf8(c.number));
        for (const auto& [back, typed] : {std::pair{shown.budgetCode, c.typed.budgetCode},
                                          std::pair{shown.department, c.typed.department},
                                          std::pair{shown.category, c.typed.category}, std::pair{shown.unit, c.typed.unit},
                                          std::pair{shown.item, c.typed.item}, std::pair{shown.payee, c.typed.payee}}) {
            EXPECT_EQ(back, typed);
        }
    }
    // A code the card cannot offer leaves the slip; the others stay.
    doc.TakeCardEntries(full);
    for (const auto field : {CYsBkDoc::CardField::Item, CYsBkDoc::CardField::Department, CYsBkDoc::CardField::Payer,
                             CYsBkDoc::CardField::Payee}) {
        doc.DropCardEntry(field);
    }
    // Unit is passed too, but DropCardEntry leaves KNO4 alone for it, as the check on 9201 below
    // shows.
    doc.DropCardEntry(CYsBkDoc::CardField::Unit);
    EXPECT_TRUE(doc.slip.KNO.isEmpty());
    EXPECT_TRUE(doc.slip.KNO1.isEmpty());
    EXPECT_TRUE(doc.slip.MNO0.isEmpty());
    EXPECT_TRUE(doc.slip.MNO1.isEmpty());
    EXPECT_EQ(doc.slip.KNO4, QStringLiteral("9201"));
    EXPECT_EQ(doc.slip.KNO2, QStringLiteral("703"));
}

// The card offers the accounts a slip pays from and the departments, and
// names the slip's unit and category, as the document decides them.
TEST_F(CardDoc, TheCardsChoicesAndShownNamesComeFromTheDocument)
{
    // Roles 0 and 4 are bound so that their absence from the list is the document's decision and
    // not a lack of data.
    Role(0, QStringLiteral("401"));
    Role(2, QStringLiteral("501"));
    Role(3, QStringLiteral("502"));
    Role(4, QStringLiteral("301"));
    Bind(6, QStringLiteral("2011"));
    Role(100, QStringLiteral("2099"));
    // Row 8 shares its first digit with 801 and 802, so the department list has to tell the root
    // from its members before the digit is cut off.
    ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('8','部门','','')",
             "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','办公室','','')",
             "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('802','后勤','','')",
             "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','甲单位','','')",
             "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('703','办公费','','')"});
    // Income (0) and balance (4) accounts are no choice; unbound roles neither.
    EXPECT_THAT(doc.ItemEntries(), ::testing::ElementsAre(QStringLiteral("501 科目501"), QStringLiteral("502 科目502"),
                                                          QStringLiteral("2011 未支付额度"), QStringLiteral("2099 r")));
    // The group's root is no department.
    EXPECT_THAT(doc.DepartmentEntries(), ::testing::ElementsAre(QStringLiteral("01 办公室"), QStringLiteral("02 后勤")));
    struct NameCase {
        const char* unit;
        const char* category;
        const char* unitName;
        const char* categoryName;
    };
    const NameCase cases[] = {
        {"9201", "703", "甲单位", "办公费"},
        {"9299", "799", "", ""},
        {"", "", "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.unit);
        // No LoadRows follows: the names are looked up from the codes the slip has at the moment
        // of the call.
        doc.slip.KNO4 = QString::fromUtf8(c.unit);
        doc.slip.KNO2 = QString::fromUtf8(c.category);
        EXPECT_EQ(doc.ShownUnitName(), QString::fromUtf8(c.unitName));
        EXPECT_EQ(doc.ShownCategoryName(), QString::fromUtf8(c.categoryName));
    }
}

TEST_F(CardDoc, TheShownSlipIsWhatTheSavePromptComparesWith)
{
    // Right, single row and own operator make the slip editable. Without them GetSavePrompt would
    // answer false whatever the comparison says.
    GrantSlipRight();
    doc.slipLineCount = 1;
    doc.slip.OPNO0 = QStringLiteral("102");
    doc.slip.Mry = QStringLiteral("甲");
    doc.ForgetShownSlip();
    QString text;
    EXPECT_TRUE(doc.GetSavePrompt(text));
    doc.TakeShownSlip();
    EXPECT_FALSE(doc.GetSavePrompt(text));
    doc.slip.Mry = QStringLiteral("乙");
    EXPECT_TRUE(doc.GetSavePrompt(text));
}

TEST_F(CardDoc, PrintOnSaveTogglesThroughItsCommandAndIsWrittenBackOnClose)
{
    doc.InitQueryParameters();
    ASSERT_EQ(doc.printOnSave, 0);
    fw::CmdUI ui;
    ui.id = CYsBkDoc::ID_SAVE_OVERLAY_PRINT;
    doc.OnCmdMsg(CYsBkDoc::ID_SAVE_OVERLAY_PRINT, fw::CmdKind::Run, nullptr);
    EXPECT_EQ(doc.printOnSave, 1);
    doc.OnCmdMsg(CYsBkDoc::ID_SAVE_OVERLAY_PRINT, fw::CmdKind::Update, &ui);
    EXPECT_EQ(ui.check, 1);
    doc.OnCmdMsg(CYsBkDoc::ID_SAVE_OVERLAY_PRINT, fw::CmdKind::Run, nullptr);
    EXPECT_EQ(doc.printOnSave, 0);

    fw::CmdUI saveAs;
    // The document has to handle the command for its answer to count, hence the check on the
    // return value before the one on the disabled state.
    ASSERT_TRUE(doc.OnCmdMsg(fw::ID_FILE_SAVE_AS, fw::CmdKind::Update, &saveAs));
    EXPECT_FALSE(saveAs.enabled);
}

TEST_F(CardDoc, MissingExpenditureRolesRefuseTheForm)
{
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        ui.ExpectMessage(QStringLiteral("未定义收支项目与会计科目的关系，即“子目结构”！"), fw::IDOK);
        EXPECT_FALSE(doc.AskQueryParameters(0));
    }
    // Roles 2 and 3 are enough for the form; with these alone the category stays switched off.
    Role(2, QStringLiteral("501"));
    Role(3, QStringLiteral("502"));
    EXPECT_TRUE(doc.AskQueryParameters(0));
    EXPECT_EQ(doc.categoryEnabled, 0);
}

// One state of a slip and whether it is locked. The second case is the editable one, and the
// others each depart from it in a single value.
struct EditCase {
    const char* what;
    bool right;
    const char* maker;
    const char* reviewer;
    const char* voucher;
    int lines;
    bool readOnly;
};

TEST_F(CardDoc, OnlyTheMakersOwnUnreviewedOneRowSlipWithoutVoucherIsEditable)
{
    // The case without the right has to come first, because a granted right stays loaded for the
    // later cases.
    const EditCase cases[] = {
        {"no right 61", false, "102", "", "", 1, true},
        {"own new slip", true, "102", "", "", 1, false},
        {"another operator's", true, "103", "", "", 1, true},
        {"with a voucher", true, "102", "", "03", 1, true},
        {"reviewed", true, "102", "104", "", 1, true},
        {"several rows", true, "102", "", "", 2, true},
        {"nothing shown", true, "102", "", "", 0, true},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.right) {
            GrantSlipRight();
        }
        doc.slip.Clear();
        doc.slip.OPNO0 = QString::fromUtf8(c.maker);
        doc.slip.OPNO1 = QString::fromUtf8(c.reviewer);
        doc.slip.KTT = QString::fromUtf8(c.voucher);
        doc.slipLineCount = c.lines;
        EXPECT_EQ(doc.IsReadOnly(), c.readOnly);
    }
}

// The date parts go to the save as separate entries; fields lists the expected refusals in order.
struct RefusalCase {
    const char* what;
    const char* year;
    int month;
    int day;
    QList<CYsBkDoc::CardField> fields;
};

// The save's checks on the document alone: every refusal in the checks'
// order, each with the entry the card puts the focus on; nothing stored and
// the slip kept as typed.
TEST_F(CardDoc, TheSaveRefusesEveryFaultyEntryInOrderAndStoresNothing)
{
    using F = CYsBkDoc::CardField;
    const QList<F> rest = {F::Amount, F::Purpose, F::Item, F::Department, F::Unit, F::Payer, F::Payee};
    // The date checks build on each other: a bad year or month keeps the day from being judged,
    // and the year file counts once the three parts form a real date. The last case passes the
    // valid 10 March 2017, so its refusal comes from the slip's own date, 20160310.
    const RefusalCase cases[] = {
        {"a year before 1900 and month 13", "1899", 13, 1, QList<F>{F::Year, F::Month} + rest},
        {"the 30th of February", "2017", 2, 30, QList<F>{F::Day} + rest},
        {"a date outside the year file", "2017", 3, 10, QList<F>{F::Year} + rest},
    };
    doc.slip.T = QStringLiteral("20160310");
    doc.slip.My = 0;
    const int before = Count(QStringLiteral("Select Count(*) From YsMoney"));
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        QList<CYsBkDoc::Refusal> refusals;
        EXPECT_FALSE(doc.SaveCardSlip(QString::fromUtf8(c.year), c.month, c.day, refusals));
        QList<F> fields;
        for (const CYsBkDoc::Refusal& r : refusals) {
            fields << r.field;
        }
        EXPECT_EQ(fields, c.fields);
        // Calling last() on an empty list is undefined, so the test must stop here if nothing was
        // refused.
        ASSERT_FALSE(refusals.isEmpty());
        EXPECT_EQ(refusals.last().text, QStringLiteral("未选择有效的收款账户！"));
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), before);
    EXPECT_EQ(doc.slip.T, QStringLiteral("20160310"));
    EXPECT_TRUE(doc.slip.DH.isEmpty()) << "the number is padded on the copy only";
}

TEST_F(CardDoc, SavePromptOnlyForEditableChangedSlips)
{
    GrantSlipRight();
    doc.slipLineCount = 1;
    doc.slip.OPNO0 = QStringLiteral("102");
    doc.slip.Mry = QStringLiteral("甲");
    doc.loadedSlip = doc.slip;
    QString text;
    EXPECT_FALSE(doc.GetSavePrompt(text));
    bool taken = false;
    // GetSavePrompt calls this hook to bring typed values into the slip before it compares. Here
    // the hook itself makes the change, so a comparison made first would miss it.
    doc.takeControls = [&] {
        taken = true;
        doc.slip.Mry = QStringLiteral("乙");
    };
    EXPECT_TRUE(doc.GetSavePrompt(text));
    EXPECT_TRUE(taken);
    // A slip printed meanwhile is not offered for saving.
    doc.loadedSlip.PR = 1;
    EXPECT_FALSE(doc.GetSavePrompt(text));
    // The printed mark is taken back so that the voucher is the one reason left for refusing. A
    // locked slip must not fetch the controls either, which the reset flag shows.
    doc.loadedSlip.PR = 0;
    doc.slip.KTT = QStringLiteral("03");
    taken = false;
    EXPECT_FALSE(doc.GetSavePrompt(text));
    EXPECT_FALSE(taken);
}

} // namespace
} // namespace treasurytest
