#include "ui/PrintSettingsTables.h"

#include "platform/jet/CDaoDatabase.h"

#include <QString>

namespace {

const char* const kFontKeys = "nFlag,sFieldMode,nOrd,";
const char* const kFontColumns = "lfHeight,lfWidth,lfEscapement,lfOrientation,"
                                 "lfWeight,lfItalic,lfUnderline,lfStrikeOut,"
                                 "lfCharSet,lfOutPrecision,lfClipPrecision,"
                                 "lfQuality,lfPitchAndFamily,"
                                 "lfFaceName";
const char* const kPageKeys = "nFlag,sFieldMode,";
const char* const kPageColumns = "AllPage,SelectPage,MaxPage,FromPage,ToPage,"
                                 "PageRow,PageWidth,PageLength,PageLeft,PageTop,"
                                 "PageRight,PageBottom,PageCopies,TopicColor,HeadColor,"
                                 "TextColor,TailColor,OutBox,FormLine";

// Every column LONG except the field mode; the last column's type comes
// with the closing text.
QString TableStatement(const char* table, const char* keys, const char* columns, const char* last)
{
    QString list = QString::fromLatin1(keys) + QString::fromLatin1(columns);
    list.replace(QLatin1String(","), QLatin1String(" LONG,"));
    list.replace(QLatin1String("sFieldMode LONG"), QLatin1String("sFieldMode CHAR(20)"));
    return QStringLiteral("CREATE TABLE %1(").arg(QLatin1String(table)) + list + QLatin1String(last);
}

} // namespace

void CreatePageSetTables(CDaoDatabase* db)
{
    db->Execute(TableStatement("LXPAGESET", kPageKeys, kPageColumns, " LONG)"));
    db->Execute(QStringLiteral("CREATE TABLE FIELDWIDTH(NFLAG LONG,SFIELDMODE CHAR(20),NFIELD LONG,NWIDTH LONG)"));
}

void CreateFontTable(CDaoDatabase* db)
{
    db->Execute(TableStatement("LXFONT", kFontKeys, kFontColumns, " CHAR(60))"));
}

QString PageSetColumnList(bool withKeys)
{
    return (withKeys ? QString::fromLatin1(kPageKeys) : QString()) + QString::fromLatin1(kPageColumns);
}

QString FontColumnList(bool withKeys, bool forSelect)
{
    QString list = (withKeys ? QString::fromLatin1(kFontKeys) : QString()) + QString::fromLatin1(kFontColumns);
    if (forSelect) {
        list.replace(QLatin1String("lfFaceName"), QLatin1String("rtrim(lfFaceName)"));
    }
    return list;
}
