#pragma once
// Writes one worksheet straight into an .xlsx file, row after row, holding
// only the row being written in memory. Rows must come in ascending order
// (the cells of a row in any order); column widths, merges and a row's
// height are given before the first cell below them. The file appears at
// its path only when Finish succeeds.
#include "platform/XlsxFile.h"

#include <QString>

#include <memory>

class XlsxStreamWriter {
public:
    XlsxStreamWriter();
    ~XlsxStreamWriter(); // an unfinished file is discarded
    XlsxStreamWriter(const XlsxStreamWriter&) = delete;
    XlsxStreamWriter& operator=(const XlsxStreamWriter&) = delete;

    // constantMemory false keeps every cell until Finish (rows then in any
    // order); for small sheets only.
    bool Open(const QString& path, bool constantMemory = true);

    // A handle for the Write calls; 0 is the default format.
    int AddFormat(const XlsxFormat& format);

    bool SetColumnWidth(int column, double width);
    bool SetRowHeight(int row, double height);
    // Records a merged area; its cells are written as any others (the first
    // with the value, the rest blank in the same format).
    bool Merge(const XlsxRange& range);

    bool WriteString(int row, int column, const QString& text, int format = 0);
    bool WriteNumber(int row, int column, double value, int format = 0);
    // The formula with or without its "=".
    bool WriteFormula(int row, int column, const QString& formula, int format = 0);
    bool WriteBlank(int row, int column, int format = 0);

    // Closes the workbook and puts it in place of the target.
    bool Finish();
    // The first failure; every call after it does nothing and Finish fails.
    QString LastError() const;

private:
    struct State;
    bool Check(int code, const char* what);
    std::unique_ptr<State> m;
};
