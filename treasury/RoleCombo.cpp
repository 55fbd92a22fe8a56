/*
 * Turns the key-subject role table into the entries of a combo box, leaving out roles that do not
 * qualify.
 */
#include "treasury/RoleCombo.h"

#include "fiscal/KeySubjectRole.h"

#include <QComboBox>

int FillRoleCombo(QComboBox* combo, const RoleTablePolicy& edition, CDaoDatabase* db)
{
    combo->clear();
    QList<KeySubjectRole> roles;
    const int count = KeySubjectRoleTable(roles, edition, db);
    for (const KeySubjectRole& role : roles) {
        const CZwSubt& s = role.m_subject;
        // Roles without a subject code are skipped, so no blank entry appears; account kind "a"
        // matches in either case.
        if (role.m_role > 1 && role.m_role != 4 && role.m_role != 5 && !s.Code().isEmpty() &&
            s.AccountKind().compare(QLatin1String("a"), Qt::CaseInsensitive) == 0) {
            combo->addItem(QStringLiteral("%1 %2").arg(s.Code(), s.Name()));
        }
    }
    return count;
}
