/*
 * Declares the report tables of a year file and builds the conditions that pick rows from them.
 * Each declaration is a function-local static, built on the first call and handed out by reference
 * from then on. The catalogue's declaration is derived from its record table, so its columns are
 * written once for both uses. The conditions build on each other: a sub-table's and a subtree's
 * both start from the report's number, which keeps them within one report.
 */
#include "report/ReportTables.h"

#include "core/TableColumns.h"

namespace {

// The declarations below spell these column names out again, so renaming a column means changing
// both places.
const QString kNumber = QStringLiteral("nNo");
const QString kSubNo = QStringLiteral("sSubNo");
const QString kLevelSeparator = QStringLiteral("\\");

// The columns that single a row out: a report's number and its row's place.
QStringList Keys(const char* columns)
{
    // Splits at each comma without trimming: "nNo,sFlg" gives nNo and sFlg, while a blank after
    // the comma would become part of the second name.
    return QString::fromLatin1(columns).split(QLatin1Char(','));
}

} // namespace

const RecordTable<ReportCatalogEntry>& ReportCatalogTable()
{
    using T = RecordTable<ReportCatalogEntry>;
    static const T table(QStringLiteral("bbInfo7"),
                         {T::Long(QStringLiteral("nNo"), &ReportCatalogEntry::nNo),
                          T::Char(QStringLiteral("sSubNo"), 15, &ReportCatalogEntry::sSubNo),
                          T::Char(QStringLiteral("sNa"), 60, &ReportCatalogEntry::sNa),
                          T::Char(QStringLiteral("srptNo"), 20, &ReportCatalogEntry::srptNo)},
                         {IndexOn("bbInfo7", "nNo,sSubNo")}, {QStringLiteral("nNo"), QStringLiteral("sSubNo")});
    return table;
}

const QList<TableDeclaration>& ReportTables()
{
    // The order matters: ReportTable() takes the table number as the index, so bbInfo<n> must stay
    // at place n and the catalogue last, at 7.
    static const QList<TableDeclaration> tables = {
        {QStringLiteral("bbInfo"),
         {LongColumn("nNo"), CharColumn("sNa", 60), CharColumn("sCopyRight", 10), CharColumn("sWritePsd", 20),
          CharColumn("sReadPsd", 20), LongColumn("nRowNum"), LongColumn("nColNum")},
         {IndexOn("bbInfo", "nNo")},
         Keys("nNo")},
        {QStringLiteral("bbInfo1"),
         {LongColumn("nNo"), CharColumn("rectBound", 30), CharColumn("rectStatic", 30), CharColumn("sizePaper", 12),
          LongColumn("bIsRowFirst"), LongColumn("nScrFact"), LongColumn("nLpFact")},
         {IndexOn("bbInfo1", "nNo")},
         Keys("nNo")},
        {QStringLiteral("bbInfo2"),
         {LongColumn("nNo"), CharColumn("sFlg", 1), CharColumn("sValue", 20)},
         {IndexOn("bbInfo2", "nNo,sFlg")},
         Keys("nNo,sFlg")},
        {QStringLiteral("bbInfo3"),
         {LongColumn("nNo"), CharColumn("sFlg", 1), LongColumn("nxy"), LongColumn("nValue")},
         {IndexOn("bbInfo3", "nNo,sFlg,nxy")},
         Keys("nNo,sFlg,nxy")},
        {QStringLiteral("bbInfo4"),
         {LongColumn("nNo"), CharColumn("sFlg", 1), LongColumn("nx"), LongColumn("ny"), CharColumn("sValue", 30)},
         {IndexOn("bbInfo4", "nNo,sFlg,nx,ny")},
         Keys("nNo,sFlg,nx,ny")},
        {QStringLiteral("bbInfo5"),
         {LongColumn("nNo"), CharColumn("sFlg", 1), LongColumn("nx"), LongColumn("ny"), CharColumn("sValue", 250)},
         {IndexOn("bbInfo5", "nNo,sFlg,nx,ny")},
         Keys("nNo,sFlg,nx,ny")},
        {QStringLiteral("bbInfo6"),
         {LongColumn("nNo"), CharColumn("sSubNo", 15), LongColumn("nx"), LongColumn("ny"), CharColumn("sValue", 250)},
         {IndexOn("bbInfo6", "nNo,sSubNo,nx,ny")},
         Keys("nNo,sSubNo,nx,ny")},
        ReportCatalogTable().Declaration(),
    };
    return tables;
}

const TableDeclaration& NumberedSubTableValues()
{
    // Shares its table name with entry 6 of ReportTables() but is not in that list, where a
    // further entry would upset the numbering.
    static const TableDeclaration table(QStringLiteral("bbInfo6"), {LongColumn("nNo"), LongColumn("nSubNo"),
                                                                     LongColumn("nx"), LongColumn("ny"),
                                                                     CharColumn("sValue", 250)});
    return table;
}

const TableDeclaration& ReportTable(int n)
{
    // n must be 0 to 7; kReportTableCount is already one past the end, and at() checks the range
    // only by an assertion.
    return ReportTables().at(n);
}

Condition ReportRows(int number)
{
    return Condition::Equals(kNumber, number);
}

Condition SubTableRows(int number, const QString& subNo)
{
    // The sub-table number alone is not enough, since the catalogue's key is the pair nNo and
    // sSubNo.
    return ReportRows(number) && Condition::Equals(kSubNo, subNo);
}

Condition SubTreeRows(int number, const QString& subNo, bool codesBelowOnly)
{
    // Filters on sSubNo, so it fits only bbInfo6 and bbInfo7, and not bbInfo6 in its numbered
    // layout, which has nSubNo instead.
    return ReportRows(number) && (codesBelowOnly ? Condition::CodesBelow(kSubNo, subNo, kLevelSeparator)
                                                 : Condition::CodeOrBelow(kSubNo, subNo, kLevelSeparator));
}
