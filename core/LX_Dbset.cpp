/*
 * Runs a recordset whose columns are chosen at run time: SetFieldCounts sizes parallel name and
 * value arrays, and DoFieldExchange ties each name to the value at the same index. Names must be
 * filled in after the counts are set, which empties them, and before the set is opened.
 */
#include "core/LX_Dbset.h"

LX_Dbset::LX_Dbset(int nLong, int nDouble, int nText, CDaoDatabase* db) : CDaoRecordset(db)
{
    SetFieldCounts(nLong, nDouble, nText, db);
}

void LX_Dbset::SetFieldCounts(int nLong, int nDouble, int nText, CDaoDatabase* db)
{
    m_pDatabase = db;
    m_nLong = nLong;
    m_nDouble = nDouble;
    m_nText = nText;
    m_longs = QList<int>(nLong, 0);
    m_doubles = QList<double>(nDouble, 0.0);
    m_texts = QStringList(nText, QString());
    m_longNames = QStringList(nLong, QString());
    m_doubleNames = QStringList(nDouble, QString());
    m_textNames = QStringList(nText, QString());
    // Must equal the number of DFX calls that DoFieldExchange makes.
    m_nFields = nLong + nDouble + nText;
    m_nDefaultType = dbOpenDynaset;
}

QString LX_Dbset::GetDefaultDBName()
{
    return {};
}

QString LX_Dbset::GetDefaultSQL()
{
    return {};
}

void LX_Dbset::DoFieldExchange(CDaoFieldExchange* pFX)
{
    for (int i = 0; i < m_nLong; ++i) {
        DFX_Long(pFX, m_longNames[i], m_longs[i]);
    }
    for (int i = 0; i < m_nDouble; ++i) {
        DFX_Double(pFX, m_doubleNames[i], m_doubles[i]);
    }
    for (int i = 0; i < m_nText; ++i) {
        DFX_Text(pFX, m_textNames[i], m_texts[i], m_nTextPrealloc);
    }
    // Only Fixup follows a fetch; the other operations must leave the texts as they stand.
    if (pFX->m_nOperation != CDaoFieldExchange::Fixup) {
        return;
    }
    for (QString& text : m_texts) {
        TrimFetchedText(text);
    }
}

void LX_Dbset::TrimFetchedText(QString& text)
{
    qsizetype n = text.size();
    // Leading blanks stay: " AB \t" ends as " AB", and a text of blanks alone becomes empty.
    while (n > 0) {
        const QChar c = text[n - 1];
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\v') && c != QLatin1Char('\f')) {
            break;
        }
        --n;
    }
    text.truncate(n);
}

QString LX_Dbset::FetchedText(const CDaoRowReader& rows, int column)
{
    QString text = QString::fromUtf8(rows.GetUtf8(column));
    TrimFetchedText(text);
    return text;
}
