// The indicator rows a unit's data carry between account sets: deleted by
// unit and month, listed by unit, and the checks before an export.
#include "budget/CZbDataType.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/TreasuryYear.h"
#include "treasury/LoadedIndicators.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Runs the functions for loaded indicator rows against a small YsZb table that SetUp fills
// directly in db. Rows with JC '1' are loaded ones and carry the unit in KNO4 as its code with a 9
// in front; rows with JC '0' are the set's own. Deleting and listing work on the loaded rows, the
// export checks on the own ones. Those checks put their refusals into a list, and a box appears
// when a test passes that list to ShowUserMessages, for which ui holds the expected texts.
class LoadedIndicators : public TreasuryYear {
protected:
    void SetUp() override
    {
        Open(QStringLiteral("tvd"));
        CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), &db);
        // The values are KNO0, KNO4, TT, MK and JC. The own row 92/03 differs from the first one
        // in JC alone, so a deletion that ignored JC would show. The code 9_01 is there for the
        // test of pattern characters.
        for (const char* row : {"'3101','92','03','4','1'", "'3101','9201','03','4','1'", "'3101','9201','04','4','1'",
                                "'3101','9101','03','4','1'", "'3101','92','03','4','0'", "'3101','9_01','03','4','1'"}) {
            ExecAll({QStringLiteral("INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES(%1)").arg(QString::fromLatin1(row))});
        }
    }
    QStringList Loaded()
    {
        return Texts(QStringLiteral("Select RTrim(KNO4)+'/'+TT+'/'+JC From YsZb Order By JC,KNO4,TT"));
    }
    lxtest::UiScript ui;
};

TEST_F(LoadedIndicators, DeletingAUnitsMonthTakesTheUnitsBelowIt)
{
    // Unit 2 stands for codes beginning with 92, so 92 and 9201 lose March; 9201 keeps April.
    DeleteLoadedIndicatorRows(&db, QStringLiteral("03"), {QStringLiteral("2")});
    EXPECT_THAT(Loaded(), ElementsAre("92/03/0", "9101/03/1", "9201/04/1", "9_01/03/1"));
    // The whole year; a code is matched as typed, never as a pattern.
    DeleteLoadedIndicatorRows(&db, QString(), {QStringLiteral("?"), QStringLiteral("201")});
    EXPECT_THAT(Loaded(), ElementsAre("92/03/0", "9101/03/1", "9_01/03/1"));
}

TEST_F(LoadedIndicators, UnitsWithLoadedRowsAreFlaggedAndFlagsStay)
{
    // The third flag is set beforehand for 9301, which has no rows: the listing sets flags but
    // does not clear them.
    QList<int> flags = {0, 0, 1, 0};
    ListUnitsWithLoadedIndicators(&db, QStringLiteral("04"),
                                  {QStringLiteral("9101"), QStringLiteral("9201"), QStringLiteral("9301"), QStringLiteral("92")},
                                  flags);
    // 9101 has rows for March but not April and stays 0. 92 stays 0 although 9201 below it has an
    // April row, so here a code has to match exactly, unlike in the deletion.
    EXPECT_EQ(flags, (QList<int>{0, 1, 1, 0}));
    // Takes the unit code without the leading 9, whereas the list above takes the stored codes.
    EXPECT_TRUE(HasLoadedUnitIndicators(&db, QStringLiteral("201"), QStringLiteral("04")));
    EXPECT_FALSE(HasLoadedUnitIndicators(&db, QStringLiteral("101"), QStringLiteral("04")));
}

TEST_F(LoadedIndicators, AnExportNeedsReviewedRowsAndNoUnreviewedOwnRows)
{
    EXPECT_TRUE(CanExportIndicators(&db, QStringLiteral("03")));
    Exec(QStringLiteral("INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES('3102','','02','0','0')"));
    ui.ExpectMessage(QStringLiteral("本月以前还有未复核的指标文书，不能报出数据！"), fw::IDOK);
    QList<UserMessage> told;
    EXPECT_FALSE(CanExportIndicators(&db, QStringLiteral("03"), &told));
    ShowUserMessages(told);
    // The unreviewed row is February's, so it does not block an export for January.
    EXPECT_TRUE(CanExportIndicators(&db, QStringLiteral("01")));
    EXPECT_TRUE(HasIndicatorExportData(&db, QStringLiteral("03"), 0));
    ui.ExpectMessage(QStringLiteral("无此月以前的指标数据！"), fw::IDOK);
    // The checks append to the list; without this the first refusal would be shown a second time.
    told.clear();
    // Up to February the table holds just the unreviewed row, and that is nothing to export.
    EXPECT_FALSE(HasIndicatorExportData(&db, QStringLiteral("02"), -1, &told));
    ShowUserMessages(told);
    EXPECT_EQ(ui.Transcript().last().icon, unsigned(fw::MB_ICONERROR));
}

TEST_F(LoadedIndicators, TheExportChecksHandTheirRefusalsToTheCaller)
{
    Exec(QStringLiteral("INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES('3102','','02','0','0')"));
    QList<UserMessage> told;
    EXPECT_FALSE(CanExportIndicators(&db, QStringLiteral("03"), &told));
    EXPECT_FALSE(HasIndicatorExportData(&db, QStringLiteral("02"), -1, &told));
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0].text, QStringLiteral("本月以前还有未复核的指标文书，不能报出数据！"));
    EXPECT_EQ(told[1].text, QStringLiteral("无此月以前的指标数据！"));
    EXPECT_EQ(told[1].style, unsigned(fw::MB_ICONERROR));
    // Without a list the refusal is silent too.
    EXPECT_FALSE(CanExportIndicators(&db, QStringLiteral("03")));
    // The two refusals in told were not passed to ShowUserMessages, so no box may have appeared
    // for them either.
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace
} // namespace treasurytest
