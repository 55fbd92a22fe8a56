/*
 * Reads, checks and rewrites the rows of Subt and XM through one record whose values lie in number
 * and text arrays, so the field descriptors, the array sizes and the named accessors must agree in
 * order. The code table base does the selecting and recoding, and the overrides here give it the
 * table, the field rules and the where-used entries. Loads work on the record itself and pass the
 * first error on through Message(). The dimension operations move an account's OP between '0' and
 * 'a', with PM and P0 deciding whether that is allowed. The functions after the class query the
 * tables directly and need no record.
 */
#include "ledger/CZwSubt.h"

#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/KeptRead.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/ResultColumns.h"
#include "core/SortOrder.h"
#include "core/TextHelpers.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "ledger/Currency.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/JetConnection.h"

#include <QSet>

namespace {

constexpr int kGroupNames = ParamCode::ItemGroupNames;

// The journal uses one value: that value; none: ""; several: "=".
QString DistinctValue(CDaoDatabase* db, const QString& sql)
{
    // The one column is bound by the name Jet gives an expression without an alias, so the
    // statement passed in must select a single unnamed expression.
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames[0] = QStringLiteral("Expr1000");
    set.Open(dbOpenDynaset, sql);
    if (set.IsEOF()) {
        return {};
    }
    // The value is copied before the move, because m_texts then holds the next row. A second
    // distinct row is enough to answer "=", so no further rows are read.
    const QString first = set.m_texts[0];
    set.MoveNext();
    return set.IsEOF() ? first : QStringLiteral("=");
}

// A group digit is in use when the journal, the items or an account of the
// old two-dimension layout uses it, or the group is defined by its name.
bool GroupInUse(CDaoDatabase* db, int group)
{
    const QString g = QString::number(group);
    ParamRec definition;
    const Condition journal =
        Condition::BeginsWith(QStringLiteral("KNO0"), g) || Condition::BeginsWith(QStringLiteral("KNO1"), g);
    // The cheapest proof of use ends the test, since the later counts are skipped once one is
    // above zero. Only K0 and K1 are asked because the old layout has no further dimensions.
    return SelectLong(db, QStringLiteral("Select Count(*) From PM ") + journal.Where()) > 0 ||
           SelectLong(db, QStringLiteral("Select Count(*) From PRG ") +
                              Condition::BeginsWith(QStringLiteral("KNO"), g).Where()) > 0 ||
           LedgerTable::Chart(QStringLiteral("SUBT"))
                   .Count(db, Condition::Equals(QStringLiteral("K0"), g) || Condition::Equals(QStringLiteral("K1"), g)) > 0 ||
           ParamRec(db).Load(kGroupNames, group, definition) > 0;
}

} // namespace

CZwSubt::CZwSubt()
{
    BindFields();
}

CZwSubt::CZwSubt(int kind) : m_kind(kind)
{
    BindFields();
}

CZwSubt::CZwSubt(const CZwSubt& other) : CLxData(other), m_kind(other.m_kind) {}

// The key holders and the kind are carried over beside the values: without the kind the copy could
// read and write the other table.
CZwSubt& CZwSubt::operator=(const CZwSubt& other)
{
    Assign(other);
    SetKeyHolders(other.KeyHolders());
    m_kind = other.m_kind;
    return *this;
}

CZwSubt::~CZwSubt() = default;

std::unique_ptr<CLxData> CZwSubt::CreateObject() const
{
    // The new record keeps the kind, so that rows the base reads into it belong to the same table.
    return std::make_unique<CZwSubt>(m_kind);
}

void CZwSubt::GetFieldNames(QString& table, QStringList& descriptors)
{
    // The first three descriptors fill m_longs[0] to [2], the rest m_texts from KNO at [0] to DL
    // at [5], with K0 to K4 at [6] to [10]. The named accessors and the index 3 for FZ in
    // IsChanged count on this order, so a field added in between shifts them all.
    table = m_kind == kAccounts ? QStringLiteral("Subt") : QStringLiteral("XM");
    descriptors = {QStringLiteral("|CLAS"), QStringLiteral("DLF"), QStringLiteral("DLW"), QStringLiteral("#-#KNO"),
                   QStringLiteral("?NA"),   QStringLiteral("OP"),  QStringLiteral("FZ"),  QStringLiteral("FZN"),
                   QStringLiteral("DL")};
    for (int k = 0; k < 5; ++k) {
        descriptors << FormatString("K%d", k);
    }
}

void CZwSubt::BindFields()
{
    // Three numbers and eleven texts: six plain texts and the five group digits, so DimGroup(4)
    // reaches m_texts[10], the last one.
    SizeFields(3, 0, 11);
}

namespace {

// A subtree as LoadFigureTree listed it, with the record as the listing left it.
struct FigureTree {
    CLxDataArray rows;
    CLxData last;
};

// An empty array shares the kept rows until the caller changes them.
void AppendRows(CLxDataArray& array, const CLxDataArray& rows)
{
    if (array.IsEmpty()) {
        array = rows;
        return;
    }
    array.Reserve(array.GetSize() + rows.GetSize());
    for (int i = 0; i < rows.GetSize(); ++i) {
        array.Add(rows[i]);
    }
}

} // namespace

// Appends the subtree of Code() to the array and leaves the record as a direct listing would. The
// listing is kept at the connection together with the change stamp of the file it was read from.
void CZwSubt::LoadFigureTree(CDaoDatabase* db, CLxDataArray& array, bool indent)
{
    // The chart is read again only when the file may have changed since the
    // connection last listed it: tables of figures list it at every refresh.
    JetChangeStamp now;
    // Without a stamp nothing could tell whether a kept copy is still current, so the tree is read
    // directly and not kept.
    if (!FileChangeStamp(db, now)) {
        LoadTreeColumns(db, array, {QStringLiteral("NA"), QStringLiteral("FZ")}, indent);
        return;
    }
    JetConnection* connection = db->Connection();
    QString table;
    QStringList descriptors;
    GetFieldNames(table, descriptors);
    // Table, indentation and code together form the key, since each of them changes the rows. The
    // code is taken here, before the listing can change the record.
    JetConnection::KeptCopy& kept =
        connection->Kept(QStringLiteral("figure tree|%1|%2|").arg(table).arg(indent ? 1 : 0) + Code());
    // The pointer form of any_cast gives null for a new, still empty entry, which then counts as
    // not kept.
    if (const auto* tree = std::any_cast<FigureTree>(&kept.value); tree && kept.stamp == now) {
        AppendRows(array, tree->rows);
        // A listing without rows leaves the caller's record alone instead of overwriting it.
        if (!tree->rows.IsEmpty()) {
            Assign(tree->last);
        }
        return;
    }
    FigureTree tree;
    LoadTreeColumns(db, tree.rows, {QStringLiteral("NA"), QStringLiteral("FZ")}, indent);
    tree.last.Assign(*this);
    AppendRows(array, tree.rows);
    // The stamp was taken before the listing, so a change made to the file meanwhile does not pass
    // as already read. Stamp and tree are stored only now, so a listing that throws leaves the
    // earlier pair matching.
    kept.stamp = now;
    kept.value = std::move(tree);
}

QString CZwSubt::GetReferenceKind(const FieldLayout&) const
{
    return m_kind == kAccounts ? QStringLiteral("SUBT") : QStringLiteral("XM");
}

// Recodes the account wherever the base finds its code. The detour over the totals is taken only
// for a real change of code in the chart of accounts, and only when the file keeps journal totals;
// otherwise the base does all the work.
void CZwSubt::GetCodeUpdates(CDaoDatabase* db, const CLxData& old)
{
    FieldLayout layout;
    GetFieldList(layout);
    const QString oldCode = old.CodeOf(layout);
    const QString newCode = Code();
    if (m_kind != kAccounts || oldCode.isEmpty() || newCode.isEmpty() || oldCode == newCode || !JournalTotalsKept(db)) {
        CLxData::GetCodeUpdates(db, old);
        return;
    }
    // Row by row the triggers would take every entry out of one total and
    // into another; set-based, each account is summed once.
    const Condition below = Condition::CodeOrBelow(QStringLiteral("KNO"), oldCode);
    QStringList accounts;
    {
        // The accounts must be gathered before the update, since afterwards no row of P0 carries
        // the old code any more.
        CDaoRowReader r(db, QStringLiteral("Select Distinct KNO From P0 ") + below.BoundWhere(), below.Params());
        const int kno = ColumnOf(r, QStringLiteral("KNO"));
        while (r.MoveNext()) {
            const QString account = QString::fromUtf8(r.GetUtf8(kno));
            // Both the account left and the account reached need new totals. Recoding 1001 to 1005
            // turns 1001-02 into 1005 plus "-02", so 1001-02 and 1005-02 are both listed.
            accounts << account << newCode + account.mid(oldCode.size());
        }
    }
    if (accounts.isEmpty()) {
        CLxData::GetCodeUpdates(db, old);
        return;
    }
    RewriteJournalAccounts(db, accounts, [&] { CLxData::GetCodeUpdates(db, old); });
}

void CZwSubt::GetReferences(QList<ReferenceRows>& entries)
{
    QString table;
    QStringList descriptors;
    GetFieldNames(table, descriptors);
    if (Code().isEmpty()) {
        return;
    }
    // Any OP other than '0' on the account or below it counts as a use, and it is entered ahead of
    // the columns the base adds.
    entries.append({table,
                    Condition::NotEquals(QStringLiteral("OP"), QStringLiteral("0")) &&
                        Condition::CodeOrBelow(QStringLiteral("KNO"), Code()),
                    HolderName{QStringLiteral("子目结构"), {QStringLiteral("KNO")}, {QStringLiteral("%1")}}});
    CLxData::GetReferences(entries);
}

void CZwSubt::GetFieldRules(QList<FieldRule>& rules)
{
    // The list only grows, so further rules the caller already holds stay. The five entries follow
    // the descriptors: the three numbers, then code and name.
    if (rules.size() < 5) {
        rules.resize(5);
    }
    rules[0].Set(QStringLiteral("级次"), QStringLiteral("NUMBER 1 13"), 2, 0, true);
    rules[1].Set(QStringLiteral("多栏式子目栏方向"), QStringLiteral("NUMBER -1 1"), 1, 0, true);
    rules[2].Set(QStringLiteral("多栏式子目栏的栏宽"), QStringLiteral("NUMBER 0 99"), 2, 0, true);
    rules[3].Set(QStringLiteral("账户代码"), QStringLiteral("CLASSNOSTRING"), 13, 25, false);
    rules[4].Set(QStringLiteral("账户名称"), QStringLiteral("MDBSTRING"), kNameBytes, 0, false);
}

// Takes back the mark for FZ when a value other than "0" is to be set on an account that has
// sub-accounts. Setting it to "0" is let through at every level.
void CZwSubt::IsChanged(CDaoDatabase* db, CLxData& flags, const CLxData& values)
{
    const int fz = 3;
    if (flags.m_texts.value(fz) != QLatin1String("1") || values.m_texts.value(fz) == QLatin1String("0")) {
        return;
    }
    // The select overwrites the record it runs on, hence the copy. The subtree includes the
    // account itself: 1002 with 1002-01 gives 2 rows and loses the mark, while a lowest-level
    // account gives 1 and keeps it.
    CZwSubt subtree(*this);
    const int rows = subtree.SelectFirst(db, kSubtree, false);
    KeepFirstMessage(subtree.Message());
    if (rows > 1) {
        flags.m_texts[fz] = QStringLiteral("0");
    }
}

// The column DW tells the layouts apart: a table without it is taken as current and left alone.
// All tests for a free group run before the transaction starts, so a refusal has changed nothing.
bool CZwSubt::CreateOrUpgradeTable(const QString& table, CDaoDatabase* db, UserMessage* why)
{
    if (!TableExists(db, table)) {
        RunInTransaction(db, [&] { CreateChartTable(db, table); });
        return true;
    }
    if (!FieldExists(db, table, QStringLiteral("DW"))) {
        return true;
    }
    // The old layout: a unit flag DW, two dimensions and the units in CKDW.
    const bool chart = table.compare(QLatin1String("SUBT"), Qt::CaseInsensitive) == 0;
    // Items are regrouped only along with the chart itself, so upgrading another table cannot be
    // refused for want of a group.
    const bool items = chart && TableExists(db, QStringLiteral("PRG"));
    int freeGroup = 0;
    if (items && GroupInUse(db, 9)) {
        // Group 9 becomes the units' group; its items move to the highest
        // digit that nothing uses, so no other group's items are touched.
        for (int k = 8; k >= 1 && freeGroup == 0; --k) {
            // With 9 and 8 in use and 7 unused, the result is 7. Digit 0 is not tried, because
            // freeGroup 0 stands for no move.
            if (!GroupInUse(db, k)) {
                freeGroup = k;
            }
        }
        if (freeGroup == 0) {
            if (why != nullptr) {
                *why = {QStringLiteral("科目组已用完，无法升级数据！"), fw::MB_ICONERROR};
            }
            return false;
        }
    }
    RunInTransaction(db, [&] { UpgradeChartToFiveDimensions(db, table, items, freeGroup); });
    return true;
}

bool CZwSubt::LoadAccount(const QString& code, CDaoDatabase* db)
{
    m_kind = kAccounts;
    BindFields();
    Code() = code;
    return SelectFirst(db, kSelf, false) == 1;
}

// The record is changed even when the answer is false: kind and code are set first, and an
// ordinary account is loaded before its OP is tested.
bool CZwSubt::LoadDimAccount(const QString& code, CDaoDatabase* db)
{
    m_kind = kAccounts;
    BindFields();
    Code() = code;
    QString fullName;
    QStringList codes;
    QStringList names;
    if (LoadFullName(db, fullName, codes, names) == 0) {
        return false;
    }
    // The select that follows may replace the message, so the one from reading the full name is
    // saved and put back as the first.
    const UserMessage named = Message();
    const int found = SelectFirst(db, kSelf, false);
    KeepFirstMessage(named);
    if (found != 1 || AccountKind().compare(QLatin1String("a"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    // The select has put the row's own short name into the record, so the full name can be set
    // only after it.
    Name() = fullName;
    return true;
}

// Appends to the list without clearing it and returns only the number added. Separate records do
// the reading, so this record's values stay as they are and only its message changes.
int CZwSubt::LoadDimAccounts(CDaoDatabase* db, QList<CZwSubt>& accounts)
{
    ClearMessage();
    CZwSubt reader(kAccounts);
    CLxDataArray rows;
    reader.SelectAll(db, rows, kSelf, Condition::Equals(QStringLiteral("OP"), QStringLiteral("a")),
                     SortOrder::By(QStringLiteral("KNO")));
    KeepFirstMessage(reader.Message());
    int count = 0;
    for (int i = 0; i < rows.GetSize(); ++i) {
        CZwSubt account(kAccounts);
        const bool loaded = account.LoadDimAccount(rows[i].m_texts.value(0), db);
        KeepFirstMessage(account.Message());
        if (loaded) {
            accounts.append(account);
            ++count;
        }
    }
    return count;
}

// The checks run in order and the first count that differs from the wanted one supplies the
// reason. Existence comes first because a missing account would also fail the third check and be
// reported as used otherwise. On success the message is left untouched.
int CZwSubt::CheckDimAccount(QString& message, CDaoDatabase* db)
{
    const QString kno = QStringLiteral("KNO");
    const Condition own = Condition::Equals(kno, Code());
    const struct {
        const char* table;
        Condition where;
        int wanted;
        const char* refusal;
    } checks[] = {
        {"Subt", own, 1, "对应会计科目不存在！"},
        {"Subt", Condition::CodesBelow(kno, Code()), 0, "对应会计科目不是最低级明细科目！"},
        {"Subt", Condition::Equals(QStringLiteral("OP"), QStringLiteral("0")) && own, 1,
         "对应会计科目已被作它用或已按项目或单位核算！"},
        {"P0", Condition::CodeOrBelow(kno, Code()), 0, "对应会计科目已有余额或发生额！"},
        {"PM", own, 0, "此科目已有余额或发生额！"},
    };
    for (const auto& check : checks) {
        const QString sql = QStringLiteral("Select Count(*) From %1 ").arg(QLatin1String(check.table)) + check.where.BoundWhere();
        if (SelectLong(db, sql, check.where.Params()) != check.wanted) {
            message = QString::fromUtf8(check.refusal);
            return 0;
        }
    }
    return 1;
}

// The groups are written before the check, and the result of the lambda decides whether the
// transaction stands. OP must stay '0' until the check is through, since the check accepts no
// other value; only then is it set to 'a'.
int CZwSubt::SaveDimStructure(CDaoDatabase* db, UserMessage* why)
{
    QString message;
    const bool saved = RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Update Subt Set K0=?,K1=?,K2=?,K3=?,K4=?,DLF=? Where KNO=?"), dbFailOnError,
                    {DimGroup(0), DimGroup(1), DimGroup(2), DimGroup(3), DimGroup(4), ColumnDirection(), Code()});
        if (!CheckDimAccount(message, db)) {
            return false;
        }
        db->Execute(QStringLiteral("Update Subt Set OP='a' Where KNO=?"), dbFailOnError, {Code()});
        return true;
    });
    if (!saved) {
        if (why != nullptr) {
            *why = {message, fw::MB_ICONERROR};
        }
        return 0;
    }
    return 1;
}

// Writes only what differs from the old record: changed groups bring OP and the column direction
// with them, a changed direction alone touches only DLF, and equal records cause no statement. The
// result is 1 in each case.
int CZwSubt::UpdateDimStructure(const CZwSubt& old, CDaoDatabase* db)
{
    bool groupsChanged = false;
    for (int d = 0; d < 5; ++d) {
        groupsChanged = groupsChanged || DimGroup(d) != old.DimGroup(d);
    }
    if (groupsChanged) {
        db->Execute(QStringLiteral("Update Subt Set OP='a',K0=?,K1=?,K2=?,K3=?,K4=?,DLF=? Where KNO=?"), dbFailOnError,
                    {DimGroup(0), DimGroup(1), DimGroup(2), DimGroup(3), DimGroup(4), ColumnDirection(), Code()});
    } else if (ColumnDirection() != old.ColumnDirection()) {
        db->Execute(QStringLiteral("Update Subt Set DLF=? Where KNO=?"), dbFailOnError, {ColumnDirection(), Code()});
    }
    return 1;
}

int CZwSubt::ClearDimStructure(CDaoDatabase* db, UserMessage* why)
{
    if (SelectLong(db, QStringLiteral("Select Count(*) From PM Where KNO=?"), {Code()}) > 0) {
        if (why != nullptr) {
            *why = {QStringLiteral("此科目已有余额或发生额！"), fw::MB_ICONERROR};
        }
        return 0;
    }
    // OP returns to '0', the value CheckDimAccount asks for, so the account can be given a
    // structure again later. The column direction in DLF is kept.
    db->Execute(QStringLiteral("Update Subt Set OP='0',K0='',K1='',K2='',K3='',K4='' Where KNO=?"), dbFailOnError, {Code()});
    return 1;
}

void CZwSubt::UsedDimGroups(CDaoDatabase* db, std::array<bool, 10>& used)
{
    used.fill(false);
    QList<CZwSubt> accounts;
    LoadDimAccounts(db, accounts);
    for (const CZwSubt& account : accounts) {
        for (int d = 0; d < 5; ++d) {
            const QString digit = account.DimGroup(d).trimmed();
            // A blank digit is a dimension the account does not use; it must not be counted as
            // group 0.
            if (digit.isEmpty()) {
                continue;
            }
            const int group = TextToInt(digit, 0);
            // The range test guards the array index, as the digit is stored text and may hold
            // anything.
            if (group >= 0 && group <= 9) {
                used[size_t(group)] = true;
            }
        }
    }
}

void CZwSubt::CollectDimCodes(CDaoDatabase* db)
{
    BindFields();
    ClearValues();
    Code() = DistinctValue(db, QStringLiteral("Select distinct Rtrim(KNO) From PM"));
    for (int d = 0; d < 5; ++d) {
        // With item codes 305 and 312 in KNO0 the digit is "3"; with 305 and 412 it is "=".
        DimGroup(d) = DistinctValue(db, FormatString("Select distinct Left(KNO%d,1) From PM", d));
    }
}

void CZwSubt::MakeRecordsForCodes(const QStringList& codes, QList<CZwSubt>& records) const
{
    for (const QString& code : codes) {
        // Each copy keeps the kind and all other values. The codes are not looked up, and a
        // repeated code gives a repeated record.
        CZwSubt record(*this);
        record.Code() = code;
        records.append(record);
    }
}

void DimGroupNames(std::array<QString, 10>& labels, CDaoDatabase* db)
{
    QList<ParamRec> rows;
    ParamRec(db).LoadList(kGroupNames, rows);
    for (int d = 0; d < 10; ++d) {
        // The default label is the bare digit, except for group 9. A row stored for the digit
        // replaces it, also for 9, and the first matching row wins.
        labels[size_t(d)] = d == 9 ? QStringLiteral("9单位") : QString::number(d);
        for (const ParamRec& row : rows) {
            if (row.CsN == d) {
                labels[size_t(d)] = QString::number(d) + row.CsNa;
                break;
            }
        }
    }
}

int AccountCodeStructure(QList<int>& lengths, CDaoDatabase* db)
{
    lengths.clear();
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames[0] = QStringLiteral("KNO");
    set.Open(dbOpenDynaset, QStringLiteral("Select KNO From Subt"));
    while (!set.IsEOF()) {
        const QStringList segments = set.m_texts[0].split(QLatin1Char('-'));
        if (lengths.size() < segments.size()) {
            lengths.resize(segments.size(), 0);
        }
        for (qsizetype i = 0; i < segments.size(); ++i) {
            // Lengths are counted in GBK bytes, so a Chinese character counts as two. The codes
            // 1001-01 and 1002-015-3 give 4, 3, 1 and the result 3; an empty chart gives an empty
            // list and 0.
            lengths[i] = std::max(lengths[i], GbkLength(segments[i]));
        }
        set.MoveNext();
    }
    return int(lengths.size());
}

QString CurrencyName(const QString& code, CDaoDatabase* db)
{
    Currency currency;
    // The stored code is trimmed for the comparison, so the code passed in must carry no
    // surrounding spaces.
    CurrencyTable().SelectFirst(db, Condition::Equals(QStringLiteral("Trim(WNO)"), code), currency);
    return currency.name;
}

QString AccountName(const QString& code, CDaoDatabase* db)
{
    return SelectText(db, QStringLiteral("Select Rtrim(NA) From Subt Where KNO=?"), {code});
}

int CountChartAccounts(CDaoDatabase* db, int kind, const QString& code)
{
    // A table name cannot be a bound parameter, so it is picked from two fixed names; a kind other
    // than kAccounts counts the item chart.
    const QString table = kind == CZwSubt::kAccounts ? QStringLiteral("Subt") : QStringLiteral("XM");
    if (code.isEmpty()) {
        return SelectLong(db, QStringLiteral("Select Count(*) From ") + table);
    }
    const Condition scope = Condition::CodeOrBelow(QStringLiteral("KNO"), code);
    return SelectLong(db, QStringLiteral("Select Count(*) From %1 ").arg(table) + scope.BoundWhere(), scope.Params());
}

QString AccountAuxiliary(const QString& code, CDaoDatabase* db)
{
    return SelectText(db, QStringLiteral("Select Trim(FZ) From Subt Where KNO=?"), {code});
}

// Runs in three steps: the codes meeting the condition, the parents found in the whole chart, and
// the matches that are no parent. The matches are already distinct and sorted, and filtering keeps
// their order.
QStringList LeafAccountsWhere(CDaoDatabase* db, const Condition& condition)
{
    QStringList matched;
    QStringList all;
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames = {QStringLiteral("Code")};
    set.Open(dbOpenSnapshot, QStringLiteral("SELECT DISTINCT TRIM(KNO) AS Code FROM SUBT ") + condition.BoundWhere()
                                 + QStringLiteral(" ORDER BY 1"), 0, condition.Params());
    for (; !set.IsEOF(); set.MoveNext()) {
        matched << set.m_texts.value(0);
    }
    set.Close();
    // The whole chart is read again without the condition, because the condition may name a parent
    // but none of its children, and the parent would then look like a lowest-level account.
    set.Open(dbOpenSnapshot, QStringLiteral("SELECT TRIM(KNO) AS Code FROM SUBT"));
    for (; !set.IsEOF(); set.MoveNext()) {
        all << set.m_texts.value(0);
    }
    set.Close();
    QSet<QString> parents;
    for (const QString& code : all) {
        const qsizetype cut = code.lastIndexOf(QLatin1Char('-'));
        // Each prefix ending before a "-" is a parent: 1001-01-02 enters 1001-01 and then 1001.
        // Stopping at 0 also keeps the start position from becoming -1, which Qt takes as the end
        // of the string and would begin the search anew.
        for (qsizetype at = cut; at > 0; at = code.lastIndexOf(QLatin1Char('-'), at - 1)) {
            parents.insert(code.left(at));
        }
    }
    QStringList leaves;
    for (const QString& code : matched) {
        if (!parents.contains(code)) {
            leaves << code;
        }
    }
    return leaves;
}
