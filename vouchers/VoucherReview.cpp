/*
 * Decides whether a voucher may be marked reviewed, or have that mark taken off, and writes the
 * outcome to the header, the journal lines and the rows of other modules. ReviewVoucher runs
 * ReviewRefusal, which reads the header, the lines and the sub-account rows and stops at the first
 * fault; an empty reason lets WriteReviewState run. CancelVoucherReview has its own shorter chain
 * of checks and then calls the same writer with state "0" and no reviewer. In both, the message is
 * the verdict as well as the text: empty means go on.
 */
#include "vouchers/VoucherReview.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ResultColumns.h"
#include "ledger/JournalRow.h"
#include "ledger/LedgerSchema.h"
#include "ledger/VoucherDependents.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTables.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {


QString Text(const CDaoRowReader& rows, int column)
{
    return QString::fromUtf8(rows.GetUtf8(column));
}

// One row of the sub-account journal PM.
struct SubAccountRow {
    // 1 for debit, -1 for credit, on the same scale as VoucherEntry::direction, with which it is
    // compared.
    int direction = 0;
    double amount = 0;
    double quantity = 0;
    QString account;
    // One item code per dimension, from KNO0 to KNO4; "" where the row gives none.
    std::array<QString, 5> items;
};

// Loads the voucher's rows in one query, so that the check of each line can filter them in memory.
// The codes are right-trimmed in the query because they are compared exactly with line accounts,
// which ReadVoucherLines trims too.
QList<SubAccountRow> ReadSubAccountRows(const QString& month, const QString& number, CDaoDatabase* db)
{
    QList<SubAccountRow> rows;
    // A year file may lack PM. The empty list then still refuses a multi-dimensional line with an
    // amount, since its rows add up to 0.
    if (!TableExists(db, QStringLiteral("PM"))) {
        return rows;
    }
    CDaoRowReader reader(db,
                         QStringLiteral("Select F,MY,NU,Rtrim(KNO) As Account,Rtrim(KNO0) As Item0,Rtrim(KNO1) As Item1,"
                                        "Rtrim(KNO2) As Item2,Rtrim(KNO3) As Item3,Rtrim(KNO4) As Item4 "
                                        "From PM Where TT=? And CER=?"),
                         {month, number});
    const ResultColumns columns(reader);
    const int direction = columns.At(QStringLiteral("F"));
    const int amount = columns.At(QStringLiteral("MY"));
    const int quantity = columns.At(QStringLiteral("NU"));
    const int account = columns.At(QStringLiteral("Account"));
    std::array<int, 5> items{};
    for (int d = 0; d < 5; ++d) {
        items[d] = columns.At(QStringLiteral("Item%1").arg(d));
    }
    while (reader.MoveNext()) {
        SubAccountRow row;
        row.direction = int(reader.GetInt(direction));
        row.amount = reader.GetReal(amount);
        row.quantity = reader.GetReal(quantity);
        row.account = Text(reader, account);
        for (int d = 0; d < 5; ++d) {
            row.items[d] = Text(reader, items[d]);
        }
        rows.append(row);
    }
    return rows;
}

// The account with its subtree (the code and the codes below it joined by
// "-"): how many rows, and the first one's OP flag and dimension marks.
struct AccountLookup {
    // ReviewRefusal accepts only 1: 0 means no such account, 2 or more that there are codes below
    // it.
    int count = 0;
    QString op;
    std::array<QString, 5> marks;
};

// Reads the whole subtree to get the count but keeps the flag and marks of the first row alone.
// The query has no order, so these mean something only when the count is 1, which the caller must
// test first.
AccountLookup LookUpAccount(const QString& code, CDaoDatabase* db)
{
    AccountLookup found;
    const Condition scope = Condition::CodeOrBelow(QStringLiteral("KNO"), code);
    CDaoRowReader reader(db,
                         QStringLiteral("Select Rtrim(OP) As Kind,Rtrim(K0) As Mark0,Rtrim(K1) As Mark1,Rtrim(K2) As Mark2,"
                                        "Rtrim(K3) As Mark3,Rtrim(K4) As Mark4 From Subt ") +
                             scope.BoundWhere(),
                         scope.Params());
    const ResultColumns columns(reader);
    const int kind = columns.At(QStringLiteral("Kind"));
    std::array<int, 5> marks{};
    for (int d = 0; d < 5; ++d) {
        marks[d] = columns.At(QStringLiteral("Mark%1").arg(d));
    }
    while (reader.MoveNext()) {
        if (found.count++ == 0) {
            found.op = Text(reader, kind);
            for (int d = 0; d < 5; ++d) {
                found.marks[d] = Text(reader, marks[d]);
            }
        }
    }
    return found;
}

// The checks of a multi-dimensional line against its sub-account rows; ""
// when they hold.
QString CheckSubAccountRows(const QString& prefix, const VoucherEntry& line, const AccountLookup& account,
                            const QList<SubAccountRow>& rows, CDaoDatabase* db)
{
    double sum = 0;
    for (const SubAccountRow& row : rows) {
        // Rows of other lines are passed over here; a row that belongs to no line at all is caught
        // at the end of ReviewRefusal.
        if (row.account != line.account || row.direction != line.direction) {
            continue;
        }
        // Amount and quantity must both be nil to refuse the row: one with amount 0 and quantity 5
        // passes.
        if (std::fabs(row.amount) + std::fabs(row.quantity) < 1e-7) {
            return QStringLiteral("%1的附表有金额为零的行，不能复核！").arg(prefix);
        }
        for (int d = 0; d < 5; ++d) {
            const bool marked = !account.marks[d].isEmpty();
            // The account's mark and the row's item must be both present or both absent, so a
            // missing item and a superfluous one are refused alike.
            if (marked != !row.items[d].isEmpty()) {
                return QStringLiteral("%1的附表的科目该空的不空，或不空的却空，不能复核！").arg(prefix);
            }
            if (!marked) {
                continue;
            }
            const TableDeclaration& items = LedgerTable::Items();
            if (items.Count(db, Condition::Equals(QStringLiteral("KNO"), row.items[d])) != 1) {
                return QStringLiteral("%1的附表中有非法科目，不能复核！").arg(prefix);
            }
            // The item itself is one match, so a second match is a longer code beneath it: with
            // "01" and "0102" in the table, "01" counts 2 and is refused, "0102" counts 1 and
            // passes.
            if (items.Count(db, Condition::BeginsWith(QStringLiteral("KNO"), row.items[d])) != 1) {
                return QStringLiteral("%1的附表中有非最低级的科目，不能复核！").arg(prefix);
            }
        }
        sum += row.amount;
    }
    // The tolerance absorbs binary rounding in the sum and stays far below one cent, the smallest
    // step of a stored amount.
    if (std::fabs(sum - line.amount) > 0.0001) {
        return QStringLiteral("%1科目：%2的分类账数和多维明细账数不一致，不能复核！").arg(prefix, line.account);
    }
    return QString();
}

// Why the voucher cannot be reviewed, "" when it can.
QString ReviewRefusal(const QString& prefix, const QString& month, const QString& number, CDaoDatabase* db,
                      const QString& operatorNo)
{
    VoucherRecord header;
    if (!LoadVoucherHeader(month, number, header, db)) {
        return prefix + QStringLiteral("不存在！");
    }
    // Tested before the lines are read: nobody reviews a voucher of their own, whatever its
    // content.
    if (operatorNo == header.OPP) {
        return prefix + QStringLiteral("操作员与复核员相同，不能复核！");
    }
    if (!header.OPN.isEmpty()) {
        return prefix + QStringLiteral("已经被复核！");
    }
    VoucherEntryArray lines;
    if (ReadVoucherLines(month, number, lines, db) == 0) {
        return prefix + QStringLiteral("为空凭证，不能复核！");
    }
    // Used twice: by the check of each multi-dimensional line, and after the loop for rows that
    // match no line.
    const QList<SubAccountRow> subRows = ReadSubAccountRows(month, number, db);
    bool hasDebit = false;
    bool hasCredit = false;
    double balance = 0;
    for (const VoucherEntry& line : lines) {
        (line.direction > 0 ? hasDebit : hasCredit) = true;
        // The summary was right-trimmed when read, so one made of blanks counts as empty.
        if (line.summary.isEmpty()) {
            return prefix + QStringLiteral("有空摘要的分录行，不能复核！");
        }
        const AccountLookup account = LookUpAccount(line.account, db);
        if (account.count == 0) {
            return prefix + QStringLiteral("科目：") + line.account + QStringLiteral("不存在，不能复核！");
        }
        // Only a lowest-level account may carry lines: with "1001" and "1001-01" in Subt, a line
        // on "1001" finds 2 rows.
        if (account.count > 1) {
            return prefix + QStringLiteral("科目：") + line.account + QStringLiteral("非最低级，不能复核！");
        }
        // Debits add and credits subtract: a debit of 100 against credits of 60 and 40 gives 100 -
        // 60 - 40 = 0.
        balance += line.direction * line.amount;
        // Only accounts whose OP is "a", in either case, must be backed by sub-account rows.
        if (account.op.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0) {
            const QString refusal = CheckSubAccountRows(prefix, line, account, subRows, db);
            if (!refusal.isEmpty()) {
                return refusal;
            }
        }
    }
    // The reverse of the check per line: that one starts from a line and would never see a row
    // whose account and direction no line has.
    for (const SubAccountRow& row : subRows) {
        const bool matched = std::any_of(lines.begin(), lines.end(), [&](const VoucherEntry& line) {
            return line.account == row.account && line.direction == row.direction;
        });
        if (!matched) {
            return QStringLiteral("%1附表中有隐藏的非法记录行，不能复核！").arg(prefix);
        }
    }
    if (std::fabs(balance) > 0.001) {
        return prefix + QStringLiteral("借贷不平，不能复核！");
    }
    // A zero balance does not prove two sides: debits of 50 and -50 cancel out, yet the voucher
    // has no credit and is refused below.
    if (!hasDebit) {
        return prefix + QStringLiteral("此凭证没有借方分录，不能复核！");
    }
    if (!hasCredit) {
        return prefix + QStringLiteral("此凭证没有贷方分录，不能复核！");
    }
    return QString();
}

// Sets the target column of every rule of the event to the value for the
// voucher's rows; a rule needs a month, a number and a target column.
void ApplyStateRules(const char* event, const QString& value, const QString& month, const QString& number,
                     CDaoDatabase* db, ModuleHost* holders)
{
    for (const VoucherDependentRule& rule : VoucherDependentRules(holders, QLatin1String(event), db)) {
        // Rules without a target column have nothing to set and are passed over, not treated as
        // errors.
        if (rule.columns.size() < 3) {
            continue;
        }
        const QString target = rule.columns.mid(2).join(QLatin1Char(','));
        const Condition rows = rule.VoucherRows(month, number);
        // The parameters are positional: the new value fills the mark in Set, so it must come
        // before those of the Where clause.
        db->Execute(QStringLiteral("Update %1 Set %2=? ").arg(rule.table, target) + rows.BoundWhere(), dbFailOnError,
                    JetParams{value} + rows.Params());
    }
}

// The header, the lines and the other modules' rows take the state
// together, in the caller's transaction.
void WriteReviewState(const QString& state, const QString& reviewer, const QString& month, const QString& number,
                      CDaoDatabase* db, ModuleHost* holders)
{
    const Condition voucher = VoucherRowsOf(month, number);
    VoucherHeaderTable().Set(db, {{QStringLiteral("MK"), state}, {QStringLiteral("OPN"), reviewer}}, voucher);
    // The lines carry their own copy of the state. DeleteVoucher relies on it to recognise
    // reviewed lines whose header is gone, so it must change together with the header.
    JournalTable().Set(db, {{QStringLiteral("MK"), state}}, voucher);
    // Two separate events: one hands the modules the reviewer's number, "" on a cancel, the other
    // the state "4" or "0".
    ApplyStateRules(kVoucherOperatorEvent, reviewer, month, number, db, holders);
    ApplyStateRules(kVoucherStateEvent, state, month, number, db, holders);
}

QString MessagePrefix(const QString& month, const QString& number)
{
    return QStringLiteral("凭证：") + month + QLatin1Char('_') + number + QStringLiteral("\n\t");
}

} // namespace

int ReviewVoucher(QString& message, const QString& month, const QString& number, CDaoDatabase* db,
                  const QString& operatorNo, ModuleHost* holders)
{
    // Without the modules their rows could not follow the state, so the call is refused before the
    // database is touched.
    if (!holders) {
        message = MessagePrefix(month, number) + MissingVoucherHoldersText();
        return 0;
    }
    // Checked in the write's transaction: no other program changes the
    // voucher between the checks and the state they allow.
    return RunInTransactionIf(db, [&] {
        // Assigned on every run, so text left in the caller's message cannot influence the
        // verdict.
        message = ReviewRefusal(MessagePrefix(month, number), month, number, db, operatorNo);
        if (!message.isEmpty()) {
            return false;
        }
        WriteReviewState(QStringLiteral("4"), operatorNo, month, number, db, holders);
        return true;
    }) ? 1 : 0;
}

int CancelVoucherReview(QString& message, const QString& month, const QString& number, CDaoDatabase* db,
                        const QString& operatorNo, ModuleHost* holders)
{
    const QString prefix = MessagePrefix(month, number);
    if (!holders) {
        message = prefix + MissingVoucherHoldersText();
        return 0;
    }
    return RunInTransactionIf(db, [&] {
        VoucherRecord header;
        // The checks below write only on refusal, and the test after them reads the message; old
        // text left in it would refuse a valid cancel.
        message.clear();
        if (!LoadVoucherHeader(month, number, header, db)) {
            message = prefix + QStringLiteral("不存在！");
        } else if (header.OPN.isEmpty()) {
            message = prefix + QStringLiteral("没有被复核！不必取消它的复核！");
        } else if (operatorNo != header.OPN) {
            message = prefix + QStringLiteral("非您复核的凭证，不能取消它的复核！");
        } else if (LastClosedMonthText(db) >= month) {
            // Comparing as text works because both are two digits: with month 3 closed, "03" >=
            // "03" refuses and "03" >= "04" does not. With no month closed the text is "00", below
            // every month.
            message = prefix + QStringLiteral("已被月结，不能取消它的复核！");
        }
        if (!message.isEmpty()) {
            return false;
        }
        // The empty reviewer is what makes the header unreviewed again, as both ReviewRefusal and
        // DeleteVoucher test OPN and not MK.
        WriteReviewState(QStringLiteral("0"), QString(), month, number, db, holders);
        return true;
    }) ? 1 : 0;
}
