#pragma once
// The tasks (work sessions) of the operation log that match the query
// dialog's filters: by start date, computer, and the operator and operation
// of their entries. The user opens one (OK of the dialog) or deletes old ones.
#include "ui/CLxListCtrl.h"

class CDaoDatabase;
class Condition;

class LogTaskList : public CLxListCtrl {
    Q_OBJECT
public:
    explicit LogTaskList(QWidget* parent = nullptr);
    ~LogTaskList() override;

    // Report style with grid lines and full-row selection, four columns.
    void Setup();
    // Lists the matching tasks again, keeping the selection; the entries are
    // searched again only after the operator or operation changed.
    void Refresh();
    // The task number of a row.
    int TaskAt(int row) const;
    // Selects the row of the task; false when it is not listed.
    bool SelectTask(int task);

    // The filters, set by the dialog: "YYYYMM" + day ("  " for any day).
    QString m_dateFilter;
    QString m_computer;
    QString m_operator;
    int m_module = 0;
    QString m_operation;          // "<code> <name>", "" for any of the module
    QString m_taskNumbers;        // " n " per matching entry, or "all"
    bool m_entriesChanged = true;

    // The task condition and the entry condition of the filters, every
    // outside text quoted.
    Condition TaskCondition() const;
    Condition EntryCondition() const;

    bool IsCommandEnabled(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void OnOpen() override;
    // Deletes the selected tasks except the current one, and logs them.
    void OnDelete() override;
    void GetIconIds(QList<int>& ids) const override;

Q_SIGNALS:
    // Open and double click press the dialog's OK.
    void OpenRequested();

private:
    CDaoDatabase* LogDatabase() const;
};
