#pragma once
// One open report: a master table or one sub-table over its master, kept in
// the year file or in report files. It owns the grid being edited and a copy
// as last read or written, decides the title and the save prompt, and saves
// to the year file as one transaction.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"
#include "platform/fw/Document.h"
#include "report/CLxbbData.h"
#include "report/CReportUndoRecord.h"
#include "report/LineSettings.h"
#include "report/ReportUndoStack.h"

#include <QList>
#include <QSize>
#include <QString>

#include <array>

class CBbDataType;
class CDaoDatabase;

// A row and column insertion (positive counts) or deletion (negative) since
// the last save.
struct ShapeChange {
    int nCol = 0;
    int nRow = 0;
    int nCols = 0;
    int nRows = 0;
};

// What painting and printing need of one cell; edges left, top, right, bottom.
struct CellAttributes {
    qint32 colour = 0xFFFFFF;
    IntPair align;
    IntPair spanStart;
    IntPair spanEnd;
    std::array<int, 4> lineStyle{};
    std::array<int, 4> lineColour{};
};

// The body cells of one printed page, ends exclusive.
struct PageCells {
    int c0 = 0;
    int r0 = 0;
    int c1 = 0;
    int r1 = 0;
    bool operator==(const PageCells&) const = default;
};

class CLxbbDoc : public fw::Document {
public:
    CLxbbDoc();
    ~CLxbbDoc() override;

    void SetTitle(const QString& title) override;
    void SetPathName(const QString& path) override;
    bool IsModified() const override;
    bool OnNewDocument() override;
    // Year file: loads nNo / sSubNo; files: the master (QRL) file at path.
    bool OnOpenDocument(const QString& path) override;
    // Closes the windows; the last report window closed gives the main
    // window its bars back.
    void OnCloseDocument() override;
    bool SaveModified() override;
    bool DoFileSave() override;
    // Saves to the year file under number (or the document's own when it
    // is negative and the report has one); files are written to path.
    // A failure is shown, naming the report, and the document stays as it
    // was (modified).
    virtual bool SaveWithDialog(const QString& path, int number, int flag);

    CellAttributes GetCellAttributes(int col, int row) const;
    // The question SaveModified asks, empty when it asks none.
    QString SavePrompt() const;
    // The report as its window names it: a year file's report by its
    // number and name, with its sub-table's number after "/" (the parts of
    // a nested sub-table's number joined by "/" as well); a report file by
    // its path, the sub-table file's for a sub-table.
    QString ReportLabel() const;
    static QString YearReportLabel(int number, const QString& name, const QString& subNo);
    // A sub-table's number as the user reads it: its parts joined by "/".
    static QString ShownSubTableNumber(const QString& subNo);
    // The year file the document reads and writes (by default the session's,
    // which the module answers).
    void SetDatabase(CDaoDatabase* db) { m_db = db; }
    CDaoDatabase* Database() const;
    // The report module the document asks what it takes of the session
    // (the year file, the rights) and whose report tree shows what it
    // saves; nullptr gives none.
    void SetModule(CBbDataType* module) { m_module = module; }
    CBbDataType* Module() const { return m_module; }

    void ResetForNew();
    void ClearChangeState();
    // After a successful year-file save: counters zero, shapes empty, title anew.
    void AfterDatabaseSave();

    // ---- undo and redo, in CLxbbDocUndo.cpp ----------------------------
    // Puts a record onto the undo stack (toUndo) or the redo stack. With
    // takePosition its caret and cell are the grid's current ones; its edit
    // state is always the document's. A new edit first empties the redo
    // stacks. The change counters move with the record (+1 onto undo, -1
    // onto redo) unless the report is read-only.
    void PushUndoRecord(CReportUndoRecord record, bool takePosition, bool toUndo, bool newEdit);
    bool PopUndoRecord(bool fromUndo, CReportUndoRecord& record);
    // The change counter step of a record of that kind made in that state.
    void CountChange(bool up, int editState, int kind);
    // Typing after a navigation key or a click starts a step of its own.
    void CloseTypingStep();
    // Whether the top undo record is a typing step of that cell in the
    // present edit state, which further typing there joins.
    bool IsOpenTypingStep(int col, int row) const;
    // Builders compare the grid's arrays with the copies taken before a
    // change and write the old value of every element that differs; true
    // when anything differs. Appliers put the values of such a text back
    // and make the record's cell and caret the current ones.
    bool BuildSizeUndoText(const QList<qint32>& oldWidths, const QList<qint32>& oldHeights,
                           CReportUndoRecord& record) const;
    void ApplySizeUndoText(const CReportUndoRecord& record);
    bool BuildCellFormatUndoText(const QList<IntPair>& oldAlign, const QList<IntPair>& oldSpanStart,
                                 const QList<IntPair>& oldSpanEnd, CReportUndoRecord& record) const;
    void ApplyCellFormatUndoText(const CReportUndoRecord& record);
    bool BuildLineUndoText(const QList<IntPair>& oldStyles, const QList<IntPair>& oldColours,
                           const QList<qint32>& oldCellColours, CReportUndoRecord& record) const;
    void ApplyLineUndoText(const CReportUndoRecord& record);

    // ---- grid editing, in CLxbbDocGrid.cpp ------------------------------
    // The range of an operation is the normalised selection rectangle in
    // range mode, else the current cell; both are kept inside the grid.
    // Every operation leaves a damaged grid (arrays that disagree with the
    // counts, merged blocks reaching outside) untouched.
    bool IsGridIntact() const;
    // Shows why the grid cannot be edited and returns true when it is damaged.
    bool RefuseDamagedGrid() const;
    static QString DamagedGridText();
    GridRect OperationRange() const;
    // Ctrl selections with stored rectangles.
    bool HasMultipleSelection() const;
    // False, nothing filled, on an empty or damaged grid or a multiple selection.
    bool GetLineSettings(LineSettings& settings) const;
    void ApplyLines(const LineSettings& settings);
    // Clamps the selection; align is the pair of its first cell.
    void GetSelectionAlignment(IntPair& align, int& hUniform, int& vUniform, int& multiple);
    // 1 when the grid was or may have been changed, 0 when nothing was done.
    int SetSelectionAlignment(int h, int v, bool setH, bool setV);
    void UnmergeRect(int left, int top, int right, int bottom, bool h, bool v);
    void DissolveBlock(int col, int row, bool h, bool v);
    void ApplyAlignToRect(int h, int v, int left, int top, int right, int bottom, bool setH, bool setV);
    void GetSizeSelection(GridRect& range, int& width, int& height, int& widthUniform, int& heightUniform) const;
    // Sizes run from 0 to 200 mm; one outside that leaves its direction as it is.
    static constexpr int kMaxSize = 2000;
    void SetSizes(GridRect range, int width, int height, bool setWidth, bool setHeight);
    void InsertRows(int pos, int count);
    void InsertColumns(int pos, int count);
    // Whether such a deletion fits the grid.
    bool CanDeleteRowsColumns(int colPos, int rowPos, int colCount, int rowCount) const;
    // False, nothing changed, when the counts do not fit the grid.
    bool DeleteRowsColumns(int colPos, int rowPos, int colCount, int rowCount);
    void AdjustPointAfterDelete(int& col, int& row, int colPos, int rowPos, int colCount, int rowCount) const;
    // A size dragged on the screen, in pixels at the report's scale, into
    // 0.1 mm; the size arrays grow to reach the column or row.
    void SetColumnWidthPixels(int col, int pixels);
    void SetRowHeightPixels(int row, int pixels);
    // Gives that size to every column (row < 0) or row (col < 0) of the
    // selected range when the dragged header belongs to it.
    void ApplySizeToSelection(int col, int row, int pixels);

    // ---- opening and saving, in CLxbbDocStorage.cpp --------------------
    // Opens from the year file (bInDatabase) or from the report file at
    // path, asking for the report's password; false when nothing opened.
    // A refusal leaves the document as it was.
    bool ReadReport(const QString& path);
    bool OpenFromDatabase();
    bool OpenFromFiles(const QString& path);
    // Writes the open sub-table's file and, when a master is shown or
    // withMaster, the master file. False when any write failed: the change
    // counters and the shape changes are then kept.
    bool SaveFiles(bool withMaster);
    // Carries the row and column insertions and deletions since the last
    // save into every stored sub-table of the report, then saves it. In the
    // year file this is one transaction. A sub-table that cannot be reshaped
    // is named to the user and keeps its values; the others and the master
    // are written.
    bool SaveWithShapeChanges();
    // True, with the list shown, while other windows show the same report.
    bool RefuseWhileOthersOpen() const;
    // Moves the stored cell texts (subNo empty) or one sub-table's values as
    // the shape changes move the grid.
    void MoveStoredCells(const QString& subNo, CDaoDatabase* db) const;
    // Reshapes the cell texts of a sub-table grid as the master was
    // reshaped; false, with the error shown under label, when it cannot.
    bool ApplyShapeChanges(const QString& label, CLxbbData& grid) const;
    // The shape changes applied to a grid of cols x rows, and to its texts
    // when given: 0, or the code ShowReshapeError shows.
    int ReshapeCells(int& cols, int& rows, QStringList* texts) const;
    // Whether the texts as last stored, moved as the shape changes move the
    // stored cells, are the grid's texts: the move then leaves them written.
    bool StoredTextsFollowShapeChanges() const;
    static void ShowReshapeError(const QString& label, int code);
    // Dialog 836 for the grid's passwords; a change counts as other settings.
    void SetPasswords();

    // ---- pagination, in CLxbbDocPrint.cpp -------------------------------
    // All read the edited grid and never change it. Page settings come from
    // files: fixed counts, margins and the scale are kept inside what the
    // grid and the page can hold before they are used.
    // The widths of columns [c0, c1) and heights of rows [r0, r1).
    QSize SumExtent(int c0, int r0, int c1, int r1) const;
    // The cells outside the fixed region; false when there are none.
    bool GetBodyRange(PageCells& body) const;
    // The room left for the body on one page at that scale, in 0.1 mm of
    // the grid; false when there is none.
    bool GetPrintableSize(int scale, QSize& size) const;
    // Page columns (width) and page rows (height); (0, 0) when nothing fits.
    QSize CountPages(int scale) const;
    // The body cells of a page at the grid's print scale; empty when nothing fits.
    PageCells GetPageRange(int pageCol, int pageRow) const;
    bool IsColumnBreak(int k) const;
    bool IsRowBreak(int k) const;
    // The fixed region as pagination uses it: counts kept inside the grid.
    GridRect PrintFixedRegion() const;
    // The print scale kept inside the page setup's list (10 to 400).
    int PrintScale() const;

    CLxbbData bbData;
    CLxbbData bbStored;
    int bCompareStored = 1;
    int bPrintByRows = 0;
    int bPrintByColumns = 0;
    int bSelBold = 0;
    int bSelItalic = 0;
    int bSelUnderline = 0;
    LOGFONT lfCaretFont;
    COLORREF crCaretColor = 0;
    int nSelHAlign = 0;
    int nSelVAlign = 0;
    double dScreenFactorX = 0;
    double dScreenFactorY = 0;
    double dPrintFactorX = 0;
    double dPrintFactorY = 0;
    int nEditState = 0;
    // The page grid of the current print job and the part of it printed.
    int nPageCols = 0;
    int nPageRows = 0;
    int nFirstPageCol = 0;
    int nLastPageCol = -1;
    int nFirstPageRow = 0;
    int nLastPageRow = -1;
    std::array<int, 10> arrChangeCount{};
    QString sFileName;
    QString sSubFileName;
    int bSubTable = 0;
    int bReadOnly = 0;
    int bInDatabase = 1;
    int nNo = -1;
    QString sSubNo;
    QList<ShapeChange> arrShapeChange;
    ReportUndoStack undoStack;

private:
    void CopyToStored();
    // Dialog 832 for a report without a number: its number, name and
    // sub-table number; false when cancelled. replaces: the stored report
    // whose number the operator agreed to take, -1 when none.
    bool AskReportNumber(int& replaces);
    // The save-as dialog of report files; empty when cancelled.
    QString AskReportFile() const;

    CDaoDatabase* m_db = nullptr;
    CBbDataType* m_module = nullptr;

    // ---- in CLxbbDocStorage.cpp ----------------------------------------
    struct ReshapedSubTable {
        QString key;  // the sub-table number, or the file's path
        CLxbbData grid;
        // In the year file: the stored values follow the new shape by
        // MoveStoredCells alone; grid holds only the shape and the names.
        bool movedInPlace = false;
    };
    // Reads and reshapes the stored sub-tables (files below the master's
    // folder, or the year file's) into reshaped; nothing is written.
    void ReshapeSubTableFile(const QString& path, QList<ReshapedSubTable>& reshaped) const;
    void ReshapeSubTableFiles(const QString& pattern, const QString& folder, QList<ReshapedSubTable>& reshaped) const;
    void ReshapeSubTablesInDatabase(QList<ReshapedSubTable>& reshaped) const;
    void ShowDatabaseSaveFailure(const QString& error) const;
};

// Whether the report has sub-table values in the year file.
bool HasSubTableValues(int number, CDaoDatabase* db);
