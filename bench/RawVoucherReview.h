#pragma once
// The review of a voucher written by hand on raw SQLite, the reference of
// the voucher benchmarks' reviews: in a transaction of its own, the checks
// inside it as a write relying on them needs (the header neither made by
// the reviewer nor reviewed, each line with a summary on a leaf account,
// the sub-account rows read, the lines in balance), then the header marked
// reviewed by 102 and its lines marked with it. Kept prepared statements
// over a file made with kRawVoucherTables and kRawReviewTables.
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// The sub-account rows PM and the chart SUBT the review reads, with the
// year file's indexes.
extern const char* const kRawReviewTables;

class RawVoucherReview {
public:
    explicit RawVoucherReview(sqlite3* raw);
    ~RawVoucherReview();
    RawVoucherReview(const RawVoucherReview&) = delete;
    RawVoucherReview& operator=(const RawVoucherReview&) = delete;

    // False, with nothing written, when a check refuses the voucher.
    bool Review(const std::string& tt, const std::string& cer);

private:
    sqlite3* m_raw;
    sqlite3_stmt* m_header;
    sqlite3_stmt* m_lines;
    sqlite3_stmt* m_sub;
    sqlite3_stmt* m_account;
    sqlite3_stmt* m_mark;
    sqlite3_stmt* m_markLines;
};

} // namespace bench
