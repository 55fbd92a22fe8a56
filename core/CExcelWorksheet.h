#pragma once
#include "core/CExcelRange.h"

#include <QString>

#include <memory>

struct ExcelSheetState;

class CExcelWorksheet {
public:
    CExcelWorksheet() = default;
    explicit CExcelWorksheet(std::shared_ptr<ExcelSheetState> sheet);

    bool IsValid() const { return m_sheet != nullptr; }

    // The range between two corner cells ("A1", "C3"); last may be left empty
    // for a single cell or when first is "A1:C3". A reference that names no
    // cell gives an invalid range and keeps the workbook from being saved.
    CExcelRange GetRange(const QString& first, const QString& last = QString()) const;

private:
    std::shared_ptr<ExcelSheetState> m_sheet;
};
