/*
 * Builds the text of an insert that copies one declared table into another. It first checks the
 * given values against the target, then walks the target's columns in order, so the values line up
 * with the column list from SelectList.
 */
#include "core/TableCopy.h"

#include "platform/jet/CDaoException.h"

#include <QStringList>

QString InsertSelectSql(const TableDeclaration& into, const TableDeclaration& from,
                        const QList<ColumnSource>& given)
{
    for (const ColumnSource& g : given) {
        if (into.ColumnIndex(g.column) < 0) {
            throw CDaoException(3265).WithStatement(g.column);
        }
    }
    QStringList values;
    for (const ColumnDeclaration& c : into.Columns()) {
        const ColumnSource* own = nullptr;
        // The loop runs to the end, so of two values given for one column the later wins.
        for (const ColumnSource& g : given) {
            if (c.name.compare(g.column, Qt::CaseInsensitive) == 0) {
                own = &g;
            }
        }
        if (own) {
            values << own->value;
        } else if (const int at = from.ColumnIndex(c.name); at >= 0) {
            // For a target with columns a,b, a source with b,c and the value c given for a, the
            // result is "Insert Into T(a,b) Select c,b From S".
            values << from.Columns()[at].name;
        } else {
            throw CDaoException(3265).WithStatement(c.name);
        }
    }
    return QStringLiteral("Insert Into ") + into.Name() + QLatin1Char('(') + into.SelectList() + QStringLiteral(") Select ") +
           values.join(QLatin1Char(',')) + QStringLiteral(" From ") + from.Name();
}
