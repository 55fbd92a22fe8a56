#include "shell/BusinessPeriods.h"

#include "core/Condition.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/TextHelpers.h"
#include "platform/jet/CDaoDatabase.h"

#include <algorithm>

void ResetPeriodTable(CDaoDatabase* db, int year)
{
    static const char* const months[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    RunInTransaction(db, [&] {
        ParamRec params(db);
        params.DeleteAll(ParamCode::BusinessPeriods);
        ParamRec row;
        for (int n = 1; n <= 12; ++n) {
            row.Set(ParamCode::BusinessPeriods, n, QString::fromUtf8(months[n - 1]) + QStringLiteral("月起始日"),
                    QString::number(year * 100 + n) + QStringLiteral("01"));
            params.Insert(row);
        }
        row.Set(ParamCode::BusinessPeriods, 13, QStringLiteral("十二月结束日"), QString::number(year) + QStringLiteral("1231"));
        params.Insert(row);
    });
}

bool GetPeriodBound(int& year, int& month, int& day, CDaoDatabase* db, int period, bool end)
{
    period = std::clamp(period, 1, 12);
    const int row = end ? period + 1 : period;
    const QString value = ParamRec(db).GetValue(ParamCode::BusinessPeriods, row);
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

QString YearsOfFileWanted(int year, CDaoDatabase* db)
{
    int firstYear = 0, firstMonth = 0, firstDay = 0;
    int lastYear = 0, lastMonth = 0, lastDay = 0;
    // Without its periods the file names no year; the checks of the dates
    // against the periods themselves refuse what falls outside.
    if (!GetPeriodBound(firstYear, firstMonth, firstDay, db, 1, false) ||
        !GetPeriodBound(lastYear, lastMonth, lastDay, db, 12, true) || (year >= firstYear && year <= lastYear)) {
        return {};
    }
    return firstYear == lastYear ? QStringLiteral("应为%1年。").arg(firstYear)
                                 : QStringLiteral("应为%1年或%2年。").arg(firstYear).arg(lastYear);
}

QString YearOfFileFault(int year, CDaoDatabase* db)
{
    // The year the file wants is named after the words.
    const QString wanted = YearsOfFileWanted(year, db);
    return wanted.isEmpty() ? QString() : QStringLiteral("年度超界！") + wanted;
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
    const QString trimmed = QStringLiteral("Trim(CsVal)");
    ParamRec params(db);
    const int n = params.CountWhere(ParamCode::BusinessPeriods, Condition::Between(trimmed, {}, date));
    if (n < 13) {
        return n;
    }
    // Only the year-end date itself still belongs to period 12.
    const int end = params.CountWhere(ParamCode::BusinessPeriods, Condition::Equals(trimmed, date));
    return end > 0 ? 12 : 13;
}

int LoadPeriodRows(QList<PeriodRow>& rows, CDaoDatabase* db)
{
    QList<ParamRec> stored;
    ParamRec(db).LoadList(ParamCode::BusinessPeriods, stored);
    for (const ParamRec& row : stored) {
        rows.append(PeriodRow{row.CsN, row.CsNa, row.CsVal});
    }
    return int(stored.size());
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
    ParamRec(db).SetValue(ParamCode::BusinessPeriods, number, value);
}
