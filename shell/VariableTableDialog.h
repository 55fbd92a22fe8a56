#pragma once
// The variable table (dialog 820): the variables of a set with their
// expressions, types and notes. The caller passes a copy of its set and,
// after IDOK, reads m_varSet and saves it when it differs; the dialog saves
// nothing. Adding, changing and deleting variables come with the report
// module's variable editing; until then the table only shows the set.
#include "core/VarSet.h"
#include "ui/CLxDlg.h"

class CLxListCtrl;

class VariableTableDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDC_VARIABLE_LIST = 1057, IDC_VARIABLE_NEW = 1059, IDC_VARIABLE_MODIFY = 1003,
                 IDC_VARIABLE_DELETE = 1004 };

    explicit VariableTableDialog(const VarSet& set, QWidget* parent = nullptr);
    ~VariableTableDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // The type as the table shows it: "字符", "数值" or "自动".
    static QString TypeWord(int type);

    VarSet m_varSet;   // the edited set, after IDOK

private:
    VarSet m_working;
    CLxListCtrl* m_list = nullptr;
};
