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
        QStringList tables;
        QStringList columns;
        QStringList conditions;
        module->GetReferenceColumns(event, tables, columns, conditions);
        for (qsizetype i = 0; i < tables.size(); ++i) {
            VoucherDependentRule rule;
            rule.table = tables[i];
            for (const QString& column : columns.value(i).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                rule.columns << column.trimmed();
            }
            // The module descriptor's own text, never the user's.
            if (const QString own = conditions.value(i); !own.isEmpty()) {
                rule.condition = Condition::Fixed(QLatin1Char('(') + own + QLatin1Char(')'));
            }
            if (rule.columns.size() >= 2 && TableExists(db, rule.table)) {
                rules << rule;
            }
        }
    }
    return rules;
}
