#pragma once
// The unit data exchange as its dialog runs it: the question asked in a
// message box, what the exchange tells shown when it returns, for the
// ledger module the test hands in.
#include "multidim/CCkType.h"
#include "multidim/UnitExchange.h"
#include "ui/UserMessageBox.h"

namespace multidimtest {

inline bool ExportUnitDataShown(UnitExchangeHooks& module, const QString& path, const QString& month, bool ownRows,
                                bool loadedRows, CDaoDatabase* yearDb)
{
    QList<UserMessage> told;
    const bool written = ExportUnitData(module, path, month, ownRows, loadedRows, yearDb, &told);
    ShowUserMessages(told);
    return written;
}

inline bool LoadUnitDataShown(UnitExchangeHooks& module, const QString& path, const QString& unitCode,
                              CDaoDatabase* yearDb)
{
    QList<UserMessage> told;
    const bool loaded = LoadUnitData(module, path, unitCode, yearDb, AskUser, &told);
    ShowUserMessages(told);
    return loaded;
}

} // namespace multidimtest
