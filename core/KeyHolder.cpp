#include "core/KeyHolder.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoException.h"

#include <algorithm>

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

// The naming columns of a holder as its selects read them.
struct ShownColumns {
    QString select;   // "RTrim(TT) As Shown0,RTrim(CER) As Shown1"
    QStringList aliases;
};

ShownColumns Shown(const HolderName& name)
{
    ShownColumns shown;
    QStringList select;
    for (qsizetype i = 0; i < name.columns.size(); ++i) {
        shown.aliases << QStringLiteral("Shown%1").arg(i);
        select << QStringLiteral("RTrim(%1) As %2").arg(name.columns[i], shown.aliases.last());
    }
    shown.select = select.join(QLatin1Char(','));
    return shown;
}

// The first of the rows the condition selects, each as the user knows it
// (each name once, in the order of the naming columns): at most `most`
// names, read as few rows as give them.
QStringList FirstHoldingNames(CDaoDatabase* db, const QString& table, const Condition& rows, const HolderName& name,
                              int most)
{
    if (name.kind.isEmpty() || most <= 0) {
        return {};
    }
    const QString from = QStringLiteral(" From ") + table + QLatin1Char(' ') + rows.BoundWhere();
    if (name.columns.isEmpty()) {
        return SelectLong(db, QStringLiteral("Select Count(*)") + from, rows.Params()) > 0 ? QStringList{name.kind}
                                                                                          : QStringList();
    }
    const ShownColumns shown = Shown(name);
    // Rows whose values differ may read alike ("" and NULL): then more are read.
    for (int top = most;; top *= 2) {
        LX_Dbset set(0, 0, int(shown.aliases.size()), db);
        set.m_textNames = shown.aliases;
        set.Open(dbOpenSnapshot,
                 QStringLiteral("Select Distinct Top %1 ").arg(top) + shown.select + from + QStringLiteral(" Order By ") +
                     shown.aliases.join(QLatin1Char(',')),
                 0, rows.Params());
        QStringList names;
        int read = 0;
        for (; !set.IsEOF() && names.size() < most; set.MoveNext(), ++read) {
            QString text;
            for (qsizetype i = 0; i < name.columns.size(); ++i) {
                text += Piece(name.pieces.value(i, QStringLiteral("%1")), set.m_texts.value(int(i)));
            }
            const QString named = text.isEmpty() ? name.kind : name.kind + QStringLiteral("“") + text + QStringLiteral("”");
            if (!names.contains(named)) {
                names << named;
            }
        }
        if (names.size() >= most || (set.IsEOF() && read < top)) {
            return names;
        }
    }
}

// How many names the rows of the holders give, the holders being of one
// table and naming its rows alike: a row that several of them hold (a card
// holding the account in two columns) counts once. A table the file lacks
// holds nothing.
long CountHoldingNames(CDaoDatabase* db, const QList<HoldingRows>& alike)
{
    const HoldingRows& first = alike.first();
    QList<Condition> conditions;
    for (const HoldingRows& rows : alike) {
        conditions << rows.rows;
    }
    const Condition held = conditions.size() == 1 ? conditions.first() : Condition::AnyOf(conditions);
    const QString from = QStringLiteral(" From ") + first.table + QLatin1Char(' ') + held.BoundWhere();
    try {
        if (first.name.columns.isEmpty()) {
            return SelectLong(db, QStringLiteral("Select Count(*)") + from, held.Params()) > 0 ? 1 : 0;
        }
        return SelectLong(db,
                          QStringLiteral("Select Count(*) From (Select Distinct ") + Shown(first.name).select + from +
                              QStringLiteral(") As Held"),
                          held.Params());
    } catch (const CDaoException&) {
        return 0;
    }
}

bool NamesAlike(const HoldingRows& a, const HoldingRows& b)
{
    return a.table.trimmed().compare(b.table.trimmed(), Qt::CaseInsensitive) == 0 && a.name.kind == b.name.kind &&
           a.name.columns == b.name.columns && a.name.pieces == b.name.pieces;
}

} // namespace

QString NameHoldingRow(CDaoDatabase* db, const QString& table, const Condition& rows, const HolderName& name)
{
    return FirstHoldingNames(db, table, rows, name, 1).value(0);
}

QString NameHolders(CDaoDatabase* db, const QList<HoldingRows>& held)
{
    // The first five names, each once, whichever places name it: of a
    // holder's first names, at most those already told are told again.
    QStringList names;
    for (const HoldingRows& rows : held) {
        if (names.size() >= kNamesTold) {
            break;
        }
        QStringList named;
        try {
            named = FirstHoldingNames(db, rows.table, rows.rows, rows.name, kNamesTold + int(names.size()));
        } catch (const CDaoException&) {
            continue;   // a table this file lacks holds nothing
        }
        for (const QString& name : named) {
            if (!names.contains(name) && names.size() < kNamesTold) {
                names << name;
            }
        }
    }
    if (names.isEmpty()) {
        return QString();
    }
    // All of them counted by the engine, the holders that name the rows of
    // one table alike together; holders of other tables or kinds name other rows.
    QList<QList<HoldingRows>> groups;
    for (const HoldingRows& rows : held) {
        if (rows.name.kind.isEmpty()) {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const QList<HoldingRows>& g) { return NamesAlike(g.first(), rows); });
        if (group == groups.end()) {
            groups.append({rows});
        } else {
            group->append(rows);
        }
    }
    long all = 0;
    for (const QList<HoldingRows>& group : groups) {
        all += CountHoldingNames(db, group);
    }
    const QString told = names.join(QStringLiteral("、"));
    return all > kNamesTold ? told + QStringLiteral("等%1项").arg(all) : told;
}
