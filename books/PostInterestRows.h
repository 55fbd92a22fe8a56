#pragma once
// Posting the computed interest into the journal: one reviewed row per leaf
// account under the posting date and summary, voucher number '0'.
#include "core/UserMessage.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;

enum class InterestPosting { Posted, Declined };

// Inserts the interest of each listed leaf account (parents and interest
// below 0.0001 are skipped), line numbers continuing that account's lines of
// the date. All rows or none: one transaction, an engine error throws
// CDaoException with the journal unchanged. When interest rows with the same
// date and summary are already in the journal for any of the accounts, `ask`
// is put the question first; No, or no asker, posts nothing (Declined).
// journal: "P0" posts to the accounts' journal, any other name to the item
// chart's PX. The rows carry operatorNo as their maker.
InterestPosting PostInterestRows(CDaoDatabase* db, const QString& postingDate, const QString& summary,
                                 const QStringList& codes, const QStringList& interestTexts, const QString& journal,
                                 int debitDirection, const QString& operatorNo, int* posted = nullptr,
                                 const UserQuestion& ask = {});
