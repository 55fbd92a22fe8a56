/*
 * Moves budget-indicator rows of YsZb between a unit's account set and the one above it, and
 * checks them on the way. Going out, reviewed totals are summed in the year database and written
 * to the exchange file as loaded rows. Coming in from an exchange file, amounts are tested in the
 * file, then each row's shape, and after that unit, summary and date are filled in. JC and Mk
 * carry the state between these steps: JC parts own rows from loaded ones, so the deletes here
 * leave own rows alone. Refusals reach the caller as messages or as a returned text.
 */
#include "treasury/LoadedIndicators.h"

#include "budget/IndicatorStore.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileAmount.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/SortOrder.h"
#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimLevels.h"
#include "fiscal/PmRow.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/BusinessPeriods.h"


namespace {

// Two digits are required, so "03" passes while "3", "00" and "13" fail. The fixed width lets TT
// be compared as text in the month ranges below: "02" sorts before "10", "2" would not. The digit
// test is needed because toInt alone would take "+3".
bool IsMonthText(const QString& month)
{
    return month.size() == 2 && AllCharsInSet(month, u"0123456789") && month.toInt() >= 1 && month.toInt() <= 12;
}

// FALSE, with the refusal appended to told (when given).
bool Refuse(QList<UserMessage>* told, const QString& text)
{
    // A caller that passes no list still gets FALSE, just without the reason.
    if (told) {
        told->append({text, fw::MB_ICONERROR});
    }
    return false;
}

// What a row from another account set must look like before it is written.
bool IsSoundIndicatorRow(const DimLevels& levels, const IndicatorRow& row)
{
    if (!IsMonthText(row.TT) || row.KNO0.isEmpty() || !IndicatorKind::IsKnown(row.LB) || !IsAmountInRange(row.MY)) {
        return false;
    }
    for (int d = 0; d < 4; ++d) {
        const QString& code = row.Kno(d);
        // An empty code passes here: KNO0 was required above, the others are optional. A filled
        // one must be all digits and fit a level of this account set, a negative level meaning it
        // fits none.
        if (!code.isEmpty() && (!AllCharsInSet(code, u"0123456789") || levels.CodeLevel(code) < 0)) {
            return false;
        }
    }
    return true;
}

// The refusal of the first indicator amount of db's rows (where) that is
// no number or beyond the voucher bound, counted in RN order; "" when every
// one is an amount.
QString RefuseIndicatorFileAmounts(CDaoDatabase* db, const Condition& where)
{
    CDaoRowReader rows(db, QStringLiteral("Select MY From YsZb ") + where.BoundWhere() + QStringLiteral(" Order By RN"),
                       where.Params());
    // The counter follows the rows selected, not RN itself: when the condition leaves out two
    // earlier rows, the table's fifth row is reported as 第3行. The first bad amount ends the loop.
    for (int line = 1; rows.MoveNext(); ++line) {
        if (!FileAmount(rows, 0)) {
            return FileAmountRefusal(db->GetName(), QStringLiteral("指标数据第%1行").arg(line), FileValueText(rows, 0));
        }
    }
    return QString();
}

// The rows of the indicator table YsZb the condition selects: counted, deleted.
int CountIndicators(CDaoDatabase* db, const Condition& rows)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From YsZb ") + rows.BoundWhere(), rows.Params());
}

void DeleteIndicators(CDaoDatabase* db, const Condition& rows)
{
    db->Execute(QStringLiteral("Delete From YsZb ") + rows.BoundWhere(), dbFailOnError, rows.Params());
}

// Rows loaded from lower units (JC='1').
Condition LoadedRows()
{
    return Condition::Equals(QStringLiteral("JC"), QStringLiteral("1"));
}

} // namespace

void DeleteLoadedIndicatorRows(CDaoDatabase* db, const QString& month, const QStringList& unitCodes)
{
    const Condition inMonth = month.isEmpty() ? Condition() : Condition::Equals(QStringLiteral("TT"), month);
    // One transaction spans all units, so a failure at a later unit also takes back the deletes of
    // the earlier ones.
    RunInTransaction(db, [&] {
        // Code "01" gives the prefix "901" and takes "901" as well as "90102". Listing both "01"
        // and "0102" does no harm, as the second delete finds nothing left.
        for (const QString& code : unitCodes) {
            // The prefix takes the unit and every unit below it.
            DeleteIndicators(db, LoadedRows() && Condition::BeginsWith(QStringLiteral("KNO4"), QStringLiteral("9") + code)
                                     && inMonth);
        }
    });
}

void ListUnitsWithLoadedIndicators(CDaoDatabase* db, const QString& month, const QStringList& unitItems,
                                   QList<int>& flags)
{
    // With no flag at 0 the query could change nothing, so it is spared.
    if (!flags.contains(0)) {
        return;
    }
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames = {QStringLiteral("KNO4")};
    const Condition loaded = LoadedRows() && Condition::Equals(QStringLiteral("TT"), month);
    set.Open(dbOpenSnapshot, QStringLiteral("Select Distinct KNO4 From YsZb ") + loaded.BoundWhere(), 0, loaded.Params());
    for (; !set.IsEOF(); set.MoveNext()) {
        // The items and flags are paired by position, and the double bound keeps to the shorter
        // list. The match is exact: a row under "90102" does not flag "901".
        for (int i = 0; i < unitItems.size() && i < flags.size(); ++i) {
            if (flags[i] == 0 && unitItems[i] == set.m_texts[0]) {
                flags[i] = 1;
            }
        }
    }
}

bool CanExportIndicators(CDaoDatabase* db, const QString& month, QList<UserMessage>* told)
{
    // Unreviewed loaded rows do not hold up the export, as JC must be "0". The range has no lower
    // bound, so for "03" the months "01" and "02" are looked at too.
    const Condition unreviewed = Condition::Between(QStringLiteral("TT"), QVariant(), month)
                                 && Condition::NotEquals(QStringLiteral("Mk"), QStringLiteral("4"))
                                 && Condition::Equals(QStringLiteral("JC"), QStringLiteral("0"));
    if (CountIndicators(db, unreviewed) > 0) {
        return Refuse(told, QStringLiteral("本月以前还有未复核的指标文书，不能报出数据！"));
    }
    return true;
}

bool HasIndicatorExportData(CDaoDatabase* db, const QString& month, int origin, QList<UserMessage>* told)
{
    Condition reviewed = Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4"))
                         && Condition::Between(QStringLiteral("TT"), QVariant(), month);
    // The origin doubles as the JC value; a negative one leaves the condition off, and both kinds
    // count.
    if (origin >= 0) {
        reviewed = reviewed && Condition::Equals(QStringLiteral("JC"), QString::number(origin));
    }
    // A file without the indicator table holds no indicator data either.
    if (!TableExists(db, QStringLiteral("YsZb")) || CountIndicators(db, reviewed) == 0) {
        return Refuse(told, QStringLiteral("无此月以前的指标数据！"));
    }
    return true;
}

bool HasLoadedUnitIndicators(CDaoDatabase* db, const QString& unitCode, const QString& month)
{
    // KNO4 is matched whole, so rows loaded for units below this one do not count, unlike the
    // prefix match used for deleting.
    return CountIndicators(db, Condition::Equals(QStringLiteral("KNO4"), QStringLiteral("9") + unitCode) && LoadedRows()
                                   && Condition::Equals(QStringLiteral("TT"), month))
           > 0;
}

bool CheckIndicatorImportCodes(CDaoDatabase* exchangeDb, CDaoDatabase* localDb, QList<UserMessage>* told)
{
    QStringList incoming;
    QStringList local;
    QString listed;
    // The two code lists come from different databases, so they are fetched separately and
    // compared in memory. The offending codes come back in listed, which the refusal quotes.
    SelectDistinctCodes(QStringLiteral("YsZb"), QStringLiteral("KNO0"), incoming, exchangeDb);
    SelectDistinctCodes(QStringLiteral("PRG"), QStringLiteral("KNO"), local, localDb);
    if (ListUndefinedCodes(incoming, local, listed, true)) {
        return true;
    }
    return Refuse(told, QStringLiteral("待载入数据中下列代码为：\n%1\n的预算科目在本账套中未被定义或非最低级！").arg(listed));
}

void ExportIndicatorTotals(int origin, const QString& month, CDaoDatabase* yearDb, CDaoDatabase* exchangeDb)
{
    IndicatorRowArray rows;
    IndicatorRow().LoadReviewedTotals(origin, month, rows, yearDb);
    // Rows go out as reviewed (4) and loaded (1) whatever origin they were selected by, because to
    // the receiving account set they are all loaded rows.
    InsertIndicatorRows(4, 1, rows, exchangeDb);
}

bool PrepareImportedIndicatorRows(const CCkKm& unit, CDaoDatabase* exchangeDb, CDaoDatabase* yearDb,
                                  IndicatorRowArray& rows, QList<UserMessage>* told)
{
    bool sound = true;
    try {
        // Testing the amounts first lets a bad one be refused with its row and value. A missing
        // column throws and ends in the general refusal below instead.
        if (const QString refusal = RefuseIndicatorFileAmounts(exchangeDb, Condition()); !refusal.isEmpty()) {
            rows.clear();
            return Refuse(told, refusal);
        }
        IndicatorRow().LoadIndicatorRows(Condition(), SortOrder::By(QStringLiteral("RN")), rows, exchangeDb);
    } catch (const CDaoException&) {
        sound = false;
    }
    // One unsound row refuses the whole file, and rows is then emptied so that the caller cannot
    // go on with part of it.
    for (qsizetype i = 0; i < rows.size() && sound; ++i) {
        sound = IsSoundIndicatorRow(unit.Levels(), rows[i]);
    }
    if (!sound) {
        rows.clear();
        return Refuse(told, QStringLiteral("不是有效的数据文件！"));
    }
    // Each row is sound by now, which toInt on TT relies on. Any unit the file named is
    // overwritten by the local unit item.
    for (IndicatorRow& row : rows) {
        row.KNO4 = unit.KNO;
        row.Mry = unit.NA + row.TT + QStringLiteral("月报表数据");
        row.T = GetPeriodDateText(yearDb, row.TT.toInt(), !row.DH.isEmpty());
    }
    return true;
}

QString RefuseUnitIndicatorAmounts(CDaoDatabase* unitDb)
{
    // Without an indicator table there are no totals to take in, hence nothing to refuse.
    if (!TableExists(unitDb, QStringLiteral("YsZb"))) {
        return QString();
    }
    // The rows the totals are taken from, then the totals themselves.
    if (QString refusal = RefuseIndicatorFileAmounts(unitDb, Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4"))
                                                                 && Condition::Between(QStringLiteral("TT"), QVariant(),
                                                                                       QStringLiteral("12")));
        !refusal.isEmpty()) {
        return refusal;
    }
    IndicatorRowArray totals;
    IndicatorRow().LoadReviewedTotals(-1, QStringLiteral("12"), totals, unitDb);
    // Amounts that pass one by one can still add up beyond the bound, so the sums are tested too.
    // The origin -1 and month "12" are the arguments the import uses, so the same totals are
    // tested as would be written.
    for (const IndicatorRow& row : totals) {
        if (!IsAmountInRange(row.MY)) {
            return FileAmountRefusal(unitDb->GetName(), QStringLiteral("预算科目%1的%2月指标合计").arg(row.KNO0, row.TT),
                                     QString::number(row.MY, 'g', 16));
        }
    }
    return QString();
}

void ImportUnitIndicatorTotals(const DimLevels& levels, const QString& unitItem, CDaoDatabase* sourceDb,
                               CDaoDatabase* targetDb)
{
    IndicatorRowArray rows;
    // Without the table, rows stays empty, and the transaction below still removes the unit's
    // earlier loaded rows.
    if (TableExists(sourceDb, QStringLiteral("YsZb"))) {
        IndicatorRow().LoadReviewedTotals(-1, QStringLiteral("12"), rows, sourceDb);
    }
    RunInTransaction(targetDb, [&] {
        // The old rows go first, so importing a unit twice does not double them. KNO4 is matched
        // whole, which leaves the rows of units below in place.
        DeleteIndicators(targetDb, Condition::Equals(QStringLiteral("KNO4"), unitItem) && LoadedRows());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            IndicatorRow row = rows[i];
            // The unit's file is outside input too: a row of a wrong shape
            // undoes the unit's import.
            if (!IsSoundIndicatorRow(levels, row)) {
                throw CDaoException(3421);
            }
            row.KNO4 = unitItem;
            // Passing true dates each total at the end of its month, whether or not it has a
            // number.
            row.T = GetPeriodDateText(targetDb, row.TT.toInt(), true);
            row.Insert(false, int(i), 4, 1, targetDb, dbFailOnError);
        }
        targetDb->Execute(QStringLiteral("Update PM Set KNO1='',KNO2='' Where KNO4=? And JC='1'"), dbFailOnError,
                          {unitItem});
        // Runs after the inserts so that the new rows are blanked as well; ahead of the loop they
        // would keep their KNO1 and KNO2.
        targetDb->Execute(QStringLiteral("Update YsZb Set KNO1='',KNO2='' Where KNO4=? And JC='1'"), dbFailOnError,
                          {unitItem});
    });
}
