#include "shell/AdminServices.h"

#include "core/DatabaseAccess.h"
#include "core/PathHelpers.h"
#include "platform/jet/CDaoException.h"
#include "shell/CLxApp.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

CDaoDatabase* OpenYearDatabase()
{
    CDaoDatabase* db = GetYearDatabase();
    return db && db->IsOpen() ? db : nullptr;
}

int YearOfOpenFile()
{
    CDaoDatabase* db = OpenYearDatabase();
    if (!db) {
        return 0;
    }
    try {
        return SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(PY),0) From SYSTAB"));
    } catch (const CDaoException&) {
        return 0;
    }
}

QString UnitOfOpenFile()
{
    CDaoDatabase* db = OpenYearDatabase();
    if (!db) {
        return {};
    }
    try {
        return SelectText(db, QStringLiteral("Select RTrim(NA) From SYSTAB"));
    } catch (const CDaoException&) {
        return {};
    }
}

// The year file as the session would open it for some operator: a writable,
// visible file whose name is a year from 1990 on, that opens, whose SYSTAB
// holds that year, and that has an operator.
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

AdminServices Defaults()
{
    AdminServices s;
    s.operatorNo = [] { return QString(); };
    s.hasRightCode = [](const QString&) { return false; };
    s.year = YearOfOpenFile;
    s.unitName = UnitOfOpenFile;
    s.writeLog = [](int, const QString&) {};
    s.logDatabase = []() -> CDaoDatabase* { return nullptr; };
    s.createLogTables = nullptr;
    s.checkYearFile = CheckYearFileOpens;
    s.exitProgram = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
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
    return Instance().operatorNo ? Instance().operatorNo() : QString();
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
    return Instance().year ? Instance().year() : 0;
}

QString AdminUnitName()
{
    return Instance().unitName ? Instance().unitName() : QString();
}

void AdminWriteLog(int code, const QString& text)
{
    if (Instance().writeLog) {
        Instance().writeLog(code, text);
    }
}
