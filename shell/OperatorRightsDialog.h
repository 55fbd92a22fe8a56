#pragma once
// The administrator's table of operators and their rights: the operators on
// the left, the rights of the chosen one by group on the right. Every change
// is written at once; the dialog only closes.
#include "ui/CLxDlg.h"

#include <QStringList>

class CDaoDatabase;
class OperatorListCtrl;
class QLabel;
class QTabBar;
class RightCheckList;

class OperatorRightsDialog : public CLxDlg {
    Q_OBJECT
public:
    explicit OperatorRightsDialog(CDaoDatabase* db, QWidget* parent = nullptr);
    ~OperatorRightsDialog() override;

    bool OnInitDialog() override;

    OperatorListCtrl* Operators() const { return m_operators; }
    RightCheckList* Rights() const { return m_rights; }
    QTabBar* Tabs() const { return m_tabs; }
    // The group key of each tab: "00", then every module's number in two digits.
    const QStringList& TabKeys() const { return m_tabKeys; }
    QString CaptionText() const;

private:
    void OnOperatorChanged();
    void OnTabChanged(int index);

    CDaoDatabase* m_db;
    OperatorListCtrl* m_operators = nullptr;
    RightCheckList* m_rights = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_caption = nullptr;
    QStringList m_tabKeys;
};
