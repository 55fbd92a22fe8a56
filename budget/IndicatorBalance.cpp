/*
 * Works out what is left of an indicator source per subject and tests allocations against it. Rows
 * are merged by subject, requests are taken off the sources, and shortages are gathered as text,
 * so an empty message means that everything fits. The allocation checks build on
 * CheckIndicatorBalances, which changes the arrays it is given. CheckAmendedDocument instead
 * compares a document with its stored form, and LoadHeadersWithRemainder does the subtraction in
 * SQL sums for a whole list of headers.
 */
#include "budget/IndicatorBalance.h"

#include "budget/BudgetTables.h"
#include "budget/IndicatorRow.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/RecordRows.h"
#include "core/SortOrder.h"
#include "core/TextHelpers.h"
#include "fiscal/DimLevels.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"

#include <QHash>

#include <cmath>

namespace {

// Lets a request exceed its source by a rounding error of doubles without being reported as a
// shortage.
constexpr double kBalanceTolerance = 1e-7;
constexpr double kEmptyRemainder = 0.001;

// The rows as requests on the subjects they take from.
IndicatorRowArray OnSourceSubjects(const IndicatorRowArray& rows)
{
    IndicatorRowArray out(rows);
    for (IndicatorRow& row : out) {
        // Merging and matching go by KNO0, so the subject drawn from, DK, has to stand there. The
        // change is made on a copy and the caller's rows keep their own subject.
        row.KNO0 = row.DK;
    }
    return out;
}

bool Refuse(UserMessage* told, const QString& text)
{
    if (told) {
        *told = {text, fw::MB_ICONERROR};
    }
    return false;
}

QString ReviewStateOnRows(const QString& sql)
{
    // Headers carry the review state in Opno2, rows in MK. Only these two exact spellings are
    // translated; a condition written otherwise passes through unchanged. No placeholder is added
    // or removed, so the bound parameters still fit.
    return ReplaceAll(ReplaceAll(sql, QStringLiteral("Opno2=''"), QStringLiteral("MK<>'4'")), QStringLiteral("Opno2<>''"),
                      QStringLiteral("MK='4'"));
}

// Each row of the select (a number in the column the key reads, a sum as
// MY) adds its sum with the sign to the headers of that number.
void AddSums(const QString& sql, const JetParams& params, QString IndicatorRow::*key, double sign,
             const QHash<QString, QList<qsizetype>>& byNumber, IndicatorRowArray& headers, CDaoDatabase* db)
{
    RecordRows<StoredIndicatorRow> rows(BudgetTables::YsZbRecords(), db, sql, params);
    for (StoredIndicatorRow sum; rows.Next(sum);) {
        // key is DH or DM, whichever column the select returns. Sums for numbers outside the
        // loaded headers are skipped.
        const auto found = byNumber.constFind(sum.row.*key);
        if (found != byNumber.constEnd()) {
            for (qsizetype i : *found) {
                headers[i].MY += sign * sum.row.MY;
            }
        }
    }
}

// The key of an amended row: unit down to its second level, subject,
// department and class.
QString AmendKey(const IndicatorRow& row, int unitLength)
{
    // The separators keep neighbouring codes apart: without them \"1\" and \"23\" would give the
    // same key as \"12\" and \"3\".
    return row.KNO0 + QLatin1Char('|') + row.KNO1 + QLatin1Char('|') + row.KNO2 + QLatin1Char('|') +
           row.KNO4.left(unitLength);
}

QString AmendCodes(const IndicatorRow& row)
{
    return QStringLiteral("(单位,科目,类别)=(%1,%2,%3)").arg(row.KNO4.mid(1), row.KNO0.mid(1), row.KNO2.mid(1));
}

} // namespace

double IndicatorBalance(int kind, const QString& source, const QString& excluded, const QString& subject,
                        CDaoDatabase* db)
{
    // Rows of kind 11 add and the other kinds beginning with 1 subtract: 100 received and 30
    // allocated give 70. The pattern asks for at least one character after the 1. The Count test
    // turns the Null that Sum gives over no rows into 0. The parameters are bound by position,
    // which is why source is passed twice.
    if (kind == 1) {
        return SelectDouble(db,
                            QStringLiteral("Select iif(Count(*)>0,sum(iif(LB='11',1,-1)*MY),0) From YsZb Where ") +
                                Condition::MatchesPattern(QStringLiteral("LB"), QStringLiteral("1?*")).Sql() +
                                QStringLiteral(" And KNO0=? And DH<>? And (DH=? Or DM=?) And Jc='0'"),
                            {subject, excluded, source, source});
    }
    return SelectDouble(db,
                        QStringLiteral("Select iif(Count(*)>0,sum(iif(LB='22',1,-1)*MY),0) From YsZb Where ") +
                            Condition::MatchesPattern(QStringLiteral("LB"), QStringLiteral("2?*")).Sql() +
                            QStringLiteral(" And KNO0=? And DH<>? And Jc='0'"),
                        {subject, excluded});
}

bool CheckIndicatorBalances(IndicatorRowArray& sources, IndicatorRowArray& requests, QString& message)
{
    // One row per subject is needed on both sides, because the search below stops at the first
    // source that matches.
    MergeRowsByDimension(sources, 0);
    MergeRowsByDimension(requests, 0);
    bool ok = true;
    for (const IndicatorRow& request : requests) {
        IndicatorRow* source = nullptr;
        for (IndicatorRow& candidate : sources) {
            if (candidate.KNO0 == request.KNO0) {
                source = &candidate;
                break;
            }
        }
        if (source && request.MY <= source->MY + kBalanceTolerance) {
            // The source keeps what is left, 100 less 60 leaving 40, and SuperiorDocumentRemainder
            // reads its result from there. A request that falls short takes nothing, and the loop
            // goes on so that later shortages are listed too.
            source->MY -= request.MY;
        } else {
            ok = false;
            message += QStringLiteral("科目：") + request.KNO0.mid(1) +
                       (source ? QStringLiteral("的指标余额不足！\n") : QStringLiteral("无指标余额！\n"));
        }
    }
    return ok;
}

bool SuperiorDocumentRemainder(const QString& source, IndicatorRowArray& rows, CDaoDatabase* db, QString& message)
{
    IndicatorRowArray own;
    LoadDocumentRows(source, IndicatorKind::Superior, own, db);
    IndicatorRowArray drawn;
    IndicatorRow work;
    work.LoadIndicatorRows(Condition::Equals(QStringLiteral("DM"), source) &&
                               Condition::Equals(QStringLiteral("LB"), QStringLiteral("10")),
                           SortOrder(), drawn, db);
    drawn = OnSourceSubjects(drawn);
    const bool ok = CheckIndicatorBalances(own, drawn, message);
    for (IndicatorRow& row : own) {
        // Each remaining row names its own subject as the one it is drawn from.
        row.DK = row.KNO0;
    }
    // Appended even when the result is false, so the caller must look at the result before relying
    // on the amounts.
    rows += own;
    return ok;
}

QString SuperiorAllocationShortage(const QString& edited, const QString& source, const IndicatorRowArray& rows,
                                   CDaoDatabase* db)
{
    QString message;
    IndicatorRowArray remainder;
    if (SuperiorDocumentRemainder(source, remainder, db, message)) {
        IndicatorRowArray stored;
        LoadDocumentRows(edited, IndicatorKind::SuperiorAllocation, stored, db);
        // The stored rows of the edited document were subtracted as draws and are given back here.
        // With a source of 100, 30 drawn by this document and 50 by others, the remainder is 20
        // and the new rows may take 50.
        remainder = OnSourceSubjects(stored) + remainder;
        MergeRowsByDimension(remainder, 0);
        IndicatorRowArray requests = OnSourceSubjects(rows);
        if (CheckIndicatorBalances(remainder, requests, message)) {
            return QString();
        }
    }
    return message;
}

QString ReserveAllocationShortage(const QString& edited, const IndicatorRowArray& rows, CDaoDatabase* db)
{
    IndicatorRowArray requests = OnSourceSubjects(rows);
    MergeRowsByDimension(requests, 0);
    // Copying the merged requests gives one source for each requested subject, so a shortage here
    // always reads as too little balance, never as none at all.
    IndicatorRowArray sources(requests);
    for (IndicatorRow& source : sources) {
        // The edited document is left out of the balance, so nothing has to be given back as in
        // SuperiorAllocationShortage.
        source.MY = IndicatorBalance(2, QString(), edited, source.KNO0, db);
    }
    QString message;
    CheckIndicatorBalances(sources, requests, message);
    return message;
}

UserMessage ShortageQuestion(const QString& shortage)
{
    return {shortage + QStringLiteral("继续吗？"), fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION};
}

bool CheckSuperiorAllocation(const QString& edited, const QString& source, const IndicatorRowArray& rows,
                             CDaoDatabase* db, const UserQuestion& ask)
{
    const QString shortage = SuperiorAllocationShortage(edited, source, rows, db);
    return shortage.isEmpty() || (ask && ask(ShortageQuestion(shortage)));
}

bool CheckReserveAllocation(const QString& edited, const IndicatorRowArray& rows, CDaoDatabase* db,
                            const UserQuestion& ask)
{
    const QString shortage = ReserveAllocationShortage(edited, rows, db);
    return shortage.isEmpty() || (ask && ask(ShortageQuestion(shortage)));
}

bool CheckAmendedDocument(const DimLevels& levels, const IndicatorRow& header, const IndicatorRowArray& rows,
                          CDaoDatabase* db, UserMessage* told)
{
    IndicatorRow stored;
    // Loaded only to learn whether the document still exists; the comparison uses its rows.
    if (!stored.LoadIndicatorDocument(header.DH, db)) {
        return Refuse(told, QStringLiteral("原指标文书已不存在！"));
    }
    IndicatorRowArray old;
    LoadDocumentRows(header.DH, header.LB, old, db);
    // The unit code has one leading character before its levels, hence the 1.
    const int unitLength = 1 + levels.CodeLength(9, 1);
    // keys and merged run in parallel: the key at a position belongs to the amount at the same
    // position.
    QList<QString> keys;
    IndicatorRowArray merged;
    for (const IndicatorRow& row : old) {
        const QString key = AmendKey(row, unitLength);
        const qsizetype at = keys.indexOf(key);
        if (at >= 0) {
            merged[at].MY += row.MY;
        } else {
            keys << key;
            merged << row;
        }
    }
    for (const IndicatorRow& row : rows) {
        const qsizetype at = keys.indexOf(AmendKey(row, unitLength));
        if (at < 0) {
            return Refuse(told, AmendCodes(row) + QStringLiteral("与原指标文书不相容！"));
        }
        // Old amounts less new ones must come to nothing for each key. An old 100 split into 60
        // and 40 leaves 0 and passes; 60 and 30 leave 10 and are refused below.
        merged[at].MY -= row.MY;
    }
    for (const IndicatorRow& row : merged) {
        if (std::fabs(row.MY) >= 0.0001) {
            return Refuse(told, QStringLiteral("原指标文书") + AmendCodes(row) + QStringLiteral("与新的不相符！"));
        }
    }
    return true;
}

int LoadHeadersWithRemainder(const Condition& where, const SortOrder& order, IndicatorRowArray& headers,
                             CDaoDatabase* db)
{
    // The array may already hold headers; those before this position are neither recalculated nor
    // removed.
    const qsizetype first = headers.size();
    IndicatorRow work;
    work.LoadIndicatorHeaders(where, order, headers, db);
    QHash<QString, QList<qsizetype>> byNumber;
    for (qsizetype i = first; i < headers.size(); ++i) {
        headers[i].MY = 0.0;
        byNumber[headers[i].DH] << i;
    }
    if (byNumber.isEmpty()) {
        return int(headers.size());
    }
    // The condition runs against the rows as well as the headers, so apart from Opno2 it may name
    // only columns that both have.
    AddSums(QStringLiteral("Select Sum(MY) As MY,DH From YsZb ") + ReviewStateOnRows(where.BoundWhere()) +
                QStringLiteral(" Group By DH"),
            where.Params(), &IndicatorRow::DH, 1.0, byNumber, headers, db);
    // Draws are summed without the caller's condition, so an allocation counts even if it would
    // not match the filter itself.
    AddSums(QStringLiteral("Select Sum(MY) As MY,DM From YsZb Where LB='10' And DM<>'' Group By DM"), {},
            &IndicatorRow::DM, -1.0, byNumber, headers, db);
    // Goes backwards so that a removal does not shift the positions still to be visited. The test
    // is on the absolute value, so an overdrawn header with a negative remainder stays in the
    // list.
    for (qsizetype i = headers.size() - 1; i >= first; --i) {
        if (std::fabs(headers[i].MY) <= kEmptyRemainder) {
            headers.removeAt(i);
        }
    }
    return int(headers.size());
}
