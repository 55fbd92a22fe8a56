#pragma once
// What a source of indicator (a superior-indicator document, kind 11, or
// the own-level reserve, kind 22) still holds per budget subject, and the
// checks of an allocation against it before a document is saved.
#include "budget/IndicatorRow.h"
#include "core/UserMessage.h"

#include <QString>

class CDaoDatabase;
class DimLevels;
class Condition;
class SortOrder;

// Kind 1: what the superior document `source` still holds for the subject
// (its rows positive, the kind-1x rows drawing on it negative); any other
// kind: what the own-level reserve holds for the subject over all documents.
// The document `excluded` (the one being edited) and rows taken over from
// lower units do not count.
double IndicatorBalance(int kind, const QString& source, const QString& excluded, const QString& subject,
                        CDaoDatabase* db);

// Both arrays merged by subject, then each request taken from the source of
// its subject; every shortage is listed in the message, one line each.
// TRUE when none fell short.
bool CheckIndicatorBalances(IndicatorRowArray& sources, IndicatorRowArray& requests, QString& message);

// Appends the rows of the superior document with what is left of them per
// subject; FALSE, with the message, when its allocations already exceed it.
bool SuperiorDocumentRemainder(const QString& source, IndicatorRowArray& rows, CDaoDatabase* db, QString& message);

// What the new rows of an allocation take beyond what their source still
// holds (the edited document's own stored allocation given back first):
// every shortage, one line each; empty when they fit.
QString SuperiorAllocationShortage(const QString& edited, const QString& source, const IndicatorRowArray& rows,
                                   CDaoDatabase* db);
QString ReserveAllocationShortage(const QString& edited, const IndicatorRowArray& rows, CDaoDatabase* db);

// The question that offers to save an allocation over its shortage.
UserMessage ShortageQuestion(const QString& shortage);

// TRUE when the new rows of an allocation fit what their source still holds,
// or when ask, told every shortage, says to save anyway (without an asker:
// not).
bool CheckSuperiorAllocation(const QString& edited, const QString& source, const IndicatorRowArray& rows,
                             CDaoDatabase* db, const UserQuestion& ask = {});
bool CheckReserveAllocation(const QString& edited, const IndicatorRowArray& rows, CDaoDatabase* db,
                            const UserQuestion& ask = {});

// TRUE when the new rows keep, for every unit (down to its second level),
// subject, department and class, the amount the stored document had;
// otherwise the first difference goes to told and nothing changes. The
// unit codes are cut by the levels given.
bool CheckAmendedDocument(const DimLevels& levels, const IndicatorRow& header, const IndicatorRowArray& rows,
                          CDaoDatabase* db, UserMessage* told = nullptr);

// The headers of LoadIndicatorHeaders with MY set to what each still holds
// (its rows less the allocations drawn on it); those holding nothing are
// left out. A condition on the review state (Opno2) applies to the rows
// (MK) too. Returns the array's size.
int LoadHeadersWithRemainder(const Condition& where, const SortOrder& order, IndicatorRowArray& headers,
                             CDaoDatabase* db);
