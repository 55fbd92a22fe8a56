#pragma once
// One row of the sub-account journal PM (a voucher line's share for one
// combination of up to five items, an opening row, or a total taken in
// from a lower unit), and the journal's reading and writing functions.
// JC '0' marks the unit's own rows, '1' rows taken in; CER is empty on
// openings, "0000" on totals taken in, else the voucher's number.
#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class PmRow;

using PmRowArray = QList<PmRow>;

class PmRow {
public:
    PmRow() = default;
    PmRow(const PmRow&) = default;
    PmRow& operator=(const PmRow&) = default;
    virtual ~PmRow();

    void Clear();
    // The item code of dimension position i (0 to 4).
    QString& Item(int i);
    const QString& Item(int i) const;

    // Writes the row under the origin and line number unless its amount and
    // quantity are both nil; TRUE when written. Engine errors reach the caller.
    bool Insert(int origin, int lineNumber, CDaoDatabase* db) const;
    // The signed opening amount and quantity of the row's exact combination.
    void SelectOpeningBalance(double& amount, double& quantity, CDaoDatabase* db) const;
    // Replaces the opening row of the account and combination (none for a
    // zero entry) and sets the account's P0 opening to the sum of its
    // combinations, as one unit. FALSE (told) for a bad account or item.
    bool SaveOpeningBalance(CDaoDatabase* db);

    QString T;
    QString TT;
    QString Cer;
    QString Mry;
    QString KNO;
    QString KNO0;
    QString KNO1;
    QString KNO2;
    QString KNO3;
    QString KNO4;
    QString Opno;
    QString LY;
    QString bz;
    int F = 0;
    double MY = 0;
    double NU = 0;
    int Mk = 0;
};

// Appends the rows of "Select ... From PM <where> Order By <order>"; the
// array's size afterwards. The where text is built by the program.
int LoadPmRows(const QString& where, const QString& order, PmRowArray& rows, CDaoDatabase* db);
// The rows of a voucher in line order.
int LoadVoucherPmRows(CDaoDatabase* db, const QString& month, const QString& number, PmRowArray& rows);
int CountAccountPmRows(const QString& account, CDaoDatabase* db);
// The books' filter: own rows of the account, each non-empty item code as a
// prefix of its position, reviewed rows unless unreviewed are included.
QString BuildPmWhere(const QString& account, const QStringList& prefixes, bool includeUnreviewed);
// Writes the rows with line numbers from 1, skipping nil rows; the number written.
int InsertPmRows(int origin, const PmRowArray& rows, CDaoDatabase* db);
// The reviewed totals up to the month per direction, month, opening or
// movement, account (mapped by 9138), items 1 to 4 and bz; origin -1 all
// rows, else that JC. The number of rows appended.
int SelectConsolidationTotals(int origin, const QString& month, PmRowArray& rows, CDaoDatabase* source,
                              CDaoDatabase* filterDb);
// The distinct non-empty values of the column; their number.
int SelectDistinctCodes(const QString& table, const QString& column, QStringList& codes, CDaoDatabase* db);
// TRUE when every incoming code is defined and lowest-level among the local
// ones; else the others are listed in out.
bool ListUndefinedCodes(const QStringList& incoming, const QStringList& local, QString& out, bool items);
// Moves the account's item codes to their new positions (1-based, per old
// position) in one statement.
void RemapDimensionColumns(const QString& account, const QList<int>& positions, CDaoDatabase* db);
// Deletes the rows the units loaded: of the month, or of the year when empty.
void DeleteLoadedUnitData(CDaoDatabase* db, const QString& month, const QStringList& unitCodes);
