/*
 * Holds a query's whole result in memory and moves a position over it, copying the current row
 * into the bound members of a derived class. Open runs the query, then calls DoFieldExchange once
 * to bind names to columns and, if there are rows, again to read the first one; each move to a row
 * repeats the reading pass. Both passes go through the DFX functions, which reach their cell by
 * BoundCell and ColumnOf. Columns are matched by the order of the calls, so DoFieldExchange must
 * make the same calls in the same order each time.
 */
#include "platform/jet/CDaoRecordset.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetValue.h"

#include <QByteArrayView>

#include <cmath>
#include <string_view>

namespace {

// A number read from a stored text, as a bound number field reads it.
double NumberOfText(QByteArrayView text)
{
    double out = 0;
    if (ParseNumericText(std::string_view(text.data(), size_t(text.size())), out)) {
        return out;
    }
    throw CDaoException(3421);
}

// Takes the integer, real and text kinds; any other, such as a byte array, throws 3421.
double NumberOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        return double(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        return NumberOfText(v.toString().toUtf8());
    default:
        break;
    }
    throw CDaoException(3421);
}

QString TextOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        return QString::fromLatin1(NumberText(qint64(v.toLongLong())));
    case QMetaType::Double:
        return QString::fromLatin1(NumberText(v.toDouble()));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int LongOfNumber(double number)
{
    const double x = RoundHalfEven(number);
    // Tested after rounding, so 2147483647.4 still fits. Written as a negated condition so that a
    // NaN, which fails every comparison, throws too instead of reaching the cast.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) {
        throw CDaoException(3349);
    }
    return int(x);
}

// Integers are checked as integers, with no detour over double and its rounding.
int LongOfInteger(qint64 x)
{
    if (x < INT32_MIN || x > INT32_MAX) {
        throw CDaoException(3349);
    }
    return int(x);
}

} // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* db) : m_pDatabase(db) {}

CDaoRecordset::~CDaoRecordset()
{
    Close();
}

QString CDaoRecordset::GetDefaultDBName()
{
    return {};
}

QString CDaoRecordset::GetDefaultSQL()
{
    return {};
}

void CDaoRecordset::DoFieldExchange(CDaoFieldExchange*) {}

void CDaoRecordset::Open(int nOpenType, const QString& sql, int nOptions)
{
    Open(nOpenType, sql, nOptions, {});
}

void CDaoRecordset::Open(int nOpenType, const QString& sql, int nOptions, const JetParams& params)
{
    Q_UNUSED(nOpenType);
    Q_UNUSED(nOptions);
    // An open recordset must be closed before it is opened again.
    if (m_open) {
        throw CDaoException(3219);
    }
    if (!m_pDatabase || !m_pDatabase->IsOpen()) {
        throw CDaoException(3219);
    }
    const QString statement = sql.isEmpty() ? GetDefaultSQL() : sql;
    m_set = m_pDatabase->Connection()->Query(statement, params);
    m_columns = m_set.columns;
    m_rows = m_set.rows;
    // Rows count from 0; -1 stands for no current row in an empty result.
    m_pos = m_rows > 0 ? 0 : -1;
    m_visited = m_rows > 0 ? 1 : 0;
    m_bound.clear();
    // Set before the exchange, so that a DoFieldExchange that calls an accessor guarded by Require
    // does not fail.
    m_open = true;
    try {
        CDaoFieldExchange fx;
        fx.m_prs = this;
        fx.m_nOperation = CDaoFieldExchange::BindFieldToColumn;
        // Binds even when there are no rows, so a field name the result lacks throws 3265 here and
        // not at some later move.
        DoFieldExchange(&fx);
        if (m_rows > 0) {
            Fetch();
        }
    } catch (...) {
        // A failed binding or first read leaves the recordset closed, ready for another Open.
        Close();
        throw;
    }
}

// May be called repeatedly, and the destructor does so. The members bound by a derived class keep
// their last values.
void CDaoRecordset::Close()
{
    m_open = false;
    m_set.Clear();
    m_bound.clear();
    m_columns = m_rows = 0;
    m_pos = -1;
    m_visited = 0;
}

void CDaoRecordset::Require() const
{
    if (!m_open) {
        throw CDaoException(3219);
    }
}

bool CDaoRecordset::IsEOF() const
{
    // With 3 rows the positions run from 0 to 2, 3 is past the end and -1 before the start. An
    // empty result is at both ends at once.
    return m_rows == 0 || m_pos >= m_rows;
}

bool CDaoRecordset::IsBOF() const
{
    return m_rows == 0 || m_pos < 0;
}

void CDaoRecordset::Fetch()
{
    // The furthest row reached, counted from 1: with 5 rows it is 1 after Open, 2 after MoveNext,
    // still 2 after MoveFirst and 5 after MoveLast.
    m_visited = std::max(m_visited, m_pos + 1);
    CDaoFieldExchange fx;
    fx.m_prs = this;
    fx.m_nOperation = CDaoFieldExchange::Fixup;
    DoFieldExchange(&fx);
}

void CDaoRecordset::MoveNext()
{
    Require();
    if (IsEOF()) {
        throw CDaoException(3021);
    }
    // Stepping past the last row is allowed once and reads nothing, so the bound members still
    // hold the last row; a further call throws 3021. From before the first row it leads to row 0.
    ++m_pos;
    if (m_pos < m_rows) {
        Fetch();
    }
}

void CDaoRecordset::MovePrev()
{
    Require();
    if (IsBOF()) {
        throw CDaoException(3021);
    }
    --m_pos;
    if (m_pos >= 0) {
        Fetch();
    }
}

void CDaoRecordset::MoveFirst()
{
    Require();
    if (m_rows == 0) {
        throw CDaoException(3021);
    }
    m_pos = 0;
    Fetch();
}

void CDaoRecordset::MoveLast()
{
    Require();
    if (m_rows == 0) {
        throw CDaoException(3021);
    }
    m_pos = m_rows - 1;
    Fetch();
}

QString CDaoRecordset::GetFieldName(int index) const
{
    Require();
    if (index < 0 || index >= m_columns) {
        throw CDaoException(3265);
    }
    return m_set.names[index];
}

size_t CDaoRecordset::Cell(int column) const
{
    // Past either end there is no current row to read from, hence 3021 although the recordset is
    // open.
    if (m_pos < 0 || m_pos >= m_rows) {
        throw CDaoException(3021);
    }
    return m_set.CellAt(m_pos, column);
}

QVariant CDaoRecordset::GetFieldValue(int index) const
{
    Require();
    if (index < 0 || index >= m_columns) {
        throw CDaoException(3265);
    }
    return m_set.ValueOf(Cell(index));
}

QVariant CDaoRecordset::GetFieldValue(const QString& name) const
{
    Require();
    for (int i = 0; i < m_columns; ++i) {
        // The first column of that name wins, in any letter case; ColumnOf looks names up the same
        // way.
        if (m_set.names[i].compare(name, Qt::CaseInsensitive) == 0) {
            return m_set.ValueOf(Cell(i));
        }
    }
    throw CDaoException(3265);
}

// The binding pass records the column found and returns -1, meaning there is nothing to read yet.
// The reading pass ignores the name and takes the next recorded column.
int CDaoRecordset::ColumnOf(CDaoFieldExchange* pFX, const QString& name)
{
    if (pFX->m_nOperation == CDaoFieldExchange::BindFieldToColumn) {
        int found = -1;
        for (int i = 0; i < m_columns; ++i) {
            if (m_set.names[i].compare(name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            throw CDaoException(3265);
        }
        m_bound.push_back(found);
        ++pFX->m_nField;
        return -1;
    }
    // at() throws if the reading pass makes more calls than were bound.
    return m_bound.at(size_t(pFX->m_nField++));
}

int DaoLongOf(const QVariant& v)
{
    // A null has no int of its own, so the pseudo-null constant stands for it and callers must
    // test for that value.
    if (v.isNull()) {
        return AFX_RFX_LONG_PSEUDO_NULL;
    }
    if (v.metaType().id() == QMetaType::LongLong) {
        return LongOfInteger(v.toLongLong());
    }
    return LongOfNumber(NumberOf(v));
}

double DaoDoubleOf(const QVariant& v)
{
    return v.isNull() ? AFX_RFX_DOUBLE_PSEUDO_NULL : NumberOf(v);
}

QString DaoTextOf(const QVariant& v)
{
    return v.isNull() ? QString() : TextOf(v);
}

const JetRows* CDaoRecordset::BoundCell(CDaoFieldExchange* pFX, const QString& name, size_t& cell)
{
    // A null result marks the binding pass: the DFX functions then return and leave the member as
    // it was.
    const int column = ColumnOf(pFX, name);
    if (column < 0) {
        return nullptr;
    }
    cell = Cell(column);
    return &m_set;
}

// The bound fields read the compact cells straight, as the functions above
// read the same values as QVariants.
void DFX_Long(CDaoFieldExchange* pFX, const QString& name, int& value)
{
    size_t cell = 0;
    const JetRows* rows = pFX->m_prs->BoundCell(pFX, name, cell);
    if (!rows) {
        return;
    }
    const JetRows& set = *rows;
    switch (set.KindOf(cell)) {
    case JetRows::Null:
        value = AFX_RFX_LONG_PSEUDO_NULL;
        break;
    case JetRows::Integer:
        value = LongOfInteger(set.IntegerOf(cell));
        break;
    case JetRows::Real:
        value = LongOfNumber(set.RealOf(cell));
        break;
    case JetRows::Text:
        // A text goes through double and is then rounded: "12.4" becomes 12. A text that is no
        // number throws 3421, and one out of range 3349.
        value = LongOfNumber(NumberOfText(set.BytesOf(cell)));
        break;
    default:
        throw CDaoException(3421);
    }
}

void DFX_Double(CDaoFieldExchange* pFX, const QString& name, double& value)
{
    size_t cell = 0;
    const JetRows* rows = pFX->m_prs->BoundCell(pFX, name, cell);
    if (!rows) {
        return;
    }
    const JetRows& set = *rows;
    switch (set.KindOf(cell)) {
    case JetRows::Null:
        value = AFX_RFX_DOUBLE_PSEUDO_NULL;
        break;
    case JetRows::Integer:
        // No range check as in DFX_Long, but integers beyond 2^53 may lose their last digits in a
        // double.
        value = double(set.IntegerOf(cell));
        break;
    case JetRows::Real:
        value = set.RealOf(cell);
        break;
    case JetRows::Text:
        value = NumberOfText(set.BytesOf(cell));
        break;
    default:
        throw CDaoException(3421);
    }
}

void DFX_Text(CDaoFieldExchange* pFX, const QString& name, QString& value, int nPreAllocSize)
{
    Q_UNUSED(nPreAllocSize); // texts are read whole
    size_t cell = 0;
    const JetRows* rows = pFX->m_prs->BoundCell(pFX, name, cell);
    if (!rows) {
        return;
    }
    const JetRows& set = *rows;
    switch (set.KindOf(cell)) {
    case JetRows::Null:
        // A null string, which isNull() tells from an empty one.
        value = QString();
        break;
    case JetRows::Integer:
        value = QString::fromLatin1(NumberText(set.IntegerOf(cell)));
        break;
    case JetRows::Real:
        value = QString::fromLatin1(NumberText(set.RealOf(cell)));
        break;
    default:
        // Unlike the number fields, a text field refuses no kind: whatever is left is read as
        // UTF-8 bytes.
        value = QString::fromUtf8(set.BytesOf(cell));
        break;
    }
}
