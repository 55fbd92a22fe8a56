#include "shell/SchemaCheckMark.h"

#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "shell/CLxApp.h"

namespace {

QString g_stampedFile;
QString g_build;

bool SessionYearFile(CDaoDatabase* db)
{
    CLxApp* app = GetApp();
    return app && db && db->IsOpen() && db->Connection() && app->GetOperEnv().GetDatabase() == db;
}

} // namespace

void SchemaCheckMark::NoteSessionStamp(const QString& file, const QString& build)
{
    g_stampedFile = file;
    g_build = build;
}

SchemaCheckMark::SchemaCheckMark(CDaoDatabase* db, int number) : m_db(db), m_number(number) {}

bool SchemaCheckMark::IsCurrent() const
{
    if (!SessionYearFile(m_db) || g_stampedFile.isEmpty() || m_db->GetName() != g_stampedFile) {
        return false;
    }
    ParamRec mark;
    if (ParamRec(m_db).Load(ParamCode::VersionStamp, m_number, mark) != 1) {
        return false;
    }
    return mark.CsVal == g_build.trimmed() &&
           mark.CsNa == QString::number(m_db->Connection()->SchemaVersion());
}

void SchemaCheckMark::Set()
{
    // The build's text is known once the session has stamped a file.
    if (!SessionYearFile(m_db) || g_build.isEmpty()) {
        return;
    }
    ParamRec mark;
    mark.Set(ParamCode::VersionStamp, m_number, QString::number(m_db->Connection()->SchemaVersion()),
             g_build);
    ParamRec params(m_db);
    RunInTransaction(m_db, [&] {
        params.Delete(ParamCode::VersionStamp, m_number);
        params.Insert(mark);
    });
}
