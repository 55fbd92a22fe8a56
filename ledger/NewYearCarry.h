#pragma once
// Carrying a year into the next one: the latest exchange rate of every
// currency, and the closing balances of the accounts as the opening rows
// ("上年结转") of the new year's journal.
#include <QList>
#include <QString>

class CDaoDatabase;
class QWidget;

// An account whose balance could not be carried: the target chart lacks
// it, or has split it into sub-accounts.
struct UncarriedBalance {
    enum Reason { MissingInTarget, HasSubAccounts };
    QString code;
    double balance = 0;
    double quantity = 0;
    Reason reason = MissingInTarget;
};

// The latest rate of each currency of the source that the target knows,
// with its date from the source year. Engine errors reach the caller.
void CarryRatesToNewYear(CDaoDatabase* source, CDaoDatabase* target, QWidget* progress);

// The net balances and quantities of the reviewed rows of the source journal
// (P0 with the chart Subt, or with generalLedger cleared PX with XM) become
// the opening rows of the target, replacing its earlier opening rows of the
// same accounts, all in one transaction of the target. The opening date is
// the start of period 1 of the target, else of the source, else 1 January
// of fallbackYear. Returns the accounts with a balance that were not
// carried; engine errors reach the caller with nothing written.
QList<UncarriedBalance> CarryBalancesToNewYear(bool generalLedger, CDaoDatabase* source, CDaoDatabase* target,
                                               QWidget* progress, int fallbackYear);

// The list the operator reads before deciding about the uncarried accounts.
QString UncarriedBalancesText(const QList<UncarriedBalance>& accounts);

// What a carry of the source's balances leaves out while the source year is
// still open: the months not closed, and the vouchers awaiting review (the
// carry takes reviewed rows only), by month with their debit sums.
struct CarryLeftOut {
    struct Month {
        QString month;   // "01"
        int vouchers = 0;
        double debit = 0;
    };
    int year = 0;
    int lastClosed = 12;   // MM of the source: the months after it are open
    QList<Month> unreviewed;

    bool IsEmpty() const { return lastClosed >= 12 && unreviewed.isEmpty(); }
    int Vouchers() const;
    double Debit() const;
};
CarryLeftOut BalancesLeftOut(CDaoDatabase* source);

// The question before the carry ("" when nothing is left out), and the note
// its end message then gives.
QString CarryLeftOutQuestion(const CarryLeftOut& left);
QString CarryLeftOutNote(const CarryLeftOut& left);
// What the end message says when the operator chose not to carry the balances.
QString BalancesNotCarriedNote();
