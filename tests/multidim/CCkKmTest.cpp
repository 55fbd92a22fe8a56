// Dimension items: code levels, the record's where clauses and parents,
// adding, renaming and deleting items with what their codes carry into the
// journal and the other modules' columns, and refused input.
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "fiscal/DimLevels.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "report/ReportTables.h"
#include "tests/common/NarrowedTables.h"
#include "tests/common/ParamRows.h"
#include "tests/multidim/MultidimFixture.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// As the item dialogs do: what a refusal says is shown.
bool Shown(bool done, const UserMessage& why)
{
    // The message comes in by reference, so it is read here, after the operation given as the
    // first argument has filled it, in whatever order the arguments are evaluated.
    ShowUserMessage(why);
    return done;
}

// Items with the tables that hold their codes: the journal PM, and Holder, a module's table whose
// column XM carries item codes in the rows of Kind 1.
class Items : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        ReportCatalogTable()->Create(&db);
    }
    void TearDown() override
    {
        // The hook is set through a free function and outlives the fixture object. Clearing it
        // here keeps a test that stopped early from passing its hook on, and lets the base
        // tear-down run without it.
        SetStatementHook({});
        MultidimYear::TearDown();
    }
    QStringList PmItems()
    {
        // Reads the first two item columns, joined by a bar; a blank column leaves its side empty,
        // as in "10101|".
        return Texts(QStringLiteral("Select Rtrim(KNO0),Rtrim(KNO1) From PM Order By KNO0,KNO1"), 2);
    }
    QStringList Holders() { return Texts(QStringLiteral("Select Rtrim(XM) From Holder Order By XM")); }
};

TEST(DimLevels, CodeLevelsFollowTheDefaultLengths)
{
    const DimLevels standard;
    // The first digit is the group and each level adds two digits. Level -1 is the bare group, -2
    // an empty code, and -3 a length that fits no level, such as 10 or 1001.
    const struct {
        const char* code;
        int level;
    } cases[] = {{"", -2}, {"1", -1}, {"101", 0}, {"10101", 1}, {"1010101", 2}, {"1001", -3}, {"10", -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(standard.CodeLevel(QString::fromLatin1(c.code)), c.level) << c.code;
    }
    // The group digit is not counted: level 2 has 2 + 2 + 2 = 6 digits, although the code 1010101
    // is seven characters long.
    EXPECT_EQ(standard.CodeLength(1, 2), 6);
    EXPECT_EQ(standard.CodeLength(1, -1), 0);
    EXPECT_EQ(standard.Length(3, 4), 0);
}

TEST_F(Items, LevelsFollowTheStoredTableOfTheFile)
{
    lxtest::PutParam(&db, ParamCode::ItemLevelLengths, 6, QString(), QStringLiteral("3"));
    // The stored lengths take effect once the ledger module reloads them, so this call has to
    // follow the write. With a first level of three digits in group 1, 1001 becomes valid and 101
    // no longer fits, while group 2 keeps the default.
    app.ledger->LoadLevelLengths(&db);
    EXPECT_EQ(LedgerItems().Levels().CodeLevel(QStringLiteral("1001")), 0);
    EXPECT_EQ(LedgerItems().Levels().CodeLevel(QStringLiteral("101")), -3);
    EXPECT_EQ(LedgerItems().Levels().CodeLevel(QStringLiteral("201")), 0);
}

TEST_F(Items, WhereClausesAndParents)
{
    // A subtree includes the item itself; the children leave it out and must have exactly the next
    // level's length. A code that fits no level gives a condition that is false for each row, not
    // a missing one, since no condition would list the whole table. An empty code does list
    // everything as a subtree but has no children. A quote in a code is doubled.
    const struct {
        const char* code;
        int mode;
        const char* where;
    } cases[] = {
        {"101", CCkKm::kExact, "Where KNO='101'"},
        {"1", CCkKm::kSubtree, "Where KNO LIKE '1*'"},
        {"10101", CCkKm::kSubtree, "Where KNO LIKE '10101*'"},
        {"1001", CCkKm::kSubtree, "Where 1<>1"},
        {"", CCkKm::kSubtree, ""},
        {"1", CCkKm::kChildren, "Where KNO LIKE '1*' And KNO<>'1' And Len(Rtrim(KNO))=3"},
        {"101", CCkKm::kChildren, "Where KNO LIKE '101*' And KNO<>'101' And Len(Rtrim(KNO))=5"},
        {"1001", CCkKm::kChildren, "Where 1<>1"},
        {"", CCkKm::kChildren, "Where 1<>1"},
        {"1'", CCkKm::kExact, "Where KNO='1'''"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCkKm(LedgerItems(), QString::fromLatin1(c.code)).WhereClause(c.mode).Where(), QString::fromLatin1(c.where)) << c.code;
    }
    // One level is dropped at a time, down to the bare group. The group itself, and a code of no
    // valid length, have an empty parent.
    EXPECT_EQ(LedgerItems().Levels().ParentCode(QStringLiteral("10101")), QStringLiteral("101"));
    EXPECT_EQ(LedgerItems().Levels().ParentCode(QStringLiteral("101")), QStringLiteral("1"));
    EXPECT_EQ(LedgerItems().Levels().ParentCode(QStringLiteral("1")), QString());
    EXPECT_EQ(LedgerItems().Levels().ParentCode(QStringLiteral("1001")), QString());
}

TEST_F(Items, ChildrenOfAGroupAreItsFirstLevel)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("102"), QStringLiteral("乙"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    CCkKmArray items;
    // The item 10101 lies in the same subtree but one level further down, so two items come back
    // and not three.
    CCkKm(LedgerItems(), QStringLiteral("1")).LoadArray(&db, items, CCkKm::kChildren);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].KNO, QStringLiteral("101"));
    EXPECT_EQ(items[1].NA, QStringLiteral("乙"));
}

TEST_F(Items, TheFirstChildTakesItsParentsPostingsTheSecondNone)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("201"), QStringLiteral("部门"));
    // The item stands in the second item column, so moving the postings must not stop at the
    // first.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"201", "101"}, 1, 10);
    // The same code is held in both kinds of row, so the result shows which of them the move
    // touches.
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('101',1)"));
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('101',2)"));
    // With a child below it, 101 is no longer a lowest-level item, and its postings move down to
    // 10101.
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    EXPECT_THAT(PmItems(), ElementsAre(QStringLiteral("201|10101")));
    // Only the rows the module's condition names are its item codes.
    EXPECT_THAT(Holders(), ElementsAre(QStringLiteral("101"), QStringLiteral("10101")));
    // The postings are already at the lowest level, so a second child leaves them where they are.
    AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
    EXPECT_THAT(PmItems(), ElementsAre(QStringLiteral("201|10101")));
}

// An item asks the ledger module it was handed which tables hold its codes,
// and no other; an item read by a level table alone knows no module's table.
TEST_F(Items, TheHoldersAreThoseOfTheLedgerModuleTheItemWasHanded)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('101',1)"));
    // Lists the tables an item would search for its code, in the order it gives them.
    const auto tables = [](const CCkKm& item) {
        QList<ItemReference> queries;
        item.GetReferenceQueries(queries);
        QStringList out;
        for (const ItemReference& q : queries) {
            out << q.table;
        }
        return out;
    };
    const CCkKm handed(LedgerItems(), QStringLiteral("101"));
    EXPECT_THAT(tables(handed), ElementsAre(QStringLiteral("PM"), QStringLiteral("Holder")));
    EXPECT_TRUE(handed.IsReferenced(&db));
    EXPECT_THAT(tables(CCkKm(LedgerItems().Levels(), QStringLiteral("101"))), ElementsAre(QStringLiteral("PM")));
    CCkKm renamed(LedgerItems(), QStringLiteral("102"));
    renamed.NA = QStringLiteral("乙");
    // The new item is the one called, and the old one is passed in to say what is replaced. Holder
    // follows because both were built with the ledger module.
    const bool done = renamed.Rename(&db, handed);
    ASSERT_TRUE(done);
    EXPECT_THAT(Holders(), ElementsAre(QStringLiteral("102")));
}

TEST_F(Items, RenamingCarriesTheSubtreeAndEveryHolder)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
    // One row carries both children in different columns, so each item column has to be rewritten.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "10102"}, 1, 10);
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('10102',1)"));
    CCkKm renamed(LedgerItems(), QStringLiteral("102"));
    renamed.NA = QStringLiteral("乙");
    // Just the leading 101 is exchanged: 10101 becomes 10201 and 10102 becomes 10202, while the
    // rest of each code stays.
    ASSERT_TRUE(renamed.Rename(&db, CCkKm(LedgerItems(), QStringLiteral("101"))));
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("102"), QStringLiteral("10201"), QStringLiteral("10202")));
    EXPECT_THAT(PmItems(), ElementsAre(QStringLiteral("10201|10202")));
    EXPECT_THAT(Holders(), ElementsAre(QStringLiteral("10202")));
}

TEST_F(Items, ARenameOntoAnExistingCodeIsRefusedAndTheOldItemStays)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("102"), QStringLiteral("乙"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("目标代码“102”产生重码，不能修改！"), fw::IDOK);
    CCkKm renamed(LedgerItems(), QStringLiteral("102"));
    renamed.NA = QStringLiteral("丙");
    UserMessage why;
    EXPECT_FALSE(Shown(renamed.Rename(&db, CCkKm(LedgerItems(), QStringLiteral("101")), &why), why));
    // The name is compared as well as the code, so a refused rename that had already written the
    // new name would be noticed.
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(NA) From PRG Order By KNO"), 2),
                ElementsAre(QStringLiteral("101|甲"), QStringLiteral("102|乙")));
}

// Takes the three outcomes of a delete in turn: refused, merged into the parent, and removed with
// everything below.
TEST_F(Items, DeletingFollowsWhatTheItemCarries)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
    AddItem(QStringLiteral("102"), QStringLiteral("乙"));
    AddItem(QStringLiteral("10201"), QStringLiteral("乙一"));
    AddItem(QStringLiteral("103"), QStringLiteral("丙"));
    AddItem(QStringLiteral("10301"), QStringLiteral("丙一"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101"}, 1, 10);
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10201"}, -1, 10);
    lxtest::UiScript ui;

    // A referenced item with children is refused: named as the list shows
    // it (without its group digit) and with the voucher that holds its child.
    ui.ExpectMessage(QStringLiteral("“01 甲”已被引用，不能删除！\n引用它的有：子目账簿“03月第0001号凭证”。"), fw::IDOK);
    UserMessage why;
    EXPECT_FALSE(Shown(CCkKm(LedgerItems(), QStringLiteral("101")).Remove(&db, &why), why));

    // A referenced only child takes its parent's code and name.
    why = {};
    EXPECT_TRUE(Shown(CCkKm(LedgerItems(), QStringLiteral("10201")).Remove(&db, &why), why));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(NA) From PRG Where KNO='102'")), QStringList{QStringLiteral("乙")});
    // One row is left for 102 and its subtree: 10201 no longer exists beside the item that took
    // over its postings.
    EXPECT_EQ(LedgerTable::Items().Count(&db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("102"))), 1);
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO0) From PM Order By KNO0")),
                ElementsAre(QStringLiteral("10101"), QStringLiteral("102")));

    // An item nothing refers to goes with its subtree.
    why = {};
    // Item 103 has a child of its own, but neither code is held anywhere, so the delete needs no
    // further condition.
    EXPECT_TRUE(Shown(CCkKm(LedgerItems(), QStringLiteral("103")).Remove(&db, &why), why));
    EXPECT_EQ(LedgerTable::Items().Count(&db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("103"))), 0);
}

// An item is in use where the journal's item columns or a module's holders
// (only the rows the module names) carry its code or one below it; a table
// left out, named in any letter case, is not asked.
TEST_F(Items, AnItemIsInUseWhereItsCodesAreHeld)
{
    // The code sits in the third item column, and below the item asked about, so both the column
    // search and the prefix search are needed to find it.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"", "", "10101"}, 1, 10);
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('10201',1)"));
    // This row is not of the kind the module names, which is why 103 counts as unused below.
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('103',2)"));
    const struct {
        const char* code;
        QStringList except;
        bool used;
    } cases[] = {
        {"101", {}, true},
        {"101", {QStringLiteral("pm")}, false},
        {"101", {QStringLiteral("Holder")}, true},
        {"102", {}, true},
        {"102", {QStringLiteral("HOLDER")}, false},
        {"102", {QStringLiteral("PM")}, true},
        {"103", {}, false},
        {"104", {}, false},
        {"1", {QStringLiteral("Holder")}, true},
        {"1", {QStringLiteral("PM"), QStringLiteral("holder")}, false},
    };
    for (const auto& c : cases) {
        const CCkKm item(LedgerItems(), QString::fromLatin1(c.code));
        EXPECT_EQ(item.IsReferencedExcept(&db, c.except), c.used) << c.code << " " << c.except.join(u',').toStdString();
        // With nothing left out, the general question must give the same answer as the one with
        // exceptions.
        if (c.except.isEmpty()) {
            EXPECT_EQ(item.IsReferenced(&db), c.used) << c.code;
        }
    }
}

TEST_F(Items, ADeleteWhoseRenameFailsLeavesEverythingAsItWas)
{
    AddItem(QStringLiteral("102"), QStringLiteral("乙"));
    AddItem(QStringLiteral("10201"), QStringLiteral("乙一"));
    // The posting on the only child sends this delete down the path where the child takes its
    // parent's code, which rewrites the tables holding it.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10201"}, -1, 10);
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('10201',1)"));
    const QStringList codes = Codes();
    const QStringList pm = PmItems();
    // The failure comes at the Holder update. Anything already changed in the items or the journal
    // by then has to be taken back for the comparisons below to hold.
    SetStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("Update Holder"))) {
            throw CDaoException(3022);
        }
    });
    EXPECT_THROW(CCkKm(LedgerItems(), QStringLiteral("10201")).Remove(&db), CDaoException);
    // The checks below run their own queries, so the hook goes first.
    SetStatementHook({});
    EXPECT_EQ(Codes(), codes);
    EXPECT_EQ(PmItems(), pm);
    EXPECT_THAT(Holders(), ElementsAre(QStringLiteral("10201")));
}

TEST_F(Items, ARenameThatTheEngineRefusesHalfWayChangesNothing)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101"}, 1, 10);
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('10101',1)"));
    // As for the delete above, the refusal comes while a holder is being updated, so the old codes
    // must return in the item table and the journal together.
    SetStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("Update Holder"))) {
            throw CDaoException(3022);
        }
    });
    CCkKm renamed(LedgerItems(), QStringLiteral("102"));
    renamed.NA = QStringLiteral("乙");
    EXPECT_THROW(renamed.Rename(&db, CCkKm(LedgerItems(), QStringLiteral("101"))), CDaoException);
    SetStatementHook({});
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("101"), QStringLiteral("10101")));
    EXPECT_THAT(PmItems(), ElementsAre(QStringLiteral("10101|")));
}

TEST_F(Items, BadInputIsRefusedWithTheFieldsMessage)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    // In turn: a length that fits no level, a letter, a quote, an empty name, a name that is too
    // long, a quote in the name, and a code already there. The null message marks the long name,
    // whose text is put together below.
    const struct {
        const char* code;
        QString name;
        const char* message;
    } cases[] = {
        {"1001", QStringLiteral("乙"), "科目代码 ：“1001”不合适！"},
        {"10a", QStringLiteral("乙"), "科目代码 ：“10a”不合适！"},
        {"1'1", QStringLiteral("乙"), "科目代码 ：“1'1”不合适！"},
        {"102", QString(), "“科目名称”不能为空！"},
        {"102", QString(21, QChar(0x4E59)), nullptr},
        {"102", QStringLiteral("a'b"), "科目名称 ：“a'b”不合适！"},
        {"101", QStringLiteral("乙"), "产生重码，不能插入！"},
    };
    for (const auto& c : cases) {
        // A new script for each case ties the expected message to that case.
        lxtest::UiScript ui;
        const QString name = c.name;
        // A Chinese character counts as two bytes, so 21 of them make 42, two over the limit of
        // 40.
        const QString expected =
            c.message ? QString::fromUtf8(c.message)
                      : QStringLiteral("科目名称 ：“") + name + QStringLiteral("”不合适！最多40个字节（一个汉字占两个），现在有42个。");
        ui.ExpectMessage(expected, fw::IDOK);
        CCkKm item(LedgerItems(), QString::fromLatin1(c.code));
        item.NA = name;
        UserMessage why;
        EXPECT_FALSE(Shown(item.Add(&db, &why), why)) << c.code;
    }
    // Forty bytes are twenty Chinese characters: the longest name.
    CCkKm longest(LedgerItems(), QStringLiteral("103"));
    longest.NA = QString(20, QChar(0x4E59));
    EXPECT_TRUE(longest.Add(&db));
    // Besides the item added at the start, the longest name alone got in; none of the refused
    // cases left a row.
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("101"), QStringLiteral("103")));
    CCkKm quoted(LedgerItems(), QStringLiteral("1'1"));
    // A quote in the code is looked up as an ordinary character: nothing is found, and the
    // statement does not break.
    EXPECT_EQ(quoted.Select(&db, CCkKm::kExact), 0);
}

// A query the engine refuses comes back to the caller as the error box that
// names the statement; nothing is shown on the way and the reader finds
// nothing. A query that runs leaves why alone.
// The item lists: a code holding a character with a meaning in a Like
// pattern lists, counts and finds the children of its own subtree only.
TEST_F(Items, ACodeHoldingAWildcardListsOnlyItsOwnSubtree)
{
    // The codes 111 and 1x1 are what an unescaped wildcard would catch: 1?1 and 1_1 would match
    // both, 1#1 the digit in 111.
    const char* const codes[] = {"1_1", "1%1", "1*1", "1?1", "1#1", "1[1", "1'1", "111", "1x1"};
    for (const char* c : codes) {
        for (const QString& code : {QString::fromLatin1(c), QString::fromLatin1(c) + QStringLiteral("01")}) {
            // Written straight into the table with the code as a parameter, since adding an item
            // through its record refuses codes of this kind.
            db.Execute(QStringLiteral("INSERT INTO PRG(KNO,NA,UN,Path) VALUES(?,'项目','','')"), dbFailOnError, {code});
        }
    }
    for (const char* c : codes) {
        const QString code = QString::fromLatin1(c);
        if (code == QStringLiteral("111")) {
            break; // the rest are only there to be missed
        }
        SCOPED_TRACE(c);
        const QStringList subtree{code, code + QStringLiteral("01")};
        // The item and its one child.
        EXPECT_EQ(CCkKm::CountWithPrefix(code, &db), 2);
        // The modes are cast to int so that both pairs have the same type, which the list needs.
        for (const auto& [mode, expected] : {std::pair{int(CCkKm::kSubtree), subtree},
                                             std::pair{int(CCkKm::kChildren), QStringList{subtree[1]}}}) {
            CCkKmArray items;
            CCkKm(LedgerItems(), code).LoadArray(&db, items, mode);
            QStringList found;
            for (const CCkKm& item : items) {
                found << item.KNO.trimmed();
            }
            // Sorted here so that the test does not depend on how the engine orders punctuation.
            found.sort();
            EXPECT_EQ(found, expected) << mode;
        }
    }
}

TEST_F(Items, AFailedQueryIsHandedBackAsItsErrorBoxUnshown)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    const QString lead = QStringLiteral("执行SQL查询语句出错:\n");
    lxtest::UiScript ui;

    // A query that succeeds must leave the message as it was, so an empty one has to stay empty.
    UserMessage untouched;
    CCkKm found(LedgerItems(), QStringLiteral("101"));
    EXPECT_EQ(found.Select(&db, CCkKm::kExact, &untouched), 1);
    EXPECT_TRUE(untouched.IsEmpty());

    // A condition the engine cannot read.
    CCkKmArray items;
    UserMessage why;
    // The condition handed in takes the place of the one from the item's code: the statement
    // expected below does not mention KNO in its Where part.
    EXPECT_EQ(CCkKm(LedgerItems(), QStringLiteral("1")).LoadArray(&db, items, CCkKm::kExact, Condition::Fixed(QStringLiteral("NoSuchColumn='1'")),
                                                  SortOrder(), &why),
              0);
    EXPECT_EQ(why.text, lead + QStringLiteral("Select KNO,NA,UN,Path From PRG Where NoSuchColumn='1' Order By KNO"));
    EXPECT_EQ(why.style, unsigned(fw::MB_ICONERROR));
    // Tells a failed query from an ordinary refusal, so that a caller can treat the two
    // differently.
    EXPECT_TRUE(CCkKm::IsQueryFailure(why));
    EXPECT_FALSE(CCkKm::IsQueryFailure({QStringLiteral("产生重码，不能插入！"), fw::MB_OK}));

    // Every reader of the items hands the failure of a lost table back.
    Exec(QStringLiteral("Drop Table PRG"));
    const struct {
        const char* reader;
        // The readers have different parameters and results, so each is wrapped to return a
        // number; 0 stands for nothing found.
        std::function<int(UserMessage*)> run;
        const char* statement;
    } cases[] = {
        {"Select",
         [&](UserMessage* w) { return CCkKm(LedgerItems(), QStringLiteral("101")).Select(&db, CCkKm::kExact, w); },
         "Select KNO,NA,UN,Path From PRG Where KNO='101' Order By KNO"},
        {"LoadArray",
         [&](UserMessage* w) {
             CCkKmArray rows;
             return CCkKm(LedgerItems(), QStringLiteral("1")).LoadArray(&db, rows, CCkKm::kChildren, w);
         },
         "Select KNO,NA,UN,Path From PRG Where KNO LIKE '1*' And KNO<>'1' And Len(Rtrim(KNO))=3 Order By KNO"},
        {"LoadLeaves",
         [&](UserMessage* w) {
             CCkKmArray rows;
             // The leaves are not picked out by the statement, which asks for the whole subtree.
             return CCkKm::LoadLeaves(LedgerItems().Levels(), QStringLiteral("101"), rows, &db, w);
         },
         "Select KNO,NA,UN,Path From PRG Where KNO LIKE '101*' Order By KNO"},
        {"LoadLeavesMeeting",
         [&](UserMessage* w) {
             CCkKmArray rows;
             // The extra condition does not appear in the expected statement: what fails is the
             // plain query for the subtree, the same one LoadLeaves runs.
             return CCkKm::LoadLeavesMeeting(LedgerItems().Levels(), QStringLiteral("101"), Condition::Fixed(QStringLiteral("KNO<>''")), rows, &db, w);
         },
         "Select KNO,NA,UN,Path From PRG Where KNO LIKE '101*' Order By KNO"},
        {"LoadSubtreeUpTo",
         [&](UserMessage* w) {
             CCkKmArray rows;
             // One level below the first means codes of up to 1 + 2 + 2 = 5 characters, the limit
             // in the statement.
             return CCkKm(LedgerItems(), QStringLiteral("101")).LoadSubtreeUpTo(&db, rows, 1, w);
         },
         "Select KNO,NA,UN,Path From PRG Where KNO LIKE '101*' And Len(RTrim(KNO))<=5 Order By KNO"},
        {"LoadByCodes",
         [&](UserMessage* w) {
             CCkKmArray rows;
             return CCkKm::LoadByCodes(LedgerItems().Levels(), {QStringLiteral("101")}, rows, &db, w);
         },
         "Select KNO,NA,UN,Path From PRG Where KNO In ('101') Order By KNO"},
        {"FindOnlyLeafOfGroup",
         [&](UserMessage* w) { return CCkKm(LedgerItems()).FindOnlyLeafOfGroup(&db, 1, w); },
         "Select KNO,NA,UN,Path From PRG Where KNO LIKE '1*' Order By KNO"},
        {"LevelNames",
         [&](UserMessage* w) {
             QString text;
             QStringList codes;
             QStringList names;
             return CCkKm(LedgerItems(), QStringLiteral("10101")).LevelNames(&db, text, codes, names, w);
         },
         "Select KNO,NA,UN,Path From PRG Where KNO LIKE '10101*' Order By KNO"},
        {"IsLeafUnitItem",
         [&](UserMessage* w) { return int(CCkKm::IsLeafUnitItem(LedgerItems().Levels(), QStringLiteral("901"), &db, w)); },
         "Select KNO,NA,UN,Path From PRG Where KNO='901' Order By KNO"},
    };
    for (const auto& c : cases) {
        UserMessage failure;
        EXPECT_EQ(c.run(&failure), 0) << c.reader;
        EXPECT_EQ(failure.text, lead + QString::fromLatin1(c.statement)) << c.reader;
        EXPECT_EQ(failure.style, unsigned(fw::MB_ICONERROR)) << c.reader;
    }
    // No box was shown by any of the readers; whether to show one is left to the caller.
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// An item whose table cannot be read is not added: the query's error box is
// the refusal handed back, and nothing is shown from below.
TEST_F(Items, AnAddThatCannotReadTheItemsStopsWithTheQueryError)
{
    Exec(QStringLiteral("Drop Table PRG"));
    lxtest::UiScript ui;
    CCkKm added(LedgerItems(), QStringLiteral("102"));
    added.NA = QStringLiteral("乙");
    UserMessage refused;
    // Adding first looks up its own code. A failure there must not be read as "no such code yet",
    // which would let the add go on to its insert.
    EXPECT_FALSE(added.Add(&db, &refused));
    EXPECT_EQ(refused.text,
              QStringLiteral("执行SQL查询语句出错:\nSelect KNO,NA,UN,Path From PRG Where KNO='102' Order By KNO"));
    EXPECT_EQ(refused.style, unsigned(fw::MB_ICONERROR));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(Items, GroupDefinitionsAndTheUnitGroup)
{
    // Starts at a value the load does not give, so the 0 expected below must have been written by
    // the call.
    int flag = -1;
    QString name;
    // Group 9 has a name although none was saved, while group 2 without a definition comes back
    // with an empty one.
    LoadDimGroupDefinition(9, flag, name, &db);
    EXPECT_EQ(name, QStringLiteral("单位"));
    EXPECT_EQ(flag, 0);
    LoadDimGroupDefinition(2, flag, name, &db);
    EXPECT_EQ(name, QString());
    SaveDimGroupDefinition(&db, 2, 1, QStringLiteral("材料"));
    // Saving the same group again replaces its name; the count at the end shows a single stored
    // row.
    SaveDimGroupDefinition(&db, 2, 1, QStringLiteral("物资"));
    LoadDimGroupDefinition(2, flag, name, &db);
    EXPECT_EQ(name, QStringLiteral("物资"));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(ParamRec(&db).Count(ParamCode::ItemGroupNames, 2), 1);
}

TEST_F(Items, UnitSubTablesOfAReportFollowTheUnitTree)
{
    AddItem(QStringLiteral("901"), QStringLiteral("东城"));
    AddItem(QStringLiteral("90101"), QStringLiteral("东城一所"));
    AddItem(QStringLiteral("902"), QStringLiteral("西城"));
    app.NotifyModules(1, QStringLiteral("12"));
    // The number 12 alone creates no sub-tables.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From bbInfo7")), 0);
    app.NotifyModules(1, QStringLiteral("12 3"));
    // The units of group 9 are numbered within their parent, with one part for each level after
    // the leading 3: 901 gives 3\1, its child 90101 gives 3\1\1, and 902 gives 3\2.
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(nNo),Rtrim(sSubNo),Rtrim(sNa) From bbInfo7 Order By sSubNo"), 3),
                ElementsAre(QStringLiteral("12|3\\1|东城"), QStringLiteral("12|3\\1\\1|东城一所"),
                            QStringLiteral("12|3\\2|西城")));
}

} // namespace
