/*
 * Walks the rows of a select and keeps one row of values in the declaration's order. The
 * constructor runs the select, presets each value and matches result columns to declared ones, so
 * Next only has to follow that list. ReadText compares a text's raw bytes with those of the row
 * before and leaves the value alone when they agree. That works because the row is kept between
 * calls of Next and changed nowhere else.
 */
#include "core/RecordRows.h"

#include "core/Condition.h"
#include "core/LX_Dbset.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoRecordset.h"

#include <QByteArrayView>

namespace {

// A column of the row reader as a fetch gives it.
QVariant ReaderValue(const CDaoRowReader& rows, int column)
{
    switch (rows.GetKind(column)) {
    case CDaoRowReader::Integer:
        return QVariant(rows.GetInt(column));
    case CDaoRowReader::Real:
        return QVariant(rows.GetReal(column));
    case CDaoRowReader::Text:
        return QVariant(QString::fromUtf8(rows.GetUtf8(column)));
    case CDaoRowReader::Blob:
        return QVariant(rows.GetBlob(column).toByteArray());
    default:
        return QVariant();
    }
}

void TrimText(QString& text, TextTrim trim)
{
    if (trim == TextTrim::Fetched) {
        LX_Dbset::TrimFetchedText(text);
        return;
    }
    qsizetype n = text.size();
    // Only spaces go, and the cut stops at the first other character from the end: "ab \t "
    // becomes "ab \t".
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) {
        --n;
    }
    text.truncate(n);
}

} // namespace

QString DeclaredRows::SelectSql(const TableDeclaration& table, const Condition& where, const SortOrder& order)
{
    QString sql = QStringLiteral("Select ") + table.SelectList() + QStringLiteral(" From ") + table.Name();
    if (!where.IsEmpty()) {
        sql += QLatin1Char(' ') + where.BoundWhere();
    }
    return sql + table.OrderBySql(order);
}

DeclaredRows::DeclaredRows(const TableDeclaration& table, CDaoDatabase* db, const QString& sql, const JetParams& params,
                           TextTrim trim)
    : m_rows(db, sql, params), m_trim(trim)
{
    const QList<ColumnDeclaration>& columns = table.Columns();
    m_row.reserve(columns.size());
    for (const ColumnDeclaration& c : columns) {
        // Next writes only the matched columns, so for the others these values stand through all
        // rows.
        m_row << (c.ReadsAsLong() ? QVariant(0) : c.ReadsAsDouble() ? QVariant(0.0) : QVariant(QString()));
    }
    m_bytes.resize(size_t(columns.size()));
    m_held.resize(size_t(columns.size()), false);
    for (int i = 0; i < m_rows.GetColumnCount(); ++i) {
        const int declared = table.ColumnIndex(m_rows.GetColumnName(i));
        if (declared < 0) {
            continue;
        }
        const ColumnDeclaration& c = columns[declared];
        // The kind follows the declaration, not the stored value, so a whole number in a Double
        // column still reads as a double.
        m_places.push_back({i, declared,
                            c.ReadsAsLong()     ? Place::Long
                            : c.ReadsAsDouble() ? Place::Double
                                                : Place::Text});
    }
}

bool DeclaredRows::Next()
{
    // After the last row, the values of that row stay in m_row.
    if (!m_rows.MoveNext()) {
        return false;
    }
    for (const Place& place : m_places) {
        switch (place.kind) {
        case Place::Long:
            m_row[place.declared] = DaoLongOf(ReaderValue(m_rows, place.column));
            break;
        case Place::Double:
            // Most figures are stored as reals: read them without a variant.
            m_row[place.declared] = m_rows.GetKind(place.column) == CDaoRowReader::Real
                                        ? m_rows.GetReal(place.column)
                                        : DaoDoubleOf(ReaderValue(m_rows, place.column));
            break;
        case Place::Text:
            ReadText(place);
            break;
        }
    }
    return true;
}

void DeclaredRows::ReadText(const Place& place)
{
    const size_t slot = size_t(place.declared);
    if (m_rows.GetKind(place.column) != CDaoRowReader::Text) {
        // The row's text no longer stems from m_bytes. Without this, a column holding "A", NULL,
        // "A" would match on the third row and leave the NULL's "" standing.
        m_held[slot] = false;
        QString text = DaoTextOf(ReaderValue(m_rows, place.column));
        TrimText(text, m_trim);
        m_row[place.declared] = text;
        return;
    }
    const QByteArrayView bytes = m_rows.GetUtf8(place.column);
    if (m_held[slot] && QByteArrayView(m_bytes[slot]) == bytes) {
        return; // the row before's text, still in the row
    }
    // The view belongs to the current row, so a copy of the untrimmed bytes is kept for the
    // comparison on the next one.
    m_bytes[slot] = bytes.toByteArray();
    QString text = QString::fromUtf8(bytes);
    TrimText(text, m_trim);
    m_row[place.declared] = text;
    m_held[slot] = true;
}
