/*
 * Prints a table model page by page in three steps that must run in order. Preparation loads the
 * settings, captions and text lines and works out the rows per page in 0.1 mm. The start of
 * printing then overwrites those settings and the column widths with device pixels, so it must run
 * once per preparation. Page drawing takes the converted values as they are and finds its rows
 * from the page number.
 */
#include "ui/CListPrintJob.h"

#include "core/FileToolText.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "ui/PrintDC.h"
#include "ui/PrintHost.h"

#include <QAbstractItemModel>
#include <QPrinter>

namespace {

// An empty text gives one empty line, which still takes its line height on the page; a lone LF
// does not split.
QStringList SplitLines(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

CListPrintJob::CListPrintJob() = default;

CListPrintJob::~CListPrintJob() = default;

void CListPrintJob::SetList(const QAbstractItemModel* model, const QList<int>& screenWidths, const QList<int>& formats)
{
    m_model = model;
    m_screenWidths = screenWidths;
    m_formats = formats;
}

QString CListPrintJob::ExpandPageText(const QString& text, unsigned page, unsigned pages)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%')) {
            out += text.at(i);
            continue;
        }
        if (i + 1 >= text.size()) {
            break;
        }
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('0')) {
            // The digit is used up with the "%", so "%10" in a run of 3 pages gives "30".
            out += QString::number(page);
            ++i;
        } else if (next == QLatin1Char('1')) {
            out += QString::number(pages);
            ++i;
        }
        // Any other character: the "%" alone is dropped and the character is
        // read as it stands, so that "%%1" gives the page count.
    }
    return out;
}

bool CListPrintJob::OnPreparePrinting(CPrintInfo& info)
{
    m_settings.Load(&m_database);

    m_captions.clear();
    m_alignments.clear();
    m_columnWidths.clear();
    const int columns = m_model ? int(m_screenWidths.size()) : 0;
    for (int c = 0; c < columns; ++c) {
        m_columnWidths.append(m_screenWidths[c]);
        m_captions.append(GbkLeft(m_model->headerData(c, Qt::Horizontal).toString(), 255));
        // The low two bits hold the alignment. A column without a format gets 0, and the value 3
        // is drawn as left.
        m_alignments.append(m_formats.value(c, 0) & 3);
    }
    m_headerLines = SplitLines(m_settings.m_header);
    m_footerLines = SplitLines(m_settings.m_footer);

    const CListPrintSettings& s = m_settings;
    // What is left for body rows, in 0.1 mm, once margins, header and footer lines, title and
    // caption row are taken off. With the default settings: 2970 - 200 - 200 - 80 - 80 - 120 - 80
    // = 2210, which holds 27 rows of 80.
    const int rest = s.m_paperLength - s.m_margins[1] - s.m_margins[3] -
                     int(m_headerLines.size()) * s.m_rowHeights[1] - int(m_footerLines.size()) * s.m_rowHeights[2] -
                     s.m_rowHeights[0] - s.m_rowHeights[3];
    // Both tests guard divisions below: a row height of 0 would divide by zero here, and room for
    // less than one row would make the rows per page 0 in the page count.
    if (s.m_rowHeights[3] <= 0 || rest < s.m_rowHeights[3]) {
        fw::AfxMessageBox(QStringLiteral("纸张长度太小！"));
        return false;
    }
    m_rowsPerPage = rest / s.m_rowHeights[3];

    const int items = m_model ? m_model->rowCount() : 0;
    info.SetMinPage(1);
    // Rounds up: at 27 rows a page, 27 items give 1 page and 28 give 2.
    info.SetMaxPage(unsigned((items - 1) / m_rowsPerPage + 1));

    const bool landscape = s.m_orientation != 0;
    // The settings hold the paper as printed, so a landscape sheet is turned back here: 2970 x
    // 2100 is passed as 2100 x 2970, with the orientation given separately.
    int page[10] = {landscape ? s.m_paperLength : s.m_paperWidth,
                    landscape ? s.m_paperWidth : s.m_paperLength,
                    0,
                    0,
                    s.m_margins[0],
                    s.m_margins[1],
                    s.m_margins[2],
                    s.m_margins[3],
                    s.m_orientation,
                    0};
    PrintHost* host = GetPrintHost();
    if (!host || !host->GetPrinterDC(page, nullptr)) {
        return false;
    }
    return DoPreparePrinting(info);
}

void CListPrintJob::OnBeginPrinting(PrintDC& dc, CPrintInfo& info)
{
    (void)info;
    PrintHost* host = GetPrintHost();
    const QPoint offsets = host ? host->PrinterOffsets() : QPoint();
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    // Device pixels per 0.1 mm, about 1/254 inch. At 600 dpi the factor is about 2.363, so a
    // margin of 200 with an offset of 40 becomes 160 * 2.363, cut to 378 pixels.
    const double kx = dpiX * 0.003937824;
    const double ky = dc.GetDeviceCaps(LOGPIXELSY) * 0.003937824;
    CListPrintSettings& s = m_settings;
    for (int i = 0; i < 4; ++i) {
        // The margins run left, top, right, bottom, so even indices take the horizontal factor and
        // offset and odd ones the vertical. The offset comes off before scaling because it is in
        // 0.1 mm too.
        const double k = i % 2 == 0 ? kx : ky;
        const int o = i % 2 == 0 ? offsets.x() : offsets.y();
        s.m_rowHeights[i] = int(s.m_rowHeights[i] * k);
        s.m_margins[i] = int((s.m_margins[i] - o) * k);
        // Font heights are in 1/100 inch, not 0.1 mm: 22 at 600 dpi gives 132 pixels.
        s.m_fonts[i].lfHeight = int(s.m_fonts[i].lfHeight * dpiX * 0.01);
    }
    s.m_paperWidth = int((s.m_paperWidth - 2 * offsets.x()) * kx);
    s.m_paperLength = int((s.m_paperLength - 2 * offsets.y()) * ky);

    // Needs the paper width and margins already in pixels, so it stays below the conversion.
    const int printable = s.m_paperWidth - s.m_margins[2] - s.m_margins[0];
    // The screen widths count as proportions: 100 and 300 over 4000 printable pixels become 1000
    // and 3000. Each result is cut to whole pixels, so the columns may end slightly short of the
    // frame.
    qint64 sum = 0;
    for (int w : m_columnWidths) {
        sum += w;
    }
    for (int c = 0; c < m_columnWidths.size(); ++c) {
        // Columns without any width on screen share the width equally.
        m_columnWidths[c] = sum > 0 ? int(qint64(printable) * m_columnWidths[c] / sum)
                                    : printable / int(m_columnWidths.size());
    }
}

// Draws from top to bottom, each block starting where the one above ends. Nothing is carried over
// from another page, so a page can be drawn alone or out of order.
void CListPrintJob::PrintPage(PrintDC& dc, CPrintInfo& info)
{
    const CListPrintSettings& s = m_settings;
    const int W = s.m_paperWidth;
    const int L = s.m_margins[0], T = s.m_margins[1], R = s.m_margins[2];
    const int hT = s.m_rowHeights[0], hH = s.m_rowHeights[1], hF = s.m_rowHeights[2], hB = s.m_rowHeights[3];
    const int fT = s.m_fonts[0].lfHeight, fH = s.m_fonts[1].lfHeight, fF = s.m_fonts[2].lfHeight,
              fB = s.m_fonts[3].lfHeight;
    const int t = PrinterUnitsPerQuarterMm(dc.Device());
    const unsigned pages = info.GetMaxPage();

    const LOGFONT oldFont = dc.GetFont();
    const COLORREF oldColour = dc.GetTextColor();
    const unsigned oldAlign = dc.GetTextAlign();

    // Title.
    dc.SelectFont(s.m_fonts[CListPrintSettings::Title]);
    dc.SetTextColor(s.m_colours[CListPrintSettings::Title]);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    // The text is centred between the margins, not on the paper: the midpoint of L and W - R is (W
    // + L - R) / 2.
    dc.ExtTextOut((W + L - R) / 2, T + (hT - fT) / 2, ETO_CLIPPED | ETO_OPAQUE, RectLTRB(L, T, W - R, T + hT),
                  s.m_title);

    // Header lines.
    dc.SelectFont(s.m_fonts[CListPrintSettings::Header]);
    dc.SetTextColor(s.m_colours[CListPrintSettings::Header]);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    int top = T + hT;
    for (const QString& line : m_headerLines) {
        dc.ExtTextOut(L, top + (hH - fH) / 2, ETO_CLIPPED | ETO_OPAQUE, RectLTRB(L, top, W - R, top + hH),
                      ExpandPageText(line, info.m_nCurPage, pages));
        top += hH;
    }

    // The table: the rows per page of the preparation, so that the pages
    // the run counted hold every row.
    const int n = m_rowsPerPage;
    const int A = top;
    // One caption row plus n body rows; the grid keeps this full height on a last page with fewer
    // items.
    const QRect table = RectLTRB(L, A, W - R, A + (n + 1) * hB);
    dc.SelectPen(t, 0x000000);
    dc.Rectangle(table.adjusted(-t, -t, t, t));
    dc.Rectangle(table);
    for (int i = 1; i <= n; ++i) {
        dc.MoveTo(L, A + i * hB);
        dc.LineTo(W - R, A + i * hB);
    }
    int x = L;
    for (int w : m_columnWidths) {
        x += w;
        dc.MoveTo(x, A);
        // QRect::bottom() is top + height - 1, hence the + 1 to reach the lower edge.
        dc.LineTo(x, table.bottom() + 1);
    }

    // Caption row and body, in the body font.
    dc.SelectFont(s.m_fonts[CListPrintSettings::Body]);
    dc.SetTextColor(s.m_colours[CListPrintSettings::Body]);
    // Row 0 is the caption row and body row m is row m + 1. The inset keeps the opaque text
    // background from painting over the ruled lines.
    auto cell = [&](int left, int width, int row) {
        const int cellTop = A + row * hB;
        return RectLTRB(left + t + 4, cellTop + t, left + width - 5, cellTop + hB - t - 4);
    };
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    x = L;
    for (int c = 0; c < m_columnWidths.size(); ++c) {
        const QRect r = cell(x, m_columnWidths[c], 0);
        dc.ExtTextOut((r.left() + r.right() + 1) / 2, r.top() + (hB - fB) / 2, ETO_CLIPPED | ETO_OPAQUE, r,
                      m_captions[c]);
        x += m_columnWidths[c];
    }
    const int items = m_model ? m_model->rowCount() : 0;
    // Pages count from 1: with 27 rows a page, page 3 starts at item 54.
    const int first = int(info.m_nCurPage - 1) * n;
    x = L;
    for (int c = 0; c < m_columnWidths.size(); ++c) {
        const int align = m_alignments[c];
        dc.SetTextAlign((align == 2 ? TA_CENTER : align == 1 ? TA_RIGHT : TA_LEFT) | TA_TOP);
        for (int m = 0; m < n && first + m < items; ++m) {
            const QRect r = cell(x, m_columnWidths[c], m + 1);
            // The x position must be the edge or centre that the text alignment set above refers
            // to.
            const int tx = align == 2 ? (r.left() + r.right() + 1) / 2 : align == 1 ? r.right() + 1 : r.left();
            dc.ExtTextOut(tx, r.top() + (hB - fB) / 2, ETO_CLIPPED | ETO_OPAQUE, r,
                          m_model->data(m_model->index(first + m, c)).toString());
        }
        x += m_columnWidths[c];
    }

    // Footer lines.
    dc.SelectFont(s.m_fonts[CListPrintSettings::Footer]);
    dc.SetTextColor(s.m_colours[CListPrintSettings::Footer]);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // The outer frame lies t outside the table; 2 * t keeps the first footer line's opaque
    // background off it.
    top = A + (n + 1) * hB + 2 * t;
    for (const QString& line : m_footerLines) {
        dc.ExtTextOut(L, top + (hF - fF) / 2, ETO_CLIPPED | ETO_OPAQUE, RectLTRB(L, top, W - R, top + hF),
                      ExpandPageText(line, info.m_nCurPage, pages));
        top += hF;
    }

    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}
