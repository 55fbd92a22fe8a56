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

// Where a fetch's sums come from: the journal, its item rows, or the kept
// monthly totals of the journal.
enum class Source { Journal, Items, Totals };

// The month column as a source's condition names it. The journal's month is
// compared as an expression, so that the journal is searched through the
// account's index rather than walked a month at a time; the kept totals are
// searched by account first whatever is compared.
QString MonthColumn(Source source)
{
    return source == Source::Totals ? QStringLiteral("TT") : QStringLiteral("(TT&'')");
}

int BalanceMode(const QString& kind)
{
    return kind.startsWith(QLatin1Char('y')) ? (kind.at(2) == u'c' ? 1 : 2) : 0;
}

// The program's own mark, written into the statement: one value less to
// bind for every cell.
Condition Reviewed()
{
    return Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4")).WrittenOut();
}

// "(bz='1' Or bz='2')" for the digits "12"; every row without digits.
Condition FlagCondition(const QString& digits)
{
    if (digits.isEmpty()) {
        return {};
    }
    QList<Condition> flags;
    for (const QChar d : digits) {
        flags << Condition::Equals(QStringLiteral("bz"), QString(d));
    }
    return Condition::AnyOf(flags);
}

// A sum over the rows a condition selects: the program's own select of one
// value up to its Where, and the condition, whose values are bound.
struct SumQuery {
    QString select;
    Condition where;

    QString Statement() const { return select + where.BoundSql(); }
};

// The sum of an f, n or y fetch over a source.
SumQuery MovementQuery(const QString& kind, bool quantity, Source source, const Condition& account,
                       const FetchPeriod& period, const QString& flags)
{
    const bool one = kind == QLatin1String("fj") || kind == QLatin1String("fd");
    Condition where = Reviewed() && account && FetchPeriodCondition(period, MonthColumn(source), QStringLiteral("CER"))
                      && FlagCondition(flags);
    if (source == Source::Totals) {
        // The kept totals of the journal: whole months, summed per direction.
        const QString j = quantity ? QStringLiteral("NJ") : QStringLiteral("MJ");
        const QString d = quantity ? QStringLiteral("ND") : QStringLiteral("MD");
        const QString sum = one ? (kind == QLatin1String("fj") ? j : d) : j + QLatin1Char('-') + d;
        return {QStringLiteral("Select iif(Count(*)>0,Sum(%1),0) From P0T Where ").arg(sum), where};
    }
    const QString table = source == Source::Items ? QStringLiteral("PM") : QStringLiteral("P0");
    const QString column = quantity ? QStringLiteral("Nu") : QStringLiteral("My");
    if (one) {
        where = where && Condition::Equals(QStringLiteral("f"), kind == QLatin1String("fj") ? 1 : -1).WrittenOut();
        return {QStringLiteral("Select iif(Count(*)>0,Sum(%1),0) From %2 Where ").arg(column, table), where};
    }
    return {QStringLiteral("Select iif(Count(*)>0,Sum(f*%1),0) From %2 Where ").arg(column, table), where};
}

// One value of a sum's statement; a failing statement is -214, no rows or
// a value that is no number 0.
bool RunSum(CCaculate& calc, CDaoDatabase* db, const QString& statement, const JetParams& params, double& value)
{
    try {
        value = SelectDouble(db, statement, params);
    } catch (const CDaoException&) {
        calc.SetErrorCode(kErrorQuery);
        return false;
    }
    if (!std::isfinite(value) || value == AFX_RFX_DOUBLE_PSEUDO_NULL) {
        value = 0;
    }
    return true;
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
// digits), kept per shape with their values bound: the cells of a report
// differ only in the values bound, so a cell binds them to the kept
// statement instead of building its conditions anew.
struct PlainShape {
    QString statement;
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

// The values of a plain fetch in the order its condition binds them: the
// account with its subtree's bounds, the month (twice for an opening
// balance) and the fetch flag's.
JetParams PlainParams(const QString& code, const QString& month, int mode, const JetParams& flagParams)
{
    JetParams params;
    params.reserve(5 + flagParams.size());
    params << code << code + QLatin1Char('-') << code + QLatin1Char('.') << month;
    if (mode == 1) {
        params << month;
    }
    params << flagParams;
    return params;
}

// The reads of one fetch as one transaction of the file: whether it keeps
// totals and the sums are read under one lock, with one check of the
// definitions, instead of a lock and a check for each. In a calculation
// they go on under the calculation's read of the file.
class FetchRead {
public:
    FetchRead(CCaculateChild& calc, CDaoDatabase* db) : m_connection(db ? db->Connection() : nullptr)
    {
        m_calculationRead = m_connection ? calc.ReadInCalculation(db) : 0;
        m_began = m_connection && m_calculationRead == 0 && m_connection->BeginRead();
    }
    ~FetchRead()
    {
        if (m_began) {
            m_connection->EndRead();
        }
    }
    FetchRead(const FetchRead&) = delete;
    FetchRead& operator=(const FetchRead&) = delete;

    // Whether the file keeps the journal's totals: asked once for each read
    // of a calculation, whose file cannot change its definitions unseen.
    bool TotalsKept(CDaoDatabase* db) const
    {
        struct Answer {
            const JetConnection* connection = nullptr;
            quint64 read = 0;
            bool kept = false;
        };
        thread_local Answer last;
        if (m_calculationRead != 0 && last.read == m_calculationRead && last.connection == m_connection) {
            return last.kept;
        }
        const bool kept = JournalTotalsKept(db);
        if (m_calculationRead != 0) {
            last = {m_connection, m_calculationRead, kept};
        }
        return kept;
    }

private:
    JetConnection* m_connection;
    quint64 m_calculationRead = 0;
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
        if (!FetchBetween(base, a, digits, value)) {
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
        const bool ok = kind.startsWith(QLatin1Char('t')) ? FetchTotals(kind, lower == 0, a, digits, value)
                                                           : FetchMovement(kind, lower == 0, a, digits, value);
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
        CDaoDatabase* db = m_yearDb;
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

bool LedgerFetchFunctions::AccountCondition(const QString& account, Condition& condition, bool& items)
{
    const int fields = CountFields(account, kItemSeparator, kQuote);
    if (fields > kMostAccountFields) {
        m_calc.SetErrorCode(kErrorTooMany);
        return false;
    }
    items = fields > 1;
    Condition all;
    for (int i = 0; i < fields; ++i) {
        const QString field = GetField(account, i, kItemSeparator, kQuote).trimmed();
        if (!CCaculate::IsNonBlank(field)) {
            continue;
        }
        Condition mask;
        if (i == 0 ? !AccountMaskCondition(field, mask)
                   : !BuildCodeMaskCondition(m_calc, field, QString::fromLatin1(kMaskColumns[i]), QString(), mask)) {
            return false;
        }
        all = all && mask;
    }
    condition = all;
    return true;
}

bool LedgerFetchFunctions::AccountMaskCondition(const QString& mask, Condition& condition)
{
    const QString account = QStringLiteral("KNO");
    // A plain code is the code and the range of its subtree, which the
    // account's index answers without testing a pattern on every row.
    if (!mask.isEmpty() && AllCharsInSet(mask, u"0123456789-")) {
        condition = Condition::Equals(account, mask)
                    || (Condition::Between(account, mask + QLatin1Char('-'), {})
                        && Condition::Less(account, mask + QLatin1Char('.')));
        return true;
    }
    const QString prefix = WildcardPrefix(mask);
    Condition built;
    if (!BuildCodeMaskCondition(m_calc, mask, account, QStringLiteral("-"), built)) {
        return false;
    }
    if (!prefix.isEmpty()) {
        // Implied by the pattern, and it lets the account's index find the
        // rows: the prefix's digits and "-" sort as their code points.
        QString next = prefix;
        next.back() = QChar(next.back().unicode() + 1);
        built = built && Condition::Between(account, prefix, {}) && Condition::Less(account, next);
    }
    condition = built;
    return true;
}

bool LedgerFetchFunctions::ReadPeriod(const QString& period, int mode, FetchPeriod& months)
{
    QString text = period;
    if (!CCaculate::IsNonBlank(text) && m_calc.m_masterTable) {
        m_calc.SetErrorCode(CCaculateChild::kNoPeriodInMaster);
        return false;
    }
    if (!CCaculate::IsNonBlank(text)) {
        // The voucher month; a calculator without the ledger's variables
        // works in its own month.
        if (!m_calc.EvaluateInChild(QStringLiteral("#y"), text, nullptr, true, false)) {
            if (m_calc.GetErrorCode() != kErrorUnknownVariable) {
                return false;
            }
            m_calc.SetErrorCode(0);
            text = QString::number(m_calc.m_nMonth);
        }
    }
    return ReadFetchPeriod(m_calc, text, mode, months);
}

CDaoDatabase* LedgerFetchFunctions::DataFile(const QString& file)
{
    const bool defaultFile = !CCaculate::IsNonBlank(file);
    if (defaultFile) {
        // Worked out once in a calculation: the cells of a report fetch from one file.
        if (CDaoDatabase* kept = m_calc.CalculationDataFile()) {
            if (m_calc.GetDataFileDatabase() != kept && !m_calc.OpenDataFile(kept->GetName())) {
                return nullptr;
            }
            return kept;
        }
    }
    CDaoDatabase* year = m_yearDb;
    const bool yearOpen = year && year->IsOpen();
    QString path;
    if (defaultFile) {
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
    if (!yearOpen || !CCaculateChild::ReferencesNameOneFile(path, year->GetName())) {
        // Formulas travel between units: another file is read only when it
        // is a year file ("<year>.<extension>") in the open file's account set.
        const QString& extension = m_dataFileExt;
        // The year file as its folder names it: the extension in any letter case.
        if (IsDataFileExtension(QFileInfo(path).suffix(), extension) && !QFileInfo::exists(path)) {
            path = DataFileInFolder(QFileInfo(path).path(), QFileInfo(path).completeBaseName(), extension);
        }
        const QFileInfo wanted(path);
        const QFileInfo open(yearOpen ? year->GetName() : QString());
        const QString stem = wanted.completeBaseName();
        if (!yearOpen || !wanted.exists() || wanted.canonicalPath() != open.canonicalPath()
            || !IsDataFileExtension(wanted.suffix(), extension) || stem.size() != 4 || !IsAllDigits(stem)) {
            m_calc.SetErrorCode(kErrorDataFile);
            return nullptr;
        }
    }
    // The open year file selected already stays selected.
    if (yearOpen && m_calc.GetDataFileDatabase() == year && path == year->GetName()) {
        if (defaultFile) {
            m_calc.KeepCalculationDataFile(year);
        }
        return year;
    }
    if (!m_calc.OpenDataFile(path)) {
        return nullptr;
    }
    CDaoDatabase* db = m_calc.RequireDataFileDatabase();
    if (defaultFile) {
        m_calc.KeepCalculationDataFile(db);
    }
    return db;
}

bool LedgerFetchFunctions::FetchMovement(const QString& kind, bool quantity, const FetchArgs& a, const QString& flags,
                                         double& value)
{
    const bool credit = !kind.startsWith(QLatin1Char('f')) && kind.at(1) == u'd';
    QString month;
    if (!a.account.isEmpty() && AllCharsInSet(a.account, u"0123456789-") && PlainMonth(a.period, month)) {
        if (!FetchPlain(kind, quantity, a, month, flags, value)) {
            return false;
        }
        if (credit) {
            value = -value;
        }
        return true;
    }
    Condition account;
    bool items = false;
    FetchPeriod period;
    if (!AccountCondition(a.account, account, items) || !ReadPeriod(a.period, BalanceMode(kind), period)) {
        return false;
    }
    CDaoDatabase* db = DataFile(a.file);
    if (!db) {
        return false;
    }
    const FetchRead read(m_calc, db);
    const Source source = items ? Source::Items : read.TotalsKept(db) ? Source::Totals : Source::Journal;
    const SumQuery query = MovementQuery(kind, quantity, source, account, period, flags);
    if (!RunSum(m_calc, db, query.Statement(), query.where.Params(), value)) {
        return false;
    }
    if (credit) {
        value = -value;
    }
    return true;
}

bool LedgerFetchFunctions::FetchPlain(const QString& kind, bool quantity, const FetchArgs& a, const QString& month,
                                      const QString& flags, double& value)
{
    CDaoDatabase* db = DataFile(a.file);
    if (!db) {
        return false;
    }
    const FetchRead read(m_calc, db);
    const Source source = read.TotalsKept(db) ? Source::Totals : Source::Journal;
    const int mode = BalanceMode(kind);
    QString key = kind;
    key += QLatin1Char(quantity ? 'n' : 'm');
    key += QLatin1Char(source == Source::Totals ? 't' : 'j');
    key += flags;
    if (const PlainShape* shape = PlainShapes::Find(key)) {
        return RunSum(m_calc, db, shape->statement, PlainParams(a.account, month, mode, shape->flagParams), value);
    }
    // A shape met first: its query built as any fetch's, and its statement
    // kept only when its values fall where a plain fetch binds them.
    Condition account;
    bool items = false;
    FetchPeriod period;
    if (!AccountCondition(a.account, account, items) || !ReadPeriod(a.period, mode, period)) {
        return false;
    }
    const SumQuery query = MovementQuery(kind, quantity, source, account, period, flags);
    PlainShape shape{query.Statement(), FlagCondition(flags).Params()};
    if (PlainParams(a.account, month, mode, shape.flagParams) == query.where.Params()) {
        PlainShapes::Keep(key, shape);
    }
    return RunSum(m_calc, db, shape.statement, query.where.Params(), value);
}

bool LedgerFetchFunctions::FetchTotals(const QString& kind, bool quantity, const FetchArgs& a, const QString& flags,
                                       double& value)
{
    Condition account;
    bool items = false;
    FetchPeriod period;
    if (!AccountCondition(a.account, account, items) || !ReadPeriod(a.period, kind.at(2) == u'c' ? 1 : 2, period)) {
        return false;
    }
    CDaoDatabase* db = DataFile(a.file);
    if (!db) {
        return false;
    }
    const FetchRead read(m_calc, db);
    // One balance per single account, or per account and item combination,
    // read in one grouped query; whole months from the kept totals per
    // account answer as the journal would.
    const Source source = items ? Source::Items : read.TotalsKept(db) ? Source::Totals : Source::Journal;
    const Condition where = Reviewed() && account
                            && FetchPeriodCondition(period, MonthColumn(source), QStringLiteral("CER"))
                            && FlagCondition(flags);
    const QString column = quantity ? QStringLiteral("Nu") : QStringLiteral("My");
    QString statement;
    if (source == Source::Items) {
        statement = QStringLiteral("Select Sum(F*%1) From PM %2 Group By KNO,KNO0,KNO1,KNO2,KNO3,KNO4")
                        .arg(column, where.BoundWhere());
    } else if (source == Source::Journal) {
        statement = QStringLiteral("Select Sum(F*%1) From P0 %2 Group By KNO").arg(column, where.BoundWhere());
    } else {
        statement = QStringLiteral("Select Sum(%1) From P0T %2 Group By KNO")
                        .arg(quantity ? QStringLiteral("NJ-ND") : QStringLiteral("MJ-MD"), where.BoundWhere());
    }
    const bool debit = kind.at(1) == u'j';
    double total = 0;
    try {
        CDaoRowReader rows(db, statement, where.Params());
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

bool LedgerFetchFunctions::FetchBetween(const QString& name, const FetchArgs& a, const QString& flags, double& value)
{
    const int direction = name == QLatin1String("tld") || name == QLatin1String("tlld") ? -1 : 1;
    const bool net = name.startsWith(QLatin1String("tll"));
    Condition first;
    Condition second;
    FetchPeriod period;
    if (!AccountMaskCondition(a.account, first) || !AccountMaskCondition(a.other, second)
        || !ReadPeriod(a.period, 0, period)) {
        return false;
    }
    CDaoDatabase* db = DataFile(a.file);
    if (!db) {
        return false;
    }
    const FetchRead read(m_calc, db);
    const Condition& anchor = direction > 0 ? first : second;
    const Condition& measured = direction > 0 ? second : first;
    const QString perVoucher =
        net ? QStringLiteral("Select iif(Count(*)>0,Sum(%1*F*MY),0) From P0 Where ").arg(-direction)
            : QStringLiteral("Select iif(Count(*)>0,Sum((abs(F)-(%1*F))*MY)/2,0) From P0 Where ").arg(direction);
    const Condition side = net ? measured : measured && Condition::Equals(QStringLiteral("F"), -direction);
    const Condition vouchers = Reviewed()
                               && FetchPeriodCondition(period, MonthColumn(Source::Journal), QStringLiteral("CER"))
                               && anchor && FlagCondition(flags);
    double total = 0;
    try {
        QStringList months;
        QStringList numbers;
        {
            CDaoRowReader rows(db, QStringLiteral("Select Distinct TT,Cer From P0 ") + vouchers.BoundWhere(),
                               vouchers.Params());
            while (rows.MoveNext()) {
                months << LX_Dbset::FetchedText(rows, 0);
                numbers << LX_Dbset::FetchedText(rows, 1);
            }
        }
        for (qsizetype i = 0; i < months.size(); ++i) {
            const Condition voucher = side && Condition::Equals(QStringLiteral("TT"), months[i])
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
