#pragma once
// Month-end closing: the checks a month must pass before it is closed for
// good, and the closing itself, which adds 1 to the counter of closed months
// (MM of SYSTAB) and logs it. Months close in order, one at a time; the
// month to close is the one after the counter, as two digits.
#include <QString>

class CDaoDatabase;

// What the checks found, in the order they are made.
struct MonthCloseCheck {
    enum Outcome {
        Ready,          // every check passed
        NoVouchers,     // nothing to check: the month has no voucher
        Unreviewed,     // a voucher of the month is not reviewed
        NumberGap,      // the numbers (of a category) are not 1 to their count
        Unbalanced,     // the month's journal does not sum to zero
        AlreadyClosed,  // the month is no longer the next one to close
    };
    Outcome outcome = Ready;
    // The message that refuses the closing; "" for Ready and NoVouchers.
    QString message;

    bool CanClose() const { return outcome == Ready || outcome == NoVouchers; }
};

// The month after the last closed one: "01".."12", "13" once December is closed.
QString NextMonthToClose(CDaoDatabase* db);
// The month as the closing shows it: "2016 年 03 月".
QString MonthCloseDisplayText(int year, const QString& month);

// The checks of the month, reading only: no voucher at all; then every
// voucher reviewed, the numbers of each category (or, without categories,
// of the month) exactly 1 to their count, and the journal balanced.
MonthCloseCheck CheckMonthForClosing(CDaoDatabase* db, const QString& month);

// Closes the month: the counter goes up by one, the checks are made again
// and the log entry "<month> 月份结账" (module 1, code 4) is written, all
// in one transaction, so that a voucher saved meanwhile by anyone else is
// either checked or kept out until the month is closed. A refusal leaves
// everything as it was and is returned; so is an engine error, which
// reaches the caller. The entry is kept in the year file with the closing
// (CLxLog), so a closing whose log commit was cut off gets it at the next
// login, or at a rerun of the month, which finds it closed.
MonthCloseCheck CloseMonth(CDaoDatabase* db, const QString& month);
