#include "ledger/VoucherDependents.h"

#include "core/DatabaseAccess.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleList.h"

Condition VoucherDependentRule::VoucherRows(const QString& month, const QString& number) const
{
    return Condition::Equals(columns.value(0), month) && Condition::Equals(columns.value(1), number) && condition;
}

QList<VoucherDependentRule> VoucherDependentRules(const QString& event, CDaoDatabase* db)
{
    QList<VoucherDependentRule> rules;
    for (CLxDataType* module : ModuleDataTypes()) {
        KeyHolders holders;
        module->GetReferenceColumns(event, holders);
        for (const KeyHolder& h : holders) {
            VoucherDependentRule rule;
            rule.table = h.table;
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
    }
    return rules;
}
