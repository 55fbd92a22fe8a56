#pragma once
// A recordset whose result columns are bound at run time by name to three
// value arrays: longs, doubles and texts, bound in that order. A computed
// column is bound by its alias (unaliased, the engine names it "Expr" +
// (1000 + position in the select list), which only a one-value select
// relies on); texts are read whole and lose their trailing white space after
// every fetch; a NULL reads as AFX_RFX_LONG_PSEUDO_NULL,
// AFX_RFX_DOUBLE_PSEUDO_NULL or "".
//
//   LX_Dbset set(1, 0, 1, db);
//   set.m_longNames[0] = "CLAS"; set.m_textNames[0] = "Name";
//   set.Open(dbOpenDynaset, "Select CLAS,Rtrim(NA) As Name From SUBT");
//   while (!set.IsEOF()) { ... set.m_longs[0] ... set.MoveNext(); }
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/CDaoRowReader.h"

#include <QList>
#include <QString>
#include <QStringList>

class LX_Dbset : public CDaoRecordset {
public:
    LX_Dbset(int nLong, int nDouble, int nText, CDaoDatabase* db);

    // Resizes the value and name arrays, zeroes the values and empties the names.
    void SetFieldCounts(int nLong, int nDouble, int nText, CDaoDatabase* db);

    QString GetDefaultDBName() override;
    QString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // What every fetch does to a text: drops its trailing white space.
    static void TrimFetchedText(QString& text);
    // A text column of a forward-only walk, read as a fetch reads it.
    static QString FetchedText(const CDaoRowReader& rows, int column);

    int m_nLong = 0;
    int m_nDouble = 0;
    int m_nText = 0;
    int m_nTextPrealloc = 255;
    QList<int> m_longs;
    QList<double> m_doubles;
    QStringList m_texts;
    QStringList m_longNames;
    QStringList m_doubleNames;
    QStringList m_textNames;
};
