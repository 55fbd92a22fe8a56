#pragma once
#include "core/CExcelWorkbook.h"

#include <memory>

struct ExcelAppState;

// The open workbooks of the application.
class CExcelWorkbooks {
public:
    CExcelWorkbooks() = default;
    explicit CExcelWorkbooks(std::shared_ptr<ExcelAppState> app);

    bool IsValid() const { return m_app != nullptr; }

    // A new workbook with one empty worksheet "Sheet1".
    CExcelWorkbook Add();
    // Closes every workbook without saving.
    void Close();

private:
    std::shared_ptr<ExcelAppState> m_app;
};
