#pragma once
// The operation log read as a form (template 990): the query dialog picks one
// task of the log, and the form lists its entries with the task's computer,
// user, thread and time span in its head. The form is read-only.
#include "forms/CLxDoc.h"
#include "shell/CLxLog.h"

class CLxLogDoc : public CLxDoc {
    Q_OBJECT
public:
    CLxLogDoc();
    ~CLxLogDoc() override;

    // The window has no title of its own.
    void SetTitle(const QString& title) override;
    // The five stored query texts: date filter, computer, operator,
    // operation and task number; reset to the defaults unless exactly five.
    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // The stored flags stand for every column.
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    bool SaveData(int argument) override;
    bool GetSavePrompt(QString& text) override;
    // The log switch must be on; the query dialog chooses the task.
    bool AskQueryParameters(int load) override;
    // One row per entry of the chosen task.
    void LoadRows() override;

    // The cell of a column id for an entry.
    static QString EntryCell(int columnId, const LogEntry& entry);

    CLxLog m_task;
    QString m_dateFilter;
    QString m_computer;
    QString m_operator;
    QString m_operation;
};
