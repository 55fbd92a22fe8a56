#pragma once
// Exchange gains and losses of the foreign-currency accounts (Subt FZ "2",
// currency in FZN): the latest rate of a currency (WBR, MY2 / MY1 on or
// before a date), and the revaluation of every such account at the end of
// a month into voucher lines, one per account that gained or lost, plus
// one counter line per gain/loss account (WBT.HO) of the currencies, in
// which the gains and losses of its currency are netted.
#include "ledger/VoucherEntry.h"

#include <QString>

class CDaoDatabase;

// The latest rate of the account's currency on or before the date (eight
// digits); 0 for an empty code, an account that is no foreign-currency
// account of the chart of the kind (1 accounts; the item chart has none),
// or a currency without a rate by then.
double GetLatestRate(const QString& date, const QString& account, CDaoDatabase* db, int kind = 1);

// TRUE when the currency exists, with its name and its gain/loss account.
bool LoadCurrency(const QString& code, QString& name, QString& gainLossAccount, CDaoDatabase* db);

// The summary of a transfer of the month ("01".."12") already stored,
// reviewed or not; "" when there is none.
QString EarlierExchangeTransfer(const QString& month, CDaoDatabase* db);

// One account's revaluation at the end of the month ("01".."12"): 0 no
// line, 1 the account line alone, 2 the account line and a counter line
// in counterLines (shared by all accounts, netted per gain/loss account).
// The balance revalued is the account's whole balance up to the month,
// reviewed or not: an earlier transfer is known by what it booked, never by
// its summary, which the user may retype, and is never revalued again.
int ComputeAccountGainLoss(const QString& month, const QString& account, VoucherEntry& line,
                           VoucherEntryArray& counterLines, CDaoDatabase* db);

// Every foreign-currency account revalued for the month: the debits first,
// then the credits (each in account order, counter lines last); the number
// of lines. Shows the wait popup and a progress dialog over the accounts.
int ExchangeGainLossTransfer(const QString& month, VoucherEntryArray& lines, CDaoDatabase* db);
