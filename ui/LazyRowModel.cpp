/*
 * Serves a flat table whose rows arrive in batches. A view asks canFetchMore and then fetchMore,
 * which calls the feed and moves its rows into m_rows; the size of m_rows is both the row count
 * and the starting point of the next batch. m_more ends the fetching until Restart sets it again.
 */
#include "ui/LazyRowModel.h"

#include <algorithm>

LazyRowModel::LazyRowModel(int columns, Feed feed, int batchSize, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
    , m_feed(std::move(feed))
    , m_batchSize(std::max(1, batchSize))
{
}

LazyRowModel::~LazyRowModel() = default;

int LazyRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LazyRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant LazyRowModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= m_rows.size()) {
        return QVariant();
    }
    // QList::value gives an empty text for a column past the row's end, so the feed may give short
    // rows.
    return m_rows[size_t(index.row())].value(index.column());
}

bool LazyRowModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more && m_feed;
}

void LazyRowModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) {
        return;
    }
    QList<QStringList> batch;
    const int first = int(m_rows.size());
    m_more = m_feed(first, m_batchSize, batch);
    if (batch.isEmpty()) {
        m_more = false;   // a feed that gives nothing has nothing more
        return;
    }
    // The feed runs before this call because the last row, inclusive, must be known here: with 500
    // rows held, a batch of 500 is announced as 500 to 999.
    beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
    // No exact reserve here: it would move every row fed so far at each batch.
    for (QStringList& row : batch) {
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

QStringList LazyRowModel::Row(int row) const
{
    return (row >= 0 && size_t(row) < m_rows.size()) ? m_rows[size_t(row)] : QStringList();
}

void LazyRowModel::SetRow(int row, const QStringList& texts)
{
    if (row < 0 || size_t(row) >= m_rows.size()) {
        return;
    }
    m_rows[size_t(row)] = texts;
    Q_EMIT dataChanged(index(row, 0), index(row, std::max(0, m_columns - 1)));
}

void LazyRowModel::Restart()
{
    beginResetModel();
    m_rows.clear();
    // Set before endResetModel, so that a view reacting to the reset finds more to fetch.
    m_more = true;
    endResetModel();
}
