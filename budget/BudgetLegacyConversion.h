#pragma once
// The one-time conversion of a year file of the older budget layout (the
// table YsXm marks it) into the present layout of the ledger, sub-account
// and budget tables: the layout's tables and the steps it shares with the
// treasury module's conversion of release 4.2 are fiscal/LegacyBudgetLayout's,
// the indicator documents, numbers and units' openings are this module's.
#include "core/UserMessage.h"
#include "fiscal/LegacyBudgetLayout.h"

class TreasuryTableMaker;
class CDaoDatabase;

// Asks first through ask (the stored layouts and print settings of every
// module are reset); a No, or no asker, leaves the file as it is. The whole conversion is one
// transaction: an engine error leaves the file as it was and reaches the
// caller, and the next open converts again. The ledger's upgrade on the way
// tells its notices through tell. Only the sub-account ledger (the table
// maker the ledger module handed beside the configuration) builds the tables
// the layout needs: without it the file stays as it is.
void ConvertLegacyBudgetData(CDaoDatabase* db, TreasuryTableMaker* ledger, const UserQuestion& ask = {},
                             const UserNotice& tell = {});
