#pragma once
// The accumulated daily balances (积数) of the accounts below a chosen one
// over a date range, and the interest on them at a daily rate in per mille.
#include "books/InterestRow.h"

#include <QString>

#include <functional>

class CDaoDatabase;

// Interest of an accumulated balance at a daily rate in per mille.
inline double InterestOf(double balance, double dailyRate)
{
    return balance * dailyRate * 0.001;
}

// Appends one row per reported account to rows and returns the array's size.
// The accounts are the next level below accountCode (the first level when it
// is empty) or, with allSubLevels, its whole subtree depth first with indented
// names; the account itself is never listed. Each account counts its own
// entries and all below it: every movement from startDate to endDate weighs
// the days from its date to endDate, the balance before startDate and the
// opening balance the days of the whole range (equalMonth: whole months of 30
// days). dropZero leaves out |balance| < 0.001; a credit direction turns the
// signs. Engine errors throw CDaoException and leave rows as they were.
// progress, when given, is told the account count first (index -1), then
// each account as it is done, so that a caller can show a progress bar.
using InterestProgress = std::function<void(int index, int total)>;
int ReadAccountMovements(const QString& accountCode, const QString& startDate, const QString& endDate, double dailyRate,
                         int debitDirection, int equalMonth, int allSubLevels, int includeFlag, int ownRecords,
                         int dropZero, InterestRowArray& rows, CDaoDatabase* db, const QString& journal,
                         const InterestProgress& progress = {});

// The three grouped statements the computation reads (movements by account
// and date, the balance before the start and the opening balance by account).
QString InterestMovementSql(const QString& accountCode, const QString& startDate, const QString& endDate,
                            int includeFlag, int ownRecords, const QString& journal);
QString InterestBalanceBeforeSql(const QString& accountCode, const QString& startDate, int includeFlag, int ownRecords,
                                 const QString& journal);
QString InterestOpeningSql(const QString& accountCode, const QString& journal);
