/*
 * Joins the grid view to a form document: cell texts, rules and row changes pass through to
 * CLxDoc, and RefreshFromDocument copies its row count, widths and editability into the base view.
 * A shown column is turned into a definition column by DefinitionColumn before the document's
 * types, alignments and decimals are looked up. Totals go from ComputeTotals through TotalsTexts
 * to FormatTotalsRow, and ShowsRunningTotals settles both which sets are made and where they are
 * drawn. m_formulaFault keeps a failed formula preparation from being tried at each repaint, until
 * a refresh or Reload clears it.
 */
#include "forms/CForthView.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "forms/CLxDoc.h"
#include "forms/CLxDocTemplate.h"
#include "platform/GbkText.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FieldLimits.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/FormResource.h"
#include "shell/BusinessPeriods.h"
#include "shell/CCaculateChild.h"
#include "shell/MainFrameState.h"
#include "ui/PrintDC.h"
#include "ui/UserMessageBox.h"

#include <QPointer>

#include <algorithm>
#include <optional>

namespace {

const QString kText = QStringLiteral("TEXT");
const QString kFormFoot = QStringLiteral("FORMFOOT");

bool IsHeadOrFoot(QStringView area)
{
    // FOOT and TAIL are both accepted; the callers treat whatever is not HEAD as the lower area.
    return area == u"HEAD" || area == u"FOOT" || area == u"TAIL";
}

const QString kNumberField = QStringLiteral("凭证号");
const QString kYearField = QStringLiteral("制证年");

std::optional<fw::DateLayout> DateLayoutOf(const QString& field)
{
    if (field == kYearField) {
        return fw::DateLayout::Year;
    }
    if (field == u"制证月") {
        return fw::DateLayout::Month;
    }
    if (field == u"制证日") {
        return fw::DateLayout::Day;
    }
    // No layout marks a field that is not part of the date; callers then take the ordinary path.
    return std::nullopt;
}

bool AllSingleByte(const QString& text)
{
    // The GBK length counts bytes, so both agree just when no character needs two: "A12" gives 3
    // and 3, "号1" gives 3 and 2.
    return GbkLength(text) == text.size();
}

} // namespace

CForthView::CForthView()
{
    MapCommand(fw::ID_FILE_NEW, [this] { OnFileNewForm(); });
    // A form that takes no new document (or that the operator may not open)
    // offers no 新建: the window would close and nothing open.
    MapUpdate(fw::ID_FILE_NEW, [this](fw::CmdUI& ui) {
        const CLxDoc* doc = GetFormDocument();
        ui.Enable(bEditable && doc && doc->m_formEntry.nAllowed && !doc->m_formEntry.nNoNew);
    });
    MapCommand(fw::ID_FILE_OPEN, [this] { OnFileOpenForm(); });
    MapCommand(ID_OVERLAY_PREVIEW, [this] { OnOverlayPreview(); });
}

CForthView::~CForthView() = default;

CLxDoc* CForthView::GetFormDocument() const
{
    return qobject_cast<CLxDoc*>(GetDocument());
}

int CForthView::DefinitionColumn(int col) const
{
    const CLxDoc* doc = GetFormDocument();
    // A column outside the map gives -1, and the value() lookups made with it then fall back to
    // their defaults.
    return doc ? doc->m_shownMap.value(col, -1) : -1;
}

bool CForthView::IsNumericColumn(int col) const
{
    const CLxDoc* doc = GetFormDocument();
    const int c = DefinitionColumn(col);
    if (!doc || c < 0) {
        return false;
    }
    // A nonzero kind makes a column numeric without a NUMBER type, so it can have a total although
    // DrawNumberColumnRules, which looks at the type alone, passes it over.
    return doc->m_types.value(c).startsWith(QLatin1String("NUMBER")) || doc->m_kinds.value(c) != 0;
}

int CForthView::ColumnSumMode(int col) const
{
    const CLxDoc* doc = GetFormDocument();
    const int c = DefinitionColumn(col);
    // The totals use three modes: 0 shows nothing, 1 adds up the rows, 2 is calculated from the
    // totals.
    return doc && c >= 0 ? doc->m_sumModes.value(c) : 0;
}

// ---- the document's cells ----------------------------------------------------------------------------------

const FormDefinition* CForthView::GetFormDefinition()
{
    CLxDoc* doc = GetFormDocument();
    return doc ? &doc->m_definition : nullptr;
}

void CForthView::RefreshFromDocument()
{
    CLxDoc* doc = GetFormDocument();
    if (!doc) {
        CThirdView::RefreshFromDocument();
        return;
    }
    // bEditable is taken from this flag below, so it has to be brought up to date first.
    doc->UpdateReadOnlyFlag();
    // The document may have changed, so its formulas get another try.
    m_formulaFault = false;
    nMarginLeft = 10;
    nMarginTop = 10;
    nMarginRight = 10;
    nMarginBottom = 10;
    bEditable = doc->m_nReadOnly ? 0 : 1;
    nTextRows = doc->GetRowCount();
    SetColumnWidths(doc->m_shownWidths);
    // The base refresh comes last, when margins, row count and column widths are all in place.
    CThirdView::RefreshFromDocument();
}

void CForthView::GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1,
                         int& limit2, bool forEditing)
{
    if (CLxDoc* doc = GetFormDocument()) {
        doc->GetCell(row, col, area, text, type, limit1, limit2, forEditing);
        return;
    }
    CThirdView::GetCell(row, col, area, text, type, limit1, limit2, forEditing);
}

void CForthView::SetCellText(int row, int col, const QString& area, const QString& text)
{
    if (CLxDoc* doc = GetFormDocument()) {
        doc->SetCellText(row, col, area, text);
    }
}

ColumnValueRule CForthView::GetCellRule(int row, int col, const QString& area)
{
    ColumnValueRule rule = CThirdView::GetCellRule(row, col, area);
    if (const CLxDoc* doc = GetFormDocument()) {
        // The document's rule replaces the base's whole rule; the base caption is kept aside for a
        // cell the document has no caption for.
        const QString numbered = rule.caption;
        rule = doc->CellRule(row, col, area);
        if (rule.caption.isEmpty()) {
            rule.caption = numbered;
        }
    }
    return rule;
}

QString CForthView::FieldNameAt(int row, int col, const QString& area) const
{
    const CLxDoc* doc = GetFormDocument();
    if (!doc || !IsHeadOrFoot(area)) {
        return {};
    }
    const QList<QList<int>>& fields = area == u"HEAD" ? doc->m_headCellFields : doc->m_tailCellFields;
    // The cell holds an index into the notes. Each lookup has a default, so a missing row, a
    // missing cell or -1 all end in an empty name.
    return doc->m_definition.m_notes.value(fields.value(row).value(col, -1)).sNote;
}

bool CForthView::SelectsTextOnEntry(int row, int col, const QString& area)
{
    const QString field = FieldNameAt(row, col, area);
    return DateLayoutOf(field) || field == kNumberField;
}

bool CForthView::CellTakes(int row, int col, const QString& area, const QString& inserted, const QString& current,
                           int position, const QString& type, int limit1, int limit2, QString* why)
{
    const QString field = FieldNameAt(row, col, area);
    const std::optional<fw::DateLayout> layout = DateLayoutOf(field);
    // The text as it would be after the insertion is what gets judged: "2" put into "205" at
    // position 2 gives "2025".
    const QString candidate = GbkLeft(current, position) + inserted + GbkMid(current, position);
    if (layout) {
        // Refused with the words of a date, never by its bytes.
        const QString fault = fw::DateFieldFaultText(field, *layout, candidate);
        if (why) {
            *why = fault;
        }
        return fault.isEmpty();
    }
    if (CThirdView::CellTakes(row, col, area, inserted, current, position, type, limit1, limit2, why)) {
        return true;
    }
    // A number of single-byte letters and digits too long is counted as
    // they are, not in bytes.
    if (field == kNumberField && why && !why->isEmpty() && AllSingleByte(candidate)) {
        // Just the wording changes here, the insertion stays refused. A DIGIT type is worded as a
        // code, others as characters, and an empty result leaves the base's words standing.
        const QString counted = type.contains(u"DIGIT") ? fw::CodeFaultText(field, candidate, limit1)
                                                        : fw::CharacterFaultText(field, candidate, limit1);
        if (!counted.isEmpty()) {
            *why = counted;
        }
    }
    return false;
}

QString CForthView::RefusalOnLeaving(int row, int col, const QString& area)
{
    CLxDoc* doc = GetFormDocument();
    if (!doc || !doc->m_pDatabase || FieldNameAt(row, col, area) != kYearField) {
        return {};
    }
    QString year, type;
    int limit1 = 0, limit2 = 0;
    GetCell(row, col, area, year, type, limit1, limit2, false);
    // Text that is not a number becomes 0 and is checked as such.
    return YearOfFileFault(year.toInt(), doc->m_pDatabase);
}

void CForthView::ResizeRows(int delta)
{
    if (CLxDoc* doc = GetFormDocument()) {
        doc->ResizeRows(delta);
    }
}

void CForthView::InsertRows(int at, int last, int count)
{
    if (CLxDoc* doc = GetFormDocument()) {
        doc->InsertRows(at, last, count);
    }
}

// ---- drawing cells --------------------------------------------------------------------------------------------

bool CForthView::DrawCellCustom(PrintDC& dc, int row, int col, const QString& area)
{
    (void)dc;
    (void)row;
    (void)col;
    (void)area;
    // False lets DrawCell go on with its own drawing; an override that answers true has dealt with
    // the cell.
    return false;
}

void CForthView::DrawCell(PrintDC& dc, int row, int col, const QString& area)
{
    CLxDoc* doc = GetFormDocument();
    if (!doc) {
        return;
    }
    const bool headOrFoot = IsHeadOrFoot(area);
    // When printing as an overlay, head and foot fields not marked as in use are left out, and so
    // are cells without a field. On the screen they are still drawn.
    if (headOrFoot && dc.IsPrinting() && bOverlay) {
        const QList<QList<int>>& fields = area == u"HEAD" ? doc->m_headCellFields : doc->m_tailCellFields;
        const int field = fields.value(row).value(col, -1);
        if (field < 0 || field >= definition.m_notes.size() || !definition.m_notes[field].bIsUse) {
            return;
        }
    }
    if (DrawCellCustom(dc, row, col, area)) {
        return;
    }
    QString text, type;
    // A text supplied by ShownCellText is drawn as it is and skips the number format below.
    if (area == kText && ShownCellText(row, col, text)) {
        DrawAreaCellText(row, col, dc, text, doc->m_alignments.value(DefinitionColumn(col), QStringLiteral("LEFT")), area);
        return;
    }
    int width = 0, decimals = 0;
    doc->GetCell(row, col, area, text, type, width, decimals, false);
    if (headOrFoot) {
        const QList<AreaFieldRow>& rows = area == u"HEAD" ? arHeadFields : arFootFields;
        const int position = rows.value(row).fields.value(col).nPosition;
        // With PERCENT the second argument is a place in thousandths of the printable width, not a
        // column index.
        DrawAreaCellText(row, position, dc, text, QStringLiteral("PERCENT"), area);
        return;
    }
    if (area != kText) {
        return;
    }
    const int c = DefinitionColumn(col);
    if (doc->m_types.value(c).startsWith(QLatin1String("NUMBER"))) {
        text = FormatNumber(TextToDouble(text), 0, doc->m_leastDecimals.value(c), doc->m_mostDecimals.value(c), false);
    }
    DrawAreaCellText(row, col, dc, text, doc->m_alignments.value(c, QStringLiteral("LEFT")), area);
}

// ---- totals ---------------------------------------------------------------------------------------------------------

void CForthView::AccumulateRowTotals(int row, QList<double>& totals)
{
    CLxDoc* doc = GetFormDocument();
    if (!doc || row < 0 || row >= doc->GetRowCount()) {
        return;
    }
    const QStringList& cells = doc->m_rows.at(row);
    // The row and the totals can differ in length, so both bound the loop.
    for (int col = 0; col < totals.size() && col < cells.size(); ++col) {
        // Columns of mode 2 are left at 0 here; TotalsTexts calculates them afterwards.
        if (IsNumericColumn(col) && ColumnSumMode(col) == 1) {
            totals[col] += TextToDouble(cells.at(col));
        }
    }
}

QStringList CForthView::TotalsTexts(int firstRow, int lastRow)
{
    CLxDoc* doc = GetFormDocument();
    QStringList row;
    QString mark;
    if (!doc) {
        return row;
    }
    // The blank row supplies the cells the formulas work on; the loop below fills the shown ones
    // with totals, 0 for columns that are not added up.
    doc->MakeBlankRow(row, mark);
    const int shown = doc->m_nShown;
    QList<double> totals(shown, 0.0);
    for (int r = firstRow; r <= lastRow; ++r) {
        AccumulateRowTotals(r, totals);
    }
    for (int col = 0; col < shown && col < row.size(); ++col) {
        row[col] = FormatNumberPlain(totals[col]);
    }
    // Calculated columns work on the totals, not on the sum of their rows.
    bool calculated = false;
    for (int col = 0; col < shown && !calculated; ++col) {
        calculated = IsNumericColumn(col) && ColumnSumMode(col) == 2;
    }
    if (calculated && !m_formulaFault && !m_inFormulas) {
        CCaculateChild calc;
        calc.SetNotice(ShowUserMessage);
        QList<int> columns;
        QStringList expressions;
        // Preparing can show a message, and the repaint behind it can ask for totals again; the
        // flag makes that inner call skip the formulas.
        m_inFormulas = true;
        const bool prepared = doc->PrepareFormulaColumns(calc, columns, expressions);
        m_inFormulas = false;
        if (prepared) {
            // With amounts 30 and 50 and quantities 10 and 10, a column dividing the two gives 80
            // / 20 = 4 here, where adding its rows would give 3 + 5 = 8.
            doc->CalculateRowFormulas(calc, columns, expressions, row);
        } else {
            // Remembered so that the next repaint does not prepare the formulas, and report the
            // fault, once more.
            m_formulaFault = true;
        }
    }
    // The formulas work on the whole row and may have written over a summed column, so the sums
    // are put back last.
    for (int col = 0; col < shown && col < row.size(); ++col) {
        if (IsNumericColumn(col) && ColumnSumMode(col) == 1) {
            row[col] = FormatNumberPlain(totals[col]);
        }
    }
    return row;
}

bool CForthView::ShowsRunningTotals(PrintDC& dc)
{
    if (!dc.IsPrinting() || definition.m_nPageSum) {
        return false;
    }
    // A form that fits on one page needs no running totals, as its page total is the total of
    // everything.
    return GetVisibleRowCount(true) < nTextRows;
}

QList<QStringList> CForthView::ComputeTotals(PrintDC& dc)
{
    const int n = nTextRows;
    if (!dc.IsPrinting()) {
        // The screen shows a single set over all rows, wherever the view is scrolled.
        return {TotalsTexts(0, n - 1)};
    }
    const int r = GetVisibleRowCount(true);
    const int first = GetFirstVisibleRow(&dc);
    // The last page may be short: with 25 rows and 10 to a page, the page starting at row 20 ends
    // at 25, not 30.
    const int end = std::min(first + r, n);
    const bool running = ShowsRunningTotals(dc);
    // With 25 rows, 10 to a page, the second page covers rows 10 to 19. A single foot row shows
    // the running total of rows 0 to 19; with two, the first shows rows 10 to 19 and the second
    // rows 0 to 19.
    const int pageFrom = running && nFormFootRows == 1 ? 0 : first;
    QList<QStringList> sets{TotalsTexts(pageFrom, end - 1)};
    if (running && nFormFootRows >= 2) {
        sets.append(TotalsTexts(0, end - 1));
    }
    return sets;
}

void CForthView::FormatTotalsRow(int first, int last, const QStringList& texts, PrintDC& dc)
{
    CLxDoc* doc = GetFormDocument();
    if (!doc) {
        return;
    }
    for (int col = 0; col < nColumns && col < texts.size(); ++col) {
        // Columns without a total stay blank, although their text holds a 0.
        if (!IsNumericColumn(col) || ColumnSumMode(col) == 0) {
            continue;
        }
        const int c = DefinitionColumn(col);
        const QString text =
            FormatNumber(TextToDouble(texts.at(col)), 0, doc->m_leastDecimals.value(c), doc->m_mostDecimals.value(c), false);
        DrawCellRangeText(dc, text, col, first, col, last, kFormFoot, QStringLiteral("RIGHT"));
    }
}

void CForthView::DrawTotalsArea(PrintDC& dc)
{
    if (nFormFootRows < 1) {
        return;
    }
    const QList<QStringList> sets = ComputeTotals(dc);
    if (!ShowsRunningTotals(dc)) {
        // Without running totals the one set is centred over all foot rows together by being given
        // their whole range.
        FormatTotalsRow(0, nFormFootRows - 1, sets.value(0), dc);
        return;
    }
    FormatTotalsRow(0, 0, sets.value(0), dc);
    if (nFormFootRows >= 2) {
        // The running set takes all foot rows after the first: of three rows, rows 1 and 2.
        FormatTotalsRow(1, nFormFootRows - 1, sets.value(1), dc);
    }
}

QString CForthView::TotalsLabel(const QString& first) const
{
    CLxDoc* doc = GetFormDocument();
    const int col = doc ? doc->GetTotalLabelColumn() : -1;
    const int width = doc ? doc->m_shownWidths.value(col) : 0;
    // A width of 10 puts (10 - 4) / 3 = 2 spaces between the two characters; 7 is the least width
    // that gives one.
    const QString spacer = width >= 7 ? QString((width - 4) / 3, QLatin1Char(' ')) : QString();
    return first + spacer + QStringLiteral("计");
}

void CForthView::DrawTotalsRows(PrintDC& dc)
{
    CLxDoc* doc = GetFormDocument();
    const int col = doc ? doc->GetTotalLabelColumn() : -1;
    // Without a column for the label there is nowhere to write it.
    if (col < 0 || nFormFootRows < 1) {
        return;
    }
    const QString mid = QStringLiteral("MID");
    if (!ShowsRunningTotals(dc)) {
        DrawCellRangeText(dc, TotalsLabel(QStringLiteral("合")), col, 0, col, nFormFootRows - 1, kFormFoot, mid);
        return;
    }
    // The labels follow the sets of ComputeTotals: a single foot row holds the running total and
    // is called 累, while the first of several holds the page's and is called 合.
    DrawCellRangeText(dc, TotalsLabel(nFormFootRows == 1 ? QStringLiteral("累") : QStringLiteral("合")), col, 0, col,
                      0, kFormFoot, mid);
    if (nFormFootRows >= 2) {
        DrawCellRangeText(dc, TotalsLabel(QStringLiteral("累")), col, 1, col, nFormFootRows - 1, kFormFoot, mid);
    }
}

void CForthView::DrawTotalsColumnLines(int col, PrintDC& dc)
{
    DrawFootColumnRules(col, dc);
}

void CForthView::DrawNumberColumnRules(PrintDC& dc)
{
    CLxDoc* doc = GetFormDocument();
    if (!doc) {
        return;
    }
    // On paper the line is a quarter of a millimetre in the printer's units, on the screen one
    // pixel.
    const int width = dc.IsPrinting() ? PrinterUnitsPerQuarterMm(dc.Painter().device()) : 1;
    dc.SelectPen(width, COLORREF(printSettings.FormLine));
    for (int col = 0; col < nColumns; ++col) {
        if (doc->m_types.value(DefinitionColumn(col)).startsWith(QLatin1String("NUMBER"))) {
            DrawTotalsColumnLines(col, dc);
        }
    }
}

void CForthView::DrawTotals(PrintDC& dc)
{
    DrawTotalsRows(dc);
    DrawNumberColumnRules(dc);
}

void CForthView::DrawHeading(PrintDC& dc)
{
    if (nFormFootRows > 0) {
        DrawTotals(dc);
    }
    CThirdView::DrawHeading(dc);
}

void CForthView::DrawExtras(PrintDC& dc)
{
    if (nFormFootRows > 0) {
        DrawTotalsArea(dc);
    }
    CThirdView::DrawExtras(dc);
    // The rules are drawn again after the figures, so that they lie on top of whatever was painted
    // across them.
    if (nFormFootRows > 0) {
        DrawNumberColumnRules(dc);
    }
}

void CForthView::RedrawTotals()
{
    if (nFormFootRows < 1) {
        return;
    }
    const int top = GetRowRuleY(0, nullptr, kFormFoot);
    // One more pixel takes in the rule at the bottom edge.
    const int bottom = GetRowRuleY(nFormFootRows, nullptr, kFormFoot) + 1;
    const QRect page(QPoint(0, top), QPoint(GetPageSize(false).width(), bottom));
    // The rectangle is in page coordinates; it is moved by the scroll position and cut to the
    // window before the immediate repaint.
    repaint(page.translated(-GetScrollX(), -GetScrollRow()).intersected(ClientRect()));
}

// ---- commands -----------------------------------------------------------------------------------------------------------

void CForthView::OnFileNewForm()
{
    ReopenForm(0);
}

void CForthView::OnFileOpenForm()
{
    ReopenForm(1);
}

void CForthView::ReopenForm(int open)
{
    CLxDoc* doc = GetFormDocument();
    if (!doc) {
        return;
    }
    // Entry and template are taken before the close, which may destroy the document. The guarded
    // pointers become null if it or this view is gone.
    const FormEntry entry = doc->m_formEntry;
    CLxDocTemplate* formTemplate = doc->GetFormTemplate();
    const QPointer<CLxDoc> closing(doc);
    const QPointer<CForthView> self(this);
    fw::ExecuteCommand(this, fw::ID_FILE_CLOSE);
    // A close the user refused leaves the form open: it is not opened twice.
    if (closing && self && closing->Views().contains(self.data())) {
        return;
    }
    if (!formTemplate || !entry.nAllowed || (open != 1 && entry.nNoNew)) {
        return;
    }
    // The view may no longer exist at this point, so what follows uses local values and no
    // members.
    if (formTemplate->OpenForm(entry, open, 1, 0)) {
        ShowTemplateBox(false);
    }
}

void CForthView::OnOverlayPreview()
{
    // DrawCell looks at this flag while painting, so it must be set before Print and cleared after
    // it.
    bOverlay = 1;
    Print(fw::ID_FILE_PRINT_PREVIEW);
    OnEndPrintPreview();
}

void CForthView::OnEndPrintPreview()
{
    bOverlay = 0;
    UpdateScrollSizes(true);
}

int CForthView::PositionBefore(const fw::Menu& popup, int command)
{
    const int at = popup.FindCommand(command);
    // A command the popup does not have gives the position after its last item, so an insertion
    // there appends.
    return at >= 0 ? at : int(popup.Items().size());
}

void CForthView::ShowTextRow(int row)
{
    Cursor().SetRow(row);
    // The row asked for may lie beyond the end, so it is clamped before the cell is scrolled to
    // and loaded.
    Cursor().ClampRow(nTextRows);
    Cursor().SetArea(kText);
    EnsureCurrentCellVisible();
    LoadCurrentCell();
    UpdateScrollSizes(true);
}

void CForthView::ShowRowOfCode(const QString& code, const std::function<QString(int)>& rowCode, int rowCount)
{
    // A code that is not found shows the first row; of several rows with the same code the first
    // one wins.
    int row = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (rowCode(r) == code) {
            row = r;
            break;
        }
    }
    ShowTextRow(row);
}

void CForthView::Reload()
{
    CLxDoc* doc = GetFormDocument();
    if (!doc) {
        return;
    }
    // Rows and marks are emptied together, so that no old mark is left beside a new row.
    doc->m_rows.clear();
    doc->m_rowMarks.clear();
    m_formulaFault = false;
    doc->LoadRows();
    // An empty result still gets one blank row, so that the cursor has a row to stand on.
    if (doc->GetRowCount() == 0) {
        doc->AddBlankRow();
    }
    // Counted after the blank row was added, and before the cursor is clamped to this number.
    nTextRows = doc->GetRowCount();
    // Calculating comes before formatting, so that the results of the formulas get their decimals
    // too.
    doc->CalculateFormulaColumns();
    doc->FormatNumberColumns();
    Cursor().ClampRow(nTextRows);
    EnsureCurrentCellVisible();
    LoadCurrentCell();
    UpdateScrollSizes(true);
}
