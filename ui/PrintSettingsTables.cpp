/*
 * Declares the print settings tables in one place and derives both their creation and the column
 * lists for SQL text from those declarations. Each table is a function-local static, built on
 * first use and shared by later callers. The key columns stand first in LXPAGESET and LXFONT, so a
 * list without keys is simply one that starts at a later index.
 */
#include "ui/PrintSettingsTables.h"

#include "core/TableColumns.h"
#include "core/TableDeclaration.h"

#include <QLatin1Char>
#include <QStringList>

namespace {

// The settings of one form and field mode; the font's rows also by order.
constexpr int kPageKeyCount = 2;
// Must equal the number of leading key columns in FontTable: nFlag, sFieldMode, nOrd.
constexpr int kFontKeyCount = 3;

// Every column LONG but the field mode and what the caller adds.
QList<ColumnDeclaration> LongColumns(std::initializer_list<const char*> names)
{
    QList<ColumnDeclaration> columns;
    for (const char* name : names) {
        // The comparison is case-sensitive, so only the exact spelling sFieldMode becomes
        // CHAR(20). FIELDWIDTH writes SFIELDMODE and therefore spells out its columns itself.
        columns << (QLatin1String(name) == QLatin1String("sFieldMode") ? CharColumn(name, 20) : LongColumn(name));
    }
    return columns;
}

QString ColumnList(const TableDeclaration& table, bool withKeys, int keyCount)
{
    QStringList names;
    // For LXFONT without keys the loop starts at 3, so the list runs from lfHeight to lfFaceName.
    for (qsizetype i = withKeys ? 0 : keyCount; i < table.Columns().size(); ++i) {
        names << table.Columns()[i].name;
    }
    return names.join(QLatin1Char(','));
}

} // namespace

const TableDeclaration& PageSetTable()
{
    static const TableDeclaration table(
        QStringLiteral("LXPAGESET"),
        LongColumns({"nFlag",      "sFieldMode", "AllPage",   "SelectPage", "MaxPage",   "FromPage",  "ToPage",
                     "PageRow",    "PageWidth",  "PageLength", "PageLeft",  "PageTop",   "PageRight", "PageBottom",
                     "PageCopies", "TopicColor", "HeadColor", "TextColor", "TailColor", "OutBox",    "FormLine"}));
    return table;
}

const TableDeclaration& FieldWidthTable()
{
    static const TableDeclaration table(QStringLiteral("FIELDWIDTH"),
                                        {LongColumn("NFLAG"), CharColumn("SFIELDMODE", 20), LongColumn("NFIELD"),
                                         LongColumn("NWIDTH")});
    return table;
}

const TableDeclaration& FontTable()
{
    static const TableDeclaration table(
        QStringLiteral("LXFONT"),
        LongColumns({"nFlag", "sFieldMode", "nOrd", "lfHeight", "lfWidth", "lfEscapement", "lfOrientation", "lfWeight",
                     "lfItalic", "lfUnderline", "lfStrikeOut", "lfCharSet", "lfOutPrecision", "lfClipPrecision",
                     "lfQuality", "lfPitchAndFamily"})
            << CharColumn("lfFaceName", 60));
    return table;
}

void CreatePageSetTables(CDaoDatabase* db)
{
    PageSetTable().Create(db);
    FieldWidthTable().Create(db);
}

void CreateFontTable(CDaoDatabase* db)
{
    FontTable().Create(db);
}

QString PageSetColumnList(bool withKeys)
{
    return ColumnList(PageSetTable(), withKeys, kPageKeyCount);
}

QString FontColumnList(bool withKeys, bool forSelect)
{
    QString list = ColumnList(FontTable(), withKeys, kFontKeyCount);
    if (forSelect) {
        // The face name occurs once, as the last column, so nothing else is replaced.
        list.replace(QLatin1String("lfFaceName"), QLatin1String("rtrim(lfFaceName)"));
    }
    return list;
}
