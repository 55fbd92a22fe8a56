#pragma once
#include "core/CExcelBorder.h"

// The borders of a range.
class CExcelBorders {
public:
    CExcelBorders() = default;
    CExcelBorders(std::shared_ptr<ExcelSheetState> sheet, const XlsxRange& range);

    bool IsValid() const { return m_sheet != nullptr; }

    // index: an ExcelBordersIndex value (xlEdgeLeft to xlInsideHorizontal).
    CExcelBorder GetItem(int index) const;

private:
    std::shared_ptr<ExcelSheetState> m_sheet;
    XlsxRange m_range;
};
