#include "shell/FormTables.h"

#include "core/DatabaseAccess.h"

#include <QString>

void CreateFormTables(CDaoDatabase* db)
{
    static const struct {
        const char* name;
        const char* create;
    } tables[] = {
        {"LxFormList", "CREATE TABLE LxFormList(nFlag Long,nForm Long,\t\tsFna Char(200),nOpen Long,nTopNum Long)"},
        {"LxFormFormula", "CREATE TABLE LxFormFormula(nFlag Long,nForm Long,\t\tnCol Long,nType Long,nFact Long,"
                          "nLess Long,nMore Long,\t\tsFormula Char(200))"},
        {"LxFormTopWord", "CREATE TABLE LxFormTopWord(nFlag Long,nForm Long,\t\tnCol1 Long,nRow1 Long,nCol2 Long,"
                          "nRow2 Long,sWords Char(100))"},
        {"LxFormHeadNote", "CREATE TABLE LxFormHeadNote(nFlag Long,nForm Long,bIsTail Long,\t\tnRow Long,"
                           "nColPecent Long,bIsUse Long,bIsSystem Long,sNote Char(20),sWords Char(200))"},
    };
    for (const auto& table : tables) {
        if (!TableExists(db, QString::fromLatin1(table.name))) {
            db->Execute(QString::fromLatin1(table.create));
        }
    }
}
