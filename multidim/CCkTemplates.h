#pragma once
// The document templates the extended ledger module offers when it is the
// registered module: the multi-dimensional voucher, the voucher summary,
// the ledgers and books, the account list and the fixed-asset cards.
#include <QList>

class CLxDocTemplate;
class Configuration;
class ItemLedger;

// Fresh templates carrying the module number, their documents made in the
// configuration with the ledger module beside it, in registration order.
QList<CLxDocTemplate*> CreateLedgerTemplates(int moduleNumber, const Configuration& configuration,
                                             const ItemLedger& itemLedger);
