#pragma once
// The right of the ledger module that lets an operator set up accounts
// (bank accounts, key-subject roles): module 1, right "11".

bool MaySetAccounts();
