/*
 * Draws or removes one border line of a cell range by rewriting the side styles stored in its
 * cells. A cell side holds a single style that combines line and weight, while callers set the two
 * separately, so each setter splits the present style, replaces one part and joins them again.
 * ForEachSide decides which cells and which of their sides an index covers. Each call builds on
 * what the last one left, so order matters: xlDouble followed by xlThin ends as a thin continuous
 * line, the reverse order as a double one.
 */
#include "core/CExcelBorder.h"

#include "core/ExcelConstants.h"
#include "core/ExcelModel.h"

#include <functional>

namespace {

using S = XlsxBorderStyle;

enum class Side { Left, Top, Right, Bottom };

XlsxBorderStyle& SideOf(XlsxFormat& f, Side side)
{
    switch (side) {
    case Side::Left: return f.left;
    case Side::Top: return f.top;
    case Side::Right: return f.right;
    case Side::Bottom: return f.bottom;
    }
    return f.left;
}

bool IsLineStyle(int v)
{
    switch (v) {
    case xlContinuous: case xlDash: case xlDashDot: case xlDashDotDot: case xlDot: case xlDouble:
    case xlSlantDashDot: case xlLineStyleNone:
        return true;
    }
    return false;
}

bool IsWeight(int v)
{
    return v == xlHairline || v == xlThin || v == xlMedium || v == xlThick;
}

// A side without a line falls to the default and counts as thin, so xlDash set on a bare side
// gives Dashed.
int WeightOf(S s)
{
    switch (s) {
    case S::Hair: return xlHairline;
    case S::Medium: case S::MediumDashed: case S::MediumDashDot: case S::MediumDashDotDot: case S::SlantDashDot:
        return xlMedium;
    case S::Thick: case S::Double: return xlThick;
    default: return xlThin;
    }
}

int LineStyleOf(S s)
{
    switch (s) {
    case S::Dashed: case S::MediumDashed: return xlDash;
    case S::DashDot: case S::MediumDashDot: return xlDashDot;
    case S::DashDotDot: case S::MediumDashDotDot: return xlDashDotDot;
    case S::Dotted: return xlDot;
    case S::Double: return xlDouble;
    case S::SlantDashDot: return xlSlantDashDot;
    default: return xlContinuous; // a weight given to no line draws a continuous one
    }
}

// Not every pair has a style of its own. Dashes have only a light and a heavy form, so xlDash with
// xlThick gives MediumDashed, which WeightOf reads back as medium; for dotted, double, slanted and
// absent lines the weight is ignored.
S StyleOf(int lineStyle, int weight)
{
    const bool heavy = weight == xlMedium || weight == xlThick;
    switch (lineStyle) {
    case xlDash: return heavy ? S::MediumDashed : S::Dashed;
    case xlDashDot: return heavy ? S::MediumDashDot : S::DashDot;
    case xlDashDotDot: return heavy ? S::MediumDashDotDot : S::DashDotDot;
    case xlDot: return S::Dotted;
    case xlDouble: return S::Double;
    case xlSlantDashDot: return S::SlantDashDot;
    case xlLineStyleNone: return S::None;
    default:
        switch (weight) {
        case xlHairline: return S::Hair;
        case xlMedium: return S::Medium;
        case xlThick: return S::Thick;
        default: return S::Thin;
        }
    }
}

// A double line exists only thick, a dotted one only thin, a slanted one only
// medium: another weight makes them continuous lines of that weight.
S WithWeight(S current, int weight)
{
    int line = LineStyleOf(current);
    if ((line == xlDouble && weight != xlThick) || (line == xlDot && weight != xlThin)
        || (line == xlSlantDashDot && weight != xlMedium)) {
        line = xlContinuous;
    }
    return StyleOf(line, weight);
}

// Applies change to the sides the border index names within the range.
void ForEachSide(ExcelSheetState& sheet, const XlsxRange& r, int index, const std::function<void(XlsxBorderStyle&)>& change)
{
    auto apply = [&](const XlsxRange& cells, Side side) {
        // An inside index on a single column or row produces a rectangle that ends before it
        // starts, such as columns 3 to 2; there is no inner line to draw then.
        if (cells.firstRow > cells.lastRow || cells.firstColumn > cells.lastColumn) {
            return;
        }
        ForEachExcelCell(sheet, cells, [&](XlsxCell& cell) { change(SideOf(cell.format, side)); });
    };
    switch (index) {
    // Outer edges change only cells within the range; the touching side of a neighbour outside it
    // keeps its style.
    case xlEdgeLeft: apply({r.firstRow, r.firstColumn, r.lastRow, r.firstColumn}, Side::Left); break;
    case xlEdgeTop: apply({r.firstRow, r.firstColumn, r.firstRow, r.lastColumn}, Side::Top); break;
    case xlEdgeBottom: apply({r.lastRow, r.firstColumn, r.lastRow, r.lastColumn}, Side::Bottom); break;
    case xlEdgeRight: apply({r.firstRow, r.lastColumn, r.lastRow, r.lastColumn}, Side::Right); break;
    case xlInsideVertical:
        // An inner line belongs to two cells, so both sides are written to agree. For columns 2 to
        // 4 these are the right sides of 2 and 3 and the left sides of 3 and 4.
        apply({r.firstRow, r.firstColumn, r.lastRow, r.lastColumn - 1}, Side::Right);
        apply({r.firstRow, r.firstColumn + 1, r.lastRow, r.lastColumn}, Side::Left);
        break;
    case xlInsideHorizontal:
        apply({r.firstRow, r.firstColumn, r.lastRow - 1, r.lastColumn}, Side::Bottom);
        apply({r.firstRow + 1, r.firstColumn, r.lastRow, r.lastColumn}, Side::Top);
        break;
    }
}

} // namespace

CExcelBorder::CExcelBorder(std::shared_ptr<ExcelSheetState> sheet, const XlsxRange& range, int index)
    : m_sheet(std::move(sheet)), m_range(range), m_index(index)
{
}

void CExcelBorder::SetLineStyle(int lineStyle)
{
    if (!m_sheet || !ExcelSheetIsOpen(*m_sheet)) {
        return;
    }
    if (!IsLineStyle(lineStyle)) {
        RecordExcelError(*m_sheet, QStringLiteral("invalid line style %1").arg(lineStyle));
        return;
    }
    // The weight comes from each side's own style, so one call can give mixed results: with xlDash
    // a Thin side becomes Dashed and a Medium one MediumDashed.
    ForEachSide(*m_sheet, m_range, m_index, [lineStyle](XlsxBorderStyle& s) { s = StyleOf(lineStyle, WeightOf(s)); });
}

void CExcelBorder::SetWeight(int weight)
{
    if (!m_sheet || !ExcelSheetIsOpen(*m_sheet)) {
        return;
    }
    if (!IsWeight(weight)) {
        RecordExcelError(*m_sheet, QStringLiteral("invalid border weight %1").arg(weight));
        return;
    }
    ForEachSide(*m_sheet, m_range, m_index, [weight](XlsxBorderStyle& s) { s = WithWeight(s, weight); });
}
