/*
 * Remembers, in one parameter row per number, the digest of a part's table declarations and the
 * file's schema version when its checks last passed. IsCurrent compares both with the present
 * ones. Set has to be called after the checks have made their last change to the definitions,
 * since it notes the version it finds at that moment.
 */
#include "shell/SchemaCheckMark.h"

#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/TableDeclaration.h"
#include "platform/ContentDigest.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"

namespace {

// The session whose year file db is; nullptr for any other database.
const COperEnv* SessionOf(CDaoDatabase* db)
{
    CLxApp* app = GetApp();
    // Compares the object, not the file's path; the connection is tested here so that callers can
    // use it without a test of their own.
    if (!app || !db || !db->IsOpen() || !db->Connection() || app->GetOperEnv().GetDatabase() != db) {
        return nullptr;
    }
    return &app->GetOperEnv();
}

} // namespace

SchemaCheckMark::SchemaCheckMark(CDaoDatabase* db, int number, const QList<TableDeclaration>& tables)
    : m_db(db), m_number(number), m_digest(Digest(tables))
{
}

QString SchemaCheckMark::Digest(const QList<TableDeclaration>& tables)
{
    ContentDigest digest;
    for (const TableDeclaration& table : tables) {
        const QByteArray text = (QStringList{table.CreateTableSql()} + table.CreateIndexSql() +
                                 QStringList{table.Key().join(QLatin1Char(','))})
                                    .join(QLatin1Char('\n'))
                                    .toUtf8() +
                                '\0';
        // The size takes in the closing NUL, which keeps one table's text from running into the
        // next: "ab", "c" and "a", "bc" differ.
        digest.Add(text.constData(), text.size());
    }
    return QString::fromLatin1(digest.Result().toHex());
}

bool SchemaCheckMark::IsCurrent() const
{
    const COperEnv* session = SessionOf(m_db);
    if (!session || !session->WasStampedAtStart()) {
        return false;
    }
    ParamRec mark;
    if (ParamRec(m_db).Load(ParamCode::VersionStamp, m_number, mark) != 1) {
        return false;
    }
    return mark.CsVal == m_digest && mark.CsNa == QString::number(m_db->Connection()->SchemaVersion());
}

void SchemaCheckMark::Set()
{
    if (!SessionOf(m_db)) {
        return;
    }
    ParamRec mark;
    mark.Set(ParamCode::VersionStamp, m_number, QString::number(m_db->Connection()->SchemaVersion()), m_digest);
    ParamRec params(m_db);
    // Replaces the row as one step, so a failed insert does not lose the earlier mark.
    RunInTransaction(m_db, [&] {
        params.Delete(ParamCode::VersionStamp, m_number);
        params.Insert(mark);
    });
}
