// How refusals name the rows that hold a key: the holder's kind and each
// row's pieces, an empty value read as the piece says, each name once, five
// told and the rest counted, and a table the file lacks passed over.
#include "core/DatabaseAccess.h"
#include "core/KeyHolder.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

class KeyHolderNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = lxtest::MakeTempDir(QStringLiteral("holders")) + QStringLiteral("/2016.qkd");
        ASSERT_TRUE(CreateDatabase(&db, path));
        db.Execute(QStringLiteral("CREATE TABLE Slips(TT CHAR(2),DH CHAR(5),KNO CHAR(16))"));
        for (const auto& [month, number, item] : {std::tuple{"05", "00012", "3201"}, {"06", "00013", "3201"},
                                                  {"07", "", "3202"}}) {
            db.Execute(QStringLiteral("Insert Into Slips(TT,DH,KNO) Values(?,?,?)"), dbFailOnError,
                       {QString::fromLatin1(month), QString::fromLatin1(number), QString::fromLatin1(item)});
        }
    }
    static HolderName Slip() { return {QStringLiteral("拨款单据"), {QStringLiteral("TT"), QStringLiteral("DH")}, {QStringLiteral("%1月"), QStringLiteral("第%1号|未编号")}}; }
    static Condition Holding(const QString& item) { return Condition::Equals(QStringLiteral("KNO"), item); }

    CDaoDatabase db;
};

TEST_F(KeyHolderNames, TheFirstRowIsNamedByItsPieces)
{
    const struct {
        const char* item;
        HolderName name;
        const char* named;
    } cases[] = {
        {"3201", Slip(), "拨款单据“05月第00012号”"},
        {"3202", Slip(), "拨款单据“07月未编号”"},
        {"3203", Slip(), ""},
        {"3201", HolderName{QStringLiteral("单据"), {}, {}}, "单据"},
        {"3201", HolderName{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(NameHoldingRow(&db, QStringLiteral("Slips"), Holding(QString::fromLatin1(c.item)), c.name),
                  QString::fromUtf8(c.named));
    }
}

TEST_F(KeyHolderNames, EveryRowNamedOnceFiveToldThenCountedAndAMissingTablePassedOver)
{
    const HolderName kind{QStringLiteral("单据"), {}, {}};
    const QList<HoldingRows> held = {
        {QStringLiteral("Slips"), Holding(QStringLiteral("3201")), Slip()},
        {QStringLiteral("NoSuchTable"), Holding(QStringLiteral("3201")), Slip()},
        {QStringLiteral("Slips"), Holding(QStringLiteral("3201")), Slip()},
        {QStringLiteral("Slips"), Holding(QStringLiteral("3209")), Slip()},
        {QStringLiteral("Slips"), Holding(QStringLiteral("3202")), Slip()},
    };
    EXPECT_EQ(NameHolders(&db, held),
              QStringLiteral("拨款单据“05月第00012号”、拨款单据“06月第00013号”、拨款单据“07月未编号”"));
    QList<HoldingRows> more = held;
    more << HoldingRows{QStringLiteral("Slips"), Holding(QStringLiteral("3201")), kind}
         << HoldingRows{QStringLiteral("Slips"), Condition::Equals(QStringLiteral("TT"), QStringLiteral("06")), Slip()};
    EXPECT_EQ(NameHolders(&db, more),
              QStringLiteral("拨款单据“05月第00012号”、拨款单据“06月第00013号”、拨款单据“07月未编号”、单据"));
    // Past five the rest are counted: seven slips in all.
    for (const char* number : {"00020", "00021", "00022"}) {
        db.Execute(QStringLiteral("Insert Into Slips(TT,DH,KNO) Values('08',?,'3202')"), dbFailOnError,
                   {QString::fromLatin1(number)});
    }
    db.Execute(QStringLiteral("Insert Into Slips(TT,DH,KNO) Values('08','00020','3202')"));
    EXPECT_EQ(NameHolders(&db, more),
              QStringLiteral("拨款单据“05月第00012号”、拨款单据“06月第00013号”、拨款单据“07月未编号”、"
                             "拨款单据“08月第00020号”、拨款单据“08月第00021号”等7项"));
    EXPECT_EQ(NameHolders(&db, {}), QString());
}

// A holder alone in naming its table's rows is walked once for its names
// and its count; listed twice, its rows are named and counted by the
// engine apart. Both tell the same: rows that read alike ("" and NULL)
// named once but counted apart, letters of another case and a row stored
// twice once.
TEST_F(KeyHolderNames, OneWalkTellsAndCountsAsTheNamesAndTheEngineCountDo)
{
    db.Execute(QStringLiteral("Delete From Slips"));
    for (const auto& [month, number] : {std::pair{"08", "00021"}, {"05", "00012"}, {"08", "00020"}, {"07", ""},
                                        {"06", "00013"}, {"08", "00020"}, {"08", "ab"}, {"08", "AB"}}) {
        db.Execute(QStringLiteral("Insert Into Slips(TT,DH,KNO) Values(?,?,'3202')"), dbFailOnError,
                   {QString::fromLatin1(month), QString::fromLatin1(number)});
    }
    db.Execute(QStringLiteral("Insert Into Slips(TT,DH,KNO) Values('07',NULL,'3202')"));
    const HoldingRows slips{QStringLiteral("Slips"), Holding(QStringLiteral("3202")), Slip()};
    const QString told = QStringLiteral("拨款单据“05月第00012号”、拨款单据“06月第00013号”、拨款单据“07月未编号”、"
                                        "拨款单据“08月第00020号”、拨款单据“08月第00021号”等7项");
    EXPECT_EQ(NameHolders(&db, {slips}), told);
    EXPECT_EQ(NameHolders(&db, {slips, slips}), told);
    // Past the five, a holder alone is still counted.
    const HoldingRows other{QStringLiteral("Slips"), Holding(QStringLiteral("3202")),
                            HolderName{QStringLiteral("单据"), {QStringLiteral("DH")}, {QStringLiteral("%1")}}};
    EXPECT_EQ(NameHolders(&db, {slips, other}), QStringLiteral("拨款单据“05月第00012号”、拨款单据“06月第00013号”、"
                                                              "拨款单据“07月未编号”、拨款单据“08月第00020号”、"
                                                              "拨款单据“08月第00021号”等14项"));
}

// A card holding the key in two of its columns is one holder, told and
// counted once.
TEST_F(KeyHolderNames, ARowHeldInTwoColumnsOfItsTableIsCountedOnce)
{
    db.Execute(QStringLiteral("CREATE TABLE Cards(NO CHAR(6),KNO CHAR(16),MO CHAR(16))"));
    for (int i = 1; i <= 8; ++i) {
        // Cards 1 to 4 hold 3201 in both columns, 5 to 8 in one of them.
        db.Execute(QStringLiteral("Insert Into Cards(NO,KNO,MO) Values(?,?,?)"), dbFailOnError,
                   {QStringLiteral("C%1").arg(i), i <= 6 ? QStringLiteral("3201") : QStringLiteral("3300"),
                    i <= 4 || i >= 7 ? QStringLiteral("3201") : QStringLiteral("3300")});
    }
    const HolderName card{QStringLiteral("卡片"), {QStringLiteral("NO")}, {QStringLiteral("%1")}};
    QList<HoldingRows> held = {
        {QStringLiteral("Cards"), Holding(QStringLiteral("3201")), card},
        {QStringLiteral("cards"), Condition::Equals(QStringLiteral("MO"), QStringLiteral("3201")), card},
    };
    EXPECT_EQ(NameHolders(&db, held), QStringLiteral("卡片“C1”、卡片“C2”、卡片“C3”、卡片“C4”、卡片“C5”等8项"));
    // Told before the others, the second holder's cards come first.
    std::swap(held[0], held[1]);
    EXPECT_EQ(NameHolders(&db, held), QStringLiteral("卡片“C1”、卡片“C2”、卡片“C3”、卡片“C4”、卡片“C7”等8项"));
}

} // namespace
