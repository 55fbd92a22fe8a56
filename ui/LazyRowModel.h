#pragma once
// Rows of texts that a list is fed in batches as it scrolls to its end, for
// lists too long to read at once. The feed appends the rows that follow the
// ones given so far (at most max of them) and answers whether more remain;
// it runs one short query per batch, so nothing stays open between batches.
#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <vector>

class LazyRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Feed = std::function<bool(int first, int max, QList<QStringList>& rows)>;

    LazyRowModel(int columns, Feed feed, int batchSize = 500, QObject* parent = nullptr);
    ~LazyRowModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // One batch from the feed.
    void fetchMore(const QModelIndex& parent) override;

    // The texts of a row fed so far; empty beyond them.
    QStringList Row(int row) const;
    // Replaces a fed row's texts, as its owner changed it.
    void SetRow(int row, const QStringList& texts);
    // Forgets the rows fed so far and feeds again from the first: the data
    // changed under them.
    void Restart();
    // The feed has said that no rows remain.
    bool IsComplete() const { return !m_more; }

private:
    int m_columns;
    Feed m_feed;
    int m_batchSize;
    std::vector<QStringList> m_rows;
    bool m_more = true;
};
