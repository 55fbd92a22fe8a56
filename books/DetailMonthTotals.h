#pragma once
// The month and year-to-date rows of a detail ledger (amounts or
// quantities) while its entries stream in, in date order.
#include <QList>
#include <QString>

template <class Row>
class DetailMonthTotals {
public:
    explicit DetailMonthTotals(QList<Row>& rows) : m_rows(rows) {}

    // Appends an entry and adds it to the month.
    void AddEntry(const Row& entry)
    {
        m_rows.append(entry);
        monthRow.Accumulate(entry);
        ++m_monthEntries;
    }

    bool MonthHasEntries() const { return m_monthEntries > 0; }

    // Closes the month at its end date: "  本 月 合 计" when it had more than
    // one entry, "  本 年 累 计" from the second closed month on.
    void CloseMonth(const QString& endDate)
    {
        yearRow.ClearTexts();
        yearRow.SetDate(endDate);
        yearRow.summary = QStringLiteral("  本 年 累 计");
        if (m_monthEntries > 1) {
            monthRow.ClearTexts();
            monthRow.SetDate(endDate);
            monthRow.summary = QStringLiteral("  本 月 合 计");
            m_rows.append(monthRow);
        }
        yearRow.Accumulate(monthRow);
        if (m_closedMonths > 0) {
            m_rows.append(yearRow);
        }
        monthRow.Clear();
        m_monthEntries = 0;
        ++m_closedMonths;
    }

    // Start as the opening row (a copy) or as zero.
    Row yearRow;
    // Starts with the opening balance.
    Row monthRow;

private:
    QList<Row>& m_rows;
    int m_monthEntries = 0;
    int m_closedMonths = 0;
};
