#pragma once
// One formula variable (dialog 822): its name, expression, declared type and
// note. The caller presets the fields and the caption, runs it and reads the
// fields back after IDOK; the dialog reopens where it was last closed.
#include "ui/PlacementDialog.h"

#include <QString>

class VarSet;

class VariableDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum : int { IDD = 822, IDC_NAME = 1045, IDC_EXPRESSION = 1046, IDC_NOTE = 1047, IDC_TEXT = 1059,
                 IDC_NUMBER = 1060, IDC_AUTOMATIC = 1053, IDC_CONFIRM = 1062 };

    // oldName: the name of the variable being modified, empty for a new one.
    VariableDialog(const QString& caption, const QString& oldName, QWidget* parent = nullptr);
    ~VariableDialog() override;

    // The type the flags give: 5 text, 4 number, 100 automatic.
    int GetType() const;
    // Sets the one flag of a type; any other type is automatic.
    void SetType(int type);

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    bool ValidateOK() override;

    QString m_sOldName;
    QString m_sName;
    QString m_sExpression;
    QString m_sNote;
    bool m_bText = false;
    bool m_bNumber = false;
    bool m_bAutomatic = true;
    // The set whose names a new name must not repeat; none: no check.
    const VarSet* m_names = nullptr;

protected:
    void DoDataExchange(bool saveAndValidate) override;
};
