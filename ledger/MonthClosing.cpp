#include "ledger/MonthClosing.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/TextHelpers.h"
#include "ledger/LedgerSchema.h"
#include "ledger/VoucherCategory.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"

#include <cmath>

namespace {

constexpr int kLedgerModule = 1;
constexpr int kClosingLogCode = 4;
constexpr double kBalanceTolerance = 1e-5;

MonthCloseCheck Refusal(MonthCloseCheck::Outcome outcome, const QString& message)
{
    return {outcome, message};
}

// The numbers of each category must run 1 to their count; the categories
// all have the length of the first code the engine returns.
MonthCloseCheck CheckCategoryNumbers(CDaoDatabase* db, const QString& month)
{
    const int n = SelectLong(db, QStringLiteral("Select Len(Trim(CNO)) From CerCls"));
    // One pass gives each prefix's count and highest serial; numbers are
    // unique within a month, so the two agree only for 1 to the count.
    LX_Dbset set(2, 0, 1, db);
    set.m_longNames = {QStringLiteral("Vouchers"), QStringLiteral("Highest")};
    set.m_textNames = {QStringLiteral("Category")};
    set.Open(dbOpenSnapshot,
             QStringLiteral("Select Left(CER,%1) As Category,Count(*) As Vouchers,Max(Val(Mid(CER,%2))) As Highest "
                            "From CerDir Where TT=? "
                            "Group By Left(CER,%1) Order By Left(CER,%1)")
                 .arg(n)
                 .arg(n + 1),
             0, {month});
    while (!set.IsEOF()) {
        if (set.m_longs[0] != set.m_longs[1]) {
            return Refusal(MonthCloseCheck::NumberGap,
                           QStringLiteral("本月“") + set.m_texts[0] + QStringLiteral("”类凭证号不连续，不能结账!"));
        }
        set.MoveNext();
    }
    return {};
}

// Which vouchers wait for their review: the first numbers of the month and
// how many there are, so the user can go and review them.
QString UnreviewedVouchersText(CDaoDatabase* db, const QString& month, int count)
{
    constexpr int kNumbersTold = 10;
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames = {QStringLiteral("Number")};
    set.Open(dbOpenSnapshot,
             QStringLiteral("Select TOP %1 RTrim(CER) As Number From CerDir Where TT=? And MK<>'4' Order By CER")
                 .arg(kNumbersTold),
             0, {month});
    QStringList numbers;
    while (!set.IsEOF()) {
        numbers << QStringLiteral("第%1号").arg(set.m_texts[0]);
        set.MoveNext();
    }
    return QStringLiteral("未复核的凭证：") + numbers.join(QStringLiteral("、")) +
           (count > numbers.size() ? QStringLiteral("等") : QString()) + QStringLiteral("，共%1张。").arg(count);
}

} // namespace

QString NextMonthToClose(CDaoDatabase* db)
{
    const int next = SelectLong(db, QStringLiteral("Select Max(MM)+1 From SysTab"));
    return ReplaceAll(FormatString("%2d", next), QStringLiteral(" "), QStringLiteral("0"));
}

QString MonthCloseDisplayText(int year, const QString& month)
{
    return FormatString("%4d 年 %s 月", year, month);
}

MonthCloseCheck CheckMonthForClosing(CDaoDatabase* db, const QString& month)
{
    const Condition ofMonth = Condition::Equals(QStringLiteral("TT"), month);
    const int vouchers = LedgerTable::Vouchers().Count(db, ofMonth);
    if (vouchers == 0) {
        return Refusal(MonthCloseCheck::NoVouchers, QString());
    }
    const Condition unreviewed = ofMonth && Condition::NotEquals(QStringLiteral("MK"), QStringLiteral("4"));
    if (const int count = LedgerTable::Vouchers().Count(db, unreviewed); count > 0) {
        return Refusal(MonthCloseCheck::Unreviewed,
                       QStringLiteral("本月尚有未复核的凭证，不能结账!\n") + UnreviewedVouchersText(db, month, count));
    }
    if (CountVoucherCategories(db) > 0) {
        const MonthCloseCheck numbers = CheckCategoryNumbers(db, month);
        if (!numbers.CanClose()) {
            return numbers;
        }
    } else if (vouchers != SelectLong(db, QStringLiteral("Select Max(Val(CER)) From CerDir Where TT=?"), {month})) {
        return Refusal(MonthCloseCheck::NumberGap, QStringLiteral("本月凭证号不连续，不能结账!"));
    }
    // Vouchers without lines sum to nothing rather than to no value.
    const double sum =
        SelectDouble(db, QStringLiteral("Select iif(Count(*)=0,0,Sum(F*MY)) From P0 Where TT=?"), {month});
    if (std::fabs(sum) > kBalanceTolerance) {
        return Refusal(MonthCloseCheck::Unbalanced, QStringLiteral("本月账务未平衡，不能结账!"));
    }
    return {};
}

MonthCloseCheck CloseMonth(CDaoDatabase* db, const QString& month)
{
    MonthCloseCheck result;
    const QString note = month + QStringLiteral(" 月份结账");
    const bool closed = RunInTransactionIf(db, [&] {
        // The write comes first: it keeps every other writer out until the
        // transaction ends, so the checks below see the month as it is closed.
        db->Execute(QStringLiteral("Update SysTab Set MM=MM+1"), dbFailOnError);
        if (SelectLong(db, QStringLiteral("Select Max(MM) From SysTab")) != month.toInt()) {
            // Someone closed it meanwhile; going on would close the next month unchecked.
            result = Refusal(MonthCloseCheck::AlreadyClosed,
                             month.toInt() >= 12 ? QStringLiteral("本年度12月份已月结！")
                                                 : QStringLiteral("本月已结账，不能再次结账!"));
            return false;
        }
        result = CheckMonthForClosing(db, month);
        if (!result.CanClose()) {
            return false;
        }
        // Kept in the year file with the closing as well as written to the log.
        WriteLog(kLedgerModule * 100 + kClosingLogCode, note);
        return true;
    });
    if (!closed && result.outcome == MonthCloseCheck::AlreadyClosed) {
        // A closing cut off before its log's commit gets its entry now.
        CLxLog::WriteOwedEntries(db);
    }
    return result;
}
