#include "ledger/LedgerFetchFunctions.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/PathHelpers.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/JetConnection.h"
#include "shell/CCaculateChild.h"
#include "shell/FetchConditions.h"
#include "shell/ProductIdentity.h"
#include "shell/Session.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <initializer_list>

namespace {

const QChar kItemSeparator = QLatin1Char('\\');
const QChar kQuote = QLatin1Char('"');
constexpr int kMostAccountFields = 7;
// The columns of the account argument's fields, in order.
const char* const kMaskColumns[kMostAccountFields] = {"KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "JC"};

constexpr int kErrorBadNumber = -3;
constexpr int kErrorTooMany = -12;
constexpr int kErrorDataFile = -206;
constexpr int kErrorQuery = -214;
constexpr int kErrorUnknownVariable = -6;

// Names compare exactly: "P" or "Fj" is not "p" or "fj".
bool OneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (name == QLatin1String(n)) {
            return true;
        }
    }
    return false;
}

// The code before the first wildcard of a single written pattern ("55"
// for "55*"); "" for a plain code, a list or an expression.
QString WildcardPrefix(const QString& mask)
{
    if (!AllCharsInSet(mask, u"0123456789-*?")) {
        return QString();
    }
    const qsizetype wildcard = mask.indexOf(QRegularExpression(QStringLiteral("[*?]")));
    return wildcard > 0 ? mask.left(wildcard) : QString();
}

QString Arg(const QString& args, int index)
{
    return CCaculate::GetArgText(args, index).trimmed();
}

// " And (bz='1' Or bz='2')" for the digits "12"; "" without digits.
QString FlagCondition(const QString& digits)
{
    if (digits.isEmpty()) {
        return QString();
    }
    QList<Condition> flags;
    for (const QChar d : digits) {
        flags << Condition::Equals(QStringLiteral("bz"), QString(d));
    }
    return Condition::AnyOf(flags).AndSql();
}

// The statement with its texts bound: every non-empty quoted text outside
// a Like pattern becomes a parameter, so that the fetches of every account
// and month run on the few statements their shapes make, each prepared once
// per connection, instead of one text per cell.
JetParams BindTexts(QString& sql)
{
    JetParams params;
    QString out;
    out.reserve(sql.size());
    const QChar* const text = sql.constData();
    const qsizetype size = sql.size();
    qsizetype i = 0;
    while (i < size) {
        // The run up to the next quote goes over whole.
        qsizetype quote = i;
        while (quote < size && text[quote] != QLatin1Char('\'')) {
            ++quote;
        }
        out.append(text + i, quote - i);
        if (quote >= size) {
            break;
        }
        QString value;
        bool doubled = false;
        qsizetype j = quote + 1;
        for (; j < size; ++j) {
            if (text[j] == QLatin1Char('\'')) {
                if (j + 1 < size && text[j + 1] == QLatin1Char('\'')) {
                    doubled = true;
                    ++j;
                    continue;
                }
                break;
            }
        }
        if (j >= size) {
            // Not a closed text: left as written, for the engine to refuse.
            out.append(text + quote, size - quote);
            break;
        }
        value = QString(text + quote + 1, j - quote - 1);
        if (doubled) {
            value.replace(QStringLiteral("''"), QStringLiteral("'"));
        }
        const bool pattern = QStringView(out).trimmed().endsWith(QLatin1String("Like"), Qt::CaseInsensitive);
        if (value.isEmpty() || pattern) {
            out.append(text + quote, j + 1 - quote);
        } else {
            out += QLatin1Char('?');
            params << value;
        }
        i = j + 1;
    }
    sql = out;
    return params;
}

// A month argument of digits only, in the journal's two-digit form ("03";
// "00" for none or one that does not read), as the period condition reads it.
bool PlainMonth(const QString& period, QString& month)
{
    if (period.isEmpty() || !IsAllDigits(period)) {
        return false;
    }
    bool ok = false;
    const int value = period.toInt(&ok);
    const int m = ok && value > 0 ? value : 0;
    const QChar digits[2] = {QChar(u'0' + m / 10), QChar(u'0' + m % 10)};
    month = m < 100 ? QString(digits, 2) : QString::number(m);
    return true;
}

// The statements of plain fetches (a single account code, a month of
// digits), kept with their texts bound per shape: the cells of a report
// differ only in the values bound, so a cell binds them to a kept text
// instead of writing and binding its statement anew.
struct PlainShape {
    QString text;
    JetParams flagParams; // the fetch flag's values, after the account's and the month's
};

class PlainShapes {
public:
    static const PlainShape* Find(const QString& key)
    {
        const auto it = Kept().constFind(key);
        return it == Kept().cend() ? nullptr : &it.value();
    }
    static void Keep(const QString& key, PlainShape shape)
    {
        // A handful of shapes in use; ever new fetch flags cannot grow it without end.
        if (Kept().size() >= 64) {
            Kept().clear();
        }
        Kept().insert(key, std::move(shape));
    }

private:
    static QHash<QString, PlainShape>& Kept()
    {
        thread_local QHash<QString, PlainShape> kept;
        return kept;
    }
};

// The values of a plain fetch in the order its bound text takes them: the
// reviewed mark, the account with its subtree's bounds, the month (twice for
// an opening balance) and the fetch flag's.
JetParams PlainParams(const QString& code, const QString& month, int mode, const JetParams& flagParams)
{
    JetParams params;
    params.reserve(6 + flagParams.size());
    params << QStringLiteral("4") << code << code + QLatin1Char('-') << code + QLatin1Char('.') << month;
    if (mode == 1) {
        params << month;
    }
    params << flagParams;
    return params;
}

// The reads of one fetch as one transaction of the file: whether it keeps
// totals and the sums are read under one lock, with one check of the
// definitions, instead of a lock and a check for each.
class FetchRead {
public:
    explicit FetchRead(CDaoDatabase* db) : m_connection(db ? db->Connection() : nullptr)
    {
        m_began = m_connection && m_connection->BeginRead();
    }
    ~FetchRead()
    {
        if (m_began) {
            m_connection->EndRead();
        }
    }
    FetchRead(const FetchRead&) = delete;
    FetchRead& operator=(const FetchRead&) = delete;

private:
    JetConnection* m_connection;
    bool m_began = false;
};

} // namespace

int LedgerFetchFunctions::Call(const QString& name, const QString& args, QString& result, int& type)
{
    if (name == QLatin1String("kjkm") || name == QLatin1String("pzt")
        || OneOf(name, {"p", "jp", "pj", "dp", "pd", "pk"})) {
        return CallContext(name, args, result, type);
    }
    QString base = name;
    QString digits;
    if (!SplitNameAndNumber(base, digits)) {
        return 0;
    }
    if (OneOf(base, {"k", "kj", "kd", "jk", "dk"})) {
        return CallK(base, args, result, type);
    }
    const QString flag = FlagCondition(digits);
    FetchArgs a;
    double value = 0;
    if (base.startsWith(QLatin1String("tl"))) {
        if (!OneOf(base, {"tl", "tlj", "tld", "tll", "tllj", "tlld"})) {
            return 0;
        }
        if (!m_calc.CheckArgRange(args, 2, 4)) {
            return -1;
        }
        a = {Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3)};
        if (!FetchBetween(base, a, flag, value)) {
            return -1;
        }
    } else {
        QString kind = base;
        const int lower = NormalizeEntryKind(m_calc, kind);
        if (lower < 0) {
            return 0;
        }
        if (!m_calc.CheckArgRange(args, 1, 3)) {
            return -1;
        }
        a = {Arg(args, 0), QString(), Arg(args, 1), Arg(args, 2)};
        const bool ok = kind.startsWith(QLatin1Char('t')) ? FetchTotals(kind, lower == 0, a, flag, value)
                                                           : FetchMovement(kind, lower == 0, a, flag, value);
        if (!ok) {
            return -1;
        }
    }
    result = FormatNumberPlain(value);
    type = CCaculate::TypeNumber;
    return 1;
}

int LedgerFetchFunctions::CallContext(const QString& name, const QString& args, QString& result, int& type)
{
    if (name == QLatin1String("kjkm")) {
        QString code;
        if (!m_calc.CheckArgCount(args, 1) || !m_calc.EvaluateArg(args, 0, code)) {
            return -1;
        }
        result.clear();
        CDaoDatabase* db = GetYearDatabase();
        if (db && db->IsOpen()) {
            try {
                result = AccountName(code.trimmed(), db);
            } catch (const CDaoException&) {
                m_calc.SetErrorCode(kErrorQuery);
                return -1;
            }
        }
        type = CCaculate::TypeText;
        return 1;
    }
    if (name == QLatin1String("pzt")) {
        if (!m_calc.CheckArgRange(args, 0, 1)) {
            return -1;
        }
        if (!CCaculate::IsNonBlank(args)) {
            result = QString::number(m_calc.m_nYear * 10000 + m_calc.m_nMonth * 100 + m_calc.m_nDay);
            type = CCaculate::TypeText;
            return 1;
        }
        QString number;
        if (!m_calc.EvaluateInChild(args, number, nullptr, true, false)) {
            return -1;
        }
        const int n = int(CCaculate::ReadDouble(number));
        result = QString::number(n == 0 ? m_calc.m_nYear : n == 1 ? m_calc.m_nMonth : m_calc.m_nDay);
        type = CCaculate::TypeNumber;
        return 1;
    }
    if (name == QLatin1String("pk")) {
        if (!m_calc.CheckArgRange(args, 0, 1)) {
            return -1;
        }
        type = CCaculate::TypeText;
        if (!CCaculate::IsNonBlank(args)) {
            result = m_calc.m_contextAccount;
            return 1;
        }
        QString number;
        if (!m_calc.EvaluateInChild(args, number, nullptr, true, false)) {
            return -1;
        }
        const double n = CCaculate::ReadDouble(number);
        if (n < 0 || n >= double(m_calc.m_contextItems.size())) {
            m_calc.SetErrorCode(kErrorBadNumber);
            return -1;
        }
        result = m_calc.m_contextItems[size_t(n)];
        return 1;
    }
    if (!m_calc.CheckArgCount(args, 0)) {
        return -1;
    }
    const bool credit = name == QLatin1String("dp") || name == QLatin1String("pd");
    result = QString::number(credit ? m_calc.m_creditTotal : m_calc.m_debitTotal, 'f', 2);
    type = CCaculate::TypeNumber;
    return 1;
}

int LedgerFetchFunctions::CallK(const QString& name, const QString& args, QString& result, int& type)
{
    if (!m_calc.CheckArgRange(args, 2, 4)) {
        return -1;
    }
    // The two parts are fetched directly rather than through a formula made
    // of the argument texts, so an argument cannot add calls of its own.
    const bool credit = name.contains(QLatin1Char('d'));
    const QString a = Arg(args, 0);
    const QString b = Arg(args, 1);
    const FetchArgs between = {a, b, Arg(args, 2), Arg(args, 3)};
    const FetchArgs own = {credit ? a : b, QString(), between.period, between.file};
    double movement = 0;
    double shared = 0;
    if (!FetchMovement(credit ? QStringLiteral("nd") : QStringLiteral("nj"), false, own, QString(), movement)
        || !FetchBetween(credit ? QStringLiteral("tlld") : QStringLiteral("tll"), between, QString(), shared)) {
        return -1;
    }
    result = FormatNumberPlain(movement + shared);
    type = CCaculate::TypeNumber;
    return 1;
}

bool LedgerFetchFunctions::AccountCondition(const QString& account, QString& condition, bool& items)
{
    const int fields = CountFields(account, kItemSeparator, kQuote);
    if (fields > kMostAccountFields) {
        m_calc.SetErrorCode(kErrorTooMany);
        return false;
    }
    items = fields > 1;
    condition.clear();
    for (int i = 0; i < fields; ++i) {
        QString field = GetField(account, i, kItemSeparator, kQuote).trimmed();
        if (!CCaculate::IsNonBlank(field)) {
            continue;
        }
        if (i == 0) {
            if (!AccountMaskCondition(field)) {
                return false;
            }
        } else {
            Condition mask;
            if (!BuildCodeMaskCondition(m_calc, field, QString::fromLatin1(kMaskColumns[i]), QString(), mask)) {
                return false;
            }
            field = mask.Sql();
        }
        condition += field + QStringLiteral(" And ");
    }
    return true;
}

bool LedgerFetchFunctions::AccountMaskCondition(QString& mask)
{
    // A plain code is the code and the range of its subtree, which the
    // account's index answers without testing a pattern on every row.
    if (!mask.isEmpty() && AllCharsInSet(mask, u"0123456789-")) {
        const QString account = QStringLiteral("KNO");
        mask = (Condition::Equals(account, mask)
                || (Condition::Between(account, mask + QLatin1Char('-'), {}) && Condition::Less(account, mask + QLatin1Char('.'))))
                   .Sql();
        return true;
    }
    const QString prefix = WildcardPrefix(mask);
    Condition built;
    if (!BuildCodeMaskCondition(m_calc, mask, QStringLiteral("KNO"), QStringLiteral("-"), built)) {
        return false;
    }
    mask = built.Sql();
    if (!prefix.isEmpty()) {
        // Implied by the pattern, and it lets the account's index find the rows.
        mask = QStringLiteral("(%1 And %2)").arg(mask, Condition::BeginsWith(QStringLiteral("KNO"), prefix).Sql());
    }
    return true;
}

bool LedgerFetchFunctions::PeriodCondition(const QString& period, int mode, QString& condition)
{
    condition = period;
    if (!CCaculate::IsNonBlank(condition)) {
        // The voucher month; a calculator without the ledger's variables
        // works in its own month.
        if (!m_calc.EvaluateInChild(QStringLiteral("#y"), condition, nullptr, true, false)) {
            if (m_calc.GetErrorCode() != kErrorUnknownVariable) {
                return false;
            }
            m_calc.SetErrorCode(0);
            condition = QString::number(m_calc.m_nMonth);
        }
    }
    // The month is compared as an expression, so that the journal is searched
    // through the account's index rather than walked a month at a time.
    Condition months;
    if (!BuildPeriodCondition(m_calc, condition, mode, QStringLiteral("(TT&'')"), QStringLiteral("CER"), months)) {
        return false;
    }
    condition = QLatin1Char('(') + months.Sql() + QLatin1Char(')');
    return true;
}

CDaoDatabase* LedgerFetchFunctions::DataFile(const QString& file)
{
    CDaoDatabase* year = GetYearDatabase();
    const bool yearOpen = year && year->IsOpen();
    QString path;
    if (!CCaculate::IsNonBlank(file)) {
        if (!m_calc.EvaluateInChild(QStringLiteral("#z"), path, nullptr, false, false)) {
            if (m_calc.GetErrorCode() != kErrorUnknownVariable || !yearOpen) {
                m_calc.SetErrorCode(kErrorDataFile);
                return nullptr;
            }
            m_calc.SetErrorCode(0);
            path = year->GetName();
        }
    } else if (!m_calc.EvaluateInChild(file, path, nullptr, false, false)) {
        return nullptr;
    }
    // "#z1" walks up from this year's file: "<file>\..\2015.qkd". The open
    // year file's own name needs no resolving: selecting it resolves it.
    if (!yearOpen || path != year->GetName()) {
        path = ResolvePath(path);
    }
    if (!yearOpen || !CCaculateChild::SameFile(path, year->GetName())) {
        // Formulas travel between units: another file is read only when it
        // is a year file ("<year>.<extension>") in the open file's account set.
        const QFileInfo wanted(path);
        const QFileInfo open(yearOpen ? year->GetName() : QString());
        const ProductIdentity* product = CurrentProduct();
        const QString extension = product ? product->dataFileExt : QString();
        const QString stem = wanted.completeBaseName();
        if (!yearOpen || !wanted.exists() || wanted.canonicalPath() != open.canonicalPath()
            || extension.isEmpty() || wanted.suffix().compare(extension, Qt::CaseInsensitive) != 0
            || stem.size() != 4 || !IsAllDigits(stem)) {
            m_calc.SetErrorCode(kErrorDataFile);
            return nullptr;
        }
    }
    if (!m_calc.OpenDataFile(path)) {
        return nullptr;
    }
    return m_calc.RequireDataFileDatabase();
}

bool LedgerFetchFunctions::SumQuery(CDaoDatabase* db, const QString& sql, double& value)
{
    QString bound = sql;
    const JetParams params = BindTexts(bound);
    return BoundSumQuery(db, bound, params, value);
}

bool LedgerFetchFunctions::BoundSumQuery(CDaoDatabase* db, const QString& sql, const JetParams& params, double& value)
{
    try {
        value = SelectDouble(db, sql, params);
    } catch (const CDaoException&) {
        m_calc.SetErrorCode(kErrorQuery);
        return false;
    }
    if (!std::isfinite(value) || value == AFX_RFX_DOUBLE_PSEUDO_NULL) {
        value = 0;
    }
    return true;
}

bool LedgerFetchFunctions::MovementStatement(const QString& kind, bool quantity, const QString& accountArg,
                                             const QString& periodArg, const QString& flag, QString& conditions,
                                             bool& items)
{
    const int mode = kind.startsWith(QLatin1Char('y')) ? (kind.at(2) == u'c' ? 1 : 2) : 0;
    QString account;
    QString period;
    items = false;
    if (!AccountCondition(accountArg, account, items) || !PeriodCondition(periodArg, mode, period)) {
        return false;
    }
    conditions = account + period + flag;
    if (items) {
        conditions = MovementSql(kind, quantity, conditions, true, false);
    }
    return true;
}

QString LedgerFetchFunctions::MovementSql(const QString& kind, bool quantity, const QString& conditions, bool items,
                                          bool totals)
{
    const bool one = kind == QLatin1String("fj") || kind == QLatin1String("fd");
    if (totals) {
        // The kept totals of the journal: whole months, summed per direction.
        const QString j = quantity ? QStringLiteral("NJ") : QStringLiteral("MJ");
        const QString d = quantity ? QStringLiteral("ND") : QStringLiteral("MD");
        QString where = conditions;
        where.replace(QStringLiteral("(TT&'')"), QStringLiteral("TT"));
        const QString sum = one ? (kind == QLatin1String("fj") ? j : d) : j + QLatin1Char('-') + d;
        return QStringLiteral("Select iif(Count(*)>0,Sum(%1),0) From P0T Where Mk = '4' And %2").arg(sum, where);
    }
    const QString table = items ? QStringLiteral("PM") : QStringLiteral("P0");
    const QString column = quantity ? QStringLiteral("Nu") : QStringLiteral("My");
    if (one) {
        return QStringLiteral("Select iif(Count(*)>0,Sum(%1),0) From %2 Where Mk = '4' And %3 And f=%4")
            .arg(column, table, conditions, kind == QLatin1String("fj") ? QStringLiteral("1") : QStringLiteral("-1"));
    }
    return QStringLiteral("Select iif(Count(*)>0,Sum(f*%1),0) From %2 Where Mk = '4' And %3").arg(column, table, conditions);
}

bool LedgerFetchFunctions::FetchMovement(const QString& kind, bool quantity, const FetchArgs& a, const QString& flag,
                                         double& value)
{
    const bool credit = !kind.startsWith(QLatin1Char('f')) && kind.at(1) == u'd';
    QString month;
    if (!a.account.isEmpty() && AllCharsInSet(a.account, u"0123456789-") && PlainMonth(a.period, month)) {
        if (!FetchPlain(kind, quantity, a, month, flag, value)) {
            return false;
        }
        if (credit) {
            value = -value;
        }
        return true;
    }
    QString sql;
    bool items = false;
    if (!MovementStatement(kind, quantity, a.account, a.period, flag, sql, items)) {
        return false;
    }
    CDaoDatabase* db = DataFile(a.file);
    if (!db) {
        return false;
    }
    const FetchRead read(db);
    if (!items) {
        sql = MovementSql(kind, quantity, sql, false, JournalTotalsKept(db));
    }
    if (!SumQuery(db, sql, value)) {
        return false;
    }
    if (credit) {
        value = -value;
    }
    return true;
}

bool LedgerFetchFunctions::FetchPlain(const QString& kind, bool quantity, const FetchArgs& a, const QString& month,
                                      const QString& flag, double& value)
{
    CDaoDatabase* db = DataFile(a.file);
    if (!db) {
        return false;
    }
    const FetchRead read(db);
    const bool totals = JournalTotalsKept(db);
    const int mode = kind.startsWith(QLatin1Char('y')) ? (kind.at(2) == u'c' ? 1 : 2) : 0;
    QString key = kind;
    key += QLatin1Char(quantity ? 'n' : 'm');
    key += QLatin1Char(totals ? 't' : 'j');
    key += flag;
    if (const PlainShape* shape = PlainShapes::Find(key)) {
        return BoundSumQuery(db, shape->text, PlainParams(a.account, month, mode, shape->flagParams), value);
    }
    // A shape met first: its statement written as any fetch's, and kept
    // only when its values fall where a plain fetch binds them.
    QString sql;
    bool items = false;
    if (!MovementStatement(kind, quantity, a.account, a.period, flag, sql, items)) {
        return false;
    }
    sql = MovementSql(kind, quantity, sql, false, totals);
    const JetParams params = BindTexts(sql);
    PlainShape shape;
    QString flagText = flag;
    shape.flagParams = BindTexts(flagText);
    if (PlainParams(a.account, month, mode, shape.flagParams) == params) {
        shape.text = sql;
        PlainShapes::Keep(key, std::move(shape));
    }
    return BoundSumQuery(db, sql, params, value);
}

bool LedgerFetchFunctions::FetchTotals(const QString& kind, bool quantity, const FetchArgs& a, const QString& flag,
                                       double& value)
{
    const int mode = kind.at(2) == u'c' ? 1 : 2;
    QString account;
    QString period;
    bool items = false;
    if (!AccountCondition(a.account, account, items) || !PeriodCondition(a.period, mode, period)) {
        return false;
    }
    CDaoDatabase* db = DataFile(a.file);
    if (!db) {
        return false;
    }
    const FetchRead read(db);
    // One balance per single account, or per account and item combination,
    // read in one grouped query.
    const QString column = quantity ? QStringLiteral("Nu") : QStringLiteral("My");
    QString sql = items
        ? QStringLiteral("Select Sum(F*%1) From PM Where MK = '4' And %2 %3%4 Group By KNO,KNO0,KNO1,KNO2,KNO3,KNO4")
        : QStringLiteral("Select Sum(F*%1) From P0 Where MK = '4' And %2 %3%4 Group By KNO");
    if (!items && JournalTotalsKept(db)) {
        // Whole months: the kept totals per account answer as the journal would.
        period.replace(QStringLiteral("(TT&'')"), QStringLiteral("TT"));
        sql = quantity ? QStringLiteral("Select Sum(NJ-ND) From P0T Where MK = '4' And %2 %3%4 Group By KNO")
                       : QStringLiteral("Select Sum(MJ-MD) From P0T Where MK = '4' And %2 %3%4 Group By KNO");
    }
    const bool debit = kind.at(1) == u'j';
    double total = 0;
    try {
        QString statement = sql.contains(QLatin1String("%1")) ? sql.arg(column, account, period, flag)
                                                             : sql.arg(account, period, flag);
        const JetParams params = BindTexts(statement);
        CDaoRowReader rows(db, statement, params);
        while (rows.MoveNext()) {
            if (rows.GetKind(0) == CDaoRowReader::Null) {
                continue;
            }
            const double balance = rows.GetReal(0);
            if (debit && balance > 1e-6) {
                total += balance;
            } else if (!debit && balance < -1e-6) {
                total -= balance;
            }
        }
    } catch (const CDaoException&) {
        m_calc.SetErrorCode(kErrorQuery);
        return false;
    }
    value = total;
    return true;
}

bool LedgerFetchFunctions::FetchBetween(const QString& name, const FetchArgs& a, const QString& flag, double& value)
{
    const int direction = name == QLatin1String("tld") || name == QLatin1String("tlld") ? -1 : 1;
    const bool net = name.startsWith(QLatin1String("tll"));
    QString first = a.account;
    QString second = a.other;
    QString period;
    if (!AccountMaskCondition(first) || !AccountMaskCondition(second)
        || !PeriodCondition(a.period, 0, period)) {
        return false;
    }
    CDaoDatabase* db = DataFile(a.file);
    if (!db) {
        return false;
    }
    const FetchRead read(db);
    const QString& anchor = direction > 0 ? first : second;
    const QString& measured = direction > 0 ? second : first;
    const QString perVoucher = net
        ? QStringLiteral("Select iif(Count(*)>0,Sum(%1*F*MY),0) From P0 Where %2 And ").arg(-direction).arg(measured)
        : QStringLiteral("Select iif(Count(*)>0,Sum((abs(F)-(%1*F))*MY)/2,0) From P0 Where %2 And F=%3 And ")
              .arg(direction)
              .arg(measured)
              .arg(-direction);
    double total = 0;
    try {
        QStringList months;
        QStringList numbers;
        {
            LX_Dbset set(0, 0, 2, db);
            set.m_textNames = {QStringLiteral("TT"), QStringLiteral("Cer")};
            set.Open(dbOpenSnapshot, QStringLiteral("Select Distinct TT,Cer From P0 Where MK='4' And %1 And %2%3")
                                         .arg(period, anchor, flag));
            while (!set.IsEOF()) {
                months << set.m_texts.value(0);
                numbers << set.m_texts.value(1);
                set.MoveNext();
            }
            set.Close();
        }
        for (qsizetype i = 0; i < months.size(); ++i) {
            const Condition voucher = Condition::Equals(QStringLiteral("TT"), months[i])
                                      && Condition::Equals(QStringLiteral("Cer"), numbers[i]);
            const double amount = SelectDouble(db, perVoucher + voucher.BoundSql(), voucher.Params());
            if (std::isfinite(amount) && amount != AFX_RFX_DOUBLE_PSEUDO_NULL) {
                total = RoundTo(total + amount, 2);
            }
        }
    } catch (const CDaoException&) {
        m_calc.SetErrorCode(kErrorQuery);
        return false;
    }
    value = total;
    return true;
}
