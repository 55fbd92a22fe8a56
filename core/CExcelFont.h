#pragma once
#include "platform/XlsxFile.h"

#include <QString>

#include <memory>

struct ExcelSheetState;

// The font of every cell of a range.
class CExcelFont {
public:
    CExcelFont() = default;
    CExcelFont(std::shared_ptr<ExcelSheetState> sheet, const XlsxRange& range);

    bool IsValid() const { return m_sheet != nullptr; }

    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetName(const QString& name);
    void SetSize(double points);
    // An ExcelUnderlineStyle value; a boolean true (1 or -1) means single, 0 none.
    void SetUnderline(int style);

private:
    std::shared_ptr<ExcelSheetState> m_sheet;
    XlsxRange m_range;
};
