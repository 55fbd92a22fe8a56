/*
 * Turns a report grid into a tab-separated GBK text file or a one-sheet .xlsx workbook. Export
 * drives the work: it asks for a file and a kind, lets ExportText or ExportToExcel write it, and
 * returns a message for the caller to show. Both writers take a cell's text from CellExportText,
 * so the two outputs agree on what a cell shows; BuildSheet adds sizes, borders, fonts and merged
 * blocks. The grid is read through a const reference, and no state is kept between calls.
 */
#include "report/CLxbbDataExport.h"

#include "core/ExcelModel.h"
#include "core/LOGFONT.h"
#include "core/NumberFormat.h"
#include "platform/FileModes.h"
#include "platform/GbkText.h"
#include "platform/XlsxFile.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbData.h"
#include "report/CellText.h"
#include "shell/CLxLog.h"
#include "ui/AskExportFile.h"
#include "ui/WaitPopup.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kExportLogCode = 29;

// A code outside 1 to 3 gives no border rather than a failure.
XlsxBorderStyle BorderOf(int style)
{
    switch (style) {
    case 1:
        return XlsxBorderStyle::Thin;
    case 2:
        return XlsxBorderStyle::Thick;
    case 3:
        return XlsxBorderStyle::Dotted;
    default:
        return XlsxBorderStyle::None;
    }
}

// The screen draws vertical code 2 at the top and 1 at the bottom.
XlsxVAlign VAlignOf(int code)
{
    switch (code) {
    case 2:
        return XlsxVAlign::Top;
    case 1:
        return XlsxVAlign::Bottom;
    default:
        return XlsxVAlign::Center;
    }
}

// Codes 4 and 5 align as 0 and 1 do; the others, such as 2, are centred.
XlsxHAlign HAlignOf(int code)
{
    switch (code) {
    case 0:
    case 4:
        return XlsxHAlign::Left;
    case 1:
    case 5:
        return XlsxHAlign::Right;
    default:
        return XlsxHAlign::Center;
    }
}

// A number written with thousands separators ("1,234.50") without them;
// any other text as it is.
QString WithoutGrouping(const QString& text)
{
    // Groups after the first comma need exactly three digits: "1,234.50" becomes "1234.50", while
    // "12,34" keeps its comma and is not mistaken for 1234. Being static, the pattern is compiled
    // once.
    static const QRegularExpression grouped(QStringLiteral("^\\s*[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?\\s*$"));
    return grouped.match(text).hasMatch() ? QString(text).remove(QLatin1Char(',')) : text;
}

} // namespace

QString CLxbbDataExport::ProposedName(const CLxbbData& grid)
{
    return grid.sNa.isEmpty() ? QStringLiteral("Quorel报表") : grid.sNa;
}

QString CLxbbDataExport::NumberFormatText(int leastDecimals)
{
    return leastDecimals < 0 ? QStringLiteral("@") : ExcelNumberFormat(leastDecimals);
}

QString CLxbbDataExport::CellExportText(const CLxbbData& grid, int col, int row, int layer)
{
    // value() gives an empty text for an index outside the array, so a short array yields blank
    // cells instead of an invalid access.
    const QString text = grid.arrCellText.value(grid.CellIndex(col, row));
    const QString shown = CellText::GetPartVisibleText(text, 0);
    // Trimming serves the test alone: the returned text keeps its spaces. For layer 0 the fallback
    // below reads the same part again, so a blank cell stays blank.
    if (!shown.trimmed().isEmpty()) {
        return shown;
    }
    return CellText::GetPartVisibleText(text, layer);
}

void CLxbbDataExport::ParseFontCodes(const QString& text, int n, LOGFONT& font, COLORREF& colour,
                                     const LOGFONT* baseFont, const COLORREF* baseColour)
{
    CellText::ParseFormatCodes(text, n, font, colour, baseFont, baseColour);
}

QString CLxbbDataExport::ExportTextContent(const CLxbbData& grid, int layer)
{
    QString out;
    // Separators go in front of a row or cell, except the first, which leaves no trailing tab or
    // line break. Cells covered by a merged block still take their place, so the columns stay
    // aligned.
    for (int r = 0; r < grid.nRowNum; ++r) {
        if (r > 0) {
            out += QStringLiteral("\r\n");
        }
        for (int c = 0; c < grid.nColNum; ++c) {
            if (c > 0) {
                out += QLatin1Char('\t');
            }
            out += CellExportText(grid, c, r, layer);
        }
    }
    return out;
}

bool CLxbbDataExport::ExportText(const CLxbbData& grid, const QString& path, int layer)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(); leaving earlier
    // keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    ApplyNewFileMode(int(file.handle()), path);  // the books: no more readable than the year file
    // GBK, as every other text file of the system and the units' own tools.
    file.write(ToGbk(ExportTextContent(grid, layer)));
    // commit() also fails when an earlier write failed, which is why the result of write() needs
    // no check of its own.
    return file.commit();
}

XlsxSheet CLxbbDataExport::BuildSheet(const CLxbbData& grid, int layer)
{
    XlsxSheet sheet;
    sheet.name = QStringLiteral("Sheet1");
    for (int r = 0; r < grid.nRowNum; ++r) {
        // Whole-number division rounds down: a height of 70 (7 mm) gives 70 * 28 / 100 = 19
        // points.
        sheet.rowHeights[r] = RowHeightPoints(grid.arrRowHeight.value(r));
    }
    for (int c = 0; c < grid.nColNum; ++c) {
        sheet.columnWidths[c] = ColumnWidthChars(grid.arrColWidth.value(c));
    }
    // Border styles belong to grid points, not cells. A point's first value is the line on the
    // left of the cell that starts there, its second the line on top.
    auto styleAt = [&](int col, int row) { return grid.arrLineStyle.value(grid.PointIndex(col, row)); };

    for (int r = 0; r < grid.nRowNum; ++r) {
        for (int c = 0; c < grid.nColNum; ++c) {
            const int cell = grid.CellIndex(c, r);
            const IntPair first = grid.arrSpanStart.value(cell);
            const IntPair last = grid.arrSpanEnd.value(cell);
            XlsxRange block{r, c, r, c};
            // Span corners are (column, row) pairs. For a block from (1,2) to (3,2) the cells in
            // columns 2 and 3 are skipped; the row is not compared, as the block has just one.
            if (first != last) {
                // Only the block's first cell is written; it stands for the block.
                if ((first.first != last.first && c != first.first)
                    || (first.second != last.second && r != first.second)) {
                    continue;
                }
                // Corners from a damaged file may lie anywhere: the block ends inside the grid.
                block.lastRow = int(std::min<qint64>(r + std::abs(qint64(last.second) - first.second), grid.nRowNum - 1));
                // The 64-bit subtraction cannot overflow for extreme corner values, and the
                // minimum keeps the column within the grid.
                block.lastColumn = int(std::min<qint64>(c + std::abs(qint64(last.first) - first.first), grid.nColNum - 1));
            }
            const QString text = CellExportText(grid, c, r, layer);
            LOGFONT font;
            COLORREF colour = 0;
            ParseFontCodes(grid.arrCellText.value(cell), 0, font, colour);

            XlsxFormat format;
            format.left = BorderOf(styleAt(block.firstColumn, block.firstRow).first);
            format.top = BorderOf(styleAt(block.firstColumn, block.firstRow).second);
            // The right border is the left line of the point after the last column, the bottom
            // border the top line of the point below the last row. Points run one past the cells
            // both ways, so the outer edge is covered too.
            format.right = BorderOf(styleAt(block.lastColumn + 1, block.firstRow).first);
            format.bottom = BorderOf(styleAt(block.firstColumn, block.lastRow + 1).second);
            const IntPair align = grid.arrAlign.value(cell);
            format.vAlign = VAlignOf(align.second);
            format.hAlign = HAlignOf(align.first);
            format.numberFormat = NumberFormatText(grid.arrNumFormat.value(cell).first);
            format.fontName = font.lfFaceName;
            // Font heights may be negative, as LOGFONT allows: -16 gives -16 * 3 / 4 = -12,
            // written as 12 points.
            format.fontSize = std::abs(FontSizePoints(font.lfHeight));
            format.bold = font.lfWeight == 700;
            format.italic = font.lfItalic != 0;
            format.underline = font.lfUnderline ? XlsxUnderline::Single : XlsxUnderline::None;

            const bool merged = block.lastRow > block.firstRow || block.lastColumn > block.firstColumn;
            if (merged) {
                bool overlaps = false;
                for (const XlsxRange& m : sheet.merges) {
                    overlaps = overlaps || m.Intersects(block);
                }
                if (overlaps) {
                    // Merged ranges in a workbook must not overlap. The block met first keeps its
                    // merge, and this one shrinks to its first cell.
                    block = XlsxRange{r, c, r, c};
                } else {
                    format.wrap = block.lastRow > block.firstRow;
                    sheet.merges.append(block);
                    // The block's other cells carry its format, so its outer borders show.
                    for (int br = block.firstRow; br <= block.lastRow; ++br) {
                        for (int bc = block.firstColumn; bc <= block.lastColumn; ++bc) {
                            XlsxCell blank;
                            blank.format = format;
                            sheet.cells[{br, bc}] = blank;
                        }
                    }
                }
            }
            XlsxCell out;
            out.kind = XlsxCell::String;
            out.text = text;
            out.format = format;
            // A number in a cell of a number format is a number a spreadsheet
            // can sum, as the spreadsheet reads a typed number; a cell of the
            // text format keeps its text.
            double value = 0;
            // With a format of 2 decimals "1,234.50" is stored as the number 1234.5; with a
            // negative count it stays text. Infinity and NaN have no number form in a workbook, so
            // they stay text too.
            if (grid.arrNumFormat.value(cell).first >= 0 && ParseExcelNumberText(WithoutGrouping(text), &value)
                && std::isfinite(value)) {
                out.kind = XlsxCell::Number;
                out.number = value;
                out.text.clear();
            }
            // Stored after the blanks of a merged block, because the block's first cell is among
            // them and would otherwise lose its text.
            sheet.cells[{r, c}] = out;
        }
    }
    return sheet;
}

bool CLxbbDataExport::ExportToExcel(const CLxbbData& grid, const QString& path, int layer, QString* error)
{
    return WriteXlsxFile(path, {BuildSheet(grid, layer)}, error);
}

UserMessage CLxbbDataExport::Export(const CLxbbData& grid, int layer)
{
    const QString name = ProposedName(grid);
    QString path = name;
    int type = kExportText;
    int writer = kExportText;
    if (!AskExportFile(path, type, writer, {kExportText, kExportSpreadsheet})) {
        return {};
    }
    bool written = false;
    QString reason;
    {
        // The inner block ends the popup's life before the outcome is reported. Only the
        // spreadsheet writer fills in a reason; for text it stays empty.
        WaitPopup wait;
        wait.Show();
        if (writer == kExportText) {
            written = ExportText(grid, path, layer);
        } else if (writer == kExportSpreadsheet) {
            written = ExportToExcel(grid, path, layer, &reason);
        } else {
            return {};
        }
    }
    if (!written) {
        return {QStringLiteral("无法写入文件“%1”。%2").arg(path, reason), fw::MB_ICONSTOP};
    }
    WriteLog(kExportLogCode, QStringLiteral("“%1”导出：“%2”").arg(name, path));
    return {QStringLiteral("“%1”已导出到文件“%2”。").arg(name, path), fw::MB_ICONINFORMATION};
}

UserMessage CLxbbData::Export(int layer) const
{
    return CLxbbDataExport::Export(*this, layer);
}
