/*
 * Declares the four form-layout tables as data and creates the ones a database lacks. FormTables
 * builds the list on its first call and returns that same list afterwards; CreateFormTables walks
 * it and leaves the check for an existing table to each declaration.
 */
#include "shell/FormTables.h"

#include "core/TableDeclaration.h"

#include <QString>

const QList<TableDeclaration>& FormTables()
{
    auto longs = [](std::initializer_list<const char*> names) {
        QList<ColumnDeclaration> columns;
        for (const char* name : names) {
            columns << ColumnDeclaration{QString::fromLatin1(name), ColumnType::Long, 0};
        }
        return columns;
    };
    auto text = [](const char* name, int width) {
        return ColumnDeclaration{QString::fromLatin1(name), ColumnType::Char, width};
    };
    // The << chains append in reading order, so sFna is the third column of LxFormList, between
    // nForm and nOpen. Each longs call returns a new list, so appending to it touches no other
    // table.
    static const QList<TableDeclaration> tables = {
        TableDeclaration(QStringLiteral("LxFormList"), longs({"nFlag", "nForm"}) << text("sFna", 200)
                                                           << longs({"nOpen", "nTopNum"})),
        TableDeclaration(QStringLiteral("LxFormFormula"),
                         longs({"nFlag", "nForm", "nCol", "nType", "nFact", "nLess", "nMore"}) << text("sFormula", 200)),
        TableDeclaration(QStringLiteral("LxFormTopWord"),
                         longs({"nFlag", "nForm", "nCol1", "nRow1", "nCol2", "nRow2"}) << text("sWords", 100)),
        TableDeclaration(QStringLiteral("LxFormHeadNote"),
                         longs({"nFlag", "nForm", "bIsTail", "nRow", "nColPecent", "bIsUse", "bIsSystem"})
                             << text("sNote", 20) << text("sWords", 200)),
    };
    return tables;
}

void CreateFormTables(CDaoDatabase* db)
{
    for (const TableDeclaration& table : FormTables()) {
        table.CreateIfMissing(db);
    }
}
