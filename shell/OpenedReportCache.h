#pragma once
// One report as formulas see it: its reference, its size and its cell texts
// row by row. A reference is the path of a report file (".QRL"), of a
// sub-table file (".QRD"), or a report kept in a year file: the year file's
// path, "\", the report number and, for a sub-table, "\" and the sub-table
// part.
//
// The calculator lives below the report module, so reading a report goes
// through the application's modules: the report module reads it.
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class OpenedReportCache {
public:
    OpenedReportCache() = default;
    virtual ~OpenedReportCache();
    OpenedReportCache(const OpenedReportCache&) = default;
    OpenedReportCache& operator=(const OpenedReportCache&) = default;

    // A ".QRL" or ".QRD" reference (any case) must name an existing file; a
    // reference without extension is a report of a year file, which must
    // hold that report or sub-table. Another extension fails. On success the
    // record holds the report and its cell position is (0, 0); on failure
    // it is unchanged. The report module's message for the operator, if any, goes
    // to *why.
    bool Load(const QString& reference, UserMessage* why = nullptr);
    void Assign(const QString& path, int rows, int columns, const QStringList& cells);
    void Reset();
    void CopyFrom(const OpenedReportCache& other) { *this = other; }

    // For a ".QRL" report, the shown part of a stored cell text without its
    // format codes; other references keep their texts as they are.
    void ShownCellText(QString& text) const;
    // The cell text at a 0-based position, shown as ShownCellText; "" outside.
    QString CellText(int column, int row) const;

    // Adds the source's numbers, scaled by 10^-exponent, into the cells both
    // grids have; a cell whose number format starts negative (given here as
    // the first value of each target cell's format pair, row by row) or
    // where either text is no number is skipped. Sums are written with at
    // most `decimals` decimals, zero as "".
    void AddScaled(const OpenedReportCache& source, const QList<int>& formatFirst, int exponent, int decimals);

    int m_inUse = 0;
    QString m_path;
    int m_cellColumn = 0;   // the cell being calculated, in the default report
    int m_cellRow = 0;
    int m_rows = 0;
    int m_columns = 0;
    QStringList m_cells;    // index = column + columns * row
};
