#pragma once
// Unit data exchange files ("ckbb"): a lower unit exports the reviewed
// totals of its item journal up to a month, and the unit above loads them
// as rows taken in under the unit's item of group 9.
#include "core/UserMessage.h"
#include "fiscal/UnitDataHooks.h"

#include <QList>
#include <QString>

class CDaoDatabase;
class DimLevels;

// TRUE when the open year file's identification code (identCode) is given
// and all digits; otherwise ask puts the question whether to go on anyway
// (the receiving unit tells a unit its code) and TRUE only for Yes (never
// without an asker).
bool ConfirmOwnUnitCode(const QString& identCode, const UserQuestion& ask);

// "<unit>_<month>.<extension>", the name an export proposes.
QString ExchangeFileDefaultName(const QString& unitName, const QString& month, const QString& extension);

// Writes the file of the month: the header rows and the totals of the own
// rows, the loaded rows or both. The file is built under a scratch name
// beside the target and takes its place only when complete. FALSE when
// refused or when the file cannot be written. told (when given) receives
// what the operator is to be told, in order: the refusals, or the success
// notice; the caller shows them. hooks: the module the file is written for.
bool ExportUnitData(UnitExchangeHooks& hooks, const QString& path, const QString& month, bool ownRows, bool loadedRows,
                    CDaoDatabase* yearDb, QList<UserMessage>* told = nullptr);

// TRUE when every journal row of the exchange file is one a load may take
// in: a month, an opening or a movement total, a direction, an account,
// item codes of the open year file's levels (those given), and an amount and
// a quantity that are numbers within the voucher bound (FileAmount).
// Otherwise told gets the refusal, naming the file and the row (in line
// order) for a bad amount. Engine errors reach the caller.
bool CheckExchangeRows(const DimLevels& levels, CDaoDatabase* exchangeDb, QList<UserMessage>& told);

// Loads the file (opened read-only) under the unit item "9" + unitCode,
// replacing what the unit loaded before, after the checks of the file, its
// rows, its codes and the unit: everything is read and checked before the
// unit's earlier rows go, in one unit of work. FALSE when refused; a file
// the engine cannot read (damaged) is refused with the engine's text and
// leaves the year file as it was. Whether to
// replace the unit's data of the month is asked of ask (without one it is
// not replaced); told as for ExportUnitData.
bool LoadUnitData(UnitExchangeHooks& hooks, const QString& path, const QString& unitCode, CDaoDatabase* yearDb,
                  const UserQuestion& ask = {}, QList<UserMessage>* told = nullptr);
