#pragma once
// One row of the sub-account journal PM (a voucher line's share for one
// combination of up to five items, an opening row, or a total taken in
// from a lower unit), and the journal's reading and writing functions.
// JC '0' marks the unit's own rows, '1' rows taken in; CER is empty on
// openings, "0000" on totals taken in, else the voucher's number.
#include "books/ComputeBalanceTable.h"
#include "books/LedgerQuery.h"
#include "core/UserMessage.h"
#include "ledger/OpeningBalance.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CDaoDatabase;
class Condition;
class SortOrder;
class CZwSubt;
class DimLevels;
class LedgerRow;
class MultiColumnLedgerRow;
class PmRow;
class QuantityLedgerRow;
class UnitConsolidationHooks;

using PmRowArray = QList<PmRow>;


class PmRow {
public:
    PmRow() = default;
    PmRow(const PmRow&) = default;
    PmRow& operator=(const PmRow&) = default;
    // Moved, not copied, as lists of thousands of rows grow.
    PmRow(PmRow&&) = default;
    PmRow& operator=(PmRow&&) = default;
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
    // combinations, as one unit; the row names the author (none given: the
    // row's own operator). FALSE for a bad account or item (an item must be
    // of the lowest level of the levels given); why (when given) then says
    // which, for the caller to show.
    bool SaveOpeningBalance(const DimLevels& levels, CDaoDatabase* db, const OpeningEntryAuthor* author,
                            UserMessage* why = nullptr);
    // Imports every leaf unit at or below "9" + code of the summary file, in
    // code order, as rows taken in (fiscal/UnitConsolidation's
    // ImportUnitTotals each); uses no field of the row. What the checks find
    // and a failed query go to talk.tell as they arise. The units that did
    // not come in, as "name：why not". hooks: the module consolidating,
    // whose level table cuts the codes.
    QStringList ImportUnitsUnder(UnitConsolidationHooks& hooks, const DimLevels& levels, const QString& code,
                                 CDaoDatabase* summaryDb, const UserTalk& talk) const;
    // Whether the journal holds rows taken in (JC '1') from the unit in the
    // month.
    static bool HasTakenInRows(const QString& month, const QString& unit, CDaoDatabase* db);

    // ---- the books of an account kept by items (read only) ---------------------
    // Each appends to the caller's array and returns its size afterwards. The
    // rows come from BuildPmWhere's filter of the query's account (one code),
    // items (codes with their group digit, each a prefix of its position; ""
    // no condition) and include-unreviewed flag. Months are "01".."12",
    // dates eight digits. An engine error ends the work with CDaoException
    // and takes back the rows appended so far.

    // Opening row, voucher lines with running balance, "  本 月 合 计" after a
    // month of more than one line, "  本 年 累 计" from the second month on.
    static int ComputeAmountLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db);
    // Opening row, then one "本  月  合  计" per month and "本  年  累  计"
    // from the second month on.
    static int ComputeThreeColumnLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db);
    // As ComputeAmountLedger with quantities beside the amounts.
    static int ComputeQuantityLedger(const LedgerQuery& query, QList<QuantityLedgerRow>& rows, CDaoDatabase* db);
    // One column per code of columnCodes (items of position columnDimension,
    // one level below the query's items[columnDimension], which is at least
    // the group digit); column amounts signed by the account's DLF, the
    // balance not. The account record stands for the query's account scope.
    // The opening row, then voucher lines or (monthsOnly) month rows. The
    // levels cut the column keys.
    static int ComputeMultiColumnLedger(const DimLevels& levels, const CZwSubt& account, const LedgerQuery& query,
                                        int columnDimension, const QStringList& columnCodes, bool monthsOnly,
                                        QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db);
    // The two bodies of the multi-column ledger; where is the filter, the
    // column key the first keyLength characters of the item at position
    // dimension, balance the opening balance.
    static int ComputeMultiColumnDetailRows(const Condition& where, int dimension, int keyLength, double sign,
                                            const QStringList& columnCodes, const QString& startMonth,
                                            const QString& endMonth, double balance,
                                            QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db);
    static int ComputeMultiColumnMonthRows(const Condition& where, int dimension, int keyLength, double sign,
                                           const QStringList& columnCodes, const QString& startMonth,
                                           const QString& endMonth, double balance,
                                           QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db);
    // The items one level below the code (a group digit alone: the group's
    // first level) in code order, width 10 each; their number. A failed
    // query goes to why (see CCkKm).
    static int LoadChildItemColumns(const DimLevels& levels, const QString& code, QStringList& codes,
                                    QStringList& names, QList<int>& widths, CDaoDatabase* db,
                                    UserMessage* why = nullptr);
    // Movements (voucher rows from the query's startDate) and closing
    // balances (every row to its endDate) of the query's account and items
    // at position outputPosition, summed into each listed
    // item whose code begins the row's code. Quantities count where quantity
    // is set and the position is not quantityPosition, or for the item's own
    // code; quantity stays set only where it could apply. The omit flags drop
    // items at 0.00001; codes lose their group digit except at position 2.
    // Lists and values change only when the work completes; their size.
    static int ComputeBalanceTurnover(const LedgerQuery& query, bool omitZeroBalance, bool omitNoMovement,
                                      CDaoDatabase* db, int outputPosition, int quantityPosition, bool& quantity,
                                      QStringList& codes, QStringList& names, BalanceArrays& values);
    // The distinct combinations of the journal rows of the account and the
    // query's items and entry states in sorted order, each once; with cut,
    // the codes of position cutDimension cut to their parent's level first.
    // The account record stands for the query's account scope. Their number.
    static int ListItemCombinations(const DimLevels& levels, const CZwSubt& account, const LedgerQuery& query,
                                    bool cut, int cutDimension, std::array<QStringList, 5>& codes, CDaoDatabase* db);
    // marks[i] = 1 when units[i] (a unit item's code) begins the KNO4 of a
    // row taken in for the month, else 0; the number marked. filter: the
    // module's consolidation condition (empty for none).
    static int MarkUnitsWithConsolidatedRows(CDaoDatabase* db, const QString& month, const QStringList& units,
                                             const Condition& filter, QList<int>& marks);

    // Between the sub-accounts of an account and the items of a dimension
    // (position 0 to 4), as one unit: the sub-accounts become items of the
    // group with their journal rows, or the items of the group at the
    // position become sub-accounts again. TRUE when converted, FALSE when
    // refused (nothing written); told (when given) receives the outcome for
    // the caller to show: the refusal, or "数据转换完毕！". The items' codes
    // are cut by the levels given.
    static bool ConvertSubItemsToDimension(const DimLevels& levels, const QString& account, int position, int group,
                                           CDaoDatabase* db, UserMessage* told = nullptr);
    static bool CancelMultiDimAccounting(const DimLevels& levels, const QString& account, int position,
                                         CDaoDatabase* db, UserMessage* told = nullptr);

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
// Moved bytewise as a list of rows grows.
Q_DECLARE_TYPEINFO(PmRow, Q_RELOCATABLE_TYPE);

// Appends the rows of "Select ... From PM <where> Order By <order>", the
// condition's values bound and the order's columns checked against PM's
// declaration (one it lacks is refused before anything runs); the array's
// size afterwards.
int LoadPmRows(const Condition& where, const SortOrder& order, PmRowArray& rows, CDaoDatabase* db);
// The rows of a voucher in line order.
int LoadVoucherPmRows(CDaoDatabase* db, const QString& month, const QString& number, PmRowArray& rows);
int CountAccountPmRows(const QString& account, CDaoDatabase* db);
// How many rows of the account up to the month that this level's units
// keep (unit not "92...") are not reviewed (MK other than '4').
int CountUnreviewedOwnUnitRows(const QString& account, const QString& month, CDaoDatabase* db);
// Appends the month's rows of the account that this level's units keep and
// vouchers marked for pooling made (LY 'd', with a voucher number), by unit
// and item; the array's size afterwards.
int LoadPoolingRows(const QString& month, const QString& account, PmRowArray& rows, CDaoDatabase* db);
// The books' filter: own rows of the account, each non-empty item code as a
// prefix of its position, reviewed rows unless unreviewed are included.
Condition BuildPmWhere(const QString& account, const QStringList& prefixes, bool includeUnreviewed);
// Writes the rows with line numbers from 1, skipping nil rows; the number written.
int InsertPmRows(int origin, const PmRowArray& rows, CDaoDatabase* db);
// The reviewed totals up to the month per direction, month, opening or
// movement, account (mapped by 9138), items 1 to 4 and bz; origin -1 all
// rows, else that JC, with the module's consolidation condition (filter,
// empty for none). The number of rows appended.
int SelectConsolidationTotals(int origin, const QString& month, PmRowArray& rows, CDaoDatabase* source,
                              const Condition& filter);
// The item code at the position (0 to 4) as the journal's selects read it,
// for conditions built on it.
QString PmItemColumn(int position);
// The distinct item combinations of the reviewed postings not carried in
// (Mk '4', Jc '0'), five codes each: "" at the positions whose group digit
// is "", elsewhere a code of that group that meets the position's condition
// (on PmItemColumn; an empty one for none). The number of rows appended.
int SelectReviewedItemCombinations(const QStringList& groups, const QList<Condition>& conditions,
                                   QList<QStringList>& rows, CDaoDatabase* db);
// The distinct non-empty values of the column; their number.
int SelectDistinctCodes(const QString& table, const QString& column, QStringList& codes, CDaoDatabase* db);
// TRUE when every incoming code is defined and lowest-level among the local
// ones; else the others are listed in out.
bool ListUndefinedCodes(const QStringList& incoming, const QStringList& local, QString& out, bool items);
// Moves the account's item codes to their new positions (1-based, per old
// position) in one statement.
void RemapDimensionColumns(const QString& account, const QList<int>& positions, CDaoDatabase* db);
// Deletes the rows the units loaded: of the month, or of the year when empty,
// with the module's consolidation condition (filter).
void DeleteLoadedUnitData(CDaoDatabase* db, const QString& month, const QStringList& unitCodes,
                          const Condition& filter);
