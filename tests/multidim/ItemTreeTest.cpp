// Whole item trees: level lengths changed with every code recoded, subtrees
// copied and moved, next codes, level names, leaves and the group combos.
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "fiscal/DimGroupCombos.h"
#include "fiscal/DimLevels.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/ParamRows.h"
#include "tests/multidim/MultidimFixture.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// As the item list does: why a length did not change is shown.
bool ChangedAsTheListDoes(const ItemLedger& items, CDaoDatabase* db, int group, int level, int length)
{
    UserMessage why;
    const bool changed = ChangeDimLevelLength(items, db, group, level, length, &why);
    // Called after success as well as refusal; the tests that expect success set up no script for
    // a message box.
    ShowUserMessage(why);
    return changed;
}

// A code is a group digit followed by one part per level, two digits each at first: 1010101 is
// group 1 with parts 01, 01 and 01. The tests change this small tree and read back the items and,
// where it matters, the journal, holders and stored lengths that depend on the codes.
class ItemTree : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        AddItem(QStringLiteral("101"), QStringLiteral("道路"));
        AddItem(QStringLiteral("10101"), QStringLiteral("东路"));
        AddItem(QStringLiteral("1010101"), QStringLiteral("东路一段"));
        // Leaves 10102 free, so that the next code under 101 shows whether gaps are filled or the
        // highest child is followed.
        AddItem(QStringLiteral("10103"), QStringLiteral("北路"));
        AddItem(QStringLiteral("102"), QStringLiteral("桥梁"));
        AddItem(QStringLiteral("201"), QStringLiteral("办公室"));
        // The journal row and the holder below refer to items by code, so recoding an item has to
        // rewrite them too or they would point at nothing.
        AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10103", "201"}, 1, 10);
        Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('1010101',1)"));
    }
    void TearDown() override
    {
        // The hook lives outside the fixture. A test that stops between setting and clearing it
        // would otherwise pass its failure on to later tests.
        SetStatementHook({});
        MultidimYear::TearDown();
    }
    // Gathers all that a recoding or paste may touch into one list, so comparing it before and
    // after exposes a change left half done.
    QStringList State()
    {
        return Codes() + Texts(QStringLiteral("Select Rtrim(KNO0)+'/'+Rtrim(KNO1) From PM")) +
               Texts(QStringLiteral("Select Rtrim(XM) From Holder")) +
               lxtest::NumberedValues(&db, lxtest::ParamsOf(ParamCode::ItemLevelLengths));
    }
};

TEST_F(ItemTree, GrowingALevelRecodesItemsJournalAndHoldersAndStoresTheLength)
{
    // The first level grows from two digits to three by a leading zero in that part only: 10101 is
    // 1, 01, 01 and becomes 1, 001, 01. Group 2 keeps its codes, as lengths are set per group.
    ASSERT_TRUE(ChangedAsTheListDoes(LedgerItems(), &db, 1, 0, 3));
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("1001"), QStringLiteral("100101"), QStringLiteral("10010101"),
                                     QStringLiteral("100103"), QStringLiteral("1002"), QStringLiteral("201")));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO0)+'/'+Rtrim(KNO1) From PM")),
                ElementsAre(QStringLiteral("100103/201")));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(XM) From Holder")), ElementsAre(QStringLiteral("10010101")));
    EXPECT_THAT(lxtest::NumberedValues(&db, lxtest::ParamsOf(ParamCode::ItemLevelLengths)),
                ElementsAre(QStringLiteral("6=3")));
    EXPECT_EQ(LedgerItems().Levels().Length(1, 0), 3);
    // Back to the default length: the row goes.
    ASSERT_TRUE(ChangedAsTheListDoes(LedgerItems(), &db, 1, 0, 2));
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::ItemLevelLengths)), 0);
    EXPECT_EQ(Codes()[0], QStringLiteral("101"));
}

TEST_F(ItemTree, ShrinkingALevelDropsLeadingDigitsOrIsRefused)
{
    // Level numbers count from 0, so this shortens the second part and leaves the third alone:
    // 1010101 is 1, 01, 01, 01 and becomes 1, 01, 1, 01.
    ASSERT_TRUE(ChangedAsTheListDoes(LedgerItems(), &db, 1, 1, 1));
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("101"), QStringLiteral("1011"), QStringLiteral("101101"),
                                     QStringLiteral("1013"), QStringLiteral("102"), QStringLiteral("201")));
    // Only zeros were dropped, so growing the level again restores the very same codes.
    ASSERT_TRUE(ChangedAsTheListDoes(LedgerItems(), &db, 1, 1, 2));
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("101"), QStringLiteral("10101"), QStringLiteral("1010101"),
                                     QStringLiteral("10103"), QStringLiteral("102"), QStringLiteral("201")));
    // The second part of this code is 10. Its leading digit is not zero, so one digit cannot hold
    // it and the whole change must be refused.
    AddItem(QStringLiteral("10210"), QStringLiteral("大桥"));
    const QStringList before = State();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("本级代码长度过小！"), fw::IDOK);
    EXPECT_FALSE(ChangedAsTheListDoes(LedgerItems(), &db, 1, 1, 1));
    EXPECT_EQ(State(), before);
}

TEST_F(ItemTree, ShrinkingALevelNoItemReachesChangesNoCode)
{
    const QStringList codes = Codes();
    // The fixture has no item in group 3, so there is nothing to recode, and the call must still
    // report success.
    EXPECT_TRUE(CCkKm::ChangeLevelLength(&db, LedgerItems(), 3, 2, 2, 1, QString()));
    EXPECT_EQ(Codes(), codes);
}

TEST_F(ItemTree, LengthsOutOfRangeAndHalfDoneRecodingsChangeNothing)
{
    // Uses up the whole code: parts of 2, 2, 2 and 9 digits make 15. One more digit at the next
    // level, tried below, would make 16.
    ASSERT_TRUE(ChangedAsTheListDoes(LedgerItems(), &db, 1, 3, 9));
    const QStringList before = State();
    // The values just outside the range on either side.
    for (int length : {-1, 10}) {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("级长应在0到9之间！"), fw::IDOK);
        EXPECT_FALSE(ChangedAsTheListDoes(LedgerItems(), &db, 1, 0, length));
    }
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("代码长度超界！"), fw::IDOK);
        // Fifteen digits after the group digit are the most a code holds.
        EXPECT_FALSE(ChangedAsTheListDoes(LedgerItems(), &db, 1, 4, 1));
    }
    // Fails the recoding at its holder update. Unless all its statements are undone together, the
    // state compared below would differ.
    SetStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("Update Holder"))) {
            throw CDaoException(3022);
        }
    });
    // A database error reaches the caller as an exception; it is not turned into a false result
    // with a message.
    EXPECT_THROW(ChangedAsTheListDoes(LedgerItems(), &db, 1, 0, 1), CDaoException);
    SetStatementHook({});
    EXPECT_EQ(State(), before);
    // The length the module works with must not run ahead of the file, or codes still split 2 and
    // 2 would be read with the wrong parts.
    EXPECT_EQ(LedgerItems().Levels().Length(1, 0), 2);
}

TEST_F(ItemTree, NextCodesPrefixesAndNames)
{
    // Follows the highest child, 10103, although 10102 is free.
    EXPECT_EQ(CCkKm(LedgerItems(), QStringLiteral("101")).NextChildCode(&db), QStringLiteral("10104"));
    // A bare group digit stands for the root of its group. An empty group starts at 01, and group
    // 1 below continues after 102.
    EXPECT_EQ(CCkKm(LedgerItems(), QStringLiteral("3")).NextChildCode(&db), QStringLiteral("301"));
    EXPECT_EQ(CCkKm(LedgerItems(), QStringLiteral("1")).NextChildCode(&db), QStringLiteral("103"));
    QStringList prefixes;
    // Returns the number of levels in the code and lists the prefixes from the top down, the code
    // itself last.
    EXPECT_EQ(LedgerItems().Levels().CodePrefixes(QStringLiteral("1010101"), prefixes), 3);
    EXPECT_THAT(prefixes, ElementsAre(QStringLiteral("101"), QStringLiteral("10101"), QStringLiteral("1010101")));
    CCkKm item(LedgerItems(), QStringLiteral("1010101"));
    QString text;
    QStringList codes, names;
    EXPECT_EQ(item.LevelNames(&db, text, codes, names), 1);
    EXPECT_EQ(text, QStringLiteral("道路/东路/东路一段"));
    CCkKm top(LedgerItems(), QStringLiteral("101"));
    // The results 1 and 4 equal the number of items at or below each code: 101 counts itself,
    // 10101, 1010101 and 10103.
    EXPECT_EQ(top.LevelNames(&db, text, codes, names), 4);
    EXPECT_EQ(text, QStringLiteral("道路"));
}

TEST_F(ItemTree, LeavesAndUnits)
{
    CCkKm only(LedgerItems());
    // Gives 1 and loads the item when the group has a single leaf. The 2 for group 1 means more
    // than one, since that group has three leaves, and 0 means none.
    EXPECT_EQ(only.FindOnlyLeafOfGroup(&db, 2), 1);
    EXPECT_EQ(only.KNO, QStringLiteral("201"));
    EXPECT_EQ(only.FindOnlyLeafOfGroup(&db, 1), 2);
    EXPECT_EQ(only.FindOnlyLeafOfGroup(&db, 5), 0);
    CCkKmArray leaves;
    // The leaves are 1010101, 10103 and 102; 10101 is left out because it has a child.
    EXPECT_EQ(CCkKm::LoadLeaves(LedgerItems().Levels(), QStringLiteral("1"), leaves, &db), 3);
    EXPECT_EQ(leaves[0].KNO, QStringLiteral("1010101"));
    CCkKmArray upTo;
    // The subtree of 101 has four items but two are loaded, one more than the number passed, so a
    // caller can tell that there are more.
    EXPECT_EQ(CCkKm(LedgerItems(), QStringLiteral("101")).LoadSubtreeUpTo(&db, upTo, 1), 2);
    AddItem(QStringLiteral("901"), QStringLiteral("东城"));
    AddItem(QStringLiteral("90101"), QStringLiteral("东城一所"));
    // 901 stops being a leaf once 90101 exists. 101 fails twice over: it is outside group 9 and
    // has children.
    EXPECT_FALSE(CCkKm::IsLeafUnitItem(LedgerItems().Levels(), QStringLiteral("901"), &db));
    EXPECT_TRUE(CCkKm::IsLeafUnitItem(LedgerItems().Levels(), QStringLiteral("90101"), &db));
    EXPECT_FALSE(CCkKm::IsLeafUnitItem(LedgerItems().Levels(), QStringLiteral("101"), &db));
}

TEST_F(ItemTree, ACopyUnderItsOwnParentTakesTheNextCodeAndItsChildren)
{
    // PasteSubtree takes the source code in this variable and writes the new one back without its
    // group digit, so 10104 comes back as 0104.
    QString s = QStringLiteral("10101");
    ASSERT_TRUE(CCkKm::PasteSubtree(LedgerItems(), false, &db, &db, s, QStringLiteral("101")));
    EXPECT_EQ(s, QStringLiteral("0104"));
    // Only the top of the copy gets the copy prefix in its name; the child keeps its own name and
    // moves from 1010101 to 1010401.
    EXPECT_THAT(ItemTexts(Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("10104")),
                          [](const DimensionItemRow& r) { return r.KNO + '|' + r.NA; }),
                ElementsAre(QStringLiteral("10104|复件：东路"), QStringLiteral("1010401|东路一段")));
    // A copy of a copy is not prefixed twice.
    s = QStringLiteral("10104");
    ASSERT_TRUE(CCkKm::PasteSubtree(LedgerItems(), false, &db, &db, s, QStringLiteral("101")));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(NA) From PRG Where KNO='10105'")), QStringList{QStringLiteral("复件：东路")});
}

TEST_F(ItemTree, AMoveCarriesPostingsAndAdaptsLengths)
{
    QString s = QStringLiteral("10103");
    // The second argument makes this a move. Part 03 is free under 102, so the item keeps it and
    // becomes 10203 instead of starting at 01.
    ASSERT_TRUE(CCkKm::PasteSubtree(LedgerItems(), true, &db, &db, s, QStringLiteral("102")));
    EXPECT_EQ(s, QStringLiteral("0203"));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO0) From PM")), ElementsAre(QStringLiteral("10203")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PRG Where KNO='10103'")), 0);
}

TEST_F(ItemTree, PastesFromAnotherFileAreWholeOrNothing)
{
    const QString otherPath = MakeYear(QStringLiteral("2016"));
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, otherPath));
    AddItem(QStringLiteral("301"), QStringLiteral("甲"), &other);
    AddItem(QStringLiteral("30101"), QStringLiteral("甲一"), &other);
    AddItem(QStringLiteral("30102"), QStringLiteral("甲二"), &other);
    AddItem(QStringLiteral("102"), QStringLiteral("桥梁"), &other);
    // Exists here without a parent 301, ready to collide with a child of the subtree pasted from
    // the other file.
    AddItem(QStringLiteral("30103"), QStringLiteral("甲三"));
    const QStringList before = State();

    // Onto an existing code from another file.
    QString s = QStringLiteral("102");
    // From another file an existing code is refused, whereas a copy within one file under its own
    // parent takes the next free code.
    EXPECT_FALSE(CCkKm::PasteSubtree(LedgerItems(), false, &db, &other, s, QStringLiteral("1")));
    // A child that collides makes the whole copy fail and is named.
    other.Execute(QStringLiteral("Update PRG Set KNO='30103' Where KNO='30102'"));
    s = QStringLiteral("301");
    QString failed;
    EXPECT_FALSE(CCkKm::PasteSubtree(LedgerItems(), false, &db, &other, s, QStringLiteral("3"), &failed));
    EXPECT_EQ(failed, QStringLiteral("30103"));
    // Codes from outside must be digits of a level.
    for (const char* bad : {"30'1", "3011", ""}) {
        s = QString::fromLatin1(bad);
        EXPECT_FALSE(CCkKm::PasteSubtree(LedgerItems(), false, &db, &other, s, QStringLiteral("3"))) << bad;
    }
    // Covers every refused paste above: neither 301 nor 30101 may remain from the copy that failed
    // at its second child.
    EXPECT_EQ(State(), before);

    other.Execute(QStringLiteral("Delete From PRG Where KNO='30103'"));
    db.Execute(QStringLiteral("Delete From PRG Where KNO='30103'"));
    s = QStringLiteral("301");
    // The same call that failed before now succeeds, with the colliding code gone from both files.
    ASSERT_TRUE(CCkKm::PasteSubtree(LedgerItems(), false, &db, &other, s, QStringLiteral("3")));
    EXPECT_THAT(ItemTexts(Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("3")),
                          [](const DimensionItemRow& r) { return r.KNO; }),
                ElementsAre(QStringLiteral("301"), QStringLiteral("30101")));
}

TEST_F(ItemTree, GroupCombosListTheLabels)
{
    SaveDimGroupDefinition(&db, 1, 0, QStringLiteral("项目"));
    QComboBox all;
    FillDimGroupCombo(&all, &db);
    // One entry stands ahead of the nine groups, so an entry's index equals its group digit.
    ASSERT_EQ(all.count(), 10);
    EXPECT_EQ(all.itemText(1), QStringLiteral("1项目"));
    EXPECT_EQ(all.itemText(9), QStringLiteral("9单位"));
    QComboBox a, b, c, d, e;
    // The five combos are filled together and differ in what they offer: the fifth holds group 9
    // alone, and the fourth has one entry fewer than the full list.
    FillDimGroupCombos({&a, &b, &c, &d, &e}, &db);
    EXPECT_EQ(d.count(), 9);
    ASSERT_EQ(e.count(), 1);
    EXPECT_EQ(e.itemText(0), QStringLiteral("9单位"));
}

} // namespace
