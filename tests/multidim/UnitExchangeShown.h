#pragma once
// The unit data exchange as its dialog runs it: the question asked in a
// message box, what the exchange tells shown when it returns, for the
// registered ledger module as the application hands it.
#include "multidim/CCkType.h"
#include "multidim/UnitExchange.h"
#include "ui/UserMessageBox.h"

namespace multidimtest {

inline bool ExportUnitDataShown(const QString& path, const QString& month, bool ownRows, bool loadedRows,
                                CDaoDatabase* yearDb)
{
    QList<UserMessage> told;
    const bool written = ExportUnitData(*GetLedgerDataType(), path, month, ownRows, loadedRows, yearDb, &told);
    ShowUserMessages(told);
    return written;
}

inline bool LoadUnitDataShown(const QString& path, const QString& unitCode, CDaoDatabase* yearDb)
{
    QList<UserMessage> told;
    const bool loaded = LoadUnitData(*GetLedgerDataType(), path, unitCode, yearDb, AskUser, &told);
    ShowUserMessages(told);
    return loaded;
}

} // namespace multidimtest
