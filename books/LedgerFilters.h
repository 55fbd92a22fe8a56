#pragma once
// The two conditions every book puts on the journal: which entry states
// count, and which accounts (with everything below them) are read.
#include "core/Condition.h"

#include <QString>

// The state condition, empty when every row counts. The item journal "PX" (exact name) keeps its states in Cer: the
// second state flag admits '0', '2' and blank, including unreviewed admits
// '2' and '1', both together only '2'. Any other journal counts only
// reviewed rows (Mk '4') unless unreviewed ones are included.
Condition EntryStateFilter(const QString& journal, int includeUnreviewed, int secondState);

// "(A Or B)": A matches the listed codes themselves, B everything below
// them. The codes text is one code, codes joined by ';', or a pattern with
// '?' and '*' (which stay wildcards). Apostrophes are doubled, so a code
// holding one stays one literal.
Condition AccountPatternFilter(const QString& codes);

// What the engines share in their statements on a journal:
// " And " and the condition's text, when there is one.
QString AndCondition(const Condition& condition);
// The column read as voucher number: "CER" for "P0" (exact name), else the
// document number "DZ".
QString JournalVoucherColumn(const QString& journal);
// Entries in date order: " Order By T,CER,Rn" for "P0" (any case), else " Order By T,Rn".
QString JournalEntryOrder(const QString& journal);
