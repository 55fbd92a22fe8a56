#pragma once
// The month loop of the ledgers: entries read in business-month order, each
// month that had entries closed before the first entry of the next month and
// after the last entry.
#include "core/LX_Dbset.h"

#include <QString>

// add() takes the current row of set; close(month, entries) closes the month
// that ended ("03") with the number of entries it had.
template <class AddEntry, class CloseMonth>
void WalkMonths(LX_Dbset& set, int monthColumn, AddEntry add, CloseMonth close)
{
    QString month;
    int entries = 0;
    for (;;) {
        const bool ended = set.IsEOF();
        if (entries > 0 && (ended || set.m_texts[monthColumn] != month)) {
            close(month, entries);
            entries = 0;
        }
        if (ended) {
            return;
        }
        month = set.m_texts[monthColumn];
        add();
        ++entries;
        set.MoveNext();
    }
}

// The same walk over a reader that steps with MoveNext() (FALSE after the
// last row) before each row; monthOf() reads the current row's month.
template <class Reader, class MonthOf, class AddEntry, class CloseMonth>
void WalkReaderMonths(Reader& reader, MonthOf monthOf, AddEntry add, CloseMonth close)
{
    QString month;
    int entries = 0;
    for (;;) {
        const bool ended = !reader.MoveNext();
        if (entries > 0 && (ended || monthOf() != month)) {
            close(month, entries);
            entries = 0;
        }
        if (ended) {
            return;
        }
        month = monthOf();
        add();
        ++entries;
    }
}
