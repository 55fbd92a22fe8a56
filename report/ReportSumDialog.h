#pragma once
// Dialog 839 "报表汇总": adds up the same report of many units or periods
// into the open report. The sources come from the summation program kept in
// the report, or from the list the program generated and the user edited.
// The sums go into the dialog's own copy of the report's figures; the view
// writes them back after OK, so a cancelled or abandoned run changes nothing.
#include "report/ReportSumProgram.h"
#include "shell/OpenedReportCache.h"
#include "ui/CLxDlg.h"

#include <QString>
#include <QStringList>

#include <memory>

class CLxbbDoc;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QSpinBox;

class ReportSumDialog : public CLxDlg {
    Q_OBJECT
public:
    ReportSumDialog(CLxbbDoc* doc, QWidget* parent = nullptr);
    ~ReportSumDialog() override;

    static QStringList ReductionNames();

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    // "汇总(&S)": adds every source into the target and closes.
    void OnOK() override;
    // Keeps a changed program only when the user agrees.
    void OnCancel() override;

    // Generates the source list from a program; false at a program error,
    // which was shown.
    bool RunSumProgram(const QString& program, QStringList& sources);
    // Adds one source into the target; false when the user ended the summation.
    bool AddSource(const QString& reference);
    // Stores a changed program, with its settings header, into the report.
    void StoreSumProgram(bool ask);

    // Mode 0 shows the program, mode 1 the source list.
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    // The edit's text as the program keeps it (line breaks "\r\n").
    QString EditText() const;
    void SetEditText(const QString& text);
    const QString& Program() const { return m_program; }
    const QString& SourceList() const { return m_sourceList; }
    const QString& TargetLabel() const { return m_targetLabel; }
    ReportSumSettings Settings() const;
    void SetSettings(const ReportSumSettings& settings);
    // The target's figures after the summation, one per cell, row by row.
    const QStringList& Values() const { return m_target.m_cells; }
    const ReportSourceReader& Reader() const { return *m_reader; }

private:
    void OnRunProgram();
    void ShowReduction();
    void StoreEdit();
    ReportSumProgram::Target ProgramTarget() const;

    CLxbbDoc* m_doc = nullptr;
    int m_reduction = 0;
    int m_decimals = 2;
    int m_clear = 1;
    QString m_program;
    QString m_storedProgram;
    QString m_sourceList;
    int m_mode = 0;
    QString m_targetLabel;
    OpenedReportCache m_target;
    // The figures as the report holds them; every summation starts from them.
    QStringList m_original;
    std::unique_ptr<ReportSourceReader> m_reader;

    QLabel* m_targetText = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_editProgram = nullptr;
    QPushButton* m_editSources = nullptr;
    QSpinBox* m_reductionSpin = nullptr;
    QSpinBox* m_decimalsSpin = nullptr;
    QCheckBox* m_clearCheck = nullptr;
};
