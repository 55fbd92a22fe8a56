#include "core/KeyHolder.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoException.h"

namespace {

constexpr int kNamesTold = 3;

QString Piece(const QString& piece, const QString& value)
{
    const qsizetype bar = piece.indexOf(QLatin1Char('|'));
    if (value.isEmpty()) {
        return bar < 0 ? QString() : piece.mid(bar + 1);
    }
    return (bar < 0 ? piece : piece.left(bar)).arg(value);
}

} // namespace

QString NameHoldingRow(CDaoDatabase* db, const QString& table, const Condition& rows, const HolderName& name)
{
    if (name.kind.isEmpty()) {
        return QString();
    }
    const QString from = QStringLiteral(" From ") + table + QLatin1Char(' ') + rows.BoundWhere();
    if (name.columns.isEmpty()) {
        return SelectLong(db, QStringLiteral("Select Count(*)") + from, rows.Params()) > 0 ? name.kind : QString();
    }
    QStringList select;
    QStringList aliases;
    for (qsizetype i = 0; i < name.columns.size(); ++i) {
        aliases << QStringLiteral("Shown%1").arg(i);
        select << QStringLiteral("RTrim(%1) As %2").arg(name.columns[i], aliases.last());
    }
    LX_Dbset set(0, 0, int(select.size()), db);
    set.m_textNames = aliases;
    set.Open(dbOpenSnapshot, QStringLiteral("Select TOP 1 ") + select.join(QLatin1Char(',')) + from, 0, rows.Params());
    if (set.IsEOF()) {
        return QString();
    }
    QString shown;
    for (qsizetype i = 0; i < name.columns.size(); ++i) {
        shown += Piece(name.pieces.value(i, QStringLiteral("%1")), set.m_texts.value(int(i)));
    }
    return shown.isEmpty() ? name.kind : name.kind + QStringLiteral("“") + shown + QStringLiteral("”");
}

QString NameHolders(CDaoDatabase* db, const QList<HoldingRows>& held)
{
    QStringList names;
    for (const HoldingRows& rows : held) {
        QString name;
        try {
            name = NameHoldingRow(db, rows.table, rows.rows, rows.name);
        } catch (const CDaoException&) {
            continue;   // a table this file lacks holds nothing
        }
        if (name.isEmpty() || names.contains(name)) {
            continue;
        }
        if (names.size() == kNamesTold) {
            return names.join(QStringLiteral("、")) + QStringLiteral("等");
        }
        names << name;
    }
    return names.join(QStringLiteral("、"));
}
