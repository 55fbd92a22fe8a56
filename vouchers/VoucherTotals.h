#pragma once
// The totals row of the voucher forms (the voucher and the voucher
// summary): "合      计" under the account column, the debit and credit
// totals, and "借-贷=" with the difference when they do not balance. On
// screen over all rows; on a printed page over the rows up to its end, or
// over the page's own rows when the form sums per page.
class CForthView;
class CLxDoc;
class PrintDC;

// The label and the rules of the account, debit and credit columns.
void DrawVoucherTotals(CForthView& view, const CLxDoc& doc, PrintDC& dc);
// The debit (id 20) and credit (id 22) totals as the row shows them on the device.
void SumVoucherAmounts(CForthView& view, const CLxDoc& doc, PrintDC& dc, double& debit, double& credit);
// The totals, with the difference centred under the column of that id.
void DrawVoucherTotalsArea(CForthView& view, const CLxDoc& doc, PrintDC& dc, int differenceColumnId);
