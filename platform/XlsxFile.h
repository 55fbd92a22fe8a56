#pragma once
// A worksheet in the terms of the .xlsx format, and the one function that
// writes it with libxlsxwriter. Rows and columns count from 0.
#include <QList>
#include <QString>

#include <map>
#include <utility>

// The values follow the order of the .xlsx border styles.
enum class XlsxBorderStyle {
    None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair,
    MediumDashed, DashDot, MediumDashDot, DashDotDot, MediumDashDotDot, SlantDashDot
};
enum class XlsxHAlign { General, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class XlsxVAlign { Bottom, Top, Center, Justify, Distributed };
enum class XlsxUnderline { None, Single, Double, SingleAccounting, DoubleAccounting };

struct XlsxFormat {
    QString numberFormat; // empty: General
    QString fontName;     // empty: the workbook's default font
    double fontSize = 0;  // points; 0: the default size
    bool bold = false;
    bool italic = false;
    XlsxUnderline underline = XlsxUnderline::None;
    XlsxHAlign hAlign = XlsxHAlign::General;
    XlsxVAlign vAlign = XlsxVAlign::Bottom;
    bool wrap = false;
    XlsxBorderStyle left = XlsxBorderStyle::None;
    XlsxBorderStyle top = XlsxBorderStyle::None;
    XlsxBorderStyle right = XlsxBorderStyle::None;
    XlsxBorderStyle bottom = XlsxBorderStyle::None;

    bool operator==(const XlsxFormat&) const = default;
};

struct XlsxCell {
    enum Kind { Blank, String, Number, Boolean, Formula };
    Kind kind = Blank;
    QString text; // String: the text; Formula: the formula with or without its "="
    double number = 0;
    bool boolean = false;
    XlsxFormat format;
};

struct XlsxRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool Intersects(const XlsxRange& other) const;
};

struct XlsxSheet {
    QString name;
    std::map<std::pair<int, int>, XlsxCell> cells; // (row, column)
    std::map<int, double> columnWidths;            // in characters, as spreadsheets show them
    std::map<int, double> rowHeights;              // in points
    QList<XlsxRange> merges;                       // never overlapping, each of more than one cell
};

// Limits of the format.
inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;

// Writes the sheets as a workbook at path. The workbook is written beside the
// path first and replaces an existing file only once it is complete, so a
// failure leaves the old file as it was. On failure returns false and sets
// *error (when given) to the reason.
bool WriteXlsxFile(const QString& path, const QList<XlsxSheet>& sheets, QString* error = nullptr);
