#pragma once
// The grid view under every form window: it shows one form as a ruled page
// (title, head fields, the table with its header, body and rows under the
// body, foot fields), keeps a current cell with a caret and a selection, and
// edits cells in place. It knows nothing of documents: every cell comes and
// goes through its virtual operations, which the views of the modules
// override. The same geometry draws the screen and the printed page: sizes
// are kept in 0.1 mm and characters, and turned into pixels by the screen's
// fixed factors or by the printer's resolution.
//
// Areas are named "TOPIC", "HEAD", "FORMHEAD", "TEXT", "FORMFOOT" and "FOOT"
// ("TAIL" is another name for "FOOT" for fields, fonts and colours). Caret
// positions are GBK byte offsets into a cell's text, never inside a
// double-byte character.
#include "core/InputValidation.h"
#include "forms/AreaFieldRow.h"
#include "forms/EditRecord.h"
#include "forms/FormCursor.h"
#include "platform/fw/View.h"
#include "platform/COLORREF.h"
#include "ui/CPrintSettings.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>

class CDaoDatabase;
class COperEnv;
class PrintDC;
class PrintRun;
class QFontMetrics;
class QScrollBar;
struct CPrintInfo;

class CLxFormView : public fw::View {
    Q_OBJECT
public:
    // Hit-test zones beside the area names.
    static constexpr QStringView kOutClient = u"OUTCLIENT";

    CLxFormView();
    ~CLxFormView() override;

    // ---- operations the views of the modules refine ---------------------------
    // Row counts, columns, widths and fields from the data source; the base
    // lays out a sample form.
    virtual void RefreshFromDocument();
    // The data source appends delta blank TEXT rows (or removes -delta at the
    // end); the caller adjusts nTextRows.
    virtual void ResizeRows(int delta);
    // Drawing of a subclass after the rules.
    virtual void DrawExtras(PrintDC& dc);
    // One HEAD, TEXT or FOOT cell, background included.
    virtual void DrawCell(PrintDC& dc, int row, int col, const QString& area);
    // The cell's text, its input type and two size limits;
    // forEditing is set when the caret enters the cell.
    virtual void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1,
                         int& limit2, bool forEditing);
    virtual void SetCellText(int row, int col, const QString& area, const QString& text);
    // What names the cell when a value too large for it is refused, and
    // whether its numbers are amounts whatever its decimals; the base names
    // a column by its number.
    virtual ColumnValueRule GetCellRule(int row, int col, const QString& area);
    // Whether the cell takes `inserted` put at GBK byte `position` of
    // `current`, by the type and limits GetCell gave: a value refused for
    // its size alone gets in `why` the message that says so, every other
    // refusal leaves it empty (ValidateColumnValue).
    virtual bool CellTakes(int row, int col, const QString& area, const QString& inserted, const QString& current,
                           int position, const QString& type, int limit1, int limit2, QString* why);
    virtual bool CanEditCell(int row, int col, const QString& area);
    // Whether entering the cell selects what it holds, so that what is typed
    // replaces it (a field filled in advance); the base selects nothing.
    virtual bool SelectsTextOnEntry(int row, int col, const QString& area);
    // Whether entering the cell with Tab or Enter selects what it holds, so
    // that a figure typed replaces it rather than joining it; the base
    // selects nothing.
    virtual bool SelectsTextOnKeyEntry(int row, int col, const QString& area);
    // Why the user may not leave the cell with the value it holds, by a key
    // or a click that moves the caret to another cell ("" when he may).
    // Refused, the caret stays in the cell with its text selected.
    virtual QString RefusalOnLeaving(int row, int col, const QString& area);
    // Told after the user gave a cell a new text.
    virtual void OnCellChanged(const QString& text, int row, int col, const QString& area);
    // After ResizeRows(count): the count blank rows appended after row last
    // are moved to stand at row at.
    virtual void InsertRows(int at, int last, int count);
    virtual void OnCellActivated(int row, int col, const QString& area);
    virtual void OnCellDeactivated(int row, int col, const QString& area);
    // TEXT rows that fit on the client area or the printed page.
    virtual int GetVisibleRowCount(bool printing);
    // x where a column's (or a HEAD/FOOT field's) text starts.
    virtual int GetColumnTextX(int col, bool printing, const QString& area, int row, bool fieldIndex);
    // x of a column's left rule.
    virtual int GetColumnX(int col, bool printing, const QString& area, int row);
    // y of the top of the text of a row; dc null: the window with its scroll origin.
    virtual int GetRowY(int row, PrintDC* dc, const QString& area);
    virtual void DrawTextArea(PrintDC& dc);
    virtual void DrawGridLines(PrintDC& dc);
    // A line of text across the table width in a row of an area.
    virtual void DrawCellText(int row, PrintDC& dc, const QString& text, const QString& align, const QString& area);
    virtual void DrawCellString(int row, int col, PrintDC& dc, const QString& text, const QString& align,
                                const QString& area, int offsetY);
    // Every member to its default, the data source's layout and the stored
    // print settings of the form.
    virtual void InitViewState();
    virtual void FreeViewState();
    // Appends a blank TEXT row when the current row holds a value.
    virtual void AutoAppendRow();
    virtual bool CanAppendRows();
    // Printing starts: the printer's scale is known, the page count not yet.
    virtual void OnPaginate();

    // ---- layout --------------------------------------------------------------
    void SetAreaRowCounts(int text, int formHead, int formFoot, int head, int foot);
    // pairs: position (thousandths), width (characters) of each field.
    void SetAreaFields(const QString& area, int row, const QList<AreaFieldSlot>& fields);
    void SetColumnWidths(const QList<int>& widths);
    void ClearAreaFields();
    LOGFONT GetAreaLogFont(const QString& area, bool printing) const;
    COLORREF GetAreaTextColor(const QString& area) const;
    int GetTextWidth(const QString& text, const QString& area, bool printing);

    // ---- geometry (pixels on screen, device units when printing) --------------
    // left, top, right, bottom.
    std::array<int, 4> GetMargins(bool printing);
    QSize GetPageSize(bool printing);
    int GetRowSpacing(bool printing);
    int GetFixedHeight(bool printing);
    int GetTableTextWidth(bool printing);
    // (rows - 1) / rows per page + 1; -1 when no row fits or there are no rows.
    int GetPageCount(bool printing);
    int GetRowRuleY(int row, PrintDC* dc, const QString& area);
    int GetFirstVisibleRow(PrintDC* dc = nullptr);
    QRect GetCellRect(int row, int col, const QString& area, PrintDC* dc = nullptr);
    int GetCellTextWidth(int col, bool printing, const QString& area, int row);
    int GetFieldCount(int row, const QString& area) const;
    int GetMaxFieldCount(const QString& area) const;
    void UpdateScrollSizes(bool redraw);
    void SyncColumnWidths();
    void DrawCellFrame(int row, int col, const QString& area, PrintDC& dc, bool highlight);
    // Width of "T" in the body font: the table's character unit.
    int GetCharUnit(bool printing);

    // ---- current cell, keys, mouse and editing -------------------------------
    // The current cell with its caret, the anchor of the selection and the
    // loaded cell.
    FormCursor& Cursor() { return m_cursor; }
    const FormCursor& Cursor() const { return m_cursor; }
    void SetCurrentCell(int row, int col, int pos, const QString& area, int clickX = 0, int clickY = 0,
                        bool updateSelection = true);
    void LoadCurrentCell();
    // The whole text of the current cell selected, the caret at its end:
    // what is typed next replaces it.
    void SelectCurrentText();
    void EnsureCurrentCellVisible();
    // x, y in page coordinates; the zone is an area name, an area name with
    // "H", "L" or "V", or "OUTCLIENT".
    QString HitTest(int x, int y, int& row, int& col);
    bool MoveCaret(int key, int& pos);
    void PushUndo(const EditRecord& before);
    void HandleHeaderClick(int row, int col, const QString& zone);
    bool ShowCaretIfVisible();
    bool HasSelection() const;
    bool HasMultiCellSelection() const;
    // The rows and columns of a TEXT selection rectangle; false unless anchor
    // and current cell are both in TEXT.
    bool GetSelectionRange(int& row0, int& col0, int& row1, int& col1) const;
    void OnUndo();
    void OnRedo();
    void OnCalculator();
    // Scroll positions: first visible TEXT row, and pixels from the left.
    int GetScrollRow() const;
    int GetScrollX() const;
    void ScrollToRow(int row);
    void ScrollToX(int x);
    // The client area (without the scroll bars).
    QRect ClientRect() const;
    // Draws the page as the window shows it, on any device (an image).
    void RenderScreen(QPaintDevice* device);

    // ---- clipboard, delete and page setup ------------------------------------
    // Puts the selected text of the cell, or the selected block as tab
    // separated rows each ended by "\n", on the clipboard; false when nothing
    // is selected or the clipboard refused it.
    virtual bool CopyToClipboard();
    virtual void CutToClipboard();
    // Clipboard text into the current cell, into a block of cells from the
    // current cell, or as whole new rows at the current row.
    virtual void PasteFromClipboard();
    // The selected text of a cell, the cells of a block, or whole rows.
    virtual void OnEditDelete();
    // Whether OnEditDelete has something to delete: a block, the selected
    // text of an editable cell, or a character after its caret.
    bool CanDeleteAtCursor();
    // Page setup of the form: stored in the year file and logged on OK.
    void OnFilePageSetup();
    // Whether the item at a position of the context menu's first popup is
    // enabled (the menu itself is built by the views of the modules).
    bool IsContextItemEnabled(int position) const;
    // The selection lies in one area (a copy or a delete can take it).
    bool HasCopyableSelection() const;
    static bool ClipboardHasText();

    // ---- printing --------------------------------------------------------------
    // ID_FILE_PRINT, ID_FILE_PRINT_DIRECT or ID_FILE_PRINT_PREVIEW; a print of
    // the run the view is in (RunScope) is handed that run.
    void Print(int commandId);
    // While it lives, the view's prints belong to the run: one command that
    // prints the view several times over, into one document. A run begun
    // inside it has the view's prints while it lives, then hands them back.
    class RunScope {
    public:
        RunScope(CLxFormView& view, PrintRun& run);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        CLxFormView& m_view;
        PrintRun* m_outer;
    };
    virtual bool OnPreparePrinting(CPrintInfo& info);
    // The origin of the page being printed: its TEXT rows under the header.
    virtual void OnPrepareDC(PrintDC& dc, CPrintInfo* info);
    virtual void OnDraw(PrintDC& dc);
    // After the rules: the extras, the HEAD cells, the text area, the FOOT
    // cells and, on screen, the current cell.
    void DrawAreas(PrintDC& dc);
    // The page request for the application's printer: width and height as
    // laid out (height first when landscape), margins, landscape flag.
    void MakePageRequest(int page[10]) const;

    void OnInitialUpdate() override;

    // ---- state -----------------------------------------------------------------
    QList<EditRecord> arUndo;
    QList<EditRecord> arRedo;
    CDaoDatabase* pDatabase = nullptr;
    COperEnv* pSession = nullptr;
    int bEditable = 0;   // cells may be edited and a caret is shown
    int bModified = 0;   // set by every edit, cleared when the document is saved
    int bExtending = 0;  // a header click extends the selection
    QString sCellType;   // of the cell last read for editing
    int nCellLimit1 = 0;
    int nCellLimit2 = 0;
    int nMouseState = 0;  // 0 idle, 1 selecting, 2 dragging a boundary
    int nFlag = 0;  // template number of the form's print settings
    double dScaleX = 0.7085;
    double dScaleY = 0.7085;
    double dSpacingScale = 0.2;
    double dFontScale = 1.8;
    int bRuleHeader = 1;
    int nMarginLeft = 10;
    int nMarginTop = 10;
    int nMarginRight = 10;
    int nMarginBottom = 20;
    int nHeadRows = 0;
    int nFormHeadRows = 0;
    int nTextRows = 1;
    int nFormFootRows = 0;
    int nFootRows = 0;
    int nColumns = 0;
    QList<int> arHeadFieldCount;
    QList<int> arFootFieldCount;
    QList<int> arColumnWidth;
    QList<AreaFieldRow> arHeadFields;
    QList<AreaFieldRow> arFootFields;
    CPrintSettings printSettings;
    int bCaretShown = 0;
    int bHasFocus = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // Typed text (Unicode) into the current cell.
    void TypeText(const QString& typed);
    void DeleteChar(bool before);
    void DrawCurrentCell(PrintDC& dc);
    void InvertSelection(PrintDC& dc);
    // The print dialog of the running print (none when printing directly);
    // true without a print run.
    bool DoPreparePrinting(CPrintInfo& info);
    // Rows of the body after the row count changed: the current cell
    // reloaded and kept in view.
    void AfterRowCountChanged();

private:
    class PrintJob;
    struct FontSlot;
    struct EditForm;

    FontSlot& AreaFontSlot(const QString& area, bool printing);
    const QFontMetrics& AreaMetrics(const QString& area, bool printing);
    const AreaFieldRow* FieldRow(const QString& area, int row) const;
    int AreaLineHeight(const QString& area, bool printing);
    bool IsCurrentCellVisible();
    EditForm MakeEditForm(int row, int col, int pos, const QString& area, bool useClick, int clickX);
    void UpdateCellArea(int row, int col, const QString& area);
    void UpdateTableArea();
    void NextColumn(int step, bool enter);
    // Whether the key moves the caret out of the current cell.
    bool KeyLeavesCell(const QKeyEvent& event);
    // Whether the caret may leave the current cell (RefusalOnLeaving); a
    // refusal is told with the cell's text selected.
    bool MayLeaveCell();
    void MoveUp();
    void MoveDown();
    int LastFieldOrColumn(int row, const QString& area) const;
    void AutoAppendRowFor(int row);
    bool IsExtending() const;
    void BeginDrag(const QPoint& pagePoint, const QString& zone, int col);
    void FollowDrag(const QPoint& pagePoint);
    void EndDrag(const QPoint& pagePoint);
    QPoint PagePoint(const QPoint& clientPoint) const;
    void SetCursorForZone(const QString& zone, const QPoint& pagePoint);
    void EnsureInitialised();
    QRect FeedbackLineRect() const;
    void OnVerticalScrolled(int value);
    void EditCurrentText(const QString& text, int newPos, const EditRecord& before);
    // Escape while the current cell is being edited: the text it held when
    // it was entered comes back, selected; false when nothing was changed.
    bool PutBackEnteredText();

    FormCursor m_cursor;
    PrintJob* m_printJob = nullptr;  // while a print run prepares
    PrintRun* m_printRun = nullptr;  // while a RunScope lives
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
    std::unique_ptr<std::array<FontSlot, 8>> m_fonts;
    bool m_stateReady = false;
    int m_lastScrollRow = 0;
    QPoint m_caretPoint;  // page coordinates of the caret's top
    QPoint m_pressPoint;  // page coordinates of the last press of the mouse
    // Boundary drag.
    QPoint m_dragStart;
    QString m_dragZone;
    int m_dragCol = 0;
    bool m_dragLineShown = false;
    int m_dragLine = 0;  // x of a column line or y of a row line, page coordinates
    int m_pendingLead = 0;
    bool m_shiftHeld = false;  // Shift of the key or mouse event being handled
    bool m_enteringByKey = false;  // Tab or Enter is moving the current cell
};
