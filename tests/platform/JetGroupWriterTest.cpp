// Rewriting one group of a table's rows by its differences.
#include "platform/jet/CDaoGroupWriter.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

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
