/*
 * Owns the shared application state behind the workbook handles; before CreateDispatch has run,
 * and again after Quit, GetWorkbooks returns an empty handle.
 */
#include "core/CExcelApplication.h"

#include "core/ExcelModel.h"

bool CExcelApplication::CreateDispatch()
{
    m_app = std::make_shared<ExcelAppState>();
    return true;
}

CExcelWorkbooks CExcelApplication::GetWorkbooks() const
{
    if (!m_app || !m_app->running) {
        return CExcelWorkbooks();
    }
    return CExcelWorkbooks(m_app);
}

void CExcelApplication::SetDisplayAlerts(bool alerts)
{
    if (m_app) {
        m_app->displayAlerts = alerts;
    }
}

void CExcelApplication::SetUserControl(bool userControl)
{
    if (m_app) {
        m_app->userControl = userControl;
    }
}

void CExcelApplication::Quit()
{
    if (!m_app) {
        return;
    }
    // The state object outlives this, so IsValid stays true after Quit.
    CExcelWorkbooks(m_app).Close();
    m_app->running = false;
}
