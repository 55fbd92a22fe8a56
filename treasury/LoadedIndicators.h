#pragma once
// The budget-indicator rows (YsZb) that travel with a unit's data between
// account sets in every edition but qkd: rows loaded from lower units carry
// JC "1" and KNO4 "9" + the unit's code; reviewed rows have MK "4". The
// unit-data hooks of the ledger descriptor use these.
#include "budget/IndicatorRow.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class CCkKm;
class CDaoDatabase;

// Deletes the loaded rows of each unit and every unit below it, of the month
// or (month "") of the whole year, in one transaction.
void DeleteLoadedIndicatorRows(CDaoDatabase* db, const QString& month, const QStringList& unitCodes);
// Sets the flag of each unit item (with its group digit) still unflagged
// whose rows of the month were loaded; flags already set stay.
void ListUnitsWithLoadedIndicators(CDaoDatabase* db, const QString& month, const QStringList& unitItems,
                                   QList<int>& flags);
// The checks below hand what the operator is to be told to the caller in
// told (when given) rather than show it.
// FALSE, telling "本月以前还有未复核的指标文书，不能报出数据！", while own rows up
// to the month are unreviewed.
bool CanExportIndicators(CDaoDatabase* db, const QString& month, QList<UserMessage>* told = nullptr);
// FALSE, telling "无此月以前的指标数据！", without reviewed rows up to the
// month (of the origin: 0 own, 1 loaded, -1 both).
bool HasIndicatorExportData(CDaoDatabase* db, const QString& month, int origin, QList<UserMessage>* told = nullptr);
// Rows of the unit (code without group digit) loaded for the month.
bool HasLoadedUnitIndicators(CDaoDatabase* db, const QString& unitCode, const QString& month);
// FALSE, telling the list of the budget subjects (KNO0) of the exchange
// file's indicator rows that the local PRG lacks or that have items below
// them.
bool CheckIndicatorImportCodes(CDaoDatabase* exchangeDb, CDaoDatabase* localDb, QList<UserMessage>* told = nullptr);

// The reviewed totals up to the month (of the origin: 0 own, 1 loaded, -1
// both) into the exchange file as loaded reviewed rows.
void ExportIndicatorTotals(int origin, const QString& month, CDaoDatabase* yearDb, CDaoDatabase* exchangeDb);
// The exchange file's indicator rows made ready to go in under the unit
// item: KNO4 the unit, the summary "<unit name><month>月报表数据" and the date
// the end of the month (the start for a row without a number). The file is
// outside input: FALSE, telling "不是有效的数据文件！", when a row has a wrong
// shape or the table lacks columns; nothing has been written then.
bool PrepareImportedIndicatorRows(const CCkKm& unit, CDaoDatabase* exchangeDb, CDaoDatabase* yearDb,
                                  IndicatorRowArray& rows, QList<UserMessage>* told = nullptr);
// The refusal of a unit's year file whose reviewed indicator amounts, or
// their totals, are no numbers or beyond the voucher bound; "" when its
// totals may be taken in.
QString RefuseUnitIndicatorAmounts(CDaoDatabase* unitDb);
// Replaces the rows loaded under the unit item by the reviewed totals of the
// unit's own year file, in one transaction, and drops the departments and
// categories of the unit's loaded journal and indicator rows, which the
// summary does not have.
void ImportUnitIndicatorTotals(const DimLevels& levels, const QString& unitItem, CDaoDatabase* sourceDb,
                               CDaoDatabase* targetDb);
