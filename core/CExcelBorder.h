#pragma once
#include "platform/XlsxFile.h"

#include <memory>

struct ExcelSheetState;

// One border line of a range (left, top, bottom, right edge or the inside lines).
class CExcelBorder {
public:
    CExcelBorder() = default;
    CExcelBorder(std::shared_ptr<ExcelSheetState> sheet, const XlsxRange& range, int index);

    bool IsValid() const { return m_sheet != nullptr; }

    // ExcelLineStyle values; a weight set later can turn a double or dotted line
    // into a continuous one, as the spreadsheet application does.
    void SetLineStyle(int lineStyle);
    // ExcelBorderWeight values.
    void SetWeight(int weight);

private:
    std::shared_ptr<ExcelSheetState> m_sheet;
    XlsxRange m_range;
    int m_index = 0;
};
