/*
 * Converts one row's values to the form their columns store, and writes nothing. The constructor
 * looks up the columns; each Add call then fills the slot at m_column and moves it on, and EndRow
 * sets it back to the start. Values that can be held as they come are taken inline in the header,
 * and the rest pass through the Convert methods to CoerceToColumn and Keep. A refused value also
 * sets m_column back to the first column, so the caller must begin the row again.
 */
#include "platform/jet/CDaoStoredRow.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetValue.h"

#include <cmath>

CDaoStoredRow::CDaoStoredRow(CDaoDatabase* db, const QString& table, const QStringList& columns, Checks checks)
    : m_checks(checks)
{
    const JetTable* t = db->Connection()->FindTable(table);
    if (!t) {
        throw CDaoException(3078, {table});
    }
    m_table = t->name;
    for (const QString& name : columns) {
        const JetColumn* c = t->FindColumn(name);
        if (!c) {
            throw CDaoException(3265);
        }
        Column column;
        column.type = c->type;
        column.size = c->size;
        column.required = c->notNull;
        // AddUtf8 tests for kind >= Text, so the two text kinds must stay last in the enum.
        column.kind = c->type == dbLong     ? Column::Long
                      : c->type == dbDouble ? Column::Double
                      : c->type == dbMemo   ? Column::Text
                      : c->type == dbText   ? Column::FixedText
                                            : Column::Other;
        m_columns.push_back(column);
        m_names << c->name;
    }
    m_values.resize(m_columns.size());
    m_owned.resize(m_columns.size());
}

CDaoStoredRow::Value& CDaoStoredRow::Next()
{
    // A value too many drops the row too: with two columns, the third value throws 3061 with 0
    // missing.
    if (m_column >= ColumnCount()) {
        m_column = 0;
        throw CDaoException(3061, {QStringLiteral("0")});
    }
    return m_values[size_t(m_column)];
}

void CDaoStoredRow::Keep(int column, const JetValue& stored)
{
    Value& v = m_values[size_t(column)];
    v = Value();
    switch (stored.kind) {
    case JetValue::Null:
        break;
    case JetValue::Int:
        v.kind = Value::Int;
        v.i = stored.i;
        break;
    case JetValue::Real:
        // Rows come from files made elsewhere: an amount no column of an
        // accounting file can mean (an infinity, not a number) is refused.
        if (!std::isfinite(stored.d)) {
            throw CDaoException(3349);
        }
        v.kind = Value::Real;
        v.d = stored.d;
        break;
    default:
        // The value's text is only a view, so the converted bytes are kept in m_owned, where they
        // last until this column is converted again.
        m_owned[size_t(column)] = stored.bytes;
        v.kind = Value::Text;
        v.text = m_owned[size_t(column)];
        break;
    }
    ++m_column;
}

void CDaoStoredRow::AddNull()
{
    // A full row has no column to test here; it falls through to Next, which throws.
    const size_t c = size_t(m_column);
    if (c < m_columns.size() && m_columns[c].required) {
        m_column = 0;
        throw CDaoException(3314, {m_names[qsizetype(c)]});
    }
    Next() = Value();
    ++m_column;
}

void CDaoStoredRow::ConvertInt(qint64 value)
{
    // Called only for its check that a column is left, which makes the index below valid.
    Next();
    const Column& column = m_columns[size_t(m_column)];
    try {
        Keep(m_column, CoerceToColumn(JetValue::MakeInt(value), column.type, column.size));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoStoredRow::ConvertReal(double value)
{
    Next();
    const Column& column = m_columns[size_t(m_column)];
    try {
        Keep(m_column, CoerceToColumn(JetValue::MakeReal(value), column.type, column.size));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoStoredRow::ConvertUtf8(QByteArrayView text)
{
    Next();
    const size_t c = size_t(m_column);
    const Column& column = m_columns[c];
    try {
        // A result of 0 or more means the column stores the first n bytes unchanged, so a view of
        // the caller's bytes is enough: 2 for a text of four bytes keeps its first two. A negative
        // result sends the text through the copying conversion.
        const int n = StoredTextLength(text.data() ? text.data() : "", int(text.size()), column.type, column.size);
        if (n >= 0) {
            Value& v = m_values[c];
            v = Value();
            v.kind = Value::Text;
            v.text = text.first(n);
            ++m_column;
            return;
        }
        Keep(m_column, CoerceToColumn(JetValue::MakeText(text.toByteArray()), column.type, column.size));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoStoredRow::Unfinished()
{
    // Counted before m_column is cleared: one value given for three columns reports 2.
    const int missing = ColumnCount() - m_column;
    m_column = 0;
    throw CDaoException(3061, {QString::number(missing)});
}
