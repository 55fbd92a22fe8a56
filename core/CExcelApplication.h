#pragma once
#include "core/CExcelWorkbooks.h"

#include <memory>

struct ExcelAppState;

// The spreadsheet application of the exports. Nothing is started: workbooks
// are built in memory and SaveAs writes them as .xlsx files.
class CExcelApplication {
public:
    // Always succeeds: the writer is part of the program.
    bool CreateDispatch();
    bool IsValid() const { return m_app != nullptr; }

    CExcelWorkbooks GetWorkbooks() const;
    // Kept for the exports' call sequence; there is no window to alert or hand over.
    void SetDisplayAlerts(bool alerts);
    void SetUserControl(bool userControl);
    // Closes every workbook without saving; later calls do nothing.
    void Quit();

private:
    std::shared_ptr<ExcelAppState> m_app;
};
