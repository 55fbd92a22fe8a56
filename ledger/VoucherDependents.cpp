/*
 * Collects, for one voucher event, the tables in which modules keep rows of a voucher, and builds
 * the condition that picks one voucher's rows in such a table. The order of a rule's columns
 * carries their meaning: month first, number second.
 */
#include "ledger/VoucherDependents.h"

#include "core/DatabaseAccess.h"
#include "core/ModuleHost.h"

#include <stdexcept>

Condition VoucherDependentRule::VoucherRows(const QString& month, const QString& number) const
{
    return Condition::Equals(columns.value(0), month) && Condition::Equals(columns.value(1), number) && condition;
}

QString MissingVoucherHoldersText()
{
    return QStringLiteral("内部错误：没有交给凭证引用它的模块，不能修改凭证！");
}

QList<VoucherDependentRule> VoucherDependentRules(ModuleHost* holders, const QString& event, CDaoDatabase* db)
{
    if (!holders) {
        throw std::runtime_error(MissingVoucherHoldersText().toStdString());
    }
    KeyHolders places;
    holders->GetReferenceColumns(event, places);
    QList<VoucherDependentRule> rules;
    for (const KeyHolder& h : places) {
        VoucherDependentRule rule;
        rule.table = h.table;
        // Blank names are dropped before the columns are counted, so a holder with one name and
        // one blank gives no rule.
        for (const QString& column : h.columns) {
            if (!column.trimmed().isEmpty()) {
                rule.columns << column.trimmed();
            }
        }
        rule.condition = h.condition;
        if (rule.columns.size() >= 2 && TableExists(db, rule.table)) {
            rules << rule;
        }
    }
    return rules;
}
