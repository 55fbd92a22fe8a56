/*
 * Compares payment slip lines, loads them from YsMoney and decides whether a period's start may
 * move past existing slips. Loading and counting both go through the table's record declaration,
 * so a column added there is read here without further change.
 */
#include "fiscal/PaymentSlipRow.h"

#include "core/SortOrder.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/RecordTable.h"
#include "core/ResultColumns.h"
#include "platform/jet/CDaoRowReader.h"
#include "fiscal/TreasuryTables.h"

#include <cmath>

bool PaymentSlipRow::Equals(const PaymentSlipRow& o) const
{
    // RN is left out, so the same line at another place in the slip still counts as equal. Amounts
    // of 10.00 and 10.0004 are equal, 10.00 and 10.01 are not.
    return Fs == o.Fs && DH == o.DH && T == o.T && TT == o.TT && Mry == o.Mry && KNO == o.KNO &&
           std::fabs(My - o.My) < 0.001 && KNO0 == o.KNO0 && KNO1 == o.KNO1 && KNO2 == o.KNO2 && KNO3 == o.KNO3 &&
           KNO4 == o.KNO4 && MNO0 == o.MNO0 && MNO1 == o.MNO1 && OPNO0 == o.OPNO0 && OPNO1 == o.OPNO1 &&
           KTT == o.KTT && Cer == o.Cer && PR == o.PR;
}

int LoadPaymentSlipRows(const Condition& where, const SortOrder& order, QList<PaymentSlipRow>& rows,
                        CDaoDatabase* db)
{
    const RecordTable<PaymentSlipRow>& table = PaymentSlipTable();
    // Walked row by row: a voucher of hundreds of slips reads thousands of
    // lines, and a snapshot would hold them all twice. A NULL number reads
    // as 0, a NULL text as "".
    CDaoRowReader set(db, table->SelectSql(where) + table->OrderBySql(order), where.Params());
    // Column positions are looked up by name once, before the loop, and the values buffer is used
    // again for each row.
    const QList<ColumnDeclaration>& columns = table->Columns();
    QList<int> places;
    for (const ColumnDeclaration& c : columns) {
        places << ColumnOf(set, c.name);
    }
    QVariantList values(columns.size());
    while (set.MoveNext()) {
        for (int i = 0; i < columns.size(); ++i) {
            const ColumnDeclaration& c = columns[i];
            const int at = places[i];
            values[i] = c.ReadsAsLong()     ? QVariant(int(set.GetInt(at)))
                        : c.ReadsAsDouble() ? QVariant(set.GetReal(at))
                                            : QVariant(LX_Dbset::FetchedText(set, at));
        }
        table.Fill(rows.emplace_back(), values);
    }
    return int(rows.size());
}

bool SlipsAllowPeriodChange(int period, const QString& newStart, const QString& oldStart, CDaoDatabase* db,
                            UserMessage* why)
{
    // Dates written YYYYMMDD sort as text in calendar order, so a plain string comparison will do.
    if (period == 13 && oldStart < newStart) {
        return true;
    }
    if (!db || !TableExists(db, QStringLiteral("YsMoney"))) {
        return true;
    }
    const QString date = QStringLiteral("T");
    // The start may move either way, so both orders of the two dates are asked for. Moving it from
    // 20240101 to 20240201 is refused when a slip is dated 20240115.
    const int slips = PaymentSlipTable()->Count(
        db, Condition::Between(date, newStart, oldStart) || Condition::Between(date, oldStart, newStart));
    if (slips > 0) {
        if (why) {
            *why = {QStringLiteral("在修改的范围内已有拨款单，修改失败!")};
        }
        return false;
    }
    return true;
}
