#include "ledger/VoucherCategory.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "ledger/LedgerSchema.h"
#include "ledger/VoucherDependents.h"
#include "platform/jet/CDaoDatabase.h"

#include <QVariant>

#include <algorithm>

namespace {

constexpr int kNumberLength = 4;

// Gives the vouchers of the old category in one table the new prefix.
void Reprefix(CDaoDatabase* db, const QString& table, const QString& column, const QString& condition,
              const QString& oldCode, const QString& newCode)
{
    const int n = int(oldCode.size());
    db->Execute(QStringLiteral("Update %1 Set %2=?+Right(%2,Len(%2)-?) Where Left(Trim(%2),?)=?").arg(table, column)
                    + condition,
                dbFailOnError, {newCode, n, n, oldCode});
}

// The category whose code, without its blanks, is the code given.
Condition CodeIs(const QString& code)
{
    return Condition::Equals(QStringLiteral("Trim(CNO)"), code);
}

} // namespace

const RecordTable<CodeNamePair>& VoucherCategoryTable()
{
    using T = RecordTable<CodeNamePair>;
    static const T table(QStringLiteral("CERCLS"), {T::Char(QStringLiteral("CNO"), 2, &CodeNamePair::code),
                                                    T::Char(QStringLiteral("NA"), 20, &CodeNamePair::name)});
    return table;
}

bool LoadVoucherCategory(const QString& code, CodeNamePair& pair, CDaoDatabase* db)
{
    // One column of one row: numbering a voucher asks this on every save.
    pair.code = code;
    QVariant name;
    if (!db->QueryFirstValue(QStringLiteral("SELECT RTrim(Na) FROM CerCls Where RTrim(CNO)=?"), {code},
                             QStringLiteral("Expr1000"), name)) {
        return false;
    }
    pair.name = name.toString();
    return true;
}

int LoadVoucherCategories(CodeNamePairArray& categories, CDaoDatabase* db)
{
    const QList<CodeNamePair> rows = VoucherCategoryTable().Select(db, {}, SortOrder::By(QStringLiteral("CNO")));
    categories += rows;
    return int(rows.size());
}

QString VoucherCategoryOrFirst(const QString& code, CDaoDatabase* db)
{
    CodeNamePair pair;
    if (!code.isEmpty() && LoadVoucherCategory(code, pair, db)) {
        return code;
    }
    // As above, on the numbering path of every save.
    return SelectText(db, QStringLiteral("SELECT RTrim(CNo) FROM CerCls Order By CNo"));
}

QString CategoryOfVoucherNumber(const QString& number, CDaoDatabase* db)
{
    // The codes are compared as texts, so that a code holding a wildcard
    // character prefixes only numbers that begin with it.
    for (const CodeNamePair& category : VoucherCategoryTable().Select(db, {}, SortOrder::By(QStringLiteral("CNO")))) {
        if (number.startsWith(category.code.trimmed(), Qt::CaseInsensitive)) {
            return category.code;
        }
    }
    return QString();
}

QString NormalizeVoucherNumber(QString& number, CDaoDatabase* db)
{
    CodeNamePairArray categories;
    LoadVoucherCategories(categories, db);
    const qsizetype prefixLength = categories.isEmpty() ? 0 : categories.first().code.size();
    const QString refused = QStringLiteral("未录入有效分类号！");
    if (number.size() < prefixLength) {
        number.clear();
        return refused;
    }
    const QString prefix = number.left(prefixLength);
    if (!categories.isEmpty()
        && std::none_of(categories.begin(), categories.end(), [&](const CodeNamePair& c) { return c.code == prefix; })) {
        number.clear();
        return refused;
    }
    long long serial = 0;
    if (!ScanInt(QStringView(number).mid(prefixLength), serial) || serial <= 0) {
        serial = 1;
    }
    const int width = int(kNumberLength - prefixLength);
    QString rest = QString::number(serial);
    rest = rest.size() > width ? rest.right(width) : rest.rightJustified(width, QLatin1Char('0'));
    number = prefix + rest;
    return QString();
}

int InsertVoucherCategory(const CodeNamePair& category, CDaoDatabase* db)
{
    return RunInTransactionIf(db, [&] {
        // Inserted first, then counted: no index is unique, and the insert
        // holds off other writers until the transaction ends.
        VoucherCategoryTable().Insert(db, category);
        if (VoucherCategoryTable()->Count(db, CodeIs(category.code)) > 1) {
            return false;
        }
        // Numbers already given would not follow a new category.
        return !HasVouchers(db);
    }) ? 1 : 0;
}

bool DeleteUnusedVoucherCategory(const QString& code, CDaoDatabase* db)
{
    // Deleted first, then counted: the delete keeps other writers out, so
    // no voucher of the category can be saved between the two.
    return RunInTransactionIf(db, [&] {
        VoucherCategoryTable().Delete(db, CodeIs(code));
        return SelectLong(db, QStringLiteral("Select Count(*) From CerDir Where strcomp(LEFT(CER,%1),?,0)=0").arg(code.size()),
                          {code})
               == 0;
    });
}

int CountVoucherCategories(CDaoDatabase* db)
{
    return VoucherCategoryTable()->Count(db, {});
}

int LongestVoucherCategoryCode(CDaoDatabase* db)
{
    return SelectLong(db, QStringLiteral("Select Max(Len(Trim(CNO))) From CerCls"));
}

bool HasVouchers(CDaoDatabase* db)
{
    return LedgerTable::Vouchers().Count(db, {}) >= 1;
}

int UpdateVoucherCategory(const QString& oldCode, const CodeNamePair& category, CDaoDatabase* db, ModuleHost* holders)
{
    return RunInTransactionIf(db, [&] {
        VoucherCategoryTable().Update(db, category, CodeIs(oldCode));
        if (VoucherCategoryTable()->Count(db, CodeIs(category.code)) > 1) {
            return false;
        }
        if (category.code == oldCode) {
            return true;
        }
        // The vouchers keep their serials under the new prefix, and whatever
        // refers to them follows, so that no row is left behind on a number
        // that no longer exists.
        Reprefix(db, QStringLiteral("CerDir"), QStringLiteral("CER"), QString(), oldCode, category.code);
        Reprefix(db, QStringLiteral("P0"), QStringLiteral("CER"), QString(), oldCode, category.code);
        if (TableExists(db, QStringLiteral("PM"))) {
            Reprefix(db, QStringLiteral("PM"), QStringLiteral("CER"), QString(), oldCode, category.code);
        }
        for (const VoucherDependentRule& rule : VoucherDependentRules(holders, QLatin1String(kVoucherNumberEvent), db)) {
            Reprefix(db, rule.table, rule.columns[1], rule.condition.AndSql(), oldCode, category.code);
        }
        return true;
    }) ? 1 : 0;
}

QString VoucherCategoryName(const QString& code, CDaoDatabase* db)
{
    CodeNamePair stored;
    VoucherCategoryTable().SelectFirst(db, CodeIs(code), stored);
    return stored.name;
}

int FindCodeIndex(const QString& code, const CodeNamePairArray& categories)
{
    for (qsizetype i = 0; i < categories.size(); ++i) {
        if (categories[i].code == code) {
            return int(i);
        }
    }
    return 0;
}
