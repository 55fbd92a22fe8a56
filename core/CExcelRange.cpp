/*
 * Applies values, formats, sizes and merges to a rectangle of a sheet held in memory. A range is a
 * light handle: its copies, and the borders, font and resized ranges made from it, share one sheet
 * state. Setters check that the sheet is open, then any argument that can be invalid, and only
 * then change something, so a refused argument is recorded on the sheet and has no other effect.
 * SetValue and SetFormula look at the number format a cell has at that moment, so a text format
 * must be set before the content it should protect.
 */
#include "core/CExcelRange.h"

#include "core/ExcelConstants.h"
#include "core/ExcelModel.h"

#include <cmath>

namespace {

// Counted in UTF-16 units, as QString::size does; a text of exactly this length is still accepted.
constexpr qsizetype kMaxCellText = 32767;

bool IsTextFormat(const XlsxFormat& f)
{
    return f.numberFormat == QLatin1String("@");
}

} // namespace

CExcelRange::CExcelRange(std::shared_ptr<ExcelSheetState> sheet, const XlsxRange& range)
    : m_sheet(std::move(sheet)), m_range(range)
{
}

// When this is false the getters return empty handles, whose own calls do nothing, so a chain of
// calls needs no check in between.
bool CExcelRange::Usable() const
{
    return m_sheet && ExcelSheetIsOpen(*m_sheet);
}

CExcelBorders CExcelRange::GetBorders() const
{
    return Usable() ? CExcelBorders(m_sheet, m_range) : CExcelBorders();
}

CExcelFont CExcelRange::GetFont() const
{
    return Usable() ? CExcelFont(m_sheet, m_range) : CExcelFont();
}

CExcelRange CExcelRange::GetResize(int rows, int columns) const
{
    if (!Usable()) {
        return CExcelRange();
    }
    // Comparing with the room left, instead of adding first, keeps a huge count from overflowing
    // int. The last row can thus be at most kXlsxMaxRows - 1.
    if (rows < 1 || columns < 1 || rows > kXlsxMaxRows - m_range.firstRow
        || columns > kXlsxMaxColumns - m_range.firstColumn) {
        RecordExcelError(*m_sheet, QStringLiteral("cannot resize a range to %1 x %2").arg(rows).arg(columns));
        return CExcelRange();
    }
    // Ends are inclusive: first row 4 with 3 rows ends at row 6.
    return CExcelRange(m_sheet, {m_range.firstRow, m_range.firstColumn, m_range.firstRow + rows - 1,
                                 m_range.firstColumn + columns - 1});
}

void CExcelRange::SetColumnWidth(double width)
{
    if (!Usable()) {
        return;
    }
    // Written as a negation so that NaN is refused as well.
    if (!(width >= 0 && width <= 255)) {
        RecordExcelError(*m_sheet, QStringLiteral("invalid column width %1").arg(width));
        return;
    }
    // Widths belong to the sheet's columns, so cells above and below the range are affected too,
    // and the latest call for a column wins.
    for (int c = m_range.firstColumn; c <= m_range.lastColumn; ++c) {
        m_sheet->data.columnWidths[c] = width;
    }
}

void CExcelRange::SetRowHeight(double height)
{
    if (!Usable()) {
        return;
    }
    if (!(height >= 0 && height <= 409)) {
        RecordExcelError(*m_sheet, QStringLiteral("invalid row height %1").arg(height));
        return;
    }
    for (int r = m_range.firstRow; r <= m_range.lastRow; ++r) {
        m_sheet->data.rowHeights[r] = height;
    }
}

void CExcelRange::SetFormula(const QString& formula)
{
    if (!Usable()) {
        return;
    }
    // Only the very first character counts: a text with a space before the equals sign is set as a
    // value.
    if (!formula.startsWith(QLatin1Char('='))) {
        SetValue(formula);
        return;
    }
    // A cell formatted as text keeps a formula as its text.
    ForEachExcelCell(*m_sheet, m_range, [&](XlsxCell& cell) {
        // Decided for each cell, as formats may differ within the range. The equals sign stays in
        // the stored text either way, and nothing is calculated here.
        cell.kind = IsTextFormat(cell.format) ? XlsxCell::String : XlsxCell::Formula;
        cell.text = formula;
    });
}

void CExcelRange::SetValue(const QVariant& value)
{
    if (!Usable()) {
        return;
    }
    // The value is converted once into this cell and then copied to the whole range; formats are
    // not part of the copy.
    XlsxCell given;
    bool fromText = false;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Bool:
        given.kind = XlsxCell::Boolean;
        given.boolean = value.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        given.kind = XlsxCell::Number;
        // All numeric types are stored as double, so integers beyond 2^53 may be rounded.
        given.number = value.toDouble();
        if (!std::isfinite(given.number)) {
            RecordExcelError(*m_sheet, QStringLiteral("a value that is not a finite number"));
            return;
        }
        break;
    // Other types are stored through their QVariant text, a date for example as a string; a type
    // with no text conversion yields an empty text and so blanks the cells.
    default:
        given.text = value.toString();
        if (given.text.size() > kMaxCellText) {
            RecordExcelError(*m_sheet, QStringLiteral("a text longer than %1 characters").arg(kMaxCellText));
            return;
        }
        given.kind = given.text.isEmpty() ? XlsxCell::Blank : XlsxCell::String;
        fromText = !given.text.isEmpty();
        break;
    }
    double number = 0;
    // Parsed once for the range, and only for real texts; whether the number is used depends on
    // each cell.
    const bool numeric = fromText && ParseExcelNumberText(given.text, &number);
    ForEachExcelCell(*m_sheet, m_range, [&](XlsxCell& cell) {
        cell.kind = given.kind;
        cell.text = given.text;
        cell.number = given.number;
        cell.boolean = given.boolean;
        // The text "12" becomes the number 12 in an ordinary cell but stays "12" in one formatted
        // "@", even when both lie in the same range.
        if (numeric && !IsTextFormat(cell.format)) {
            cell.kind = XlsxCell::Number;
            cell.number = number;
            cell.text.clear();
        }
    });
}

void CExcelRange::SetHorizontalAlignment(int alignment)
{
    if (!Usable()) {
        return;
    }
    XlsxHAlign a;
    switch (alignment) {
    case xlGeneral: a = XlsxHAlign::General; break;
    case xlLeft: a = XlsxHAlign::Left; break;
    case xlCenter: a = XlsxHAlign::Center; break;
    case xlRight: a = XlsxHAlign::Right; break;
    case xlFill: a = XlsxHAlign::Fill; break;
    case xlJustify: a = XlsxHAlign::Justify; break;
    case xlCenterAcrossSelection: a = XlsxHAlign::CenterAcross; break;
    case xlDistributed: a = XlsxHAlign::Distributed; break;
    default:
        RecordExcelError(*m_sheet, QStringLiteral("invalid horizontal alignment %1").arg(alignment));
        return;
    }
    ForEachExcelCell(*m_sheet, m_range, [a](XlsxCell& cell) { cell.format.hAlign = a; });
}

void CExcelRange::SetVerticalAlignment(int alignment)
{
    if (!Usable()) {
        return;
    }
    // Purely horizontal values such as xlLeft or xlGeneral have no vertical meaning and end in the
    // default branch.
    XlsxVAlign a;
    switch (alignment) {
    case xlTop: a = XlsxVAlign::Top; break;
    case xlCenter: a = XlsxVAlign::Center; break;
    case xlBottom: a = XlsxVAlign::Bottom; break;
    case xlJustify: a = XlsxVAlign::Justify; break;
    case xlDistributed: a = XlsxVAlign::Distributed; break;
    default:
        RecordExcelError(*m_sheet, QStringLiteral("invalid vertical alignment %1").arg(alignment));
        return;
    }
    ForEachExcelCell(*m_sheet, m_range, [a](XlsxCell& cell) { cell.format.vAlign = a; });
}

void CExcelRange::SetWrapText(bool wrap)
{
    if (Usable()) {
        ForEachExcelCell(*m_sheet, m_range, [wrap](XlsxCell& cell) { cell.format.wrap = wrap; });
    }
}

void CExcelRange::SetNumberFormat(const QString& format)
{
    if (!Usable()) {
        return;
    }
    // "General" and its Chinese local name mean no format.
    QString f = format;
    // The English name matches in any letter case, the Chinese one only exactly.
    if (f.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || f == QStringLiteral("G/通用格式")) {
        f.clear();
    }
    // Content is not converted again: a number text stored under "@" remains text after the format
    // changes, until SetValue is called anew.
    ForEachExcelCell(*m_sheet, m_range, [&f](XlsxCell& cell) { cell.format.numberFormat = f; });
}

// Takes the same format codes as SetNumberFormat; nothing is translated from a local notation.
void CExcelRange::SetNumberFormatLocal(const QString& format)
{
    SetNumberFormat(format);
}

void CExcelRange::Merge(bool across)
{
    if (!Usable()) {
        return;
    }
    QList<XlsxRange> areas;
    // With across, rows 2 to 4 give three separate areas, each one row high; without it the whole
    // rectangle is a single area.
    if (across) {
        for (int r = m_range.firstRow; r <= m_range.lastRow; ++r) {
            areas.append({r, m_range.firstColumn, r, m_range.lastColumn});
        }
    } else {
        areas.append(m_range);
    }
    QList<XlsxRange>& merges = m_sheet->data.merges;
    for (const XlsxRange& area : areas) {
        // One cell alone makes no merged area, so merging across a single column changes nothing,
        // and an older merge covering that cell stays.
        if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn) {
            continue;
        }
        // Merged areas must not overlap in a worksheet, so an older one that touches this area is
        // dropped whole, including any part that lies outside it.
        merges.removeIf([&area](const XlsxRange& m) { return m.Intersects(area); });
        merges.append(area);
        for (int r = area.firstRow; r <= area.lastRow; ++r) {
            for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
                if (r == area.firstRow && c == area.firstColumn) {
                    continue;
                }
                // Looking up with find avoids creating cells that were never written. Covered
                // cells lose their content but keep their format, so borders set on them survive
                // the merge.
                auto it = m_sheet->data.cells.find({r, c});
                if (it != m_sheet->data.cells.end()) {
                    it->second.kind = XlsxCell::Blank;
                    it->second.text.clear();
                }
            }
        }
    }
}
