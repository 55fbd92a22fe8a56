#pragma once
// Dialog 838: checks the selected cells of a report against their audit
// formulas and lists, cell by cell, whether each check holds. The report is
// only read.
#include "report/ReportRangeWalk.h"
#include "ui/PlacementDialog.h"

#include <QString>
#include <QStringList>

#include <memory>

class CCaculateChild;
class CLxbbDoc;
class QCheckBox;
class QPushButton;
class QTreeWidget;

class ReportAuditDialog : public PlacementDialog {
    Q_OBJECT
public:
    ReportAuditDialog(CLxbbDoc* doc, QWidget* parent = nullptr);
    ~ReportAuditDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    // Button 1063: runs to the end or to a failing cell when paused there;
    // once finished it closes.
    void OnStart();
    // Button 1062: the next cell alone.
    void OnNext();

    // The audit formulas, one per cell, row by row.
    const QStringList& Formulas() const { return m_formulas; }
    const ReportRangeWalk& Walk() const { return m_walk; }
    QString StartLabel() const;
    // The list's rows: label, note, result and formula of each audited cell.
    QList<QStringList> Rows() const;

private:
    // False only when the formula could not be evaluated.
    bool AuditCell();
    void ShowRow(const QStringList& row);
    void ShowState();

    CLxbbDoc* m_doc = nullptr;
    std::unique_ptr<CCaculateChild> m_calc;
    ReportRangeWalk m_walk;
    QStringList m_formulas;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_pause = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_next = nullptr;
};
