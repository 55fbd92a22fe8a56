#pragma once
// Budget tables of shapes the product no longer makes: files from before the
// later upgrade steps, and tables made to stand in a builder's way. Each is
// a declaration, made as the product makes its own. The older layout the
// conversion reads is the conversion's own (LegacyBudgetTables).
#include "budget/BudgetTables.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"

#include <QList>
#include <QString>

namespace budgettest {

inline QList<ColumnDeclaration> KnoColumns(const char* first, int width, int count)
{
    QList<ColumnDeclaration> columns;
    for (int i = 0; i < count; ++i) {
        columns << ColumnDeclaration{QString::fromLatin1(first) + QString::number(i), ColumnType::Char, width};
    }
    return columns;
}

// YsZbDir before the later steps of the present layout: no OPNO2/OPNO3, the
// body in three columns of its own, no indexes.
inline TableDeclaration YsZbDirBeforeLaterSteps()
{
    QList<ColumnDeclaration> columns = {CharColumn("T", 8),   CharColumn("TT", 2),  CharColumn("DH", 5),
                                        CharColumn("DM", 16), CharColumn("WNZ", 40), LongColumn("WNO"),
                                        CharColumn("Mry", 80), CharColumn("TP", 60)};
    columns << KnoColumns("TXT", 250, 3) << KnoColumns("OPNO", 3, 2);
    columns << CharColumn("LB", 2) << CharColumn("KNO0", 1) << CharColumn("KNO1", 16);
    return TableDeclaration(QStringLiteral("YsZbDir"), columns);
}

// YsZb before the later steps: no OP and no DK, no indexes.
inline TableDeclaration YsZbBeforeLaterSteps()
{
    QList<ColumnDeclaration> columns = {CharColumn("T", 8),   CharColumn("TT", 2),  CharColumn("DH", 5),
                                        CharColumn("DM", 16), CharColumn("WNZ", 40), LongColumn("WNO"),
                                        CharColumn("Mry", 80), CharColumn("MK", 1),  CharColumn("LB", 2)};
    columns << KnoColumns("KNO", 16, 5);
    columns << CharColumn("JC", 1) << LongColumn("RN") << DoubleColumn("MY");
    return TableDeclaration(QStringLiteral("YsZb"), columns);
}

// A one-column YsZbFile3, standing where the header table's builder makes its last text table.
inline TableDeclaration YsZbFile3InTheWay()
{
    return TableDeclaration(QStringLiteral("YsZbFile3"), {CharColumn("DH", 5)});
}

// BmYs with a unique index that refuses a second row of a form, unit and first amount.
inline TableDeclaration BmYsOnceIndex()
{
    const TableDeclaration& own = BudgetTables::BmYsTable();
    return TableDeclaration(own.Name(), own.Columns(),
                            {{QStringLiteral("BmYsOnce"), {QStringLiteral("nForm"), QStringLiteral("DNO"), QStringLiteral("bd0")}, true}});
}

} // namespace budgettest
