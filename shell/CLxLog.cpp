#include "shell/CLxLog.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordRows.h"
#include "core/RecordTable.h"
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

// The columns of an entry: the log's own (LxLog) and those of the year
// file's list of the entries it owes the log.
RecordTable<LogEntry> EntryColumns(const QString& table)
{
    using Entry = RecordTable<LogEntry>;
    return Entry(table, {Entry::Long(QStringLiteral("nTask"), &LogEntry::m_nTask),
                         Entry::Char(QStringLiteral("sOp"), 20, &LogEntry::m_sOp),
                         Entry::Char(QStringLiteral("sT"), 14, &LogEntry::m_sT),
                         Entry::Long(QStringLiteral("nTaskID"), &LogEntry::m_nTaskID),
                         Entry::Char(QStringLiteral("sNote"), 240, &LogEntry::m_sNote)});
}

const RecordTable<LogEntry>& LogRows()
{
    static const RecordTable<LogEntry> table = EntryColumns(QStringLiteral("LxLog"));
    return table;
}

const RecordTable<LogEntry>& OwedRows()
{
    static const RecordTable<LogEntry> table = EntryColumns(QStringLiteral("LxLogOwed"));
    return table;
}

// One row per work session.
const RecordTable<CLxLog>& TaskRows()
{
    using Task = RecordTable<CLxLog>;
    static const Task table(QStringLiteral("LxTask"), {Task::Long(QStringLiteral("nTask"), &CLxLog::m_nTask),
                                                       Task::Long(QStringLiteral("nThreadID"), &CLxLog::m_nThreadID),
                                                       Task::Char(QStringLiteral("sT1"), 14, &CLxLog::m_sT1),
                                                       Task::Char(QStringLiteral("sT2"), 14, &CLxLog::m_sT2),
                                                       Task::Char(QStringLiteral("sComputer"), 240, &CLxLog::m_sComputer),
                                                       Task::Char(QStringLiteral("sUser"), 240, &CLxLog::m_sUser)});
    return table;
}

// Every operator text that started work in the log, once each.
const TableDeclaration& LogOperatorTable()
{
    static const TableDeclaration table(QStringLiteral("LxLogOp"),
                                        {ColumnDeclaration{QStringLiteral("sOp"), ColumnType::Char, 20}});
    return table;
}

// The rows of an entry's list that hold exactly this entry.
Condition SameEntry(const LogEntry& entry)
{
    return Condition::Equals(QStringLiteral("nTask"), entry.m_nTask) &&
           Condition::Equals(QStringLiteral("sOp"), entry.m_sOp) && Condition::Equals(QStringLiteral("sT"), entry.m_sT) &&
           Condition::Equals(QStringLiteral("nTaskID"), entry.m_nTaskID) &&
           Condition::Equals(QStringLiteral("sNote"), entry.m_sNote);
}

// The session's row of a task table.
Condition SessionRow(const CLxLog& session)
{
    return Condition::Equals(QStringLiteral("nThreadID"), session.m_nThreadID) &&
           Condition::Equals(QStringLiteral("sT1"), session.m_sT1);
}

} // namespace

void WriteLog(int code, const QString& text, const LogCarrier& carrier)
{
    switch (carrier.kind) {
    case LogCarrier::YearFile:
    case LogCarrier::NewYearFile:
        CLxLog::KeepOwedEntry(carrier.file, code, text, carrier.kind == LogCarrier::YearFile);
        return;
    case LogCarrier::LogFile:
        if (CLxApp* app = GetApp()) {
            CLxLog::InsertLogRow(app->GetLog().m_nTask, CurrentOperatorText(), CLxLog::GetLogTime(), code, text,
                                 carrier.file);
        }
        return;
    case LogCarrier::None:
        break;
    }
    try {
        CLxLog::WriteEntry(code, text);
    } catch (const CDaoException& e) {
        // Within the caller's transaction the failure is its own: the year
        // file did not take the entry, or the log's own write (the tasks a
        // delete takes with its entry) is to fall with it.
        CLxApp* app = GetApp();
        CDaoDatabase* year = app ? app->GetYearDatabase() : nullptr;
        if ((year && year->InTransaction()) || (app && app->GetLogDatabase().InTransaction())) {
            throw;
        }
        fw::ReportException(e);
    }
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
    static const QList<TableDeclaration> tables = {TaskRows().Declaration(), LogRows().Declaration(), LogOperatorTable()};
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
        if (PathsNameOneFile(db->GetName(), BuildLogPath())) {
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

    if (TaskRows()->Count(db, SessionRow(*this)) > 0) {
        TaskRows().Set(db, {{QStringLiteral("sT2"), GetLogTime()}}, SessionRow(*this));
    }
    const QString text = operatorText.isEmpty() ? CurrentOperatorText() : operatorText;
    InsertLogRow(m_nTask, text, GetLogTime(), 1, EndText(text), db);
}

void CLxLog::WriteEntry(int code, const QString& text)
{
    CLxApp* app = GetApp();
    if (!app) {
        return;
    }
    CDaoDatabase* log = &app->GetLogDatabase();
    if (!LogOn() || !log->IsOpen()) {
        return;
    }
    const LogEntry entry = SessionEntry(app->GetLog().m_nTask, code, text);
    // Kept with the change in the year file first: the year file joins the
    // transaction before the log and so commits before it.
    CDaoDatabase* year = app->GetYearDatabase();
    const bool owed = year && year->InTransaction();
    if (owed) {
        OwedRows()->CreateIfMissing(year);
        OwedRows().Insert(year, entry);
    }
    try {
        LogRows().Insert(log, entry);
    } catch (const CDaoException&) {
        if (!owed) {
            throw;
        }
    }
}

LogEntry CLxLog::SessionEntry(int task, int code, const QString& text)
{
    LogEntry entry;
    entry.m_nTask = task;
    entry.m_sOp = CurrentOperatorText();
    entry.m_sT = GetLogTime();
    entry.m_nTaskID = code;
    entry.m_sNote = NoteText(code, text);
    return entry;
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
    LogEntry entry;
    entry.m_nTask = task;
    entry.m_sOp = operatorText;
    entry.m_sT = time;
    entry.m_nTaskID = code;
    entry.m_sNote = NoteText(code, text);
    LogRows().Insert(db, entry);
}

const TableDeclaration& CLxLog::OwedTable()
{
    return OwedRows().Declaration();
}

std::optional<LogEntry> CLxLog::KeepOwedEntry(CDaoDatabase* file, int code, const QString& text, bool sessionTask)
{
    CLxApp* app = GetApp();
    if (!app || !file || !LogOn() || !app->GetLogDatabase().IsOpen()) {
        return std::nullopt;
    }
    const LogEntry entry = SessionEntry(sessionTask ? app->GetLog().m_nTask : 0, code, text);
    OwedRows()->CreateIfMissing(file);
    OwedRows().Insert(file, entry);
    return entry;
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
    QList<LogEntry> owed;
    const int ownTask = GetApp() ? GetApp()->GetLog().m_nTask : 0;
    RunInTransaction(log, [&] {
        if (listed) {
            owed = OwedRows().Select(year);
        }
        // An entry of task 0 is written under the task of the settling
        // session: one cut off after the log's commit wrote it under its
        // own, so the log's copy is looked for under any task.
        const auto key = [](const LogEntry& entry, bool withTask) {
            return QStringList{withTask ? QString::number(entry.m_nTask) : QString(), entry.m_sOp, entry.m_sT,
                               QString::number(entry.m_nTaskID), entry.m_sNote}
                .join(QChar(0x1F));
        };
        QList<qint64> tasks;
        QStringList untaskedTimes;
        for (const LogEntry& entry : owed) {
            if (entry.m_nTask != 0 && !tasks.contains(entry.m_nTask)) {
                tasks << entry.m_nTask;
            }
            if (entry.m_nTask == 0 && !untaskedTimes.contains(entry.m_sT)) {
                untaskedTimes << entry.m_sT;
            }
        }
        // An entry the log holds as often as the year file lists it is written.
        QHash<QString, int> held;
        if (!tasks.isEmpty()) {
            for (const LogEntry& entry : LogRows().Select(log, Condition::InNumbers(QStringLiteral("nTask"), tasks))) {
                ++held[key(entry, true)];
            }
        }
        QHash<QString, int> heldUnderAnyTask;
        if (!untaskedTimes.isEmpty()) {
            for (const LogEntry& entry : LogRows().Select(log, Condition::In(QStringLiteral("sT"), untaskedTimes))) {
                ++heldUnderAnyTask[key(entry, false)];
            }
        }
        for (const LogEntry& entry : owed) {
            const bool untasked = entry.m_nTask == 0;
            int& count = untasked ? heldUnderAnyTask[key(entry, false)] : held[key(entry, true)];
            if (count > 0) {
                --count;
                continue;
            }
            LogEntry written = entry;
            if (untasked) {
                written.m_nTask = ownTask;
            }
            LogRows().Insert(log, written);
        }
        // What a closing of an earlier build left owed: its code and text.
        if (legacyOwed) {
            const int code = legacy.CsNa.trimmed().toInt();
            const QString note = legacy.CsVal.trimmed();
            if (LogRows()->Count(log, Condition::Equals(QStringLiteral("nTaskID"), code) &&
                                          Condition::Equals(QStringLiteral("sNote"), note)) == 0) {
                WriteEntry(code, note);
            }
        }
    });
    RunInTransaction(year, [&] {
        for (const LogEntry& entry : owed) {
            OwedRows().Delete(year, SameEntry(entry));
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
            CLxLog row = session;
            row.m_nTask = number;
            TaskRows().Insert(db, row);
            if (TaskRows()->Count(db, Condition::Equals(QStringLiteral("nTask"), number)) > 1) {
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
        db->Execute(LogOperatorTable().InsertSql(), dbFailOnError, {operatorText});
        return LogOperatorTable().Count(db, Condition::Equals(QStringLiteral("sOp"), operatorText)) < 2;
    });
}

bool CLxLog::GetTask(int task, CLxLog& out, CDaoDatabase* db)
{
    return TaskRows().SelectFirst(db, Condition::Equals(QStringLiteral("nTask"), task), out);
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
    out = TaskRows().Select(db, condition, SortOrder::By(QStringLiteral("nTask")));
    return static_cast<int>(out.size());
}

int CLxLog::ListOperators(QStringList& out, CDaoDatabase* db)
{
    out.clear();
    LogOperatorTable().Read(db, Condition(), SortOrder(), [&](const QVariantList& row) {
        out.append(row.value(0).toString());
        return true;
    });
    return static_cast<int>(out.size());
}

int CLxLog::ListComputers(QStringList& out, CDaoDatabase* db)
{
    out.clear();
    DeclaredRows computers(TaskRows().Declaration(), db,
                           QStringLiteral("SELECT distinct RTrim(sComputer) As sComputer From LxTask"));
    const int column = TaskRows()->ColumnIndex(QStringLiteral("sComputer"));
    while (computers.Next()) {
        out.append(computers.Row().value(column).toString());
    }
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
    for (const LogEntry& entry : LogRows().Select(db, condition)) {
        out += QStringLiteral(" %1 ").arg(entry.m_nTask);
        ++count;
    }
    return count;
}

int CLxLog::ListEntries(int task, QList<LogEntry>& out, CDaoDatabase* db)
{
    out = LogRows().Select(db, Condition::Equals(QStringLiteral("nTask"), task),
                           SortOrder::By(QStringLiteral("sT")).ThenDescending(QStringLiteral("nTaskID")));
    for (LogEntry& entry : out) {
        entry.m_sName = GetOperationName(entry.m_nTaskID);
    }
    return static_cast<int>(out.size());
}

void CLxLog::DeleteTask(int task, CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        TaskRows().Delete(db, Condition::Equals(QStringLiteral("nTask"), task));
        LogRows().Delete(db, Condition::Equals(QStringLiteral("nTask"), task));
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
        WriteLog(13, QStringLiteral("打开文档：") + formName);
    } else {
        WriteLog(12, QStringLiteral("新建文档：") + formName);
    }
}

// The entry as the loop's changes leave it: the text grows by what each
// change adds, and the year file holds it as it stands after the last.
class CLxLog::LoopEntry {
public:
    LoopEntry(int code, QString text, QString separator)
        : m_code(code), m_start(text), m_separator(std::move(separator)), m_text(text), m_head(std::move(text))
    {
    }

    bool Run(CDaoDatabase* db, const std::function<bool(QString& part)>& change);
    // After the loop, when a change was made: the log gets the entry; one
    // the log cannot take now it gets at the next settlement.
    void Finish();
    bool Changed() const { return m_changed; }

private:
    int m_code = 0;
    QString m_start;     // the text before the first change
    QString m_separator;
    QString m_text;      // with the part of every change made
    QString m_head;      // its first characters, as many as the stored text can show
    int m_parts = 0;     // the parts in m_text
    bool m_changed = false;
    std::optional<LogEntry> m_kept; // the entry the year file holds
};

bool CLxLog::LoopEntry::Run(CDaoDatabase* db, const std::function<bool(QString& part)>& change)
{
    CLxApp* app = GetApp();
    CDaoDatabase* year = app ? app->GetYearDatabase() : nullptr;
    // The stored text depends on the entry's first bytes alone: what comes
    // after the cut is added to the whole text once, and the entry kept in
    // the year file is written again only while its stored text grows.
    const qsizetype headLength = CLxLog::kNoteBytes + 1;
    QString part;
    QString head;
    std::optional<LogEntry> kept;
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
        if (m_kept) {
            const Condition same = SameEntry(*m_kept);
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

void CLxLog::LoopEntry::Finish()
{
    if (!m_changed) {
        return;
    }
    if (!m_kept) {
        WriteLog(m_code, m_text);
        return;
    }
    try {
        CLxLog::WriteOwedEntries(GetApp() ? GetApp()->GetYearDatabase() : nullptr);
    } catch (const CDaoException&) {
        // Kept in the year file for the next settlement.
    }
}

bool WriteLog(int code, const QString& text, const QString& separator,
              const std::function<void(const LogLoopStep& step)>& loop)
{
    CLxLog::LoopEntry entry(code, text, separator);
    loop([&entry](CDaoDatabase* db, const std::function<bool(QString& part)>& change) {
        return entry.Run(db, change);
    });
    entry.Finish();
    return entry.Changed();
}
