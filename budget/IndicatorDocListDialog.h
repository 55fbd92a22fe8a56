#pragma once
// Dialog 924 "打开…": the stored income budget documents, filtered by
// class (the subject group) and review state, to open one or more of them.
// The list offers delete, review and cancel review. It is also the base of
// the filter dialog 925 of the other indicator documents.
#include "budget/IndicatorStore.h"
#include "ui/CLxDlg.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;
class IndicatorDocListCtrl;
class QCheckBox;
class QComboBox;
class QGridLayout;

class IndicatorDocListDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 924,
        IDC_LIST = 1003,
        IDC_CLASS = 1004,
        IDC_UNREVIEWED = 1005,
        IDC_REVIEWED = 1006,
    };

    // levels: those a review cuts unit codes by.
    IndicatorDocListDialog(const DimLevels& levels, CDaoDatabase* db, int dialogId, const QString& typeName,
                           int classIndex, const QStringList& numbers, bool unreviewed, bool reviewed,
                           QWidget* parent = nullptr);
    ~IndicatorDocListDialog() override;

    bool OnInitDialog() override;
    // The chosen documents; none chosen is refused with "未选择单据！".
    bool ValidateOK() override;

    // Fills the filter combo boxes from the members.
    virtual void FillFilters();
    // The where clause of the filters shown; the list is read again.
    virtual void BuildQuery();

    IndicatorDocListCtrl* List() const { return m_list; }
    const QStringList& ChosenNumbers() const { return m_numbers; }
    int ClassIndex() const { return m_classIndex; }
    bool Unreviewed() const { return m_unreviewed; }
    bool Reviewed() const { return m_reviewed; }
    // The filters of dialog 925; empty here.
    const QString& Department() const { return m_department; }
    const QString& NumberWord() const { return m_numberWord; }
    const QString& Month() const { return m_month; }

protected:
    // The filters from the controls.
    virtual void TakeFilters();
    // The choices taken, as the store's filter.
    virtual IndicatorDocFilter Filter() const;

    CDaoDatabase* m_db;
    QString m_typeName;
    QStringList m_numbers;
    int m_classIndex = 0;
    bool m_unreviewed = false;
    bool m_reviewed = false;
    QString m_department;
    QString m_numberWord;
    QString m_month;

    IndicatorDocListCtrl* m_list = nullptr;
    QComboBox* m_class = nullptr;
    QCheckBox* m_unreviewedBox = nullptr;
    QCheckBox* m_reviewedBox = nullptr;
    QGridLayout* m_filters = nullptr;
};
