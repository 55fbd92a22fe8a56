#pragma once
// The end dates of the business periods as a book closes its months: read
// once per book when first asked for, from a business month as the journal
// keeps it ("03"). A month outside 1 to 12 takes the nearest period, as the
// period table does.
#include <QString>

#include <array>

class CDaoDatabase;

class PeriodEnds {
public:
    explicit PeriodEnds(CDaoDatabase* db) : m_db(db) {}

    const QString& Of(const QString& month);

private:
    CDaoDatabase* m_db;
    std::array<QString, 12> m_ends;
};
