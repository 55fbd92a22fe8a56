// One table filled from another by the columns' names their declarations give.
#include "core/DatabaseAccess.h"
#include "core/TableColumns.h"
#include "core/TableCopy.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// An older table and today's, their shared columns in another order.
const TableDeclaration kOld(QStringLiteral("OLDROWS"), {CharColumn("Kno", 8), DoubleColumn("My"), CharColumn("Dep", 2)});
const TableDeclaration kNew(QStringLiteral("NEWROWS"),
                            {DoubleColumn("MY"), CharColumn("KNO", 8), CharColumn("KNO1", 8), LongColumn("RN")});

TEST(TableCopy, EachColumnTakesItsNamesakeOrTheValueGivenWhateverTheOrder)
{
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir("copy") + "/year.qkd"));
    kOld.Create(&db);
    kNew.Create(&db);
    db.Execute(QStringLiteral("INSERT INTO OLDROWS VALUES('201',12.5,'01')"));
    db.Execute(InsertSelectSql(kNew, kOld, {{"KNO1", "'8'+Dep"}, {"RN", "?"}}), dbFailOnError, {7});
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select KNO+'|'+KNO1+'|'+Str(MY)+'|'+Str(RN) From NEWROWS")),
              QStringLiteral("201|801| 12.5| 7"));
}

TEST(TableCopy, AColumnWithoutASourceOrAValueForNoColumnIsRefusedBeforeAnythingRuns)
{
    // RN has no namesake in the older table and no value.
    EXPECT_THROW(InsertSelectSql(kNew, kOld, {{"KNO1", "''"}}), CDaoException);
    // A value for a column today's table lacks would be dropped unseen.
    EXPECT_THROW(InsertSelectSql(kNew, kOld, {{"KNO1", "''"}, {"RN", "0"}, {"KNO2", "''"}}), CDaoException);
}

} // namespace
