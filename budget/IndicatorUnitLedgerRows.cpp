// IndicatorRow: the rows of the unit, three-column and payment ledgers.
#include "budget/IndicatorRow.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/SortOrder.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/PaymentSlipRow.h"
#include "fiscal/PmRow.h"
#include "platform/jet/SqlQuote.h"
#include "shell/BusinessPeriods.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <vector>

#include <cmath>
#include <tuple>

namespace {

// The kinds of the allocations, "00", "10" and "20".
Condition AllocationKinds()
{
    // The second character decides: "11" and "22" have no 0 there and fall out.
    return Condition::MatchesPattern(QStringLiteral("LB"), QStringLiteral("?0*"));
}

// Changes WNZ itself, so it may run only once a row: "A" with 12 becomes "A12", and a second call
// would give "A1212". An empty word stays empty and its number is not shown.
void SetNumberText(IndicatorRow& row)
{
    if (!row.WNZ.isEmpty()) {
        row.WNZ += QString::number(row.WNO);
    }
}

// Gives the same text as SetNumberText but leaves the row's word as it was.
QString NumberText(const IndicatorRow& row)
{
    return row.WNZ.isEmpty() ? QString() : row.WNZ + QString::number(row.WNO);
}

// The document key of the reconciliation and the merge.
auto DocumentKey(const IndicatorRow& row)
{
    // The tuple only refers to the row's fields, so it must not outlive the row. The field order
    // matches the sort of the reconciliation loads, which the merge there relies on.
    return std::tie(row.KNO0, row.WNZ, row.WNO);
}

// The same key held for a hash: the texts shared with the row, nothing
// allocated a row.
struct DocumentId {
    QString subject;
    QString word;
    int number = 0;
    bool operator==(const DocumentId& other) const = default;
};

// Mixes exactly the three fields that operator== compares, so equal keys get equal hashes.
size_t qHash(const DocumentId& id, size_t seed = 0)
{
    return qHashMulti(seed, id.subject, id.word, id.number);
}

// Take the key while WNZ still holds the bare word; once the number has been added to it, the same
// document no longer matches.
DocumentId IdOf(const IndicatorRow& row)
{
    return {row.KNO0, row.WNZ, row.WNO};
}

// Every later row of a document folded into its first (MY added), in place;
// first receives where each document's row now stands.
void FoldSameDocumentRows(IndicatorRowArray& rows, QHash<DocumentId, qsizetype>& first)
{
    // The map must come in empty, because its values are positions in this array. Amounts A 10, B
    // 5, A 7 become A 17, B 5, with A at 0 and B at 1.
    first.reserve(rows.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto found = first.constFind(IdOf(rows[i]));
        if (found != first.constEnd()) {
            rows[found.value()].MY += rows[i].MY;
            continue;
        }
        // The key is read before the row is moved from, and kept is the place the row is about to
        // take.
        first.insert(IdOf(rows[i]), kept);
        if (kept != i) {
            rows[kept] = std::move(rows[i]);
        }
        ++kept;
    }
    // Cuts off the tail, which holds only folded rows and rows already moved forward.
    rows.resize(kept);
}

// The document numbers shown: the word and the number, one text for the
// neighbouring rows of one document.
void SetNumberTexts(IndicatorRowArray& rows)
{
    QString word;
    int number = 0;
    QString shown;
    for (IndicatorRow& row : rows) {
        if (row.WNZ.isEmpty()) {
            continue;
        }
        // Compares with the remembered bare word, since the WNZ of the row before has already been
        // replaced by its shown text.
        if (row.WNZ != word || row.WNO != number || shown.isEmpty()) {
            word = row.WNZ;
            number = row.WNO;
            shown = word + QString::number(number);
        }
        row.WNZ = shown;
    }
}

// Needs a row of six columns. Amounts of 100 and 30 in columns 0 and 1 put 70 in column 2; columns
// 3 and 4 give column 5 the same way.
void SetDifferences(IndicatorRow& row)
{
    QList<double>& c = row.ColumnAmounts;
    c[5] = c[3] - c[4];
    c[2] = c[0] - c[1];
}

// A strict order: rows equal in subject and date are before each other in neither direction, as
// std::merge requires.
bool SubjectAndDateBefore(const IndicatorRow& a, const IndicatorRow& b)
{
    return a.KNO0 < b.KNO0 || (a.KNO0 == b.KNO0 && a.T < b.T);
}

// The added rows (in order) each placed as InsertBySubjectAndDate places
// them, on rows that are in subject and date order: a stable merge, one
// pass instead of a shifting insert per row.
void MergeBySubjectAndDate(IndicatorRowArray& rows, IndicatorRowArray& added)
{
    if (added.isEmpty()) {
        return;
    }
    IndicatorRowArray merged;
    merged.reserve(rows.size() + added.size());
    // On a tie std::merge takes from the first range, so an added row lands after the existing
    // rows of its subject and date. The added rows keep their own order.
    std::merge(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()), std::back_inserter(merged),
               SubjectAndDateBefore);
    rows = std::move(merged);
    added.clear();
}

// The zero characters keep the parts apart; without them "1" and "12" would give the same key as
// "11" and "2".
QString VoucherKey(const QString& month, const QString& number, const QString& subject)
{
    return month + QChar(0) + number + QChar(0) + subject;
}

} // namespace

void IndicatorRow::InsertBySubjectAndDate(IndicatorRowArray& rows) const
{
    qsizetype at = 0;
    // Stops at the first row that is strictly greater, so a row with an equal subject and date
    // stays ahead of the new one. The array must already be in that order.
    while (at < rows.size() && !(rows[at].KNO0 > KNO0 || (rows[at].KNO0 == KNO0 && rows[at].T > T))) {
        ++at;
    }
    rows.insert(at, *this);
}

int IndicatorRow::MergeSameDocumentRows(IndicatorRowArray& rows)
{
    QHash<DocumentId, qsizetype> first;
    FoldSameDocumentRows(rows, first);
    return int(rows.size());
}

// Column 0 takes every row's amount, and each category list has a column of its own after it. A
// row may count in several lists or in none.
int IndicatorRow::LoadUnitLedgerRows(const DimLevels& levels, const QString& unit, const QStringList& categoryLists,
                                     IndicatorRowArray& rows, CDaoDatabase* db)
{
    const int m = int(categoryLists.size());
    StartLedger(m + 1);
    QList<QStringList> prefixes;
    for (const QString& list : categoryLists) {
        prefixes << list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    IndicatorRowArray loaded;
    // The unit and the units below it; the code matches only itself.
    const Condition units = Condition::BeginsWith(QStringLiteral("KNO4"), unit);
    LoadIndicatorRows(units,
                      SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("WNZ"), QStringLiteral("WNO")}),
                      loaded, db);
    for (IndicatorRow& row : loaded) {
        SetNumberText(row);
        row.ColumnAmounts[0] = row.MY;
        // The category is KNO2 without its first character, so the prefixes must be given without
        // it too: "2101" is compared as "101".
        const QString category = row.KNO2.mid(1);
        for (int k = 0; k < m; ++k) {
            for (const QString& prefix : prefixes[k]) {
                if (category.startsWith(prefix)) {
                    row.ColumnAmounts[k + 1] = row.MY;
                    // One match is enough: with the prefixes "10" and "101", category "1012" would
                    // otherwise pass twice. The break leaves only this list, and the next list is
                    // still tried.
                    break;
                }
            }
        }
        // Neighbouring rows of one subject and document become one line.
        if (!rows.isEmpty() && rows.last().KNO0 == row.KNO0 && rows.last().DH == row.DH) {
            // The sort by subject, word and number brings the lines of a document together, so
            // looking at the last row is enough.
            rows.last().AddColumnAmounts(row);
            continue;
        }
        rows << std::move(row);
    }
    for (IndicatorRow& row : rows) {
        row.KNO4.clear();
    }
    InsertSubjectHeaderRows(levels, QString(), rows);
    SumSubjectHeaderRows(rows);
    AppendYearTotalRow(rows);
    return int(rows.size());
}

// Fills one ledger from allocations, vouchers and slips, in that order, because a slip must find
// the voucher it produced. Column 0 holds allocations, 1 vouchers or slips, 3 and 4 the slips with
// Fs 8 and 9, and 2 and 5 the differences. The object itself serves as the scratch row, so its
// former contents are lost.
int IndicatorRow::LoadUnitExpenditureRows(const DimLevels& levels, const UnitExpenditureQuery& query,
                                          IndicatorRowArray& rows, const RoleTablePolicy& edition, CDaoDatabase* db,
                                          UserMessage* why)
{
    StartLedger(6);
    const QString& unit = query.unit;
    const Condition ofUnit = Condition::Equals(QStringLiteral("KNO4"), unit);
    LoadIndicatorRows(
        ofUnit && AllocationKinds() &&
            (Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0")) ||
             (Condition::Equals(QStringLiteral("Jc"), QStringLiteral("1")) &&
              Condition::NotEquals(QStringLiteral("LB"), QStringLiteral("11")))),
        SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("T"), QStringLiteral("DH")}), rows, db);
    for (IndicatorRow& row : rows) {
        // Both texts go in with one arg call, so a "%1" inside Mry is not taken for a placeholder.
        // A row without a word begins with the colon.
        row.Mry = QStringLiteral("%1:%2").arg(NumberText(row), row.Mry);
        row.ColumnAmounts[0] = row.MY;
    }
    // The loads come in subject and date order, so the rows placed with the
    // ordered insert are merged in at once.
    IndicatorRowArray added;
    if (query.withVouchers) {
        PmRowArray vouchers;
        LoadPmRows(Condition::In(QStringLiteral("Left(KNO0,1)"), {QStringLiteral("3"), QStringLiteral("4")}) && ofUnit &&
                       Condition::Equals(QStringLiteral("JC"), QStringLiteral("0")) &&
                       Condition::Equals(QStringLiteral("bz"), QStringLiteral("0")),
                   SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("T"), QStringLiteral("Cer")}), vouchers,
                   db);
        for (const PmRow& v : vouchers) {
            // Drops the previous voucher's values before the scratch row is filled again. The
            // column count set by StartLedger has to survive this, as column 1 is written next.
            Clear();
            T = v.T;
            TT = v.TT;
            DH = v.Cer;
            Mry = v.Mry;
            KNO0 = v.KNO0;
            KNO1 = v.KNO1;
            OPNO0 = v.Opno;
            ColumnAmounts[1] = v.F * v.MY;
            added << *this;
        }
        // Leaves added empty, which the slips below count on when they work out positions from its
        // size.
        MergeBySubjectAndDate(rows, added);
    }
    if (query.withSlips) {
        KeySubjectRole unpaid;
        // The result does not end the load; it only chooses whether Fs 8 or Fs 9 slips fill column
        // 1 below.
        const bool issuedCounts = unpaid.LoadByRole(12, QString(), edition, db, why);
        // The first row of each month, number and subject, where a slip
        // finds the voucher it produced.
        QHash<QString, qsizetype> firstRow;
        if (query.withVouchers) {
            // Runs backwards because insert replaces an earlier entry: with the same key at 9 and
            // 4, position 4 is written last and stays. From here until the merge after the slips,
            // rows must not move.
            for (qsizetype i = rows.size() - 1; i >= 0; --i) {
                firstRow.insert(VoucherKey(rows[i].TT, rows[i].DH, rows[i].KNO0), i);
            }
        }
        QList<PaymentSlipRow> slips;
        LoadPaymentSlipRows(Condition::NotEquals(QStringLiteral("KNO0"), QString()) && ofUnit,
                            SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("T"), QStringLiteral("DH")}),
                            slips, db);
        for (const PaymentSlipRow& slip : slips) {
            Clear();
            T = slip.T;
            TT = slip.TT;
            DH = slip.DH;
            Mry = slip.Mry;
            KNO0 = slip.KNO0;
            KNO1 = slip.KNO1;
            OPNO0 = slip.OPNO0;
            // A slip with another Fs, such as 5, gets no amount but still goes on as a row.
            if (slip.Fs >= 0 && slip.Fs <= 3) {
                ColumnAmounts[1] = slip.My;
            } else if (slip.Fs == 8) {
                ColumnAmounts[3] = slip.My;
            } else if (slip.Fs == 9) {
                ColumnAmounts[4] = slip.My;
            }
            if (query.withVouchers) {
                // The voucher the slip produced shows the slip's quota itself.
                const auto voucher = firstRow.constFind(VoucherKey(slip.KTT, slip.Cer, slip.KNO0));
                if (voucher != firstRow.constEnd()) {
                    // Below 8 the slip adds nothing, since its voucher already carries the amount
                    // in column 1. From 8 up, column 1 of the scratch row is not yet filled, so
                    // the addition cannot count it twice.
                    if (slip.Fs >= 8) {
                        // Positions run through rows and on into added: with 20 rows, position 23
                        // is added[3].
                        const qsizetype at = voucher.value();
                        (at < rows.size() ? rows[at] : added[at - rows.size()]).AddColumnAmounts(*this);
                    }
                    continue;
                }
            }
            // Exactly one of Fs 8 and Fs 9 counts in column 1. An Fs 8 slip of 100 puts 100 there
            // when issuedCounts is true and 0 when it is false; an Fs 9 slip does the reverse.
            if (slip.Fs >= 8) {
                ColumnAmounts[1] = issuedCounts ? ColumnAmounts[3] : ColumnAmounts[4];
            }
            if (query.withVouchers) {
                // Must come before the append, as the sum is then the position this row is about
                // to get. Later slips can find the row through it.
                firstRow.insert(VoucherKey(TT, DH, KNO0), rows.size() + added.size());
            }
            added << *this;
        }
        MergeBySubjectAndDate(rows, added);
    }
    for (IndicatorRow& row : rows) {
        row.KNO4.clear();
    }
    InsertSubjectHeaderRows(levels, QString(), rows);
    SumSubjectHeaderRows(rows);
    // Runs after the headers are summed, so that the differences come from the finished columns.
    // Rows that have a DH are left without them.
    for (IndicatorRow& row : rows) {
        if (row.DH.isEmpty()) {
            SetDifferences(row);
        }
    }
    // An empty ledger gets no total line.
    if (rows.isEmpty()) {
        return 0;
    }
    AppendYearTotalRow(rows);
    SetDifferences(rows.last());
    return int(rows.size());
}

// Sets the unit's documents against those of kind "11" in the other database: column 0 is the own
// amount, 1 the counterpart's and 2 the difference. With other null there are no counterparts, and
// each document shows its full amount as the difference.
int IndicatorRow::LoadReconciliationRows(const DimLevels& levels, int hideMatched, const QString& unit,
                                         IndicatorRowArray& rows, CDaoDatabase* db, CDaoDatabase* other)
{
    StartLedger(3);
    LoadIndicatorRows(Condition::Equals(QStringLiteral("KNO4"), unit) && AllocationKinds() &&
                          Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0")),
                      SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("WNZ"), QStringLiteral("WNO")}),
                      rows, db);
    IndicatorRowArray counterparts;
    if (other) {
        const Condition superior = Condition::Equals(QStringLiteral("LB"), QStringLiteral("11"));
        const Condition where = superior && Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0")) &&
                                Condition::InQuery(QStringLiteral("DH"), QStringLiteral("Select DH From YszbDir"), superior);
        // The unit's rows become the statement itself: counted first, so that
        // the array is made once with room for this file's rows and the
        // subject headers, instead of being copied as it grows.
        const qsizetype expected = SelectLong(other, QStringLiteral("Select Count(*) From YsZb ") + where.Where());
        const qsizetype room = expected + rows.size();
        // The quarter and 16 on top are the room for headers: 400 expected rows reserve 400 + 100
        // + 16 = 516.
        counterparts.reserve(room + room / 4 + 16);
        LoadIndicatorRows(where,
                          SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("WNZ"), QStringLiteral("WNO")}),
                          counterparts, other);
    }
    // Folded before pairing, so that the summed amount of a document meets the summed amount of
    // its counterpart, not one part of it.
    MergeSameDocumentRows(rows);
    // After the fold each document is one counterpart: found by its key.
    QHash<DocumentId, qsizetype> byDocument;
    FoldSameDocumentRows(counterparts, byDocument);
    std::vector<bool> paired(size_t(counterparts.size()), false);
    std::vector<bool> shown(size_t(rows.size()), false);
    qsizetype count = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        IndicatorRow& row = rows[i];
        QList<double>& c = row.ColumnAmounts;
        c[0] = row.MY;
        const auto found = byDocument.constFind(IdOf(row));
        // Without a counterpart column 1 is left alone, and the difference is the whole amount.
        if (found != byDocument.constEnd() && !paired[size_t(found.value())]) {
            c[1] = counterparts[found.value()].MY;
            paired[size_t(found.value())] = true;
        }
        c[2] = c[0] - c[1];
        // The tolerance absorbs rounding in the summed doubles. With hideMatched set, 100 against
        // 100 is hidden and 100 against 90 stays with 10. The count gathers the shown rows here
        // and the unpaired counterparts below, which makes the final size.
        shown[size_t(i)] = !(hideMatched && std::fabs(c[2]) <= 0.0001);
        count += shown[size_t(i)] ? 1 : 0;
    }
    // Frees the map's memory; its positions would be wrong anyway once the counterparts close up.
    QHash<DocumentId, qsizetype>().swap(byDocument);
    for (const bool p : paired) {
        count += p ? 0 : 1;
    }
    // The counterparts left go after every row of a key not greater than
    // theirs: both lists are in key order, so one stable merge places them.
    // It runs in the counterparts' own array, from the end: the unpaired
    // ones first close up, then each goes to its final place.
    qsizetype unpaired = 0;
    for (qsizetype j = 0; j < counterparts.size(); ++j) {
        if (paired[size_t(j)]) {
            continue;
        }
        // A counterpart of 50 with no own document reads 0, 50, -50. These rows are shown even
        // with hideMatched set.
        IndicatorRow& row = counterparts[j];
        row.ColumnAmounts[0] = 0.0;
        row.ColumnAmounts[1] = row.MY;
        row.ColumnAmounts[2] = -row.MY;
        if (unpaired != j) {
            counterparts[unpaired] = std::move(row);
        }
        ++unpaired;
    }
    std::vector<bool>().swap(paired);
    // Only now may the size change, since count can be smaller than the old size and would cut off
    // rows not yet closed up. With 5 counterparts, 3 of them paired, and 4 shown rows, 2 are kept
    // and the array becomes 6 long.
    counterparts.resize(count);
    qsizetype c = unpaired - 1;
    qsizetype i = rows.size() - 1;
    // Keeps i on a row that is to be shown, or at -1 when none is left, so hidden rows never take
    // a place.
    const auto previousShown = [&] {
        while (i >= 0 && !shown[size_t(i)]) {
            --i;
        }
    };
    previousShown();
    // The slot at stays ahead of c by the number of shown rows still to place, so no waiting
    // counterpart is overwritten. Once i runs out, the remaining counterparts already stand where
    // they belong.
    for (qsizetype at = count - 1; at >= 0 && i >= 0; --at) {
        if (c >= 0 && !(DocumentKey(counterparts[c]) < DocumentKey(rows[i]))) {
            if (at != c) {
                counterparts[at] = std::move(counterparts[c]);
            }
            --c;
        } else {
            counterparts[at] = std::move(rows[i]);
            --i;
            previousShown();
        }
    }
    rows = std::move(counterparts);
    // Has to wait until pairing and merging are done, because both compare the bare word in WNZ.
    SetNumberTexts(rows);
    for (IndicatorRow& row : rows) {
        row.KNO4.clear();
    }
    InsertSubjectHeaderRows(levels, QString(), rows);
    SumSubjectHeaderRows(rows);
    return int(rows.size());
}

// Column 2 is a running balance, and columns 0 and 1 split the amounts by kind. The rows are first
// folded into lines in date order, then copied out with month and year lines between them.
int IndicatorRow::LoadThreeColumnRows(const ThreeColumnLedgerQuery& query, IndicatorRowArray& rows, CDaoDatabase* db)
{
    StartLedger(3);
    // Both totals are copied after StartLedger so that they have its three columns.
    IndicatorRow yearRow(*this);
    yearRow.Mry = QStringLiteral("    本年累计");
    IndicatorRow monthRow(*this);
    monthRow.Mry = QStringLiteral("    本月合计");
    QStringList periodEnds;
    for (int m = 1; m <= 12; ++m) {
        periodEnds << GetPeriodDateText(db, m, true);
    }
    Condition where = BuildLedgerFilter(query.group, query.subject, QString());
    if (!query.unit.isEmpty()) {
        where = where && Condition::BeginsWith(QStringLiteral("KNO4"), query.unit);
    }
    // With superior and allocations chosen the list is "11", "00" and "20"; "10" is left out
    // because superior is set. With nothing chosen the list stays empty and no kind is filtered
    // out.
    QList<Condition> kinds;
    const auto kind = [&](const char* lb) { kinds << Condition::Equals(QStringLiteral("Lb"), QString::fromLatin1(lb)); };
    if (query.ownLevel) {
        kind("22");
    }
    if (query.superior) {
        kind("11");
    }
    if (query.allocations) {
        kind("00");
        if (!query.ownLevel) {
            kind("20");
        }
        if (!query.superior) {
            kind("10");
        }
    }
    if (!kinds.isEmpty()) {
        where = where && Condition::AnyOf(kinds);
    }
    IndicatorRowArray loaded;
    LoadIndicatorRows(where, SortOrder::ByColumns({QStringLiteral("T"), QStringLiteral("DH"), QStringLiteral("RN")}),
                      loaded, db);
    // Amounts, running balance, one line per processing number.
    IndicatorRowArray lines;
    lines.reserve(loaded.size());
    for (IndicatorRow& row : loaded) {
        QList<double>& c = row.ColumnAmounts;
        c[2] = row.MY;
        // Integer division sends kinds 10 to 19 to column 1 and the others to column 0. The
        // balance in column 2 grows by MY in both cases.
        c[row.LB / 10 == 1 ? 1 : 0] = row.MY;
        SetNumberText(row);
        if (lines.isEmpty()) {
            lines << std::move(row);
            continue;
        }
        IndicatorRow& previous = lines.last();
        // Rounded at each step so that errors of the doubles do not build up: 150.00 and 25.50
        // give 175.50. It must be worked out before the lines are joined, as it starts from the
        // previous line's balance.
        c[2] = RoundTo(previous.ColumnAmounts[2] + c[2], 2);
        if (row.DH == previous.DH) {
            previous.ColumnAmounts[0] += c[0];
            previous.ColumnAmounts[1] += c[1];
            // The joined line takes the newer balance, which already includes the older one;
            // adding them would count it twice.
            previous.ColumnAmounts[2] = c[2];
            continue;
        }
        lines << std::move(row);
    }
    // Month and year-to-date lines after each month that has rows. A month
    // outside 01 to 12 has no business period: its lines take the end of
    // the year's last period.
    rows.reserve(rows.size() + lines.size() * 3);
    int monthRows = 0;
    bool firstMonth = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const IndicatorRow& row = lines[i];
        for (IndicatorRow* total : {&yearRow, &monthRow}) {
            total->ColumnAmounts[0] = RoundTo(total->ColumnAmounts[0] + row.ColumnAmounts[0], 2);
            total->ColumnAmounts[1] = RoundTo(total->ColumnAmounts[1] + row.ColumnAmounts[1], 2);
            // The balance is carried over from the line, not summed.
            total->ColumnAmounts[2] = row.ColumnAmounts[2];
        }
        ++monthRows;
        rows << row;
        // The month goes on while the next line has the same TT; the last line always closes its
        // month.
        if (i + 1 < lines.size() && lines[i + 1].TT == row.TT) {
            continue;
        }
        const int month = row.TT.toInt();
        const QString end = month >= 1 && month <= 12 ? periodEnds[month - 1] : periodEnds.last();
        for (IndicatorRow* total : {&yearRow, &monthRow}) {
            total->T = end;
            total->TT = row.TT;
        }
        // A month of one line gets no month total, which would only repeat it, and the first month
        // gets no year line, which would equal its total. With 3, 1 and 2 lines, the first month
        // ends with a month line, the second with a year line and the third with both.
        if (monthRows > 1) {
            rows << monthRow;
        }
        if (!firstMonth) {
            rows << yearRow;
        }
        firstMonth = false;
        monthRows = 0;
        // Only the month starts again; the year row keeps adding. Column 2 needs no reset, since
        // the next line overwrites it.
        monthRow.ColumnAmounts[0] = 0.0;
        monthRow.ColumnAmounts[1] = 0.0;
    }
    return int(rows.size());
}

// Column 0 holds the quota from opening balance and vouchers, and columns 1 to 3 the slips by Fs.
// Every row placed is also added to total, from which the closing lines are worked out. A role
// that fails to load or is not handled returns 0 before any row is added.
int IndicatorRow::BuildPaymentLedgerRows(const QString& account, const QString& unit, IndicatorRowArray& rows,
                                         const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why)
{
    StartLedger(4);
    IndicatorRow total(*this);
    KeySubjectRole role;
    if (!role.LoadBySubject(account, edition, db, why)) {
        return 0;
    }
    const int r = role.m_role;
    if (r != 2 && r != 3 && r != KeySubjectRole::kUserRole) {
        return 0;
    }
    const QString k = QStringLiteral("KNO");
    Condition condition;
    // Role 2 reads the account together with the subjects of roles 0 and 4, and the user role
    // reads the account alone. Role 3 leaves the condition empty, so its ledger has slips but no
    // opening line or vouchers.
    if (r == 2) {
        KeySubjectRole income;
        KeySubjectRole balance;
        // The same chart again: its failure, told by the first read, stays one.
        if (!income.LoadByRole(0, QString(), edition, db, why) || !balance.LoadByRole(4, QString(), edition, db, why) ||
            income.m_subject.Code().isEmpty() || balance.m_subject.Code().isEmpty()) {
            return 0;
        }
        condition = Condition::AnyOf({Condition::Equals(k, balance.m_subject.Code()),
                                      Condition::Equals(k, income.m_subject.Code()), Condition::Equals(k, account)});
    } else if (r == KeySubjectRole::kUserRole) {
        condition = Condition::Equals(k, account);
    }
    if (!condition.IsEmpty()) {
        condition = condition && Condition::Equals(QStringLiteral("KNO4"), unit);
        const Condition own = Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0"));
        const Condition opening = own && Condition::Equals(QStringLiteral("Cer"), QString()) && condition;
        // A sum over no rows is Null in SQL, so the count is tested first and gives 0 instead. The
        // opening balance consists of the entries with an empty Cer; the vouchers below take the
        // others, so nothing counts twice.
        ColumnAmounts[0] = SelectDouble(db, QStringLiteral("Select iif(Count(*)>0,-sum(f*my),0) From PM ") + opening.BoundWhere(),
                                        opening.Params());
        Mry = QStringLiteral("  上年结余");
        if (std::fabs(ColumnAmounts[0]) > 1e-6) {
            rows << *this;
        }
        total.AddColumnAmounts(*this);
        // A voucher a slip made shows through the slip alone; a slip without
        // a voucher must not empty the list (Not In over a NULL is never true).
        PmRowArray vouchers;
        LoadPmRows(own && Condition::NotEquals(QStringLiteral("Cer"), QString()) && condition &&
                       !Condition::InQuery(QStringLiteral("Rtrim(TT)+Rtrim(Cer)"),
                                           QStringLiteral("Select Rtrim(KTT)+Rtrim(Cer) From YsMoney"),
                                           Condition::IsNotNull(QStringLiteral("KTT")) &&
                                               Condition::IsNotNull(QStringLiteral("Cer"))),
                   SortOrder::ByColumns({QStringLiteral("T"), QStringLiteral("Cer"), QStringLiteral("RN")}), vouchers,
                   db);
        for (const PmRow& v : vouchers) {
            Clear();
            T = v.T;
            TT = v.TT;
            DH = v.Cer;
            Mry = v.Mry;
            // Has the same reversed sign as the opening sum, so that the two can be added.
            ColumnAmounts[0] = -v.F * v.MY;
            rows << *this;
            total.AddColumnAmounts(*this);
        }
    }
    QList<PaymentSlipRow> slips;
    LoadPaymentSlipRows(Condition::Equals(k, account) && Condition::Equals(QStringLiteral("KNO4"), unit),
                        SortOrder::ByColumns({QStringLiteral("T"), QStringLiteral("Fs"), QStringLiteral("DH"), QStringLiteral("RN")}), slips, db);
    IndicatorRowArray placed;
    for (const PaymentSlipRow& slip : slips) {
        Clear();
        T = slip.T;
        TT = slip.TT;
        DH = slip.DH;
        Mry = slip.Mry;
        // Fs 0 to 3 go to column 1, 8 to column 2 and everything else to column 3, so an Fs of 9
        // or 5 lands in column 3.
        ColumnAmounts[slip.Fs >= 0 && slip.Fs <= 3 ? 1 : slip.Fs == 8 ? 2 : 3] = slip.My;
        placed << *this;
        total.AddColumnAmounts(*this);
    }
    // Each slip after every row of its date or before: the rows and the
    // slips are both in date order, so a stable merge places them.
    IndicatorRowArray merged;
    merged.reserve(rows.size() + placed.size());
    std::merge(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
               std::make_move_iterator(placed.begin()), std::make_move_iterator(placed.end()),
               std::back_inserter(merged), [](const IndicatorRow& a, const IndicatorRow& b) { return a.T < b.T; });
    rows = std::move(merged);
    if (rows.isEmpty()) {
        return 0;
    }
    // The closing lines are appended after the merge, which would otherwise place them by date.
    total.Mry = QStringLiteral("  本年合计");
    rows << total;
    Clear();
    Mry = QStringLiteral("  未下额度");
    // Quota less columns 1 and 2: 1000 - 300 - 500 leaves 200.
    ColumnAmounts[0] = total.ColumnAmounts[0] - total.ColumnAmounts[1] - total.ColumnAmounts[2];
    rows << *this;
    Clear();
    Mry = QStringLiteral("  未支额度");
    // Column 2 less column 3, shown in column 2: 500 - 350 leaves 150.
    ColumnAmounts[2] = total.ColumnAmounts[2] - total.ColumnAmounts[3];
    rows << *this;
    return int(rows.size());
}
