/*
 * Reads and writes the sub-account journal PM, whose rows carry an account and up to five item
 * codes. Rows are loaded through conditions, inserted with line numbers, summed for consolidation
 * and remapped or deleted in bulk. Some column values keep their meaning throughout: JC '0' is the
 * file's own data and '1' data taken in from units, an empty Cer marks an opening balance, and Mk
 * 4 a reviewed row. Saving an opening balance also rewrites the account's total, and the two have
 * to stay in step.
 */
#include "fiscal/PmRow.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "core/ResultColumns.h"
#include "core/SortOrder.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "ledger/LedgerSchema.h"
#include "ledger/OpeningBalance.h"
#include "fiscal/CCkKm.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "fiscal/RowText.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/SqlQuote.h"
#include "shell/BusinessPeriods.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Parameter rows of this code map an account (CsNa) to the one that replaces it in the
// consolidation totals (CsVal).
constexpr int kAccountMapCode = 9138;


// The absolute values are added, so opposite signs do not cancel: amount -5 with quantity 5 gives
// 10 and is not nil.
bool IsNil(double amount, double quantity)
{
    return std::fabs(amount) + std::fabs(quantity) <= 0.000001;
}

// The combination's opening rows: account and five exact item codes.
Condition CombinationOpening(const PmRow& row)
{
    // Empty item codes are compared too, so the opening of an account without an item at some
    // position is not mixed up with one that has an item there.
    Condition where = Condition::Equals(QStringLiteral("KNO"), row.KNO);
    for (int i = 0; i < 5; ++i) {
        where = where && Condition::Equals(QStringLiteral("KNO%1").arg(i), row.Item(i));
    }
    return where && Condition::Equals(QStringLiteral("JC"), QStringLiteral("0")) &&
           Condition::Equals(QStringLiteral("Cer"), QString());
}

// A text column read row after row. The grouped reads return runs of rows
// with the same leading codes, so a text equal to the last row's shares
// that row's string instead of making another.
class RepeatedText {
public:
    explicit RepeatedText(int column) : column_(column) {}

    // TRUE when the row's text differs from the last row's.
    bool Read(const CDaoRowReader& reader)
    {
        // The raw bytes are compared before any decoding, so a repeated text costs neither a
        // conversion nor a new string.
        const QByteArrayView bytes = reader.GetUtf8(column_);
        if (read_ && bytes == QByteArrayView(last_.data(), qsizetype(last_.size()))) {
            return false;
        }
        // The view does not own its bytes, so a copy is kept for the comparison with the next row.
        last_.assign(bytes.data(), size_t(bytes.size()));
        text_ = RowText(reader, column_);
        read_ = true;
        return true;
    }
    const QString& Text() const { return text_; }

private:
    int column_;
    // Without this flag an empty text in the first row would equal the still empty last_ and be
    // reported as unchanged.
    bool read_ = false;
    std::string last_;
    QString text_;
};

} // namespace

PmRow::~PmRow() = default;

void PmRow::Clear()
{
    *this = PmRow();
}

// Gives loops access to the five item codes by position. An index out of range is clamped rather
// than refused: -1 gives KNO0 and 7 gives KNO4, so a wrong index reads or changes an end code
// without any error.
QString& PmRow::Item(int i)
{
    QString* items[] = {&KNO0, &KNO1, &KNO2, &KNO3, &KNO4};
    return *items[qBound(0, i, 4)];
}

const QString& PmRow::Item(int i) const
{
    const QString* items[] = {&KNO0, &KNO1, &KNO2, &KNO3, &KNO4};
    return *items[qBound(0, i, 4)];
}

// Returns false, with nothing written, for a row that has neither amount nor quantity;
// InsertPmRows relies on this for its numbering. The origin is stored in JC. The nil test sees the
// figures before rounding, so an amount of 0.004 still gives a row, stored as 0.00.
bool PmRow::Insert(int origin, int lineNumber, CDaoDatabase* db) const
{
    if (IsNil(MY, NU)) {
        return false;
    }
    // In the order the journal's declaration gives its columns.
    db->Execute(LedgerTable::ItemJournal().InsertSql(), dbFailOnError,
                {T, Cer, lineNumber, Mry, KNO, KNO0, KNO1, KNO2, KNO3, KNO4, F, RoundTo(MY, 2), RoundTo(NU, 4),
                 QString::number(Mk), TT, Opno, LY, bz, QString::number(origin)});
    return true;
}

void PmRow::SelectOpeningBalance(double& amount, double& quantity, CDaoDatabase* db) const
{
    amount = 0;
    quantity = 0;
    const Condition opening = CombinationOpening(*this);
    CDaoRowReader rows(db,
                       QStringLiteral("Select Count(*) As Lines,Sum(f*my) As Amount,Sum(f*nu) As Quantity From PM ") +
                           opening.BoundWhere(),
                       opening.Params());
    const ResultColumns columns(rows);
    // An aggregate without Group By returns a row even when nothing matches, and its sums are then
    // NULL. Testing the count keeps the zeros set above. F is the sign of each line, so 100 with F
    // 1 and 30 with F -1 give 70.
    if (rows.MoveNext() && rows.GetInt(columns.At(QStringLiteral("Lines"))) > 0) {
        amount = rows.GetReal(columns.At(QStringLiteral("Amount")));
        quantity = rows.GetReal(columns.At(QStringLiteral("Quantity")));
    }
}

// Replaces the opening of this combination of account and items. All checks come first, and a
// refusal leaves the row's own fields untouched; only then are the fields set to those of an
// opening entry. Amount, quantity and F are taken as the caller filled them. A nil row removes the
// old opening and writes no new one, and the account's total is worked out again in either case.
bool PmRow::SaveOpeningBalance(const DimLevels& levels, CDaoDatabase* db, const OpeningEntryAuthor* author,
                               UserMessage* why)
{
    const auto refuse = [why](const QString& text) {
        if (why) {
            *why = {text, fw::MB_ICONERROR};
        }
        return false;
    };
    CZwSubt account(CZwSubt::kAccounts);
    if (KNO.isEmpty() || !account.LoadDimAccount(KNO, db)) {
        // A message means the chart could not be read, which is passed on as it is; without one
        // the account simply does not exist.
        if (!account.Message().IsEmpty()) {
            if (why) {
                *why = account.Message();
            }
            return false;
        }
        return refuse(QStringLiteral("科目不存在，请重输!"));
    }
    for (int i = 0; i < 5; ++i) {
        const QString& code = Item(i);
        if (code.isEmpty()) {
            continue;
        }
        const QString group = account.DimGroup(i).trimmed();
        // The first character of an item code names its group, so a code such as 901 fits only a
        // position whose group is 9. A position with an empty group refuses any code.
        if (code.left(1) != group) {
            return refuse(FormatString("%s != %s\n第%d个子目代码首位与核算方式不一致！", code.left(1), group, i + 1));
        }
        CCkKm item(levels, code);
        UserMessage failure;
        // The exact look-up must find the item, and the look-up of its subtree must find one entry
        // as well, the item itself. An item with two children would give 3 and be refused, because
        // balances are kept on the lowest level only.
        const bool leaf = item.Select(db, CCkKm::kExact, &failure) == 1 &&
                          CCkKm(levels, code).Select(db, CCkKm::kSubtree, &failure) == 1;
        // This is tested before leaf, since a failed read also leaves leaf false and would be
        // reported as a missing item.
        if (!failure.IsEmpty()) {
            if (why) {
                *why = failure;
            }
            return false;
        }
        if (!leaf) {
            return refuse(FormatString("第%d个子目不存在或非最代级！", i + 1));
        }
    }
    const QString start = GetPeriodDateText(db, 1, false);
    if (start.size() != 8) {
        return refuse(QStringLiteral("年初时间异常！"));
    }
    // From here on the row carries the code as the account holds it, so the delete, the insert and
    // the total below all use the same text.
    KNO = account.Code();
    T = start;
    TT = QStringLiteral("01");
    Cer.clear();
    Mry = QStringLiteral("期 初 余 额");
    // Without an author the summary stays the plain opening text and Opno keeps what the caller
    // had put there.
    if (author) {
        if (author->carriedOver) {
            Mry = QStringLiteral("上 年 结 转");
        }
        Opno = author->operatorNo;
    }
    LY = QStringLiteral("0");
    bz = QStringLiteral("0");
    // The opening counts as reviewed at once, so the queries that ask for Mk '4' include it.
    Mk = 4;
    // The journal's opening and the account's are one unit.
    RunInTransaction(db, [&] {
        // The condition is built after the fields have been set. Deleting first and inserting
        // afterwards makes a second save replace the first instead of adding to it.
        const Condition opening = CombinationOpening(*this);
        db->Execute(QStringLiteral("Delete From PM ") + opening.BoundWhere(), dbFailOnError, opening.Params());
        Insert(0, 0, db);
        // The total runs over every item combination of the account, not just this one. Openings
        // of 100 with F 1 and 250 with F -1 give -150, stored as direction -1 and amount 150. The
        // iif turns the NULL sum of an account without openings into 0, which gets direction 1.
        const double total = SelectDouble(
            db, QStringLiteral("Select iif(Count(*)>0,Sum(f*my),0) From PM Where KNO=? And JC='0' And Cer=''"), {KNO});
        OpeningBalance(1).WriteOpeningBalance(KNO, total < 0 ? -1 : 1, 0, std::fabs(total),
                                              author ? *author : OpeningEntryAuthor{}, db);
    });
    return true;
}

// Appends to the list and returns its whole size, so with a list that was not empty the result is
// more than the rows read here.
int LoadPmRows(const Condition& where, const SortOrder& order, PmRowArray& rows, CDaoDatabase* db)
{
    const TableDeclaration& journal = LedgerTable::ItemJournal();
    CDaoRowReader reader(db, journal.SelectSql(where) + journal.OrderBySql(order), where.Params());
    const int f = ColumnOf(reader, "F");
    const int my = ColumnOf(reader, "MY");
    const int nu = ColumnOf(reader, "NU");
    const int t = ColumnOf(reader, "T");
    const int tt = ColumnOf(reader, "TT");
    const int cer = ColumnOf(reader, "CER");
    const int mry = ColumnOf(reader, "MRY");
    const int kno = ColumnOf(reader, "KNO");
    const std::array<int, 5> items{ColumnOf(reader, "KNO0"), ColumnOf(reader, "KNO1"),
                                   ColumnOf(reader, "KNO2"), ColumnOf(reader, "KNO3"),
                                   ColumnOf(reader, "KNO4")};
    const int mk = ColumnOf(reader, "MK");
    const int opno = ColumnOf(reader, "OPNO");
    const int ly = ColumnOf(reader, "LY");
    const int bz = ColumnOf(reader, "bz");
    while (reader.MoveNext()) {
        PmRow row;
        row.F = int(reader.GetInt(f));
        row.MY = reader.GetReal(my);
        row.NU = reader.GetReal(nu);
        row.T = RowText(reader, t);
        row.TT = RowText(reader, tt);
        row.Cer = RowText(reader, cer);
        row.Mry = RowText(reader, mry);
        row.KNO = RowText(reader, kno);
        for (int i = 0; i < 5; ++i) {
            row.Item(i) = RowText(reader, items[size_t(i)]);
        }
        // Mk is text in the table and a number in the row; Insert converts it back the other way.
        row.Mk = TextToInt(RowText(reader, mk));
        row.Opno = RowText(reader, opno);
        row.LY = RowText(reader, ly);
        row.bz = RowText(reader, bz);
        rows << std::move(row);
    }
    return int(rows.size());
}

int LoadVoucherPmRows(CDaoDatabase* db, const QString& month, const QString& number, PmRowArray& rows)
{
    return LoadPmRows(Condition::Equals(QStringLiteral("TT"), month) && Condition::Equals(QStringLiteral("Cer"), number),
                      SortOrder::By(QStringLiteral("RN")), rows, db);
}

int CountAccountPmRows(const QString& account, CDaoDatabase* db)
{
    return LedgerTable::ItemJournal().Count(db, Condition::Equals(QStringLiteral("KNO"), account));
}

// Counts the account's rows up to the month, the open lower bound taking in all earlier ones, that
// are not at Mk 4. Rows whose unit code begins with 92 are left out.
int CountUnreviewedOwnUnitRows(const QString& account, const QString& month, CDaoDatabase* db)
{
    return LedgerTable::ItemJournal().Count(
        db, Condition::Equals(QStringLiteral("KNO"), account) && Condition::Between(QStringLiteral("TT"), {}, month)
                && Condition::NotEquals(QStringLiteral("Left(KNO4,2)"), QStringLiteral("92"))
                && Condition::NotEquals(QStringLiteral("MK"), QStringLiteral("4")));
}

// Takes only rows with a voucher number, so openings do not appear. Sorting by KNO4 and then KNO0
// puts the rows of one unit next to each other for a caller that works unit by unit.
int LoadPoolingRows(const QString& month, const QString& account, PmRowArray& rows, CDaoDatabase* db)
{
    return LoadPmRows(Condition::Equals(QStringLiteral("TT"), month) && Condition::Equals(QStringLiteral("KNO"), account) &&
                          Condition::NotEquals(QStringLiteral("Left(KNO4,2)"), QStringLiteral("92")) &&
                          Condition::Equals(QStringLiteral("LY"), QStringLiteral("d")) &&
                          Condition::NotEquals(QStringLiteral("Cer"), QString()),
                      SortOrder::ByColumns({QStringLiteral("KNO4"), QStringLiteral("KNO0")}), rows, db);
}

Condition BuildPmWhere(const QString& account, const QStringList& prefixes, bool includeUnreviewed)
{
    Condition where =
        Condition::Equals(QStringLiteral("JC"), QStringLiteral("0")) && Condition::Equals(QStringLiteral("KNO"), account);
    // value(i) gives an empty string past the end, so the list may be shorter than five. A prefix
    // also takes in the items below it: 901 selects 90102 too.
    for (int i = 0; i < 5; ++i) {
        if (!prefixes.value(i).isEmpty()) {
            where = where && Condition::BeginsWith(QStringLiteral("KNO%1").arg(i), prefixes.value(i));
        }
    }
    if (!includeUnreviewed) {
        where = where && Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4"));
    }
    return where;
}

int InsertPmRows(int origin, const PmRowArray& rows, CDaoDatabase* db)
{
    int line = 1;
    for (const PmRow& row : rows) {
        if (row.Insert(origin, line, db)) {
            ++line;
        }
    }
    return line - 1;
}

int SelectConsolidationTotals(int origin, const QString& month, PmRowArray& rows, CDaoDatabase* source,
                              const Condition& filter)
{
    QList<ParamRec> map;
    ParamRec().LoadList(kAccountMapCode, map, source);
    // The columns' text collation already takes codes that differ in
    // trailing blanks as one, so the groups are those of the trimmed codes
    // without trimming every row of the journal first. The months up to the
    // chosen one are most of the journal: it is read straight through, as
    // the month index would fetch each of those rows from the table by
    // itself (the comparison of a trimmed month keeps the index out).
    Condition where = Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4")) && filter &&
                      Condition::Between(QStringLiteral("Rtrim(TT)"), QVariant(), month);
    // A negative origin sets no condition on JC, so own rows and those taken in are summed
    // together.
    if (origin >= 0) {
        where = where && Condition::Equals(QStringLiteral("Jc"), QString::number(origin));
    }
    // Every voucher number is turned into '0000', so vouchers 0012 and 0013 fall into one sum
    // while openings, with an empty Cer, stay apart from it. Grouping by F keeps the two
    // directions separate instead of netting them. KNO4 is not selected, so the sums run across
    // units.
    const QString sql = QStringLiteral("Select F,Sum(MY) As MY,Rtrim(TT) As TT,iif(Cer='','','0000') As CER,"
                                       "Rtrim(KNO) As KNO,Rtrim(KNO0) As KNO0,Rtrim(KNO1) As KNO1,Rtrim(KNO2) As KNO2,"
                                       "Rtrim(KNO3) As KNO3,Rtrim(bz) As bz From PM ") +
                        where.BoundWhere() +
                        QStringLiteral(" Group By F,TT,iif(Cer='','','0000'),KNO,KNO0,KNO1,KNO2,KNO3,bz");
    // The map's codes, trimmed once rather than for every row.
    QList<std::pair<QString, QString>> accounts;
    accounts.reserve(map.size());
    for (const ParamRec& entry : map) {
        accounts.append({entry.CsNa.trimmed(), entry.CsVal.trimmed()});
    }
    const qsizetype before = rows.size();
    CDaoRowReader reader(source, sql, where.Params());
    const int f = ColumnOf(reader, "F");
    const int my = ColumnOf(reader, "MY");
    RepeatedText tt(ColumnOf(reader, "TT"));
    RepeatedText cer(ColumnOf(reader, "CER"));
    RepeatedText kno(ColumnOf(reader, "KNO"));
    std::array<RepeatedText, 4> items{RepeatedText(ColumnOf(reader, "KNO0")), RepeatedText(ColumnOf(reader, "KNO1")),
                                      RepeatedText(ColumnOf(reader, "KNO2")), RepeatedText(ColumnOf(reader, "KNO3"))};
    RepeatedText bz(ColumnOf(reader, "bz"));
    const QString ownRows = QStringLiteral("0");
    QString account;
    while (reader.MoveNext()) {
        tt.Read(reader);
        cer.Read(reader);
        // The map is searched only when the account changes, and account keeps the result for the
        // rows that follow. The first entry that matches decides, and an empty target leaves the
        // code as it is. Mapping happens after the grouping, so two accounts mapped to one give
        // separate rows with the same KNO, which the caller has to add up itself.
        if (kno.Read(reader)) {
            account = kno.Text();
            for (const auto& [from, to] : accounts) {
                if (from == account) {
                    if (!to.isEmpty()) {
                        account = to;
                    }
                    break;
                }
            }
        }
        for (RepeatedText& item : items) {
            item.Read(reader);
        }
        bz.Read(reader);
        // Filled where it stands: the rows are large and the list long.
        PmRow& row = rows.emplace_back();
        row.F = int(reader.GetInt(f));
        row.MY = reader.GetReal(my);
        row.TT = tt.Text();
        row.Cer = cer.Text();
        row.KNO = account;
        for (int i = 0; i < 4; ++i) {
            row.Item(i) = items[size_t(i)].Text();
        }
        row.bz = bz.Text();
        // The query selects Mk '4' only, so the value is set here without being read.
        row.Mk = 4;
        row.LY = ownRows;
    }
    return int(rows.size() - before);
}

QString PmItemColumn(int position)
{
    return QStringLiteral("Rtrim(KNO%1)").arg(position);
}

// Each result row has five entries, whatever the number of groups asked for. The condition at a
// position is used only when that position has a group.
int SelectReviewedItemCombinations(const QStringList& groups, const QList<Condition>& conditions,
                                   QList<QStringList>& rows, CDaoDatabase* db)
{
    constexpr int kPositions = 5;
    QStringList columns;
    Condition where = Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4")) &&
                      Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0"));
    for (int d = 0; d < kPositions; ++d) {
        if (groups.value(d).isEmpty()) {
            // A constant column keeps the later positions in place, so entry d of a row always
            // belongs to KNOd, and the Distinct ignores what the journal holds there.
            columns << QStringLiteral("''");
            continue;
        }
        columns << PmItemColumn(d);
        where = where && Condition::Equals(QStringLiteral("Left(KNO%1,1)").arg(d), groups[d]) && conditions.value(d);
    }
    CDaoRowReader reader(db,
                         QStringLiteral("Select Distinct %1 From PM %2").arg(columns.join(QLatin1Char(',')), where.BoundWhere()),
                         where.Params());
    const qsizetype before = rows.size();
    while (reader.MoveNext()) {
        QStringList row;
        for (int d = 0; d < kPositions; ++d) {
            row << RowText(reader, d).trimmed();
        }
        rows << row;
    }
    return int(rows.size() - before);
}

// Table and column names cannot be bound as parameters, so they are quoted by SqlName. The list is
// emptied first, unlike in the loaders above, which append.
int SelectDistinctCodes(const QString& table, const QString& column, QStringList& codes, CDaoDatabase* db)
{
    codes.clear();
    CDaoRowReader reader(db, FormatString("Select distinct Rtrim(%s) From %s Where %s<>''", SqlName(column),
                                          SqlName(table), SqlName(column)));
    while (reader.MoveNext()) {
        codes << RowText(reader, 0);
    }
    return int(codes.size());
}

bool ListUndefinedCodes(const QStringList& incoming, const QStringList& local, QString& out, bool items)
{
    out.clear();
    int listed = 0;
    for (const QString& code : incoming) {
        // One character is only the group and names no item, so there is nothing to look up.
        if (items && code.size() <= 1) {
            continue;
        }
        bool defined = false;
        bool extended = false;
        // A code passes only if it exists locally and nothing lies below it. Accounts mark a lower
        // level with a hyphen, so 501-01 extends 501 but 5011 does not; for items any longer code
        // with the same start does.
        for (const QString& here : local) {
            if (here == code) {
                defined = true;
            } else if (items ? here.startsWith(code) : here.startsWith(code + QLatin1Char('-'))) {
                extended = true;
            }
        }
        if (defined && !extended) {
            continue;
        }
        // Items are shown with the group split off, so 90102 reads 9-0102. Four codes go on a
        // line, parted by tabs.
        out += items ? code.left(1) + QLatin1Char('-') + code.mid(1) : code;
        ++listed;
        out += listed % 4 == 0 ? QStringLiteral("\n") : QStringLiteral("\t");
    }
    return listed == 0;
}

void RemapDimensionColumns(const QString& account, const QList<int>& positions, CDaoDatabase* db)
{
    QStringList assignments;
    // Entry i is the new place, counted from 1, of the code now in KNOi, so each value must lie
    // between 1 and 5. The list {2, 1} gives KNO1=KNO0 and KNO0=KNO1, while {1, 2} changes
    // nothing.
    for (int i = 0; i < 5 && i < positions.size(); ++i) {
        if (positions[i] != i + 1) {
            assignments << FormatString("KNO%d=KNO%d", positions[i] - 1, i);
        }
    }
    // An Update with an empty Set list is not valid SQL, so an unchanged order ends here.
    if (assignments.isEmpty()) {
        return;
    }
    db->Execute(QStringLiteral("Update PM Set ") + assignments.join(QLatin1Char(',')) + QStringLiteral(" Where KNO=?"),
                dbFailOnError, {account});
}

// Removes only rows with JC '1', never the file's own. Unit 01 matches every KNO4 that begins with
// 901, lower levels included, so an empty unit code would match all of group 9. An empty month
// means every month. Each unit is a statement of its own, so a caller that needs all or nothing
// has to bring a transaction.
void DeleteLoadedUnitData(CDaoDatabase* db, const QString& month, const QStringList& unitCodes,
                          const Condition& filter)
{
    for (const QString& unit : unitCodes) {
        Condition where = Condition::Equals(QStringLiteral("JC"), QStringLiteral("1")) && filter &&
                          Condition::BeginsWith(QStringLiteral("KNO4"), QStringLiteral("9") + unit);
        if (!month.isEmpty()) {
            where = where && Condition::Equals(QStringLiteral("TT"), month);
        }
        db->Execute(QStringLiteral("Delete From PM ") + where.BoundWhere(), dbFailOnError, where.Params());
    }
}

// The unit is compared exactly and as the full item code, such as 901, whereas
// DeleteLoadedUnitData takes it without the leading 9 and matches by prefix.
bool PmRow::HasTakenInRows(const QString& month, const QString& unit, CDaoDatabase* db)
{
    return LedgerTable::ItemJournal().Count(db, Condition::Equals(QStringLiteral("JC"), QStringLiteral("1"))
                                                    && Condition::Equals(QStringLiteral("TT"), month)
                                                    && Condition::Equals(QStringLiteral("KNO4"), unit))
           > 0;
}
