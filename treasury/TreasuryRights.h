#pragma once
// The right of the ledger module that lets an operator set up accounts
// (bank accounts, key-subject roles): module 1, right "11". Documents and
// the application ask it of the session and hand the answer to their lists.
namespace TreasuryRights {
inline constexpr int kLedgerModule = 1;
inline constexpr char kSetAccounts[] = "11";
} // namespace TreasuryRights

// The operator's rights over payment slips (module 1): make, change and
// delete them ("61"), review them ("62"), make their vouchers ("16").
struct SlipRights {
    bool make = false;
    bool review = false;
    bool vouchers = false;
};
