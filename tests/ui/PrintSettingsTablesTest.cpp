#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/TestEnv.h"
#include "ui/PrintSettingsTables.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintSettingsTables, CreatedWithTheirColumns)
{
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("print")) + QStringLiteral("/2017.qkd")));
    CreatePageSetTables(&db);
    CreateFontTable(&db);
    for (const char* column : {"nFlag", "sFieldMode", "AllPage", "PageRow", "FormLine"}) {
        EXPECT_TRUE(FieldExists(&db, QStringLiteral("LXPAGESET"), QString::fromLatin1(column))) << column;
    }
    for (const char* column : {"nOrd", "lfHeight", "lfPitchAndFamily", "lfFaceName"}) {
        EXPECT_TRUE(FieldExists(&db, QStringLiteral("LXFONT"), QString::fromLatin1(column))) << column;
    }
    EXPECT_TRUE(FieldExists(&db, QStringLiteral("FIELDWIDTH"), QStringLiteral("NWIDTH")));
    // The field mode holds 20 bytes, the face 60.
    db.Execute(QStringLiteral("INSERT INTO LXFONT(nFlag,sFieldMode,nOrd,lfFaceName) VALUES(1,'01234567890123456789',0,'宋体')"));
    EXPECT_THROW(db.Execute(QStringLiteral("INSERT INTO LXFONT(nFlag,sFieldMode) VALUES(1,'012345678901234567890')")),
                 CDaoException);
    EXPECT_EQ(SelectText(&db, QStringLiteral("SELECT RTRIM(lfFaceName) FROM LXFONT")), QStringLiteral("宋体"));
}

} // namespace
