/*
 * Reads payment slip lines from YsMoney, compares two lines and decides whether a period's start
 * may move across existing slips. LoadPaymentSlipRows walks a query through ReadRow, while
 * LoadFromRecordset takes a recordset that is already filled. Both rely on fixed column positions,
 * so the column list, ReadRow and the indexes in LoadFromRecordset must change together.
 */
#include "multidim/PaymentSlipRow.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/SqlQuote.h"

#include <cmath>

namespace {


// Follows RN, PR and My in the query, so Fs is column 3 and the other sixteen fill ReadRow's texts
// from column 4 to 19.
const char kTextColumnList[] = "Fs,DH,T,TT,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer";

// A text of the walk, trimmed as every fetched text is.
QString TextAt(const CDaoRowReader& rows, int column)
{
    QString text = QString::fromUtf8(rows.GetUtf8(column));
    LX_Dbset::TrimFetchedText(text);
    return text;
}

// The reader's row, its columns as LoadPaymentSlipRows selects them.
void ReadRow(const CDaoRowReader& rows, PaymentSlipRow& row)
{
    row.RN = int(rows.GetInt(0));
    row.PR = int(rows.GetInt(1));
    row.My = rows.GetReal(2);
    // toInt gives 0 for a blank or non-numeric text, so such a kind reads as 0.
    row.Fs = TextAt(rows, 3).trimmed().toInt();
    QString* texts[] = {&row.DH,   &row.T,    &row.TT,   &row.Mry,  &row.KNO,   &row.KNO0,  &row.KNO1, &row.KNO2,
                        &row.KNO3, &row.KNO4, &row.MNO0, &row.MNO1, &row.OPNO0, &row.OPNO1, &row.KTT,  &row.Cer};
    int column = 4;
    for (QString* text : texts) {
        *text = TextAt(rows, column++);
    }
}

} // namespace

// Amounts less than 0.001 apart count as equal: 100.0004 matches 100, 100.01 does not. RN is left
// out, so the same line at another place in the slip still compares equal.
bool PaymentSlipRow::Equals(const PaymentSlipRow& o) const
{
    return Fs == o.Fs && DH == o.DH && T == o.T && TT == o.TT && Mry == o.Mry && KNO == o.KNO &&
           std::fabs(My - o.My) < 0.001 && KNO0 == o.KNO0 && KNO1 == o.KNO1 && KNO2 == o.KNO2 && KNO3 == o.KNO3 &&
           KNO4 == o.KNO4 && MNO0 == o.MNO0 && MNO1 == o.MNO1 && OPNO0 == o.OPNO0 && OPNO1 == o.OPNO1 &&
           KTT == o.KTT && Cer == o.Cer && PR == o.PR;
}

// The set must hold RN and PR as its longs, My as its double and all 17 texts in the order of
// kTextColumnList.
void PaymentSlipRow::LoadFromRecordset(const LX_Dbset& set)
{
    RN = set.m_longs[0];
    PR = set.m_longs[1];
    My = set.m_doubles[0];
    const QStringList& t = set.m_texts;
    Fs = t[0].trimmed().toInt();
    DH = t[1];
    T = t[2];
    TT = t[3];
    Mry = t[4];
    KNO = t[5];
    KNO0 = t[6];
    KNO1 = t[7];
    KNO2 = t[8];
    KNO3 = t[9];
    KNO4 = t[10];
    MNO0 = t[11];
    MNO1 = t[12];
    OPNO0 = t[13];
    OPNO1 = t[14];
    KTT = t[15];
    Cer = t[16];
}

int LoadPaymentSlipRows(const QString& whereClause, const QString& orderClause, QList<PaymentSlipRow>& rows,
                        CDaoDatabase* db)
{
    // Walked row by row: a year's list holds tens of thousands of lines,
    // which a recordset would first copy whole before they are read.
    CDaoRowReader set(db, QStringLiteral("Select RN,PR,My,%1 From YsMoney %2 %3")
                              .arg(QLatin1String(kTextColumnList), whereClause, orderClause));
    while (set.MoveNext()) {
        PaymentSlipRow row;
        ReadRow(set, row);
        rows.append(std::move(row));
    }
    return int(rows.size());
}

bool SlipsAllowPeriodChange(int period, const QString& newStart, const QString& oldStart, CDaoDatabase* db)
{
    // The starts compare correctly as text because they are written YYYYMMDD.
    if (period == 13 && oldStart < newStart) {
        return true;
    }
    if (!db || !TableExists(db, QStringLiteral("YsMoney"))) {
        return true;
    }
    const QString n = SqlQuote(newStart);
    const QString o = SqlQuote(oldStart);
    // The two ranges cover a move in either direction, both ends included. Moving a start from the
    // 1st back to the 25th of the month before makes the first range match, so a slip of the 28th
    // blocks the change.
    const int slips = SelectLong(db, QStringLiteral("Select Count(*) From YsMoney Where (T>=%1 And T<=%2) Or (T>=%2 And T<=%1)")
                                         .arg(n, o));
    if (slips > 0) {
        fw::AfxMessageBox(QStringLiteral("在修改的范围内已有拨款单，修改失败!"));
        return false;
    }
    return true;
}
