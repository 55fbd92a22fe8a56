// Whether a year file keeps units (so that a report can have unit
// sub-tables): its dimension items hold an item of the unit group 9, read
// through the items' own declaration whatever the other codes hold.
#include "ledger/DimensionItemRow.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/ReportCatalog.h"
#include "tests/common/NarrowedTables.h"
#include "tests/report/ReportYearFile.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportUnits, AFileKeepsUnitsWhenItsItemsHoldOneOfTheUnitGroup)
{
    const struct {
        const char* name;
        QStringList codes;
        bool keeps;
    } cases[] = {
        {"no item", {}, false},
        {"items of other groups only", {"101", "2901", "09"}, false},
        {"codes holding wildcards that a pattern would take for a 9", {"_01", "%9", "*", "?", "#", "[9]1"}, false},
        {"the unit group itself", {"9"}, true},
        {"a unit below it beside others", {"101", "90101"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDaoDatabase db;
        reporttest::MakeReportYearFile(db, QStringLiteral("units"));
        DimensionItemTable()->Create(&db);
        for (const QString& code : c.codes) {
            DimensionItemTable().Insert(&db, DimensionItemRow{code, QStringLiteral("名"), QString(), QString()});
        }
        EXPECT_EQ(FileKeepsUnits(&db), c.keeps);
    }
}

TEST(ReportUnits, AFileWithoutItemsOrWhoseItemsCannotBeReadKeepsNone)
{
    EXPECT_FALSE(FileKeepsUnits(nullptr));
    CDaoDatabase db;
    reporttest::MakeReportYearFile(db, QStringLiteral("units"));
    EXPECT_FALSE(FileKeepsUnits(&db));
    // A damaged file: the items' table without its code column.
    lxtest::narrowed::OnlyColumns(DimensionItemTable().Declaration(), "Na").Create(&db);
    db.Execute(QStringLiteral("Insert Into PRG(NA) Values('9')"));
    EXPECT_FALSE(FileKeepsUnits(&db));
}

} // namespace
