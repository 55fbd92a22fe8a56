#pragma once
// The view of a report document: lettered column and numbered row headers,
// the grid drawn cell by cell with its lines, merged blocks and formatted
// texts, scrolling by whole columns and rows, and the current cell with its
// caret. Sizes stay in tenths of a millimetre in the grid and become pixels
// through the document's screen factor and the report's scale.
//
// What a pane shows is painted into its back buffer by a grid painter given
// this pane's geometry, cell by cell, exactly where the report's geometry
// puts it; the paint event only copies the buffer to the screen and adds
// the caret. A print run draws its pages with a painter of its own. The
// current cell and the selection move through a report cursor.
//
// The view keeps events, scrolling and painting. Where things lie is a
// geometry it hands out; the caret is an object of its own; each command
// group is a command target over the document and the cursor, which the
// view routes to.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"
#include "platform/fw/View.h"
#include "report/CLxbbData.h"
#include "report_editor/ReportCaret.h"
#include "report_editor/ReportGridPainter.h"
#include "report_editor/ReportViewGeometry.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class CLxbbDoc;
class CLxbbChildFrm;
struct ReportCommandTargets;
class CPrintJobBase;
class PrintDC;
struct CPrintInfo;
struct CReportUndoRecord;
class QPainter;
class QScrollBar;

class CLxbbView : public fw::View {
    Q_OBJECT
public:
    // Pixels per 0.1 mm on every screen.
    static constexpr double kScreenFactor = 0.379147;
    // Scroll codes of the scroll handlers.
    using ScrollCode = ReportViewGeometry::ScrollCode;
    using enum ReportViewGeometry::ScrollCode;

    CLxbbView();
    ~CLxbbView() override;

    CLxbbDoc* GetDocument() const;
    const CLxbbData& Grid() const;

    void OnInitialUpdate() override;
    // This view's own commands, then its command targets, then the document.
    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui) override;
    // The command targets over the document shown and its cursor; null
    // without a document.
    ReportCommandTargets* Commands() const;
    void OnUpdate(fw::View* sender) override;

    // ---- geometry -----------------------------------------------------
    void UpdateDeviceFactors();
    void UpdateScrollSizes();
    int GetPaneIndex() const;
    // This pane's geometry as it stands now: cell rectangles, the data
    // area, the first visible cells and the scroll position.
    ReportViewGeometry Geometry() const;
    CLxbbChildFrm* Frame() const;
    ReportGridPainter::Colours ScreenColours() const;
    QList<CLxbbView*> Panes() const;
    // Row and column of this pane in the frame's splitter; (0, 0) alone.
    QPoint PanePlace() const;
    // The client area without the scroll bars.
    QSize ClientSize() const;
    void EnsureCellVisible(int key = 0, bool refresh = false, int col = -1, int row = -1);
    void RefreshAllPanes(bool scrollReset);
    void ScrollColumnsInAllPanes(int code, int pos);
    void ScrollRowsInAllPanes(int code, int pos);
    void OnHScroll(int code, int pos);
    void OnVScroll(int code, int pos);

    // ---- painting -----------------------------------------------------
    // The screen is drawn by a grid painter with this pane's geometry: the
    // header margins, the scroll position and the first visible cells.
    // Paints the whole pane into its back buffer now.
    void DrawNow();
    const QImage& BackBuffer() const { return m_buffer; }
    void OnDraw(QPainter& p);
    // The grid painter with this pane's geometry; it draws headers, cells,
    // lines and the current cell.
    ReportGridPainter ScreenPainter();
    using TextRunArgs = ReportGridPainter::TextRunArgs;
    // The current cell first (with the caret), then the other visible cells.
    void DrawGrid(QPainter& p);
    // The caret's size; its place goes to caretPos, nCaret to the position reached.
    QSize ComputeCaret(QPainter* p, QPoint& caretPos);
    // Mode 0 erases the old current cell, sets the new one and draws it with
    // the caret; mode 1 sets and draws without erasing; mode 2 erases the
    // old one and only sets the new one.
    void MoveCurrentCell(int col, int row, int mode);

    // ---- caret --------------------------------------------------------
    const ReportCaret& Caret() const { return m_caret; }

    // ---- keyboard: the modifiers of the key or press being handled ------
    void SetKeyModifiers(Qt::KeyboardModifiers mods) { m_keyMods = mods; }
    bool ShiftDown() const { return m_keyMods.testFlag(Qt::ShiftModifier); }
    bool CtrlDown() const { return m_keyMods.testFlag(Qt::ControlModifier); }

    // ---- status bar ------------------------------------------------
    void SetStatusPaneText(int pane, const QString& text);
    void ShowCurrentCellStatus();
    // While a grid line is dragged: the row (rowLine) or column whose far
    // line it is and the mouse position in logical pixels; phase 2 ends.
    void ShowResizeStatus(int phase, bool rowLine = false, int index = 0, int mousePos = 0);

    // ---- editability ----------------------------------------------------
    // Rows and columns present and the report not read-only.
    bool IsEditable() const;
    bool IsEmptyGrid() const;
    // A change the year file could not store: refused at the cell.
    void RefuseOverlongPart();

    // ---- font cache shared by the screen and the paper painters --------
    ReportGridPainter::FontCache& Fonts() { return m_fonts; }
    ReportGridPainter::ShownTexts& ShownTexts() { return m_shownTexts; }

    // ---- mouse: the drag line shown while a grid line is dragged ----------
    // In this pane (logical), -1 when none.
    int DragLinePosition() const { return m_dragLine; }
    void SetDragLine(int pos, bool rowLine);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The format bar follows a selection made with the keys.
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Tab moves between cells, not between widgets.
    bool focusNextPrevChild(bool next) override;

private:
    bool IsActivePane() const;
    void PaintCurrentCellHere(QPainter& p, ReportGridPainter& painter, bool active);
    void DrawGrid(QPainter& p, ReportGridPainter& painter);
    void PlaceScrollBars();
    void SetScrollPosition(int x, int y);
    void OnBarAction(bool horizontal, int action);

    int m_firstCol = 0;
    int m_firstRow = 0;
    Qt::KeyboardModifiers m_keyMods;

    int m_dragLine = -1;    // shown drag line, logical x (column) or y (row)
    bool m_dragRowLine = false;

    int m_scrollX = 0;
    int m_scrollY = 0;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    bool m_settingBars = false;
    QImage m_buffer;
    ReportGridPainter::FontCache m_fonts;
    ReportGridPainter::ShownTexts m_shownTexts;

    ReportCaret m_caret{*this};
    mutable std::unique_ptr<ReportCommandTargets> m_targets;
};
