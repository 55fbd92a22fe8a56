/*
 * Keeps opening balances as journal rows that are told apart by their blank voucher number, in
 * whichever of the two journals the table flag selects. One account's row is read back with its
 * direction apart from its values, while the load for a list folds the direction into signed sums
 * over whole subtrees. Writing never updates a row: it deletes the old ones and inserts at most
 * one new row. Reading and deleting share one row condition, so a write replaces exactly the row
 * that a read would find.
 */
#include "ledger/OpeningBalance.h"

#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "core/RecordRows.h"
#include "core/TextHelpers.h"
#include "core/WrittenNumber.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalRow.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/BusinessPeriods.h"

#include <cmath>

namespace {

// Opening rows carry an empty voucher number (four blanks in the fixed column).
Condition OpeningRowOf(const QString& code)
{
    return Condition::Equals(QStringLiteral("KNO"), code) && Condition::Fixed(QStringLiteral("strcomp(CER,'    ',0)=0"));
}

} // namespace

OpeningBalance::OpeningBalance(int tableFlag) : m_tableFlag(tableFlag) {}

void OpeningBalance::Clear()
{
    m_quantity = 0;
    m_amount = 0;
}

QString OpeningBalance::JournalTable() const
{
    return ChartJournalTable(m_tableFlag == 1)->Name();
}

int OpeningBalance::ReadOpeningBalance(const QString& code, CDaoDatabase* db)
{
    Clear();
    const RecordTable<JournalRow>& journal = ChartJournalTable(m_tableFlag == 1);
    const Condition where = OpeningRowOf(code);
    RecordRows<JournalRow> rows(journal, db, QStringLiteral("Select F,MY,NU From ") + journal->Name() + QLatin1Char(' ') +
                                                 where.BoundWhere(),
                                where.Params());
    JournalRow row;
    if (!rows.Next(row)) {
        return 0;
    }
    m_amount = row.MY;
    m_quantity = row.NU;
    return row.F;
}

void OpeningBalance::LoadChildOpeningBalances(const QString& parentCode, const QList<CZwSubt>& accounts,
                                              QList<OpeningBalance>& result, CDaoDatabase* db) const
{
    // The list may already hold elements, so account i is summed in result[first + i].
    const qsizetype first = result.size();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        result.append(OpeningBalance(m_tableFlag));
    }
    const RecordTable<JournalRow>& journal = ChartJournalTable(m_tableFlag == 1);
    Condition where = Condition::Fixed(QStringLiteral("strcomp(CER,'    ',0)=0"));
    if (!parentCode.isEmpty()) {
        where = Condition::CodeOrBelow(QStringLiteral("KNO"), parentCode) && where;
    }
    // The query applies the sign: a row with F -1 and MY 50 arrives as -50 and can simply be
    // added.
    RecordRows<JournalRow> rows(journal, db,
                                QStringLiteral("Select KNO,F*MY As MY,F*NU As NU From ") + journal->Name() +
                                    QLatin1Char(' ') + where.BoundWhere() + QStringLiteral(" Order By KNO"),
                                where.Params());
    for (JournalRow row; rows.Next(row);) {
        const QString& code = row.KNO;
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            const QString& own = accounts[i].Code();
            // The hyphen keeps the match to whole code levels: account 101 takes rows of 101 and
            // 101-02 but not of 1011.
            if (code != own && !code.startsWith(own + QLatin1Char('-'))) {
                continue;
            }
            OpeningBalance& sum = result[first + i];
            sum.m_amount += row.MY;
            sum.m_quantity += row.NU;
            if (accounts[i].m_texts.value(3) == QLatin1String("0")) {
                sum.m_quantity = 0;
            }
            // A row counts for the first matching account only. If the list held both 101 and
            // 101-02, rows of 101-02 would go to whichever stands earlier.
            break;
        }
    }
}

int OpeningBalance::WriteOpeningBalance(const QString& code, int direction, double quantity, double amount,
                                        const OpeningEntryAuthor& author, CDaoDatabase* db) const
{
    int year = 0;
    int month = 0;
    int day = 0;
    // Both date checks come before the transaction, so a return of 0 leaves the existing rows in
    // place.
    if (!GetPeriodBound(year, month, day, db, 1, false)) {
        return 0;
    }
    const QString date = GetPeriodDateText(db, 1, false);
    if (date.size() != 8) {
        return 0;
    }
    const QString summary = author.carriedOver ? QStringLiteral("上 年 结 转") : QStringLiteral("期 初 余 额");
    const RecordTable<JournalRow>& journal = ChartJournalTable(m_tableFlag == 1);
    JournalRow row;
    row.T = date;
    row.MRY = summary;
    row.KNO = code;
    row.F = direction;
    row.MY = AsWritten(amount, 2);
    row.NU = AsWritten(quantity, 4);
    row.MK = QStringLiteral("4");
    row.TT = QStringLiteral("01");
    row.OPNO = author.operatorNo;
    row.LY = QStringLiteral("0");
    row.bz = QStringLiteral("0");
    RunInTransaction(db, [&] {
        // The deletes must precede the insert, because the new row meets the same condition.
        journal.Delete(db, OpeningRowOf(code));
        // The parent of a first-level code is empty and matches no row.
        journal.Delete(db, OpeningRowOf(TextBeforeLast(code, QLatin1Char('-'))));
        // Absolute values keep a quantity of 5 and an amount of -5 from cancelling out. The
        // unrounded arguments are tested, and at or below the threshold only the deletes remain.
        if (std::fabs(quantity) + std::fabs(amount) > 0.0001) {
            journal.Insert(db, row);
        }
    });
    return 1;
}
