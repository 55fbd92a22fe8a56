#include "shell/BusinessPeriods.h"

#include "platform/jet/CDaoDatabase.h"

#include <QString>

void ResetPeriodTable(CDaoDatabase* db, int year)
{
    static const char* const months[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    db->Execute(QStringLiteral("Delete From SysCsTab Where CS=4"));
    for (int n = 1; n <= 12; ++n) {
        // Start of month n: year * 100 + n followed by day "01".
        db->Execute(QStringLiteral("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,") + QString::number(n)
                    + QStringLiteral(",'") + QString::fromUtf8(months[n - 1]) + QStringLiteral("月起始日','")
                    + QString::number(year * 100 + n) + QStringLiteral("01')"));
    }
    db->Execute(QStringLiteral("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,13,'十二月结束日','")
                + QString::number(year) + QStringLiteral("1231')"));
}
