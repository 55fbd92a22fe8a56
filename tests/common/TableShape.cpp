#include "tests/common/TableShape.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoTableDef.h"

#include <QStringList>

namespace lxtest {

QString TableShape(CDaoDatabase& db, const QString& table)
{
    QStringList lines;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        if (info.m_strName.compare(table, Qt::CaseInsensitive) == 0) {
            lines << QStringLiteral("table %1").arg(info.m_strName);
        }
    }
    if (lines.isEmpty()) {
        return {};
    }
    CDaoTableDef def(&db);
    def.Open(table);
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo f;
        def.GetFieldInfo(i, f);
        lines << QStringLiteral("column %1 %2 type %3 size %4 attributes %5")
                     .arg(f.m_nOrdinalPosition)
                     .arg(f.m_strName)
                     .arg(f.m_nType)
                     .arg(f.m_lSize)
                     .arg(f.m_lAttributes);
    }
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo x;
        def.GetIndexInfo(i, x);
        lines << QStringLiteral("index %1 (%2)%3%4")
                     .arg(x.m_strName, x.m_fields.join(QLatin1Char(',')),
                          x.m_bUnique ? QStringLiteral(" unique") : QString(),
                          x.m_bPrimary ? QStringLiteral(" primary") : QString());
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList ShapeInAnyOrder(CDaoDatabase& db, const QString& table)
{
    QStringList lines = TableShape(db, table).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("column "))) {
            line = QStringLiteral("column ") + line.section(QLatin1Char(' '), 2);
        }
    }
    lines.sort();
    return lines;
}

} // namespace lxtest
