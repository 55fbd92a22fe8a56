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
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"
#include "platform/fw/View.h"
#include "report/CLxbbData.h"
#include "report_editor/ReportGridPainter.h"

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
class ReportClipboardCommands;
class ReportFormatCommands;
class ReportPrintCommands;
class ReportMouseInput;
class ReportStateCommands;
class ReportKeyInput;
class ReportSumCommands;
class ReportRowColumnCommands;
class ReportUndoCommands;
class CPrintJobBase;
class PrintDC;
struct CPrintInfo;
struct CReportUndoRecord;
class QPainter;
class QScrollBar;
class QTimer;

class CLxbbView : public fw::View {
    Q_OBJECT
public:
    // Pixels per 0.1 mm on every screen.
    static constexpr double kScreenFactor = 0.379147;
    // Scroll codes of the scroll handlers.
    enum ScrollCode {
        SB_LINEUP = 0,
        SB_LINEDOWN = 1,
        SB_PAGEUP = 2,
        SB_PAGEDOWN = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_BOTTOM = 7,
        SB_ENDSCROLL = 8,
    };

    CLxbbView();
    ~CLxbbView() override;

    CLxbbDoc* GetDocument() const;
    const CLxbbData& Grid() const;

    void OnInitialUpdate() override;
    // This view's own commands, then its command targets, then the document.
    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui) override;
    // The command targets of the document shown; null without a document.
    ReportUndoCommands* UndoCommands() const;
    ReportClipboardCommands* ClipboardCommands() const;
    ReportFormatCommands* FormatCommands() const;
    ReportPrintCommands* PrintCommands() const;
    ReportMouseInput* MouseInput() const;
    ReportStateCommands* StateCommands() const;
    ReportKeyInput* KeyInput() const;
    ReportSumCommands* SumCommands() const;
    ReportRowColumnCommands* RowColumnCommands() const;
    void OnUpdate(fw::View* sender) override;

    // ---- geometry -----------------------------------------------------
    void UpdateDeviceFactors();
    void UpdateScrollSizes();
    int GetPaneIndex() const;
    // The header margins (left, top) of this pane.
    QSize GetHeaderMargins() const;
    // The client area without the scroll bars, moved inward by the margins;
    // in logical coordinates (offset by the scroll position) unless window.
    PixRect GetDataRect(bool window = false) const;
    QPoint GetCellScreenOrigin(int cols, int rows) const;
    PixRect GetCellRect(int col, int row) const;
    // Scaled extents in pixels (0 for a column or row outside the grid).
    int ColumnExtent(int col) const;
    int RowExtent(int row) const;
    CLxbbChildFrm* Frame() const;
    ReportGridPainter::Colours ScreenColours() const;
    QList<CLxbbView*> Panes() const;
    // Row and column of this pane in the frame's splitter; (0, 0) alone.
    QPoint PanePlace() const;
    QSize ClientSize() const;
    // Scaled offsets of a column's left (row's top) edge, without margins.
    int ColumnLeft(int col) const;
    int RowTop(int row) const;
    // The column (row) whose right (bottom) edge first reaches pos; pos
    // becomes that column's left edge. Without margins.
    int ColumnAtScrollPos(int& pos) const;
    int RowAtScrollPos(int& pos) const;
    void EnsureCellVisible(int key = 0, bool refresh = false, int col = -1, int row = -1);
    void RefreshAllPanes(bool scrollReset);
    void ScrollColumnsInAllPanes(int code, int pos);
    void ScrollRowsInAllPanes(int code, int pos);
    void OnHScroll(int code, int pos);
    void OnVScroll(int code, int pos);
    // The report's scale as drawn: 25 to 200 whatever the file says.
    int Scale() const;

    int FirstVisibleColumn() const { return m_firstCol; }
    int FirstVisibleRow() const { return m_firstRow; }
    QPoint ScrollPosition() const { return {m_scrollX, m_scrollY}; }
    QScrollBar* HorizontalBar() const { return m_hBar; }
    QScrollBar* VerticalBar() const { return m_vBar; }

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
    bool HasCaret() const { return m_caretCreated; }
    bool CaretShown() const { return m_caretCreated && m_caretShown; }
    QRect CaretRect() const { return m_caretRect; }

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
    // The command targets over one document and its cursor, made again
    // when the view shows another document.
    struct CommandTargets;
    CommandTargets* Targets() const;
    bool IsActivePane() const;
    ReportGridPainter::Geometry ScreenGeometry() const;
    void PaintCurrentCellHere(QPainter& p, ReportGridPainter& painter, bool active);
    void DrawGrid(QPainter& p, ReportGridPainter& painter);
    void PlaceScrollBars();
    void SetScrollPosition(int x, int y);
    void OnBarAction(bool horizontal, int action);
    // The walk both scroll handlers share: the new first column or row of
    // an axis, or -1 when the code changes nothing.
    int ScrollTarget(bool horizontal, int code, int pos) const;

    // caret
    void CreateSolidCaret(int width, int height);
    void DestroyCaret();
    void ShowCaret();
    void HideCaret();
    void SetCaretPos(QPoint pos);

    int m_savedCaretX = -100;
    int m_savedCaretY = -100;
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

    bool m_caretCreated = false;
    bool m_caretShown = false;
    bool m_blinkOn = true;
    QRect m_caretRect;
    QTimer* m_blink = nullptr;
    mutable std::unique_ptr<CommandTargets> m_targets;
};
