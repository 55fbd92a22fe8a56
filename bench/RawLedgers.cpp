/*
 * Works out account sums and two ledgers on prepared SQLite statements, building the ledger rows
 * in plain memory. Each ledger reads the period ends, then the opening, then steps its entries or
 * months while a running balance carries on from the opening. The ledger statements are the
 * caller's and serve again, so they are bound before stepping and reset after it.
 */
#include "bench/RawLedgers.h"

#include <QDate>
#include <QString>

#include <cstdio>

namespace bench {

namespace {

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so text must stay alive while the
// statement is stepped with it.
void BindText(sqlite3_stmt* stmt, int index, const char* text)
{
    sqlite3_bind_text(stmt, index, text, -1, SQLITE_STATIC);
}

} // namespace

RawFetchSums::RawFetchSums(sqlite3* db)
{
    // The range runs from the account plus '-' up to the account plus '.', the next character in
    // ASCII: 101 takes in 101-02 but not 1010.
    const char* const from = "SELECT coalesce(sum(%s),0) FROM P0T WHERE "
                             "(KNO=?1 OR (KNO>=?1||'-' AND KNO<?1||'.')) AND MK='4' AND ";
    auto prepare = [&](const char* value, const char* rest) {
        char sql[512];
        std::snprintf(sql, sizeof sql, from, value);
        return PrepareRaw(db, (std::string(sql) + rest).c_str());
    };
    m_stmts[Fj] = prepare("MJ", "TT=?2 AND CER<>''");
    m_stmts[Fd] = prepare("MD", "TT=?2 AND CER<>''");
    // For ?2 = '03' this takes every TT below '03' plus the rows of '03' whose CER is empty.
    m_stmts[Yjc] = prepare("MJ-MD", "(TT<?2 OR (TT=?2 AND CER=''))");
    m_stmts[Ydm] = prepare("MJ-MD", "TT<=?2");
}

RawFetchSums::~RawFetchSums()
{
    for (sqlite3_stmt* stmt : m_stmts) {
        sqlite3_finalize(stmt);
    }
}

double RawFetchSums::Sum(int kind, const QByteArray& account, int month)
{
    sqlite3_stmt* s = m_stmts[kind];
    // TT is compared as text, so the month needs its leading zero: 7 becomes "07".
    char text[3] = {char('0' + month / 10), char('0' + month % 10), 0};
    sqlite3_bind_text(s, 1, account.constData(), int(account.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, text, 2, SQLITE_TRANSIENT);
    const double v = StepOneValue(s);
    return kind == Ydm ? -v : v;
}

std::vector<std::string> RawPeriodEnds(sqlite3_stmt* periods)
{
    std::vector<std::string> starts;
    while (sqlite3_step(periods) == SQLITE_ROW) {
        starts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(periods, 0)));
    }
    sqlite3_reset(periods);
    std::vector<std::string> ends(12);
    // A period ends the day before the next one starts: a second start of 20170201 gives 20170131.
    // The thirteenth value is itself the twelfth end. Ends without a following value stay empty.
    for (int p = 0; p < 12 && p + 1 < int(starts.size()); ++p) {
        const QDate next = QDate::fromString(QString::fromStdString(starts[p + 1]), QStringLiteral("yyyyMMdd"));
        ends[p] = p == 11 ? starts[12] : next.addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
    }
    return ends;
}

int RawDetail(RawStatements& s, const char* code)
{
    std::vector<RawRow> rows;
    const std::vector<std::string> ends = RawPeriodEnds(s.periods);
    BindText(s.opening, 1, code);
    BindText(s.opening, 2, "01");
    RawRow year;
    double balance = 0;
    // Totals without GROUP BY give one row even when nothing matches, so column 0 decides whether
    // there is an opening.
    if (sqlite3_step(s.opening) == SQLITE_ROW && sqlite3_column_int(s.opening, 0) > 0) {
        year = {"20170101", "期 初 余 额 汇 总", sqlite3_column_double(s.opening, 1),
                sqlite3_column_double(s.opening, 2), sqlite3_column_double(s.opening, 3), {}};
        if (sqlite3_column_int(s.opening, 0) == 1) {
            BindText(s.openingEntry, 1, code);
            BindText(s.openingEntry, 2, "01");
            if (sqlite3_step(s.openingEntry) == SQLITE_ROW) {
                year.summary = reinterpret_cast<const char*>(sqlite3_column_text(s.openingEntry, 0));
            }
            sqlite3_reset(s.openingEntry);
        }
        balance = year.balance;
        rows.push_back(year);
    }
    sqlite3_reset(s.opening);
    BindText(s.entries, 1, code);
    BindText(s.entries, 2, "01");
    BindText(s.entries, 3, "12");
    std::string month;
    int inMonth = 0;
    int closed = 0;
    RawRow monthRow;
    // A month's total is shown only for two or more entries, and the year's only from the second
    // month closed, but the year adds up every month. An opening, one entry in January and three
    // in February make 1+1+3+1+1 = 7 rows.
    auto close = [&] {
        const std::string& end = ends[std::stoi(month) - 1];
        if (inMonth > 1) {
            monthRow.date = end;
            monthRow.summary = "  本 月 合 计";
            rows.push_back(monthRow);
        }
        year.debit += monthRow.debit;
        year.credit += monthRow.credit;
        year.balance = monthRow.balance;
        year.date = end;
        year.summary = "  本 年 累 计";
        if (closed++ > 0) {
            rows.push_back(year);
        }
        monthRow = {};
        inMonth = 0;
    };
    while (sqlite3_step(s.entries) == SQLITE_ROW) {
        const char* tt = reinterpret_cast<const char*>(sqlite3_column_text(s.entries, 5));
        // close reads month for its end date, so it must run before month takes the new TT.
        if (inMonth > 0 && month != tt) {
            close();
        }
        month = tt;
        RawRow r;
        r.date = reinterpret_cast<const char*>(sqlite3_column_text(s.entries, 0));
        r.summary = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.entries, 2))) + '\t' +
                    reinterpret_cast<const char*>(sqlite3_column_text(s.entries, 1));
        // F above zero is a debit, anything else a credit: from a balance of 100, a debit of 30
        // and a credit of 50 lead to 130, then 80.
        const double my = sqlite3_column_double(s.entries, 4);
        (sqlite3_column_int(s.entries, 3) > 0 ? r.debit : r.credit) = my;
        balance += r.debit - r.credit;
        r.balance = balance;
        monthRow.debit += r.debit;
        monthRow.credit += r.credit;
        monthRow.balance = balance;
        rows.push_back(std::move(r));
        ++inMonth;
    }
    sqlite3_reset(s.entries);
    if (inMonth > 0) {
        close();
    }
    return int(rows.size());
}

int RawMonthly(RawStatements& s, const char* code)
{
    std::vector<RawRow> rows;
    const std::vector<std::string> ends = RawPeriodEnds(s.periods);
    BindText(s.monthOpening, 1, code);
    BindText(s.monthOpening, 2, "01");
    RawRow year;
    if (sqlite3_step(s.monthOpening) == SQLITE_ROW && sqlite3_column_int(s.monthOpening, 0) > 0) {
        year = {"20170101", "期 初 余 额 汇 总", sqlite3_column_double(s.monthOpening, 1),
                sqlite3_column_double(s.monthOpening, 2), sqlite3_column_double(s.monthOpening, 3), {}};
        rows.push_back(year);
    }
    sqlite3_reset(s.monthOpening);
    BindText(s.months, 1, code);
    BindText(s.months, 2, "01");
    BindText(s.months, 3, "12");
    double balance = year.balance;
    for (int k = 0; sqlite3_step(s.months) == SQLITE_ROW; ++k) {
        const char* tt = reinterpret_cast<const char*>(sqlite3_column_text(s.months, 0));
        const std::string& end = ends[std::stoi(tt) - 1];
        // Column 3 also counts rows with an empty CER, which columns 1 and 2 leave out, so the
        // balance can move differently from debit minus credit.
        balance += sqlite3_column_double(s.months, 3);
        RawRow month{end, "本 月 合 计", sqlite3_column_double(s.months, 1), sqlite3_column_double(s.months, 2), balance,
                     {}};
        year.debit += month.debit;
        year.credit += month.credit;
        year.balance = balance;
        year.date = end;
        year.summary = "本 年 累 计";
        rows.push_back(month);
        // An opening and twelve months give 1+12+11 = 24 rows.
        if (k > 0) {
            rows.push_back(year);
        }
    }
    sqlite3_reset(s.months);
    return int(rows.size());
}

} // namespace bench
