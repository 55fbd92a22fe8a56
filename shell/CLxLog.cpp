#include "shell/CLxLog.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SortOrder.h"
#include "core/SystemHelpers.h"
#include "core/TableDeclaration.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ProcessExit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "shell/SharedFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

namespace {

const int kNoteBytes = CLxLog::kNoteBytes;
// Attempts at a free task number before giving up on a file that others
// keep writing to.
const int kTaskNumberAttempts = 100;
const int kLockedByOther = 3260;
const int kHeldAlone = 3045;

// The switch, the log database and the session of the running application.
bool LogOn()
{
    CLxApp* app = GetApp();
    return app && app->IsLogOn();
}

CDaoDatabase* LogDatabase()
{
    CLxApp* app = GetApp();
    return app ? &app->GetLogDatabase() : nullptr;
}

QString CurrentOperatorText()
{
    COperEnv* session = CurrentSession();
    return session ? session->GetOperatorText() : QString();
}

QString EndText(const QString& operatorText)
{
    return QStringLiteral("操作员：") + operatorText + QStringLiteral(" 结束工作");
}

// Reads every row of a query, with its long and text columns bound by name
// (a computed column by its alias).
void ReadRows(CDaoDatabase* db, const QString& sql, const QStringList& longNames, const QStringList& textNames,
              const std::function<void(LX_Dbset&)>& row, const JetParams& params = {})
{
    LX_Dbset set(int(longNames.size()), 0, int(textNames.size()), db);
    set.m_longNames = longNames;
    set.m_textNames = textNames;
    set.Open(dbOpenDynaset, sql, 0, params);
    while (!set.IsEOF()) {
        row(set);
        set.MoveNext();
    }
}

// The row of the year file's owed list that holds exactly these values.
Condition SameOwedRow(const QVariantList& row)
{
    Condition same;
    const QList<ColumnDeclaration>& columns = CLxLog::OwedTable().Columns();
    for (int i = 0; i < columns.size(); ++i) {
        same = same && Condition::Equals(columns[i].name, row.value(i));
    }
    return same;
}

// The names of a task's texts, as the selects below alias them.
QStringList TaskTextNames()
{
    return {QStringLiteral("sT1"), QStringLiteral("sT2"), QStringLiteral("sComputer"), QStringLiteral("sUser")};
}

} // namespace

CLxLog::CLxLog(int code, const QString& text)
{
    WriteEntry(code, text);
}

CLxLog::CLxLog(int module, int code, const QString& text)
{
    WriteEntry(module * 100 + code, text);
}

QString CLxLog::GetLogTime()
{
    return NowText(QStringLiteral("%Y%m%d%H%M%S"));
}

QString CLxLog::BuildLogPath()
{
    CLxApp* app = GetApp();
    if (!app) {
        return QString();
    }
    const COperEnv& env = app->GetOperEnv();
    return env.GetFolder() + QStringLiteral("/%1_%2.slg").arg(env.GetYear()).arg(app->GetDataFileExt());
}

const QList<TableDeclaration>& CLxLog::LogTables()
{
    auto longColumn = [](const char* name) { return ColumnDeclaration{QString::fromLatin1(name), ColumnType::Long, 0}; };
    auto charColumn = [](const char* name, int width) {
        return ColumnDeclaration{QString::fromLatin1(name), ColumnType::Char, width};
    };
    static const QList<TableDeclaration> tables = {
        TableDeclaration(QStringLiteral("LxTask"), {longColumn("nTask"), longColumn("nThreadID"), charColumn("sT1", 14),
                                                    charColumn("sT2", 14), charColumn("sComputer", 240),
                                                    charColumn("sUser", 240)}),
        TableDeclaration(QStringLiteral("LxLog"), {longColumn("nTask"), charColumn("sOp", 20), charColumn("sT", 14),
                                                   longColumn("nTaskID"), charColumn("sNote", 240)}),
        TableDeclaration(QStringLiteral("LxLogOp"), {charColumn("sOp", 20)}),
    };
    return tables;
}

void CLxLog::CreateLogTables(CDaoDatabase* db)
{
    for (const TableDeclaration& table : LogTables()) {
        table.Create(db);
    }
}

bool CLxLog::OpenLogFile(QString* whyNot)
{
    CDaoDatabase* db = LogDatabase();
    if (!LogOn() || !db) {
        return false;
    }
    // A file that does not open (damaged, another password) is the audit
    // trail of this year: it is never replaced. Other users of the year file
    // share it, and one of them may be making it just now.
    const SharedFileKind logFile{[](CDaoDatabase* log, const QString& path) { return OpenDatabase(log, path); },
                                 [](CDaoDatabase* log, const QString& path) { return CreateDatabase(log, path); },
                                 [](CDaoDatabase* log) { RunInTransaction(log, [log] { CreateLogTables(log); }); }};
    DbOpenError error;
    if (OpenOrMakeSharedFile(db, BuildLogPath(), logFile, &error)) {
        return true;
    }
    if (whyNot) {
        *whyNot = error.code == kHeldAlone ? error.text : QString();
    }
    return false;
}

bool CLxLog::BeginWork(const QString& previousOperator, QString* inUse)
{
    CLxApp* app = GetApp();
    if (!app || !app->IsLogOn()) {
        return true;
    }
    // A log file another program holds alone beyond the wait is told to the
    // caller; one that does not open at all ends the program.
    QString heldBy;
    const auto open = [&] {
        if (OpenLogFile(&heldBy)) {
            return true;
        }
        if (heldBy.isEmpty() || !inUse) {
            fw::ExitProcessNow(1);
        }
        *inUse = heldBy;
        return false;
    };
    CDaoDatabase* db = &app->GetLogDatabase();
    const QString current = app->GetOperEnv().GetOperatorText();
    if (db->IsOpen()) {
        if (IsSameFile(db->GetName(), BuildLogPath())) {
            if (previousOperator == current) {
                return true;
            }
            InsertLogRow(m_nTask, previousOperator, GetLogTime(), 0, EndText(previousOperator), db);
        } else {
            EndWork(previousOperator);
            if (!open()) {
                return false;
            }
        }
    } else {
        if (!open()) {
            return false;
        }
        m_sComputer = GetComputerNameText();
        m_sUser = GetUserNameText();
        m_nThreadID = static_cast<int>(QCoreApplication::applicationPid());
        m_sT1 = GetLogTime();
        m_sT2 = m_sT1;
    }
    // The session's rows reach the disk in one commit.
    RunInTransaction(db, [&] {
        InsertTask(*this, db);
        WriteEntry(0, QStringLiteral("操作员：") + current + QStringLiteral(" 开始工作"));
        RegisterOperator(current, db);
    });
    return true;
}

void CLxLog::EndWork(const QString& operatorText)
{
    CDaoDatabase* db = LogDatabase();
    if (!db || !db->IsOpen()) {
        return;
    }
    struct CloseAtEnd {
        CDaoDatabase* db;
        ~CloseAtEnd() { db->Close(); }
    } closeAtEnd{db};

    const QString session = QStringLiteral(" Where nThreadID=? And sT1=?");
    if (SelectLong(db, QStringLiteral("Select Count(*) From LxTask") + session, {m_nThreadID, m_sT1}) > 0) {
        db->Execute(QStringLiteral("Update LxTask Set sT2=?") + session, dbFailOnError, {GetLogTime(), m_nThreadID, m_sT1});
    }
    const QString text = operatorText.isEmpty() ? CurrentOperatorText() : operatorText;
    InsertLogRow(m_nTask, text, GetLogTime(), 1, EndText(text), db);
}

void CLxLog::WriteEntry(int code, const QString& text)
{
    Write(code, text, false);
}

void CLxLog::WriteChangeEntry(int code, const QString& text)
{
    Write(code, text, true);
}

void CLxLog::Write(int code, const QString& text, bool owedMayWait)
{
    CLxApp* app = GetApp();
    if (!app) {
        return;
    }
    CDaoDatabase* log = &app->GetLogDatabase();
    if (!LogOn() || !log->IsOpen()) {
        return;
    }
    const int task = app->GetLog().m_nTask;
    const QString operatorText = app->GetOperEnv().GetOperatorText();
    const QString time = GetLogTime();
    const QString note = NoteText(code, text);
    // Kept with the change in the year file first: the year file joins the
    // transaction before the log and so commits before it.
    CDaoDatabase* year = app->GetYearDatabase();
    const bool owed = year && year->InTransaction();
    if (owed) {
        OwedTable().CreateIfMissing(year);
        year->Execute(OwedTable().InsertSql(), dbFailOnError, {task, operatorText, time, code, note});
    }
    try {
        InsertNote(task, operatorText, time, code, note, log);
    } catch (const CDaoException&) {
        if (!owed || !owedMayWait) {
            throw;
        }
    }
}

QString CLxLog::NoteText(int code, const QString& text)
{
    QString note = text.isEmpty() ? GetOperationName(code) : text;
    if (GbkLength(note) > kNoteBytes) {
        note = GbkLeft(note, kNoteBytes) + QStringLiteral("...");
    }
    return note;
}

void CLxLog::InsertLogRow(int task, const QString& operatorText, const QString& time, int code, const QString& text,
                          CDaoDatabase* db)
{
    if (!LogOn() || !db || !db->IsOpen()) {
        return;
    }
    InsertNote(task, operatorText, time, code, NoteText(code, text), db);
}

void CLxLog::InsertNote(int task, const QString& operatorText, const QString& time, int code, const QString& note,
                        CDaoDatabase* db)
{
    db->Execute(QStringLiteral("Insert Into LxLog(nTask,sOp,sT,nTaskID,sNote) Values(?,?,?,?,?)"), dbFailOnError,
                {task, operatorText, time, code, note});
}

const TableDeclaration& CLxLog::OwedTable()
{
    static const TableDeclaration table(QStringLiteral("LxLogOwed"), LogTables()[1].Columns());
    return table;
}

QVariantList CLxLog::KeepOwedEntry(CDaoDatabase* file, int code, const QString& text, bool sessionTask)
{
    CLxApp* app = GetApp();
    if (!app || !file || !LogOn() || !app->GetLogDatabase().IsOpen()) {
        return {};
    }
    const QVariantList row{sessionTask ? app->GetLog().m_nTask : 0, app->GetOperEnv().GetOperatorText(), GetLogTime(),
                           code, NoteText(code, text)};
    OwedTable().CreateIfMissing(file);
    file->Execute(OwedTable().InsertSql(), dbFailOnError, row);
    return row;
}

void CLxLog::WriteOwedEntries(CDaoDatabase* year)
{
    CDaoDatabase* log = LogDatabase();
    if (!LogOn() || !log || !log->IsOpen() || !year || !year->IsOpen()) {
        return;
    }
    const bool listed = TableExists(year, OwedTable().Name());
    ParamRec param(year);
    ParamRec legacy;
    const bool legacyOwed = param.Load(ParamCode::Switches, ParamCode::OwedLogNumber, legacy) == 1;
    if ((!listed || OwedTable().Count(year, Condition()) == 0) && !legacyOwed) {
        return;
    }
    // Read and written under the log's write lock: a program between its
    // year file's commit and its log's holds it, and writes its own.
    using Entry = QVariantList;
    QList<Entry> owed;
    QList<Entry> entries;   // as the log is to hold them
    const int ownTask = GetApp() ? GetApp()->GetLog().m_nTask : 0;
    RunInTransaction(log, [&] {
        if (listed) {
            OwedTable().Read(year, Condition(), SortOrder(), [&](const QVariantList& row) {
                owed.append(row);
                Entry entry = row;
                if (entry.value(0).toInt() == 0) {
                    entry[0] = ownTask;
                }
                entries.append(entry);
                return true;
            });
        }
        QList<qint64> tasks;
        for (const Entry& row : entries) {
            if (!tasks.contains(row.value(0).toLongLong())) {
                tasks.append(row.value(0).toLongLong());
            }
        }
        // An entry the log holds as often as the year file lists it is written.
        QHash<QString, int> held;
        const auto key = [](const QVariantList& row) {
            QStringList parts;
            for (const QVariant& v : row) {
                parts << v.toString();
            }
            return parts.join(QChar(0x1F));
        };
        if (!tasks.isEmpty()) {
            LogTables()[1].Read(log, Condition::InNumbers(QStringLiteral("nTask"), tasks), SortOrder(),
                                [&](const QVariantList& row) {
                                    ++held[key(row)];
                                    return true;
                                });
        }
        for (const Entry& row : entries) {
            int& count = held[key(row)];
            if (count > 0) {
                --count;
                continue;
            }
            InsertNote(row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(), row.value(3).toInt(),
                       row.value(4).toString(), log);
        }
        // What a closing of an earlier build left owed: its code and text.
        if (legacyOwed) {
            const int code = legacy.CsNa.trimmed().toInt();
            const QString note = legacy.CsVal.trimmed();
            if (SelectLong(log, QStringLiteral("Select Count(*) From LxLog Where nTaskID=? And RTrim(sNote)=?"),
                           {code, note}) == 0) {
                WriteEntry(code, note);
            }
        }
    });
    RunInTransaction(year, [&] {
        for (const Entry& row : owed) {
            OwedTable().Delete(year, SameOwedRow(row));
        }
        if (legacyOwed) {
            param.Delete(ParamCode::Switches, ParamCode::OwedLogNumber);
        }
    });
}

QString CLxLog::GetOperationName(int code)
{
    CLxApp* app = GetApp();
    if (!app) {
        return QString();
    }
    const int module = code / 100;
    const int own = code % 100;
    QList<int> codes;
    QStringList names;
    if (module == 0) {
        app->GetOperationNames(codes, names);
    } else if (CLxDataType* dt = FindDataType(module)) {
        dt->GetOperationNames(codes, names);
    } else {
        return QString();
    }
    const qsizetype at = codes.indexOf(own);
    return at < 0 ? QString() : names.value(at);
}

bool CLxLog::InsertTask(CLxLog& session, CDaoDatabase* db)
{
    const int known = SelectLong(db, QStringLiteral("SELECT val(nTask) FROM LxTask Where nThreadID=? And sT1=?"),
                                 {session.m_nThreadID, session.m_sT1});
    if (known != 0) {
        session.m_nTask = known;
        return true;
    }
    // Another computer may take the same number at the same moment: the row
    // is checked after it is written, and a taken number is given up for
    // the next free one, so that two sessions' entries never share a task.
    for (int attempt = 0; attempt < kTaskNumberAttempts; ++attempt) {
        try {
            DbTransaction transaction(db);
            const int number = SelectLong(db, QStringLiteral("SELECT Count(*) FROM LxTask")) > 0
                ? SelectLong(db, QStringLiteral("SELECT Max(nTask) FROM LxTask")) + 1
                : 1;
            db->Execute(QStringLiteral("Insert Into LxTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) "
                                       "Values(?,?,?,?,?,?)"),
                        dbFailOnError,
                        {number, session.m_nThreadID, session.m_sT1, session.m_sT2, session.m_sComputer,
                         session.m_sUser});
            if (SelectLong(db, QStringLiteral("Select Count(*) From LxTask Where nTask=?"), {number}) > 1) {
                transaction.Rollback();
                continue;
            }
            transaction.Commit();
            session.m_nTask = number;
            return false;
        } catch (const CDaoException& e) {
            // Another computer is writing its own row just now. Its commit
            // may wait on a slow disk, so the next try waits a little longer
            // each time instead of using up every attempt at once.
            if (e.ErrorCode() != kLockedByOther) {
                throw;
            }
            QThread::msleep(static_cast<unsigned long>(std::min(5 * (attempt + 1), 100)));
        }
    }
    return false;
}

void CLxLog::RegisterOperator(const QString& operatorText, CDaoDatabase* db)
{
    // Written, then given up when another session registered the text first.
    RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Insert Into LxLogOp(sOp) Values(?)"), dbFailOnError, {operatorText});
        return SelectLong(db, QStringLiteral("Select Count(*) From LxLogOp Where sOp=?"), {operatorText}) < 2;
    });
}

bool CLxLog::GetTask(int task, CLxLog& out, CDaoDatabase* db)
{
    bool found = false;
    ReadRows(db,
             QStringLiteral("SELECT nThreadID,RTrim(sT1) As sT1,RTrim(sT2) As sT2,RTrim(sComputer) As sComputer,"
                            "RTrim(sUser) As sUser From LxTask "
                            "Where nTask=?"),
             {QStringLiteral("nThreadID")}, TaskTextNames(), [&](LX_Dbset& set) {
                 if (found) {
                     return;
                 }
                 found = true;
                 out.m_nTask = task;
                 out.m_nThreadID = set.m_longs[0];
                 out.m_sT1 = set.m_texts[0];
                 out.m_sT2 = set.m_texts[1];
                 out.m_sComputer = set.m_texts[2];
                 out.m_sUser = set.m_texts[3];
             },
             {task});
    return found;
}

Condition CLxLog::TaskFilter(const QString& month, const QString& day, const QString& computer)
{
    Condition condition = day.isEmpty() ? Condition::Equals(QStringLiteral("Left(sT1,6)"), month)
                                        : Condition::Equals(QStringLiteral("Left(sT1,8)"), month + day);
    if (!computer.isEmpty()) {
        condition = condition && Condition::Equals(QStringLiteral("sComputer"), computer);
    }
    return condition;
}

Condition CLxLog::EntryFilter(const QString& operatorText, int operation, int module)
{
    Condition condition;
    if (!operatorText.isEmpty()) {
        condition = Condition::Equals(QStringLiteral("sOp"), operatorText);
    }
    if (operation >= 0) {
        return condition && Condition::Equals(QStringLiteral("nTaskID"), operation);
    }
    return condition && Condition::Between(QStringLiteral("nTaskID"), module * 100, QVariant()) &&
           Condition::Less(QStringLiteral("nTaskID"), module * 100 + 100);
}

int CLxLog::ListTasks(const Condition& condition, QList<CLxLog>& out, CDaoDatabase* db)
{
    out.clear();
    const QString sql = QStringLiteral(
        "SELECT nTask,nThreadID,RTrim(sT1) As sT1,RTrim(sT2) As sT2,RTrim(sComputer) As sComputer,"
        "RTrim(sUser) As sUser From LxTask ") +
        condition.BoundWhere() + QStringLiteral(" Order By nTask");
    ReadRows(db, sql, {QStringLiteral("nTask"), QStringLiteral("nThreadID")}, TaskTextNames(), [&](LX_Dbset& set) {
        CLxLog row;
        row.m_nTask = set.m_longs[0];
        row.m_nThreadID = set.m_longs[1];
        row.m_sT1 = set.m_texts[0];
        row.m_sT2 = set.m_texts[1];
        row.m_sComputer = set.m_texts[2];
        row.m_sUser = set.m_texts[3];
        out.append(row);
    }, condition.Params());
    return static_cast<int>(out.size());
}

int CLxLog::ListOperators(QStringList& out, CDaoDatabase* db)
{
    out.clear();
    ReadRows(db, QStringLiteral("SELECT RTrim(sOp) As sOp From LxLogOp"), {}, {QStringLiteral("sOp")},
             [&](LX_Dbset& set) { out.append(set.m_texts[0]); });
    return static_cast<int>(out.size());
}

int CLxLog::ListComputers(QStringList& out, CDaoDatabase* db)
{
    out.clear();
    ReadRows(db, QStringLiteral("SELECT distinct RTrim(sComputer) As sComputer From LxTask"), {},
             {QStringLiteral("sComputer")},
             [&](LX_Dbset& set) { out.append(set.m_texts[0]); });
    return static_cast<int>(out.size());
}

int CLxLog::CollectTaskNumbers(const Condition& condition, QString& out, CDaoDatabase* db)
{
    if (condition.IsEmpty()) {
        out = QStringLiteral("all");
        return -1;
    }
    out.clear();
    int count = 0;
    ReadRows(db, QStringLiteral("SELECT nTask From LxLog ") + condition.BoundWhere(), {QStringLiteral("nTask")}, {},
             [&](LX_Dbset& set) {
                 out += QStringLiteral(" %1 ").arg(set.m_longs[0]);
                 ++count;
             },
             condition.Params());
    return count;
}

int CLxLog::ListEntries(int task, QList<LogEntry>& out, CDaoDatabase* db)
{
    out.clear();
    ReadRows(db,
             QStringLiteral("SELECT nTaskID,RTrim(sOp) As sOp,RTrim(sT) As sT,RTrim(sNote) As sNote From LxLog "
                            "Where nTask=? Order By LxLog.sT,-1*nTaskID"),
             {QStringLiteral("nTaskID")},
             {QStringLiteral("sOp"), QStringLiteral("sT"), QStringLiteral("sNote")}, [&](LX_Dbset& set) {
                 LogEntry entry;
                 entry.m_nTask = task;
                 entry.m_nTaskID = set.m_longs[0];
                 entry.m_sOp = set.m_texts[0];
                 entry.m_sT = set.m_texts[1];
                 entry.m_sNote = set.m_texts[2];
                 entry.m_sName = GetOperationName(entry.m_nTaskID);
                 out.append(entry);
             },
             {task});
    return static_cast<int>(out.size());
}

void CLxLog::DeleteTask(int task, CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        db->Execute(QStringLiteral("Delete From LxTask Where nTask=?"), dbFailOnError, {task});
        db->Execute(QStringLiteral("Delete From LxLog Where nTask=?"), dbFailOnError, {task});
    });
}

void CLxLog::SetLogSwitch(bool on)
{
    CLxApp* app = GetApp();
    if (!app || app->IsLogOn() == on) {
        return;
    }
    if (CDaoDatabase* settings = app->GetSettingsDatabase()) {
        RunInTransaction(settings, [&] {
            ParamRec param(settings);
            param.Delete(ParamCode::Switches, ParamCode::LogSwitchNumber);
            if (!on) {
                ParamRec row;
                row.Set(ParamCode::Switches, ParamCode::LogSwitchNumber, QStringLiteral("日志开关"), QStringLiteral("0"));
                param.Insert(row);
            }
        });
    }
    if (on) {
        app->SetLogOn(true);
        app->GetLog().BeginWork(QString());
        return;
    }
    // Written while the log still takes entries, so that it shows who
    // turned it off; the switch goes off whatever the log file answers.
    std::exception_ptr failure;
    try {
        WriteEntry(2, QStringLiteral("日志开关：关"));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        app->GetLog().EndWork(QString());
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    app->SetLogOn(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void LogDocumentOpened(const QString& formName, bool loaded)
{
    if (loaded) {
        CLxLog(13, QStringLiteral("打开文档：") + formName);
    } else {
        CLxLog(12, QStringLiteral("新建文档：") + formName);
    }
}

LoopLogEntry::LoopLogEntry(int code, QString text, QString separator)
    : m_code(code), m_start(text), m_separator(std::move(separator)), m_text(text), m_head(std::move(text))
{
}

bool LoopLogEntry::Run(CDaoDatabase* db, const std::function<bool(QString& part)>& change)
{
    CLxApp* app = GetApp();
    CDaoDatabase* year = app ? app->GetYearDatabase() : nullptr;
    // The stored text depends on the entry's first bytes alone: what comes
    // after the cut is added to the whole text once, and the entry kept in
    // the year file is written again only while its stored text grows.
    const qsizetype headLength = CLxLog::kNoteBytes + 1;
    QString part;
    QString head;
    QVariantList kept;
    bool restarted = false;
    const bool made = RunStoreWork(db, [&] {
        part.clear();
        kept = m_kept;
        restarted = false;
        if (!change(part)) {
            return false;
        }
        head = m_parts == 0 ? m_start + part : m_head + m_separator + part;
        head.truncate(headLength);
        if (year != db) {
            return true;   // not the session's year file: the log alone gets it
        }
        // The entry as it stood goes; when it has gone already, another
        // program's settlement gave it to the log, and the rest is an
        // entry of its own.
        if (!m_kept.isEmpty()) {
            const Condition same = SameOwedRow(m_kept);
            if (m_head.size() >= headLength) {
                if (CLxLog::OwedTable().Count(year, same) > 0) {
                    return true;   // past its cut: it stands as it is
                }
                restarted = true;
            } else if (CLxLog::OwedTable().Delete(year, same) == 0) {
                restarted = true;
            }
        }
        if (restarted) {
            head = (m_start + part).left(headLength);
        }
        kept = CLxLog::KeepOwedEntry(year, m_code, head);
        return true;
    });
    if (made) {
        if (restarted) {
            m_text = m_start;
            m_parts = 0;
        }
        if (m_parts > 0) {
            m_text += m_separator;
        }
        m_text += part;
        ++m_parts;
        m_head = head;
        m_kept = kept;
        m_changed = true;
    }
    return made;
}

void LoopLogEntry::Finish()
{
    if (!m_changed) {
        return;
    }
    if (m_kept.isEmpty()) {
        LogChange(m_code, m_text);
        return;
    }
    try {
        CLxLog::WriteOwedEntries(GetApp() ? GetApp()->GetYearDatabase() : nullptr);
    } catch (const CDaoException&) {
        // Kept in the year file for the next settlement.
    }
}

void LogChange(int code, const QString& text)
{
    try {
        CLxLog::WriteChangeEntry(code, text);
    } catch (const CDaoException& e) {
        CLxApp* app = GetApp();
        CDaoDatabase* year = app ? app->GetYearDatabase() : nullptr;
        // Within the change's transaction the failure is the change's own.
        if (year && year->InTransaction()) {
            throw;
        }
        fw::ReportException(e);
    }
}
