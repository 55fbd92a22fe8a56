#include "vouchers/VoucherStore.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/RecordRows.h"
#include "core/NumberFormat.h"
#include "ledger/JournalRow.h"
#include "ledger/VoucherCategory.h"
#include "ledger/VoucherDependents.h"
#include "platform/Clock.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/BusinessPeriods.h"
#include "vouchers/VoucherTables.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNumberLength = 4;

bool IsMonthClosed(const QString& month, CDaoDatabase* db)
{
    const int closed = LastClosedMonth(db);
    return closed > 0 && month.toInt() <= closed;
}

// The category a numbering works on and the width of its serials.
struct NumberingScope {
    QString category;
    int width = kNumberLength;
    // Matches the month's numbers of the category; the code is a literal
    // prefix, which lets the engine serve it from the index.
    QString Condition() const
    {
        return QStringLiteral("TT=? And ") + ::Condition::BeginsWith(QStringLiteral("Cer"), category).Sql();
    }
};

NumberingScope ScopeOf(const QString& category, CDaoDatabase* db)
{
    NumberingScope scope;
    scope.category = VoucherCategoryOrFirst(category, db);
    scope.width = int(kNumberLength - scope.category.size());
    return scope;
}

// The category followed by the serial, or "" when the serial does not fit.
QString NumberOf(const NumberingScope& scope, long long serial)
{
    if (scope.width <= 0 || serial < 1 || QString::number(serial).size() > scope.width) {
        return QString();
    }
    return scope.category + QString::number(serial).rightJustified(scope.width, QLatin1Char('0'));
}

// Whether a stored number has the shape the store writes: four characters,
// the serial all digits.
bool IsWellFormedNumber(const NumberingScope& scope, const QString& number)
{
    if (number.size() != kNumberLength || scope.width <= 0) {
        return false;
    }
    for (qsizetype i = number.size() - scope.width; i < number.size(); ++i) {
        if (number[i] < QLatin1Char('0') || number[i] > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// The highest serial of the scope's numbers in the month, 0 when it has none.
// Numbers of the store's shape sort in the (TT,CER) index as their serials
// do, so when the lowest and the highest number of the scope have that
// shape the highest comes from two probes of the index instead of a walk
// through the whole month; a month holding numbers of another shape (an
// older or imported file) is still read whole.
long long HighestSerial(const NumberingScope& scope, const QString& month, CDaoDatabase* db)
{
    const QString from = QStringLiteral(" From Cerdir Where ") + scope.Condition();
    const QString highest = SelectText(db, QStringLiteral("Select Max(Cer)") + from, {month});
    if (highest.isEmpty()) {
        return 0;
    }
    if (IsWellFormedNumber(scope, highest)
        && IsWellFormedNumber(scope, SelectText(db, QStringLiteral("Select Min(Cer)") + from, {month}))) {
        return highest.right(scope.width).toLongLong();
    }
    return SelectLong(db,
                      QStringLiteral("Select iif(Count(*)>0,Max(Val(Right(CER,%1))),0)").arg(scope.width) + from,
                      {month});
}

void ReadHeaders(const QString& sql, const JetParams& params, VoucherRecordArray& headers, CDaoDatabase* db)
{
    RecordRows<VoucherRecord> rows(VoucherHeaderTable(), db, sql, params);
    VoucherRecord h;
    while (rows.Next(h)) {
        headers.append(h);
    }
}

// The texts cut on both sides as the list has always shown them; the order
// names the table's columns, not these.
const QString& HeaderSelect()
{
    static const QString sql = QStringLiteral("Select trim(T) As T,trim(TT) As TT,trim(CER) As CER,trim(OPP) As OPP,"
                                              "trim(OPN) As OPN,trim(LY) As LY,Rtrim(MK) As MK,Rtrim(bz) As bz,PN "
                                              "From CerDir");
    return sql;
}

} // namespace

int ReadVoucherLines(const QString& month, const QString& number, VoucherEntryArray& lines, CDaoDatabase* db)
{
    return ReadVoucherJournalLines(false, month, number, lines, db);
}

int CountVoucherLines(const QString& month, const QString& number, CDaoDatabase* db)
{
    return JournalTable()->Count(db, VoucherRowsOf(month, number));
}

int CountMonthLinesWithSummary(const QString& month, const QString& summary, CDaoDatabase* db)
{
    return JournalTable()->Count(db, Condition::Equals(QStringLiteral("TT"), month)
                                         && Condition::Equals(QStringLiteral("MRY"), summary));
}

int ReadVoucherJournalLines(bool subAccountJournal, const QString& month, const QString& number,
                            VoucherEntryArray& lines, CDaoDatabase* db)
{
    QString sql = QStringLiteral("Select rtrim(MRY) As MRY,rtrim(KNO)");
    if (subAccountJournal) {
        sql += QStringLiteral("+'\\'+rtrim(KNO0)+'\\'+rtrim(KNO1)+'\\'+rtrim(KNO2)+'\\'+rtrim(KNO3)+'\\'+rtrim(KNO4)");
    }
    sql += QStringLiteral(" As KNO,rtrim(OPNO) As OPNO,F,MY,NU From P%1 Where TT=? And CER=? Order By RN")
               .arg(subAccountJournal ? QLatin1Char('M') : QLatin1Char('0'));
    LX_Dbset set(1, 2, 3, db);
    set.m_longNames = {QStringLiteral("F")};
    set.m_doubleNames = {QStringLiteral("MY"), QStringLiteral("NU")};
    set.m_textNames = {QStringLiteral("MRY"), QStringLiteral("KNO"), QStringLiteral("OPNO")};
    set.Open(dbOpenSnapshot, sql, 0, {month, number});
    int count = 0;
    while (!set.IsEOF()) {
        VoucherEntry line;
        line.summary = set.m_texts[0];
        line.account = set.m_texts[1];
        line.operatorNo = set.m_texts[2];
        line.direction = set.m_longs[0];
        line.amount = set.m_doubles[0];
        line.quantity = set.m_doubles[1];
        lines.append(line);
        ++count;
        set.MoveNext();
    }
    return count;
}

void InitNewVoucher(VoucherRecord& header, CDaoDatabase* db, const QString& date, const QString& operatorNo)
{
    header.Clear();
    header.T = date.size() == 8 ? date : ClockNow().date().toString(QStringLiteral("yyyyMMdd"));
    int period = PeriodOfDate(header.T, db);
    if (period < 1) {
        header.T = GetPeriodDateText(db, 1, false);
        period = 1;
    } else if (period > 12) {
        header.T = GetPeriodDateText(db, 12, true);
        period = 12;
    }
    // A closed month takes no voucher: the new one starts on the first day
    // of the first month still open.
    const int closed = LastClosedMonth(db);
    if (period <= closed && closed < 12) {
        period = closed + 1;
        header.T = GetPeriodDateText(db, period, false);
    }
    header.TT = QString::number(period).rightJustified(2, QLatin1Char('0'));
    header.OPP = operatorNo;
    header.CER = FirstFreeVoucherNumber(QString(), header.TT, db);
}

QString NextVoucherNumber(const QString& category, const QString& month, CDaoDatabase* db)
{
    const NumberingScope scope = ScopeOf(category, db);
    return NumberOf(scope, std::max(HighestSerial(scope, month, db), 0LL) + 1);
}

QString FirstFreeVoucherNumber(const QString& category, const QString& month, CDaoDatabase* db)
{
    const NumberingScope scope = ScopeOf(category, db);
    CDaoRowReader rows(db,
                       QStringLiteral("Select Val(Right(CER,%1)) From Cerdir Where ").arg(scope.width) + scope.Condition()
                           + QStringLiteral(" Order By CER"),
                       {month});
    long long used = 0;
    while (rows.MoveNext() && rows.GetReal(0) == double(used + 1)) {
        ++used;
    }
    return NumberOf(scope, used + 1);
}

int InsertVoucherHeader(VoucherRecord header, CDaoDatabase* db)
{
    return RunStoreWork(db, [&] {
        // Written before anything is counted: the write holds off every other
        // writer of the file until this transaction ends, so that two
        // programs cannot both find the number free. No index is unique; a
        // value the column refuses stores nothing and fails the count.
        VoucherHeaderTable().Insert(db, header, dbDenyWrite);
        if (VoucherHeaderTable()->Count(db, VoucherRowsOf(header.TT, header.CER)) != 1) {
            return false;
        }
        const int prefixLength = SelectLong(db, QStringLiteral("Select iif(Count(*)>0,max(len(CNO)),0) From CerCls"));
        if (prefixLength > 0
            && SelectLong(db, QStringLiteral("Select Count(*) From CerCls Where ? Like Trim(CNO)+'*'"), {header.CER})
                < 1) {
            return false;
        }
        if (header.CER.size() != kNumberLength) {
            return false;
        }
        const QString serial = header.CER.right(kNumberLength - prefixLength);
        if (serial.isEmpty()) {
            return false;
        }
        long long value = 0;
        for (QChar c : serial) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return false;
            }
            value = value * 10 + c.digitValue();
        }
        // Serial 0 is no number: it is what a full month would wrap round to.
        return value > 0;
    }) ? 1 : 0;
}

QString CheckVoucherLineValues(const VoucherEntryArray& lines)
{
    // Values no one can type: stored they would read back altered (-0 as 0,
    // a subnormal as 0) or not be numbers at all.
    const auto untypable = [](double value) {
        return !std::isfinite(value) || (value == 0 && std::signbit(value))
            || std::fpclassify(value) == FP_SUBNORMAL;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const VoucherEntry& line = lines[i];
        const QString row = QStringLiteral("第 %1 行分录的").arg(i + 1);
        if (untypable(line.amount)) {
            return row + QStringLiteral("金额不是有效的数值！");
        }
        if (!IsAmountInRange(line.amount)) {
            return row + AmountRangeMessage();
        }
        if (untypable(line.quantity)) {
            return row + QStringLiteral("数量不是有效的数值！");
        }
        if (!QStringView(line.summary).isValidUtf16()) {
            return row + QStringLiteral("摘要含有无效的字符！");
        }
        if (!QStringView(line.account).isValidUtf16()) {
            return row + QStringLiteral("科目含有无效的字符！");
        }
    }
    return QString();
}

int InsertVoucherLines(const VoucherRecord& header, const VoucherEntryArray& lines, CDaoDatabase* db)
{
    if (!CheckVoucherLineValues(lines).isEmpty()) {
        return 0;
    }
    RunStoreWork(db, [&] {
        const RecordTable<JournalRow>& journal = JournalTable();
        JournalRow row;
        row.T = header.T;
        row.TT = header.TT;
        row.CER = header.CER;
        row.MK = header.MK;
        row.OPNO = header.OPP;
        row.LY = header.LY;
        row.bz = header.bz;
        for (const VoucherEntry& line : lines) {
            if (std::fabs(line.amount) + std::fabs(line.quantity) < 1e-6) {
                continue;
            }
            ++row.RN;
            row.MRY = line.summary;
            row.KNO = line.account;
            row.F = line.direction;
            // Stored as the statement text would carry them: two decimals, four.
            row.MY = QString::number(line.amount, 'f', 2).toDouble();
            row.NU = QString::number(line.quantity, 'f', 4).toDouble();
            journal.Insert(db, row);
        }
        return true;
    });
    return 1;
}

int InsertVoucher(const VoucherRecord& header, const VoucherEntryArray& lines, CDaoDatabase* db)
{
    return RunStoreWork(db, [&] {
        return InsertVoucherHeader(header, db) && InsertVoucherLines(header, lines, db);
    }) ? 1 : 0;
}

void ChangeVoucherNumber(const VoucherRecord& header, const QString& oldMonth, const QString& oldNumber,
                         CDaoDatabase* db, ModuleHost* holders)
{
    const QList<VoucherDependentRule> rules = VoucherDependentRules(holders, QLatin1String(kVoucherNumberEvent), db);
    RunStoreWork(db, [&] {
        for (const VoucherDependentRule& rule : rules) {
            const QString& monthColumn = rule.columns[0];
            const QString& numberColumn = rule.columns[1];
            QString set = QStringLiteral("%1=?,%2=?").arg(monthColumn, numberColumn);
            JetParams params = {header.TT, header.CER};
            if (rule.columns.size() > 2) {
                set += QStringLiteral(",%1=?").arg(rule.columns[2]);
                params << header.T;
            }
            if (rule.columns.size() > 3) {
                set += QStringLiteral(",%1=?").arg(rule.columns[3]);
                params << header.OPP;
            }
            const Condition rows = rule.VoucherRows(oldMonth, oldNumber);
            db->Execute(QStringLiteral("Update %1 Set %2 ").arg(rule.table, set) + rows.BoundWhere(), dbFailOnError,
                        params + rows.Params());
        }
        return true;
    });
}

int DeleteVoucher(const QString& month, const QString& number, CDaoDatabase* db, bool unlink,
                  const QString& operatorNo, ModuleHost* holders)
{
    if (!holders) {
        return 0;   // nothing could tell which rows follow it
    }
    return RunStoreWork(db, [&] {
        if (IsMonthClosed(month, db)) {
            return false;
        }
        VoucherRecord header;
        if (LoadVoucherHeader(month, number, header, db)) {
            const QString& maker = operatorNo;
            if (header.OPP != maker || !header.OPN.isEmpty()) {
                return false;
            }
            VoucherHeaderTable().Delete(db, Condition::Equals(QStringLiteral("OPN"), QString())
                                                && VoucherRowsOf(month, number)
                                                && Condition::Equals(QStringLiteral("OPP"), maker));
        } else if (JournalTable()->Count(db, VoucherRowsOf(month, number)
                                                 && Condition::Equals(QStringLiteral("MK"), QStringLiteral("4")))
                   > 0) {
            // Lines left without their header are still a reviewed voucher's.
            return false;
        }
        JournalTable().Delete(db, VoucherRowsOf(month, number));
        for (const VoucherDependentRule& rule : VoucherDependentRules(holders, QLatin1String(kVoucherDeleteEvent), db)) {
            const Condition rows = rule.VoucherRows(month, number);
            db->Execute(QStringLiteral("Delete From %1 ").arg(rule.table) + rows.BoundWhere(), dbFailOnError,
                        rows.Params());
        }
        if (unlink) {
            ChangeVoucherNumber(VoucherRecord(), month, number, db, holders);
        }
        return true;
    }) ? 1 : 0;
}

int LastClosedMonth(CDaoDatabase* db)
{
    return SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(MM),0) From SYSTAB"));
}

QString LastClosedMonthText(CDaoDatabase* db)
{
    return QString::number(LastClosedMonth(db) + 100).mid(1);
}

int LoadVoucherHeader(const QString& month, const QString& number, VoucherRecord& header, CDaoDatabase* db)
{
    header.Clear();
    VoucherRecordArray found;
    ReadHeaders(HeaderSelect() + QStringLiteral(" Where TT=? And CER=?"), {month, number}, found, db);
    if (found.isEmpty()) {
        return 0;
    }
    header = found.first();
    return 1;
}

int LoadVoucherHeaders(const ::Condition& condition, VoucherRecordArray& headers, CDaoDatabase* db)
{
    const QString sql = HeaderSelect() + QLatin1Char(' ') + condition.BoundWhere()
                        + QStringLiteral(" Order By CerDir.TT,CerDir.CER");
    const qsizetype before = headers.size();
    ReadHeaders(sql, condition.Params(), headers, db);
    return int(headers.size() - before);
}

::Condition VoucherListCondition(const VoucherListFilter& filter, const QString& operatorName, CDaoDatabase* db)
{
    // The filters are the program's own codes, bound all the same: they
    // come back from the settings file.
    using C = ::Condition;
    const C notReviewed = C::Equals(QStringLiteral("OPN"), QString()) || C::IsNull(QStringLiteral("OPN"));
    C condition;
    if (!filter.month.isEmpty()) {
        condition = condition && C::Equals(QStringLiteral("TT"), filter.month);
    }
    if (!filter.category.isEmpty()) {
        condition = condition && C::BeginsWith(QStringLiteral("CER"), filter.category);
    }
    if (!filter.maker.isEmpty()) {
        condition = condition && C::Equals(QStringLiteral("OPP"), filter.maker);
    }
    if (!filter.reviewer.isEmpty()) {
        condition = condition && C::Equals(QStringLiteral("OPN"), filter.reviewer);
    }
    if (filter.reviewable) {
        condition = condition && C::NotEquals(QStringLiteral("OPP"), operatorName) && notReviewed;
    }
    if (filter.cancellable) {
        condition = condition && C::Equals(QStringLiteral("OPN"), operatorName) &&
                    C::Greater(QStringLiteral("TT"), db ? LastClosedMonthText(db) : QStringLiteral("00"));
    }
    if (filter.unreviewed) {
        condition = condition && notReviewed;
    }
    if (filter.reviewed) {
        condition = condition && C::NotEquals(QStringLiteral("OPN"), QString()) && C::IsNotNull(QStringLiteral("OPN"));
    }
    return condition;
}
