/*
 * Puts the same asset cards into a year file and a plain SQLite file, then works out the card list
 * and one month's depreciation voucher on each side. Each calculation comes down to one number,
 * and the vouchers can also hand back the single charges, so the two sides can be compared.
 * BuildAssetCardFiles has to run first. A RawAssetCards borrows an open connection and keeps
 * prepared statements on it, so it must be destroyed before that connection is closed.
 */
#include "bench/RawAssetCards.h"

#include "bench/BenchSupport.h"
#include "bench/BigYear.h"

#include "assets/AssetCardRecord.h"
#include "assets/MonthlyDepreciation.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace bench {

// Used both as text, compared with the journal's TT, and as the number 6. It needs its leading
// zero, since TT holds two-digit months and is compared as text.
const char* const kAssetPeriod = "06";

namespace {

struct CardSpec {
    QByteArray kno, mo, zo, bt;
    int method = 0;
    double carried = 0;   // charged by the end of the year before
};

// Card i is on leaf i, its depreciation on a leaf of another account, all
// expenses on the last leaf; the four methods in turn.
std::vector<CardSpec> Cards(int count)
{
    // Accounts wrap round after 2,400 cards, so larger counts share them. Card 0 gets "501-01" and
    // "542-21", with "600-28" for expenses. Of the carried amounts, card 3 gets 60,000 and card 6
    // gets 120,000, while card 21 gets none because 21 % 7 is 0.
    QList<QByteArray> leaves;
    BigYearAccounts(&leaves);
    std::vector<CardSpec> cards;
    for (int i = 0; i < count; ++i) {
        CardSpec c;
        c.kno = leaves[i % leaves.size()];
        c.mo = leaves[(i + 1000) % leaves.size()];
        c.zo = leaves.last();
        c.bt = i % 2 ? "201612" : "201503";
        c.method = i % 4;
        // A third of the cards carry what earlier years charged: some of it
        // beyond the opening rows, enough on some cards to leave nothing.
        c.carried = i % 3 ? 0 : (i % 7) * 20000.0;
        cards.push_back(c);
    }
    return cards;
}

} // namespace

// Cards() is called once for each side and depends only on the count, so both files get equal
// cards in equal order. If the year file cannot be made, 1 is returned before the plain file is
// begun.
int BuildAssetCardFiles(const QString& layerPath, const QString& rawPath, const char* rawKey, int cards, int rows)
{
    CDaoDatabase db;
    if (!CreateDatabase(&db, layerPath)) {
        return 1;
    }
    CreateBigYearTables(&db);
    FillBigYear(&db, rows);
    LedgerTable::Assets().Create(&db);
    // FillBigYear has already committed its own transaction; the cards get a second one.
    db.BeginTrans();
    for (const CardSpec& c : Cards(cards)) {
        AssetCardRecord card;
        card.KNO = QString::fromLatin1(c.kno);
        card.MO = QString::fromLatin1(c.mo);
        card.ZO = QString::fromLatin1(c.zo);
        card.BT = QString::fromLatin1(c.bt);
        card.method = c.method;
        // Method 1 takes 100000 and 500, the other three 8 and 1. The raw insert below repeats
        // this choice, and the two must stay equal.
        card.uy = c.method == 1 ? 100000 : 8;
        card.zt = c.method == 1 ? 500 : 1;
        card.nu = 1;
        card.dw = QStringLiteral("台");
        card.nclj = c.carried;
        card.Insert(&db);
    }
    db.CommitTrans();
    db.Close();

    BuildBigYearRaw(rawPath, rawKey, rows);
    sqlite3* raw = OpenRawSqlite(rawPath, rawKey);
    CheckSqlite(raw, sqlite3_exec(raw,
                                  "BEGIN; CREATE TABLE AST(KNO TEXT,ggtz TEXT,cfdd TEXT,sybm TEXT,uy REAL,nu REAL,"
                                  "dw TEXT,mmy REAL,Amy REAL,zy REAL,MO TEXT,ZO TEXT,BT TEXT,K TEXT,gb TEXT,"
                                  "bz TEXT,zt REAL,my REAL,nclj REAL); CREATE INDEX ASTa ON AST(KNO)",
                                  nullptr, nullptr, nullptr));
    // Columns not named here stay NULL. Those that Voucher reads as text are all bound, which it
    // relies on.
    sqlite3_stmt* ins = PrepareRaw(raw, "INSERT INTO AST(KNO,MO,ZO,BT,K,uy,zt,nu,dw,zy,nclj) "
                                        "VALUES(?1,?2,?3,?4,?5,?6,?7,1,'台',0,?8)");
    for (const CardSpec& c : Cards(cards)) {
        sqlite3_bind_text(ins, 1, c.kno.constData(), int(c.kno.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, c.mo.constData(), int(c.mo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, c.zo.constData(), int(c.zo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, c.bt.constData(), int(c.bt.size()), SQLITE_TRANSIENT);
        // K is a text column, so the method is stored as a digit; Voucher turns it back with atoi.
        const std::string k = std::to_string(c.method);
        sqlite3_bind_text(ins, 5, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 6, c.method == 1 ? 100000 : 8);
        sqlite3_bind_double(ins, 7, c.method == 1 ? 500 : 1);
        sqlite3_bind_double(ins, 8, c.carried);
        CheckSqlite(raw, sqlite3_step(ins));
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    return 0;
}

double ProductCardList(CDaoDatabase* db)
{
    QStringList codes;
    QStringList names;
    return AssetCardRecord::ListCodes(QString(), codes, names, db) + double(names.size());
}

// Starts from the number of lines and adds the amount of every line, debit and credit. The charges
// are appended, so a vector used before must be emptied by the caller.
double ProductDepreciationVoucher(CDaoDatabase* db, std::vector<double>* charges)
{
    VoucherEntryArray lines;
    MakeDepreciationLines(db, QString::fromLatin1(kAssetPeriod), kBigYear, lines);
    double sum = lines.size();
    for (const VoucherEntry& l : lines) {
        sum += l.amount;
        if (charges && l.direction < 0) {
            charges->push_back(l.amount);
        }
    }
    return sum;
}

RawAssetCards::RawAssetCards(sqlite3* raw)
    : m_db(raw)
{
    // The left join keeps a card whose account is not in the chart; its name is then NULL.
    m_list = PrepareRaw(m_db, "SELECT a.KNO,s.NA FROM AST a LEFT JOIN Subt s ON s.KNO=a.KNO ORDER BY a.KNO");
    // Voucher reads these columns by position, so a change in their order must be made there as
    // well.
    m_cards = PrepareRaw(m_db, "SELECT zy,uy,zt,KNO,K,BT,MO,ZO,nclj FROM AST");
    // The cost: the asset account's reviewed balance up to the period.
    m_cost = PrepareRaw(m_db, "SELECT total(F*MY) FROM P0 WHERE KNO=?1 AND TT<=?2 AND MK='4'");
    // What was charged, as the product counts it: the whole credit balance
    // of the accumulated-depreciation account, every month of the year,
    // reviewed or not, with the year's opening ("上年结转") row.
    m_charged = PrepareRaw(m_db, "SELECT -total(F*MY) FROM P0 WHERE KNO=?1");
    // The account's opening rows, which what earlier years charged adds to
    // only where it passes them.
    m_opening = PrepareRaw(m_db, "SELECT -total(F*MY) FROM P0 WHERE KNO=?1 AND (CER='' OR CER IS NULL)");
}

// SQLite refuses to close a connection that still has statements, so they are released here. The
// connection itself stays open for its owner.
RawAssetCards::~RawAssetCards()
{
    sqlite3_finalize(m_list);
    sqlite3_finalize(m_cards);
    sqlite3_finalize(m_cost);
    sqlite3_finalize(m_charged);
    sqlite3_finalize(m_opening);
}

double RawAssetCards::List()
{
    std::vector<std::string> codes;
    std::vector<std::string> names;
    while (sqlite3_step(m_list) == SQLITE_ROW) {
        codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(m_list, 0)));
        // A NULL name becomes an empty string, as a std::string cannot be built from a null
        // pointer. The text is copied because the next step invalidates it.
        const unsigned char* name = sqlite3_column_text(m_list, 1);
        names.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
    }
    sqlite3_reset(m_list);
    // With n cards this is 2n, since every row adds one code and one name.
    return double(codes.size() + names.size());
}

double RawAssetCards::Sum(sqlite3_stmt* stmt, const unsigned char* kno)
{
    sqlite3_bind_text(stmt, 1, reinterpret_cast<const char*>(kno), -1, SQLITE_TRANSIENT);
    // Only the cost query has a second parameter. The period is a constant that outlives the
    // statement, so no copy is needed.
    if (stmt == m_cost) {
        sqlite3_bind_text(stmt, 2, kAssetPeriod, -1, SQLITE_STATIC);
    }
    return StepOneValue(stmt);
}

// Works in three passes: read the cards and find the largest carried amount for each account, turn
// that into the part the opening rows do not cover, then charge card by card. Returns twice the
// sum of the charges plus two for each card charged: charges of 100 and 50 give 300 + 4 = 304.
double RawAssetCards::Voucher(std::vector<double>* charges)
{
    struct Card {
        double zy, uy, zt, carried;
        std::string kno, k, bt, mo;
    };
    // The cards first: what earlier years charged to an account is the most
    // any of its cards carries.
    std::vector<Card> cards;
    std::unordered_map<std::string, double> carried;
    while (sqlite3_step(m_cards) == SQLITE_ROW) {
        const auto text = [this](int column) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(m_cards, column))); };
        Card c{sqlite3_column_double(m_cards, 0), sqlite3_column_double(m_cards, 1), sqlite3_column_double(m_cards, 2),
               sqlite3_column_double(m_cards, 8), text(3), text(4), text(5), text(6)};
        // emplace leaves an existing entry alone, so an account met again keeps the larger amount:
        // 60,000 and then 20,000 stays 60,000. This must come before the card is moved into the
        // list, as it reads c.mo.
        auto [at, added] = carried.emplace(c.mo, c.carried);
        if (!added) {
            at->second = std::max(at->second, c.carried);
        }
        cards.push_back(std::move(c));
    }
    sqlite3_reset(m_cards);
    std::unordered_map<std::string, double> beyond;
    for (const auto& [mo, amount] : carried) {
        const auto* code = reinterpret_cast<const unsigned char*>(mo.c_str());
        // The opening rows are already part of the charged balance, so only the excess over them
        // is kept. For 60,000 carried and an opening debit of 1,000, the opening credit is -1,000
        // and the excess 61,000; added to the balance of -1,000, that restores 60,000.
        beyond[mo] = amount >= 0.005 ? std::max(0.0, amount - Sum(m_opening, code)) : 0;
    }

    double sum = 0;
    int lines = 0;
    const int month = std::atoi(kAssetPeriod);
    for (const Card& c : cards) {
        // A life of 0 is charged nothing.
        if (!(c.uy >= 0.0000005)) {
            continue;
        }
        const double V = Sum(m_cost, reinterpret_cast<const unsigned char*>(c.kno.c_str()));
        const int method = std::atoi(c.k.c_str());
        // This is the balance of the whole account, so cards sharing one each see the full amount.
        const double A = Sum(m_charged, reinterpret_cast<const unsigned char*>(c.mo.c_str())) + beyond[c.mo];
        const int boughtYear = std::atoi(c.bt.substr(0, 4).c_str());
        const int boughtMonth = std::atoi(c.bt.substr(4).c_str());
        double amount = 0;
        // Passes the month after the purchase: "201612" gives 2016 + 12 / 12 = 2017 and 12 % 12 +
        // 1 = 1, January 2017; "201503" gives April 2015.
        ComputeMonthlyDepreciation(V, c.zy, c.uy, method, amount, boughtYear + boughtMonth / 12, boughtMonth % 12 + 1,
                                   kBigYear, month, c.zt);
        // The charge never passes what remains of cost less residual value.
        double R = RoundTo(amount, 2);
        // With cost 1,000, no residual value, 995 charged and a charge of 10, 1,000 is less than
        // 1,005 and the charge becomes 5. Where more than the cost is already charged the result
        // is negative, and the test below drops it.
        if (V - c.zy < R + A) {
            R = V - c.zy - A;
        }
        if (R >= 0.01) {
            // A charge makes a debit and a credit line of the same amount, hence both factors of
            // two.
            lines += 2;
            sum += 2 * R;
            if (charges) {
                charges->push_back(R);
            }
        }
    }
    return sum + lines;
}

} // namespace bench
