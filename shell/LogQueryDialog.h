#pragma once
// "操作日志" (dialog 859): the operator picks one task of the operation log
// from the tasks of a day or month, narrowed by computer, operator, module
// and operation. OK ("打开") takes exactly one selected task; the first
// listed is selected when the one chosen before is not listed.
#include "shell/CLxLog.h"
#include "ui/CLxDlg.h"

class LogTaskList;
class QComboBox;

class LogQueryDialog : public CLxDlg {
    Q_OBJECT
public:
    explicit LogQueryDialog(QWidget* parent = nullptr);
    ~LogQueryDialog() override;

    bool OnInitDialog() override;
    // Stays open, saying to choose one, unless exactly one task is selected.
    void OnOK() override;

    LogTaskList* TaskList() const { return m_list; }
    QComboBox* Combo(int id) const;

    // In: the task to select and the filters; out: the chosen task and the
    // filters as they were left.
    CLxLog m_task;
    QString m_dateFilter;        // "YYYYMM" + day, "  " for any day
    QString m_computer;
    QString m_operator;
    int m_module = 0;
    QString m_operation;         // "<code> <name>"

    // Reacts to a combo's new choice as its close-up does (tests, keys).
    void OnComboChosen(int id);

private:
    void RebuildDays();
    void RebuildOperations();
    void PushFilters();
    static void Select(QComboBox* combo, const QString& text);

    LogTaskList* m_list = nullptr;
    QComboBox* m_year = nullptr;
    QComboBox* m_month = nullptr;
    QComboBox* m_day = nullptr;
    QComboBox* m_computerBox = nullptr;
    QComboBox* m_operatorBox = nullptr;
    QComboBox* m_operationBox = nullptr;
    QComboBox* m_moduleBox = nullptr;
    QList<QString> m_shown;      // each combo's text at its last choice
};
