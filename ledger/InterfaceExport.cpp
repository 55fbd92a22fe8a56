/*
 * Exports a year's books as tab-separated text files: book information, accounts, dimension items,
 * vouchers and monthly balances. ExportLedgerInterface runs the writers one after another, and
 * each opens its own file, reads the database and reports success only when the file closes
 * without error. The writers that need account details load the chart once into an
 * AccountFactsTable and look accounts up there. LedgerInterfaceDescription returns the text that
 * names the files and their fields; the writers put out their fields in that same order, so a
 * change to one side has to be made on the other.
 */
#include "ledger/InterfaceExport.h"

#include "core/CTextFile.h"
#include "core/Condition.h"
#include "core/ResultColumns.h"
#include "ledger/CZwSubt.h"
#include "ledger/DimensionItemRow.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Lines gather here and reach the file in large pieces.
class InterfaceFile {
public:
    bool Open(const QString& folder, const QString& name)
    {
        // The buffer is written out only once a finished line has carried it past kFlushAt. The
        // extra 1024 characters leave room for that last line, so the buffer seldom has to grow.
        m_buffer.reserve(kFlushAt + 1024);
        return m_file.OpenText(QDir(folder).filePath(name), CTextFile::modeCreate | CTextFile::modeWrite, true);
    }
    void Text(const QString& text)
    {
        m_buffer += QLatin1Char('"');
        // Most texts need no change and skip the copy InterfaceText makes. NeedsCare has to name
        // each character that InterfaceText alters, or such a text would be written unescaped.
        if (NeedsCare(text)) {
            m_buffer += InterfaceText(text);
        } else {
            m_buffer += text;
        }
        m_buffer += QLatin1Char('"');
    }
    // Appends the text as it stands: quotes, tabs and escapes are the caller's business.
    void Raw(QStringView text) { m_buffer += text; }
    void Raw(QLatin1StringView text) { m_buffer += text; }
    void Tab() { m_buffer += QLatin1Char('\t'); }
    // printf's "%.<decimals>f" (the C locale's point).
    void Number(double value, int decimals)
    {
        char digits[64];
        const int n = std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
        m_buffer += QLatin1StringView(digits, n > 0 ? n : 0);
    }
    void Integer(long long value) { m_buffer += QString::number(value); }
    void EndLine()
    {
        m_buffer += QLatin1String("\r\n");
        if (m_buffer.size() >= kFlushAt) {
            Flush();
        }
    }
    bool Close()
    {
        // Writes the rest that never reached the threshold. The result also covers earlier pieces,
        // so a write that failed halfway through makes the whole file count as failed.
        Flush();
        return m_written && m_file.Close();
    }

private:
    static bool NeedsCare(QStringView text)
    {
        for (QChar c : text) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                return true;
            }
        }
        return false;
    }
    void Flush()
    {
        // The write comes first in the && below, so later pieces are still attempted after a
        // failure, while m_written stays false once it has become false.
        if (!m_buffer.isEmpty()) {
            // The lines already end in CR LF; no conversion.
            m_written = m_file.WriteText(m_buffer, false) && m_written;
            m_buffer.clear();
        }
    }

    // Counted in characters of the buffer, not in bytes of the file.
    static constexpr qsizetype kFlushAt = 32768;
    CTextFile m_file;
    QString m_buffer;
    bool m_written = true;
};

QString TextAt(const CDaoRowReader& rows, int column)
{
    return QString::fromUtf8(rows.GetUtf8(column));
}

// The places of the item codes KNO0 … KNO4 in a select over the items' journal.
std::array<int, 5> ItemColumns(const CDaoRowReader& rows)
{
    return {ColumnOf(rows, "KNO0"), ColumnOf(rows, "KNO1"), ColumnOf(rows, "KNO2"), ColumnOf(rows, "KNO3"),
            ColumnOf(rows, "KNO4")};
}

// What the export needs of one account, read once per export.
struct AccountFacts {
    QString interfaceCode;
    QString name;
    int level = 0;
    // Set when OP is "a" in either case. The journal export then takes the account's lines from
    // the items' journal.
    bool multiDimensional = false;
    // "1" means the account keeps quantities, "2" that it keeps a foreign currency; other values
    // add no second figure.
    QString auxiliary;   // FZ
    // The unit of measure when auxiliary is "1", the currency when it is "2"; check auxiliary
    // before using it.
    QString unitOrCurrency;
    // Slot k belongs to item k of a journal line. An empty slot means the account uses no group
    // there.
    std::array<QString, 5> groups;   // K0 ... K4
};

// The chart in memory, in code order and by code, so that a journal line costs a hash lookup and
// not a query.
class AccountFactsTable {
public:
    explicit AccountFactsTable(CDaoDatabase* db)
    {
        // The level widths must be there before the rows are read, because each interface code is
        // built from them.
        AccountCodeStructure(m_widths, db);
        CDaoRowReader rows(db, QStringLiteral("Select rtrim(KNO) As KNO,rtrim(NA) As NA,CLAS,rtrim(OP) As OP,"
                                              "rtrim(FZ) As FZ,rtrim(FZN) As FZN,rtrim(K0) As K0,rtrim(K1) As K1,"
                                              "rtrim(K2) As K2,rtrim(K3) As K3,rtrim(K4) As K4 From Subt "
                                              "Order By Subt.KNO"));
        const int kno = ColumnOf(rows, "KNO");
        const int na = ColumnOf(rows, "NA");
        const int clas = ColumnOf(rows, "CLAS");
        const int op = ColumnOf(rows, "OP");
        const int fz = ColumnOf(rows, "FZ");
        const int fzn = ColumnOf(rows, "FZN");
        const std::array<int, 5> groups{ColumnOf(rows, "K0"), ColumnOf(rows, "K1"), ColumnOf(rows, "K2"),
                                        ColumnOf(rows, "K3"), ColumnOf(rows, "K4")};
        while (rows.MoveNext()) {
            AccountFacts facts;
            const QString code = TextAt(rows, kno);
            facts.interfaceCode = InterfaceAccountCode(code, m_widths);
            facts.name = TextAt(rows, na);
            facts.level = int(rows.GetInt(clas));
            facts.multiDimensional = TextAt(rows, op).compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
            facts.auxiliary = TextAt(rows, fz).trimmed();
            facts.unitOrCurrency = TextAt(rows, fzn);
            for (int k = 0; k < 5; ++k) {
                facts.groups[size_t(k)] = TextAt(rows, groups[size_t(k)]).trimmed();
            }
            m_order.append(code);
            m_facts.insert(code, facts);
        }
    }

    const QList<int>& Widths() const { return m_widths; }
    // Holds the codes read from the chart only. Accounts that Find adds later do not join it, so
    // the accounts file lists none of them.
    const QStringList& Codes() const { return m_order; }
    // An account the chart lacks is an ordinary one under its own code.
    const AccountFacts& Find(const QString& code)
    {
        // The answer is a reference into the hash, and a later Find that inserts an unknown code
        // may move the entries. Use it before the next call, as the writers do, or take a copy.
        auto it = m_facts.constFind(code);
        if (it == m_facts.constEnd()) {
            AccountFacts facts;
            facts.interfaceCode = InterfaceAccountCode(code, m_widths);
            it = m_facts.insert(code, facts);
        }
        return *it;
    }

private:
    QList<int> m_widths;
    QStringList m_order;
    QHash<QString, AccountFacts> m_facts;
};

QString MonthText(int month)
{
    // Pads to two digits, 3 giving "03", the form in which the journal tables are asked for a
    // month.
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString WithoutGroupDigit(const QString& itemCode)
{
    // "1005" becomes "005". The group is known from the item file's name or from the slot in the
    // account, so the digit is not repeated; an empty code stays empty.
    return itemCode.mid(1);
}

// A chart that cannot be read uses no group; its error joins failures when given.
std::array<bool, 10> UsedGroups(CDaoDatabase* db, QList<UserMessage>* failures = nullptr)
{
    std::array<bool, 10> used{};
    CZwSubt chart(CZwSubt::kAccounts);
    chart.UsedDimGroups(db, used);
    if (failures != nullptr && !chart.Message().IsEmpty()) {
        failures->append(chart.Message());
    }
    return used;
}

// One voucher line as the file writes it.
struct JournalLine {
    QString summary;
    QString account;
    std::array<QString, 5> items;
    // Above zero is a debit, anything else a credit.
    int direction = 0;
    double amount = 0;
    double quantity = 0;
};

struct VoucherHead {
    QString date;
    QString number;
    QString maker;
    QString reviewer;
    int attachments = 0;
    // True when the header's MK is "4", the same mark the balance query asks of its rows.
    bool reviewed = false;
};

// Where a month's voucher headers hold each value, found once per walk.
struct HeadColumns {
    explicit HeadColumns(const CDaoRowReader& rows)
        : cer(ColumnOf(rows, "CER")), t(ColumnOf(rows, "T")), opp(ColumnOf(rows, "OPP")), opn(ColumnOf(rows, "OPN")),
          pn(ColumnOf(rows, "PN")), mk(ColumnOf(rows, "MK"))
    {
    }
    int cer, t, opp, opn, pn, mk;
};

// … and their lines, of the journal or (with items) of the items' journal.
struct LineColumns {
    LineColumns(const CDaoRowReader& rows, bool withItems)
        : cer(ColumnOf(rows, "CER")), mry(ColumnOf(rows, "MRY")), kno(ColumnOf(rows, "KNO")), f(ColumnOf(rows, "F")),
          my(ColumnOf(rows, "MY")), nu(ColumnOf(rows, "NU"))
    {
        if (withItems) {
            items = ItemColumns(rows);
        }
    }
    // The line's summary, account, items (when read), direction and amounts.
    void Read(const CDaoRowReader& rows, JournalLine& line) const
    {
        // Items are filled in only when the reader was set up with them. Otherwise the line keeps
        // what it held, and a caller that reuses the line has to empty them first.
        line.summary = TextAt(rows, mry);
        line.account = TextAt(rows, kno);
        if (items) {
            for (int k = 0; k < 5; ++k) {
                line.items[size_t(k)] = TextAt(rows, (*items)[size_t(k)]);
            }
        }
        line.direction = int(rows.GetInt(f));
        line.amount = rows.GetReal(my);
        line.quantity = rows.GetReal(nu);
    }
    int cer, mry, kno, f, my, nu;
    // Empty for the plain journal, which has no item columns to look up.
    std::optional<std::array<int, 5>> items;
};

void WriteVoucherLine(InterfaceFile& file, const VoucherHead& head, int lineNumber, const JournalLine& line,
                      const AccountFacts& account)
{
    const bool debit = line.direction > 0;
    QString currency;
    double foreignDebit = 0;
    double foreignCredit = 0;
    double rate = 0;
    double quantity = 0;
    double price = 0;
    // Only then is a price or rate a number.
    if (std::fabs(line.quantity) > 1e-7) {
        // The journal's one quantity column serves both kinds of account. An amount of 700 with
        // quantity 100 gives a price of 7.0000 on a quantity account; on a currency account it
        // gives a foreign amount of 100.00 on the line's own side and a rate of 7.000000. With a
        // quantity near zero these fields, the currency included, stay empty or 0.
        if (account.auxiliary == QLatin1String("1")) {
            quantity = line.quantity;
            price = line.amount / line.quantity;
        } else if (account.auxiliary == QLatin1String("2")) {
            (debit ? foreignDebit : foreignCredit) = line.quantity;
            rate = line.amount / line.quantity;
            currency = account.unitOrCurrency;
        }
    }
    // Only slots in use contribute. With groups in slots 0 and 2 and items "1005" and "3012", the
    // field reads "005/012".
    QStringList itemGroup;
    if (account.multiDimensional) {
        for (int k = 0; k < 5; ++k) {
            if (!account.groups[size_t(k)].isEmpty()) {
                itemGroup << WithoutGroupDigit(line.items[size_t(k)]);
            }
        }
    }
    // From here the 26 fields follow the voucher section of LedgerInterfaceDescription one for
    // one. A field without data is still written, as an empty text or 0, because a reader finds
    // fields by their place.
    file.Text(head.date);
    file.Tab();
    file.Text(QString());
    file.Tab();
    file.Text(head.number);
    file.Tab();
    file.Integer(lineNumber);
    file.Tab();
    file.Text(line.summary);
    file.Tab();
    file.Text(account.interfaceCode);
    file.Tab();
    file.Number(debit ? line.amount : 0, 2);
    file.Tab();
    file.Number(debit ? 0 : line.amount, 2);
    file.Tab();
    file.Text(currency);
    file.Tab();
    file.Number(foreignDebit, 2);
    file.Tab();
    file.Number(foreignCredit, 2);
    file.Tab();
    file.Number(rate, 6);
    file.Tab();
    file.Number(quantity, 4);
    file.Tab();
    file.Number(price, 4);
    file.Tab();
    file.Text(itemGroup.join(QLatin1Char('/')));
    // Four empty fields for settlement method, bill type, bill number and bill date.
    file.Raw(QLatin1String("\t\"\"\t\"\"\t\"\"\t\"\"\t"));
    file.Integer(head.attachments);
    file.Tab();
    file.Text(head.maker);
    file.Tab();
    // Review is the posting here: the reviewer is also the bookkeeper.
    file.Text(head.reviewer);
    file.Tab();
    file.Text(head.reviewer);
    // An empty cashier, then the posted flag taken from the header's mark, and last the void flag,
    // which is a constant 0.
    file.Raw(QLatin1String("\t\"\"\t\""));
    file.Raw(QLatin1String(head.reviewed ? "1" : "0"));
    file.Raw(QLatin1String("\"\t\"0\""));
    file.EndLine();
}

// The twelve figures of a month: opening, debit, credit and closing, each
// as amount, quantity and foreign amount.
using MonthFigures = std::array<double, 12>;

// Writes twelve lines, January to December, for one account or for one combination of account and
// items, including months without movement. A single query sums the rows by month and direction;
// the figures are then carried forward from month to month.
void WriteBalanceRecord(InterfaceFile& file, CDaoDatabase* db, const QString& table, const QString& account,
                        const std::array<QString, 5>* items, AccountFacts const& facts)
{
    // A row without a voucher number is an opening row, whether its number
    // is empty or was never set (NULL); only rows of a voucher are movements.
    QString sql = QStringLiteral("Select F,sum(iif(Cer='' Or Cer Is Null,MY,0)) As OpeningMY,"
                                 "sum(iif(Cer='' Or Cer Is Null,NU,0)) As OpeningNU,"
                                 "sum(iif(Cer='' Or Cer Is Null,0,MY)) As MovedMY,"
                                 "sum(iif(Cer='' Or Cer Is Null,0,NU)) As MovedNU,rtrim(TT) As TT From ")
                  + table + QStringLiteral(" Where KNO=? And MK='4'");
    // The parameters must stand in the order of the question marks: the account first, then the
    // items as their conditions are added. Items in slots 0 and 2 append " And KNO0=? And KNO2=?"
    // and two values.
    JetParams params{account};
    QStringList itemGroup;
    if (items) {
        for (int k = 0; k < 5; ++k) {
            const QString& code = (*items)[size_t(k)];
            if (!code.isEmpty()) {
                sql += QStringLiteral(" And KNO%1=?").arg(k);
                params.append(code);
                itemGroup << WithoutGroupDigit(code);
            }
        }
    }
    sql += QStringLiteral(" Group By TT,F Order By %1.TT,F").arg(table);

    // Thirteen entries let the month number serve as index; entry 0 is not used. Within a month, 0
    // to 2 are the opening, 3 to 5 the debit, 6 to 8 the credit and 9 to 11 the closing, each as
    // amount, quantity, foreign amount.
    std::array<MonthFigures, 13> months{};
    // Where the quantity sums go within each group of three: 1 for a quantity, 2 for a foreign
    // amount, -1 when the account keeps neither and they are dropped.
    int second = -1;
    if (facts.auxiliary == QLatin1String("1")) {
        second = 1;
    } else if (facts.auxiliary == QLatin1String("2")) {
        second = 2;
    }
    CDaoRowReader rows(db, sql, params);
    const int tt = ColumnOf(rows, "TT");
    const int fColumn = ColumnOf(rows, "F");
    const int openingAmount = ColumnOf(rows, "OpeningMY");
    const int openingQuantity = ColumnOf(rows, "OpeningNU");
    const int movedAmount = ColumnOf(rows, "MovedMY");
    const int movedQuantity = ColumnOf(rows, "MovedNU");
    while (rows.MoveNext()) {
        // A month that is not a number converts to 0 and is skipped with the others out of range,
        // which keeps the index below within the array.
        const int month = TextAt(rows, tt).toInt();
        if (month < 1 || month > 12) {
            continue;
        }
        MonthFigures& m = months[size_t(month)];
        const int f = int(rows.GetInt(fColumn));
        const int side = f > 0 ? 3 : 6;
        // The opening is one signed balance, debit positive: opening rows of 500 with F 1 and 200
        // with F -1 leave 300. Movements keep their sides apart and are added without a sign.
        m[0] += f * rows.GetReal(openingAmount);
        m[size_t(side)] += rows.GetReal(movedAmount);
        if (second > 0) {
            m[size_t(second)] += f * rows.GetReal(openingQuantity);
            m[size_t(side + second)] += rows.GetReal(movedQuantity);
        }
    }
    const QString currency = facts.auxiliary == QLatin1String("2") ? facts.unitOrCurrency : QString();
    const QString group = itemGroup.join(QLatin1Char('/'));
    for (int month = 1; month <= 12; ++month) {
        MonthFigures& m = months[size_t(month)];
        // The months must run upwards, since each opening is the closing of the month before.
        // January opening at 100 with debit 50 and credit 30 closes at 120, and February opens at
        // 120. This replaces opening sums gathered for February or later, so only January's
        // opening rows count.
        for (int p = 0; p < 3; ++p) {
            if (month > 1) {
                m[size_t(p)] = months[size_t(month - 1)][size_t(9 + p)];
            }
            m[size_t(9 + p)] = m[size_t(p)] + m[size_t(3 + p)] - m[size_t(6 + p)];
        }
        // Sixteen fields: account, currency, item group, the twelve figures in array order and the
        // month.
        file.Text(facts.interfaceCode);
        file.Tab();
        file.Text(currency);
        file.Tab();
        file.Text(group);
        file.Tab();
        for (double value : m) {
            file.Number(value, 6);
            file.Tab();
        }
        file.Text(MonthText(month));
        file.EndLine();
    }
}

// A file written joins the names, one that failed adds its message.
void NoteOutcome(bool done, const QString& name, const QString& message, QList<UserMessage>& failures,
                 QStringList* written)
{
    if (!done) {
        failures.append({message, fw::MB_ICONERROR});
    } else if (written) {
        written->append(name);
    }
}

} // namespace

// Turns a code with dashes into one run of digits, each segment padded to its level's width. With
// widths 4, 2 and 3, "1001-02-003" gives "100102003", while "1001-00-003" gives "1001003" because
// the zero segment drops out. A segment longer than its width is kept whole, and an empty code
// gives an empty result.
QString InterfaceAccountCode(const QString& code, const QList<int>& levelWidths)
{
    // A segment's value is taken from its digits as they stand, the leading
    // ones a number read would take: a code holds more digits than any
    // number type.
    const QStringList segments = code.split(QLatin1Char('-'));
    QString out;
    QString zeros;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString segment = segments[i].trimmed();
        qsizetype digits = 0;
        // Takes the leading ASCII digits and stops at the first other character, so "12A" counts
        // as 12. isDigit alone would also accept digits of other scripts.
        while (digits < segment.size() && segment[digits].isDigit() && segment[digits].unicode() < 128) {
            ++digits;
        }
        qsizetype first = 0;
        while (first < digits && segment[first] == QLatin1Char('0')) {
            ++first;
        }
        // A level beyond the known widths gets 0, which means no padding.
        const int width = int(levelWidths.value(i, 0));
        if (first == digits) {
            // Collected in case no segment has a value: "0-00" with widths 4 and 2 comes out as
            // "000000". A level without a width still adds one zero.
            zeros += QString(std::max<qsizetype>(width, 1), QLatin1Char('0'));
            continue;
        }
        out += segment.mid(first, digits - first).rightJustified(width, QLatin1Char('0'));
    }
    // A segment of value 0 is left out, but a code of zeros alone still
    // names its account.
    return out.isEmpty() && !code.trimmed().isEmpty() ? zeros : out;
}

QString InterfaceText(const QString& text)
{
    QString out = text;
    // The pair goes first, so that a Windows line break becomes one space; the loop below would
    // turn it into two.
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : out) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            c = QLatin1Char(' ');
        }
    }
    // Doubled quotes keep a quote inside the text from ending the quoted field.
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return out;
}

// Builds the description in memory and returns it; writing it to a file is left to the caller.
// Each section names a file and then its fields with their type and length, in the order in which
// the writers put them out.
QString LedgerInterfaceDescription(CDaoDatabase* db)
{
    QString t;
    t += QStringLiteral("[电子账簿]\r\nDZZB.txt\r\n");
    t += QStringLiteral("电子账簿编号,C..5\r\n");
    t += QStringLiteral("电子账簿名称,C..30\r\n");
    t += QStringLiteral("会计核算单位,C..60\r\n");
    t += QStringLiteral("组织机构代码,C..20\r\n");
    t += QStringLiteral("单位性质,C8\r\n");
    t += QStringLiteral("行业,C..20\r\n");
    t += QStringLiteral("开发单位,C..60\r\n");
    t += QStringLiteral("版本号,C..20\r\n");
    t += QStringLiteral("年度,C4\r\n");
    t += QStringLiteral("本位币,C..14\r\n");
    t += QStringLiteral("科目结构,C..30\r\n\r\n");
    t += QStringLiteral("[会计科目]\r\nKJKM.txt\r\n");
    t += QStringLiteral("科目编号,C..30\r\n");
    t += QStringLiteral("科目名称,C..60\r\n");
    t += QStringLiteral("科目级次,I..2\r\n");
    t += QStringLiteral("辅助核算标志,C1\r\n");
    t += QStringLiteral("辅助核算项,C..60\r\n");
    t += QStringLiteral("科目类型,C..20\r\n");
    t += QStringLiteral("计量单位,C..10\r\n");
    t += QStringLiteral("余额方向,C..4\r\n\r\n");
    // The item sections depend on the chart: with only group 2 in use, 项目2 is listed and then
    // described as XM2.txt, the name WriteItemFile gives it. With no group in use the whole block
    // is left out.
    const std::array<bool, 10> used = UsedGroups(db);
    if (std::find(used.begin(), used.end(), true) != used.end()) {
        t += QStringLiteral("[辅助核算项档案]\r\n");
        for (int d = 0; d < 10; ++d) {
            if (used[size_t(d)]) {
                t += QStringLiteral("项目%1\r\n").arg(d);
            }
        }
        t += QStringLiteral("\r\n");
        for (int d = 0; d < 10; ++d) {
            if (used[size_t(d)]) {
                t += QStringLiteral("[项目%1]\r\nXM%1.txt\r\n").arg(d);
                t += QStringLiteral("项目%1编号,C..30\r\n").arg(d);
                t += QStringLiteral("项目%1名称,C..60\r\n\r\n").arg(d);
            }
        }
    }
    t += QStringLiteral("[科目余额及发生额]\r\nKMYE.txt\r\n");
    t += QStringLiteral("科目编号,C..30\r\n");
    t += QStringLiteral("币种,C..14\r\n");
    t += QStringLiteral("辅助核算组,C..255\r\n");
    t += QStringLiteral("期初余额,D20.2\r\n");
    t += QStringLiteral("期初数量,D20.2\r\n");
    t += QStringLiteral("期初外币余额,D20.2\r\n");
    t += QStringLiteral("借方发生额,D18.2\r\n");
    t += QStringLiteral("借方发生数量,D18.2\r\n");
    t += QStringLiteral("借方外币发生额,D18.2\r\n");
    t += QStringLiteral("贷方发生额,D18.2\r\n");
    t += QStringLiteral("贷方发生数量,D18.2\r\n");
    t += QStringLiteral("贷方外币发生额,D18.2\r\n");
    t += QStringLiteral("期末余额,D20.2\r\n");
    t += QStringLiteral("期末数量,D20.2\r\n");
    t += QStringLiteral("期末外币余额,D20.2\r\n");
    t += QStringLiteral("会计月度,C2\r\n\r\n");
    t += QStringLiteral("[记账凭证]\r\nJZPZ.txt\r\n");
    t += QStringLiteral("凭证日期,C8\r\n");
    t += QStringLiteral("凭证种类,C..12\r\n");
    t += QStringLiteral("凭证编号,C..20\r\n");
    t += QStringLiteral("行号,I..5\r\n");
    t += QStringLiteral("摘要,C..100\r\n");
    t += QStringLiteral("科目编号,C..30\r\n");
    t += QStringLiteral("借方金额,D18.2\r\n");
    t += QStringLiteral("贷方金额,D18.2\r\n");
    t += QStringLiteral("币种,C..14\r\n");
    t += QStringLiteral("借方外币金额,D18.2\r\n");
    t += QStringLiteral("贷方外币金额,D18.2\r\n");
    t += QStringLiteral("汇率,D13.6\r\n");
    t += QStringLiteral("数量,D15.4\r\n");
    t += QStringLiteral("单价,D18.4\r\n");
    t += QStringLiteral("辅助核算组,C..255\r\n");
    t += QStringLiteral("结算方式,C..20\r\n");
    t += QStringLiteral("票据类型,C..20\r\n");
    t += QStringLiteral("票据号,C..30\r\n");
    t += QStringLiteral("票据日期,C8\r\n");
    t += QStringLiteral("附件数,I..4\r\n");
    t += QStringLiteral("制单人员,C..20\r\n");
    t += QStringLiteral("审核人员,C..20\r\n");
    t += QStringLiteral("记账人员,C..20\r\n");
    t += QStringLiteral("出纳人员,C..20\r\n");
    t += QStringLiteral("记账标志,C1\r\n");
    t += QStringLiteral("作废标志,C1\r\n");
    return t;
}

bool WriteBookInfoFile(const QString& folder, const InterfaceBookInfo& info, CDaoDatabase* db)
{
    InterfaceFile file;
    if (!file.Open(folder, QStringLiteral("DZZB.txt"))) {
        return false;
    }
    QList<int> widths;
    // The widths become the last field, the code structure: levels of 4, 2 and 2 digits read
    // "4,2,2". They are the widths by which the interface codes are padded.
    AccountCodeStructure(widths, db);
    QStringList structure;
    for (int w : widths) {
        structure << QString::number(w);
    }
    // The eleven fields mix constants with the caller's data. Raw pieces carry their own quotes
    // and tabs, so Tab() is called only between two Text() calls or ahead of one that no Raw piece
    // precedes.
    file.Raw(QLatin1String("\"001\"\t"));
    file.Text(info.unitName + QStringLiteral("会计账簿"));
    file.Tab();
    file.Text(info.unitName);
    file.Raw(QStringLiteral("\t\"002\"\t\"未定义\"\t\"未定义\"\t\"Quorel软件公司\"\t"));
    file.Text(info.fullVersion + QStringLiteral("版"));
    file.Tab();
    file.Text(QString::number(info.year));
    file.Raw(QStringLiteral("\t\"人民币\"\t"));
    file.Text(structure.join(QLatin1Char(',')));
    file.EndLine();
    return file.Close();
}

bool WriteAccountsFile(const QString& folder, CDaoDatabase* db)
{
    InterfaceFile file;
    if (!file.Open(folder, QStringLiteral("KJKM.txt"))) {
        return false;
    }
    AccountFactsTable accounts(db);
    for (const QString& code : accounts.Codes()) {
        // The code comes from the table's own list, so Find inserts nothing here and the reference
        // holds for the whole pass.
        const AccountFacts& a = accounts.Find(code);
        QStringList dimensions;
        if (a.multiDimensional) {
            for (const QString& group : a.groups) {
                if (!group.isEmpty()) {
                    // The number gives the same group name that LedgerInterfaceDescription lists,
                    // 项目3 for group "3".
                    dimensions << QStringLiteral("项目%1").arg(group.toInt());
                }
            }
        }
        file.Text(a.interfaceCode);
        file.Tab();
        file.Text(a.name);
        file.Tab();
        file.Integer(a.level);
        file.Tab();
        file.Text(QLatin1String(a.multiDimensional ? "1" : "0"));
        file.Tab();
        file.Text(dimensions.join(QLatin1Char('/')));
        // The chart keeps no account type or balance side.
        file.Raw(QStringLiteral("\t\"资产\"\t"));
        // For a currency account the same field holds the currency, which does not belong in the
        // unit column.
        file.Text(a.auxiliary == QLatin1String("1") ? a.unitOrCurrency : QString());
        file.Raw(QStringLiteral("\t\"借\""));
        file.EndLine();
    }
    return file.Close();
}

bool WriteItemFile(const QString& folder, int group, CDaoDatabase* db)
{
    InterfaceFile file;
    if (!file.Open(folder, QStringLiteral("XM%1.txt").arg(group))) {
        return false;
    }
    // The group is the first digit of the item code, so group 2 takes the codes that begin with
    // "2". The digit is dropped from the written code because the file name carries it.
    const Condition ofGroup = Condition::BeginsWith(QStringLiteral("KNO"), QString::number(group));
    for (const DimensionItemRow& item : DimensionItemTable().Select(db, ofGroup, SortOrder::By(QStringLiteral("KNO")))) {
        file.Text(WithoutGroupDigit(item.KNO));
        file.Tab();
        file.Text(item.NA);
        file.EndLine();
    }
    return file.Close();
}

QList<UserMessage> WriteItemFiles(const QString& folder, CDaoDatabase* db, QStringList* written)
{
    QList<UserMessage> failures;
    // A chart that cannot be read leaves no group marked: no item file is then written and the
    // read error is the one entry returned. A single file that fails does not stop the others.
    const std::array<bool, 10> used = UsedGroups(db, &failures);
    for (int d = 0; d < 10; ++d) {
        if (used[size_t(d)]) {
            NoteOutcome(WriteItemFile(folder, d, db), QStringLiteral("XM%1.txt").arg(d),
                        QStringLiteral("创建XM%1.txt文件失败！").arg(d), failures, written);
        }
    }
    return failures;
}

// Writes the year's vouchers month by month by walking three ordered reads side by side. For each
// header the lines from the items' journal come first, then the plain journal lines of accounts
// without items.
bool ExportVoucherText(const QString& folder, CDaoDatabase* db)
{
    InterfaceFile file;
    if (!file.Open(folder, QStringLiteral("JZPZ.txt"))) {
        return false;
    }
    AccountFactsTable accounts(db);
    // A month's headers and, joined to them in the same order, their
    // sub-account and journal lines: three walks a month, whatever the
    // number of vouchers. The joined rows carry their header's number as
    // stored, which tells where one voucher's lines end.
    const QString headSql = QStringLiteral(
        "Select CER,rtrim(T) As T,rtrim(OPP) As OPP,rtrim(OPN) As OPN,PN,rtrim(MK) As MK From CerDir Where TT=? "
        "Order By CER");
    const QString dimSql = QStringLiteral(
        "Select CerDir.CER As CER,rtrim(PM.MRY) As MRY,rtrim(PM.KNO) As KNO,rtrim(PM.KNO0) As KNO0,"
        "rtrim(PM.KNO1) As KNO1,rtrim(PM.KNO2) As KNO2,rtrim(PM.KNO3) As KNO3,rtrim(PM.KNO4) As KNO4,PM.F As F,"
        "PM.MY As MY,PM.NU As NU From CerDir,PM Where CerDir.TT=? And PM.TT=CerDir.TT And PM.CER=CerDir.CER "
        "Order By CerDir.CER,PM.RN");
    const QString lineSql = QStringLiteral(
        "Select CerDir.CER As CER,rtrim(P0.MRY) As MRY,rtrim(P0.KNO) As KNO,P0.F As F,P0.MY As MY,P0.NU As NU "
        "From CerDir,P0 Where CerDir.TT=? "
        "And P0.TT=CerDir.TT And P0.CER=CerDir.CER Order By CerDir.CER,P0.RN");
    JournalLine line;
    for (int month = 1; month <= 12; ++month) {
        const QString tt = MonthText(month);
        CDaoRowReader heads(db, headSql, {tt});
        CDaoRowReader dimLines(db, dimSql, {tt});
        CDaoRowReader lines(db, lineSql, {tt});
        const HeadColumns head(heads);
        const LineColumns dim(dimLines, true);
        const LineColumns plain(lines, false);
        // Each flag tells whether its reader stands on a row not yet used. A row that belongs to a
        // later voucher stays current until its header comes up, so a voucher without lines moves
        // neither reader. This rests on the three reads sharing the order by CER, and on the joins
        // giving only lines whose header is in the same month.
        bool dimMore = dimLines.MoveNext();
        bool lineMore = lines.MoveNext();
        while (heads.MoveNext()) {
            // The key keeps its trailing spaces, because the joined rows carry the number in the
            // same stored form. Only the copy for the file is trimmed; comparing with the trimmed
            // one would miss padded numbers.
            const QByteArray key = heads.GetUtf8(head.cer).toByteArray();
            VoucherHead voucher;
            voucher.number = QString::fromUtf8(key);
            while (voucher.number.endsWith(QLatin1Char(' '))) {
                voucher.number.chop(1);
            }
            voucher.date = TextAt(heads, head.t);
            voucher.maker = TextAt(heads, head.opp);
            voucher.reviewer = TextAt(heads, head.opn);
            voucher.attachments = int(heads.GetInt(head.pn));
            voucher.reviewed = TextAt(heads, head.mk) == QLatin1String("4");
            // Runs on through both loops below and starts again with each voucher.
            int lineNumber = 0;
            // The sub-account lines stand for their account's lines.
            for (; dimMore && dimLines.GetUtf8(dim.cer) == key; dimMore = dimLines.MoveNext()) {
                dim.Read(dimLines, line);
                WriteVoucherLine(file, voucher, ++lineNumber, line, accounts.Find(line.account));
            }
            // The line object is reused and plain rows bring no items, so those of the last item
            // line are emptied here.
            line.items = {};
            for (; lineMore && lines.GetUtf8(plain.cer) == key; lineMore = lines.MoveNext()) {
                line.account = TextAt(lines, plain.kno);
                const AccountFacts& account = accounts.Find(line.account);
                // The lines of such an account were already written from the items' journal;
                // writing them again would count the amount twice. The account code is read ahead
                // of the rest so that these rows are passed over early, and continue still moves
                // the reader on.
                if (account.multiDimensional) {
                    continue;
                }
                plain.Read(lines, line);
                WriteVoucherLine(file, voucher, ++lineNumber, line, account);
            }
        }
    }
    return file.Close();
}

bool ExportBalanceText(const QString& folder, CDaoDatabase* db)
{
    InterfaceFile file;
    if (!file.Open(folder, QStringLiteral("KMYE.txt"))) {
        return false;
    }
    AccountFactsTable accounts(db);
    {
        // The codes are collected first, so the distinct read has reached its end before each
        // account runs its own query.
        QStringList codes;
        CDaoRowReader rows(db, QStringLiteral("Select Distinct rtrim(KNO) From P0"));
        while (rows.MoveNext()) {
            codes << TextAt(rows, 0);
        }
        for (const QString& code : codes) {
            WriteBalanceRecord(file, db, QStringLiteral("P0"), code, nullptr, accounts.Find(code));
        }
    }
    // The item combinations that occur in the items' journal, one balance record for each. They
    // come after the account totals in the same file, marked by a filled item group field. Their
    // reader closes with the block, before the queries below begin.
    QList<std::pair<QString, std::array<QString, 5>>> combinations;
    {
        CDaoRowReader rows(db, QStringLiteral("Select Distinct rtrim(KNO) As KNO,rtrim(KNO0) As KNO0,rtrim(KNO1) As KNO1,"
                                              "rtrim(KNO2) As KNO2,rtrim(KNO3) As KNO3,rtrim(KNO4) As KNO4 From PM"));
        const int kno = ColumnOf(rows, "KNO");
        const std::array<int, 5> itemColumns = ItemColumns(rows);
        while (rows.MoveNext()) {
            std::array<QString, 5> items;
            for (int k = 0; k < 5; ++k) {
                items[size_t(k)] = TextAt(rows, itemColumns[size_t(k)]);
            }
            // The items keep their slot positions, empty ones included, because WriteBalanceRecord
            // takes the column number from the slot.
            combinations.append({TextAt(rows, kno), items});
        }
    }
    for (const auto& [code, items] : combinations) {
        WriteBalanceRecord(file, db, QStringLiteral("PM"), code, &items, accounts.Find(code));
    }
    return file.Close();
}

// Runs the writers independently: a file that fails adds its message and the next one is still
// tried. An empty result means that nothing failed. The list of written names, when given, is
// added to in the order of the calls and is not cleared first.
QList<UserMessage> ExportLedgerInterface(const QString& folder, const InterfaceBookInfo& info, CDaoDatabase* db,
                                         QStringList* written)
{
    QList<UserMessage> failures;
    NoteOutcome(WriteBookInfoFile(folder, info, db), QStringLiteral("DZZB.txt"), QStringLiteral("创建电子账簿文件失败！"),
                failures, written);
    NoteOutcome(WriteAccountsFile(folder, db), QStringLiteral("KJKM.txt"), QStringLiteral("创建会计科目文件失败！"),
                failures, written);
    failures += WriteItemFiles(folder, db, written);
    NoteOutcome(ExportVoucherText(folder, db), QStringLiteral("JZPZ.txt"), QStringLiteral("创建记账凭证文件失败！"),
                failures, written);
    NoteOutcome(ExportBalanceText(folder, db), QStringLiteral("KMYE.txt"), QStringLiteral("创建科目余额表文件失败！"),
                failures, written);
    return failures;
}
