#pragma once
// A report handed on as a tab-separated text file or as a spreadsheet
// (.xlsx): what the cells show, one cell per spreadsheet cell, with row
// heights, column widths, merged blocks, borders, alignment, number formats
// and fonts.
#include "core/UserMessage.h"
#include "platform/COLORREF.h"

#include <QString>

class CLxbbData;
struct LOGFONT;
struct XlsxSheet;

class CLxbbDataExport {
public:
    // Asks for the file (text or spreadsheet) and writes it for the edit
    // state's layer (0 text, 1 fetch formula, 2 audit formula, 3 sub-table);
    // logs the export only when the file was written. A failure is returned
    // for the caller to show; empty when written or cancelled.
    static UserMessage Export(const CLxbbData& grid, int layer);
    // The file name proposed for the report.
    static QString ProposedName(const CLxbbData& grid);

    // Rows joined by CR LF, cells by TAB, no final line break. False when the
    // file cannot be written; an old file there stays as it was.
    static bool ExportText(const CLxbbData& grid, const QString& path, int layer);
    static QString ExportTextContent(const CLxbbData& grid, int layer);
    // False with the reason in *error when the workbook cannot be written.
    static bool ExportToExcel(const CLxbbData& grid, const QString& path, int layer, QString* error = nullptr);
    static XlsxSheet BuildSheet(const CLxbbData& grid, int layer);

    // The shown text of part 0; when that is blank, the visible text of the
    // layer's part.
    static QString CellExportText(const CLxbbData& grid, int col, int row, int layer);
    // Spreadsheet units of the grid's sizes (0.1 mm) and font heights.
    static int RowHeightPoints(int height) { return height * 28 / 100; }
    static int ColumnWidthChars(int width) { return width * 46 / 1000; }
    static int FontSizePoints(int height) { return height * 3 / 4; }
    // "@" for a negative least-decimals count, else "#,##0" with that many decimals.
    static QString NumberFormatText(int leastDecimals);

    // The format codes' font and colour: from the base (or the report's
    // default font and text colour), applying the codes before visible byte
    // n (n 0: the opening codes).
    static void ParseFontCodes(const QString& text, int n, LOGFONT& font, COLORREF& colour,
                               const LOGFONT* baseFont = nullptr, const COLORREF* baseColour = nullptr);
};
