#pragma once
// What a query selects, for comparing with expected rows.
#include "core/LX_Dbset.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;

namespace lxtest {

// Each row of a query of `texts` text columns as the columns joined by '|'.
inline QStringList Rows(CDaoDatabase* db, const QString& sql, int texts)
{
    LX_Dbset set(0, 0, texts, db);
    for (int i = 0; i < texts; ++i) {
        set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
    }
    set.Open(dbOpenDynaset, sql);
    QStringList rows;
    while (!set.IsEOF()) {
        rows.append(set.m_texts.join(QLatin1Char('|')));
        set.MoveNext();
    }
    return rows;
}

} // namespace lxtest
