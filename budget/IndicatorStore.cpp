/*
 * Numbers, lists, deletes and reviews budget documents kept as one YsZbDir header with YsZb rows
 * and text rows under the same DH. Conditions built here choose headers by class or by list
 * filter, and the numbering, listing and prefix check run on them. Changes to a stored document
 * reload its header inside the transaction, test OPNO0, OPNO1 and OPNO2 there, and only then
 * write. A review moves through two places that must agree: OPNO2 on the header and MK on the
 * rows. Saving lives in IndicatorRow, which calls back here for the class filter, the row inserts
 * and the removal of an old body.
 */
#include "budget/IndicatorStore.h"

#include "budget/BudgetTables.h"
#include "budget/IndicatorBalance.h"
#include "budget/IndicatorNotice.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/SortOrder.h"
#include "fiscal/CCkKm.h"
#include "fiscal/TreasurySettings.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/VoucherStore.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// The rows of one document in any of its tables.
Condition OfDocument(const QString& number)
{
    return Condition::Equals(QStringLiteral("DH"), number);
}

// A refusal handed to the caller: FALSE, with the text shown as an error.
bool Refuse(UserMessage* told, const QString& text)
{
    if (told) {
        *told = {text, fw::MB_ICONERROR};
    }
    return false;
}

// The rows that move indicator between subjects, one side of the move.
IndicatorRowArray TransferRows(const IndicatorRowArray& rows, const QString& carrierUnit, bool leaving)
{
    IndicatorRowArray out;
    for (const IndicatorRow& row : rows) {
        // Nothing moves when the amount is below the 0.0001 threshold or when the source subject
        // DK is the receiving subject itself.
        if (std::fabs(row.MY) < 0.0001 || row.DK == row.KNO0) {
            continue;
        }
        IndicatorRow r(row);
        // DK has to be read before it is cleared below. For 100 taken from subject 301 by 302, the
        // leaving side becomes KNO0 301 with -100 and the arriving side keeps KNO0 302 with +100,
        // so the two together add nothing to the total.
        if (leaving) {
            r.KNO0 = r.DK;
        }
        r.DM.clear();
        r.DK.clear();
        r.KNO2.clear();
        // Integer arithmetic, so the division must come first: 20 / 10 * 11 is 22.
        r.LB = r.LB / 10 * 11;
        r.OP = 9;
        r.KNO4 = carrierUnit;
        if (leaving) {
            r.MY = -r.MY;
        }
        out << r;
    }
    // Amounts that cancel out in the merge need no handling here, as InsertIndicatorRows leaves
    // out rows under 0.0001.
    MergeRowsByDimension(out, 0);
    return out;
}

} // namespace

Condition IndicatorKindFilter(const QString& excluded, int docClass)
{
    Condition condition;
    switch (docClass) {
    case IndicatorClass::Income:
        // The header carries no test of its own here: the class follows from the document's YsZb
        // rows of origin 0 whose subject begins with a digit up to 2. A header without such rows
        // is therefore not selected.
        condition = Condition::InQuery(QStringLiteral("DH"), QStringLiteral("Select DH From Yszb"),
                                       Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0")) &&
                                           Condition::Between(QStringLiteral("Left(kno0,1)"), QVariant(), QStringLiteral("2")));
        break;
    case IndicatorClass::Superior:
        condition = Condition::Equals(QStringLiteral("LB"), QStringLiteral("11"));
        break;
    case IndicatorClass::Reserve:
        condition = Condition::Equals(QStringLiteral("LB"), QStringLiteral("22"));
        break;
    default:
        // Any class value not named above lands here, AmendedExpenditure included. The second
        // digit of LB must be 0, so 10 and 20 pass while 11 and 22 do not, and an origin 0 row
        // must have a subject from 3 upwards.
        condition = Condition::Equals(QStringLiteral("Mid(LB,2,1)"), QStringLiteral("0")) &&
                    Condition::InQuery(QStringLiteral("DH"), QStringLiteral("Select DH From Yszb"),
                                       Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0")) &&
                                           Condition::Between(QStringLiteral("Left(kno0,1)"), QStringLiteral("3"), QVariant()));
        break;
    }
    // CheckProcessingNumberPrefix passes its own DH, because by then its header is already in the
    // table and would otherwise be compared with itself.
    if (!excluded.isEmpty()) {
        condition = Condition::NotEquals(QStringLiteral("DH"), excluded) && condition;
    }
    return condition;
}

// The number is only proposed, not reserved: two callers may get the same one.
// SaveIndicatorDocument settles that by counting the DH after its header is written.
QString NextProcessingNumber(CDaoDatabase* db, int docClass)
{
    // Max over no rows is NULL, which reads as "": one probe of the DH index.
    static const QString greatest = QStringLiteral("Select Max(DH) From YsZbDir");
    QString m = SelectText(db, greatest);
    QString text;
    // Letters sort after digits, so a single lettered number anywhere makes the greatest DH start
    // with a letter and ends the digit numbering. With digits, 00041 gives 41 + 1, padded to
    // 00042.
    if (m.isEmpty() || m[0] <= QLatin1Char('9')) {
        ZeroPadNumber(int(TextToLong(m) + 1), text, 5, true);
        return text;
    }
    const Condition ofClass = IndicatorKindFilter(QString(), docClass);
    // The greatest number is sought again within the class, as the first query may have found
    // another class's letter. B0041 is split into B and 41 and comes back as B0042. With no
    // document in the class m is empty, so the result has no letter and one must be put in front
    // before CheckProcessingNumberPrefix accepts it.
    m = SelectText(db, greatest + QLatin1Char(' ') + ofClass.BoundWhere(), ofClass.Params());
    ZeroPadNumber(int(TextToLong(QStringView(m).mid(1)) + 1), text, 4, true);
    return m.left(1) + text;
}

int NextDocumentNumber(const QString& word, CDaoDatabase* db)
{
    // Max over no rows would be NULL; the iif turns an unused word into 0, so its first document
    // gets number 1.
    return SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(WNO),0) From YsZbDir Where WNZ=?"), {word}) + 1;
}

void InsertIndicatorRows(int state, int origin, const IndicatorRowArray& rows, CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        int line = 0;
        // Copied on purpose: Insert trims TP in the row it is called on, and the caller's array is
        // const.
        for (IndicatorRow row : rows) {
            if (std::fabs(row.MY) >= 0.0001) {
                row.Insert(false, line++, state, origin, db, dbFailOnError);
            }
        }
    });
}

void InsertSubjectTransferRows(int state, int origin, const IndicatorRowArray& rows, const RoleTablePolicy& edition,
                               CDaoDatabase* db, UserMessage* why)
{
    // The same test as in TransferRows. It spares the carrier lookup, and a message about it in
    // why, when no row draws on another subject.
    const bool anyMoved = std::any_of(rows.begin(), rows.end(), [](const IndicatorRow& row) {
        return std::fabs(row.MY) >= 0.0001 && row.DK != row.KNO0;
    });
    if (!anyMoved) {
        return;
    }
    const QString carrier = GetIncomeCarrierUnit(edition, db, why);
    const IndicatorRowArray moved = TransferRows(rows, carrier, true) + TransferRows(rows, carrier, false);
    InsertIndicatorRows(state, origin, moved, db);
}

void DeleteDocumentBody(const QString& number, CDaoDatabase* db)
{
    // Rows are matched by DH alone, so the transfer rows go along with the allocation rows.
    // SaveIndicatorDocument relies on this when it replaces a body on update.
    RunInTransaction(db, [&] {
        for (int i = 0; i < 4; ++i) {
            BudgetTables::YsZbFileRecords(i).Delete(db, OfDocument(number));
        }
        BudgetTables::YsZbRecords().Delete(db, OfDocument(number));
    });
}

bool DeleteIndicatorDocument(bool skipMakerCheck, const QString& number, const QString& self, CDaoDatabase* db,
                             const UserQuestion& ask, UserMessage* told)
{
    // The checks run in the delete's transaction; the question about a
    // drawn-on document is asked with the file let go, and the checks then
    // run again.
    bool confirmed = false;
    // Tells the two kinds of failure apart after the run: empty means refused with the text in
    // told, filled means the operator still has to be asked.
    QString question;
    const auto work = [&] {
        question.clear();
        IndicatorRow doc;
        if (!doc.LoadIndicatorDocument(number, db)) {
            return true;
        }
        if (!doc.OPNO2.isEmpty()) {
            return Refuse(told, QStringLiteral("该单已被复核，不能删除！"));
        }
        // Once a second handler is set, self must be both the maker and that handler. If A made
        // the document and B handled it, neither A nor B can delete it until B's step is taken
        // back.
        if (!skipMakerCheck && (self != doc.OPNO0 || (!doc.OPNO1.isEmpty() && self != doc.OPNO1))) {
            return Refuse(told, QStringLiteral("该单非你所作，不能删除！"));
        }
        // The month must lie after the last closed one; the closed month itself is refused. The
        // comparison is between texts, so both must have the same format.
        if (!(doc.TT > LastClosedMonthText(db))) {
            return Refuse(told, QStringLiteral("该单所在会计月已结账！"));
        }
        // Allocations name the superior document they draw on in their header's DM, so counting
        // that column finds them.
        if (!confirmed && doc.LB == IndicatorKind::Superior &&
            BudgetTables::YsZbDirRecords()->Count(db, Condition::Equals(QStringLiteral("DM"), number)) > 0) {
            question = QStringLiteral("“%1”的指标已被分配，删除吗？").arg(FormatDocumentNumber(doc));
            return false;
        }
        BudgetTables::YsZbDirRecords().Delete(db, OfDocument(number));
        DeleteDocumentBody(number, db);
        return true;
    };
    bool deleted = RunStoreWork(db, work);
    if (!deleted && !question.isEmpty()) {
        // Declining, or having no asker, returns FALSE with told left as it was, so a caller
        // cannot expect a text for every FALSE.
        if (!(ask && ask({question, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION}))) {
            return false;
        }
        confirmed = true;
        deleted = RunStoreWork(db, work);
    }
    return deleted;
}

bool ReviewIndicatorDocument(const DimLevels& levels, const QString& number, const QString& reviewer, CDaoDatabase* db,
                             UserMessage* told)
{
    // Checked in the review's transaction: no other program reviews or
    // changes the document between the checks and the state they allow.
    return RunStoreWork(db, [&] {
        IndicatorRow doc;
        if (!doc.LoadIndicatorDocument(number, db)) {
            return true;
        }
        // Refused without a text in told, unlike the sub-unit refusal below.
        if (!doc.OPNO2.isEmpty()) {
            return false;
        }
        // Only allocations (LB ending in 0) whose header subject is exactly 3 or 4 are checked,
        // and only while no second handler is set. A document with a second handler goes straight
        // to the review.
        if ((doc.KNO0 == QLatin1String("3") || doc.KNO0 == QLatin1String("4")) && doc.LB % 10 == 0 &&
            doc.OPNO1.isEmpty()) {
            IndicatorRowArray rows;
            LoadDocumentRows(number, doc.LB, rows, db);
            for (const IndicatorRow& row : rows) {
                if (row.KNO4.isEmpty()) {
                    continue;
                }
                // An allocation reaches the lowest units: a unit with items
                // below it cannot take indicator itself.
                CCkKm unit(levels, row.KNO4);
                UserMessage failure;
                // The selection counts the unit itself, so a lowest unit gives 1 and anything
                // greater means there are units below it.
                if (unit.Select(db, CCkKm::kSubtree, &failure) > 1) {
                    return Refuse(told, QStringLiteral("单位“%1”还有下级单位，不能复核！请将指标分配到它的下级单位。")
                                            .arg(row.KNO4.mid(1)));
                }
                // As ever, the review goes on; the caller shows the failure.
                if (told && told->IsEmpty()) {
                    *told = failure;
                }
            }
        }
        // The maker is the second handler too when there was none.
        const QString second = doc.OPNO1.isEmpty() ? doc.OPNO0 : doc.OPNO1;
        BudgetTables::YsZbDirRecords().Set(db, {{QStringLiteral("OPNO1"), second}, {QStringLiteral("OPNO2"), reviewer}},
                                           OfDocument(number));
        // MK must change together with OPNO2: LoadReviewedTotals sums rows by MK 4 and does not
        // look at the header.
        BudgetTables::YsZbRecords().Set(db, {{QStringLiteral("MK"), QStringLiteral("4")}}, OfDocument(number));
        return true;
    });
}

bool UnreviewIndicatorDocument(const QString& number, const QString& self, CDaoDatabase* db)
{
    return RunStoreWork(db, [&] {
        IndicatorRow doc;
        if (!doc.LoadIndicatorDocument(number, db)) {
            return true;
        }
        // One call takes back one step: a reviewed document loses its review, and only an
        // unreviewed one loses its second handler. Both steps need two calls, unless the maker and
        // the second handler are the same operator.
        QList<std::pair<QString, QVariant>> change;
        if (!doc.OPNO2.isEmpty()) {
            if (self != doc.OPNO2) {
                return false;
            }
            change << std::pair<QString, QVariant>(QStringLiteral("OPNO2"), QStringLiteral(""));
            // A maker who was the second handler only by the review is one no more.
            if (doc.OPNO0 == doc.OPNO1) {
                change << std::pair<QString, QVariant>(QStringLiteral("OPNO1"), QStringLiteral(""));
            }
        } else {
            // With neither a review nor a second handler there is nothing to take back, which
            // counts as success.
            if (doc.OPNO1.isEmpty()) {
                return true;
            }
            if (self != doc.OPNO1) {
                return false;
            }
            change << std::pair<QString, QVariant>(QStringLiteral("OPNO1"), QStringLiteral(""));
        }
        BudgetTables::YsZbDirRecords().Set(db, change, OfDocument(number));
        // 0 is the state SaveIndicatorDocument gives new rows, so the amounts drop out of the
        // reviewed totals again.
        BudgetTables::YsZbRecords().Set(db, {{QStringLiteral("MK"), QStringLiteral("0")}}, OfDocument(number));
        return true;
    });
}

UserMessage FixLegacyKindCode(CDaoDatabase* db)
{
    // Counted in the correction's transaction, so that the notice counts
    // what was corrected.
    int count = 0;
    RunStoreWork(db, [&] {
        const Condition legacy = Condition::Equals(QStringLiteral("LB"), QStringLiteral("02"));
        // Headers alone are counted, so the notice gives documents and not rows. If no header has
        // the old kind, the rows are not touched either.
        count = BudgetTables::YsZbDirRecords()->Count(db, legacy);
        if (count < 1) {
            return false;
        }
        // Headers and rows are changed in one transaction, because IndicatorKindFilter finds the
        // reserve by the header's LB while totals group by the LB of the rows. A second run finds
        // nothing left to correct.
        BudgetTables::YsZbDirRecords().Set(db, {{QStringLiteral("LB"), QStringLiteral("22")}}, legacy);
        BudgetTables::YsZbRecords().Set(db, {{QStringLiteral("LB"), QStringLiteral("22")}}, legacy);
        return true;
    });
    if (count < 1) {
        return {};
    }
    return {QStringLiteral("系统已成功纠错%1处！").arg(count), fw::MB_OK};
}

Condition IndicatorDocCondition(const IndicatorDocFilter& filter)
{
    const QString rows = QStringLiteral("Select DH From Yszb");
    const Condition own = Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0"));
    const QString subject = QStringLiteral("KNO0");
    Condition where;
    // The income side uses only classIndex and the review flags; department, word, month and
    // kindPattern have no effect on it. Class index 1 becomes the subject prefix 0 and index 3 the
    // prefix 2.
    if (!filter.expenditure) {
        where = filter.classIndex <= 0
                    ? Condition::InQuery(QStringLiteral("DH"), rows,
                                         own && Condition::Between(QStringLiteral("Left(KNO0,1)"), QVariant(), QStringLiteral("2")))
                    : Condition::InQuery(QStringLiteral("DH"), rows,
                                         own && Condition::BeginsWith(subject, QString::number(filter.classIndex - 1)));
    } else {
        where = Condition::MatchesPattern(QStringLiteral("LB"), filter.kindPattern + QLatin1Char('*'));
        // Here the index is shifted the other way: 1 becomes the prefix 3 and 3 the prefix 5. Each
        // row test is a separate subquery, so the class and the department may be met by different
        // rows of the same document.
        if (filter.classIndex < 1) {
            where = where && Condition::InQuery(QStringLiteral("DH"), rows,
                                                own && Condition::Between(QStringLiteral("Left(KNO0,1)"), QStringLiteral("3"),
                                                                          QStringLiteral("5")));
        } else {
            where = where && Condition::InQuery(QStringLiteral("DH"), rows,
                                                own && Condition::BeginsWith(subject, QString::number(filter.classIndex + 2)));
        }
        if (!filter.department.isEmpty()) {
            where = where && Condition::InQuery(QStringLiteral("DH"), rows,
                                                own && Condition::Equals(QStringLiteral("KNO1"), filter.department));
        }
        if (!filter.numberWord.isEmpty()) {
            where = where && Condition::Equals(QStringLiteral("WNZ"), filter.numberWord);
        }
    }
    // The two flags are joined with And: setting both asks for an empty and a filled Opno2 at once
    // and selects nothing, while setting neither shows reviewed and unreviewed documents alike.
    if (filter.unreviewed) {
        where = where && Condition::Equals(QStringLiteral("Opno2"), QString());
    }
    if (filter.reviewed) {
        where = where && Condition::NotEquals(QStringLiteral("Opno2"), QString());
    }
    if (filter.expenditure && !filter.month.isEmpty()) {
        where = where && Condition::Equals(QStringLiteral("TT"), filter.month);
    }
    return where;
}

int LoadIndicatorDocList(const IndicatorDocFilter& filter, bool withRemainder, IndicatorRowArray& headers,
                         CDaoDatabase* db)
{
    const Condition where = IndicatorDocCondition(filter);
    const SortOrder order = SortOrder::ByColumns({QStringLiteral("WNZ"), QStringLiteral("WNO"), QStringLiteral("DH")});
    if (withRemainder) {
        return LoadHeadersWithRemainder(where, order, headers, db);
    }
    // Only a buffer: LoadIndicatorHeaders reads every record into the object it is called on.
    IndicatorRow reader;
    return reader.LoadIndicatorHeaders(where, order, headers, db);
}
