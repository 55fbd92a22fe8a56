/*
 * Reads, checks and writes the records of YsBank. Queries build a Condition and go through
 * SelectList, which uses the one column mapping in BankAccountRows. Insert and Update write first
 * and then call Validate on the stored state, inside a transaction that a false result undoes.
 * They also keep one basic account for a unit, and Update carries a changed code into the slips of
 * YsMoney. Refusals are handed to the caller as a UserMessage and are not shown here.
 */
#include "treasury/BankAccountRow.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/RecordTable.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryTables.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"

namespace {

// Fiscal accounts first, then payees, the unit's own, each unit's by kind and name.
SortOrder ListOrder()
{
    // Kinds 2 and 3 are pulled to the front and 4 to the end, which leaves 0 and 1 between them
    // sorted by unit. Descending jb then puts a unit's basic account before its general ones.
    // BankAccountUnitColumn depends on this grouping.
    return SortOrder::EqualFirst(QStringLiteral("jb"), QStringLiteral("2"))
        .ThenEqualFirst(QStringLiteral("jb"), QStringLiteral("3"))
        .ThenEqualLast(QStringLiteral("jb"), QStringLiteral("4"))
        .Then(QStringLiteral("DNO"))
        .ThenDescending(QStringLiteral("jb"))
        .Then(QStringLiteral("NA"))
        .Then(QStringLiteral("BKNA"))
        .Then(QStringLiteral("BKNO"));
}
constexpr int kCodeWidth = 4;
constexpr int kLargestCode = 9999;

// Returns false in every case, so a failed rule can set its message and leave in one statement.
bool Stop(const QString& text, UserMessage* why)
{
    if (why) {
        *why = {text, fw::MB_ICONSTOP};
    }
    return false;
}

using Accounts = RecordTable<BankAccountRow>;

// The record's field on the column of YsBank's declaration (fiscal/TreasuryTables).
ColumnDeclaration AccountColumn(const char* name)
{
    const TableDeclaration& table = BankAccountTable();
    return table.Columns().value(table.ColumnIndex(QLatin1String(name)));
}

Accounts::Field Text(const char* name, QString BankAccountRow::*member)
{
    return {AccountColumn(name), [member](const BankAccountRow& r) { return QVariant(r.*member); },
            [member](BankAccountRow& r, const QVariant& v) { r.*member = v.toString(); }};
}

// A kind or method kept as one digit of text.
Accounts::Field Digit(const char* name, int BankAccountRow::*member)
{
    // The column holds text, which is why conditions on jb and Fs in this code compare with
    // strings such as "2".
    return {AccountColumn(name), [member](const BankAccountRow& r) { return QVariant(QString::number(r.*member)); },
            [member](BankAccountRow& r, const QVariant& v) { r.*member = TextToInt(v.toString(), 0); }};
}

} // namespace

const RecordTable<BankAccountRow>& BankAccountRows()
{
    // Built on the first call and shared afterwards. A field added to the record is neither read
    // nor written until it is listed here.
    static const Accounts table(BankAccountTable().Name(),
                                {Text("KNO", &BankAccountRow::KNO), Text("DNO", &BankAccountRow::DNO),
                                 Text("Na", &BankAccountRow::NA), Text("BkNo", &BankAccountRow::BkNo),
                                 Text("BkHa", &BankAccountRow::BkHa), Text("BkNa", &BankAccountRow::BkNa),
                                 Text("BkAdr", &BankAccountRow::BkAdr), Text("T0", &BankAccountRow::T0),
                                 Text("T1", &BankAccountRow::T1), Digit("jb", &BankAccountRow::jb),
                                 Digit("Fs", &BankAccountRow::Fs), Text("KKO", &BankAccountRow::KKO)},
                                BankAccountTable().Indexes(), BankAccountTable().Key());
    return table;
}

int BankAccountRow::SelectList(const Condition& where, const SortOrder& order, QList<BankAccountRow>& rows,
                               CDaoDatabase* db)
{
    rows << BankAccountRows().Select(db, where, order);
    // This is the size of the whole list, including rows it held before the call; callers that
    // test for 0 pass an empty list.
    return int(rows.size());
}

int BankAccountRow::FilterList(const BankAccountRow& filter, bool inUse, bool closed, QList<BankAccountRow>& rows,
                               CDaoDatabase* db)
{
    // A filter of 13 becomes "13" and selects kinds 1 and 3; -1 becomes an empty string and adds
    // no condition by kind.
    const QString kinds = filter.jb < 0 ? QString() : QString::number(filter.jb);
    QList<Condition> ofKinds;
    for (int kind = 0; kind <= 4; ++kind) {
        if (!kinds.contains(QChar(u'0' + kind))) {
            continue;
        }
        Condition ofKind = Condition::Equals(QStringLiteral("jb"), QString::number(kind));
        // Unit and method narrow only kinds 0 and 1. Chosen kinds 2 to 4 stay in the result
        // whatever the unit, since they are not held by one.
        if (kind <= 1 && !filter.DNO.isEmpty()) {
            // A prefix match, so the code of a higher unit also brings in the units below it:
            // "901" finds "90102".
            ofKind = ofKind && Condition::BeginsWith(QStringLiteral("DNO"), filter.DNO);
        }
        if (kind <= 1 && filter.Fs >= 0) {
            ofKind = ofKind && Condition::Equals(QStringLiteral("FS"), QString::number(filter.Fs));
        }
        ofKinds << ofKind;
    }
    Condition where = ofKinds.isEmpty() ? Condition() : Condition::AnyOf(ofKinds);
    // Typed texts match as typed: a wildcard in them matches only itself.
    if (!filter.NA.isEmpty()) {
        where = where && Condition::Contains(QStringLiteral("NA"), filter.NA);
    }
    if (!filter.BkNa.isEmpty()) {
        where = where && Condition::Contains(QStringLiteral("BkNa"), filter.BkNa);
    }
    if (!filter.T0.isEmpty()) {
        where = where && Condition::BeginsWith(QStringLiteral("T0"), filter.T0);
    }
    // An empty T1 means the account is open. The three cases rank in this order: in use overrides
    // a typed closing date, and a typed date overrides the closed flag. Dates match by prefix, so
    // "2023" finds the whole year and "202305" one month.
    if (inUse) {
        where = where && Condition::Equals(QStringLiteral("T1"), QString());
    } else if (!filter.T1.isEmpty()) {
        where = where && Condition::BeginsWith(QStringLiteral("T1"), filter.T1);
    } else if (closed) {
        where = where && Condition::NotEquals(QStringLiteral("T1"), QString());
    }
    return SelectList(where, ListOrder(), rows, db);
}

bool LoadBankAccount(const QString& code, BankAccountRow& row, CDaoDatabase* db)
{
    QList<BankAccountRow> rows;
    if (BankAccountRow::SelectList(Condition::Equals(QStringLiteral("KNO"), code), SortOrder(), rows, db) == 0) {
        return false;
    }
    row = rows.first();
    return true;
}

// Leaves the record unchanged when the unit has no basic account. DemoteOtherBasicAccounts keeps
// it to one for each unit, so no order is needed.
bool BankAccountRow::LoadUnitBasicAccount(const QString& unit, CDaoDatabase* db)
{
    QList<BankAccountRow> rows;
    if (SelectList(Condition::Equals(QStringLiteral("jb"), QStringLiteral("1")) && Condition::Equals(QStringLiteral("DNO"), unit),
                   SortOrder(), rows, db) == 0) {
        return false;
    }
    *this = rows.first();
    return true;
}

// Goes from the role to its subject and from the subject's code to the account. Both steps can
// return false, but a missing account adds no message to why.
bool BankAccountRow::LoadByKeySubjectRole(int role, const RoleTablePolicy& edition, CDaoDatabase* db,
                                          UserMessage* why)
{
    KeySubjectRole entry;
    if (!entry.LoadByRole(role, QString(), edition, db, why)) {
        return false;
    }
    QList<BankAccountRow> rows;
    if (SelectList(Condition::Equals(QStringLiteral("KKO"), entry.m_subject.Code()), SortOrder(), rows, db) == 0) {
        return false;
    }
    *this = rows.first();
    return true;
}

// Expects the record to be in the table already, so its own row is part of the first count. Call
// it after the write and within the same transaction; the first broken rule ends the check.
bool BankAccountRow::Validate(CDaoDatabase* db, UserMessage* why) const
{
    // One is the record itself; two means another account has the same code.
    if (SelectLong(db, QStringLiteral("Select Count(*) From YsBank Where KNO=?"), {KNO}) != 1) {
        return Stop(QStringLiteral("该代码已被使用！"), why);
    }
    if (!DNO.isEmpty()) {
        if (SelectLong(db, QStringLiteral("Select Count(*) From PRG Where KNO=?"), {DNO}) != 1) {
            return Stop(QStringLiteral("所属单位不存在！"), why);
        }
        // The prefix matches the unit itself too, so a lowest-level unit counts exactly 1. If
        // "901" has a unit "90101" below it, the count is 2 and the account is refused.
        const Condition below = Condition::BeginsWith(QStringLiteral("KNO"), DNO);
        if (SelectLong(db, QStringLiteral("Select Count(*) From PRG Where ") + below.BoundSql(), below.Params()) != 1) {
            return Stop(QStringLiteral("不是末级预算单位！"), why);
        }
    }
    if (KKO.isEmpty()) {
        return true;
    }
    if (SelectLong(db, QStringLiteral("Select Count(*) From Subt Where KNO=?"), {KKO}) != 1) {
        return Stop(QStringLiteral("对应会计科目不存在！"), why);
    }
    // Here the subject itself is not counted, so a lowest-level subject must give 0, unlike the
    // unit check above.
    const Condition below = Condition::CodesBelow(QStringLiteral("KNO"), KKO);
    if (SelectLong(db, QStringLiteral("Select Count(*) From Subt Where ") + below.BoundSql(), below.Params()) != 0) {
        return Stop(QStringLiteral("对应会计科目非最低级！"), why);
    }
    if (SelectLong(db, QStringLiteral("Select Count(*) From Subt Where KNO=? And OP='0'"), {KKO}) != 1) {
        return Stop(QStringLiteral("对应会计科目已作它用！"), why);
    }
    return true;
}

// The row is written before it is checked because Validate counts stored rows; returning false
// takes the insert back.
bool BankAccountRow::Insert(CDaoDatabase* db, UserMessage* why) const
{
    return RunInTransactionIf(db, [&] {
        BankAccountRows().Insert(db, *this);
        if (!Validate(db, why)) {
            return false;
        }
        DemoteOtherBasicAccounts(db);
        return true;
    });
}

bool BankAccountRow::Update(const QString& oldCode, CDaoDatabase* db, UserMessage* why) const
{
    return RunInTransactionIf(db, [&] {
        // The row is found by its old code, as KNO may already hold the new one.
        BankAccountRows().Update(db, *this, Condition::Equals(QStringLiteral("KNO"), oldCode));
        if (!Validate(db, why)) {
            return false;
        }
        DemoteOtherBasicAccounts(db);
        if (KNO != oldCode) {
            for (int side = 0; side <= 1; ++side) {
                // Both %1 take the side, giving MNO0 for the payer and then MNO1 for the payee.
                // Changing "0003" to "0007" thus moves every slip that names the account on either
                // side, and no slip is left with a code that is gone.
                db->Execute(QStringLiteral("Update YsMoney Set MNO%1=? Where MNO%1=?").arg(side), dbFailOnError,
                            {KNO, oldCode});
            }
        }
        return true;
    });
}

void BankAccountRow::DemoteOtherBasicAccounts(CDaoDatabase* db) const
{
    if (jb != 1) {
        return;
    }
    // The account's own code is excluded, otherwise the new basic account would be demoted as
    // well.
    db->Execute(QStringLiteral("Update YsBank Set jb='0' Where KNO<>? And DNO=? And jb='1'"), dbFailOnError, {KNO, DNO});
}

int BankAccountRow::ListBankNames(QStringList& names, CDaoDatabase* db)
{
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames = {QStringLiteral("BkNa")};
    set.Open(dbOpenSnapshot, QStringLiteral("Select distinct BkNa From YsBank Where jb<>'2' Order By BkNa"));
    for (; !set.IsEOF(); set.MoveNext()) {
        names.append(set.m_texts[0]);
    }
    return int(names.size());
}

int BankAccountRow::SelectPayeeAccounts(const QString& unit, QList<BankAccountRow>& rows, CDaoDatabase* db)
{
    // An empty QVariant leaves that end of the range open: kind 3 and up for any unit, or kind 1
    // and down for this one. The unit must match exactly here, not by prefix as in FilterList.
    return SelectList(Condition::Between(QStringLiteral("jb"), QStringLiteral("3"), QVariant()) ||
                          (Condition::Between(QStringLiteral("jb"), QVariant(), QStringLiteral("1")) &&
                           Condition::Equals(QStringLiteral("DNO"), unit)),
                      SortOrder::By(QStringLiteral("KNO")), rows, db);
}

int BankAccountRow::SelectFiscalAccounts(QList<BankAccountRow>& rows, CDaoDatabase* db)
{
    return SelectList(Condition::Equals(QStringLiteral("jb"), QStringLiteral("2")), SortOrder::By(QStringLiteral("KNO")), rows, db);
}

QString NextBankAccountCode(CDaoDatabase* db, UserMessage* why)
{
    // Codes are compared as numbers, and the iif covers an empty table, where Max has no value. A
    // greatest code of 0041 gives "0042", and an empty table gives "0001". Gaps left by deleted
    // accounts below the greatest code are not filled.
    const int largest = SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(val(KNO)),0) From YsBank"));
    if (largest >= kLargestCode) {
        // A cut code would collide with an existing one.
        Stop(QStringLiteral("账户代码已用到9999，不能再增加账户！"), why);
        return QString();
    }
    QString code;
    ZeroPadNumber(largest + 1, code, kCodeWidth, false);
    return code;
}

// Deletes first and then looks for slips naming the code as payer or payee; if one is found, false
// rolls the deletion back. A code that has no account and no slip also returns true.
bool DeleteBankAccount(const QString& code, CDaoDatabase* db, UserMessage* why)
{
    const bool deleted = RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Delete From YsBank Where KNO=?"), dbFailOnError, {code});
        return SelectLong(db, QStringLiteral("Select Count(*) From YsMoney Where MNO0=? Or MNO1=?"), {code, code}) < 1;
    });
    if (!deleted) {
        Stop(QStringLiteral("账户%1在拨款单中被引用！").arg(code), why);
    }
    return deleted;
}

QStringList BankAccountUnitColumn(const QList<BankAccountRow>& rows, CDaoDatabase* db)
{
    QStringList column;
    for (int i = 0; i < rows.size(); ++i) {
        const BankAccountRow& r = rows[i];
        // A run ends when the unit changes or, among rows without a unit, when the kind changes.
        // Units "901", "901", "902" give a name, an empty text and a name. Only neighbours are
        // compared, so unsorted rows would repeat names.
        const bool runStarts = i == 0 || r.DNO != rows[i - 1].DNO || (r.DNO.isEmpty() && r.jb != rows[i - 1].jb);
        if (!runStarts) {
            column.append(QString());
        } else if (r.jb >= 2) {
            column.append(BankAccountKindName(r.jb));
        } else {
            // The name is queried once for each run, not for each row.
            column.append(SelectText(db, QStringLiteral("Select RTrim(Na) From PRG Where KNO=?"), {r.DNO}));
        }
    }
    return column;
}

QString BankAccountKindName(int kind)
{
    static const char* const names[] = {"单位一般账户", "单位基本账户", "财政账户", "公用账户", "临时账户"};
    // The names stand in the order of the kind numbers, and the bound comes from
    // BankAccountKindCount, so a new kind needs both changed. Any other number gives an empty
    // string.
    return kind >= 0 && kind < BankAccountKindCount() ? QString::fromUtf8(names[kind]) : QString();
}

int ListReceiptMethods(QStringList& methods)
{
    // The list is replaced, not appended to. Each text sits at the index equal to its Fs value,
    // and callers look methods up by that position, so the order must not change.
    methods = {QStringLiteral("0.拨款"), QStringLiteral("1.信汇"), QStringLiteral("2.电汇"), QStringLiteral("3.转账")};
    return int(methods.size());
}
