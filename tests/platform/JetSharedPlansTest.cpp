// Translations kept for the whole process: a statement translated for one
// set of definitions is never run as translated for another, whether the
// table changed meanwhile or another file defines it otherwise.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

#include <initializer_list>

using lxtest::ReadLines;

namespace {

struct DefinitionCase {
    const char* name;
    std::initializer_list<const char*> before; // definition and rows
    std::initializer_list<const char*> after;  // the same table defined otherwise
    const char* statement;                     // run before reading, when set
    const char* read;
    QStringList rowsBefore;
    QStringList rowsAfter;
};

const DefinitionCase kCases[] = {
    // A long takes the half-to-even rounding of what is assigned, a real keeps it.
    {"assigned to a long, then to a real",
     {"CREATE TABLE T(K LONG,V LONG)", "INSERT INTO T(K,V) VALUES(1,7)"},
     {"CREATE TABLE T(K LONG,V DOUBLE)", "INSERT INTO T(K,V) VALUES(1,7)"},
     "Update T Set V=5/2 Where K=1", "Select V From T", {"2"}, {"2.5"}},
    // A text column keeps the value as text.
    {"inserted into a text, then into a long",
     {"CREATE TABLE T(K LONG,V CHAR(5))"},
     {"CREATE TABLE T(K LONG,V LONG)"},
     "Insert Into T(K,V) Values(1,3.5)", "Select V & '|' From T", {"3.5|"}, {"4|"}},
    // The star stands for the columns the table has now.
    {"every column, then one more",
     {"CREATE TABLE T(K LONG,A CHAR(4))", "INSERT INTO T(K,A) VALUES(1,'x')"},
     {"CREATE TABLE T(K LONG,A CHAR(4),B LONG)", "INSERT INTO T(K,A,B) VALUES(1,'x',5)"},
     nullptr, "Select * From T", {"1|x"}, {"1|x|5"}},
    // A pattern on a text column reads a range of the column's order; on a
    // number the range would find nothing.
    {"a pattern on a text, then on a number",
     {"CREATE TABLE T(K LONG,A CHAR(6))", "INSERT INTO T(K,A) VALUES(1,'12')", "INSERT INTO T(K,A) VALUES(2,'123')",
      "INSERT INTO T(K,A) VALUES(3,'2')"},
     {"CREATE TABLE T(K LONG,A LONG)", "INSERT INTO T(K,A) VALUES(1,12)", "INSERT INTO T(K,A) VALUES(2,123)",
      "INSERT INTO T(K,A) VALUES(3,2)"},
     nullptr, "Select K From T Where A Like '12*' Order By K", {"1", "2"}, {"1", "2"}},
    // Every column copied into another table of the same shape.
    {"copied whole, then with a column more",
     {"CREATE TABLE T(K LONG,A CHAR(4))", "CREATE TABLE U(K LONG,A CHAR(4))", "INSERT INTO T(K,A) VALUES(1,'x')"},
     {"CREATE TABLE T(K LONG,A CHAR(4),B CHAR(2))", "CREATE TABLE U(K LONG,A CHAR(4),B CHAR(2))",
      "INSERT INTO T(K,A,B) VALUES(1,'x','y')"},
     "Insert Into U Select * From T", "Select * From U", {"1|x"}, {"1|x|y"}},
};

void RunAll(CDaoDatabase& db, std::initializer_list<const char*> statements)
{
    for (const char* sql : statements) {
        db.Execute(QString::fromUtf8(sql), dbFailOnError);
    }
}

QStringList Answer(CDaoDatabase& db, const DefinitionCase& c)
{
    if (c.statement) {
        db.Execute(QString::fromUtf8(c.statement), dbFailOnError);
    }
    return ReadLines(db, QString::fromUtf8(c.read));
}

// The tables of a case dropped, so that the case's other definition can be made.
void DropTables(CDaoDatabase& db)
{
    for (const char* table : {"T", "U"}) {
        try {
            db.Execute(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table), dbFailOnError);
        } catch (const CDaoException&) {
            // the case has no such table
        }
    }
}

void Define(const QString& path, std::initializer_list<const char*> statements)
{
    CDaoDatabase db;
    db.Open(path);
    DropTables(db);
    RunAll(db, statements);
}

TEST(JetSharedPlans, AStatementAnswersForTheDefinitionsItsFileHasNow)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("sharedplans"));
    int number = 0;
    for (const DefinitionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QStringLiteral("/changed%1.qkd").arg(++number);
        {
            CDaoDatabase maker;
            maker.Create(path);
            RunAll(maker, c.before);
        }
        CDaoDatabase first;
        first.Open(path);
        EXPECT_EQ(ReadLines(first, QStringLiteral("Select Count(*) From T")).size(), 1);
        {
            CDaoDatabase other;
            other.Open(path);
            EXPECT_EQ(Answer(other, c), c.rowsBefore);
        }

        // Another connection defines the table otherwise; the first one runs
        // the statement for the first time, then again, and new ones run it.
        Define(path, c.after);
        EXPECT_EQ(Answer(first, c), c.rowsAfter);
        Define(path, c.after);
        EXPECT_EQ(Answer(first, c), c.rowsAfter);
        Define(path, c.after);
        {
            CDaoDatabase later;
            later.Open(path);
            EXPECT_EQ(Answer(later, c), c.rowsAfter);
        }
        // Back to the first definition: a new connection answers as the first did.
        first.Close();
        Define(path, c.before);
        CDaoDatabase again;
        again.Open(path);
        EXPECT_EQ(Answer(again, c), c.rowsBefore);
    }
}

TEST(JetSharedPlans, TwoFilesDefiningATableOtherwiseAnswerEachForItsOwn)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("sharedplans2"));
    int number = 0;
    for (const DefinitionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString oldPath = folder + QStringLiteral("/old%1.qkd").arg(++number);
        const QString newPath = folder + QStringLiteral("/new%1.qkd").arg(number);
        for (const QString& path : {oldPath, newPath}) {
            CDaoDatabase maker;
            maker.Create(path);
            RunAll(maker, path == oldPath ? c.before : c.after);
        }
        // Both open at once, used in turns, each twice.
        CDaoDatabase oldFile;
        oldFile.Open(oldPath);
        CDaoDatabase newFile;
        newFile.Open(newPath);
        for (int turn = 0; turn < 2; ++turn) {
            Define(oldPath, c.before);
            Define(newPath, c.after);
            EXPECT_EQ(Answer(oldFile, c), c.rowsBefore) << "turn " << turn;
            EXPECT_EQ(Answer(newFile, c), c.rowsAfter) << "turn " << turn;
        }
    }
}

} // namespace
