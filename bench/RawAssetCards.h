#pragma once
// The fixed-asset cards of the asset benchmark on a year of the big year's
// kind, in a year file of the system and in plain SQLite, with the card list
// and one month's depreciation voucher on both sides: through the product,
// and written by hand on kept statements. The hand-written voucher restates
// the product's charging rule, so the test command runs both sides on a
// small year and asks that they agree, as the benchmark does on the big one.
#include <QString>

#include <vector>

class CDaoDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// The period the voucher charges.
extern const char* const kAssetPeriod;

// Makes the year file at layerPath (keyed as every benchmark file) and the
// plain SQLite twin at rawPath (under rawKey): the big year's chart and its
// first rows journal rows, and cards cards on its leaves, the four methods in
// turn; 0 when both were made.
int BuildAssetCardFiles(const QString& layerPath, const QString& rawPath, const char* rawKey, int cards,
                        int rows);

// The card list through the product: codes and names counted.
double ProductCardList(CDaoDatabase* db);
// The period's depreciation voucher through the product: its lines counted
// and their amounts summed; charges, when given, gets each card's charge in
// card order (the credit lines' amounts).
double ProductDepreciationVoucher(CDaoDatabase* db, std::vector<double>* charges = nullptr);

// The same two figures by hand on kept statements.
class RawAssetCards {
public:
    explicit RawAssetCards(sqlite3* raw);
    ~RawAssetCards();
    RawAssetCards(const RawAssetCards&) = delete;
    RawAssetCards& operator=(const RawAssetCards&) = delete;

    double List();
    double Voucher(std::vector<double>* charges = nullptr);

private:
    double Sum(sqlite3_stmt* stmt, const unsigned char* kno);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_list = nullptr;
    sqlite3_stmt* m_cards = nullptr;
    sqlite3_stmt* m_cost = nullptr;
    sqlite3_stmt* m_charged = nullptr;
    sqlite3_stmt* m_opening = nullptr;
};

} // namespace bench
