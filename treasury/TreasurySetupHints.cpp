/*
 * Builds the advice put after a refusal caused by missing set-up, naming the settings-menu command
 * to use. One function looks at the bound accounts in the role table, the other searches error
 * text already produced; both return "" when there is nothing to advise.
 */
#include "treasury/TreasurySetupHints.h"

#include "fiscal/KeySubjectRole.h"

#include <QList>
#include <QStringList>

QString ExpenditureRolesHint(const TreasuryModulePolicy& module, CDaoDatabase* db)
{
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, module.roles, db);
    QStringList unbound;
    for (int role : {2, 3}) {
        // A table too short to hold the role yields no hint for it; only a listed role with an
        // empty account code counts as unbound.
        if (role < roles.size() && roles[role].m_subject.Code().isEmpty()) {
            unbound << QStringLiteral("“%1”").arg(roles[role].m_subject.Name());
        }
    }
    if (unbound.isEmpty()) {
        return QString();
    }
    return QStringLiteral("\n\n请先用“设置”菜单的“%1”给%2指定会计科目。")
        .arg(module.roleBindingCommand, unbound.join(QStringLiteral("和")));
}

QString SlipLineErrorsHint(const TreasuryModulePolicy& module, const QString& errors)
{
    QString hint;
    if (errors.contains(QStringLiteral("会计科目未定义子目结构")) || errors.contains(QStringLiteral("会计科目应没有按单位核算"))) {
        hint += QStringLiteral("\n会计科目的子目结构用“设置”菜单的“%1”指定。").arg(module.roleBindingCommand);
    }
    if (errors.contains(QStringLiteral("存款账户"))) {
        hint += QStringLiteral("\n银行账户用“设置”菜单的“设置银行账户 ...”设置。");
    }
    // Each hint already starts with a line break, so this one more sets a blank line between the
    // errors and the advice.
    return hint.isEmpty() ? hint : QLatin1Char('\n') + hint;
}
