/*
 * Builds the budget tables through the static builders of CZbDataType and reads each one back as
 * text, the columns with ColumnsOf and the indexes with IndexesOf. The column text is compared
 * whole, so a moved, renamed or resized column fails a test. Non-empty index text is upper-cased
 * first, which leaves the letter case of index names open. One test makes the header builder fail
 * at its last table to see what remains, and the last looks up the module's descriptor.
 */
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoException.h"
#include "budget/CZbDataType.h"
#include "tests/budget/OldBudgetTables.h"
#include "tests/ledger/LedgerFixture.h"
#include "shell/ModuleList.h"

#include <gtest/gtest.h>

namespace {

using budgettest::YsZbFile3InTheWay;
using ledgertest::ColumnsOf;
using ledgertest::IndexesOf;

// The row table's columns in stored order, shared by the tests that build it in the year file and
// in an exchange file.
const char* const kYsZbColumns =
    "T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),DK CHAR(16),WNZ CHAR(40),WNO LONG,Mry CHAR(80),MK CHAR(1),"
    "LB CHAR(2),OP CHAR(1),KNO0 CHAR(16),KNO1 CHAR(16),KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),JC CHAR(1),"
    "RN LONG,MY DOUBLE";

// One arg call fills both %1 markers, because QString::arg replaces every occurrence of the
// lowest-numbered marker: 250 gives NT0 CHAR(250),NT1 CHAR(250).
QString FileColumns(int noteWidth)
{
    return QStringLiteral("DH CHAR(5),TXT0 CHAR(250),TXT1 CHAR(250),TXT2 CHAR(250),TXT3 CHAR(250),TXT4 CHAR(250),"
                          "NT0 CHAR(%1),NT1 CHAR(%1)")
        .arg(noteWidth);
}

class BudgetSchema : public ledgertest::LedgerYear {};

TEST_F(BudgetSchema, YearFileGetsHeadersWithIndexesAndFourTextTables)
{
    CZbDataType::CreateYsZbDirTable(40, QStringLiteral("YsZbDir"), &db);
    EXPECT_EQ(ColumnsOf(&db, QStringLiteral("YsZbDir")),
              QStringLiteral("T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),WNZ CHAR(40),WNO LONG,Mry CHAR(80),"
                             "TP CHAR(200),OPNO0 CHAR(3),OPNO1 CHAR(3),OPNO2 CHAR(3),OPNO3 CHAR(3),LB CHAR(2),"
                             "OP CHAR(1),KNO0 CHAR(1),KNO1 CHAR(16)"));
    EXPECT_EQ(IndexesOf(&db, QStringLiteral("YsZbDir")).toUpper(), QStringLiteral("YSZBDIR(KNO0,KNO1) YSZBDIR0(DH)"));
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const QString table = QStringLiteral("YsZbFile%1").arg(n);
        ASSERT_TRUE(TableExists(&db, table));
        // Only YsZbFile0 has wide note columns; in YsZbFile1 to YsZbFile3 they are one character,
        // while the five TXT columns stay at 250 in all four.
        EXPECT_EQ(ColumnsOf(&db, table), FileColumns(n == 0 ? 250 : 1));
        EXPECT_EQ(IndexesOf(&db, table).toUpper(), QStringLiteral("YSZBFILE%1(DH)").arg(n));
    }
}

TEST_F(BudgetSchema, StagingHeaderTableKeepsThreeBodyColumnsAndNothingElse)
{
    // The table name decides the form: under this name the header carries TXT0 to TXT2 itself, has
    // no index and brings no text tables with it.
    CZbDataType::CreateYsZbDirTable(40, QStringLiteral("YsZbDirOld"), &db);
    EXPECT_EQ(ColumnsOf(&db, QStringLiteral("YsZbDirOld")),
              QStringLiteral("T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),WNZ CHAR(40),WNO LONG,Mry CHAR(80),"
                             "TP CHAR(200),TXT0 CHAR(250),TXT1 CHAR(250),TXT2 CHAR(250),OPNO0 CHAR(3),OPNO1 CHAR(3),"
                             "OPNO2 CHAR(3),OPNO3 CHAR(3),LB CHAR(2),OP CHAR(1),KNO0 CHAR(1),KNO1 CHAR(16)"));
    EXPECT_EQ(IndexesOf(&db, QStringLiteral("YsZbDirOld")), QString());
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsZbFile0")));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsZbDir")));
}

TEST_F(BudgetSchema, RowTableIsIndexedOnlyUnderItsOwnNameInAnyCase)
{
    // The name is matched whole and without regard to case: yszb gets both indexes, while YsZbTmp,
    // which merely begins with the same letters, gets none.
    const struct {
        const char* name;
        const char* indexes;
    } cases[] = {
        {"YsZb", "YSZB(KNO0,KNO1) YSZB0(DH)"},
        {"yszb", "YSZB(KNO0,KNO1) YSZB0(DH)"},
        {"YSZB", "YSZB(KNO0,KNO1) YSZB0(DH)"},
        {"YsZbTmp", ""},
        {"ZbIn", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        CZbDataType::CreateYsZbTable(40, name, &db);
        EXPECT_EQ(ColumnsOf(&db, name), QString::fromLatin1(kYsZbColumns));
        EXPECT_EQ(IndexesOf(&db, name).toUpper(), QString::fromLatin1(c.indexes));
        // Jet table names ignore case, so YsZb has to go before yszb can be created.
        db.Execute(QStringLiteral("DROP TABLE ") + name);
    }
}

TEST_F(BudgetSchema, ExchangeFileGetsTheRowTableWithItsIndexes)
{
    const QString file = root + QStringLiteral("/交换.zbx");
    CDaoDatabase exchange;
    ASSERT_TRUE(CreateDatabase(&exchange, file));
    // The same column text is expected as for width 40 above, so a change of kWordWidth shows up
    // here.
    CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), &exchange);
    EXPECT_EQ(ColumnsOf(&exchange, QStringLiteral("YsZb")), QString::fromLatin1(kYsZbColumns));
    EXPECT_EQ(IndexesOf(&exchange, QStringLiteral("YsZb")).toUpper(), QStringLiteral("YSZB(KNO0,KNO1) YSZB0(DH)"));
    // The builder must write to the database it is handed, not to the year file open beside it.
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsZb")));
}

TEST_F(BudgetSchema, DepartmentBudgetTableHoldsFiveTextsAndTwentyFiveAmounts)
{
    CZbDataType::CreateBmYsTable(&db);
    QString expected = QStringLiteral("nFlag LONG,nForm LONG,DNO CHAR(16),nr LONG");
    for (int i = 0; i < 5; ++i) {
        expected += QStringLiteral(",bs%1 CHAR(80)").arg(i);
    }
    for (int i = 0; i < 25; ++i) {
        expected += QStringLiteral(",bd%1 DOUBLE").arg(i);
    }
    EXPECT_EQ(ColumnsOf(&db, QStringLiteral("BmYs")), expected);
    EXPECT_EQ(IndexesOf(&db, QStringLiteral("BmYs")).toUpper(), QStringLiteral("BMYS(NFLAG,NFORM,DNO)"));
}

TEST_F(BudgetSchema, HeaderTableThatCannotBeMadeWholeLeavesNothingBehind)
{
    // The last text table already exists: the builder fails and takes back
    // the header table and the text tables it made before.
    YsZbFile3InTheWay().Create(&db);
    EXPECT_THROW(CZbDataType::CreateYsZbDirTable(40, QStringLiteral("YsZbDir"), &db), CDaoException);
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsZbDir")));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsZbFile0")));
    // The table that stood in the way keeps its single column: the builder may take back what it
    // made itself, but not a table that was there before.
    EXPECT_EQ(ColumnsOf(&db, QStringLiteral("YsZbFile3")), QStringLiteral("DH CHAR(5)"));
}

TEST_F(BudgetSchema, WithoutTheModuleRegisteredThereIsNoBudgetDescriptor)
{
    // Looking up an unregistered module number gives null, so a caller has to check the result.
    EXPECT_EQ(FindDataType(CZbDataType::kModuleNumber), nullptr);
}

} // namespace
