#include "core/KeyHolder.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"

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

// A row as the user knows it: the kind and the row's pieces.
QString HolderRowName(const HolderName& name, const QStringList& values)
{
    QString text;
    for (qsizetype i = 0; i < name.columns.size(); ++i) {
        text += Piece(name.pieces.value(i, QStringLiteral("%1")), values.value(i));
    }
    return text.isEmpty() ? name.kind : name.kind + QStringLiteral("“") + text + QStringLiteral("”");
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
            const QString named = HolderRowName(name, set.m_texts);
            if (!names.contains(named)) {
                names << named;
            }
        }
        if (names.size() >= most || (set.IsEOF() && read < top)) {
            return names;
        }
    }
}

// A holder's names walked once in their order: the first `most` (each
// once) and how many rows name them, as its count of names.
struct WalkedNames {
    QStringList first;
    long all = 0;
};

// One statement reads the holder's distinct names in their order; only the
// first rows become texts, the others are counted as the walk passes them.
// A holder without naming columns has its kind as its one name.
WalkedNames WalkHoldingNames(CDaoDatabase* db, const HoldingRows& rows, int most)
{
    WalkedNames walked;
    if (rows.name.columns.isEmpty()) {
        walked.first = FirstHoldingNames(db, rows.table, rows.rows, rows.name, 1);
        walked.all = walked.first.size();
        return walked;
    }
    // The columns as they stand: texts compare without their trailing
    // blanks, which the names leave out, so that an index that holds them
    // gives their order.
    const QString columns = rows.name.columns.join(QLatin1Char(','));
    CDaoRowReader reader(db,
                         QStringLiteral("Select Distinct ") + columns + QStringLiteral(" From ") + rows.table +
                             QLatin1Char(' ') + rows.rows.BoundWhere() + QStringLiteral(" Order By ") + columns,
                         rows.rows.Params());
    QStringList values;
    for (; reader.MoveNext(); ++walked.all) {
        if (walked.first.size() >= most) {
            continue;
        }
        values.clear();
        for (int i = 0; i < reader.GetColumnCount(); ++i) {
            QString value = QString::fromUtf8(reader.GetUtf8(i));
            LX_Dbset::TrimFetchedText(value);
            values << value;
        }
        const QString named = HolderRowName(rows.name, values);
        if (!walked.first.contains(named)) {
            walked.first << named;
        }
    }
    return walked;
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
    // The holders that name the rows of one table alike are counted
    // together; holders of other tables or kinds name other rows.
    QList<QList<HoldingRows>> groups;
    QList<qsizetype> groupOf;
    for (const HoldingRows& rows : held) {
        if (rows.name.kind.isEmpty()) {
            groupOf << -1;
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const QList<HoldingRows>& g) { return NamesAlike(g.first(), rows); });
        if (group == groups.end()) {
            groupOf << groups.size();
            groups.append({rows});
        } else {
            groupOf << qsizetype(group - groups.begin());
            group->append(rows);
        }
    }
    // The first five names, each once, whichever places name it: of a
    // holder's first names, at most those already told are told again. A
    // holder alone in its group is walked once for its names and its
    // count; the rows of a group of several, held by any of them, are
    // counted once by the engine.
    QStringList names;
    long all = 0;
    QList<bool> counted(groups.size(), false);
    for (qsizetype h = 0; h < held.size(); ++h) {
        const HoldingRows& rows = held[h];
        const qsizetype group = groupOf[h];
        if (group < 0) {
            continue;
        }
        const int most = names.size() < kNamesTold ? kNamesTold + int(names.size()) : 0;
        QStringList named;
        try {
            if (groups[group].size() == 1) {
                const WalkedNames walked = WalkHoldingNames(db, rows, most);
                named = walked.first;
                all += walked.all;
                counted[group] = true;
            } else {
                named = FirstHoldingNames(db, rows.table, rows.rows, rows.name, most);
            }
        } catch (const CDaoException&) {
            continue;   // a table this file lacks holds nothing
        }
        for (const QString& name : named) {
            if (!names.contains(name) && names.size() < kNamesTold) {
                names << name;
            }
        }
        if (!counted[group]) {
            all += CountHoldingNames(db, groups[group]);
            counted[group] = true;
        }
    }
    if (names.isEmpty()) {
        return QString();
    }
    const QString told = names.join(QStringLiteral("、"));
    return all > kNamesTold ? told + QStringLiteral("等%1项").arg(all) : told;
}
