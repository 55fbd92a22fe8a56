#include "platform/jet/CDaoRecordset.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetValue.h"

#include <cmath>

namespace {

double NumberOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        return double(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        const QByteArray text = v.toString().toUtf8();
        double out = 0;
        if (ParseNumericText(std::string_view(text.constData(), size_t(text.size())), out)) {
            return out;
        }
        break;
    }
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
    if (m_open) {
        throw CDaoException(3219);
    }
    if (!m_pDatabase || !m_pDatabase->IsOpen()) {
        throw CDaoException(3219);
    }
    const QString statement = sql.isEmpty() ? GetDefaultSQL() : sql;
    JetRows rows = m_pDatabase->Connection()->Query(statement, params);
    m_names = std::move(rows.names);
    m_cells = std::move(rows.cells);
    m_columns = rows.columns;
    m_rows = rows.rows;
    m_pos = m_rows > 0 ? 0 : -1;
    m_visited = m_rows > 0 ? 1 : 0;
    m_bound.clear();
    m_open = true;
    try {
        CDaoFieldExchange fx;
        fx.m_prs = this;
        fx.m_nOperation = CDaoFieldExchange::BindFieldToColumn;
        DoFieldExchange(&fx);
        if (m_rows > 0) {
            Fetch();
        }
    } catch (...) {
        Close();
        throw;
    }
}

void CDaoRecordset::Close()
{
    m_open = false;
    m_names.clear();
    m_cells.clear();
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
    return m_rows == 0 || m_pos >= m_rows;
}

bool CDaoRecordset::IsBOF() const
{
    return m_rows == 0 || m_pos < 0;
}

void CDaoRecordset::Fetch()
{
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
    return m_names[index];
}

const QVariant& CDaoRecordset::Cell(int column) const
{
    if (m_pos < 0 || m_pos >= m_rows) {
        throw CDaoException(3021);
    }
    return m_cells[size_t(m_pos) * size_t(m_columns) + size_t(column)];
}

QVariant CDaoRecordset::GetFieldValue(int index) const
{
    Require();
    if (index < 0 || index >= m_columns) {
        throw CDaoException(3265);
    }
    return Cell(index);
}

QVariant CDaoRecordset::GetFieldValue(const QString& name) const
{
    Require();
    for (int i = 0; i < m_columns; ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
            return Cell(i);
        }
    }
    throw CDaoException(3265);
}

int CDaoRecordset::ColumnOf(CDaoFieldExchange* pFX, const QString& name)
{
    if (pFX->m_nOperation == CDaoFieldExchange::BindFieldToColumn) {
        int found = -1;
        for (int i = 0; i < m_columns; ++i) {
            if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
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
    return m_bound.at(size_t(pFX->m_nField++));
}

int DaoLongOf(const QVariant& v)
{
    if (v.isNull()) {
        return AFX_RFX_LONG_PSEUDO_NULL;
    }
    if (v.metaType().id() == QMetaType::LongLong) {
        const qint64 x = v.toLongLong();
        if (x < INT32_MIN || x > INT32_MAX) {
            throw CDaoException(3349);
        }
        return int(x);
    }
    const double x = RoundHalfEven(NumberOf(v));
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) {
        throw CDaoException(3349);
    }
    return int(x);
}

double DaoDoubleOf(const QVariant& v)
{
    return v.isNull() ? AFX_RFX_DOUBLE_PSEUDO_NULL : NumberOf(v);
}

QString DaoTextOf(const QVariant& v)
{
    return v.isNull() ? QString() : TextOf(v);
}

void DFX_Long(CDaoFieldExchange* pFX, const QString& name, int& value)
{
    const int column = pFX->m_prs->ColumnOf(pFX, name);
    if (column >= 0) {
        value = DaoLongOf(pFX->m_prs->Cell(column));
    }
}

void DFX_Double(CDaoFieldExchange* pFX, const QString& name, double& value)
{
    const int column = pFX->m_prs->ColumnOf(pFX, name);
    if (column >= 0) {
        value = DaoDoubleOf(pFX->m_prs->Cell(column));
    }
}

void DFX_Text(CDaoFieldExchange* pFX, const QString& name, QString& value, int nPreAllocSize)
{
    Q_UNUSED(nPreAllocSize); // texts are read whole
    const int column = pFX->m_prs->ColumnOf(pFX, name);
    if (column >= 0) {
        value = DaoTextOf(pFX->m_prs->Cell(column));
    }
}
