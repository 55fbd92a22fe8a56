#pragma once
// Narrowed copies of the product's tables, for tests of folders below the
// one that declares a table (the Jet layer, core, ui and forms for the
// ledger's and the report's tables, the report module for the budget's) and
// so cannot reach its declaration: each keeps only the columns its tests
// read, with the names, types and widths the files hold. Tests of the
// declaring folder and above make the table from the product's own
// declaration (OnlyColumns and WithoutIndex narrow it by name). The app's
// tests, which link every folder, hold each copy against its declaration.
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"

#include <QString>

namespace lxtest::narrowed {

// A declared table as an older or damaged file holds it: without the index
// named.
inline TableDeclaration WithoutIndex(const TableDeclaration& table, const QString& index)
{
    QList<IndexDeclaration> indexes = table.Indexes();
    indexes.removeIf([&](const IndexDeclaration& x) { return x.name.compare(index, Qt::CaseInsensitive) == 0; });
    return TableDeclaration(table.Name(), table.Columns(), indexes, table.Key());
}

// … with only the columns named (comma-separated, in that order) and
// without its indexes.
inline TableDeclaration OnlyColumns(const TableDeclaration& table, const char* names)
{
    QList<ColumnDeclaration> columns;
    for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(','))) {
        const int at = table.ColumnIndex(name);
        Q_ASSERT(at >= 0);
        columns.append(table.Columns().at(at));
    }
    return TableDeclaration(table.Name(), columns);
}

// … without its last columns (as many as given) and without its indexes.
inline TableDeclaration WithoutLastColumns(const TableDeclaration& table, int left)
{
    QList<ColumnDeclaration> columns = table.Columns();
    columns.resize(columns.size() - left);
    return TableDeclaration(table.Name(), columns, {}, table.Key());
}

// The journal P0 with every column of today's layout but only its first two indexes.
inline const TableDeclaration& Journal()
{
    static const TableDeclaration table(
        QStringLiteral("P0"),
        {CharColumn("T", 8), CharColumn("CER", 4), LongColumn("RN"), CharColumn("DZ", 4), CharColumn("MRY", 40),
         CharColumn("KNO", 25), LongColumn("F"), DoubleColumn("MY"), DoubleColumn("NU"), CharColumn("MK", 1),
         CharColumn("TT", 2), CharColumn("OPNO", 3), CharColumn("LY", 1), CharColumn("bz", 1)},
        {IndexOn("P0", "TT,CER"), IndexOn("P01", "KNO,T")});
    return table;
}

// The chart of accounts SUBT: code, name, level and the closing flag, with both indexes.
inline const TableDeclaration& Chart()
{
    static const TableDeclaration table(
        QStringLiteral("SUBT"), {CharColumn("KNO", 25), CharColumn("NA", 30), LongColumn("CLAS"), CharColumn("OP", 1)},
        {IndexOn("SUBT", "KNO"), IndexOn("SUBT1", "CLAS,KNO")});
    return table;
}

// The operators OPR: number, name, password (wide enough for its hash).
inline const TableDeclaration& Operators()
{
    static const TableDeclaration table(QStringLiteral("OPR"),
                                        {CharColumn("OPNO", 3), CharColumn("NA", 8), CharColumn("PSD", 127)});
    return table;
}

// The voucher categories CERCLS.
inline const TableDeclaration& VoucherCategories()
{
    static const TableDeclaration table(QStringLiteral("CERCLS"), {CharColumn("CNO", 2), CharColumn("NA", 20)});
    return table;
}

// The bank accounts YsBank.
inline const TableDeclaration& BankAccounts()
{
    static const TableDeclaration table(QStringLiteral("YsBank"),
                                        {CharColumn("KNO", 4), CharColumn("DNO", 16), CharColumn("Na", 80),
                                         CharColumn("BkNo", 30), CharColumn("BkNa", 80), CharColumn("jb", 1)});
    return table;
}

// The sub-account journal PM: account, first and fifth dimension, the flag JC.
inline const TableDeclaration& ItemJournal()
{
    static const TableDeclaration table(QStringLiteral("PM"), {CharColumn("KNO", 25), CharColumn("KNO0", 16),
                                                                CharColumn("KNO4", 16), CharColumn("JC", 1)});
    return table;
}

// The report catalogue bbInfo7 without its index, for the engine's own
// fixture (tests/common/JetFixture), whose binaries (platform, core, ui,
// forms) are below the report module and cannot link its declaration; tests
// of the report module and above make it from ReportCatalogTable().
inline const TableDeclaration& ReportCatalogue()
{
    static const TableDeclaration table(QStringLiteral("bbInfo7"), {LongColumn("nNo"), CharColumn("sSubNo", 15),
                                                                     CharColumn("sNa", 60), CharColumn("srptNo", 20)});
    return table;
}

// The template lines AUTCER: template, line, direction.
inline const TableDeclaration& TemplateLines()
{
    static const TableDeclaration table(QStringLiteral("AUTCER"), {LongColumn("N"), LongColumn("RN"), LongColumn("F")});
    return table;
}

// The department budgets BmYs with their template numbers alone (its
// presence marks a department-budget file).
inline const TableDeclaration& DeptBudgetNumbers()
{
    static const TableDeclaration table(QStringLiteral("BmYs"), {LongColumn("nFlag")});
    return table;
}

} // namespace lxtest::narrowed
