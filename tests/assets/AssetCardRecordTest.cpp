// The card of a fixed asset: its row of AST, the cost and accumulated
// depreciation read from the reviewed journal, the list under a category
// account, equality with a tolerance, and stores that keep texts intact and
// never lose a card.
#include "assets/AssetCardRecord.h"

#include "platform/jet/CDaoException.h"
#include "tests/assets/AssetCardFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace assettest;
using ::testing::ElementsAre;

class AssetCardRecordTest : public AssetYear {};

TEST_F(AssetCardRecordTest, LoadTakesCostAndDepreciationFromReviewedJournalOnly)
{
    AssetCardRecord card = Card(QStringLiteral("171-01"), 0, 20, QStringLiteral("201601"));
    card.Insert(&db);
    Post(QStringLiteral("01"), QStringLiteral("0001"), 1, QStringLiteral("171-01"), 1, 1000);
    Post(QStringLiteral("02"), QStringLiteral("0002"), 1, QStringLiteral("171-01"), -1, 200);
    Post(QStringLiteral("03"), QStringLiteral("0003"), 1, QStringLiteral("172-01"), -1, 150);
    // Unreviewed lines count for neither.
    Post(QStringLiteral("04"), QStringLiteral("0004"), 1, QStringLiteral("171-01"), 1, 5000, QStringLiteral("0"));
    Post(QStringLiteral("04"), QStringLiteral("0004"), 2, QStringLiteral("172-01"), -1, 70, QStringLiteral("0"));

    AssetCardRecord loaded;
    ASSERT_TRUE(loaded.Load(true, QStringLiteral("171-01"), &db));
    EXPECT_DOUBLE_EQ(loaded.assetCost, 800);
    EXPECT_DOUBLE_EQ(loaded.accumulatedDepreciation, 150);
    EXPECT_EQ(loaded.assetName, QStringLiteral("固定资产/房屋"));
    EXPECT_EQ(loaded.depreciationAccountName, QStringLiteral("累计折旧/房屋折旧"));
    EXPECT_EQ(loaded.expenseAccountName, QStringLiteral("管理费用/折旧费"));

    AssetCardRecord plain;
    ASSERT_TRUE(plain.Load(false, QStringLiteral("171-01"), &db));
    EXPECT_DOUBLE_EQ(plain.assetCost, 0);
    EXPECT_TRUE(plain.assetName.isEmpty());
    EXPECT_EQ(plain.BT, QStringLiteral("201601"));
    EXPECT_EQ(plain.dw, QStringLiteral("台"));
}

TEST_F(AssetCardRecordTest, ReloadingByItsOwnCodeKeepsTheCode)
{
    Card(QStringLiteral("171-01"), 3, 5, QStringLiteral("201601")).Insert(&db);
    AssetCardRecord card;
    card.KNO = QStringLiteral("171-01");
    ASSERT_TRUE(card.Load(true, card.KNO, &db));
    EXPECT_EQ(card.KNO, QStringLiteral("171-01"));
    EXPECT_EQ(card.method, 3);
}

TEST_F(AssetCardRecordTest, LoadOfMissingCodeIsFalseAndClears)
{
    AssetCardRecord card = Card(QStringLiteral("171-01"), 2, 5, QStringLiteral("201601"));
    EXPECT_FALSE(card.Load(true, QStringLiteral("171-02"), &db));
    EXPECT_TRUE(card.IsEqual(AssetCardRecord()));
}

TEST_F(AssetCardRecordTest, ListUnderPrefixLeavesOutThePrefixAccount)
{
    Account(QStringLiteral("171-01-02"), QStringLiteral("办公楼"));
    for (const char* code : {"171-01-02", "171", "171-01", "1711", "172-01"}) {
        Card(QString::fromLatin1(code), 0, 10, QStringLiteral("201601")).Insert(&db);
    }
    // A card whose account is gone keeps an empty name.
    Card(QStringLiteral("171-09"), 0, 10, QStringLiteral("201601")).Insert(&db);
    QStringList codes;
    QStringList names;
    EXPECT_EQ(AssetCardRecord::ListCodes(QStringLiteral("171"), codes, names, &db), 3);
    EXPECT_THAT(codes, ElementsAre("171-01", "171-01-02", "171-09"));
    EXPECT_THAT(names, ElementsAre("房屋", "办公楼", ""));
    EXPECT_EQ(AssetCardRecord::ListCodes(QString(), codes, names, &db), 6);
}

// A category code is matched as written: its characters are never wildcards
// that pull in the cards of other categories.
TEST_F(AssetCardRecordTest, ListUnderACategoryHoldingWildcardsShowsOnlyItsOwnCards)
{
    const QStringList categories = {"1_", "1%", "1*", "1?", "1#", "1[", "1[1]", "1'"};
    QStringList all = categories;
    all << "17" << "1" << "1x" << "11";
    for (const QString& category : all) {
        Account(category + "-01", "名" + category);
        Card(category + "-01", 0, 10, QStringLiteral("201601")).Insert(&db);
    }
    for (const QString& category : categories) {
        SCOPED_TRACE(category.toStdString());
        QStringList codes;
        QStringList names;
        EXPECT_EQ(AssetCardRecord::ListCodes(category, codes, names, &db), 1);
        EXPECT_EQ(codes, QStringList({category + "-01"}));
        EXPECT_EQ(names, QStringList({"名" + category}));
    }
}

TEST_F(AssetCardRecordTest, EqualityToleratesTinyRealDifferences)
{
    const AssetCardRecord a = Card(QStringLiteral("171-01"), 0, 10, QStringLiteral("201601"));
    AssetCardRecord b = a;
    b.mmy += 0.0000005;
    EXPECT_TRUE(a.IsEqual(b));
    b.mmy += 0.000002;
    EXPECT_TRUE(a.Differs(b));
    AssetCardRecord c = a;
    c.bz = QStringLiteral(" ");
    EXPECT_TRUE(a.Differs(c));
    AssetCardRecord d = a;
    d.accumulatedDepreciation = 1;
    EXPECT_TRUE(a.Differs(d));
}

TEST_F(AssetCardRecordTest, TextsWithQuotesAndBracketsSaveAndReloadUnchanged)
{
    AssetCardRecord card = Card(QStringLiteral("171-02"), 1, 10000, QStringLiteral("201605"));
    card.bz = QStringLiteral("O'Brien's \"旧\" [A]|B\\C'); Delete From AST; --");
    card.ggtz = QStringLiteral("5'x8'");
    card.cfdd = QStringLiteral("二楼'东'");
    card.sybm = QStringLiteral("财务'科");
    card.dw = QStringLiteral("台'");
    card.mmy = 1234.56;
    ASSERT_TRUE(card.Save(&db, QString()));
    ASSERT_TRUE(card.Save(&db, card.KNO));
    AssetCardRecord loaded;
    ASSERT_TRUE(loaded.Load(false, QStringLiteral("171-02"), &db));
    EXPECT_TRUE(loaded.IsEqual(card));
    EXPECT_EQ(loaded.bz, card.bz);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From AST")), 1);
}

TEST_F(AssetCardRecordTest, RefusedInsertLeavesTheStoredCardAsItWas)
{
    AssetCardRecord card = Card(QStringLiteral("171-02"), 0, 8, QStringLiteral("201605"));
    card.ggtz = QStringLiteral("旧规格");
    ASSERT_TRUE(card.Save(&db, QString()));
    AssetCardRecord changed = card;
    changed.ggtz = QStringLiteral("新规格");
    // Eleven two-byte characters do not fit the ten bytes of the unit.
    changed.dw = QStringLiteral("台套台套台套台套台套台");
    EXPECT_THROW(changed.Save(&db, card.KNO), CDaoException);
    AssetCardRecord loaded;
    ASSERT_TRUE(loaded.Load(false, QStringLiteral("171-02"), &db));
    EXPECT_EQ(loaded.ggtz, QStringLiteral("旧规格"));
    EXPECT_EQ(loaded.dw, QStringLiteral("台"));
}

// A save replaces only the card it was loaded under: a new card (no code
// loaded) or a card recoded onto the code of another card is refused with
// the code named, nothing written; the card's own code, a free code and
// the stored code written otherwise (other case, trailing blank) are its own.
TEST_F(AssetCardRecordTest, ASaveReplacesOnlyTheCardItWasLoadedUnder)
{
    const QString refusal = QStringLiteral("固定资产卡片“171-01”已存在，不能覆盖！要修改它，请在卡片列表中选择它。");
    const struct {
        const char* code;
        const char* loadedUnder;
        bool saved;
    } cases[] = {
        {"171-01", "", false},        // a new card typed with a stored code
        {"171-01", "171-02", false},  // another card recoded onto it
        {"171-01", "171-09", false},  // a card whose own row is gone meanwhile
        {"171-01", "171-01", true},   // the card itself saved again
        {"171-01", "171-01 ", true},  // … its code written with a trailing blank
        {"171-05", "", true},         // a new card under a free code
        {"171-05", "171-02", true},   // a card recoded to a free code
    };
    for (const auto& c : cases) {
        const QString what = QStringLiteral("%1 loaded under “%2”").arg(QLatin1String(c.code), QLatin1String(c.loadedUnder));
        Exec({"DELETE FROM AST"});
        ASSERT_TRUE(Card(QStringLiteral("171-01"), 0, 5, QStringLiteral("201601")).Save(&db, QString()));
        ASSERT_TRUE(Card(QStringLiteral("171-02"), 0, 8, QStringLiteral("201602")).Save(&db, QString()));
        AssetCardRecord typed = Card(QString::fromLatin1(c.code), 0, 10, QStringLiteral("201603"));
        typed.dw = QStringLiteral("套");
        UserMessage why;
        EXPECT_EQ(typed.Save(&db, QString::fromLatin1(c.loadedUnder), &why), c.saved) << what.toStdString();
        AssetCardRecord first;
        ASSERT_TRUE(first.Load(false, QStringLiteral("171-01"), &db));
        AssetCardRecord second;
        ASSERT_TRUE(second.Load(false, QStringLiteral("171-02"), &db)) << what.toStdString();
        EXPECT_EQ(second.BT, QStringLiteral("201602")) << what.toStdString();
        if (c.saved) {
            EXPECT_TRUE(why.IsEmpty()) << what.toStdString();
            AssetCardRecord stored;
            ASSERT_TRUE(stored.Load(false, QString::fromLatin1(c.code), &db)) << what.toStdString();
            EXPECT_TRUE(stored.IsEqual(typed)) << what.toStdString();
        } else {
            EXPECT_EQ(why.text, refusal) << what.toStdString();
            EXPECT_EQ(first.BT, QStringLiteral("201601")) << what.toStdString();
            EXPECT_EQ(first.uy, 5) << what.toStdString();
        }
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From AST Where KNO='171-01'")), 1) << what.toStdString();
    }
}

// What a card carried from the year before (what its account had been
// charged) is nothing the card window shows, and it stays with the card
// through every save: kept by an edit, by a new code, and left empty where
// the card never carried it; a card made in its year carries 0.
TEST_F(AssetCardRecordTest, ASaveKeepsWhatTheCardCarriedFromTheYearBefore)
{
    const auto carried = [this](const QString& code) {
        return Count(QStringLiteral("Select Count(*) From AST Where KNO='%1' And nclj Is Null").arg(code)) == 1
                   ? QStringLiteral("empty")
                   : QString::number(SelectDouble(&db, QStringLiteral("Select Max(nclj) From AST Where KNO=?"), {code}));
    };
    const struct {
        const char* stored;   // "" none: NULL
        const char* savedAs;
    } cases[] = {
        {"1200", "171-01"},
        {"1200", "171-05"},
        {"", "171-01"},
        {"", "171-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.savedAs);
        Exec({"DELETE FROM AST"});
        ASSERT_TRUE(Card(QStringLiteral("171-01"), 0, 5, QStringLiteral("201601")).Save(&db, QString()));
        EXPECT_EQ(carried(QStringLiteral("171-01")), QStringLiteral("0"));
        db.Execute(QStringLiteral("Update AST Set nclj=%1").arg(*c.stored ? c.stored : "Null"));
        AssetCardRecord card;
        ASSERT_TRUE(card.Load(true, QStringLiteral("171-01"), &db));
        card.cfdd = QStringLiteral("二楼");
        card.KNO = QString::fromLatin1(c.savedAs);
        ASSERT_TRUE(card.Save(&db, QStringLiteral("171-01")));
        EXPECT_EQ(carried(card.KNO), *c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("empty"));
    }
}

} // namespace
