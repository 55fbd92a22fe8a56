// The payment ledger's rows: indicators from the journal, payments from the
// slips of the subject and unit.
#include "budget/IndicatorRow.h"

#include "core/DatabaseAccess.h"
#include "multidim/KeySubjectRole.h"
#include "multidim/PaymentSlipRow.h"
#include "multidim/PmRow.h"
#include "platform/jet/SqlQuote.h"

#include <cmath>

namespace {

// AddInto indexes this many amounts without checking sizes, so both records must have been sized
// by StartLedger or copied from one that was.
constexpr int kColumns = 4;

void AddInto(IndicatorRow& total, const IndicatorRow& row)
{
    for (int c = 0; c < kColumns; ++c) {
        total.ColumnAmounts[c] += row.ColumnAmounts[c];
    }
}

} // namespace

// This record serves as the work row: it is cleared, filled, copied into rows and added to the
// total for each line. The array should arrive empty, because the date search and the empty check
// below look at everything in it.
int IndicatorRow::BuildPaymentLedgerRows(const QString& account, const QString& unit, IndicatorRowArray& rows,
                                         CDaoDatabase* db)
{
    StartLedger(kColumns);
    KeySubjectRole role;
    if (!role.LoadBySubject(account, db)) {
        return 0;
    }
    const int kind = role.m_role;
    if (kind != 2 && kind != 3 && kind != KeySubjectRole::kUserRole) {
        return 0;
    }
    QString accounts = QStringLiteral("KNO='%1'").arg(SqlEscape(account));
    if (kind == 2) {
        KeySubjectRole income;
        KeySubjectRole balance;
        if (!income.LoadByRole(0, QString(), db) || !balance.LoadByRole(4, QString(), db) ||
            income.m_subject.Code().isEmpty() || balance.m_subject.Code().isEmpty()) {
            return 0;
        }
        // The parentheses matter: And binds tighter than Or, so without them the unit filter would
        // apply to the last subject only.
        accounts = QStringLiteral("(KNO='%1' Or KNO='%2' Or KNO='%3')")
                       .arg(SqlEscape(balance.m_subject.Code()), SqlEscape(income.m_subject.Code()),
                            SqlEscape(account));
    }
    const QString condition = QStringLiteral(" And %1 And KNO4='%2'").arg(accounts, SqlEscape(unit));

    IndicatorRow total(*this);
    if (kind != 3) {
        Clear();
        Mry = QStringLiteral("  上年结余");
        // Sum over no records is Null, which the Count test turns into 0. The sign is reversed as
        // for the vouchers below: F of -1 with MY 500 shows as 500.
        ColumnAmounts[0] = SelectDouble(
            db, QStringLiteral("Select iif(Count(*)>0,-sum(f*my),0) From PM Where Jc='0' And Cer=''") + condition);
        if (std::fabs(ColumnAmounts[0]) > 1e-6) {
            rows.append(*this);
        }
        AddInto(total, *this);
        // A voucher a slip made shows through the slip alone.
        PmRowArray journal;
        // The Null tests keep the subquery free of Nulls; a single one in a Not In list would stop
        // every voucher from matching.
        LoadPmRows(QStringLiteral("Where Jc='0' And Cer<>''%1 And Rtrim(TT)+Rtrim(Cer) Not In "
                                  "(Select Rtrim(KTT)+Rtrim(Cer) From YsMoney Where KTT Is Not Null And Cer Is Not Null)")
                       .arg(condition),
                   QStringLiteral("T,Cer,RN"), journal, db);
        for (const PmRow& entry : journal) {
            Clear();
            T = entry.T;
            TT = entry.TT;
            DH = entry.Cer;
            Mry = entry.Mry;
            ColumnAmounts[0] = -entry.F * entry.MY;
            rows.append(*this);
            AddInto(total, *this);
        }
    }

    QList<PaymentSlipRow> slips;
    LoadPaymentSlipRows(QStringLiteral("Where KNO='%1' And KNO4='%2'").arg(SqlEscape(account), SqlEscape(unit)),
                        QStringLiteral("Order By T,Fs,DH,RN"), slips, db);
    for (const PaymentSlipRow& slip : slips) {
        Clear();
        T = slip.T;
        TT = slip.TT;
        DH = slip.DH;
        Mry = slip.Mry;
        ColumnAmounts[slip.Fs <= 3 ? 1 : slip.Fs == 8 ? 2 : 3] = slip.My;
        // After every row of the same date.
        qsizetype at = 0;
        // Dates are yyyymmdd text, so string order is date order, and the opening balance with its
        // empty date stays first. A slip of 20160105 lands after a voucher of that day and before
        // one of 20160210. Slips arrive sorted, so those of one day keep their order.
        while (at < rows.size() && rows[at].T <= T) {
            ++at;
        }
        rows.insert(at, *this);
        AddInto(total, *this);
    }

    if (rows.isEmpty()) {
        return 0;
    }
    total.Mry = QStringLiteral("  本年合计");
    // The closing lines are added only once all slips are placed, since the search above would
    // step over the undated ones.
    rows.append(total);
    Clear();
    Mry = QStringLiteral("  未下额度");
    // With totals of 1000, 300, 200 and 150, this line shows 1000 - 300 - 200 = 500, and the next
    // shows 200 - 150 = 50 in the quota column.
    ColumnAmounts[0] = total.ColumnAmounts[0] - total.ColumnAmounts[1] - total.ColumnAmounts[2];
    rows.append(*this);
    Clear();
    Mry = QStringLiteral("  未支额度");
    ColumnAmounts[2] = total.ColumnAmounts[2] - total.ColumnAmounts[3];
    rows.append(*this);
    return int(rows.size());
}
