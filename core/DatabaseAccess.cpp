/*
 * Opens, creates and re-keys the program's Jet databases, answers one-value queries and schema
 * questions, and copies rows between databases. One process-wide password list feeds the opening
 * functions: they try its entries in order through TryOpen, which turns an engine exception into
 * false, and the first entry is the standard password that new and re-keyed files receive.
 * Settings are therefore to be loaded or set before the first open. The one-value queries share
 * SelectOne, and the row copy uses them for its key check. A copy works inside a transaction on
 * the destination and reports failure as false or as a message text, though some exceptions pass
 * through to the caller.
 */
#include "core/DatabaseAccess.h"

#include "core/CRegistryKey.h"
#include "core/DbTransaction.h"
#include "core/KeptTables.h"
#include "core/LX_Dbset.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/SqlQuote.h"

#include <QFileInfo>

#include <optional>

namespace {

// The built-in defaults of the installation setting.
DbPasswordSettings& Settings()
{
    // Built on the first call and shared by every function here, so a change made through
    // SetDbPasswordSettings or LoadDbPasswordSettings applies to the next open, not to connections
    // already made.
    static DbPasswordSettings settings{{QStringLiteral("qrl-std-1127"), QStringLiteral("qrl-alt-0415")},
                                       QStringLiteral("qrl-old-9806")};
    return settings;
}

QString Connect(const QString& password)
{
    // An empty password still yields ";pwd=", which is how a file without a password is opened.
    return QStringLiteral(";pwd=") + password;
}

// The engine's error of a password that does not fit the file.
constexpr int kWrongPassword = 3031;

// One attempt with one password. Across several attempts on the same error object, the first
// failure is recorded and a wrong-password error gives way to a later different one, never the
// reverse: after 3031 and then another code, the other code stays even if 3031 follows.
bool TryOpen(CDaoDatabase* db, const QString& path, bool exclusive, const QString& password,
             DbOpenError* error = nullptr, bool readOnly = false)
{
    try {
        db->Open(path, exclusive, readOnly, Connect(password));
        return true;
    } catch (const CDaoException& e) {
        // Any other reason tells more than a password that does not fit.
        if (error && (error->code == 0 || (error->code == kWrongPassword && e.ErrorCode() != kWrongPassword))) {
            error->code = e.ErrorCode();
            error->text = e.GetErrorMessage();
        }
        return false;
    }
}

// The first row's "Expr1000" read as an LX_Dbset field of that kind reads it.
template <typename T>
T SelectOne(CDaoDatabase* db, const QString& sql, const JetParams& params)
{
    // A null database throws instead of returning a default, so it can't be mistaken for a query
    // that found nothing.
    if (!db) {
        throw CDaoException(3219);
    }
    QVariant value;
    // Jet gives the name Expr1000 to the first unnamed expression column, so the statement should
    // leave its expression without an alias. No row gives 0, 0.0 or an empty text, which the
    // caller can't tell from a stored value of that kind.
    if (!db->QueryFirstValue(sql, params, QStringLiteral("Expr1000"), value)) {
        return T();
    }
    if constexpr (std::is_same_v<T, int>) {
        return DaoLongOf(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return DaoDoubleOf(value);
    } else {
        QString text = DaoTextOf(value);
        LX_Dbset::TrimFetchedText(text);
        return text;
    }
}

} // namespace

void SetDbPasswordSettings(const DbPasswordSettings& settings)
{
    Settings() = settings;
}

// Overrides the current settings with the registry's values. A value that is missing or empty
// leaves the current one in place, so a partly filled key is enough.
void LoadDbPasswordSettings()
{
    const QString key = QStringLiteral("Software\\DuVoru\\Quorel");
    CRegistryKey registry;
    auto read = [&](const char* name, QString& target) {
        QString value;
        registry.ReadString(RegistryRoot::LocalMachine, key, QString::fromLatin1(name), value);
        if (!value.isEmpty()) {
            target = value;
        }
    };
    DbPasswordSettings& settings = Settings();
    // The two reads below take references to entries 0 and 1, so the list must hold both first.
    // Entries beyond the second are kept and still tried when opening.
    while (settings.passwords.size() < 2) {
        settings.passwords.append(QString());
    }
    read("DbPassword1", settings.passwords[0]);
    read("DbPassword2", settings.passwords[1]);
    read("DbLegacyPassword", settings.legacyPassword);
}

// Hands out a copy in the order of trying and returns its length.
int BuildPasswordList(QStringList& out)
{
    out = Settings().passwords;
    return int(out.size());
}

// An empty list gives an empty text here, not an out-of-range access.
QString StandardPasswordText()
{
    return Settings().passwords.value(0);
}

bool OpenDatabase(CDaoDatabase* db, const QString& path)
{
    return OpenDatabase(db, path, nullptr);
}

// Tries the listed passwords in turn for shared, writable access and stops at the first that fits.
// On failure the error holds the most telling reason that TryOpen met.
bool OpenDatabase(CDaoDatabase* db, const QString& path, DbOpenError* error)
{
    if (error) {
        *error = DbOpenError();
    }
    // An open database counts as success whatever path is passed. To move to another file the
    // caller must close it first.
    if (db->IsOpen()) {
        return true;
    }
    QStringList passwords;
    BuildPasswordList(passwords);
    for (const QString& password : passwords) {
        if (TryOpen(db, path, false, password, error)) {
            // An earlier password may have left its error behind; success clears it.
            if (error) {
                *error = DbOpenError();
            }
            return true;
        }
    }
    return false;
}

bool OpenDatabaseReadOnly(CDaoDatabase* db, const QString& path)
{
    return OpenDatabaseReadOnly(db, path, nullptr);
}

// Same search and error rules as OpenDatabase. A connection that is already open is accepted as it
// is, even if it was opened for writing.
bool OpenDatabaseReadOnly(CDaoDatabase* db, const QString& path, DbOpenError* error)
{
    if (error) {
        *error = DbOpenError();
    }
    if (db->IsOpen()) {
        return true;
    }
    QStringList passwords;
    BuildPasswordList(passwords);
    for (const QString& password : passwords) {
        if (TryOpen(db, path, false, password, error, true)) {
            if (error) {
                *error = DbOpenError();
            }
            return true;
        }
    }
    return false;
}

// An open connection isn't upgraded: the answer is only whether it is exclusive already. A caller
// holding a shared one has to close it before asking.
bool OpenDatabaseExclusive(CDaoDatabase* db, const QString& path)
{
    if (db->IsOpen()) {
        return db->IsExclusive();
    }
    QStringList passwords;
    BuildPasswordList(passwords);
    for (const QString& password : passwords) {
        if (TryOpen(db, path, true, password)) {
            return true;
        }
    }
    return false;
}

void PrepareDatabaseKey(const QString& path)
{
    CDaoDatabase::PrepareKey(path, StandardPasswordText());
}

// Closes and opens the same file again in shared mode, which also ends an exclusive hold. The path
// is read while the connection is still open. A false result after the close leaves the database
// closed.
bool ReopenDatabase(CDaoDatabase* db)
{
    if (!db->IsOpen()) {
        return false;
    }
    const QString path = db->GetName();
    db->Close();
    return OpenDatabase(db, path);
}

// The file is created without a password and given the standard one afterwards, hence the empty
// old password. Whatever the object had open before is closed first.
bool CreateDatabase(CDaoDatabase* db, const QString& path)
{
    db->Close();
    try {
        db->Create(path, QString::fromLatin1(dbLangGeneral), 0);
    } catch (const CDaoException&) {
        return false;
    }
    return ChangeDatabasePassword(db, QString(), StandardPasswordText());
}

bool CreateUnprotectedDatabase(CDaoDatabase* db, const QString& path)
{
    db->Close();
    try {
        db->Create(path, QString::fromLatin1(dbLangGeneral), 0);
    } catch (const CDaoException&) {
        return false;
    }
    return true;
}

// Tries the empty password first and then the normal list, so a file that has since been given a
// password opens too.
bool OpenUnprotectedDatabase(CDaoDatabase* db, const QString& path)
{
    if (db->IsOpen()) {
        return true;
    }
    return TryOpen(db, path, false, QString()) || OpenDatabase(db, path);
}

bool ChangeDatabasePassword(CDaoDatabase* db, const QString& oldPassword, const QString& newPassword)
{
    try {
        db->NewPassword(oldPassword, newPassword);
        return true;
    } catch (const CDaoException&) {
        return false;
    }
}

QString NotTheLoggedFileText(const QString& path)
{
    return QStringLiteral("数据文件“%1”已不是登录时打开的那个文件：它已被移走，或已被另一个文件替换。"
                          "请重新登录（文件 › 操作环境注册）。")
        .arg(path);
}

// A null or closed database counts as not in place. The message names the file the connection has
// open, and the passed path is used only when there is no such connection.
bool IsLoggedFileInPlace(const CDaoDatabase* db, const QString& path, UserMessage* why)
{
    if (db && db->IsOpen() && db->IsStillAtItsPath()) {
        return true;
    }
    if (why) {
        *why = {NotTheLoggedFileText(db && db->IsOpen() ? db->GetName() : path), fw::MB_ICONWARNING};
    }
    return false;
}

// Brings the open file to the standard password and leaves it open in shared mode. It closes the
// connection, finds a password that opens the file exclusively, changes it, then reopens. A
// connection must be open on entry.
bool OpenAndRekeyDatabase(CDaoDatabase* db)
{
    if (!db->IsOpen()) {
        return false;
    }
    const QString standard = StandardPasswordText();
    // A connection keyed with the standard password already is kept as it
    // is: no key need be derived for the passwords tried before it, nor the
    // file opened once more.
    if (!standard.isEmpty() && db->HasPassword(standard)) {
        return true;
    }
    // Only the file it has open is re-keyed, never one put at its path since.
    if (!IsLoggedFileInPlace(db, db->GetName())) {
        return false;
    }
    // Both are taken before the close, because the identity is what proves below that the reopened
    // file is the same one.
    const QString path = db->GetName();
    const QByteArray identity = db->FileIdentity();
    db->Close();
    // The legacy password goes first, so index 0 means the legacy candidate in the loop below.
    QStringList candidates{Settings().legacyPassword};
    candidates += Settings().passwords;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (!TryOpen(db, path, true, candidates[i])) {
            continue;
        }
        // Checked before any password is changed: another file may have taken the path between the
        // close and this open.
        if (db->FileIdentity() != identity) {
            db->Close();
            return false;
        }
        // The file already has the right password and needs no change, only the step back from
        // exclusive to shared.
        if (candidates[i] == standard) {
            return ReopenDatabase(db);
        }
        // The legacy candidate stands for a file without password; a file that
        // really carries the legacy password is re-keyed from it as well.
        bool changed = ChangeDatabasePassword(db, i == 0 ? QString() : candidates[i], standard);
        // For index 0 the change was first tried from an empty old password; this second try names
        // the legacy password itself.
        if (!changed && i == 0) {
            changed = ChangeDatabasePassword(db, candidates[i], standard);
        }
        if (!changed) {
            return false;
        }
        return ReopenDatabase(db);
    }
    // Reached when no candidate opened the file exclusively, for instance because another user has
    // it open. Shared access then succeeds only if the file already carries the standard password.
    return TryOpen(db, path, false, standard);
}

int SelectLong(CDaoDatabase* db, const QString& sql)
{
    return SelectOne<int>(db, sql, {});
}

int SelectLong(CDaoDatabase* db, const QString& sql, const JetParams& params)
{
    return SelectOne<int>(db, sql, params);
}

double SelectDouble(CDaoDatabase* db, const QString& sql)
{
    return SelectOne<double>(db, sql, {});
}

double SelectDouble(CDaoDatabase* db, const QString& sql, const JetParams& params)
{
    return SelectOne<double>(db, sql, params);
}

QString SelectText(CDaoDatabase* db, const QString& sql)
{
    return SelectOne<QString>(db, sql, {});
}

QString SelectText(CDaoDatabase* db, const QString& sql, const JetParams& params)
{
    return SelectOne<QString>(db, sql, params);
}

// Names are compared without regard to letter case. An exception from opening the table definition
// goes to the caller instead of becoming false.
bool FieldExists(CDaoDatabase* db, const QString& table, const QString& column)
{
    CDaoTableDef def(db);
    def.Open(table);
    CDaoFieldInfo info;
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        def.GetFieldInfo(i, info);
        if (info.m_strName.compare(column, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool TableExists(CDaoDatabase* db, const QString& table)
{
    // Asked by name: walking the table list would read every table's columns.
    if (JetConnection* c = db->IsOpen() ? db->Connection() : nullptr) {
        return c->HasTable(table);
    }
    // Without a connection object to ask, the table list is walked; an exception raised there
    // reaches the caller.
    CDaoTableDefInfo info;
    const int count = db->GetTableDefCount();
    for (int i = 0; i < count; ++i) {
        db->GetTableDefInfo(i, info);
        if (info.m_strName.compare(table, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool IndexExists(CDaoDatabase* db, const QString& table, const QString& index)
{
    CDaoTableDef def(db);
    def.Open(table);
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo info;
        def.GetIndexInfo(i, info);
        if (info.m_strName.compare(index, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

namespace {

// A copy's failure that the caller sees as FALSE, as opposed to a failure of
// the key query, which reaches the caller.
struct CopyFailed {};

// Copies the rows of one table, leaving out those whose key values the destination already holds.
// Existing destination rows are neither changed nor removed. The transaction belongs to the
// caller, so a failure halfway is simply thrown.
void CopyRows(CDaoDatabase* source, CDaoDatabase* destination, const QString& table, CopyProgress* progress,
              const QStringList& keyNames)
{
    QStringList longs;
    QStringList doubles;
    QStringList texts;
    try {
        CDaoTableDef def(source);
        def.Open(table);
        CDaoFieldInfo info;
        for (int i = 0; i < def.GetFieldCount(); ++i) {
            def.GetFieldInfo(i, info);
            if (info.m_nType == dbInteger || info.m_nType == dbLong) {
                longs << info.m_strName;
            } else if (info.m_nType == dbDouble) {
                doubles << info.m_strName;
            } else if (info.m_nType == dbText) {
                texts << info.m_strName;
            } else {
                // One column of another type fails the whole table before a row is written, rather
                // than copying rows with that column missing.
                throw CopyFailed{};
            }
        }
    } catch (const CDaoException&) {
        throw CopyFailed{};
    }
    // This order serves the select, the insert and the values alike, so value i always belongs to
    // mark i. With a long ID, a double AMT and a text KNO as key, the list is ID, AMT, KNO, the
    // marks are "?,?,?", the condition is KNO=? and keys holds 2.
    const QStringList columns = longs + doubles + texts;
    QString list;
    QString marks;
    QString conditions;
    QList<int> keys;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        list += (i ? QStringLiteral(",") : QString()) + SqlName(columns[i]);
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        // Conditions follow the column order, not the order of keyNames, and keys records the same
        // order for binding. The break keeps a repeated key name from adding its condition twice;
        // a name that matches no column adds none.
        for (const QString& key : keyNames) {
            if (key.compare(columns[i], Qt::CaseInsensitive) == 0) {
                conditions += (keys.isEmpty() ? QString() : QStringLiteral(" And ")) + SqlName(columns[i]) +
                              QStringLiteral("=?");
                keys << int(i);
                break;
            }
        }
    }
    const QString name = SqlName(table);
    const QString select = QStringLiteral("Select ") + list + QStringLiteral(" From ") + name;
    const QString insert = QStringLiteral("Insert Into ") + name + QLatin1Char('(') + list + QStringLiteral(") Values(") +
                           marks + QLatin1Char(')');
    // Without keys this text ends in a bare "Where", so it may run only when keys isn't empty.
    const QString exists = QStringLiteral("Select Count(*) From ") + name + QStringLiteral(" Where ") + conditions;
    CDaoRecordset rows(source);
    try {
        rows.Open(dbOpenDynaset, select);
    } catch (const CDaoException&) {
        throw CopyFailed{};
    }
    while (!rows.IsEOF()) {
        JetParams values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            values << rows.GetFieldValue(int(i));
        }
        JetParams keyValues;
        QString keyText;
        for (int i : keys) {
            keyValues << values[i];
            keyText += values[i].toString() + QStringLiteral("  ");
        }
        // Progress is reported for each source row before it is checked, so skipped rows count as
        // well. Without keys the text is empty.
        if (progress) {
            progress->Step(keyText);
        }
        // The empty test must come first, since it keeps the incomplete statement from running.
        // Without keys each row is inserted unchecked.
        if (keys.isEmpty() || SelectLong(destination, exists, keyValues) == 0) {
            try {
                destination->Execute(insert, dbFailOnError, values);
            } catch (const CDaoException&) {
                throw CopyFailed{};
            }
        }
        rows.MoveNext();
    }
}

} // namespace

// Both databases must already have the table. Only the first nKeys names act as keys, and 0 means
// none.
bool CopyTableRows(CDaoDatabase* source, CDaoDatabase* destination, const QString& table, CopyProgress* progress,
                   int nKeys, const QStringList& keyNames)
{
    try {
        if (!TableExists(source, table) || !TableExists(destination, table)) {
            return false;
        }
    } catch (const CDaoException&) {
        return false;
    }
    // The optional lets the constructor's exception be caught on its own while the transaction
    // lives on past that block.
    std::optional<DbTransaction> transaction;
    try {
        transaction.emplace(destination);
    } catch (const CDaoException&) {
        return false;
    }
    // Any other failure (the key query failed) goes on to the caller.
    try {
        CopyRows(source, destination, table, progress, keyNames.mid(0, nKeys));
    } catch (const CopyFailed&) {
        return false;
    }
    try {
        transaction->Commit();
    } catch (const CDaoException&) {
        return false; // the file refused the commit; nothing of the copy stays
    }
    return true;
}

QString CopyDatabaseRows(const QString& sourcePath, const QString& destinationPath)
{
    CDaoDatabase source;
    if (!OpenDatabase(&source, sourcePath)) {
        return QStringLiteral("打开 “") + sourcePath + QStringLiteral("” 失败！");
    }
    // Checked before opening so that a missing destination gets its own message.
    if (!QFileInfo::exists(destinationPath)) {
        return QStringLiteral("“") + destinationPath + QStringLiteral("” 不存在！");
    }
    CDaoDatabase destination;
    if (!OpenDatabase(&destination, destinationPath)) {
        return QStringLiteral("打开 “") + destinationPath + QStringLiteral("” 失败！");
    }
    return CopyDatabaseRows(&source, &destination);
}

// Copies the tables under one outer transaction that is committed only after the last table and
// the rebuild. An empty result means success; otherwise it is the message to show.
QString CopyDatabaseRows(CDaoDatabase* source, CDaoDatabase* destination)
{
    QString table;
    std::optional<DbTransaction> transaction;
    try {
        transaction.emplace(destination);
    } catch (const CDaoException&) {
        return QStringLiteral("拷贝表 “") + table + QStringLiteral("” 失败！");
    }
    try {
        CDaoTableDefInfo info;
        const int count = source->GetTableDefCount();
        // Kept tables are made again from the copied rows, in one pass.
        SuspendKeptTables(destination);
        for (int i = 0; i < count; ++i) {
            source->GetTableDefInfo(i, info);
            // Either attribute bit is enough to skip a table. Kept tables are skipped because they
            // are rebuilt below.
            if (!info.m_bUpdatable || (info.m_lAttributes & int(0x80000002u)) || IsKeptTable(info.m_strName)) {
                continue;
            }
            table = info.m_strName;
            // With no keys, rows are added to those already there, and a row the engine refuses,
            // such as a duplicate in a unique index, ends the whole copy. A table missing from the
            // destination does so too.
            if (!CopyTableRows(source, destination, table, nullptr, 0, {})) {
                return QStringLiteral("拷贝表 “") + table + QStringLiteral("” 失败！");
            }
        }
        // From here on a failure belongs to the rebuild or the commit, so the message must not
        // name the last table copied.
        table.clear();
        RebuildKeptTables(destination);
        transaction->Commit();
    } catch (const CDaoException&) {
        return QStringLiteral("拷贝表 “") + table + QStringLiteral("” 失败！");
    }
    return {};
}
