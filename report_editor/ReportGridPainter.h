#pragma once
// Draws a report's grid onto a painter: the row and column headers, each
// cell's background, its formatted text runs and merged spans, the grid
// lines and the current cell. It knows nothing of windows: what it draws
// and where comes from the document and a geometry, which the screen gives
// from its panes and scroll position and a print run from the page.
//
// Sizes stay in tenths of a millimetre in the grid and become device pixels
// through the geometry's scale and factor, each column and row cut to whole
// pixels on its own, so that a cell lies exactly after the ones before it.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"
#include "report/CLxbbData.h"
#include "core/EdgeRect.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <unordered_map>
#include <vector>

class CLxbbDoc;
class QPainter;

// The report's geometry is written in rectangles by their edges.
using PixRect = EdgeRect;

class ReportGridPainter {
public:
    // Where and how large the grid is drawn.
    struct Geometry {
        int scale = 100;                 // percent
        double factorX = 0;              // device pixels per 0.1 mm
        double factorY = 0;
        QSize margins{0, 0};             // column 0 and row 0 start here: the header margins
        QList<int> colX;                 // when given: each column's origin, one past the last too
        QList<int> rowY;
        PixRect client;                  // the client area as drawn (headers, fills beyond the grid)
        PixRect drawArea;                // cells, spans in particular, draw only inside it
        int firstCol = 0;                // the first visible column and row: their left and
        int firstRow = 0;                // top lines stay one unit wide on the screen
        int closeCol = -1;               // the column whose right line and the row whose
        int closeRow = -1;               // bottom line close what is drawn
        bool paper = false;              // no selection, no strips beyond the grid, no white fills
        int unit = 1;                    // device unit of lines and text insets
        double textFactor = 1.0;         // font heights in device pixels per point of the file
        int pageNo = 0;                  // shown in place of the page characters on paper
        int pageCount = 0;
    };
    // The desktop's colours the screen is drawn in.
    struct Colours {
        QColor window;
        QColor windowText;
        QColor buttonFace;
        QColor highlight;
    };
    // Fonts are kept by what they are made from, for as long as their owner
    // lives: the drawing is the same as with a font made for every run. Each
    // keeps the widths of the runs measured in it, so a text is shaped once
    // for its drawing, not again for its measure.
    struct CachedFont {
        QFont font;
        int ascent = 0;
        int descent = 0;
        // The width of a run, as QFontMetrics::horizontalAdvance gives it.
        int Width(const QString& run);

    private:
        QHash<QString, int> m_widths;
    };
    // The fields a font is made from, compared by value.
    struct FontKey {
        QString face;
        qint32 height = 0;
        qint32 weight = 0;
        quint8 italic = 0;
        quint8 underline = 0;
        quint8 strikeOut = 0;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        size_t operator()(const FontKey& key) const;
    };
    class FontCache {
    public:
        // The font made from the key's fields, made on first use; it stays
        // where it is until clear().
        CachedFont& Get(const FontKey& key);
        void clear();

    private:
        std::unordered_map<FontKey, CachedFont, FontKeyHash> m_fonts;
        // Runs mostly keep the font of the one before.
        FontKey m_lastKey;
        CachedFont* m_last = nullptr;
    };
    // The shown texts of the cells, kept from one paint to the next: a
    // cell's number is formatted again only when its text, its number
    // format or the edit state changed.
    class ShownTexts {
    public:
        const QString& Get(const CLxbbData& grid, int editState, int col, int row);
        void clear() { m_cells.clear(); }

    private:
        struct Entry {
            QString stored;      // shares the cell's text while that is unchanged
            IntPair format{0, 0};
            int editState = -1;
            QString shown;
        };
        std::vector<Entry> m_cells;
    };

    // Measures (pos null) or draws a text with its format codes.
    struct TextRunArgs {
        const QPoint* pos = nullptr;     // bottom-left drawing position; null: measure only
        const PixRect* clip = nullptr;
        LOGFONT* font = nullptr;         // in: the font to start with (null: the default); out: the font at the end
        int gap = 0;                     // width of a distribution gap
        int from = 0;                    // visible byte index to start at
        int to = -1;                     // visible byte index to stop at (< 0: the end)
        int hitX = -1;                   // >= 0: hit test at this distance from the start
        int* hitIndex = nullptr;         // out: the byte index hit
        COLORREF* colourOut = nullptr;   // out: the text colour at the end
    };

    // Cells are drawn only with a document; without one, the headers alone.
    ReportGridPainter(CLxbbDoc* doc, FontCache& fonts, const Colours& colours, const Geometry& geometry);
    // Takes the cells' shown texts from texts (which outlives the painter)
    // rather than working each out again.
    void KeepShownTexts(ShownTexts* texts) { m_shown = texts; }

    const Geometry& Geom() const { return m_geo; }
    Geometry& Geom() { return m_geo; }
    // One column's (row's) size in device pixels; 0 outside the grid.
    static int ScaledExtent(int size, int scale, double factor);
    int ColumnExtent(int col) const;
    int RowExtent(int row) const;
    // The origin of a cell: the margins plus the extents before it.
    QPoint CellOrigin(int col, int row) const;
    PixRect CellRect(int col, int row) const;
    // Fills colX and rowY from the extents: a page is drawn many times over.
    void CacheOrigins();

    // The screen: headers in the margins, then the visible cells from the
    // first visible ones to the client's edges, skipping the current cell
    // when it was drawn already.
    void DrawHeaders(QPainter& p);
    void DrawHeaderCell(QPainter& p, int col, int row, const PixRect& rect);
    void DrawGrid(QPainter& p, bool skipCurrent);
    // Paper: a block of cells from its origin at the painter's origin, the
    // closing column and row taken from the geometry.
    void PrintCellBlock(QPainter& p, int c0, int r0, int c1, int r1);

    void DrawCellContent(QPainter& p, int col, int row, const PixRect& rect, COLORREF background, IntPair align,
                         IntPair spanStart, IntPair spanEnd, const QString& text, const std::array<int, 4>& styles);
    void DrawSpannedCell(QPainter& p, int col, int row, const PixRect& rect, IntPair align, IntPair spanStart,
                         IntPair spanEnd, const std::array<int, 4>& styles);
    // Returns the total width and the height; p may be null to measure.
    QSize DrawTextRuns(QPainter* p, int col, int row, const QString& text, TextRunArgs args);
    void DrawCellLines(QPainter& p, int col, int row, const PixRect& rect, const std::array<int, 4>& styles,
                       const std::array<int, 4>& colours, IntPair align, IntPair spanStart);
    void DrawLine(QPainter& p, int col, int row, QPoint from, QPoint to, int style, COLORREF colour, int side);
    void RedrawCellFrame(QPainter& p, int col, int row);
    // Active: the raw part with the in-cell scrolling that keeps the caret
    // inside (written to the grid); not active: the cell as the grid shows it.
    void DrawCurrentCell(QPainter& p, int col, int row, const PixRect* rect, bool active);

private:
    enum SysRole { kWindow, kWindowText, kButtonFace, kHighlight };
    const CLxbbData& Grid() const;
    QColor SysColour(int role) const;
    void FillRect(QPainter& p, const PixRect& r, const QColor& colour) const;
    CachedFont& FontFor(const LOGFONT& lf, bool scale = true);
    // The cell's text as the grid shows it: codes kept, numbers formatted.
    QString ShownText(int col, int row) const;
    void DrawCellAsGrid(QPainter& p, int col, int row, const PixRect& rect);
    // Whether a cell shows as selected: never on paper.
    bool ShownSelected(int col, int row) const;

    CLxbbDoc* m_doc;
    FontCache& m_fonts;
    ShownTexts* m_shown = nullptr;
    Colours m_colours;
    Geometry m_geo;
};
