#pragma once
// The indicator document store: numbering, rows, loading, deleting and the
// review of indicator documents (a YsZbDir header, its YsZb rows and up to
// four text rows, all under one processing number DH).
#include "budget/IndicatorRow.h"
#include "core/UserMessage.h"

#include <QString>

class CDaoDatabase;
class Condition;

// Document classes of the numbering: 0 income budget, 1 superior
// indicators, 2 own-level reserve, any other value the expenditure
// allocations (4 for those amended against their stored amounts).
namespace IndicatorClass {
constexpr int Income = 0;
constexpr int Superior = 1;
constexpr int Reserve = 2;
constexpr int Expenditure = 3;
constexpr int AmendedExpenditure = 4;
} // namespace IndicatorClass

// The condition that selects the headers of a document class, but for the
// excluded number when one is given.
Condition IndicatorKindFilter(const QString& excluded, int docClass);

// What a list of stored indicator documents is asked to show.
struct IndicatorDocFilter {
    // The income budgets (rows of subject classes 0-2) or the expenditure
    // side (classes 3-5) of the document kinds kindPattern matches: LB as
    // the program's own Like pattern ("11", "?0"), its wildcards meant.
    bool expenditure = false;
    QString kindPattern{};
    // The class chosen in the list, below 1 for any: 1..3 stand for the
    // income classes 0..2, or the expenditure classes 3..5.
    int classIndex = 0;
    QString department{}; // a row's KNO1 (group digit and code), "" any
    QString numberWord{}; // WNZ, "" any
    QString month{};      // TT, "" any
    bool unreviewed = false;
    bool reviewed = false;
};
// The condition over YsZbDir selecting the documents of the filter.
Condition IndicatorDocCondition(const IndicatorDocFilter& filter);
// Appends the headers of the filter in the order of the document lists
// (word, number, processing number); withRemainder gives each what it still
// holds as LoadHeadersWithRemainder does. Returns the array's size.
int LoadIndicatorDocList(const IndicatorDocFilter& filter, bool withRemainder, IndicatorRowArray& headers,
                         CDaoDatabase* db);
// The next free processing number for a new document of the class: five
// digits over all documents, or, once the file numbers by letters, the
// class's letter and four digits ("0001" for a class without documents).
QString NextProcessingNumber(CDaoDatabase* db, int docClass);
// One more than the greatest number under the word.
int NextDocumentNumber(const QString& word, CDaoDatabase* db);

// Inserts the rows of at least 0.0001 in amount as YsZb rows numbered from
// 0, with the state MK and the origin JC, in one transaction.
void InsertIndicatorRows(int state, int origin, const IndicatorRowArray& rows, CDaoDatabase* db);
// For allocation rows that take their amount from another subject (DK not
// KNO0): the amount leaves DK and arrives on KNO0 at the unit that carries
// this level's income (as the edition's role table finds it), under the
// receiving kind of the source (10 gives 11, 20 gives 22) with OP 9. A chart
// that cannot be read while the carrier is found goes to *why when given.
void InsertSubjectTransferRows(int state, int origin, const IndicatorRowArray& rows, const RoleTablePolicy& edition,
                               CDaoDatabase* db, UserMessage* why = nullptr);


// Deletes a document unless it is reviewed, not made by self (unless the
// maker check is skipped), in a closed month, or a superior document others
// draw on and ask does not confirm (without an asker: kept); why it was
// refused goes to told. TRUE when the document is gone or was never there.
bool DeleteIndicatorDocument(bool skipMakerCheck, const QString& number, const QString& self, CDaoDatabase* db,
                             const UserQuestion& ask = {}, UserMessage* told = nullptr);
// The texts and rows of a document, its header kept.
void DeleteDocumentBody(const QString& number, CDaoDatabase* db);

// Marks a document reviewed by the reviewer (FALSE when it already is, or
// when an expenditure allocation goes to a unit that has sub-units, which
// told then says).
bool ReviewIndicatorDocument(const DimLevels& levels, const QString& number, const QString& reviewer, CDaoDatabase* db,
                             UserMessage* told = nullptr);
// Takes back a review (only its reviewer, self) or the second handler's
// step (only that operator).
bool UnreviewIndicatorDocument(const QString& number, const QString& self, CDaoDatabase* db);

// Older files kept the own-level reserve as kind "02": corrects headers and
// rows; returns the notice of how many documents were corrected (empty when
// none was).
UserMessage FixLegacyKindCode(CDaoDatabase* db);
