/*
 * Answers for the current session's year and unit, and tests whether a given year file could be
 * opened. The test uses a session object local to the call instead of the current session; with no
 * current product it looks into the file's tables directly.
 */
#include "shell/AdminServices.h"

#include "core/DatabaseAccess.h"
#include "core/PathHelpers.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/COperEnv.h"
#include "shell/ProductIdentity.h"
#include "shell/Session.h"

#include <QFileInfo>

int AdminYear()
{
    COperEnv* session = CurrentSession();
    return session ? session->GetYear() : 0;
}

QString AdminUnitName()
{
    COperEnv* session = CurrentSession();
    return session ? session->GetUnitName() : QString();
}

bool CheckYearFile(const QString& path, const QString& operatorNo)
{
    const ProductIdentity* product = CurrentProduct();
    if (!product) {
        return CheckYearFileOpens(path, operatorNo);
    }
    COperEnv look;
    return look.Open(path, operatorNo, false, product->dataFileExt);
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
    // Names that are not all ASCII digits arrive here as 0, as do numbers too large for toInt, and
    // fail with the early years.
    if (year < 1990) {
        return false;
    }
    CDaoDatabase db;
    if (!OpenDatabase(&db, path)) {
        return false;
    }
    try {
        // The count comes first, so the maximum is asked only of a table that has rows.
        if (SelectLong(&db, QStringLiteral("Select Count(*) From SYSTAB")) < 1
            || SelectLong(&db, QStringLiteral("Select Max(PY) From SYSTAB")) != year) {
            return false;
        }
        return SelectLong(&db, QStringLiteral("Select Count(*) From OPR")) > 0;
    } catch (const CDaoException&) {
        return false;
    }
}
