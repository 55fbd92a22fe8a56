/*
 * Draws the totals row in the foot of a voucher form. DrawVoucherTotalsArea has SumVoucherAmounts
 * add up the document's cell texts, then writes the difference and both sums; DrawVoucherTotals
 * separately draws the label and column lines. Columns are looked up by id on each call, and one
 * that is not found is skipped while the rest is still drawn.
 */
#include "vouchers/VoucherTotals.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "forms/CForthView.h"
#include "forms/CLxDoc.h"
#include "ui/PrintDC.h"
#include "vouchers/CLxzwpzAllView.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace {

enum : int { kAccount = 2, kDebit = 20, kCredit = 22 };

const QString kFormFoot = QStringLiteral("FORMFOOT");

} // namespace

void DrawVoucherTotals(CForthView& view, const CLxDoc& doc, PrintDC& dc)
{
    const int accountColumn = doc.FindShownColumn(kAccount);
    if (accountColumn >= 0) {
        view.DrawCellRangeText(dc, QStringLiteral("合      计"), accountColumn, 0, accountColumn, 0, kFormFoot,
                               QStringLiteral("MID"));
    }
    // A printer's units are much finer than a screen's, so the line width comes from the paint
    // device when printing.
    const int width = dc.IsPrinting() ? PrinterUnitsPerQuarterMm(dc.Painter().device()) : 1;
    dc.SelectPen(width, COLORREF(view.printSettings.FormLine));
    for (int id : {kAccount, kDebit, kCredit}) {
        const int col = doc.FindShownColumn(id);
        if (col >= 0) {
            view.DrawTotalsColumnLines(col, dc);
        }
    }
}

void SumVoucherAmounts(CForthView& view, const CLxDoc& doc, PrintDC& dc, double& debit, double& credit)
{
    debit = 0;
    credit = 0;
    int first = 0;
    int end = view.nTextRows;
    // The end is exclusive. With a page starting at row 20, 10 visible rows and 25 text rows, it
    // is min(30, 25) = 25; the sum then starts at 20 when m_nPageSum is set, otherwise at 0 as a
    // running total.
    if (dc.IsPrinting()) {
        const int pageFirst = view.GetFirstVisibleRow(&dc);
        end = std::min(pageFirst + view.GetVisibleRowCount(true), view.nTextRows);
        first = view.definition.m_nPageSum ? pageFirst : 0;
    }
    const int debitColumn = doc.FindShownColumn(kDebit);
    const int creditColumn = doc.FindShownColumn(kCredit);
    // The view's row count and the document's are separate, so both bound the loop and keep at()
    // within range.
    for (int r = std::max(first, 0); r < end && r < doc.GetRowCount(); ++r) {
        const QStringList& row = doc.m_rows.at(r);
        if (debitColumn >= 0) {
            // value() gives an empty string when the row has fewer cells than the column index.
            debit += TextToDouble(row.value(debitColumn));
        }
        if (creditColumn >= 0) {
            credit += TextToDouble(row.value(creditColumn));
        }
    }
}

void DrawVoucherTotalsArea(CForthView& view, const CLxDoc& doc, PrintDC& dc, int differenceColumnId)
{
    if (view.nFormFootRows < 1) {
        return;
    }
    double debit = 0;
    double credit = 0;
    SumVoucherAmounts(view, doc, dc, debit, credit);
    // Taken from the unformatted sums; an empty text means there is nothing to draw.
    const QString difference = CLxzwpzAllView::DifferenceText(debit, credit);
    const int differenceColumn = doc.FindShownColumn(differenceColumnId);
    if (differenceColumn >= 0 && !difference.isEmpty()) {
        view.DrawCellRangeText(dc, difference, differenceColumn, 0, differenceColumn, 0, kFormFoot,
                               QStringLiteral("MID"));
    }
    const QList<std::pair<int, double>> sums{{kDebit, debit}, {kCredit, credit}};
    for (const auto& [id, value] : sums) {
        const int col = doc.FindShownColumn(id);
        if (col >= 0) {
            view.DrawCellRangeText(dc, FormatNumber(value, 0, 2, 2), col, 0, col, 0, kFormFoot,
                                   QStringLiteral("RIGHT"));
        }
    }
}
