#pragma once
// The runs of a report window that write figures back: the calculation
// (F5), the audit (F7) and the summation (F8). A dialog works on its own copy
// of the report; its results come back here as one undo step, so a cancelled
// or abandoned run changes nothing. The report view routes these commands here.
#include "platform/fw/CmdTarget.h"

#include <QStringList>

class CLxbbDoc;
class CLxbbView;
class ReportCursor;

class ReportSumCommands : public fw::CmdTarget {
public:
    ReportSumCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);

    // F5: dialog 834, then its values and formulas into the grid as one undo step.
    void OnReportCalculation();
    // F7: dialog 838; its audit formulas go back as one undo step when changed.
    void OnAudit();
    // F8: dialog 839; the sums go into the values of the edit state as one undo step.
    void OnSummation();
    // Whether F8 can run now: a sub-table open and, in the year file, numbered.
    bool CanSum() const;
    // Whether F5 (audit false) or F7 (audit true) can run now.
    bool CanRunOnSubTable(bool audit) const;

private:
    // Writes a dialog's results into the grid: values into part valuePart
    // (-1: none) and formulas into part formulaPart (-1: none), then one undo step of
    // that kind when anything changed.
    void StoreRunResults(const QStringList& values, int valuePart, const QStringList& formulas, int formulaPart,
                         int kind);

    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    [[maybe_unused]] ReportCursor& m_cursor;  // these commands read the selection the grid keeps
};
