// Rewriting one group of a table's rows by its differences.
#include "platform/jet/CDaoGroupWriter.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

class JetGroupWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Create(lxtest::MakeTempDir(QStringLiteral("groupwriter")) + QStringLiteral("/g.mdb"));
        db.Execute(QStringLiteral("Create Table cells(nNo Long,sFlg Char(1),nx Long,ny Long,sValue Char(8))"));
        db.Execute(QStringLiteral("Create Index cells On cells(nNo,sFlg,nx,ny)"));
    }

    void Add(int nNo, const char* flag, const QVariant& nx, int ny, const char* value)
    {
        db.Execute(QStringLiteral("Insert Into cells Values(?,?,?,?,?)"), dbFailOnError,
                   JetParams{nNo, QString::fromLatin1(flag), nx, ny, QString::fromLatin1(value)});
    }

    // The rows of a group as "flag nx ny value", sorted.
    QStringList Rows(int nNo)
    {
        QStringList rows;
        CDaoRowReader read(&db,
                           QStringLiteral("Select sFlg,nx,ny,sValue From cells Where nNo=%1 Order By sFlg,nx,ny,sValue")
                               .arg(nNo));
        while (read.MoveNext()) {
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(QString::fromUtf8(read.GetUtf8(0)))
                        .arg(read.GetKind(1) == CDaoRowReader::Null ? QStringLiteral("-") : QString::number(read.GetInt(1)))
                        .arg(read.GetInt(2))
                        .arg(QString::fromUtf8(read.GetUtf8(3)));
        }
        return rows;
    }

    CDaoGroupWriter Writer(int nNo)
    {
        return CDaoGroupWriter(&db, QStringLiteral("cells"), {QStringLiteral("nNo")}, {nNo}, QStringLiteral("sFlg"),
                               {QStringLiteral("nx"), QStringLiteral("ny")}, QStringLiteral("sValue"));
    }

    CDaoDatabase db;
};

// Unchanged rows stay, changed and new ones are written, missing ones, rows
// stored twice and rows without a key go; other groups are untouched.
TEST_F(JetGroupWriterTest, OnlyTheDifferencesAreWritten)
{
    for (int i = 1; i <= 8; ++i) {
        Add(1, "0", i, 1, "keep");
    }
    Add(1, "0", 1, 2, "old");
    Add(1, "1", 1, 2, "gone");
    Add(1, "0", 2, 2, "twice");
    Add(1, "0", 2, 2, "twice");
    Add(1, "0", QVariant(), 3, "nokey");
    Add(2, "0", 1, 1, "other");

    CDaoGroupWriter write = Writer(1);
    for (int i = 1; i <= 8; ++i) {
        write.Put("0", i, 1, "keep");
    }
    write.Put("0", 1, 2, "new");
    write.Put("0", 2, 2, "twice  ");   // stored without its trailing blanks
    write.Put("1", 5, 5, "added");
    write.Finish();

    QStringList expected;
    for (int i = 1; i <= 8; ++i) {
        expected << QStringLiteral("0 %1 1 keep").arg(i);
    }
    expected << QStringLiteral("0 1 2 new") << QStringLiteral("0 2 2 twice") << QStringLiteral("1 5 5 added");
    expected.sort();
    EXPECT_EQ(Rows(1), expected);
    EXPECT_EQ(Rows(2), QStringList{QStringLiteral("0 1 1 other")});
    // The changed row and the new one; the changed, the gone, the second
    // of the pair and the keyless row.
    EXPECT_EQ(write.Inserted(), 2);
    EXPECT_EQ(write.Deleted(), 4);

    // Saved again unchanged: nothing is written.
    CDaoGroupWriter again = Writer(1);
    for (int i = 1; i <= 8; ++i) {
        again.Put("0", i, 1, "keep");
    }
    again.Put("0", 1, 2, "new");
    again.Put("0", 2, 2, "twice");
    again.Put("1", 5, 5, "added");
    again.Finish();
    EXPECT_EQ(again.Inserted(), 0);
    EXPECT_EQ(again.Deleted(), 0);
    EXPECT_EQ(Rows(1), expected);
}

TEST_F(JetGroupWriterTest, AGroupMostlyChangedIsWrittenWhole)
{
    for (int i = 1; i <= 4; ++i) {
        Add(1, "0", i, 1, "a");
    }
    Add(2, "0", 1, 1, "other");
    CDaoGroupWriter write = Writer(1);
    write.Put("0", 1, 1, "a");
    write.Put("0", 2, 1, "b");
    write.Put("0", 3, 1, "c");
    write.Finish();
    EXPECT_EQ(Rows(1), (QStringList{"0 1 1 a", "0 2 1 b", "0 3 1 c"}));
    EXPECT_EQ(Rows(2), QStringList{QStringLiteral("0 1 1 other")});
    EXPECT_EQ(write.Deleted(), 4);
    EXPECT_EQ(write.Inserted(), 3);
}

// A value its column refuses, or any statement of the rewrite refused,
// leaves the group as it was.
TEST_F(JetGroupWriterTest, AFailedRewriteLeavesTheGroupAsItWas)
{
    for (int i = 1; i <= 4; ++i) {
        Add(1, "0", i, 1, "a");
    }
    const QStringList stored = Rows(1);
    {
        CDaoGroupWriter write = Writer(1);
        write.Put("0", 1, 1, "b");
        EXPECT_THROW(write.Put("0", 2, 1, "123456789"), CDaoException);
    }
    EXPECT_EQ(Rows(1), stored);

    for (const char* refused : {"DELETE", "INSERT"}) {
        SCOPED_TRACE(refused);
        SetStatementHook([&](const QString& sql) {
            if (sql.startsWith(QLatin1String(refused), Qt::CaseInsensitive)) {
                throw CDaoException(3260);
            }
        });
        CDaoGroupWriter write = Writer(1);
        write.Put("0", 1, 1, "b");
        write.Put("0", 2, 1, "a");
        write.Put("0", 3, 1, "a");
        EXPECT_THROW(write.Finish(), CDaoException);
        SetStatementHook({});
    }
    EXPECT_EQ(Rows(1), stored);
}

// The rows are compared as they stream when put in the key's order, and
// through an index otherwise: every order of the same puts leaves the same
// rows and writes as much. The stored group holds a key twice, a keyless row
// and two keys equal but for the letter case.
TEST_F(JetGroupWriterTest, EveryPutOrderLeavesTheSameRows)
{
    struct PutRow {
        QByteArray flag;
        int nx;
        int ny;
        QByteArray value;
    };
    std::vector<PutRow> puts;
    for (const char* flag : {"0", "1"}) {
        for (int nx = 1; nx <= 6; ++nx) {
            for (int ny = 1; ny <= 8; ++ny) {
                if ((nx + ny) % 7 == 0) {
                    continue;   // stored, not put: goes
                }
                const bool changed = (nx * ny) % 5 == 0;
                puts.push_back(PutRow{flag, nx, ny, changed ? "new" : "v"});
            }
        }
    }
    puts.push_back(PutRow{"1", 9, 1, "added"});
    puts.push_back(PutRow{"0", 0, 4, "added"});
    puts.push_back(PutRow{"a", 1, 1, "same"});
    puts.push_back(PutRow{"A", 1, 1, "other"});
    auto less = [](const PutRow& x, const PutRow& y) {
        const QByteArray fx = x.flag.toUpper();
        const QByteArray fy = y.flag.toUpper();
        return std::tie(fx, x.nx, x.ny, x.flag) < std::tie(fy, y.nx, y.ny, y.flag);
    };
    std::vector<PutRow> sorted = puts;
    std::sort(sorted.begin(), sorted.end(), less);
    // The key order of the table's index, but for the two letter-case keys.
    std::vector<PutRow> keyOrder;
    for (const PutRow& p : sorted) {
        if (p.flag != "A") {
            keyOrder.push_back(p);
        }
    }
    keyOrder.push_back(PutRow{"A", 1, 1, "other"});
    std::vector<PutRow> reversed(sorted.rbegin(), sorted.rend());
    std::vector<PutRow> oneLate = keyOrder;   // in order but for one row put last
    std::rotate(oneLate.begin() + 10, oneLate.begin() + 11, oneLate.end());
    std::vector<PutRow> strided;
    for (size_t start = 0; start < 7; ++start) {
        for (size_t i = start; i < sorted.size(); i += 7) {
            strided.push_back(sorted[i]);
        }
    }
    const std::vector<PutRow>* orders[] = {&keyOrder, &sorted, &reversed, &oneLate, &strided};

    QStringList expected;
    int inserted = -1;
    int deleted = -1;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const int nNo = 10 + k;
        for (const char* flag : {"0", "1"}) {
            for (int nx = 1; nx <= 6; ++nx) {
                for (int ny = 1; ny <= 8; ++ny) {
                    Add(nNo, flag, nx, ny, "v");
                }
            }
        }
        Add(nNo, "0", 2, 2, "twice");
        Add(nNo, "0", QVariant(), 3, "nokey");
        Add(nNo, "a", 1, 1, "same");
        Add(nNo, "A", 1, 1, "upper");
        CDaoGroupWriter write = Writer(nNo);
        for (const PutRow& p : *orders[k]) {
            write.Put(p.flag, p.nx, p.ny, p.value);
        }
        write.Finish();
        const QStringList rows = Rows(nNo);
        if (k == 0) {
            for (const PutRow& p : puts) {
                expected << QStringLiteral("%1 %2 %3 %4")
                                .arg(QString::fromLatin1(p.flag))
                                .arg(p.nx)
                                .arg(p.ny)
                                .arg(QString::fromLatin1(p.value));
            }
            expected.sort();
            inserted = write.Inserted();
            deleted = write.Deleted();
        }
        QStringList sortedRows = rows;
        sortedRows.sort();
        EXPECT_EQ(sortedRows, expected);
        EXPECT_EQ(write.Inserted(), inserted);
        EXPECT_EQ(write.Deleted(), deleted);
    }
    // The changed rows, the two added and the changed letter-case key; the
    // changed, the missing, the second of the pair, the keyless row and the
    // letter-case key's old row.
    int changed = 0;
    int missing = 0;
    for (int nx = 1; nx <= 6; ++nx) {
        for (int ny = 1; ny <= 8; ++ny) {
            changed += (nx + ny) % 7 != 0 && (nx * ny) % 5 == 0 ? 2 : 0;
            missing += (nx + ny) % 7 == 0 ? 2 : 0;
        }
    }
    EXPECT_EQ(inserted, changed + 3);
    EXPECT_EQ(deleted, changed + missing + 3);
}

TEST_F(JetGroupWriterTest, UnknownTableOrColumnIsRefused)
{
    EXPECT_THROW(CDaoGroupWriter(&db, QStringLiteral("nothere"), {QStringLiteral("nNo")}, {1}, QString(),
                                 {QStringLiteral("nx"), QStringLiteral("ny")}, QStringLiteral("sValue")),
                 CDaoException);
    EXPECT_THROW(CDaoGroupWriter(&db, QStringLiteral("cells"), {QStringLiteral("nNo")}, {1}, QString(),
                                 {QStringLiteral("nx"), QStringLiteral("nz")}, QStringLiteral("sValue")),
                 CDaoException);
}

} // namespace
