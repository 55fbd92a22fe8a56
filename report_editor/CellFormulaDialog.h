#pragma once
// Dialog 840: the fetch formula of a report's current cell, with a test
// that evaluates it against the values the report shows now.
#include "ui/PlacementDialog.h"

#include <QString>

class CFilterEdit;
class CLxbbDoc;
class QLineEdit;

class CellFormulaDialog : public PlacementDialog {
    Q_OBJECT
public:
    CellFormulaDialog(CLxbbDoc* doc, QWidget* parent = nullptr);
    ~CellFormulaDialog() override;

    bool OnInitDialog() override;
    // Button 1098: the formula's value or the calculator's error.
    void OnTest();
    bool OnCommand(int id) override;

    const QString& Formula() const { return m_formula; }
    const QString& Result() const { return m_result; }

protected:
    void DoDataExchange(bool saveAndValidate) override;

private:
    // The reference by which formulas name this report.
    QString ReportPath() const;

    CLxbbDoc* m_doc = nullptr;
    QString m_formula;
    QString m_result;
    CFilterEdit* m_formulaEdit = nullptr;
    QLineEdit* m_resultEdit = nullptr;
};
