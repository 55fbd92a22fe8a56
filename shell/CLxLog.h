#pragma once
// The operation log: a database of its own beside each year file
// ("<year>_<extension>.slg"), one task row per work session and one entry
// per operation. Code anywhere writes an entry with WriteLog, the one way
// to log:
//
//   WriteLog(2, "修改主体及主管名为：" + unit);     // a system code
//   WriteLog(107, "修改分录模板变量表");             // module 1, its code 7
//
// Within a write of the session's year file the entry is stored with the
// change, and a log that cannot take it now gets it at the next
// settlement; outside one, a log that cannot take it is reported to the
// user. Either way the change stands and the caller goes on.
//
// While the log switch is off no file is opened or created and every entry
// is dropped. The application's instance holds the current session; the
// same class is the row record of task lists.
//
// A file that takes the place of another whole carries its entry itself
// (LogCarrier), and a loop of changes that each commit on their own keeps
// one entry that grows with them (WriteLog with the loop); both write
// through the log's own writer.
//
// The log is a file of its own, committed after the year file. An entry
// written within a write of the session's year file is kept in the year
// file too, in the same transaction (LxLogOwed), so that a change and its
// entry are stored together or not at all whatever becomes of the log's
// commit; the next settlement (the next login, the end of the session)
// writes what the log lacks and empties the list.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CDaoDatabase;
class Condition;
class TableDeclaration;

// One entry of a task as the viewer lists it.
class LogEntry {
public:
    LogEntry() = default;
    LogEntry(const LogEntry&) = default;
    LogEntry& operator=(const LogEntry&) = default;
    virtual ~LogEntry() = default;

    int m_nTask = 0;
    QString m_sOp;
    QString m_sT;
    int m_nTaskID = 0;
    QString m_sName;   // the operation name of the code
    QString m_sNote;
};

// What holds an entry besides the log. A file that is to take the place of
// a file whole, by a rename no transaction takes in, carries the entry of
// its making itself, written in the caller's write of it: the entry stands
// exactly when the file does.
struct LogCarrier {
    enum Kind {
        None,          // the log alone; within a write of the session's year file, the year file too
        YearFile,      // the session's year file's successor (compacted, restored): among the entries it owes its log
        NewYearFile,   // a new year file: the same, under the task of the session that first logs into it
        LogFile,       // the log file's successor (compacted): among its entries
    };
    Kind kind = None;
    CDaoDatabase* file = nullptr;
};

// The one way to log: an entry of the session (the logged-in operator, now,
// its task) with the code (module × 100 + the module's code) and the text;
// an empty text is the code's name, a text over 230 bytes keeps what fits
// and "...". With no carrier the log takes it at once, and a log that
// cannot take it outside a write is reported to the user (within a write
// of the year file the failure is the write's). A carrier's failure reaches
// the caller. Nothing while the log switch is off or no log is open.
void WriteLog(int code, const QString& text, const LogCarrier& carrier = {});

// A step of a logged loop: runs one change in a transaction of db of its
// own (RunStoreWork) with the entry. The change returns whether it was made
// and sets what it adds to the entry's text; the step returns what the
// change returned.
using LogLoopStep = std::function<bool(CDaoDatabase* db, const std::function<bool(QString& part)>& change)>;

// One entry for a loop of changes that each commit on their own (the
// vouchers of a list's delete, review or paste, the groups of a year-end
// transfer): loop runs the changes through the step it is handed. The text
// starts as given and grows by what each change adds, separator between
// two parts; every change's transaction keeps the entry as it then stands
// in the year file in place of the one before, so that the year file
// always holds as much of the entry as there are changes. After the loop,
// when a change was made, the log gets the entry once (as WriteLog writes
// it); a log that cannot take it now gets it at the next settlement.
// Returns whether a change was made. What loop throws reaches the caller,
// the entry of the changes made so far kept for the next settlement.
bool WriteLog(int code, const QString& text, const QString& separator,
              const std::function<void(const LogLoopStep& step)>& loop);

class CLxLog {
public:
    // An entry's text is stored up to this many bytes, and "..." after them.
    static constexpr int kNoteBytes = 230;

    CLxLog() = default;
    CLxLog(const CLxLog&) = default;
    CLxLog& operator=(const CLxLog&) = default;
    virtual ~CLxLog() = default;

    // Session, on the application's instance. BeginWork starts or continues
    // the session for the open year file (previous: the operator text of the
    // session before, "" for none). A log file another program holds alone
    // beyond the lock wait gives false, with the engine's text in inUse
    // (when the caller takes it); any other log file that cannot be opened
    // or created ends the program at once with exit code 1.
    bool BeginWork(const QString& previousOperator, QString* inUse = nullptr);
    // Ends the session in the open log file and closes it.
    void EndWork(const QString& operatorText);

    // Opens or creates the log file of the open year file in the
    // application's log database, waiting while another program holds it
    // alone. An existing file that does not open is left as it is and the
    // result is false; heldAlone (when given) then tells the engine's text
    // when another program held it alone, else is emptied.
    static bool OpenLogFile(QString* heldAlone = nullptr);
    // The folder of the open year file + "/<year>_<extension>.slg".
    static QString BuildLogPath();
    static void CreateLogTables(CDaoDatabase* db);
    // The log file's tables LxTask (one row per session), LxLog (its
    // entries) and LxLogOp (the operations logged), in that order.
    static const QList<TableDeclaration>& LogTables();
    // Now as 14 digits "%Y%m%d%H%M%S".
    static QString GetLogTime();

    // The year file's list of the entries its writes owe the log: the log's
    // own entry columns. An entry of task 0 was kept by the session of
    // another file (the one that made this file): it takes the task of the
    // session that writes it.
    static const TableDeclaration& OwedTable();
    // Brings the log in line with the year file: writes every entry the year
    // file keeps that the log lacks, once, and empties the list (nothing is
    // written when it is empty). Runs under the log's write lock, so that an
    // entry another program is just committing is left to it. Nothing while
    // the log is off or not open. Engine errors reach the caller.
    static void WriteOwedEntries(CDaoDatabase* year);
    // "" for a code nobody names.
    static QString GetOperationName(int code);
    // True when the session already has its row in this file; false when a
    // new row was written under a number no other session holds.
    static bool InsertTask(CLxLog& session, CDaoDatabase* db);
    // Keeps each operator text once.
    static void RegisterOperator(const QString& operatorText, CDaoDatabase* db);

    // Queries of the log viewer on a log database.
    static bool GetTask(int task, CLxLog& out, CDaoDatabase* db);
    // The viewer's task condition: begun in the month ("YYYYMM") or, with a
    // day ("DD"), on that day; on the computer when one is given.
    static Condition TaskFilter(const QString& month, const QString& day, const QString& computer);
    // The viewer's entry condition: by the operator when one is given; of the
    // operation code, or with none (-1) of any code of the module.
    static Condition EntryFilter(const QString& operatorText, int operation, int module);
    // The tasks the condition selects (an empty one: every task), its values bound.
    static int ListTasks(const Condition& condition, QList<CLxLog>& out, CDaoDatabase* db);
    static int ListOperators(QStringList& out, CDaoDatabase* db);
    static int ListComputers(QStringList& out, CDaoDatabase* db);
    // "all" and -1 for an empty condition; else " n " for every matching
    // entry and their number.
    static int CollectTaskNumbers(const Condition& condition, QString& out, CDaoDatabase* db);
    // By time, and within one second by the higher code first.
    static int ListEntries(int task, QList<LogEntry>& out, CDaoDatabase* db);
    // The task row and its entries, together or not at all.
    static void DeleteTask(int task, CDaoDatabase* db);

    // Turns the log switch of the installation on or off. Turning it off
    // writes an entry that says so and ends the session before the switch
    // takes effect; turning it on begins a session.
    static void SetLogSwitch(bool on);

    int m_nTask = 0;
    int m_nThreadID = 0;
    QString m_sT1;
    QString m_sT2;
    QString m_sComputer;
    QString m_sUser;

private:
    friend void WriteLog(int code, const QString& text, const LogCarrier& carrier);
    friend bool WriteLog(int code, const QString& text, const QString& separator,
                         const std::function<void(const LogLoopStep& step)>& loop);

    // The entry of a logged loop (WriteLog with the loop).
    class LoopEntry;

    // The logged-in operator, now, the current task, into the application's
    // log database; within a write of the session's year file, kept in the
    // year file too, and then a log that cannot take it leaves it there for
    // the next settlement. Any other failure reaches the caller.
    static void WriteEntry(int code, const QString& text);
    // The entry of the session as it is to be stored: the code's name for an
    // empty text, cut after 230 bytes.
    static LogEntry SessionEntry(int task, int code, const QString& text);
    // The text stored: the code's name for an empty one, cut after 230 bytes.
    static QString NoteText(int code, const QString& text);
    // Keeps an entry of the session (its operator, now, its task or 0) in
    // the list of a year file that is to take the place of a file whole (a
    // compacted, restored or new year file), in the caller's write of it:
    // the entry stands exactly when the file does, and its log gets it at
    // the next settlement. Returns the entry kept; none (and nothing
    // written) while the log is off or not open.
    static std::optional<LogEntry> KeepOwedEntry(CDaoDatabase* file, int code, const QString& text,
                                                 bool sessionTask = true);
    // Writes one entry row. An empty text becomes the code's name; a text
    // over 230 bytes keeps what fits in 230 bytes followed by "...". Engine
    // errors reach the caller.
    static void InsertLogRow(int task, const QString& operatorText, const QString& time, int code,
                             const QString& text, CDaoDatabase* db);
};

// The form framework's entries when a form window opens: "打开文档：" with
// the form name for a loaded form, "新建文档：" for a new one.
void LogDocumentOpened(const QString& formName, bool loaded);

// The run's log switch (off without an application) and its open log
// database (nullptr without an application).
bool IsLogOn();
CDaoDatabase* GetLogDatabase();
