// A statement's result is read by the names its select gives the columns,
// wherever they stand.
#include "core/ResultColumns.h"

#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a new database with a table J of one row. The tests look at the names of the
// result's columns and do not read that row.
class ResultColumnNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Create(lxtest::MakeTempDir(QStringLiteral("resultcolumns")) + QStringLiteral("/r.qkd"));
        TableDeclaration(QStringLiteral("J"), {CharColumn("KNO", 12), LongColumn("F"), DoubleColumn("MY")}).Create(&db);
        // With dbFailOnError a failed insert raises an error here instead of passing unnoticed.
        db.Execute(QStringLiteral("Insert Into J(KNO,F,MY) Values('101',1,2.5)"), dbFailOnError);
    }
    CDaoDatabase db;
};

TEST_F(ResultColumnNames, ColumnsAreFoundByTheirNamesInAnyCaseWhereverTheyStand)
{
    const struct {
        const char* select;
        const char* name;
        int place;
    } cases[] = {
        {"Select KNO,F,MY From J", "KNO", 0},
        {"Select KNO,F,MY From J", "my", 2},
        {"Select MY,KNO From J", "kno", 1},
        {"Select F,Sum(MY) As Amount,KNO From J Group By F,KNO", "AMOUNT", 1},
        {"Select Rtrim(KNO) As Account,F From J", "Account", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        // No MoveNext is needed: the names can be looked up as soon as the statement is open.
        CDaoRowReader rows(&db, QString::fromLatin1(c.select));
        EXPECT_EQ(ColumnOf(rows, QString::fromLatin1(c.name)), c.place);
        EXPECT_EQ(ResultColumns(rows).Find(QString::fromLatin1(c.name)), c.place);
    }
}

TEST_F(ResultColumnNames, ANameTheResultLacksIsRefusedAsTheEngineRefusesAnUnknownItemOrToldAsNone)
{
    CDaoRowReader rows(&db, QStringLiteral("Select Rtrim(KNO),F From J"));
    // Rtrim(KNO) without an alias does not answer to KNO, and MY is in the table but not in this
    // select. "F " shows that names are not trimmed before the comparison.
    for (const char* name : {"KNO", "MY", "", "F "}) {
        SCOPED_TRACE(name);
        try {
            ColumnOf(rows, QString::fromLatin1(name));
            // Reached only when ColumnOf returns, since a refusal leaves the block by the
            // exception.
            ADD_FAILURE() << "no refusal";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3265);
        }
        // The same missing name gives -1 here instead of an exception, for callers to whom a
        // column is optional.
        EXPECT_EQ(ResultColumns(rows).Find(QString::fromLatin1(name)), -1);
    }
}

} // namespace
