#pragma once
// Dialog 834: fills the selected cells of a report from their fetch
// formulas, cell by cell, formulas of a lower pass prefix first within each
// area. The values go into the dialog's own copy of the report; the view
// writes them back after OK, so Cancel leaves the report as it was.
#include "report/ReportRangeWalk.h"
#include "ui/PlacementDialog.h"

#include <QString>
#include <QStringList>

#include <memory>

class CCaculateChild;
class CLxbbDoc;
class QCheckBox;
class QLineEdit;
class QPushButton;

class ReportCalcDialog : public PlacementDialog {
    Q_OBJECT
public:
    ReportCalcDialog(CLxbbDoc* doc, QWidget* parent = nullptr);
    ~ReportCalcDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    // Button 1049: runs to the end or to a failing cell when paused there;
    // once finished it confirms.
    void OnStart();
    // Button 1052: the next cell alone.
    void OnNext();

    // The report's values after the run, and its fetch formulas with any
    // edited here, one per cell, row by row.
    const QStringList& Values() const;
    const QStringList& Formulas() const { return m_formulas; }
    const ReportRangeWalk& Walk() const { return m_walk; }
    const QString& Message() const { return m_message; }
    const QString& Result() const { return m_result; }
    QString StartLabel() const { return StartLabel(m_walk); }
    // "&B.开始" at the first cell, "&C.继续" while cells remain, "&S.确认" at the end.
    static QString StartLabel(const ReportRangeWalk& walk);

    // The reference by which formulas name the document's report.
    static QString ReportReference(const CLxbbDoc* doc);
    // The report as the captions of the calculation and audit dialogs name
    // it: a report file by its path, a year file's report by the year file
    // followed by the report's label.
    static QString ReportCaption(const CLxbbDoc* doc);
    // The calculator over the document's values (sub-table values when one
    // is open) and variables, formulas preprocessed, then prepared.
    static void SetUpCalculator(const CLxbbDoc* doc, CCaculateChild& calc);

protected:
    void DoDataExchange(bool saveAndValidate) override;

private:
    void LoadCell();
    // False when the formula failed; the cell keeps its value then.
    bool CalculateCell();
    void ShowState();

    CLxbbDoc* m_doc = nullptr;
    std::unique_ptr<CCaculateChild> m_calc;
    ReportRangeWalk m_walk;
    QStringList m_formulas;
    QString m_cellLabel;
    QString m_formula;
    QString m_message;
    QString m_result;
    QString m_rangeLabel;
    // The current cell failed and was not yet counted in its pass.
    bool m_stoppedOnFailure = false;
    QLineEdit* m_formulaEdit = nullptr;
    QCheckBox* m_pause = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_next = nullptr;
};
