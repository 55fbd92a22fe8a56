#include "ledger/CZwDataType.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxApp.h"

CZwDataType::CZwDataType() = default;

CZwDataType::~CZwDataType() = default;

void CZwDataType::GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables)
{
    struct Group {
        int code;
        const char* name;
        const char* tables;
    };
    // Codes above 99 are groups every ledger-based module shares.
    static const Group groups[] = {
        {100, "外币科目", "Wbt"},    {101, "外币汇率", "Wbr"},         {0, "会计科目", "Subt"},
        {1, "会计凭证类别", "CerCls"}, {2, "会计分录模板", "AutDir AutCer"}, {3, "会计账余额", "P0"},
        {4, "固定资产", "Ast"},
    };
    for (const Group& g : groups) {
        codes.append(g.code);
        names.append(QString::fromUtf8(g.name));
        tables.append(QString::fromUtf8(g.tables));
    }
}

bool CZwDataType::CheckPeriodChange(int period, const QString& newStart, const QString& oldStart)
{
    // The year end moving later leaves every voucher in its period.
    if (period == 13 && newStart > oldStart) {
        return true;
    }
    CDaoDatabase* db = GetYearDatabase();
    if (!db || !TableExists(db, QStringLiteral("CerDir"))) {
        return true;
    }
    const QString n = SqlQuote(newStart);
    const QString o = SqlQuote(oldStart);
    const int vouchers = SelectLong(db, QStringLiteral("Select Count(*) From CerDir Where (T>=%1 And T<=%2) Or (T>=%2 And T<=%1)")
                                            .arg(n, o));
    if (vouchers > 0) {
        fw::AfxMessageBox(QStringLiteral("在修改的范围内已有会计记录，修改失败!"));
        return false;
    }
    return true;
}

void CZwDataType::ApplyPeriodChange(int period, const QString& newStart, const QString&)
{
    CDaoDatabase* db = GetYearDatabase();
    if (period != 1 || !db) {
        return;
    }
    RunInTransaction(db, [&] {
        for (const char* journal : {"P0", "PM"}) {
            const QString table = QString::fromLatin1(journal);
            if (TableExists(db, table)) {
                db->Execute(QStringLiteral("Update %1 Set T=%2 Where Cer=''").arg(table, SqlQuote(newStart)));
            }
        }
    });
}
