/*
 * Shows one log task's entries as a read-only form. AskQueryParameters lets the user choose the
 * task and keeps it in m_task; LoadRows then reads that task's entries and builds a row for each,
 * with EntryCell turning a column id into text. The query texts live in the list behind
 * QueryTexts(), which InitQueryParameters reads and AskQueryParameters writes, so both must keep
 * the same order of five.
 */
#include "forms/CLxLogDoc.h"

#include "core/DateText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"
#include "shell/LogQueryDialog.h"
#include "ui/WaitPopup.h"

CLxLogDoc::CLxLogDoc() = default;

CLxLogDoc::~CLxLogDoc() = default;

void CLxLogDoc::SetTitle(const QString&)
{
    fw::Document::SetTitle(QString());
}

void CLxLogDoc::InitQueryParameters()
{
    QStringList& texts = QueryTexts();
    // The list is replaced through the reference, so the stored texts are reset too and indexes 0
    // to 4 below are valid.
    if (texts.size() != 5) {
        texts = {QStringLiteral("%1  ").arg(NowText(QStringLiteral("%Y%m"))), QString(), QString(), QString(),
                 QString()};
    }
    m_dateFilter = texts[0];
    m_computer = texts[1];
    m_operator = texts[2];
    m_operation = texts[3];
    // Empty or non-numeric text gives 0, so the defaults start with task 0.
    m_task.m_nTask = texts[4].trimmed().toInt();
}

void CLxLogDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("操作日志"));
    def.nTopNum = 1;
    def.nOpen = 0;
}

void CLxLogDoc::MakeDefaultColumns(FormDefinition& def)
{
    const struct {
        int id;
        const char* spec;
        bool shown;
        int width;
    } columns[] = {
        {2, "年/STRING/MID", false, 404},        {3, "月/STRING/MID", false, 202},
        {4, "日/STRING/MID", false, 202},        {5, "年月日/STRING/MID", false, 1010},
        {6, "月日/STRING/MID", false, 505},      {7, "时分秒/STRING/MID", true, 808},
        {8, "时分/STRING/MID", false, 505},      {9, "时/STRING/MID", false, 202},
        {10, "分/STRING/MID", false, 202},       {11, "秒/STRING/MID", false, 202},
        {20, "操作员/MDBSTRING/LEFT", true, 1111}, {21, "操作模块号/MDBSTRING/MID", false, 505},
        {22, "操作模块/MDBSTRING/LEFT", true, 1414}, {23, "操作内容/MDBSTRING/LEFT", true, 5050},
    };
    def.m_columns.clear();
    for (const auto& c : columns) {
        // A shown column is stored as its id plus 100: 7 becomes 107, while the hidden 8 stays 8.
        // EntryCell has cases for the plain ids alone, so LoadRows passes it ColumnId().
        def.m_columns.append(FormColumn(c.shown ? c.id + 100 : c.id, c.width, 0, 0, QString::fromUtf8(c.spec)));
    }
    CLxDoc::MakeDefaultColumns(def);
}

int CLxLogDoc::GetColumnVisibility(const FormDefinition&, int)
{
    return 2;
}

void CLxLogDoc::MakeDefaultNotes(FormDefinition& def)
{
    // The names are also keys: CLxLogView::NoteText compares some of them literally, so a field
    // such as "任务号" renamed here alone would no longer be filled from the task.
    const struct {
        int tail, row, percent, use, system;
        const char* note;
        const char* words;
    } notes[] = {
        {0, 0, 0, 0, 0, "任务号前导", "任务号："},   {0, 0, 8, 1, 0, "任务号", "系统生成"},
        {0, 1, 0, 0, 0, "线程前导", "线程号："},     {0, 1, 8, 1, 0, "线程号", "系统生成"},
        {0, 0, 70, 0, 0, "机器名前导", "机器名："},  {0, 0, 78, 1, 0, "机器名", "系统生成"},
        {0, 1, 70, 0, 0, "用户名前导", "用户名："},  {0, 1, 78, 1, 0, "用户名", "系统生成"},
        {0, 0, 48, 1, 0, "页码", "第 #pp 页"},       {0, 0, 49, 1, 0, "套打页码", "#pp"},
        {0, 1, 35, 1, 0, "操作时间", "系统生成"},    {1, 0, 0, 0, 0, "主体名", "系统生成"},
        {1, 0, 60, 0, 0, "主管前导", "主管："},      {1, 0, 66, 1, 0, "主管名", "系统生成"},
        {1, 0, 80, 1, 0, "制表员前导", "制表："},    {1, 0, 86, 1, 0, "操作员(制表)", ""},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(FormNote(n.tail, n.row, n.percent, n.use, n.system, QString::fromUtf8(n.note),
                                    QString::fromUtf8(n.words)));
    }
}

bool CLxLogDoc::IsReadOnly()
{
    return true;
}

bool CLxLogDoc::SaveData(int)
{
    return true;
}

bool CLxLogDoc::GetSavePrompt(QString&)
{
    return false;
}

// The members and the stored texts change only after the dialog is accepted and the task is found;
// each false return leaves them as they were.
bool CLxLogDoc::AskQueryParameters(int)
{
    if (!IsLogOn()) {
        fw::AfxMessageBox(QStringLiteral("日志开关未打开！"), fw::MB_ICONERROR);
        return false;
    }
    LogQueryDialog dialog;
    dialog.m_task = m_task;
    dialog.m_dateFilter = m_dateFilter;
    dialog.m_computer = m_computer;
    dialog.m_operator = m_operator;
    dialog.m_operation = m_operation;
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    CLxLog chosen;
    CDaoDatabase* log = GetLogDatabase();
    if (!log || !log->IsOpen() || !CLxLog::GetTask(dialog.m_task.m_nTask, chosen, log)) {
        return false;
    }
    // The number comes from the dialog, so m_task carries the one that was asked for whatever
    // GetTask put in this field.
    chosen.m_nTask = dialog.m_task.m_nTask;
    m_task = chosen;
    m_dateFilter = dialog.m_dateFilter;
    m_computer = dialog.m_computer;
    m_operator = dialog.m_operator;
    m_operation = dialog.m_operation;
    QueryTexts() = {m_dateFilter, m_computer, m_operator, m_operation, QString::number(m_task.m_nTask)};
    return true;
}

// Cuts m_sT at fixed positions: 20240315093045 gives 2024.03.15 for column 5 and 09:30:45 for
// column 7. Too short a text yields empty pieces but keeps the separators, and an unknown id gives
// an empty cell.
QString CLxLogDoc::EntryCell(int columnId, const LogEntry& entry)
{
    const QString& t = entry.m_sT;
    switch (columnId) {
    case 2: return t.mid(0, 4);
    case 3: return t.mid(4, 2);
    case 4: return t.mid(6, 2);
    case 5: return t.mid(0, 4) + QLatin1Char('.') + t.mid(4, 2) + QLatin1Char('.') + t.mid(6, 2);
    case 6: return t.mid(4, 2) + QLatin1Char('.') + t.mid(6, 2);
    case 7: return t.mid(8, 2) + QLatin1Char(':') + t.mid(10, 2) + QLatin1Char(':') + t.mid(12, 2);
    case 8: return t.mid(8, 2) + QLatin1Char(':') + t.mid(10, 2);
    case 9: return t.mid(8, 2);
    case 10: return t.mid(10, 2);
    case 11: return t.mid(12, 2);
    case 20: return entry.m_sOp;
    case 21: return QString::number(entry.m_nTaskID);
    case 22: return entry.m_sName;
    case 23: return entry.m_sNote;
    default: return QString();
    }
}

void CLxLogDoc::LoadRows()
{
    std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    // Cleared before the database check, so a closed log leaves no rows of an earlier task behind.
    m_rows.clear();
    m_rowMarks.clear();
    CDaoDatabase* log = GetLogDatabase();
    if (!log || !log->IsOpen()) {
        return;
    }
    QList<LogEntry> entries;
    CLxLog::ListEntries(m_task.m_nTask, entries, log);
    for (const LogEntry& entry : entries) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        // Cell i belongs to the column at index m_shownMap[i] of the definition. With the default
        // columns, a map entry of 10 leads to id 20 and so to m_sOp.
        for (int i = 0; i < m_shownMap.size() && i < row.size(); ++i) {
            row[i] = EntryCell(m_definition.m_columns.value(m_shownMap[i]).ColumnId(), entry);
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
}
