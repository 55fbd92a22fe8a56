#pragma once
// The data relation check (dialog 797): the themes of the year file, checked
// for a chosen month by the report calculator; each row shows whether its
// formula passed, failed or could not be computed. Themes are maintained here
// by operators with the right "0004"; checks need the right "0003".
#include "ui/CLxDlg.h"

class CDaoDatabase;
class QComboBox;
class QPushButton;
class ThemeListCtrl;

class DataCheckDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDC_THEME_LIST = 1068, IDC_VARIABLES = 1069, IDC_CHECK_MONTH = 1072 };

    explicit DataCheckDialog(QWidget* parent = nullptr);
    ~DataCheckDialog() override;

    bool OnInitDialog() override;
    // Runs the check; the dialog stays open.
    void OnOK() override;
    void OnVariableTable();

    ThemeListCtrl* List() const { return m_list; }
    // The month chosen, 1 to 12; 0 when none is.
    int ChosenMonth() const;
    // The month list's entry of a month: "%-3d月".
    static QString MonthText(int month);

private:
    void EnableControls(bool enable);

    CDaoDatabase* m_db = nullptr;
    ThemeListCtrl* m_list = nullptr;
    QComboBox* m_month = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_variables = nullptr;
};
