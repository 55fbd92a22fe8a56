#include "ledger/VoucherDependents.h"

#include "core/DatabaseAccess.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleList.h"

QString VoucherDependentRule::AndCondition() const
{
    return condition.isEmpty() ? QString() : QStringLiteral(" And (") + condition + QLatin1Char(')');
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
            rule.condition = conditions.value(i);
            if (rule.columns.size() >= 2 && TableExists(db, rule.table)) {
                rules << rule;
            }
        }
    }
    return rules;
}
