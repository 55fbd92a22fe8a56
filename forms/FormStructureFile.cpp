/*
 * Moves stored forms between databases and packs them into a backup archive by way of a temporary
 * database. An export runs Create, CopyFormsFrom and SaveArchive; an import runs Create and
 * LoadArchive, after which the forms can be read from Database(). Create must have succeeded
 * first, because the later steps use m_db without testing it. A step that returns false leaves its
 * texts in m_messages, and the next such step clears them, so the caller has to fetch them in
 * between.
 */
#include "forms/FormStructureFile.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/SystemFolders.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxMDBBak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

bool StoredForm::Read(CDaoDatabase* db, int flag, int form)
{
    m_definition = FormDefinition(db, flag, form);
    if (m_definition.LoadForm() == 0) {
        return false;
    }
    m_print.Load(db, flag, QString::number(form));
    return true;
}

void StoredForm::Write(CDaoDatabase* db, int form) const
{
    // The keys are changed on a copy, so the object keeps its own. The template number stays and
    // the form number may differ: form 3 written as 7 stores the layout under 7 and the print
    // settings under "7".
    FormDefinition def = m_definition;
    def.SetKeys(db, m_definition.nFlag, form);
    RunInTransaction(db, [&] {
        def.SaveForm();
        m_print.Save(db, def.nFlag, QString::number(form));
    });
}

void StoredForm::Replace(CDaoDatabase* db, int form) const
{
    // Write starts RunInTransaction again inside this one, so the helper has to allow nesting. The
    // delete uses the same template number that Write stores under.
    RunInTransaction(db, [&] {
        FormDefinition::DeleteForm(m_definition.nFlag, form, db);
        Write(db, form);
    });
}

FormStructureFile::FormStructureFile(std::function<void(CDaoDatabase*)> createTables, Identity identity)
    : m_createTables(std::move(createTables))
    , m_identity(std::move(identity))
{
}

FormStructureFile::~FormStructureFile()
{
    Remove();
}

bool FormStructureFile::Remove()
{
    m_messages.clear();
    if (m_db) {
        m_db->Close();
        m_db.reset();
    }
    // The path is given up before the delete is tried, so a second call, such as the destructor's
    // after an explicit Remove, returns true without another attempt.
    const QString path = std::exchange(m_path, QString());
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path)) {
        return Tell({QStringLiteral("删除临时数据库“%1”失败！").arg(path), fw::MB_ICONERROR});
    }
    return true;
}

bool FormStructureFile::Tell(const UserMessage& message)
{
    if (!message.IsEmpty()) {
        m_messages.append(message);
    }
    return false;
}

QString FormStructureFile::TemporaryPath(const QString& dataFileExt)
{
    return QStringLiteral("%1/FormTemplMDB.%2").arg(UserScratchFolder(), dataFileExt + QStringLiteral("tmp"));
}

bool FormStructureFile::Create(const QString& path)
{
    m_messages.clear();
    // Set before anything can fail, so that Remove also finds a half-made file.
    m_path = path;
    if (QFileInfo::exists(path)) {
        QFile::remove(path);   // left by an export that was cut off
    }
    auto db = std::make_unique<CDaoDatabase>();
    bool made = false;
    try {
        made = CreateDatabase(db.get(), path);
        if (made) {
            if (m_createTables) {
                m_createTables(db.get());
            }
            db->Close();
            made = OpenDatabase(db.get(), path);
        }
    } catch (const CDaoException&) {
        made = false;
    }
    if (!made) {
        return Tell({QStringLiteral("建立临时数据库“%1”失败！").arg(path), fw::MB_ICONERROR});
    }
    m_db = std::move(db);
    return true;
}

int FormStructureFile::CopyFormsFrom(CDaoDatabase* yearDb, const QList<QPair<int, int>>& keys)
{
    int copied = 0;
    // Each form is written in a transaction of its own and keeps its number. A key that occurs
    // twice is written and counted twice.
    for (const auto& [flag, form] : keys) {
        StoredForm stored;
        if (!stored.Read(yearDb, flag, form)) {
            continue;
        }
        stored.Write(m_db.get(), form);
        ++copied;
    }
    return copied;
}

namespace {

BackupIdentity ToBackupIdentity(const FormStructureFile::Identity& id)
{
    BackupIdentity out;
    out.productId = id.productId;
    out.year = id.year;
    out.unitName = id.unitName;
    out.operatorName = id.operatorName;
    out.operatorNo = id.operatorNo;
    return out;
}

} // namespace

bool FormStructureFile::SaveArchive(const QString& path)
{
    m_messages.clear();
    CLxMDBBak archive(m_db.get(), ToBackupIdentity(m_identity));
    archive.m_createTables = m_createTables;
    // The file names its scratch database, not a folder of this machine.
    archive.m_filePath = QFileInfo(m_path).fileName();
    if (!archive.SaveToFile(path)) {
        return Tell(archive.Message());
    }
    return true;
}

bool FormStructureFile::LoadArchive(const QString& path)
{
    m_messages.clear();
    CLxMDBBak archive(m_db.get(), ToBackupIdentity(m_identity));
    archive.m_createTables = m_createTables;
    {
        // Opened only to tell a file that cannot be read from one of the wrong kind; the block
        // closes it before the archive gets the path.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return Tell({QStringLiteral("打开文档失败。"), fw::MB_ICONEXCLAMATION});
        }
    }
    // The header names the product and year the file was made for.
    if (!archive.LoadFromFile(path, CLxMDBBak::Describe)) {
        Tell(archive.Message());
        return Tell({QStringLiteral("文件“%1”不是本系统本年度的文档结构文件，不能载入！").arg(path), fw::MB_ICONERROR});
    }
    archive.m_ask = m_ask;
    if (!archive.LoadFromFile(path, CLxMDBBak::Restore)) {
        Tell(archive.Message());
        // A restore that did not finish may have left the database closed.
        if (!m_db->IsOpen()) {
            OpenDatabase(m_db.get(), m_path);
        }
        return false;
    }
    // The check needs the restored tables, so foreign data is already in the database here and a
    // refusal has to empty the form tables again.
    if (!HoldsOnlyForms()) {
        Tell({QStringLiteral("文档结构文件“%1”中含有文档结构以外的数据，不能载入！").arg(path), fw::MB_ICONERROR});
        for (const char* table : {"LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote"}) {
            m_db->Execute(QStringLiteral("Delete From ") + QLatin1String(table), dbFailOnError);
        }
        return false;
    }
    return true;
}

bool FormStructureFile::IsFormTable(const QString& table)
{
    // HoldsOnlyForms wants a table missing from this list to be empty, apart from the settings
    // table, so a new table of form data has to be added here or archives with rows in it are
    // refused.
    for (const char* name :
         {"LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote", "LXPAGESET", "LXFONT", "FIELDWIDTH"}) {
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Operators, passwords, rights and every other table stay empty in a
// structure file; the settings table holds only the version stamp.
bool FormStructureFile::HoldsOnlyForms()
{
    CLxMDBBak archive(m_db.get(), ToBackupIdentity(m_identity));
    QStringList tables;
    archive.GetTableList(tables);
    for (const QString& table : tables) {
        if (IsFormTable(table)) {
            continue;
        }
        const RecordTable<ParamRec>& params = ParamRec::Table();
        if (table.compare(params->Name(), Qt::CaseInsensitive) == 0) {
            // Counts the rows whose CS is not the version stamp: the stamp alone gives 0 and
            // passes, the stamp and one more setting give 1 and refuse the file.
            if (params->Count(m_db.get(), Condition::NotEquals(QStringLiteral("CS"), ParamCode::VersionStamp)) != 0) {
                return false;
            }
            continue;
        }
        if (SelectLong(m_db.get(), QStringLiteral("SELECT Count(*) FROM ") + SqlName(table)) != 0) {
            return false;
        }
    }
    return true;
}
