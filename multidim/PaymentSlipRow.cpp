#include "multidim/PaymentSlipRow.h"

#include "core/LX_Dbset.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"

int LoadPaymentSlipRows(const QString& whereClause, const QString& orderClause, QList<PaymentSlipRow>& rows,
                        CDaoDatabase* db)
{
    int count = 0;
    try {
        // Longs RN, PR; the double My; then the texts in table order.
        LX_Dbset set(2, 1, 17, db);
        set.m_longNames = {QStringLiteral("RN"), QStringLiteral("PR")};
        set.m_doubleNames = {QStringLiteral("My")};
        const char* texts[] = {"Fs",   "DH",   "T",    "TT",   "Mry",  "KNO",   "KNO0",  "KNO1", "KNO2",
                               "KNO3", "KNO4", "MNO0", "MNO1", "OPNO0", "OPNO1", "KTT",   "Cer"};
        for (int i = 0; i < 17; ++i) {
            set.m_textNames[i] = QString::fromLatin1(texts[i]);
        }
        set.Open(dbOpenDynaset, QStringLiteral("Select Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,"
                                               "OPNO0,OPNO1,KTT,Cer,PR From YsMoney %1 %2")
                                    .arg(whereClause, orderClause));
        while (!set.IsEOF()) {
            PaymentSlipRow row;
            row.Fs = set.m_texts[0];
            row.DH = set.m_texts[1];
            row.T = set.m_texts[2];
            row.TT = set.m_texts[3];
            row.Mry = set.m_texts[4];
            row.KNO = set.m_texts[5];
            for (int d = 0; d < 5; ++d) {
                row.KNOs[d] = set.m_texts[6 + d];
            }
            row.MNO0 = set.m_texts[11];
            row.MNO1 = set.m_texts[12];
            row.OPNO0 = set.m_texts[13];
            row.OPNO1 = set.m_texts[14];
            row.KTT = set.m_texts[15];
            row.Cer = set.m_texts[16];
            row.RN = set.m_longs[0];
            row.PR = set.m_longs[1];
            row.My = set.m_doubles[0];
            rows.append(row);
            ++count;
            set.MoveNext();
        }
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    return count;
}
