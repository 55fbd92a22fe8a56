/*
 * Checks one voucher and marks it reviewed inside one transaction on kept statements. Review binds
 * the voucher's key, takes the write lock, gathers header, lines and accounts into a single
 * verdict, then either rolls back or marks header and lines together and commits.
 */
#include "bench/RawVoucherReview.h"

#include "bench/BenchSupport.h"

#include <sqlcipher/sqlite3.h>

#include <cmath>

namespace bench {

const char* const kRawReviewTables = "CREATE TABLE PM(TT TEXT,CER TEXT,F INTEGER,MY REAL,NU REAL,KNO TEXT);"
                                     "CREATE INDEX PMa ON PM(TT,CER);"
                                     "CREATE TABLE SUBT(KNO TEXT,NA TEXT,OP TEXT,FZ TEXT,CLAS INTEGER);"
                                     "CREATE INDEX SUBTa ON SUBT(KNO); CREATE INDEX SUBT1 ON SUBT(CLAS,KNO);";

// The tables named must exist already, since SQLite resolves them when a statement is prepared.
RawVoucherReview::RawVoucherReview(sqlite3* raw)
    : m_raw(raw),
      m_header(PrepareRaw(raw, "SELECT OPP,OPN FROM CERDIR WHERE TT=?1 AND CER=?2")),
      m_lines(PrepareRaw(raw, "SELECT MRY,KNO,F,MY FROM P0 WHERE TT=?1 AND CER=?2 ORDER BY RN")),
      m_sub(PrepareRaw(raw, "SELECT F,MY,NU,KNO FROM PM WHERE TT=?1 AND CER=?2")),
      m_account(PrepareRaw(raw, "SELECT OP FROM SUBT WHERE KNO=?1 OR KNO LIKE ?1||'-%'")),
      m_mark(PrepareRaw(raw, "UPDATE CERDIR SET MK='4',OPN='102' WHERE TT=?1 AND CER=?2")),
      m_markLines(PrepareRaw(raw, "UPDATE P0 SET MK='4' WHERE TT=?1 AND CER=?2"))
{
}

RawVoucherReview::~RawVoucherReview()
{
    for (sqlite3_stmt* s : {m_header, m_lines, m_sub, m_account, m_mark, m_markLines}) {
        sqlite3_finalize(s);
    }
}

bool RawVoucherReview::Review(const std::string& tt, const std::string& cer)
{
    for (sqlite3_stmt* s : {m_header, m_lines, m_sub, m_mark, m_markLines}) {
        sqlite3_bind_text(s, 1, tt.c_str(), int(tt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, cer.c_str(), int(cer.size()), SQLITE_TRANSIENT);
    }
    // IMMEDIATE takes the write lock before the checks, so no other connection can change the
    // voucher between them and the updates.
    CheckSqlite(m_raw, sqlite3_exec(m_raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    bool ok = sqlite3_step(m_header) == SQLITE_ROW && ColumnText(m_header, 0) != "102" && ColumnText(m_header, 1).empty();
    // Stepped just once, the header would stay an open read past the COMMIT without this reset.
    sqlite3_reset(m_header);
    double balance = 0;
    while (sqlite3_step(m_lines) == SQLITE_ROW) {
        const std::string kno = ColumnText(m_lines, 1);
        sqlite3_bind_text(m_account, 1, kno.c_str(), int(kno.size()), SQLITE_TRANSIENT);
        int count = 0;
        // The account and its subaccounts are counted: exactly one match passes, none means an
        // unknown account, and 101 beside 101-01 counts two and is refused.
        while (sqlite3_step(m_account) == SQLITE_ROW) {
            ++count;
        }
        sqlite3_reset(m_account);
        ok = ok && count == 1 && !ColumnText(m_lines, 0).empty();
        balance += sqlite3_column_int(m_lines, 2) * sqlite3_column_double(m_lines, 3);
    }
    sqlite3_reset(m_lines);
    while (sqlite3_step(m_sub) == SQLITE_ROW) {
    }
    sqlite3_reset(m_sub);
    // F signs each amount, so +100 and -100 cancel; the tolerance absorbs the rounding of binary
    // fractions.
    if (!ok || std::abs(balance) > 0.001) {
        sqlite3_exec(m_raw, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    for (sqlite3_stmt* s : {m_mark, m_markLines}) {
        CheckSqlite(m_raw, sqlite3_step(s));
        sqlite3_reset(s);
    }
    CheckSqlite(m_raw, sqlite3_exec(m_raw, "COMMIT", nullptr, nullptr, nullptr));
    return true;
}

} // namespace bench
