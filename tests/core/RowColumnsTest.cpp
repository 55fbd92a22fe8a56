// A forward-only walk read by column name: the place of each column is the
// result's, whatever order the select lists them in.
#include "core/DatabaseAccess.h"
#include "core/ResultColumns.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

const TableDeclaration& Lines()
{
    static const TableDeclaration table(QStringLiteral("TLINE"),
                                        {{QStringLiteral("KNO"), ColumnType::Char, 16},
                                         {QStringLiteral("F"), ColumnType::Long},
                                         {QStringLiteral("MY"), ColumnType::Double},
                                         {QStringLiteral("MRY"), ColumnType::Char, 40}});
    return table;
}

class RowColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir("rowcolumns") + "/year.qkd"));
        Lines().Create(&db);
        db.Execute(QStringLiteral("Insert Into TLINE(KNO,F,MY,MRY) Values(?,?,?,?)"), dbFailOnError,
                   {QStringLiteral("101 "), 1, 12.5, QStringLiteral("收款")});
        db.Execute(QStringLiteral("Insert Into TLINE(KNO,F,MY,MRY) Values(?,?,?,?)"), dbFailOnError,
                   {QStringLiteral("102"), -1, 7.25, QStringLiteral("付款")});
    }
    void TearDown() override
    {
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }
    CDaoDatabase db;
};

// Every select below holds the same values in another order, or under
// aliases and another case; read by name, each gives the same lines.
TEST_F(RowColumnsTest, EachColumnIsReadByItsNameWhateverItsPlace)
{
    const char* const selects[] = {
        "Select KNO,F,MY,MRY From TLINE Order By KNO",
        "Select MRY,MY,F,KNO From TLINE Order By KNO",
        "Select Rtrim(MRY) As MRY,Sum(MY) As MY,F,Rtrim(KNO) As KNO From TLINE Group By KNO,F,MRY Order By TLINE.KNO",
        "Select mry,my,f,kno,'extra' As NOTE From TLINE Order By KNO",
    };
    for (const char* sql : selects) {
        SCOPED_TRACE(sql);
        CDaoRowReader rows(&db, QString::fromLatin1(sql));
        const int kno = ColumnOf(rows, "KNO");
        const int f = ColumnOf(rows, "F");
        const int my = ColumnOf(rows, "my");
        const int mry = ColumnOf(rows, QStringLiteral("Mry"));
        QStringList lines;
        while (rows.MoveNext()) {
            lines << QStringLiteral("%1|%2|%3|%4")
                         .arg(QString::fromUtf8(rows.GetUtf8(kno)).trimmed())
                         .arg(rows.GetInt(f))
                         .arg(rows.GetReal(my))
                         .arg(QString::fromUtf8(rows.GetUtf8(mry)));
        }
        EXPECT_EQ(lines, (QStringList{QStringLiteral("101|1|12.5|收款"), QStringLiteral("102|-1|7.25|付款")}));
    }
}

// A column the result lacks is refused as the engine refuses an unknown
// name, before any row is read; so is a computed column left without its
// alias, which the engine names by its place.
TEST_F(RowColumnsTest, AColumnTheResultLacksIsRefusedAsAnUnknownName)
{
    const struct {
        const char* sql;
        const char* name;
    } cases[] = {
        {"Select KNO,F From TLINE", "MY"},
        {"Select Rtrim(KNO),F From TLINE", "KNO"},
        {"Select KNO As Code From TLINE", "KNO"},
        {"Select KNO From TLINE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        CDaoRowReader rows(&db, QString::fromLatin1(c.sql));
        try {
            ColumnOf(rows, c.name);
            ADD_FAILURE() << "the name was found";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3265);
        }
    }
}

} // namespace
