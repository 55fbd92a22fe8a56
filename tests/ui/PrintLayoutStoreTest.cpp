// Print layouts kept as rows of the parameter table.
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"
#include "ui/CPrintItem.h"
#include "ui/CPrintJobBase.h"

#include <gtest/gtest.h>

namespace {

// The fixture object is built anew for each test, so db starts closed and SetUp gives it a file
// with a parameter table before the test body runs. Put writes rows straight into that table and
// Rows reads them back sorted by number, which lets a test check the print classes against the
// stored text.
class PrintLayoutStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("layouts")) + QStringLiteral("/2016.qkd")));
        ParamRec::CreateTable(&db);
    }
    void Put(int cs, int csn, const QString& na, const QString& val)
    {
        ParamRec row;
        row.Set(cs, csn, na, val);
        ParamRec().Insert(row, &db);
    }
    QStringList Rows(int cs)
    {
        return lxtest::ParamLines(&db, lxtest::ParamsOf(cs), SortOrder::By("CSN"));
    }
    CDaoDatabase db;
};

TEST_F(PrintLayoutStoreTest, ItemsLoadInNumberOrderAfterThePaperRow)
{
    // The rows go in as 1000, 0, 3, so the order expected below must come from sorting by number.
    Put(9136, 1000, "#djlb", "420 0 22 400 0 0 宋体");
    Put(9136, 0, "纸张尺寸", "1900 1016");
    Put(9136, 3, "#dh", "150 95 16 400 0 12 黑体");
    Put(9137, 5, "other", "1 1 1 1 1 1 x");

    CPrintJobBase job;
    CPrintItemArray& items = job.m_items;
    items.Add(CPrintItem()); // already there: kept in front
    // The result is the size of the whole array, not the number loaded: one item already there
    // plus rows 3 and 1000 give 3. Row 0 and the row of layout 9137 add nothing.
    EXPECT_EQ(CPrintItem::LoadAll(9136, items, &db), 3);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].number, 3);
    EXPECT_EQ(items[1].name, QStringLiteral("#dh"));
    // The sixth number packs two values, width times ten plus underline: 12 reads as width 1 and
    // underline 2.
    EXPECT_EQ(items[1].width, 1);
    EXPECT_EQ(items[1].underline, 2);
    EXPECT_EQ(items[2].number, 1000);
    EXPECT_EQ(items[2].height, 22);

    job.LoadPaperSize(9136, &db);
    EXPECT_EQ(job.m_nPaperWidth, 1900);
    EXPECT_EQ(job.m_nPaperLength, 1016);
}

TEST_F(PrintLayoutStoreTest, LayoutWithOnlyItsPaperRowAddsNoItems)
{
    Put(9136, 0, "纸张尺寸", "1900 1016");
    CPrintItemArray items;
    items.Add(CPrintItem());
    items.Add(CPrintItem());
    EXPECT_EQ(CPrintItem::LoadAll(9136, items, &db), 2);
}

TEST_F(PrintLayoutStoreTest, PaperRowsReadAsFarAsTheyGo)
{
    struct Case {
        QString value;
        int width, length;
    };
    const QList<Case> cases = {
        {"1900 1016", 1900, 1016},
        {"  2100\t2970 x", 2100, 2970},
        {"1500", 1500, 2970},     // only the width
        {"abc 1000", 2100, 2970}, // nothing read
    };
    for (const Case& c : cases) {
        lxtest::DeleteParams(&db);
        // Row 0 is found by its number; the name plays no part.
        Put(9136, 0, "any name", c.value);
        CPrintJobBase job;
        job.LoadPaperSize(9136, &db);
        EXPECT_EQ(job.m_nPaperWidth, c.width) << c.value.toStdString();
        EXPECT_EQ(job.m_nPaperLength, c.length) << c.value.toStdString();
    }
    lxtest::DeleteParams(&db);
    CPrintJobBase job; // a missing row keeps the job's paper
    job.m_nPaperWidth = 1234;
    job.LoadPaperSize(9136, &db);
    EXPECT_EQ(job.m_nPaperWidth, 1234);
}

TEST_F(PrintLayoutStoreTest, SavingWritesTheLayoutRows)
{
    CPrintJobBase job;
    job.m_nPaperWidth = 1900;
    job.m_nPaperLength = 1016;
    job.SavePaperSize(9136, &db);
    job.SavePaperSize(9136, &db); // replaces its row

    CPrintItem item;
    item.number = 1000;
    item.name = QStringLiteral("#djlb");
    item.x = 420;
    item.height = 22;
    item.text = QStringLiteral("never stored");
    item.SaveItem(9136, &db);
    EXPECT_EQ(Rows(9136), (QStringList{"0|纸张尺寸|1900 1016", "1000|#djlb|420 0 22 400 0 0 宋体"}));

    CPrintItem back;
    EXPECT_EQ(back.LoadItem(9136, 1000, &db), 1);
    // The text is not stored, so it must be emptied before the item can equal the one loaded.
    item.text.clear();
    EXPECT_EQ(back, item);
    CPrintItem missing;
    missing.x = 5;
    // LoadItem gives 1 for a row found, 0 for no such row and -1 for no database. With 0 the item
    // keeps its values, here x at 5.
    EXPECT_EQ(missing.LoadItem(9136, 7, &db), 0);
    EXPECT_EQ(missing.x, 5);
    EXPECT_EQ(missing.LoadItem(9136, 1000, nullptr), -1);
}

} // namespace
