#include "core/KeyHolder.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoException.h"

#include <limits>

namespace {

// The holders a refusal names before it counts the rest.
constexpr int kNamesTold = 5;

QString Piece(const QString& piece, const QString& value)
{
    const qsizetype bar = piece.indexOf(QLatin1Char('|'));
    if (value.isEmpty()) {
        return bar < 0 ? QString() : piece.mid(bar + 1);
    }
    return (bar < 0 ? piece : piece.left(bar)).arg(value);
}

} // namespace

namespace {

// The rows the condition selects, each as the user knows it (each name
// once, in the order of the naming columns); at most `most` names, all of
// them counted in `count`.
QStringList NameHoldingRows(CDaoDatabase* db, const QString& table, const Condition& rows, const HolderName& name,
                            int most, int& count)
{
    count = 0;
    if (name.kind.isEmpty()) {
        return {};
    }
    const QString from = QStringLiteral(" From ") + table + QLatin1Char(' ') + rows.BoundWhere();
    if (name.columns.isEmpty()) {
        if (SelectLong(db, QStringLiteral("Select Count(*)") + from, rows.Params()) <= 0) {
            return {};
        }
        count = 1;
        return {name.kind};
    }
    QStringList select;
    QStringList aliases;
    for (qsizetype i = 0; i < name.columns.size(); ++i) {
        aliases << QStringLiteral("Shown%1").arg(i);
        select << QStringLiteral("RTrim(%1) As %2").arg(name.columns[i], aliases.last());
    }
    LX_Dbset set(0, 0, int(select.size()), db);
    set.m_textNames = aliases;
    set.Open(dbOpenSnapshot,
             QStringLiteral("Select Distinct ") + select.join(QLatin1Char(',')) + from + QStringLiteral(" Order By ") +
                 aliases.join(QLatin1Char(',')),
             0, rows.Params());
    QStringList names;
    for (; !set.IsEOF(); set.MoveNext()) {
        QString shown;
        for (qsizetype i = 0; i < name.columns.size(); ++i) {
            shown += Piece(name.pieces.value(i, QStringLiteral("%1")), set.m_texts.value(int(i)));
        }
        const QString named = shown.isEmpty() ? name.kind : name.kind + QStringLiteral("“") + shown + QStringLiteral("”");
        if (names.contains(named)) {
            continue;
        }
        ++count;
        if (names.size() < most) {
            names << named;
        }
    }
    return names;
}

} // namespace

QString NameHoldingRow(CDaoDatabase* db, const QString& table, const Condition& rows, const HolderName& name)
{
    int count = 0;
    return NameHoldingRows(db, table, rows, name, 1, count).value(0);
}

QString NameHolders(CDaoDatabase* db, const QList<HoldingRows>& held)
{
    // Every holding row named once, whichever places name it.
    QStringList names;
    for (const HoldingRows& rows : held) {
        QStringList named;
        int found = 0;
        try {
            named = NameHoldingRows(db, rows.table, rows.rows, rows.name, std::numeric_limits<int>::max(), found);
        } catch (const CDaoException&) {
            continue;   // a table this file lacks holds nothing
        }
        for (const QString& name : named) {
            if (!names.contains(name)) {
                names << name;
            }
        }
    }
    const QString told = names.mid(0, kNamesTold).join(QStringLiteral("、"));
    return names.size() > kNamesTold ? told + QStringLiteral("等%1项").arg(names.size()) : told;
}
