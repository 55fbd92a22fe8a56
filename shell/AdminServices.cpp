#include "shell/AdminServices.h"

#include "core/DatabaseAccess.h"
#include "core/PathHelpers.h"
#include "platform/jet/CDaoException.h"
#include "shell/CLxApp.h"

#include <QFileInfo>

namespace {

AdminServices Defaults()
{
    AdminServices s;
    s.hasRightCode = [](const QString&) { return false; };
    s.checkYearFile = CheckYearFileOpens;
    return s;
}

AdminServices& Instance()
{
    static AdminServices services = Defaults();
    return services;
}

} // namespace

AdminServices& GetAdminServices()
{
    return Instance();
}

void ResetAdminServices()
{
    Instance() = Defaults();
}

QString AdminOperatorNo()
{
    CLxApp* app = GetApp();
    return app ? app->GetOperEnv().GetOperatorNo() : QString();
}

bool AdminHasRight(const QString& code)
{
    return Instance().hasRightCode && Instance().hasRightCode(code);
}

bool IsAdministratorOrHasRight(const QString& code)
{
    return AdminOperatorNo() == QLatin1String("101") || AdminHasRight(code);
}

int AdminYear()
{
    CLxApp* app = GetApp();
    return app ? app->GetOperEnv().GetYear() : 0;
}

QString AdminUnitName()
{
    CLxApp* app = GetApp();
    return app ? app->GetOperEnv().GetUnitName() : QString();
}

bool CheckYearFileOpens(const QString& path, const QString&)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isWritable() || info.fileName().startsWith(QLatin1Char('.'))) {
        return false;
    }
    const QString title = GetPathTitle(path);
    bool digits = !title.isEmpty();
    for (QChar c : title) {
        digits = digits && c >= u'0' && c <= u'9';
    }
    const int year = digits ? title.toInt() : 0;
    if (year < 1990) {
        return false;
    }
    CDaoDatabase db;
    if (!OpenDatabase(&db, path)) {
        return false;
    }
    try {
        if (SelectLong(&db, QStringLiteral("Select Count(*) From SYSTAB")) < 1
            || SelectLong(&db, QStringLiteral("Select Max(PY) From SYSTAB")) != year) {
            return false;
        }
        return SelectLong(&db, QStringLiteral("Select Count(*) From OPR")) > 0;
    } catch (const CDaoException&) {
        return false;
    }
}
