#pragma once
#include "core/CExcelWorksheet.h"

#include <QString>

#include <memory>

struct ExcelBookState;

// The worksheets of a workbook.
class CExcelSheets {
public:
    CExcelSheets() = default;
    explicit CExcelSheets(std::shared_ptr<ExcelBookState> book);

    bool IsValid() const { return m_book != nullptr; }

    // By position from 1, or by name.
    CExcelWorksheet GetItem(int index) const;
    CExcelWorksheet GetItem(const QString& name) const;

private:
    std::shared_ptr<ExcelBookState> m_book;
};
