/*
 * Holds one JetConnection and passes work to it, throwing 3219 where a call needs an open file and
 * there is none. Open, Create and TakeOver attach the database to its workspace with no
 * transaction level joined, and Close detaches it before the connection goes. Transactions belong
 * to the workspace: Execute joins the one under way before it runs a statement, and m_joinedLevel
 * then makes calls such as TakeOver, StandAside and NewPassword refuse.
 */
#include "platform/jet/CDaoDatabase.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/StatementHook.h"

#include <sqlcipher/sqlite3.h>

namespace {

// The search ignores case and the rest is taken whole: ";PWD=ab;c" gives "ab;c", semicolon
// included. Without "pwd=" the password is a null string.
QString PasswordOf(const QString& connect)
{
    const qsizetype at = connect.indexOf(QLatin1String("pwd="), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : connect.mid(at + 4);
}

} // namespace

CDaoDatabase::CDaoDatabase() : m_pWorkspace(&CDaoWorkspace::Default()) {}

CDaoDatabase::~CDaoDatabase()
{
    Close();
}

long long CDaoDatabase::KeyDerivations()
{
    return JetConnection::KeyDerivations();
}

void CDaoDatabase::PrepareKey(const QString& path, const QString& password)
{
    JetConnection::PrepareKey(path, password);
}

// Throws instead of returning null, so destructors that restore a setting ask IsOpen first.
JetConnection* CDaoDatabase::Connection() const
{
    Require();
    return m_connection.get();
}

void CDaoDatabase::Require() const
{
    if (!m_connection) {
        throw CDaoException(3219);
    }
}

void CDaoDatabase::Open(const QString& path, bool exclusive, bool readOnly, const QString& connect)
{
    if (m_connection) {
        throw CDaoException(3219);
    }
    // If this throws, m_connection stays null and nothing was attached, so Open can be tried
    // again.
    m_connection = JetConnection::Open(path, exclusive, readOnly, PasswordOf(connect));
    m_joinedLevel = 0;
    m_pWorkspace->Attach(this);
}

void CDaoDatabase::Create(const QString& path, const QString& locale, int options)
{
    Q_UNUSED(locale); // texts always compare in the engine's general order
    Q_UNUSED(options);
    if (m_connection) {
        throw CDaoException(3219);
    }
    m_connection = JetConnection::Create(path);
    m_joinedLevel = 0;
    m_pWorkspace->Attach(this);
}

void CDaoDatabase::Close()
{
    // Makes a second Close harmless, as when the destructor follows an explicit one.
    if (!m_connection) {
        return;
    }
    m_pWorkspace->Detach(this);
    m_connection.reset(); // an unfinished transaction of this file is rolled back
    m_joinedLevel = 0;
}

void CDaoDatabase::TakeOver(CDaoDatabase& other)
{
    if (other.m_connection) {
        other.m_connection->EndReadTogether();
    }
    // SQLite's autocommit is off between BEGIN and COMMIT, so the last test also catches a
    // transaction that m_joinedLevel does not count. Passing this database itself is refused too:
    // by the first test when it is open, by the second when it is closed.
    if (m_connection || !other.m_connection || other.m_joinedLevel > 0 ||
        !sqlite3_get_autocommit(other.m_connection->Handle())) {
        throw CDaoException(3219);
    }
    other.m_pWorkspace->Detach(&other);
    // Only the pointer moves; the JetConnection object keeps its address, and other is left with
    // null, which is its closed state.
    m_connection = std::move(other.m_connection);
    other.m_joinedLevel = 0;
    m_joinedLevel = 0;
    m_pWorkspace->Attach(this);
}

void CDaoDatabase::StandAside()
{
    if (!m_connection || m_joinedLevel > 0) {
        throw CDaoException(3219);
    }
    m_connection->StandAside();
}

bool CDaoDatabase::Rejoin()
{
    if (!m_connection) {
        return false;
    }
    if (!m_connection->Rejoin()) {
        Close();
        return false;
    }
    return true;
}

bool CDaoDatabase::IsOpen() const
{
    return m_connection != nullptr;
}

QString CDaoDatabase::GetName() const
{
    return m_connection ? m_connection->Path() : QString();
}

bool CDaoDatabase::InTransaction() const
{
    return m_connection && m_joinedLevel > 0;
}

QByteArray CDaoDatabase::FileIdentity() const
{
    return m_connection ? m_connection->Salt() : QByteArray();
}

bool CDaoDatabase::IsStillAtItsPath() const
{
    return m_connection && m_connection->FileStillHere();
}

void CDaoDatabase::SetMovedNote(const QString& note)
{
    if (m_connection) {
        m_connection->SetMovedNote(note);
    }
}

// False for a closed database too, so false alone does not mean a read-only open.
bool CDaoDatabase::CanUpdate() const
{
    return m_connection && !m_connection->ReadOnly();
}

bool CDaoDatabase::IsExclusive() const
{
    return m_connection && m_connection->Exclusive();
}

void CDaoDatabase::Execute(const QString& sql, int options)
{
    Execute(sql, options, {});
}

void CDaoDatabase::Execute(const QString& sql, int options, const JetParams& params)
{
    Require();
    // Cleared first, so that a data error swallowed below leaves 0 and not the count of an earlier
    // statement.
    m_recordsAffected = 0;
    // Joining stands outside the try, so its failure reaches the caller whatever the options.
    m_pWorkspace->Join(this);
    try {
        RunStatementHook(sql);
        m_recordsAffected = m_connection->Execute(sql, params, m_joinedLevel > 0);
    } catch (const CDaoException& e) {
        // Without dbFailOnError a duplicate (3022) ends here quietly, while a missing parameter
        // (3061) is still thrown. The same holds for an exception from the statement hook.
        if ((options & dbFailOnError) || !e.IsDataError()) {
            throw;
        }
    }
}

// Unlike Execute, this neither joins the workspace's transaction nor calls the statement hook
// here, and the affected count stays as it was.
bool CDaoDatabase::QueryFirstValue(const QString& sql, const JetParams& params, const QString& column, QVariant& value)
{
    Require();
    return m_connection->QueryFirst(sql, params, column, value);
}

int CDaoDatabase::GetRecordsAffected() const
{
    return m_recordsAffected;
}

void CDaoDatabase::NewPassword(const QString& oldPassword, const QString& newPassword)
{
    Require();
    // Tested before the passwords are looked at, so within a joined transaction the answer is 3219
    // even for a wrong old password.
    if (m_joinedLevel > 0) {
        throw CDaoException(3219);
    }
    m_connection->NewPassword(oldPassword, newPassword);
}

bool CDaoDatabase::HasPassword(const QString& password) const
{
    return m_connection && m_connection->KeyedWith(password);
}

int CDaoDatabase::GetTableDefCount()
{
    Require();
    return int(m_connection->Tables().size());
}

void CDaoDatabase::GetTableDefInfo(int index, CDaoTableDefInfo& info, bool withRecordCount)
{
    Require();
    // The list is fetched anew on each call, so an index is good only while no table is added or
    // dropped; valid ones run from 0 to GetTableDefCount() - 1.
    const std::vector<const JetTable*> tables = m_connection->Tables();
    if (index < 0 || index >= int(tables.size())) {
        throw CDaoException(3265);
    }
    const JetTable& t = *tables[size_t(index)];
    info.m_strName = t.name;
    info.m_lAttributes = t.system ? dbSystemObject : 0;
    info.m_bUpdatable = !t.system;
    // -1 means the count was not asked for, as distinct from 0 for an empty table.
    info.m_lRecordCount = withRecordCount ? m_connection->RecordCount(t.name) : -1;
}

// Needs no open file here: the level begins in the workspace, and this file joins it at its next
// Execute.
void CDaoDatabase::BeginTrans()
{
    m_pWorkspace->BeginTrans();
}

void CDaoDatabase::CommitTrans()
{
    m_pWorkspace->CommitTrans();
}

void CDaoDatabase::Rollback()
{
    m_pWorkspace->Rollback();
}
