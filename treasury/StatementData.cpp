/*
 * Reads journal, indicator and slip sums, grouped in SQL, into parallel lists and answers a
 * statement's formula functions from them. FetchKeyFields collects the key fields of formulas, and
 * KeepToKeys can narrow a query to them beforehand. Query then builds one select per table through
 * Statement, reads this year's file as pass 0 and last year's as pass 1, and appends one entry per
 * group. Fetch adds up the matching entries with the help of sorted orders built on first use, so
 * it needs Query before it.
 */
#include "treasury/StatementData.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// The lists must stay aligned by position: five sums (balance, month debits, month credits, debits
// and credits to date), then eight texts (account, KNO0 to KNO4, Jc, source of the class). A text
// given as a constant is left out of the groups. In PM the balance also counts rows without a
// voucher, while the other four sums need Cer.
struct SourceTable {
    const char* table;
    const char* sums;
    const char* texts;
    const char* groups;
};

// The sum, text and group lists of each table; "%1" is the quoted month.
const SourceTable kSources[] = {
    {"PM",
     "Sum(f*my),Sum(iif(f=1 And Cer<>'' And TT=%1,my,0)),Sum(iif(f=-1 And Cer<>'' And TT=%1,my,0)),"
     "Sum(iif(f=1 And Cer<>'',my,0)),Sum(iif(f=-1 And Cer<>'',my,0))",
     "Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),'',Rtrim(KNO4),Rtrim(Jc),Rtrim(bz)",
     "Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO4),Rtrim(Jc),Rtrim(bz)"},
    {"YsZb", "Sum(my),Sum(iif(TT=%1,my,0)),Sum(iif(TT=%1,my,0)),Sum(my),Sum(my)",
     "'',Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),'',Rtrim(KNO4),Rtrim(Jc),lb+op",
     "Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO4),Rtrim(Jc),lb+op"},
    {"YsMoney", "Sum(my),Sum(iif(TT=%1,my,0)),Sum(iif(TT=%1,my,0)),Sum(my),Sum(my)",
     "Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),'',Rtrim(KNO4),'0',Rtrim(Fs)",
     "Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO4),Rtrim(Fs)"},
};

// The conditions shared by the three tables and by both passes, so last year's file is cut at the
// same month.
Condition CommonFilter(const StatementQuery& q)
{
    Condition where = Condition::Between(QStringLiteral("TT"), QVariant(), q.month);
    for (int d = 0; d < 5; ++d) {
        // A negative group leaves the dimension unfiltered. Group 3 with code "01" asks for codes
        // beginning with "301".
        if (q.dimensions[d].group >= 0) {
            // The group's items below the code; the code matches only itself.
            where = where && Condition::BeginsWith(QStringLiteral("KNO%1").arg(d),
                                                   QString::number(q.dimensions[d].group) + q.dimensions[d].code);
        }
    }
    // Goes by the first digit of KNO0; kind 3 is kind 2 with the digit 5 added. Other kinds set no
    // limit.
    switch (q.itemKind) {
    case 1:
        where = where && Condition::Between(QStringLiteral("Left(KNO0,1)"), QStringLiteral("0"), QStringLiteral("2"));
        break;
    case 2:
        where = where && Condition::Between(QStringLiteral("Left(KNO0,1)"), QStringLiteral("3"), QStringLiteral("4"));
        break;
    case 3:
        where = where && Condition::Between(QStringLiteral("Left(KNO0,1)"), QStringLiteral("3"), QStringLiteral("5"));
        break;
    default:
        break;
    }
    if (!q.department.isEmpty()) {
        where = where && Condition::BeginsWith(QStringLiteral("KNO1"), QStringLiteral("8") + q.department);
    }
    return where;
}

// Field 0 of an argument against a key: equal, or equal up to a "-" that
// starts a sub-account; "*" and "?" are wildcards.
bool KeyMatches(const QString& field, const QString& key)
{
    if (!field.contains(u'*') && !field.contains(u'?')) {
        // Field "00-501" matches "00-501" and "00-501-02" but not "00-5011". The position read is
        // within the key, since a key that begins with the field without being equal to it is
        // longer.
        return key == field || (key.startsWith(field) && key.at(field.size()) == u'-');
    }
    // Escaping comes first so that the field's other signs stay literal; then the escaped
    // wildcards are turned into their patterns, "0?" becoming "0.".
    QString pattern = QRegularExpression::escape(field);
    pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*")).replace(QStringLiteral("\\?"), QStringLiteral("."));
    const QRegularExpression re(QStringLiteral("^%1(-.*)?$").arg(pattern));
    return re.match(key).hasMatch();
}

// A field, split into its alternatives, against a text; no alternative
// matches anything.
bool FieldMatches(int index, const QStringList& field, const QString& text)
{
    if (field.isEmpty()) {
        return true;
    }
    for (const QString& alternative : field) {
        // Fields other than the key are plain prefixes: "301" also takes "30102", and "*" is no
        // wildcard there.
        if (index == 0 ? KeyMatches(alternative, text) : text.startsWith(alternative)) {
            return true;
        }
    }
    return false;
}

} // namespace

void StatementData::Clear()
{
    for (QStringList& t : texts) {
        t.clear();
    }
    for (QList<double>& s : sums) {
        s.clear();
    }
    previousMissing = false;
    // EntriesInOrder rebuilds an order only when its size differs, so one left from a query with
    // as many entries would be taken as valid.
    for (QList<int>& order : m_order) {
        order.clear();
    }
}

// Entry numbers sorted by the column's text, made on first use and kept until Clear. Equal texts
// keep their reading order.
const QList<int>& StatementData::EntriesInOrder(int column) const
{
    QList<int>& order = m_order[size_t(column)];
    if (order.size() != Size()) {
        order.resize(Size());
        std::iota(order.begin(), order.end(), 0);
        const QStringList& keys = texts[column];
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    }
    return order;
}

QList<int> StatementData::EntriesBeginningWith(int column, const QString& prefix) const
{
    const QList<int>& order = EntriesInOrder(column);
    const QStringList& keys = texts[column];
    // Texts with the same prefix stand together in sorted order, starting at the first text not
    // below it: for "101" in 100, 101, 1011, 102 the run is 101 and 1011. An empty prefix gives
    // every entry.
    auto first = std::lower_bound(order.begin(), order.end(), prefix,
                                  [&keys](int e, const QString& value) { return keys[e] < value; });
    auto last = first;
    while (last != order.end() && keys[*last].startsWith(prefix)) {
        ++last;
    }
    return QList<int>(first, last);
}

// Turns the joined lb and op into the class digit that function names select by. The two prefix
// tests take whatever follows, so "105" gives 3; a value outside the list gives an empty class.
QString StatementData::IndicatorClass(const QString& lbOp)
{
    const QString v = lbOp.trimmed();
    if (v == QLatin1String("000")) {
        return QStringLiteral("0");
    }
    if (v == QLatin1String("110") || v == QLatin1String("111")) {
        return QStringLiteral("1");
    }
    if (v == QLatin1String("220")) {
        return QStringLiteral("2");
    }
    if (v.startsWith(QLatin1String("10"))) {
        return QStringLiteral("3");
    }
    if (v.startsWith(QLatin1String("20"))) {
        return QStringLiteral("4");
    }
    if (v == QLatin1String("119")) {
        return QStringLiteral("5");
    }
    if (v == QLatin1String("229")) {
        return QStringLiteral("6");
    }
    if (v == QLatin1String("001")) {
        return QStringLiteral("7");
    }
    if (v == QLatin1String("221")) {
        return QStringLiteral("8");
    }
    return QString();
}

// Gives the grouped select for one table of one pass, or an empty string when the table is not to
// be read, which ReadFile and Statements skip.
QString StatementData::Statement(const StatementQuery& q, int pass, int table)
{
    // The extra-budgetary edition skips the indicator rows.
    if (!q.sources[pass][table].read || (table == 1 && q.qkdEdition)) {
        return QString();
    }
    const SourceTable& s = kSources[table];
    Condition where = CommonFilter(q);
    // Slips show their review by a filled OPNO1, the other two tables by MK 4.
    if (!q.includeUnreviewed) {
        where = where && (table == 2 ? Condition::NotEquals(QStringLiteral("OPNO1"), QString())
                                     : Condition::Equals(QStringLiteral("MK"), QStringLiteral("4")));
    }
    // With both own and lower data wanted there is no limit; lower data alone takes JC 1, and own
    // data alone, or neither, takes JC 0. Slips are not limited by it and are read with the
    // constant 0.
    if (table != 2 && !(q.ownData && q.lowerData)) {
        where = where && Condition::Equals(QStringLiteral("JC"), q.lowerData && !q.ownData ? QStringLiteral("1")
                                                                                          : QStringLiteral("0"));
    }
    const QStringList& accounts = q.sources[pass][table].accounts;
    if (!accounts.isEmpty()) {
        // A superset (each account and every code it begins), which the
        // account index serves; the fetches match the keys exactly.
        // A key's "*" and "?" are wildcards (see KeyMatches).
        QList<Condition> any;
        for (const QString& account : accounts) {
            any << Condition::MatchesPattern(QStringLiteral("KNO"), account + QLatin1Char('*'));
        }
        where = where && Condition::AnyOf(any);
    }
    // Written out: the statements are listed as text (Statements).
    return QStringLiteral("Select %1,%2 From %3 %4 Group By %5")
        .arg(QString::fromLatin1(s.sums).arg(SqlQuote(q.month)), QString::fromLatin1(s.texts), QString::fromLatin1(s.table),
             where.Where(), QString::fromLatin1(s.groups));
}

QStringList StatementData::Statements(const StatementQuery& q, int pass)
{
    QStringList statements;
    for (int t = 0; t < 3; ++t) {
        const QString sql = Statement(q, pass, t);
        if (!sql.isEmpty()) {
            statements << sql;
        }
    }
    return statements;
}

// Switches off the sources no key field can reach and limits the others to the accounts named. It
// only narrows: a source already off stays off, and an account list already set is left as it is.
// An empty list of fields switches every source off.
void StatementQuery::KeepToKeys(const QStringList& keyFields)
{
    bool wanted[2][3] = {};
    bool anyAccount[2][3] = {};
    QStringList kept[2][3];
    for (const QString& field : keyFields) {
        // An empty field or a wildcard may reach any key, so everything is kept.
        if (field.isEmpty() || field.contains(u'*') || field.contains(u'?')) {
            for (int p = 0; p < 2; ++p) {
                for (int t = 0; t < 3; ++t) {
                    wanted[p][t] = anyAccount[p][t] = true;
                }
            }
            continue;
        }
        // A key is the pass digit, the source number, then "-" and the
        // account when there is one; a field matches a key equal to it or
        // one of its sub-accounts.
        const int pass = field.at(0) == u'0' ? 0 : field.at(0) == u'1' ? 1 : -1;
        qsizetype end = 1;
        // Takes the source digits: "12-501" gives pass 1, source 2 and the tail "-501".
        while (end < field.size() && field.at(end).unicode() >= u'0' && field.at(end).unicode() <= u'9') {
            ++end;
        }
        const QString digits = field.mid(1, end - 1);
        const QString tail = field.mid(end);
        bool isNumber = false;
        const int source = digits.toInt(&isNumber);
        // Keys are written with plain numbers, so "002" (digits "02") or a field without a source
        // number reaches none.
        if (pass < 0 || !isNumber || QString::number(source) != digits || (!tail.isEmpty() && tail.at(0) != u'-')) {
            continue;   // no key can match
        }
        // Sources from 2 up are split out of the slips, so they all need table 2.
        const int table = source == 0 ? 0 : source == 1 ? 1 : 2;
        if (table == 1 && !tail.isEmpty()) {
            continue;   // indicator keys carry no account
        }
        wanted[pass][table] = true;
        const QString account = tail.mid(1);
        // Without an account the field takes every account of its source. "#" and "[" are pattern
        // signs in Jet's Like, so such an account cannot serve as a literal limit and all are
        // read.
        if (account.isEmpty() || account.contains(u'#') || account.contains(u'[')) {
            anyAccount[pass][table] = true;
        } else {
            kept[pass][table] << account;
        }
    }
    for (int p = 0; p < 2; ++p) {
        for (int t = 0; t < 3; ++t) {
            sources[p][t].read = sources[p][t].read && wanted[p][t];
            // One field asking for any account outweighs those that name one; the list then stays
            // empty, which Statement takes as no limit.
            if (!anyAccount[p][t] && t != 1 && sources[p][t].accounts.isEmpty()) {
                kept[p][t].removeDuplicates();
                sources[p][t].accounts = kept[p][t];
            }
        }
    }
}

// Finds each call of a known function by walking back from its "(" to the name, and adds field 0
// of its argument. FALSE means the keys cannot be told from the text; fields found before that are
// already in keyFields, so the list is then incomplete.
bool StatementData::FetchKeyFields(const QString& formula, QStringList& keyFields)
{
    // A bracket inside quoted text could pass for a call.
    if (formula.contains(u'"')) {
        return false;
    }
    static const QString kEndsName = QStringLiteral("\"+-*/)]^!=<&|>([ \t\r\n");
    for (qsizetype i = 0; i < formula.size(); ++i) {
        if (formula.at(i) != u'(') {
            continue;
        }
        qsizetype end = i;
        while (end > 0 && (formula.at(end - 1) == u' ' || formula.at(end - 1) == u'\t')) {
            --end;
        }
        qsizetype start = end;
        while (start > 0 && !kEndsName.contains(formula.at(start - 1))) {
            --start;
        }
        const QString name = formula.mid(start, end - start);
        if (name.isEmpty()) {
            continue;   // a bracket of the expression
        }
        // Only ASCII letters and digits make a name that can be judged here; anything else gives
        // up rather than miss a key.
        for (QChar c : name) {
            if (c.unicode() >= 0x80 || !c.isLetterOrNumber()) {
                return false;
            }
        }
        if (name.at(0).isDigit()) {
            return false;
        }
        // Digits after the letters are classes: "nj12" is judged as "nj".
        const qsizetype digit = name.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
        if (CompleteName(digit < 0 ? name : name.left(digit)).isEmpty()) {
            continue;   // another function; its arguments are scanned on
        }
        const qsizetype close = formula.indexOf(u')', i + 1);
        const qsizetype inner = formula.indexOf(u'(', i + 1);
        // An argument with a bracket of its own is not plain text, so its key cannot be read off
        // here.
        if (close < 0 || (inner >= 0 && inner < close)) {
            return false;
        }
        // Field 0 of the argument as the calculator hands it over.
        QString argument = formula.mid(i + 1, close - i - 1).trimmed();
        // What follows the last comma is not part of the key: "00-501\301,2" leaves "00-501\301",
        // whose field 0 is "00-501".
        const qsizetype comma = argument.lastIndexOf(u',');
        if (comma >= 0) {
            argument = argument.left(comma).trimmed();
        }
        const QString field = argument.section(u'\\', 0, 0);
        // An empty field 0 is passed on as an empty string, which makes KeepToKeys keep
        // everything.
        keyFields << (field.isEmpty() ? QStringList{QString()} : field.split(u';'));
    }
    return true;
}

// Appends the groups of one file behind those already held. Every list gets one item per row, so
// one index means the same entry in all of them.
void StatementData::ReadFile(const StatementQuery& q, int pass, CDaoDatabase* db)
{
    for (int table = 0; table < 3; ++table) {
        const QString sql = Statement(q, pass, table);
        if (sql.isEmpty()) {
            continue;
        }
        LX_Dbset set(0, 5, 8, db);
        // The unnamed select columns are read by the names Jet gives them in order: the five sums
        // end at Expr1004 and the eight texts run from Expr1005 to Expr1012.
        for (int i = 0; i < 5; ++i) {
            set.m_doubleNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        }
        for (int i = 0; i < 8; ++i) {
            set.m_textNames[i] = QStringLiteral("Expr%1").arg(1005 + i);
        }
        set.Open(dbOpenSnapshot, sql);
        while (!set.IsEOF()) {
            int source = table;
            QString cls = set.m_texts[7];
            if (table == 1) {
                cls = IndicatorClass(cls);
            } else if (table == 2) {
                const int fs = cls.toInt();
                // The slip kind decides the source: kinds below 8 share one, 8 and 9 have their
                // own, and 10 gives 5. A kind that is not a number reads as 0 and so counts with
                // the first.
                source = fs < 8 ? DirectSlips : fs == 8 ? QuotaSlips : fs == 9 ? ClearingSlips : fs - 5;
                cls = QStringLiteral("0");
            }
            const QString account = set.m_texts[0];
            // Account 501 of the journal in last year's file gets the key "10-501"; without an
            // account it is "10".
            texts[0] << QStringLiteral("%1%2%3").arg(pass).arg(source).arg(account.isEmpty() ? QString() : u'-' + account);
            for (int d = 0; d < 5; ++d) {
                const QString code = set.m_texts[1 + d];
                // A missing code in an indexed dimension becomes "--", so the entry still has a
                // code to be found by. KNO3 is left out because all three selects give it as an
                // empty constant.
                texts[1 + d] << (code.isEmpty() && q.dimensions[d].indexed && d != 3 ? QStringLiteral("--") : code);
            }
            texts[6] << set.m_texts[6];
            texts[7] << cls;
            for (int i = 0; i < 5; ++i) {
                sums[i] << set.m_doubles[i];
            }
            set.MoveNext();
        }
    }
}

// Replaces all entries. When last year's file cannot be opened, this year's entries stay,
// previousMissing is set and the message goes to told if given.
void StatementData::Query(const StatementQuery& query, CDaoDatabase* year, const QString& previousPath,
                          UserMessage* told)
{
    Clear();
    ReadFile(query, 0, year);
    // Last year's file is opened only when something of it is read.
    if (previousPath.isEmpty() || Statements(query, 1).isEmpty()) {
        return;
    }
    CDaoDatabase previous;
    if (!OpenDatabaseReadOnly(&previous, previousPath)) {
        previousMissing = true;
        if (told) {
            *told = {QStringLiteral("上年数据文件“%1”不能打开，上年的数据按0计算。").arg(previousPath),
                     fw::MB_ICONINFORMATION};
        }
        return;
    }
    ReadFile(query, 1, &previous);
}

// Completes a shortened function name, or gives an empty string for a foreign one. Two letters
// count for n and f, three for y, and the order after the first does not matter: "f" gives "fj",
// "yc" gives "yjc", "ycd" gives "ydc", "nx" gives nothing. j wins over d, and c over m.
QString StatementData::CompleteName(const QString& letters)
{
    const QString name = letters.toLower();
    if (name.isEmpty()) {
        return QString();
    }
    const QChar first = name.at(0);
    if (first == u'n' || first == u'f') {
        if (name.size() == 1) {
            return QString(first) + u'j';
        }
        const QString two = name.left(2);
        if (two.contains(u'j')) {
            return QString(first) + u'j';
        }
        if (two.contains(u'd')) {
            return QString(first) + u'd';
        }
        return QString();
    }
    if (first != u'y') {
        return QString();
    }
    if (name.size() == 1) {
        return QStringLiteral("yjm");
    }
    const QString three = name.left(3);
    const QChar second = three.contains(u'j') ? u'j' : three.contains(u'd') ? u'd' : QChar();
    const QChar third = three.contains(u'c') ? u'c' : three.contains(u'm') ? u'm' : QChar();
    if (second.isNull() && third.isNull()) {
        return QString();
    }
    return QStringLiteral("y") + (second.isNull() ? u'j' : second) + (third.isNull() ? u'm' : third);
}

// Adds up one figure over the entries that pass the name's class digits, the argument's fields and
// the row's codes. An unknown name gives 0 and sets handled to FALSE, which tells it from a sum of
// 0.
double StatementData::Fetch(const QString& name, const QString& argument, bool yearToDate, const QStringList& rowCodes,
                            double divisor, bool* handled) const
{
    const qsizetype digit = name.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
    const QString letters = digit < 0 ? name : name.left(digit);
    const QString classes = digit < 0 ? QString() : name.mid(digit);
    const QString completed = CompleteName(letters);
    if (handled) {
        *handled = !completed.isEmpty();
    }
    if (completed.isEmpty()) {
        return 0.0;
    }
    const double sign = completed.at(1) == u'j' ? 1.0 : -1.0;
    // Fields stand in the order of texts: key, KNO0 to KNO4, Jc, class. An empty one sets no
    // condition.
    const QStringList fields = argument.split(u'\\');
    QList<QStringList> alternatives;
    for (const QString& field : fields) {
        alternatives << (field.isEmpty() ? QStringList() : field.split(u';'));
    }
    // The candidates: the entries under the narrowest plain prefix, the
    // key's (a key equal to field 0 or one of its sub-accounts begins with
    // it) or one of the row's codes; every entry when there is none.
    bool narrowed = false;
    QList<int> candidates;
    // Keeps the shortest candidate list so far. One list is enough, since the loop below tests
    // every condition again.
    const auto narrow = [&](int column, const QString& prefix) {
        QList<int> entries = EntriesBeginningWith(column, prefix);
        if (!narrowed || entries.size() < candidates.size()) {
            candidates = std::move(entries);
            narrowed = true;
        }
    };
    // Several alternatives or a wildcard give no single prefix to narrow by.
    if (alternatives.value(0).size() == 1 && !fields[0].contains(u'*') && !fields[0].contains(u'?')) {
        narrow(0, fields[0]);
    }
    for (int d = 0; d < 5; ++d) {
        if (!rowCodes.value(d).isEmpty()) {
            narrow(1 + d, rowCodes.value(d));
        }
    }
    if (!narrowed) {
        candidates.resize(Size());
        std::iota(candidates.begin(), candidates.end(), 0);
    }
    double total = 0.0;
    for (int e : candidates) {
        // "nj12" keeps classes 1 and 2; a name without digits takes every class.
        if (digit >= 0 && !classes.contains(texts[7][e])) {
            continue;
        }
        bool match = true;
        for (int f = 0; f < alternatives.size() && f < 8 && match; ++f) {
            match = FieldMatches(f, alternatives[f], texts[f][e]);
        }
        for (int d = 0; d < 5 && match; ++d) {
            const QString code = rowCodes.value(d);
            match = code.isEmpty() || texts[1 + d][e].startsWith(code);
        }
        if (!match) {
            continue;
        }
        // Sums 1 and 2 are the month's two sides, 3 and 4 the sides to date.
        const double debits = sums[yearToDate ? 3 : 1][e];
        const double credits = sums[yearToDate ? 4 : 2][e];
        // With a balance of 500, debits 100 and credits 30: nj gives 70 and nd -70, fj 100 and fd
        // 30, yjm 500 and ydm -500, and yjc 500 - 100 + 30 = 430, the balance before those
        // movements.
        switch (completed.at(0).unicode()) {
        case u'n':
            total += sign * (debits - credits);
            break;
        case u'f':
            total += sign > 0 ? debits : credits;
            break;
        default:
            total += sign * (completed.at(2) == u'c' ? sums[0][e] - debits + credits : sums[0][e]);
            break;
        }
    }
    // A divisor of 0 means the total is returned undivided.
    return divisor == 0.0 ? total : total / divisor;
}
