#pragma once
// The variable table (dialog 820): the variables of a set with their
// expressions, types and notes. The caller passes a copy of its set and,
// after IDOK, reads m_varSet and saves it when it differs; the dialog saves
// nothing, and Cancel leaves m_varSet empty.
#include "core/VarSet.h"
#include "ui/CLxDlg.h"

class ModuleHost;
class VariableList;

class VariableTableDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDC_VARIABLE_LIST = 1057, IDC_VARIABLE_NEW = 1059, IDC_VARIABLE_MODIFY = 1003,
                 IDC_VARIABLE_DELETE = 1004 };

    // modules: what answers the defaults of a module's set (取默认值), as the
    // opener hands it; none for the system set.
    VariableTableDialog(const VarSet& set, ModuleHost* modules, QWidget* parent = nullptr);
    ~VariableTableDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id) override;
    // Modify needs exactly one selected row, delete at least one.
    void UpdateButtons();

    // The type as the table shows it: "字符", "数值" or "自动".
    static QString TypeWord(int type);

    VarSet m_varSet;   // the edited set, after IDOK

private:
    VarSet m_working;
    VariableList* m_list = nullptr;
};
