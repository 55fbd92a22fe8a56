// IndicatorRow: the rows of the indicator ledgers.
#include "budget/IndicatorRow.h"

#include "core/Condition.h"
#include "core/SortOrder.h"
#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"

#include <algorithm>

namespace {

// Tells detail rows from headers by KNO1 alone. InsertSubjectHeaderRows blanks KNO0, WNZ and KNO4
// but not KNO1, so the test works before and after it. A loaded row without KNO1 counts as a
// header.
bool IsDetail(const IndicatorRow& row)
{
    return !row.KNO1.isEmpty();
}

// Makes WNZ the whole number text: A and 12 become A12, an empty WNZ stays empty. A second run on
// the same row would append the number again.
void SetNumberText(IndicatorRow& row)
{
    if (!row.WNZ.isEmpty()) {
        row.WNZ += QString::number(row.WNO);
    }
}

IndicatorRow HeaderRow(const QString& subject, qsizetype columns)
{
    IndicatorRow header;
    header.KNO0 = subject;
    header.ColumnAmounts = QList<double>(columns, 0.0);
    return header;
}

// The code as typed, a pattern whose wildcards are kept.
Condition TypedPrefix(const QString& column, const QString& code)
{
    return Condition::MatchesPattern(column, code + QLatin1Char('*'));
}

} // namespace

// Kind 1 without allocations goes to LoadPendingLedgerRows too. The object itself serves as the
// working row for the total, and the returned count includes headers and total.
int IndicatorRow::LoadIndicatorLedgerRows(const DimLevels& levels, const IndicatorLedgerQuery& query,
                                          IndicatorRowArray& rows, CDaoDatabase* db)
{
    if (query.kind == 0) {
        return LoadGeneralLedgerRows(levels, query, rows, db);
    }
    if (query.kind == 1 && query.withAllocations) {
        return LoadSuperiorLedgerRows(levels, query, rows, db);
    }
    return LoadPendingLedgerRows(levels, query, rows, db);
}

Condition IndicatorRow::BuildLedgerFilter(int group, const QString& subject, const QString& department,
                                          const QString& subjectColumn)
{
    Condition where = Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0"));
    // The subject pattern is applied only together with a group; a negative group ignores it.
    // Group 3 with subject 301 asks for codes that begin with 3 and match 301*.
    if (group >= 0) {
        where = where && Condition::BeginsWith(subjectColumn, QString::number(group));
        if (!subject.isEmpty()) {
            where = where && TypedPrefix(subjectColumn, subject);
        }
    } else {
        where = where && Condition::Between(QStringLiteral("Left(%1,1)").arg(subjectColumn), QStringLiteral("3"), QVariant());
    }
    if (!department.isEmpty()) {
        where = where && TypedPrefix(QStringLiteral("KNO1"), department);
    }
    return where;
}

void IndicatorRow::StartLedger(int columns)
{
    ColumnAmounts.resize(columns);
    Clear();
}

int IndicatorRow::LoadGeneralLedgerRows(const DimLevels& levels, const IndicatorLedgerQuery& query,
                                 IndicatorRowArray& rows, CDaoDatabase* db)
{
    StartLedger(7);
    LoadIndicatorRows(BuildLedgerFilter(query.group, query.subject, query.department),
                      SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("WNZ"), QStringLiteral("WNO"),
                                            QStringLiteral("KNO4")}),
                      rows, db);
    for (IndicatorRow& row : rows) {
        row.SpreadGeneralLedgerAmounts();
    }
    // These are the columns SpreadGeneralLedgerAmounts computes from the others. FinishLedger
    // zeroes them on detail rows, but only after headers and total have added them up.
    return FinishLedger(levels, query.subject, rows, {2, 5, 6});
}

int IndicatorRow::LoadPendingLedgerRows(const DimLevels& levels, const IndicatorLedgerQuery& query,
                                 IndicatorRowArray& rows, CDaoDatabase* db)
{
    StartLedger(3);
    const int kind = query.kind;
    // arg replaces both places of %1, so kind 1 reads LB 11 and kind 2 reads LB 22; the
    // allocations below have ten times the kind.
    LoadIndicatorRows(BuildLedgerFilter(query.group, query.subject, query.department) &&
                          Condition::Equals(QStringLiteral("LB"), QStringLiteral("%1%1").arg(kind)) &&
                          Condition::NotEquals(QStringLiteral("OP"), QStringLiteral("9")),
                      SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("WNZ"), QStringLiteral("WNO")}),
                      rows, db);
    if (query.withAllocations) {
        IndicatorRowArray given;
        LoadIndicatorRows(BuildLedgerFilter(query.group, query.subject, query.department, QStringLiteral("DK")) &&
                              Condition::Equals(QStringLiteral("LB"), QString::number(kind * 10)),
                          SortOrder::ByColumns({QStringLiteral("DK"), QStringLiteral("WNZ"), QStringLiteral("WNO")}),
                          given, db);
        // Each allocation goes after every row whose subject is not greater
        // than its own: a merge of the two ordered lists.
        IndicatorRowArray merged;
        merged.reserve(rows.size() + given.size());
        qsizetype a = 0;
        for (IndicatorRow& row : given) {
            // The allocation is listed under its DK, so KNO0 takes that value before the
            // comparison. Rows 301, 302, 303 and an allocation for 302 give 301, 302, the
            // allocation, 303. Both lists must be in ascending order.
            row.KNO0 = row.DK;
            while (a < rows.size() && !(rows[a].KNO0 > row.KNO0)) {
                merged << std::move(rows[a++]);
            }
            merged << std::move(row);
        }
        while (a < rows.size()) {
            merged << std::move(rows[a++]);
        }
        rows = std::move(merged);
    }
    for (IndicatorRow& row : rows) {
        row.SpreadBalanceAmounts();
    }
    return FinishLedger(levels, query.subject, rows, {2});
}

int IndicatorRow::LoadSuperiorLedgerRows(const DimLevels& levels, const IndicatorLedgerQuery& query,
                                 IndicatorRowArray& rows, CDaoDatabase* db)
{
    StartLedger(3);
    LoadIndicatorRows(BuildLedgerFilter(query.group, query.subject, query.department) &&
                          Condition::Equals(QStringLiteral("LB"), QStringLiteral("11")) &&
                          Condition::NotEquals(QStringLiteral("OP"), QStringLiteral("9")),
                      SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("WNZ"), QStringLiteral("WNO")}),
                      rows, db);
    // Each document's allocations follow the last of its rows.
    IndicatorRowArray listed;
    listed.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Two rows numbered A 5 and one numbered A 6 under one subject close runs at the second
        // and third row. The test for the last row comes first, so that rows[i + 1] is not read
        // past the end.
        const bool closesRun = i == rows.size() - 1 || rows[i + 1].KNO0 != rows[i].KNO0 ||
                               rows[i + 1].WNZ != rows[i].WNZ || rows[i + 1].WNO != rows[i].WNO;
        listed << rows[i];
        if (!closesRun) {
            continue;
        }
        IndicatorRowArray given;
        LoadIndicatorRows(Condition::Equals(QStringLiteral("DM"), rows[i].DH) &&
                              Condition::Equals(QStringLiteral("DK"), rows[i].KNO0) &&
                              Condition::Equals(QStringLiteral("LB"), QStringLiteral("10")),
                          SortOrder::ByColumns({QStringLiteral("KNO0"), QStringLiteral("WNZ"), QStringLiteral("WNO"),
                                                QStringLiteral("KNO4")}),
                          given, db);
        for (IndicatorRow& row : given) {
            // The query made DK equal to the document's subject, so the allocation stays among
            // that subject's rows and needs no header of its own.
            row.KNO0 = row.DK;
            listed << std::move(row);
        }
    }
    rows = std::move(listed);
    for (IndicatorRow& row : rows) {
        row.SpreadBalanceAmounts();
    }
    return FinishLedger(levels, query.subject, rows, {2});
}

int IndicatorRow::FinishLedger(const DimLevels& levels, const QString& subject, IndicatorRowArray& rows,
                               const QList<int>& detailZeroColumns)
{
    // A loaded row without a department heads the rows after it, yet its
    // own amount belongs to the year's total.
    IndicatorRow headless;
    headless.ColumnAmounts = QList<double>(ColumnAmounts.size(), 0.0);
    // Summed before the headers go in, because afterwards IsDetail cannot tell these rows from
    // inserted headers.
    for (const IndicatorRow& row : rows) {
        if (!IsDetail(row)) {
            headless.AddColumnAmounts(row);
        }
    }
    InsertSubjectHeaderRows(levels, subject, rows);
    SumSubjectHeaderRows(rows);
    AppendYearTotalRow(rows);
    // AppendYearTotalRow sums detail rows only: with details of 180 and a headless row of 40 the
    // total becomes 220. It appends its row even to an empty ledger, so last() exists.
    rows.last().AddColumnAmounts(headless);
    for (IndicatorRow& row : rows) {
        if (IsDetail(row)) {
            for (int c : detailZeroColumns) {
                row.ColumnAmounts[c] = 0.0;
            }
        }
    }
    return int(rows.size());
}

// An LB ending in 0 enters MY in column 0 or 1 and, unless LB is 0, its negative in column 3 or 4.
// With MY 100, LB 10 gives 100 in column 1 and -100 in column 4, and LB 20 the same in columns 0
// and 3. LB 11 gives 100 in column 4, LB 22 in column 3. Column 6 needs 2 and 5 computed first.
void IndicatorRow::SpreadGeneralLedgerAmounts()
{
    SetNumberText(*this);
    QList<double>& c = ColumnAmounts;
    const int tens = LB / 10;
    if (LB % 10 == 0) {
        c[LB == 10 ? 1 : 0] = MY;
        if (LB != 0) {
            c[5 - tens] = -MY;
        }
    } else {
        c[5 - tens] = MY;
    }
    c[2] = c[0] + c[1];
    c[5] = c[3] + c[4];
    c[6] = c[5] + c[2];
}

// An MY of 100 with LB 22 gives 100, 0, 100 and one of 30 with LB 20 gives 0, 30, -30. A header
// can therefore add column 2 up like the others and shows 100, 30, 70.
void IndicatorRow::SpreadBalanceAmounts()
{
    SetNumberText(*this);
    ColumnAmounts[LB % 10 != 0 ? 0 : 1] = MY;
    ColumnAmounts[2] = ColumnAmounts[0] - ColumnAmounts[1];
}

// Needs rows of one subject next to each other. If 301 is the parent of 30101 and 30102, the
// detail rows A and B of 30101 and C of 30102 become 301, 30101, A, B, 30102, C. The codes then
// stand only in the headers.
void IndicatorRow::InsertSubjectHeaderRows(const DimLevels& levels, const QString& subject, IndicatorRowArray& rows)
{
    // The walk goes upwards from the last row; an inserted header takes the
    // place of the row it heads and is looked at next. A first walk over the
    // codes alone counts the rows to be; the array then grows in place (it
    // is given room by the callers that can) and the second walk moves each
    // row down to its final place from the end, so that a ledger of 200,000
    // rows costs one pass and is never held twice.
    const auto parentOf = [&](const QString& code, const IndicatorRow* above, QString& parent) {
        parent = levels.ParentCode(code);
        // A ledger filtered to 301 gets no parent header for 301 itself or for a code outside
        // 301*, while 30101 over 3010101 still gets one.
        const bool filtered =
            subject.size() > 1 && (parent == subject || !MatchWildcard(parent, subject + QLatin1Char('*')));
        // A lone group digit gets no header. If the row above already starts with the parent, the
        // header is left to a row further up, so that it stands once, over the first of them.
        return !(parent.size() <= 1 || (above && above->KNO0.startsWith(parent)) || filtered);
    };
    const qsizetype n = rows.size();
    qsizetype total = 0;
    {
        // Takes the same decisions as the second walk without changing a row; setting detail to
        // false stands for going on with the new header. A condition changed in one walk has to
        // change in the other, or the count no longer fits the rows written.
        qsizetype i = n - 1;
        QString code;
        bool detail = false;
        bool haveCurrent = false;
        QString parent;
        for (;;) {
            if (!haveCurrent) {
                if (i < 0) {
                    break;
                }
                code = rows[i].KNO0;
                detail = IsDetail(rows[i]);
                haveCurrent = true;
            }
            const IndicatorRow* above = i > 0 ? &rows[i - 1] : nullptr;
            ++total;
            if (above && above->KNO0 == code) {
                haveCurrent = false;
                --i;
            } else if (detail) {
                detail = false;
            } else if (parentOf(code, above, parent)) {
                code = parent;
            } else {
                haveCurrent = false;
                --i;
            }
        }
    }
    rows.resize(total);
    // Rows from at onwards are final. Each unread row needs at least one place, so a write does
    // not reach below i, and rows[i - 1] still has its full codes for the comparisons. When i
    // falls below 0, at has come down to 0.
    qsizetype at = total;
    qsizetype i = n - 1;
    IndicatorRow current;
    bool haveCurrent = false;
    QString parent;
    for (;;) {
        if (!haveCurrent) {
            if (i < 0) {
                break;
            }
            current = std::move(rows[i]);
            haveCurrent = true;
        }
        const IndicatorRow* above = i > 0 ? &rows[i - 1] : nullptr;
        if (above && above->KNO0 == current.KNO0) {
            // SetNumberText has already put the number into WNZ, so this compares whole number
            // texts; KNO4 is blanked only where those agree.
            if (above->WNZ == current.WNZ) {
                if (above->KNO4 == current.KNO4) {
                    current.KNO4.clear();
                }
                current.WNZ.clear();
            }
            current.KNO0.clear();
            rows[--at] = std::move(current);
            haveCurrent = false;
            --i;
            continue;
        }
        if (IsDetail(current)) {
            // The first detail row of a subject passes its code to a new header. Code and column
            // count are read before current is moved away.
            const QString subject = current.KNO0;
            const qsizetype columns = current.ColumnAmounts.size();
            current.KNO0.clear();
            rows[--at] = std::move(current);
            current = HeaderRow(subject, columns);
            continue;
        }
        if (!parentOf(current.KNO0, above, parent)) {
            rows[--at] = std::move(current);
            haveCurrent = false;
            --i;
            continue;
        }
        const qsizetype columns = current.ColumnAmounts.size();
        rows[--at] = std::move(current);
        current = HeaderRow(parent, columns);
    }
}

void IndicatorRow::SumSubjectHeaderRows(IndicatorRowArray& rows)
{
    const qsizetype n = rows.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (!IsDetail(rows[i]) && IsDetail(rows[i + 1])) {
            for (qsizetype j = i + 1; j < n && IsDetail(rows[j]); ++j) {
                rows[i].AddColumnAmounts(rows[j]);
            }
        }
    }
    // Higher headers add only those headers that stand directly over details, so a level in
    // between is not counted twice. With details of 100 and 50 under 30101 and 30 under 30102, the
    // first pass gives 150 and 30, and this one gives 301 the sum of 180.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (IsDetail(rows[i]) || IsDetail(rows[i + 1])) {
            continue;
        }
        const QString& code = rows[i].KNO0;
        for (qsizetype j = i + 1; j + 1 < n; ++j) {
            const IndicatorRow& row = rows[j];
            // A code no longer than this one ends the part below it. Detail rows have a blank KNO0
            // by now and do not stop the search.
            if (!row.KNO0.isEmpty() && row.KNO0.size() <= code.size()) {
                break;
            }
            if (!IsDetail(row) && IsDetail(rows[j + 1]) && row.KNO0.startsWith(code)) {
                rows[i].AddColumnAmounts(row);
            }
        }
    }
}

void IndicatorRow::AppendYearTotalRow(IndicatorRowArray& rows)
{
    // The object itself becomes the total row and is copied into the list at the end. Headers are
    // left out, since they repeat the amounts of their details.
    Clear();
    Mry = QStringLiteral("    本年合计");
    for (const IndicatorRow& row : rows) {
        if (IsDetail(row)) {
            AddColumnAmounts(row);
        }
    }
    rows << *this;
}
