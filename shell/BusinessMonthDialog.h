#pragma once
// The administrator's editor of the business periods of the open year: one
// row per period start and the year end; a changed date is checked, offered
// to every module, and stored together with the modules' own changes.
#include "shell/BusinessPeriods.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;
class CLxListCtrl;
class QLabel;
class QLineEdit;
class QPushButton;

class BusinessMonthDialog : public CLxDlg {
    Q_OBJECT
public:
    BusinessMonthDialog(CDaoDatabase* db, int year, QWidget* parent = nullptr);
    ~BusinessMonthDialog() override;

    bool OnInitDialog() override;

    // The rows as the dialog holds them.
    const QList<PeriodRow>& Rows() const { return m_rows; }
    CLxListCtrl* List() const;

    // The list's modify command: the date field opens on the day.
    void BeginEdit();
    // "&S.确认": checks and stores the date of the selected row; false
    // when it was refused (the message was shown) or nothing was stored.
    bool SaveEntry();

private:
    class PeriodList;

    void FillList();
    void OnSelectionChanged();

    CDaoDatabase* m_db;
    int m_year;
    QList<PeriodRow> m_rows;
    PeriodList* m_list = nullptr;
    QLabel* m_name = nullptr;
    QLineEdit* m_date = nullptr;
    QPushButton* m_save = nullptr;
};
