#include "report_editor/ReportRunProgress.h"

#include "core/CCaculate.h"
#include "platform/jet/CDaoReadTogether.h"

#include <QCoreApplication>

namespace {

// How often a run looks whether it was asked to stop, and how often it
// shows the cell it is on and its progress.
constexpr int kLookIntervalMs = 100;

} // namespace

ReportRunProgress::ReportRunProgress(CCaculate& calc, int cells, QWidget* parent)
    : m_calc(calc)
{
    m_progress.Create(cells, parent);
    m_progress.Show();
    m_sinceLook.start();
    m_sinceShown.start();
    m_calc.SetStopCheck([this] {
        // A look at the window now and then keeps it answering.
        if (m_sinceLook.elapsed() >= kLookIntervalMs) {
            m_sinceLook.restart();
            if (m_progress.isVisible()) {
                LetEventsRun();
            }
        }
        return m_progress.IsCancelled();
    });
}

ReportRunProgress::~ReportRunProgress()
{
    m_calc.SetStopCheck({});
    m_progress.Hide();
}

bool ReportRunProgress::CellDone()
{
    ++m_unshown;
    return m_sinceShown.elapsed() >= kLookIntervalMs;
}

void ReportRunProgress::LetEventsRun()
{
    // What events do may change the files: the cells after them read anew.
    CDaoReadTogether::EndEverywhere();
    QCoreApplication::processEvents();
}

void ReportRunProgress::Shown()
{
    if (m_unshown > 0) {
        // The bar lets events run.
        CDaoReadTogether::EndEverywhere();
        m_progress.Step(m_unshown);
        m_unshown = 0;
    }
    m_sinceShown.restart();
}
