/*
 * Lays out, draws and prints a form made of a title, head rows, a table with its own head and foot
 * rows, and foot rows. The default virtual methods supply a sample form and draw no cell contents,
 * so a derived view provides the data and DrawCell. Areas are chosen by name, and one set of
 * geometry methods serves both window and paper through a printing flag or the PrintDC.
 * InitViewState must run before any drawing; it fills the layout, settings and column widths. The
 * painter's vertical translation carries the first visible TEXT row, both when scrolling and from
 * page to page.
 */
#include "forms/CLxFormView.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/CPrintJobBase.h"
#include "ui/FontConversion.h"
#include "ui/PrintDC.h"
#include "ui/PrintHost.h"
#include "ui/WaitPopup.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

// Dots per inch to dots per 0.1 mm (the printer's factor, kept as the
// stored layouts were measured with it).
constexpr double kDotsPerTenthMm = 0.003937824;

// Index of the print settings' font and colour of an area.
int FontIndexOf(QStringView area)
{
    if (area == u"TOPIC") {
        return CPrintSettings::Topic;
    }
    if (area == u"HEAD") {
        return CPrintSettings::Head;
    }
    if (area == u"FORMHEAD" || area == u"TEXT" || area == u"FORMFOOT") {
        return CPrintSettings::Text;
    }
    // FOOT, TAIL and any unknown name share the tail font and colour.
    return CPrintSettings::Tail;
}

bool IsTableArea(QStringView area)
{
    // These three areas share the column grid and the Text font; the others place their fields by
    // position.
    return area == u"TEXT" || area == u"FORMHEAD" || area == u"FORMFOOT";
}

bool IsFootArea(QStringView area)
{
    return area == u"FOOT" || area == u"TAIL";
}

int ScrollBarExtent(const QWidget* widget)
{
    return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
}

} // namespace

// A font of an area as measured on the window, kept until the settings change.
struct CLxFormView::FontSlot {
    // A slot is reused while its LOGFONT equals the one now asked for, so a changed setting or
    // print scale rebuilds it on the next use, with no explicit reset.
    bool valid = false;
    LOGFONT lf;
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;
};

// The print run of a view: the framework's page loop drawing the view's pages.
class CLxFormView::PrintJob : public CPrintJobBase {
public:
    // Holds a plain reference, so the job must not outlive the view; Print keeps it on the stack
    // for that reason.
    explicit PrintJob(CLxFormView& view)
        : m_view(view)
    {
    }
    bool OnPreparePrinting(CPrintInfo& info) override
    {
        // DoPreparePrinting reaches the dialog through this pointer, so it is set just for the
        // length of the call.
        m_view.m_printJob = this;
        const bool accepted = m_view.OnPreparePrinting(info);
        m_view.m_printJob = nullptr;
        return accepted;
    }
    bool AskPrintDialog(CPrintInfo& info) { return DoPreparePrinting(info); }
    void OnPrepareDC(PrintDC& dc, CPrintInfo* info) override { m_view.OnPrepareDC(dc, info); }
    void PrintPage(PrintDC& dc, CPrintInfo& info) override
    {
        (void)info;
        // The page number is not needed here: OnPrepareDC has already put the page's first row
        // into the painter's translation, and OnDraw reads it back from there. OnPrepareDC must
        // therefore run before this for each page.
        m_view.OnDraw(dc);
    }

private:
    CLxFormView& m_view;
};

CLxFormView::CLxFormView()
    : m_fonts(std::make_unique<std::array<FontSlot, 8>>())
{
    // Qt does not erase the background of an opaque widget, so RenderScreen has to fill the client
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
    // Both bars are children of the view, so Qt deletes them with it.
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->hide();
    m_vbar->setRange(0, 0);
    m_hbar->setRange(0, 0);
    fw::ConnectControl(m_vbar, &QScrollBar::valueChanged, this, &CLxFormView::OnVerticalScrolled);
    // Scrolling sideways needs no more than a repaint, since RenderScreen reads the new offset
    // from the bar.
    fw::ConnectControl(m_hbar, &QScrollBar::valueChanged, this, [this] { update(); });

    MapCommand(fw::ID_FILE_PRINT, [this] { Print(fw::ID_FILE_PRINT); });
    MapCommand(fw::ID_FILE_PRINT_DIRECT, [this] { Print(fw::ID_FILE_PRINT_DIRECT); });
    MapCommand(fw::ID_FILE_PRINT_PREVIEW, [this] { Print(fw::ID_FILE_PRINT_PREVIEW); });
    MapCommand(fw::ID_EDIT_UNDO, [this] { OnUndo(); });
    MapUpdate(fw::ID_EDIT_UNDO, [this](fw::CmdUI& ui) { ui.Enable(bEditable && !arUndo.isEmpty()); });
    MapCommand(fw::ID_EDIT_REDO, [this] { OnRedo(); });
    MapUpdate(fw::ID_EDIT_REDO, [this](fw::CmdUI& ui) { ui.Enable(bEditable && !arRedo.isEmpty()); });
    MapCommand(ID_CALCULATOR, [this] { OnCalculator(); });

    MapCommand(fw::ID_EDIT_COPY, [this] { CopyToClipboard(); });
    MapUpdate(fw::ID_EDIT_COPY, [this](fw::CmdUI& ui) { ui.Enable(HasCopyableSelection()); });
    MapCommand(fw::ID_EDIT_CUT, [this] { CutToClipboard(); });
    MapUpdate(fw::ID_EDIT_CUT, [this](fw::CmdUI& ui) { ui.Enable(bEditable && HasCopyableSelection()); });
    MapCommand(fw::ID_EDIT_PASTE, [this] { PasteFromClipboard(); });
    MapUpdate(fw::ID_EDIT_PASTE, [this](fw::CmdUI& ui) { ui.Enable(bEditable && ClipboardHasText()); });
    MapCommand(ID_ITEM_DELETE, [this] { OnEditDelete(); });
    MapUpdate(ID_ITEM_DELETE, [this](fw::CmdUI& ui) { ui.Enable(CanDeleteAtCursor()); });
    MapCommand(fw::ID_FILE_PAGE_SETUP, [this] { OnFilePageSetup(); });
    // New is the module view's; the grid only refuses it while read-only.
    MapUpdate(fw::ID_FILE_NEW, [this](fw::CmdUI& ui) { ui.Enable(bEditable != 0); });
}

// Defined here and not in the header because destroying m_fonts needs the complete FontSlot type.
CLxFormView::~CLxFormView() = default;

// ---- the base's data source: a sample form ------------------------------------

void CLxFormView::RefreshFromDocument()
{
    // Window margins in pixels; the printed page takes its margins from the print settings
    // instead.
    nMarginLeft = 10;
    nMarginTop = 10;
    nMarginRight = 10;
    nMarginBottom = 20;
    bRuleHeader = 1;
    // The row counts come first: this call empties the field tables, and SetAreaFields ignores
    // rows beyond the counts.
    SetAreaRowCounts(10, 1, 1, 1, 1);
    SetColumnWidths({20, 10, 6, 12, 18});
    SetAreaFields(QStringLiteral("HEAD"), 0, {{335, 4}, {440, 2}, {520, 2}, {730, 4}, {900, 4}});
    SetAreaFields(QStringLiteral("FOOT"), 0, {{200, 4}, {300, 20}});
}

void CLxFormView::ResizeRows(int delta)
{
    (void)delta;
}

void CLxFormView::DrawExtras(PrintDC& dc)
{
    (void)dc;
}

void CLxFormView::DrawCell(PrintDC& dc, int row, int col, const QString& area)
{
    (void)dc;
    (void)row;
    (void)col;
    (void)area;
}

void CLxFormView::GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1,
                          int& limit2, bool forEditing)
{
    (void)row;
    (void)col;
    (void)area;
    (void)forEditing;
    // Default answer for every cell, whatever its row, column or area; a derived view overrides it
    // with real data.
    text = QStringLiteral("派生类无值提供");
    type = QStringLiteral("STRING");
    limit1 = 20;
    limit2 = 0;
}

ColumnValueRule CLxFormView::GetCellRule(int row, int col, const QString& area)
{
    (void)row;
    (void)area;
    // Columns are numbered from 1 in the text, so column 0 is named 第1栏.
    return {QStringLiteral("第%1栏").arg(col + 1), false};
}

bool CLxFormView::CellTakes(int row, int col, const QString& area, const QString& inserted, const QString& current,
                            int position, const QString& type, int limit1, int limit2, QString* why)
{
    // The check is made against the rule from GetCellRule, so a derived view can change the rule
    // without replacing the check itself.
    return ValidateColumnValue(inserted, current, position, type, limit1, limit2, GetCellRule(row, col, area), why);
}

void CLxFormView::SetCellText(int row, int col, const QString& area, const QString& text)
{
    (void)row;
    (void)col;
    (void)area;
    (void)text;
}

bool CLxFormView::SelectsTextOnEntry(int row, int col, const QString& area)
{
    (void)row;
    (void)col;
    (void)area;
    // Asked during initialisation too: returning true there opens the view with the first cell's
    // text selected.
    return false;
}

bool CLxFormView::SelectsTextOnKeyEntry(int row, int col, const QString& area)
{
    (void)row;
    (void)col;
    (void)area;
    return false;
}

bool CLxFormView::CanEditCell(int row, int col, const QString& area)
{
    (void)row;
    (void)col;
    (void)area;
    return true;
}

QString CLxFormView::RefusalOnLeaving(int row, int col, const QString& area)
{
    (void)row;
    (void)col;
    (void)area;
    return {};
}

void CLxFormView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    (void)text;
    (void)row;
    (void)col;
    (void)area;
}

void CLxFormView::InsertRows(int at, int last, int count)
{
    (void)at;
    (void)last;
    (void)count;
}

void CLxFormView::OnCellActivated(int row, int col, const QString& area)
{
    (void)row;
    (void)col;
    (void)area;
}

void CLxFormView::OnCellDeactivated(int row, int col, const QString& area)
{
    (void)row;
    (void)col;
    (void)area;
}

bool CLxFormView::CanAppendRows()
{
    return true;
}

void CLxFormView::OnPaginate() {}

void CLxFormView::DrawCellString(int row, int col, PrintDC& dc, const QString& text, const QString& align,
                                 const QString& area, int offsetY)
{
    (void)row;
    (void)col;
    (void)dc;
    (void)text;
    (void)align;
    (void)area;
    (void)offsetY;
}

// ---- layout -----------------------------------------------------------------------

void CLxFormView::SetAreaRowCounts(int text, int formHead, int formFoot, int head, int foot)
{
    // Drops the old field definitions along with the old counts, so fields have to be set again
    // after every call.
    ClearAreaFields();
    // At least one TEXT row is kept, while the other areas may have none.
    nTextRows = std::max(text, 1);
    nFormHeadRows = std::max(formHead, 0);
    nFormFootRows = std::max(formFoot, 0);
    nHeadRows = std::max(head, 0);
    nFootRows = std::max(foot, 0);
    arHeadFieldCount = QList<int>(nHeadRows, 0);
    arFootFieldCount = QList<int>(nFootRows, 0);
    arHeadFields = QList<AreaFieldRow>(nHeadRows);
    arFootFields = QList<AreaFieldRow>(nFootRows);
}

void CLxFormView::SetAreaFields(const QString& area, int row, const QList<AreaFieldSlot>& fields)
{
    // An empty list is ignored and leaves the row's earlier fields in place; ClearAreaFields or
    // SetAreaRowCounts removes them.
    if (row < 0 || fields.isEmpty()) {
        return;
    }
    if (area == u"HEAD") {
        if (row >= nHeadRows) {
            return;
        }
        arHeadFieldCount[row] = int(fields.size());
        arHeadFields[row].fields = fields;
    } else if (IsFootArea(area)) {
        if (row >= nFootRows) {
            return;
        }
        arFootFieldCount[row] = int(fields.size());
        arFootFields[row].fields = fields;
    }
}

void CLxFormView::SetColumnWidths(const QList<int>& widths)
{
    if (widths.isEmpty()) {
        return;
    }
    // The count and the list change together; the geometry loops index arColumnWidth up to
    // nColumns and rely on the two agreeing.
    nColumns = int(widths.size());
    arColumnWidth = widths;
}

void CLxFormView::ClearAreaFields()
{
    // The row counts stay as they are, so the lookups below test against the list sizes and not
    // against nHeadRows or nFootRows.
    arHeadFields.clear();
    arFootFields.clear();
    arHeadFieldCount.clear();
    arFootFieldCount.clear();
}

LOGFONT CLxFormView::GetAreaLogFont(const QString& area, bool printing) const
{
    LOGFONT lf = printSettings.m_fonts[size_t(FontIndexOf(area))];
    // A LOGFONT height may be negative; its absolute value also serves as the line height in the
    // layout sums, where a negative value would turn the rows upwards.
    lf.lfHeight = std::abs(lf.lfHeight);
    if (printing) {
        // dFontScale turns the window height into printer dots: at 600 dpi it is 6, so a height of
        // 14 becomes 84.
        lf.lfHeight = int(lf.lfHeight * dFontScale);
    }
    // Zero lets the character width follow from the height, so scaling does not distort the
    // letters.
    lf.lfWidth = 0;
    return lf;
}

COLORREF CLxFormView::GetAreaTextColor(const QString& area) const
{
    switch (FontIndexOf(area)) {
    case CPrintSettings::Topic:
        return COLORREF(printSettings.TopicColor);
    case CPrintSettings::Head:
        return COLORREF(printSettings.HeadColor);
    case CPrintSettings::Text:
        return COLORREF(printSettings.TextColor);
    default:
        return COLORREF(printSettings.TailColor);
    }
}

CLxFormView::FontSlot& CLxFormView::AreaFontSlot(const QString& area, bool printing)
{
    // Window and print variants sit side by side: index 2 * font for the window, plus 1 for print.
    // With eight slots the font index has to stay below 4.
    FontSlot& slot = (*m_fonts)[size_t(FontIndexOf(area) * 2 + (printing ? 1 : 0))];
    const LOGFONT lf = GetAreaLogFont(area, printing);
    if (!slot.valid || !(slot.lf == lf)) {
        slot.lf = lf;
        // Widths are measured on the window, also for the printed page.
        slot.font = FontFromLogFont(lf, nullptr);
        slot.metrics = std::make_unique<QFontMetrics>(slot.font);
        slot.valid = true;
    }
    return slot;
}

const QFontMetrics& CLxFormView::AreaMetrics(const QString& area, bool printing)
{
    // The reference points into the slot and dies when the slot is rebuilt for another font, so
    // use it at once and do not store it.
    return *AreaFontSlot(area, printing).metrics;
}

int CLxFormView::GetTextWidth(const QString& text, const QString& area, bool printing)
{
    return AreaFontSlot(area, printing).metrics->horizontalAdvance(text);
}

int CLxFormView::GetCharUnit(bool printing)
{
    // The width of one "T" in the Text font is the unit in which column widths are counted.
    return GetTextWidth(QStringLiteral("T"), QStringLiteral("TEXT"), printing);
}

int CLxFormView::AreaLineHeight(const QString& area, bool printing)
{
    // The font height itself, not the metrics' height, is the line height; row positions and page
    // capacity both build on it.
    return GetAreaLogFont(area, printing).lfHeight;
}

const AreaFieldRow* CLxFormView::FieldRow(const QString& area, int row) const
{
    if (area == u"HEAD") {
        // The pointer goes into the list and holds until the fields are next changed; a row out of
        // range or another area gives null.
        return row >= 0 && row < arHeadFields.size() ? &arHeadFields[row] : nullptr;
    }
    if (IsFootArea(area)) {
        return row >= 0 && row < arFootFields.size() ? &arFootFields[row] : nullptr;
    }
    return nullptr;
}

int CLxFormView::GetFieldCount(int row, const QString& area) const
{
    // TEXT answers with the column count, but FORMHEAD and FORMFOOT fall through to 0 although
    // they use the same columns.
    if (area == u"TEXT") {
        return nColumns;
    }
    if (area == u"HEAD") {
        return row >= 0 && row < arHeadFieldCount.size() ? arHeadFieldCount[row] : 0;
    }
    if (IsFootArea(area)) {
        return row >= 0 && row < arFootFieldCount.size() ? arFootFieldCount[row] : 0;
    }
    return 0;
}

int CLxFormView::GetMaxFieldCount(const QString& area) const
{
    if (area == u"TEXT") {
        return nColumns;
    }
    const QList<int>* counts = area == u"HEAD" ? &arHeadFieldCount : IsFootArea(area) ? &arFootFieldCount : nullptr;
    // An empty list is caught first, because max_element would return its end, which must not be
    // dereferenced.
    if (!counts || counts->isEmpty()) {
        return 0;
    }
    return *std::max_element(counts->begin(), counts->end());
}

// ---- geometry ------------------------------------------------------------------------

std::array<int, 4> CLxFormView::GetMargins(bool printing)
{
    if (!printing) {
        return {nMarginLeft, nMarginTop, nMarginRight, nMarginBottom};
    }
    // Paper settings count from the sheet's edge in tenths of a millimetre. Taking off the
    // printer's offset measures them from the printable area, and the scale then gives dots.
    // Without a host the offset is zero.
    PrintHost* host = GetPrintHost();
    const QPoint offset = host ? host->PrinterOffsets() : QPoint();
    return {int((printSettings.PageLeft - offset.x()) * dScaleX), int((printSettings.PageTop - offset.y()) * dScaleY),
            int((printSettings.PageRight - offset.x()) * dScaleX),
            int((printSettings.PageBottom - offset.y()) * dScaleY)};
}

QSize CLxFormView::GetPageSize(bool printing)
{
    if (printing) {
        PrintHost* host = GetPrintHost();
        const QPoint offset = host ? host->PrinterOffsets() : QPoint();
        // The offset is taken off twice, once for each side, leaving the printable part of the
        // sheet.
        return QSize(int((printSettings.PageWidth - 2 * offset.x()) * dScaleX),
                     int((printSettings.PageLength - 2 * offset.y()) * dScaleY));
    }
    const int bar = ScrollBarExtent(this);
    // A window smaller than a scroll bar reports an empty page, which makes the visible row count
    // 0 and stops the drawing.
    if (width() < bar || height() < bar) {
        return QSize(0, 0);
    }
    const std::array<int, 4> m = GetMargins(false);
    // The table width for the window comes from the widget's width and not from this method, so
    // the two do not call each other in a circle.
    const int pageWidth = m[0] + GetTableTextWidth(false) + m[2];
    int pageHeight = height();
    if (width() < pageWidth) {
        pageHeight -= bar;
    }
    return QSize(pageWidth, pageHeight);
}

int CLxFormView::GetRowSpacing(bool printing)
{
    // On paper the setting is a length in tenths of a millimetre; on the window it is just scaled
    // down, so a PageRow of 20 gives 4 pixels at 0.2.
    return printing ? int(printSettings.PageRow * dScaleY) : int(printSettings.PageRow * dSpacingScale);
}

int CLxFormView::GetFixedHeight(bool printing)
{
    const std::array<int, 4> m = GetMargins(printing);
    const int title = AreaLineHeight(QStringLiteral("TOPIC"), printing);
    const int head = AreaLineHeight(QStringLiteral("HEAD"), printing);
    const int body = AreaLineHeight(QStringLiteral("TEXT"), printing);
    const int foot = AreaLineHeight(QStringLiteral("FOOT"), printing);
    const int sp = GetRowSpacing(printing);
    // Everything on the page except TEXT rows. The extra 2 spacings are those above and below the
    // title, as laid out in GetRowY; the two methods must change together. With one row in each of
    // the four other areas, six spacings are counted.
    return m[1] + m[3] + title + nHeadRows * head + (nFormHeadRows + nFormFootRows) * body + nFootRows * foot +
           sp * (nFormHeadRows + nHeadRows + nFootRows + nFormFootRows + 2);
}

int CLxFormView::GetVisibleRowCount(bool printing)
{
    const int row = AreaLineHeight(QStringLiteral("TEXT"), printing) + GetRowSpacing(printing);
    const int rest = GetPageSize(printing).height() - GetFixedHeight(printing);
    // A zero row height would divide by zero below, and a page without room for the body shows no
    // rows.
    if (row <= 0 || rest <= 0) {
        return 0;
    }
    // Only whole rows count: 105 units left and rows of 20 give 5.
    return rest / row;
}

int CLxFormView::GetPageCount(bool printing)
{
    const int perPage = GetVisibleRowCount(printing);
    // -1 tells the caller that no row fits, which OnPreparePrinting turns into its message.
    if (perPage <= 0 || nTextRows <= 0) {
        return -1;
    }
    // Rounds up without floating point: 10 rows at 4 per page give 9 / 4 + 1 = 3 pages.
    return (nTextRows - 1) / perPage + 1;
}

int CLxFormView::GetFirstVisibleRow(PrintDC* dc)
{
    // The row is read back from the painter's translation, set to minus the first row by
    // RenderScreen or OnPrepareDC. Any other vertical translation on the painter would be taken
    // for a row number here.
    if (dc && dc->IsDrawing()) {
        return -int(std::lround(dc->Painter().transform().dy()));
    }
    // Without an active painter, the window's scroll position counts, and a printer starts at row
    // 0.
    return dc && dc->IsPrinting() ? 0 : GetScrollRow();
}

int CLxFormView::GetRowY(int row, PrintDC* dc, const QString& area)
{
    const bool printing = dc && dc->IsPrinting();
    const int first = GetFirstVisibleRow(dc);
    // Adding first cancels the painter's upward translation by the same amount, so title, head and
    // foot stay in place while the body scrolls. The result is a painter coordinate; for a window
    // coordinate, the first row has to be taken off again.
    const int y0 = GetMargins(printing)[1] + first;
    const int sp = GetRowSpacing(printing);
    const int headLine = AreaLineHeight(QStringLiteral("HEAD"), printing) + sp;
    const int t = AreaLineHeight(QStringLiteral("TEXT"), printing) + sp;
    if (area == u"TOPIC") {
        return y0 + sp;
    }
    const int headStart = y0 + AreaLineHeight(QStringLiteral("TOPIC"), printing) + 2 * sp;
    if (area == u"HEAD") {
        return headStart + row * headLine;
    }
    const int formHeadStart = headStart + nHeadRows * headLine;
    if (area == u"FORMHEAD") {
        return formHeadStart + row * t;
    }
    const int bodyStart = formHeadStart + nFormHeadRows * t;
    if (area == u"TEXT") {
        // Body rows move by whole lines: with first = 80, row 85 stands five lines below the start
        // of the body.
        return bodyStart + (row - first) * t;
    }
    // Uses the number of rows that fit, not those present, so the foot keeps its place on a last
    // page with few rows.
    const int formFootStart = bodyStart + GetVisibleRowCount(printing) * t;
    if (area == u"FORMFOOT") {
        return formFootStart + row * t;
    }
    if (area == u"FOOT") {
        return formFootStart + nFormFootRows * t + row * (AreaLineHeight(QStringLiteral("FOOT"), printing) + sp);
    }
    return 0;
}

int CLxFormView::GetRowRuleY(int row, PrintDC* dc, const QString& area)
{
    const bool printing = dc && dc->IsPrinting();
    // Puts the rule in the middle of the gap above the row; a spacing of 4 sets it 2 units above
    // the text.
    return GetRowY(row, dc, area) - (GetRowSpacing(printing) + 1) / 2;
}

int CLxFormView::GetColumnTextX(int col, bool printing, const QString& area, int row, bool fieldIndex)
{
    const std::array<int, 4> m = GetMargins(printing);
    const int left = m[0];
    const int right = m[2];
    if (IsTableArea(area)) {
        const int T = GetCharUnit(printing);
        if (!printing) {
            const int bar = ScrollBarExtent(this);
            if (width() < bar || height() < bar) {
                return 0;
            }
            // The vertical bar's width is always kept free, so the columns do not shift with it.
            const int W = width() - bar;
            // The least width is one unit before the first column plus, for each column, its
            // characters and one unit of gap. Widths 20, 10, 6, 12 and 18 with T = 8 need 8 * 72 =
            // 576.
            qint64 minWidth = T;
            for (int w : arColumnWidth) {
                minWidth += qint64(T) * (w + 1);
            }
            // Width beyond the minimum is shared evenly. For W = 700 and margins of 10 the spare
            // is 104, so each of five columns gets 20 and 4 remain. With too little room the spare
            // is 0 and the page grows wider than the window.
            const int spare = int(std::max<qint64>(W - right - left - minWidth, 0));
            // A form without columns has no spare width to share.
            const int share = nColumns > 0 ? spare / nColumns : 0;
            qint64 x = left + T;
            const int n = std::clamp(col, 0, nColumns);
            for (int k = 0; k < n; ++k) {
                x += share + qint64(T) * (arColumnWidth[k] + 1);
            }
            // The remainder of the division goes to the right edge, so the table ends exactly at
            // the margin: 18 + 100 + 568 + 4 = 690 = 700 - 10.
            if (col >= nColumns && nColumns > 0) {
                x += spare % nColumns;
            }
            return int(x);
        }
        // The right edge is fixed to the margin and not summed up, so rounding in the columns
        // cannot move it.
        if (col >= nColumns) {
            return GetPageSize(true).width() - right;
        }
        const int P = GetPageSize(true).width() - left - right;
        qint64 D = 1;
        for (int w : arColumnWidth) {
            D += w + 1;
        }
        qint64 x = left + T;
        qint64 carry = 0;
        for (int k = 0; k < col; ++k) {
            // Each column takes its share of the printable width, rounded down to whole character
            // units; the cut-off parts collect in carry. With P = 1000, T = 10 and the widths
            // above, the first shares 291, 152 and 97 become 290, 150 and 90, leaving a carry of
            // 10.
            const qint64 N = qint64(P) * (arColumnWidth[k] + 1) / D;
            qint64 O = T > 0 ? qint64(T) * (N / T) : N;
            carry += N - O;
            // Once more than a full unit has been cut off, this column gets it back, which keeps
            // later columns from drifting left. A carry of exactly T is not yet paid out.
            if (T > 0 && carry > T) {
                O += T;
                carry -= T;
            }
            x += O;
        }
        return int(x);
    }
    int position = col;
    // With fieldIndex, col is the number of a field whose position is looked up, and an unknown
    // field falls to position 0, the left margin. Without it, col is itself the position.
    if (fieldIndex) {
        const AreaFieldRow* fields = FieldRow(area, row);
        position = fields && col >= 0 && col < fields->fields.size() ? fields->fields[col].nPosition : 0;
    }
    const int pageWidth = GetPageSize(printing).width();
    // Positions are thousandths of the width between the margins: 335 on a page 720 wide with
    // margins of 10 gives 10 + 700 * 335 / 1000 = 244.
    return int(left + qint64(pageWidth - right - left) * position / 1000);
}

int CLxFormView::GetColumnX(int col, bool printing, const QString& area, int row)
{
    const int ta = GetTextWidth(QStringLiteral("T"), area, printing);
    // Neighbouring columns leave one character of gap, and the rule runs in its middle: 3 pixels
    // left of the text for a "T" of 8.
    return GetColumnTextX(col, printing, area, row, true) - (ta - 1) / 2;
}

int CLxFormView::GetCellTextWidth(int col, bool printing, const QString& area, int row)
{
    if (IsTableArea(area)) {
        // The distance to the next column's text, less the one character of gap. With the window
        // figures above, column 0 gets 206 - 18 - 8 = 180: its 20 characters and a share of 20.
        return GetColumnTextX(col + 1, printing, area, row, true) - GetColumnTextX(col, printing, area, row, true) -
               GetCharUnit(printing);
    }
    const AreaFieldRow* fields = FieldRow(area, row);
    const int chars = fields && col >= 0 && col < fields->fields.size() ? fields->fields[col].nWidth : 0;
    return GetTextWidth(QStringLiteral("T"), area, printing) * chars;
}

int CLxFormView::GetTableTextWidth(bool printing)
{
    // Asking for column nColumns, one past the last, yields the table's right edge.
    return GetColumnTextX(nColumns, printing, QStringLiteral("TEXT"), 0, true) - GetMargins(printing)[0];
}

QRect CLxFormView::GetCellRect(int row, int col, const QString& area, PrintDC* dc)
{
    const bool printing = dc && dc->IsPrinting();
    const int ta = GetTextWidth(QStringLiteral("T"), area, printing);
    const int left = GetColumnX(col, printing, area, row) + 1;
    int top = GetRowRuleY(row, dc, area) + 1;
    // For table areas this comes out on the next column's rule: a text start of 18 with T = 8
    // gives left 16 and right 16 + 180 + 7 = 203, which is 206 - 3.
    const int right = left + GetCellTextWidth(col, printing, area, row) + ta - 1;
    int bottom = GetRowRuleY(row + 1, dc, area);
    // The last head row and the first foot row touch the table's thick border, which on the window
    // reaches 2 pixels beyond the outer rules, so the cell gives way there.
    if (area == u"HEAD" && row == nHeadRows - 1) {
        bottom -= 2;
    }
    if (IsFootArea(area) && row == 0) {
        top += 2;
    }
    return RectLTRB(left, top, right, bottom);
}

QRect CLxFormView::ClientRect() const
{
    // The bars count while the view itself is hidden (painted offscreen).
    const int bar = ScrollBarExtent(this);
    const int w = !m_vbar->isHidden() ? width() - bar : width();
    const int h = !m_hbar->isHidden() ? height() - bar : height();
    return QRect(0, 0, std::max(w, 0), std::max(h, 0));
}

int CLxFormView::GetScrollRow() const
{
    return m_vbar->value();
}

int CLxFormView::GetScrollX() const
{
    return m_hbar->value();
}

void CLxFormView::ScrollToRow(int row)
{
    // Qt clamps the value to the bar's range, and a real change runs OnVerticalScrolled.
    m_vbar->setValue(row);
}

void CLxFormView::ScrollToX(int x)
{
    m_hbar->setValue(x);
}

void CLxFormView::UpdateScrollSizes(bool redraw)
{
    // At least 1, so that the page step is not 0 in a window too low for any row.
    const int v = std::max(GetVisibleRowCount(false), 1);
    const QSize page = GetPageSize(false);
    const int bar = ScrollBarExtent(this);
    const bool wide = page.width() > width() - bar && page.width() > 0;
    m_hbar->setVisible(wide);
    m_vbar->setVisible(true);
    m_vbar->setGeometry(width() - bar, 0, bar, std::max(height() - (wide ? bar : 0), 0));
    m_hbar->setGeometry(0, height() - bar, std::max(width() - bar, 0), bar);
    const int clientWidth = std::max(width() - bar, 0);
    // The body scrolls by rows: the position is the first TEXT row shown.
    m_vbar->setRange(0, std::max(nTextRows - v, 0));
    m_vbar->setPageStep(v);
    m_vbar->setSingleStep(1);
    m_hbar->setRange(0, std::max(page.width() - clientWidth, 0));
    m_hbar->setPageStep(std::max(clientWidth / 4, 1));
    m_hbar->setSingleStep(std::max(clientWidth * 3 / 4, 1));
    // Read after setRange, since a shorter range can move the bar by itself.
    m_lastScrollRow = m_vbar->value();
    if (redraw) {
        update();
    }
}

void CLxFormView::SyncColumnWidths()
{
    // Stored widths count only if their number matches the form's columns; otherwise the settings
    // take over the form's own widths.
    if (printSettings.m_fieldWidths.size() == nColumns) {
        for (int i = 0; i < nColumns; ++i) {
            const int stored = printSettings.m_fieldWidths[i];
            // A stored width of zero or less would collapse the column, so it becomes 14
            // characters.
            arColumnWidth[i] = stored <= 0 ? 14 : stored;
        }
    } else {
        printSettings.m_fieldWidths = arColumnWidth;
    }
}

// ---- painting -----------------------------------------------------------------------

void CLxFormView::DrawCellFrame(int row, int col, const QString& area, PrintDC& dc, bool highlight)
{
    if (dc.IsPrinting()) {
        return;
    }
    if (area == u"TEXT") {
        const int first = GetFirstVisibleRow(&dc);
        // A TEXT row scrolled out of view would be framed over the head or foot areas, which do
        // not scroll.
        if (row < first || row >= first + GetVisibleRowCount(false)) {
            return;
        }
    }
    const QRect rect = GetCellRect(row, col, area, &dc);
    QPainter& p = dc.Painter();
    p.save();
    // Without highlight the frame is painted white, which wipes an earlier one off the white
    // background.
    p.setPen(QPen(highlight ? ColorFromRef(COLORREF(printSettings.OutBox)) : QColor(Qt::white), 1));
    p.setBrush(Qt::NoBrush);
    // drawRect with a 1-pixel pen reaches one pixel past the right and bottom of the rectangle, so
    // it is shrunk by one.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    p.restore();
}

void CLxFormView::DrawGridLines(PrintDC& dc)
{
    const bool printing = dc.IsPrinting();
    const int v = GetVisibleRowCount(printing);
    const int first = GetFirstVisibleRow(&dc);
    // Past the last row there is nothing to rule, not even the outer border.
    if (v <= 0 || first >= nTextRows) {
        return;
    }
    int w = 1;
    if (printing) {
        // A quarter millimetre in device units.
        w = std::max(1, int(std::lround(dc.GetDeviceCaps(LOGPIXELSX) / 101.6)));
    }
    const QString text = QStringLiteral("TEXT");
    const int last = std::min(first + v, nTextRows);
    const int x0 = GetColumnX(0, printing, text, 0);
    const int xn = GetColumnX(nColumns, printing, text, 0);
    const int formHeadRule = GetRowRuleY(0, &dc, QStringLiteral("FORMHEAD"));
    const int footRule = GetRowRuleY(0, &dc, QStringLiteral("FOOT"));
    const int formFootRule = GetRowRuleY(0, &dc, QStringLiteral("FORMFOOT"));

    dc.SelectPen(w, COLORREF(printSettings.FormLine));
    // Runs to last inclusive, because n rows have n + 1 rules.
    for (int row = first; row <= last; ++row) {
        const int y = GetRowRuleY(row, &dc, text);
        dc.MoveTo(x0, y);
        dc.LineTo(xn, y);
    }
    // With bRuleHeader the column rules pass through the table's head and foot rows as well;
    // otherwise they stop at the body.
    const int top = bRuleHeader ? formHeadRule : GetRowRuleY(first, &dc, text);
    const int bottom = bRuleHeader ? footRule : formFootRule;
    for (int i = 0; i <= nColumns; ++i) {
        const int x = GetColumnX(i, printing, text, 0);
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom);
    }
    // The outer sides and the foot rule are drawn in either case, so the table stays closed when
    // the column rules are short.
    dc.MoveTo(x0, formHeadRule);
    dc.LineTo(x0, footRule);
    dc.MoveTo(xn, formHeadRule);
    dc.LineTo(xn, footRule);
    dc.MoveTo(x0, footRule);
    dc.LineTo(xn, footRule);

    // The thick border just outside the table, one rule width off the outer rules on every side, so that
    // on paper too it leaves the cells their margins.
    dc.SelectPen(3 * w, COLORREF(printSettings.OutBox));
    dc.MoveTo(x0 - w, formHeadRule - w);
    dc.LineTo(x0 - w, footRule + w);
    dc.MoveTo(xn + w, formHeadRule - w);
    dc.LineTo(xn + w, footRule + w);
    dc.MoveTo(x0 - w, formHeadRule - w);
    dc.LineTo(xn + w, formHeadRule - w);
    dc.MoveTo(x0 - w, footRule + w);
    dc.LineTo(xn + w, footRule + w);
}

void CLxFormView::DrawCellText(int row, PrintDC& dc, const QString& text, const QString& align, const QString& area)
{
    const bool printing = dc.IsPrinting();
    dc.SelectFont(GetAreaLogFont(area, printing));
    const COLORREF previous = dc.SetTextColor(GetAreaTextColor(area));
    const int y = GetRowY(row, &dc, area);
    int x = GetMargins(printing)[0];
    const int textWidth = GetTextWidth(text, area, printing);
    // The text is aligned within the whole table width, not within a cell. MID centres it, LEFT
    // leaves it at the margin, and every other value sets it to the right.
    if (align == u"MID") {
        x += (GetTableTextWidth(printing) - textWidth) / 2;
    } else if (align != u"LEFT") {
        x += GetTableTextWidth(printing) - textWidth;
    }
    const int mode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, y, text);
    dc.SetBkMode(mode);
    dc.SetTextColor(previous);
}

void CLxFormView::InvertSelection(PrintDC& dc)
{
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    // Selection marking belongs to the window; a single selected cell is not inverted here either.
    if (dc.IsPrinting() || !HasMultiCellSelection() || !GetSelectionRange(r0, c0, r1, c1)) {
        return;
    }
    const int first = GetFirstVisibleRow(&dc);
    const int v = GetVisibleRowCount(false);
    const int from = std::max(r0, first);
    // Cut to the visible rows and to the rows that exist, so a selection reaching beyond the
    // window does not mark the foot areas.
    const int to = std::min({r1, first + v - 1, nTextRows - 1});
    if (from > to) {
        return;
    }
    const QString text = QStringLiteral("TEXT");
    QPainter& p = dc.Painter();
    p.save();
    // Difference with white inverts what is already there, so this has to come after the cells are
    // drawn.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    for (int row = from; row <= to; ++row) {
        for (int col = c0; col <= c1 && col < nColumns; ++col) {
            // The current cell is left uninverted, which makes it stand out within the selection.
            if (m_cursor.IsCurrent(row, col, text)) {
                continue;
            }
            p.fillRect(GetCellRect(row, col, text, &dc), Qt::white);
        }
    }
    p.restore();
}

void CLxFormView::DrawTextArea(PrintDC& dc)
{
    const bool printing = dc.IsPrinting();
    const int first = GetFirstVisibleRow(&dc);
    const int v = GetVisibleRowCount(printing);
    if (v <= 0) {
        return;
    }
    const QString text = QStringLiteral("TEXT");
    for (int row = first; row < nTextRows && row < first + v; ++row) {
        for (int col = 0; col < nColumns; ++col) {
            DrawCell(dc, row, col, text);
        }
    }
    if (!printing) {
        InvertSelection(dc);
    }
}

void CLxFormView::OnDraw(PrintDC& dc)
{
    const bool printing = dc.IsPrinting();
    if (GetVisibleRowCount(printing) <= 0) {
        return;
    }
    // Rules go first, so that the cell contents come to lie on top of them.
    DrawGridLines(dc);
    DrawAreas(dc);
}

void CLxFormView::DrawAreas(PrintDC& dc)
{
    DrawExtras(dc);
    const QString head = QStringLiteral("HEAD");
    for (int row = 0; row < nHeadRows; ++row) {
        for (int f = 0; f < GetFieldCount(row, head); ++f) {
            DrawCell(dc, row, f, head);
        }
    }
    DrawTextArea(dc);
    const QString foot = QStringLiteral("FOOT");
    for (int row = 0; row < nFootRows; ++row) {
        for (int f = 0; f < GetFieldCount(row, foot); ++f) {
            DrawCell(dc, row, f, foot);
        }
    }
    // The current cell comes last, over the finished contents, and does not appear on paper.
    if (!dc.IsPrinting()) {
        DrawCurrentCell(dc);
    }
}

void CLxFormView::RenderScreen(QPaintDevice* device)
{
    PrintDC dc(device, false);
    if (!dc.StartDoc()) {
        return;
    }
    QPainter& p = dc.Painter();
    const QRect client = ClientRect();
    p.fillRect(client, Qt::white);
    // The clip is set before the translation, so it stays in window coordinates and keeps the page
    // out from under the scroll bars.
    p.setClipRect(client);
    // The viewport origin: scrolled left by pixels and up by TEXT rows.
    p.translate(-GetScrollX(), -GetScrollRow());
    OnDraw(dc);
    // Drawn after the translation, so FeedbackLineRect has to answer in the same scrolled
    // coordinates as the cells.
    if (m_dragLineShown) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(FeedbackLineRect(), Qt::white);
        p.restore();
    }
    dc.EndDoc();
}

void CLxFormView::paintEvent(QPaintEvent* event)
{
    (void)event;
    // A paint can arrive before the view is shown or initially updated, for example when it is
    // rendered offscreen.
    EnsureInitialised();
    RenderScreen(this);
}

void CLxFormView::resizeEvent(QResizeEvent* event)
{
    fw::View::resizeEvent(event);
    // Earlier sizes can be skipped: the scroll sizes are set from the current size once the state
    // exists.
    if (m_stateReady) {
        UpdateScrollSizes(true);
        ShowCaretIfVisible();
    }
}

void CLxFormView::showEvent(QShowEvent* event)
{
    fw::View::showEvent(event);
    if (!m_stateReady) {
        EnsureInitialised();
        UpdateScrollSizes(true);
    }
}

void CLxFormView::EnsureInitialised()
{
    if (!m_stateReady) {
        InitViewState();
    }
}

// ---- state ------------------------------------------------------------------------------

void CLxFormView::InitViewState()
{
    // Set before the work below, so that a hook leading back to EnsureInitialised does not start a
    // second initialisation.
    m_stateReady = true;
    pSession = CurrentSession();
    pDatabase = GetYearDatabase();
    m_cursor.MoveTo(0, 0, QStringLiteral("TEXT"), 0);
    bModified = 0;
    bExtending = 0;
    nMouseState = 0;
    m_dragLineShown = false;
    m_pendingLead = 0;
    bCaretShown = 0;
    bHasFocus = hasFocus() ? 1 : 0;
    // Starting scales until OnPreparePrinting replaces them with the real printer's; the window
    // uses just dSpacingScale.
    dScaleX = dScaleY = 0.7085;
    dSpacingScale = 0.2;
    dFontScale = 1.8;
    nHeadRows = nFormHeadRows = nFormFootRows = nFootRows = 0;
    nTextRows = 1;
    printSettings.m_sFieldMode = QStringLiteral("0");
    // The form describes itself after the defaults, so that its own row counts and field mode win.
    // The cell can be loaded only then, and the settings are read with the mode the form chose.
    RefreshFromDocument();
    LoadCurrentCell();
    // A window that opens in a field filled in advance shows it selected.
    if (bEditable && SelectsTextOnEntry(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea())) {
        SelectCurrentText();
    }
    if (pDatabase) {
        try {
            printSettings.Load(pDatabase, nFlag, printSettings.m_sFieldMode);
        } catch (const CDaoException& e) {
            // A failed load is reported and the view opens all the same; the widths are still
            // matched below.
            fw::ReportException(e);
        }
    }
    SyncColumnWidths();
}

void CLxFormView::FreeViewState()
{
    arColumnWidth.clear();
    ClearAreaFields();
}

void CLxFormView::OnInitialUpdate()
{
    EnsureInitialised();
    fw::View::OnInitialUpdate();
    UpdateScrollSizes(true);
}

// ---- printing ------------------------------------------------------------------------------

void CLxFormView::MakePageRequest(int page[10]) const
{
    // PageCopies acts as the orientation here: 0 means landscape. The request then swaps the sides
    // and sets page[8], so 2970 by 2100 is asked for as 2100 by 2970, while the layout goes on
    // using PageWidth and PageLength unswapped.
    const bool landscape = printSettings.PageCopies == 0;
    page[0] = landscape ? printSettings.PageLength : printSettings.PageWidth;
    page[1] = landscape ? printSettings.PageWidth : printSettings.PageLength;
    page[2] = 0;
    page[3] = 0;
    page[4] = printSettings.PageLeft;
    page[5] = printSettings.PageTop;
    page[6] = printSettings.PageRight;
    page[7] = printSettings.PageBottom;
    page[8] = landscape ? 1 : 0;
    page[9] = 0;
}

bool CLxFormView::OnPreparePrinting(CPrintInfo& info)
{
    EnsureInitialised();
    PrintHost* host = GetPrintHost();
    if (!host) {
        return false;
    }
    int pages = 0;
    {
        // The popup lives in this block alone, so it is gone before the message box or the print
        // dialog appears.
        const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
        int page[10];
        MakePageRequest(page);
        if (!host->GetPrinterDC(page, nullptr) || !host->Printer()) {
            return false;
        }
        const QPrinter* printer = host->Printer();
        // The scales need the selected printer's resolution and must stand before the pages are
        // counted. At 600 dpi a tenth of a millimetre is about 2.36 dots.
        dScaleX = printer->logicalDpiX() * kDotsPerTenthMm;
        dScaleY = printer->logicalDpiY() * kDotsPerTenthMm;
        dFontScale = printer->logicalDpiY() * 0.01;
        // Runs before the count, so a derived view can still adjust its rows to the printer's
        // page.
        OnPaginate();
        pages = GetPageCount(true);
    }
    if (pages <= 0) {
        fw::AfxMessageBox(QStringLiteral("行距太大，或纸张太小！"), fw::MB_ICONERROR);
        return false;
    }
    // The page range is filled in before the dialog is asked for, since it is passed on in the
    // same info.
    info.SetMinPage(1);
    info.SetMaxPage(unsigned(pages));
    return DoPreparePrinting(info);
}

bool CLxFormView::DoPreparePrinting(CPrintInfo& info)
{
    // Outside a running PrintJob there is no dialog to ask, and the printing counts as accepted.
    return m_printJob ? m_printJob->AskPrintDialog(info) : true;
}

void CLxFormView::OnPrepareDC(PrintDC& dc, CPrintInfo* info)
{
    if (!dc.IsDrawing()) {
        return;
    }
    QPainter& p = dc.Painter();
    // Clears the previous page's translation, which would otherwise add up. With 40 rows per page,
    // page 3 is then moved up by 80 units, and GetFirstVisibleRow reads that as row 80.
    p.resetTransform();
    if (dc.IsPrinting() && info) {
        // The page's TEXT rows come to stand under the header.
        p.translate(0, -int(info->m_nCurPage - 1) * GetVisibleRowCount(true));
    }
}

void CLxFormView::Print(int commandId)
{
    // Starts the page loop, which calls back into this view through the job; m_printRun is
    // whatever run the innermost RunScope has set.
    PrintJob job(*this);
    job.Print(commandId, m_printRun);
}

// Sets the given run and keeps the one before it, so scopes can nest; they must end in reverse
// order, as stack objects do.
CLxFormView::RunScope::RunScope(CLxFormView& view, PrintRun& run)
    : m_view(view), m_outer(std::exchange(view.m_printRun, &run))
{
}

CLxFormView::RunScope::~RunScope()
{
    m_view.m_printRun = m_outer;
}
