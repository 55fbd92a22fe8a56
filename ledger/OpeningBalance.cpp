#include "ledger/OpeningBalance.h"

#include "core/AccountScope.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "shell/BusinessPeriods.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"

#include <cmath>

namespace {

// Opening rows carry an empty voucher number (four blanks in the fixed column).
const QString kOpeningRow = QStringLiteral("strcomp(CER,'    ',0)=0");

} // namespace

OpeningBalance::OpeningBalance(int tableFlag) : m_tableFlag(tableFlag) {}

void OpeningBalance::Clear()
{
    m_quantity = 0;
    m_amount = 0;
}

QString OpeningBalance::JournalTable() const
{
    return m_tableFlag == 1 ? QStringLiteral("P0") : QStringLiteral("PX");
}

int OpeningBalance::ReadOpeningBalance(const QString& code, CDaoDatabase* db)
{
    Clear();
    LX_Dbset set(1, 2, 0, db);
    set.m_longNames[0] = QStringLiteral("F");
    set.m_doubleNames = {QStringLiteral("MY"), QStringLiteral("NU")};
    set.Open(dbOpenDynaset, QStringLiteral("Select F,MY,NU From %1 Where KNO=%2 And %3")
                                .arg(JournalTable(), SqlQuote(code), kOpeningRow));
    if (set.IsEOF()) {
        return 0;
    }
    m_amount = set.m_doubles[0];
    m_quantity = set.m_doubles[1];
    return set.m_longs[0];
}

void OpeningBalance::LoadChildOpeningBalances(const QString& parentCode, const QList<CZwSubt>& accounts,
                                              QList<OpeningBalance>& result, CDaoDatabase* db) const
{
    const qsizetype first = result.size();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        result.append(OpeningBalance(m_tableFlag));
    }
    QString sql = QStringLiteral("Select KNO,F*MY,F*NU From %1 Where ").arg(JournalTable());
    if (!parentCode.isEmpty()) {
        sql += QStringLiteral(" ") + CodeOrBelow(QStringLiteral("KNO"), parentCode) + QStringLiteral(" And ");
    }
    sql += kOpeningRow + QStringLiteral(" Order By KNO");
    LX_Dbset set(0, 2, 1, db);
    set.m_doubleNames = {QStringLiteral("Expr1001"), QStringLiteral("Expr1002")};
    set.m_textNames[0] = QStringLiteral("KNO");
    set.Open(dbOpenDynaset, sql);
    for (; !set.IsEOF(); set.MoveNext()) {
        const QString& code = set.m_texts[0];
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            const QString& own = accounts[i].Code();
            if (code != own && !code.startsWith(own + QLatin1Char('-'))) {
                continue;
            }
            OpeningBalance& sum = result[first + i];
            sum.m_amount += set.m_doubles[0];
            sum.m_quantity += set.m_doubles[1];
            if (accounts[i].m_texts.value(3) == QLatin1String("0")) {
                sum.m_quantity = 0;
            }
            break;
        }
    }
}

int OpeningBalance::WriteOpeningBalance(const QString& code, int direction, double quantity, double amount,
                                        CDaoDatabase* db) const
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (!GetPeriodBound(year, month, day, db, 1, false)) {
        return 0;
    }
    const QString date = GetPeriodDateText(db, 1, false);
    if (date.size() != 8) {
        return 0;
    }
    QString summary = QStringLiteral("期 初 余 额");
    QString operatorNo;
    if (COperEnv* session = CurrentSession()) {
        if (!session->GetAdjacentYearFile(true).isEmpty()) {
            summary = QStringLiteral("上 年 结 转");
        }
        operatorNo = session->GetOperatorNo();
    }
    const QString table = JournalTable();
    const QString remove = QStringLiteral("Delete From %1 Where KNO=%2 And ") + kOpeningRow;
    RunInTransaction(db, [&] {
        db->Execute(remove.arg(table, SqlQuote(code)), dbFailOnError);
        // The parent of a first-level code is empty and matches no row.
        db->Execute(remove.arg(table, SqlQuote(TextBeforeLast(code, QLatin1Char('-')))), dbFailOnError);
        if (std::fabs(quantity) + std::fabs(amount) > 0.0001) {
            db->Execute(QStringLiteral("Insert Into %1(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) ").arg(table) +
                            FormatString("Values('%s','',0,'','%s',%s,%d,%.2lf,%.4lf,'4','01',%s,'0','0')", date,
                                         summary, SqlQuote(code), direction, amount, quantity, SqlQuote(operatorNo)),
                        dbFailOnError);
        }
    });
    return 1;
}
