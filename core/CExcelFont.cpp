/*
 * Writes font settings straight into the formats of a range's cells, each setter changing one
 * attribute and leaving the others alone. The object keeps no font data, only the shared sheet and
 * the rectangle, so cells with different fonts stay different in whatever was not set. Calls
 * without an open sheet do nothing, and an unsupported size or underline is recorded on the sheet
 * instead of applied.
 */
#include "core/CExcelFont.h"

#include "core/ExcelConstants.h"
#include "core/ExcelModel.h"

CExcelFont::CExcelFont(std::shared_ptr<ExcelSheetState> sheet, const XlsxRange& range)
    : m_sheet(std::move(sheet)), m_range(range)
{
}

void CExcelFont::SetBold(bool bold)
{
    if (m_sheet && ExcelSheetIsOpen(*m_sheet)) {
        ForEachExcelCell(*m_sheet, m_range, [bold](XlsxCell& cell) { cell.format.bold = bold; });
    }
}

void CExcelFont::SetItalic(bool italic)
{
    if (m_sheet && ExcelSheetIsOpen(*m_sheet)) {
        ForEachExcelCell(*m_sheet, m_range, [italic](XlsxCell& cell) { cell.format.italic = italic; });
    }
}

void CExcelFont::SetName(const QString& name)
{
    if (m_sheet && ExcelSheetIsOpen(*m_sheet)) {
        ForEachExcelCell(*m_sheet, m_range, [&name](XlsxCell& cell) { cell.format.fontName = name; });
    }
}

void CExcelFont::SetSize(double points)
{
    if (!m_sheet || !ExcelSheetIsOpen(*m_sheet)) {
        return;
    }
    // The negated range test also refuses NaN, for which both comparisons are false.
    if (!(points >= 1 && points <= 409)) {
        RecordExcelError(*m_sheet, QStringLiteral("invalid font size %1").arg(points));
        return;
    }
    ForEachExcelCell(*m_sheet, m_range, [points](XlsxCell& cell) { cell.format.fontSize = points; });
}

void CExcelFont::SetUnderline(int style)
{
    if (!m_sheet || !ExcelSheetIsOpen(*m_sheet)) {
        return;
    }
    XlsxUnderline u;
    // Settled before the cells are visited, so an unknown style leaves them all as they were.
    switch (style) {
    case 0:
    case xlUnderlineStyleNone: u = XlsxUnderline::None; break;
    case 1:
    case -1:
    case xlUnderlineStyleSingle: u = XlsxUnderline::Single; break;
    case xlUnderlineStyleDouble: u = XlsxUnderline::Double; break;
    case xlUnderlineStyleSingleAccounting: u = XlsxUnderline::SingleAccounting; break;
    case xlUnderlineStyleDoubleAccounting: u = XlsxUnderline::DoubleAccounting; break;
    default:
        RecordExcelError(*m_sheet, QStringLiteral("invalid underline style %1").arg(style));
        return;
    }
    ForEachExcelCell(*m_sheet, m_range, [u](XlsxCell& cell) { cell.format.underline = u; });
}
