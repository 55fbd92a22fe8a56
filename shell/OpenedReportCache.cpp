/*
 * Keeps one report as a grid of cell texts and lets formulas read it or add another report's
 * numbers to it. Load has the application's modules read a reference into local variables and
 * hands a complete result to Assign, which replaces the whole record. CellText and AddScaled then
 * work on that record, finding a cell at column + columns * row.
 */
#include "shell/OpenedReportCache.h"

#include "core/CFileTool.h"
#include "core/NumberFormat.h"
#include "core/PathHelpers.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleList.h"

#include <QFileInfo>

#include <climits>
#include <cmath>

OpenedReportCache::~OpenedReportCache() = default;

bool OpenedReportCache::Load(const QString& reference, UserMessage* why)
{
    const QString extension = GetFileExt(reference);
    if (extension == QLatin1String("QRL") || extension == QLatin1String("QRD")) {
        if (!QFileInfo(reference).isFile()) {
            return false;
        }
    } else if (!extension.isEmpty()) {
        return false;
    }
    // The application's module that reads reports (none without it).
    int rows = 0;
    int columns = 0;
    QStringList cells;
    bool read = false;
    // Modules are tried in order until one reads the report; the reading goes into locals, so a
    // failure leaves the record as it was.
    for (CLxDataType* module : ModuleDataTypes()) {
        if (module->ReadFormulaReport(reference, rows, columns, cells, why)) {
            read = true;
            break;
        }
    }
    // The product is taken in 64 bits so that large counts cannot overflow; 3 rows of 4 columns
    // must come with exactly 12 texts.
    if (!read || rows < 0 || columns < 0 || qint64(rows) * columns != cells.size()) {
        return false;
    }
    Assign(reference, rows, columns, cells);
    return true;
}

void OpenedReportCache::Assign(const QString& path, int rows, int columns, const QStringList& cells)
{
    m_inUse = 1;
    m_path = path;
    m_cellColumn = 0;
    m_cellRow = 0;
    m_rows = rows;
    m_columns = columns;
    m_cells = cells;
}

void OpenedReportCache::Reset()
{
    *this = OpenedReportCache();
}

void OpenedReportCache::ShownCellText(QString& text) const
{
    if (GetFileExt(m_path) != QLatin1String("QRL")) {
        return;
    }
    // The text from the first character 1 onward is dropped before the format codes are stripped.
    const qsizetype cut = text.indexOf(QChar(1));
    if (cut >= 0) {
        text.truncate(cut);
    }
    int maxLength = INT_MAX;
    CFileTool::StripFormatCodes(text, maxLength);
}

QString OpenedReportCache::CellText(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) {
        return QString();
    }
    // With 5 columns, column 2 of row 1 is text 2 + 5 * 1 = 7.
    QString text = m_cells.value(column + m_columns * row);
    ShownCellText(text);
    return text;
}

// Both grids must hold rows * columns texts, as the cells are indexed without a further check.
// With exponent 3, a source "1500" added to a target "2" gives 2 + 1500 * 0.001 = 3.5.
void OpenedReportCache::AddScaled(const OpenedReportCache& source, const QList<int>& formatFirst, int exponent,
                                  int decimals)
{
    const int rows = std::min(m_rows, source.m_rows);
    const int columns = std::min(m_columns, source.m_columns);
    const double scale = std::pow(10.0, -exponent);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The grids may differ in width, so each index uses its own column count.
            const int target = c + m_columns * r;
            // A target cell without an entry in formatFirst counts as negative and is skipped too.
            if (formatFirst.value(target, -1) < 0) {
                continue;
            }
            const QString& from = source.m_cells.at(c + source.m_columns * r);
            QString& to = m_cells[target];
            if (!IsNumber(from) || !IsNumber(to)) {
                continue;
            }
            const double sum = TextToDouble(to) + TextToDouble(from) * scale;
            to = FormatNumber(sum, 0, 0, decimals).remove(QLatin1Char(','));
        }
    }
}
