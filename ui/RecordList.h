#pragma once
// RecordListCtrl over a row type: the records read from the store, the
// current one, and new and modify through the list's edit dialog.
#include "ui/RecordListCtrl.h"

#include "resources/Resource.h"

#include <optional>

template <class Row>
class RecordList : public RecordListCtrl {
public:
    const QList<Row>& Rows() const { return m_rows; }

    void Reload() override
    {
        DeleteAllItems();
        m_rows.clear();
        ReadRows(m_rows);
        for (const Row& row : m_rows) {
            AddRow(RowTexts(row), RowImage(row));
        }
        RowsRead();
    }

    // Adds records one after another until the edit dialog is cancelled,
    // each starting from the one before.
    void OnNew() override
    {
        if (!MayRun(ID_ITEM_NEW)) {
            return;
        }
        m_current = NewRowStart();
        while (const std::optional<Row> row = EditRow(m_current, true)) {
            m_current = *row;
            ReloadAt(RowKey(m_current));
            Q_EMIT ListChanged();
        }
        NewEnded();
    }

    // The record of the one selected row; the rows again only when it changed.
    void OnModify() override
    {
        const int item = GetFirstSelectedIndex(*this);
        if (GetSelectedCount() != 1 || item < 0 || item >= m_rows.size() || !MayRun(ID_ITEM_MODIFY)) {
            return;
        }
        m_current = m_rows[item];
        const std::optional<Row> row = EditRow(m_current, false);
        if (!row || *row == m_current) {
            return;
        }
        m_current = *row;
        ReloadAt(RowKey(m_current));
        Q_EMIT ListChanged();
    }

protected:
    using RecordListCtrl::RecordListCtrl;

    // The records in list order.
    virtual void ReadRows(QList<Row>& rows) = 0;
    virtual QStringList RowTexts(const Row& row) const = 0;
    virtual int RowImage(const Row&) const { return 0; }
    // The first-column text by which the row is found again.
    virtual QString RowKey(const Row& row) const = 0;
    // After the rows are read.
    virtual void RowsRead() {}
    // What a new record starts from: the selected one, else the last.
    virtual Row NewRowStart() const
    {
        const int item = GetFirstSelectedIndex(*this);
        return item >= 0 ? m_rows.value(item) : (m_rows.isEmpty() ? Row() : m_rows.last());
    }
    // The edit dialog on a record; the record saved, none when cancelled.
    virtual std::optional<Row> EditRow(const Row& from, bool isNew) = 0;

    QList<Row> m_rows;
    Row m_current;
};
