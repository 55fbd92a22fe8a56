// What the department budget document takes from the session: the unit and
// year its notes name, and the operator's right to change unit data.
#include "budget/CBmYsDoc.h"

#include "shell/COperEnv.h"
#include "shell/Session.h"

std::optional<QString> CBmYsDoc::NoteWords(const QString& note) const
{
    const COperEnv* session = CurrentSession();
    if (note == u"单位") {
        const QString name = m_unit.KNO.size() > 1 ? m_unit.NA : (session ? session->GetUnitName() : QString());
        return QStringLiteral("编表单位：%1").arg(name);
    }
    if (note == u"时间") {
        return QStringLiteral("%1 年度").arg(session ? session->GetYear() : 0);
    }
    return std::nullopt;
}

bool CBmYsDoc::MayChangeUnitData() const
{
    return HasModuleRight(12, QStringLiteral("71"));
}
