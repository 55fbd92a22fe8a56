#include "shell/BusinessPeriods.h"

#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"

#include <algorithm>

void ResetPeriodTable(CDaoDatabase* db, int year)
{
    static const char* const months[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    RunInTransaction(db, [&] {
        db->Execute(QStringLiteral("Delete From SysCsTab Where CS=4"));
        for (int n = 1; n <= 12; ++n) {
            db->Execute(FormatString("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,%d,'%s月起始日','%d01')", n,
                                     months[n - 1], year * 100 + n));
        }
        db->Execute(FormatString("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,13,'十二月结束日','%d1231')", year));
    });
}

bool GetPeriodBound(int& year, int& month, int& day, CDaoDatabase* db, int period, bool end)
{
    period = std::clamp(period, 1, 12);
    const int row = end ? period + 1 : period;
    const QString value = SelectText(db, FormatString("Select RTrim(CsVal) From SysCsTab Where CS=4 And Csn=%d", row));
    year = month = day = 0;
    if (value.isEmpty()) {
        return false;
    }
    SplitDateText(value, year, month, day);
    if (end && period < 12) {
        // The day before the next period starts.
        if (--day < 1) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            day = DaysInMonth(year, month);
        }
    }
    return true;
}

QString GetPeriodDateText(CDaoDatabase* db, int period, bool end)
{
    int y = 0;
    int m = 0;
    int d = 0;
    GetPeriodBound(y, m, d, db, period, end);
    return ReplaceAll(FormatString("%4d%2d%2d", y, m, d), QStringLiteral(" "), QStringLiteral("0"));
}

int PeriodOfDate(const QString& date, CDaoDatabase* db)
{
    const QString quoted = SqlQuote(date);
    const int n = QueryLongValue(QStringLiteral("Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)<=") + quoted, db);
    if (n < 13) {
        return n;
    }
    // Only the year-end date itself still belongs to period 12.
    const int end = QueryLongValue(QStringLiteral("Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)=") + quoted, db);
    return end > 0 ? 12 : 13;
}

int QueryLongValue(const QString& sql, CDaoDatabase* db)
{
    return SelectLong(db, sql);
}

int LoadPeriodRows(QList<PeriodRow>& rows, CDaoDatabase* db)
{
    LX_Dbset set(1, 0, 2, db);
    set.m_longNames[0] = QStringLiteral("CSN");
    set.m_textNames[0] = QStringLiteral("Expr1001");
    set.m_textNames[1] = QStringLiteral("Expr1002");
    set.Open(dbOpenDynaset, QStringLiteral("Select CSN,RTrim(CsNa),RTrim(CsVal) From SysCsTab Where CS=4 Order By CSN"));
    int count = 0;
    while (!set.IsEOF()) {
        rows.append(PeriodRow{set.m_longs[0], set.m_texts[0], set.m_texts[1]});
        ++count;
        set.MoveNext();
    }
    return count;
}

QString CheckPeriodEntry(const QList<PeriodRow>& rows, int index, const QString& value, int year)
{
    if (index < 0 || index >= rows.size()) {
        return QString();
    }
    // Anything but digits would be stored as a date no one can read.
    if (value.size() != 8 || !IsAllDigits(value)) {
        return QStringLiteral("设置无效,时期应为8位数字!");
    }
    const int number = rows[index].number;
    int y = 0;
    int m = 0;
    int d = 0;
    SplitDateText(value, y, m, d);
    const bool yearOk = number == 1 ? (y >= year - 1 && y <= year)
        : number == 13             ? (y >= year && y <= year + 1)
                                   : y == year;
    if (!yearOk) {
        return QStringLiteral("所设置的年份无效!");
    }
    const int days = DaysInMonth(y, m);
    if (d > days || d < 1) {
        return FormatString("设置无效\n%d年%d月份的有效时期范围是1日～%d日", y, m, days);
    }
    const PeriodRow* previous = index > 0 ? &rows[index - 1] : nullptr;
    const PeriodRow* next = index + 1 < rows.size() ? &rows[index + 1] : nullptr;
    if (number == 13) {
        if (previous && value <= previous->value) {
            return QStringLiteral("设置无效\n12月结束日已小于或等于12月份起始日!");
        }
        return QString();
    }
    if (next && value >= next->value) {
        return number == 12 ? QStringLiteral("设置无效\n12月份起始日已大于或等于所设置的年终日!")
                            : QStringLiteral("设置无效\n本月份起始日已大于或等于所设置的下月起始!");
    }
    // A start before the previous one would leave the periods out of order.
    if (previous && value <= previous->value) {
        return QStringLiteral("设置无效\n本月份起始日已小于或等于所设置的上月起始!");
    }
    return QString();
}

void UpdatePeriodValue(CDaoDatabase* db, int number, const QString& value)
{
    db->Execute(FormatString("Update SysCsTab Set CsVal='%s' Where CS=4 And Csn=%d", SqlEscape(value), number));
}
