#pragma once
// Budget tables of shapes the product no longer makes: the older layout its
// conversion reads, files from before the later upgrade steps, and tables
// made to stand in a builder's way. Each is a declaration, made as the
// product makes its own.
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

// The tables of the older budget layout, in the order a file of it holds them.
inline QList<TableDeclaration> OldLayoutTables()
{
    const auto table = [](const char* name, QList<ColumnDeclaration> columns) {
        return TableDeclaration(QString::fromLatin1(name), std::move(columns));
    };
    return {
        table("YsXm", {CharColumn("KNO", 3), CharColumn("KKO", 25)}),
        table("YsSubt", {CharColumn("KNO", 16), CharColumn("Na", 60), CharColumn("XM", 3)}),
        table("YsZbCl", {CharColumn("KNO", 2), CharColumn("Na", 40)}),
        BudgetTables::YsBkClTable(),
        table("YsDep", {CharColumn("KNO", 2), CharColumn("Na", 40), CharColumn("WNO", 14)}),
        table("YsDw", {CharColumn("KNO", 16), CharColumn("Na", 60)}),
        table("YsDwMy", {CharColumn("Xm", 3), CharColumn("KNO", 16), DoubleColumn("My")}),
        table("YsSheet", {CharColumn("T", 8), CharColumn("Cer", 4), LongColumn("RN"), CharColumn("Mry", 40),
                          CharColumn("Xm", 3), CharColumn("KNO", 16), CharColumn("Dep", 2), CharColumn("bkcl", 2),
                          CharColumn("DNO", 16), LongColumn("F"), DoubleColumn("My"), CharColumn("Mk", 1),
                          CharColumn("TT", 2), CharColumn("JC", 1)}),
        table("YsMoney", {CharColumn("Fs", 1), CharColumn("DH", 5), CharColumn("T", 8), CharColumn("TT", 2),
                          CharColumn("Mry", 40), CharColumn("Xm", 3), CharColumn("XmK", 3), CharColumn("KNO", 16),
                          CharColumn("Dep", 2), CharColumn("bkcl", 2), CharColumn("DNO", 16), DoubleColumn("My"),
                          CharColumn("MNO0", 4), CharColumn("MNO1", 4), CharColumn("OPNO", 3), CharColumn("KTT", 2),
                          CharColumn("Cer", 4), CharColumn("PR", 1)}),
        table("YsMoneyBoard", {CharColumn("DH", 5)}),
        table("YsBank", {CharColumn("KNO", 4), CharColumn("DNO", 16), CharColumn("Na", 80), CharColumn("BkNo", 30),
                         CharColumn("BkHa", 80), CharColumn("BkNa", 80), CharColumn("BkAdr", 80), CharColumn("Fs", 1),
                         CharColumn("KKO", 25)}),
        table("LastZbData", {CharColumn("DH", 5)}),
        table("LastSheetData", {CharColumn("DH", 5)}),
        table("YsSubtTo", {CharColumn("KNO", 16)}),
        table("YsDwTo", {CharColumn("KNO", 16)}),
        table("YsZbDir", {CharColumn("T", 8), CharColumn("TT", 2), CharColumn("DH", 5), CharColumn("WNO", 40),
                          CharColumn("Mry", 80), CharColumn("TP", 60), CharColumn("TXT0", 200), CharColumn("TXT1", 200),
                          CharColumn("TXT2", 200), CharColumn("OPNO0", 3), CharColumn("OPNO1", 3), CharColumn("Zb", 2),
                          CharColumn("Xm", 3), CharColumn("Dep", 2), CharColumn("Dwa", 100)}),
        table("YsZb", {CharColumn("T", 8), CharColumn("TT", 2), CharColumn("DH", 5), CharColumn("WNO", 40),
                       CharColumn("Mry", 80), CharColumn("Mk", 1), CharColumn("zb", 2), CharColumn("KNO", 16),
                       CharColumn("Dep", 2), CharColumn("DNO", 16), CharColumn("JC", 1), LongColumn("RN"),
                       DoubleColumn("My"), CharColumn("Xm", 3)}),
    };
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
