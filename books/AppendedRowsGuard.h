#pragma once
// Takes back the rows an engine appended when it ends by an exception, so
// that a caller never holds part of a book as if it were the whole book.
#include <QList>

template <class Row>
class AppendedRowsGuard {
public:
    explicit AppendedRowsGuard(QList<Row>& rows) : m_rows(rows), m_size(rows.size()) {}
    ~AppendedRowsGuard()
    {
        if (!m_done && m_rows.size() > m_size) {
            m_rows.erase(m_rows.begin() + m_size, m_rows.end());
        }
    }
    AppendedRowsGuard(const AppendedRowsGuard&) = delete;
    AppendedRowsGuard& operator=(const AppendedRowsGuard&) = delete;

    // The rows are complete; returns their number.
    int Done()
    {
        m_done = true;
        return int(m_rows.size());
    }

private:
    QList<Row>& m_rows;
    qsizetype m_size;
    bool m_done = false;
};
