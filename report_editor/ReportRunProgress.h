#pragma once
// The progress window of a run over a report's cells (calculation, audit).
// Closing it (Escape or its close box) asks the calculator to stop, between
// cells or inside a long formula or query. The bar, and the fields of the
// dialog that runs, show now and then: showing each of tens of thousands
// of quick cells would take longer than working them.
#include "ui/ProgressDialog.h"

#include <QElapsedTimer>

class CCaculate;
class QWidget;

class ReportRunProgress {
public:
    // cells: the cells the run walks at most.
    ReportRunProgress(CCaculate& calc, int cells, QWidget* parent);
    // The calculator no longer looks at the window, which goes.
    ~ReportRunProgress();
    ReportRunProgress(const ReportRunProgress&) = delete;
    ReportRunProgress& operator=(const ReportRunProgress&) = delete;

    bool IsCancelled() const { return m_progress.IsCancelled(); }
    // One more cell done; true when it is time to show the run's state
    // (the caller shows its fields, then calls Shown).
    bool CellDone();
    // Steps the bar over the cells done since it last showed.
    void Shown();

private:
    // Ends the reads that the run holds, then lets the window answer.
    void LetEventsRun();

    CCaculate& m_calc;
    ProgressDialog m_progress;
    QElapsedTimer m_sinceLook;
    QElapsedTimer m_sinceShown;
    int m_unshown = 0;
};
