#include "platform/jet/CDaoStoredRow.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetValue.h"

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
        m_types.push_back(c->type);
        m_sizes.push_back(c->size);
        m_required.push_back(c->notNull);
        m_names << c->name;
    }
    m_values.resize(m_types.size());
    m_owned.resize(m_types.size());
}

bool CDaoStoredRow::StoresAs(int column, const CDaoStoredRow& other, int otherColumn) const
{
    const size_t c = size_t(column);
    const size_t o = size_t(otherColumn);
    return c < m_types.size() && o < other.m_types.size() && m_types[c] == other.m_types[o] &&
           m_sizes[c] == other.m_sizes[o] && m_required[c] == other.m_required[o];
}

CDaoStoredRow::Value& CDaoStoredRow::Next()
{
    if (m_column >= int(m_types.size())) {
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
        v.kind = Value::Real;
        v.d = stored.d;
        break;
    default:
        m_owned[size_t(column)] = stored.bytes;
        v.kind = Value::Text;
        v.text = m_owned[size_t(column)];
        break;
    }
    ++m_column;
}

void CDaoStoredRow::AddNull()
{
    const size_t c = size_t(m_column);
    if (c < m_required.size() && m_required[c]) {
        m_column = 0;
        throw CDaoException(3314, {m_names[qsizetype(c)]});
    }
    Next() = Value();
    ++m_column;
}

void CDaoStoredRow::AddInt(qint64 value)
{
    const size_t c = size_t(m_column);
    if (c < m_types.size() && m_types[c] == dbLong && value >= -2147483648LL && value <= 2147483647LL) {
        Value& v = Next();
        v.kind = Value::Int;
        v.i = value;
        ++m_column;
        return;
    }
    Next();
    try {
        Keep(m_column, CoerceToColumn(JetValue::MakeInt(value), m_types[c], m_sizes[c]));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoStoredRow::AddReal(double value)
{
    const size_t c = size_t(m_column);
    if (c < m_types.size() && m_types[c] == dbDouble) {
        Value& v = Next();
        v.kind = Value::Real;
        v.d = value;
        ++m_column;
        return;
    }
    Next();
    try {
        Keep(m_column, CoerceToColumn(JetValue::MakeReal(value), m_types[c], m_sizes[c]));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoStoredRow::AddUtf8(QByteArrayView text)
{
    Next();
    const size_t c = size_t(m_column);
    if (m_checks == AlreadyChecked && (m_types[c] == dbText || m_types[c] == dbMemo)) {
        // Stored as when it was checked: a fixed-width text without its trailing blanks.
        QByteArrayView kept = text;
        if (m_types[c] == dbText) {
            while (!kept.isEmpty() && kept.back() == ' ') {
                kept.chop(1);
            }
        }
        Value& v = m_values[c];
        v = Value();
        v.kind = Value::Text;
        v.text = kept;
        ++m_column;
        return;
    }
    try {
        const int n = StoredTextLength(text.data() ? text.data() : "", int(text.size()), m_types[c], m_sizes[c]);
        if (n >= 0) {
            Value& v = m_values[c];
            v = Value();
            v.kind = Value::Text;
            v.text = text.first(n);
            ++m_column;
            return;
        }
        Keep(m_column, CoerceToColumn(JetValue::MakeText(text.toByteArray()), m_types[c], m_sizes[c]));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoStoredRow::Skip()
{
    Next() = Value();
    ++m_column;
}

void CDaoStoredRow::EndRow()
{
    if (m_column != int(m_types.size())) {
        const int missing = int(m_types.size()) - m_column;
        m_column = 0;
        throw CDaoException(3061, {QString::number(missing)});
    }
    m_column = 0;
}
