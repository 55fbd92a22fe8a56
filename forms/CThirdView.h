#pragma once
// The layer of the form view that knows the printed form: the head and tail
// fields with their system values (page number, unit, supervisor, operator,
// date), printing of odd or even pages only, the view's context menu and
// editing keys, export of a form to a text file or a spreadsheet and import
// of rows from a text file.
#include "forms/CSecondView.h"

#include "platform/fw/Menu.h"

#include <QString>

class FormDefinition;
class FormNote;
class QContextMenuEvent;
class QMouseEvent;

namespace fw {
struct PopupMenuRequest;
}

class CThirdView : public CSecondView {
    Q_OBJECT
public:
    CThirdView();
    ~CThirdView() override;

    // ---- operations the module views refine ---------------------------------------
    // A text on a row of an area (the title line).
    virtual void DrawAreaText(int row, PrintDC& dc, const QString& text, const QString& align, const QString& area);
    // The text of one cell of an area; with "PERCENT" cell is a position in
    // thousandths of the width.
    virtual void DrawAreaCellText(int row, int cell, PrintDC& dc, const QString& text, const QString& align,
                                  const QString& area);
    // A module appends its commands to the context menu.
    virtual void AddContextMenuItems(fw::Menu& popup);
    // False greys the command in the context menu.
    virtual bool IsContextCommandEnabled(int command);
    // True shows the command of the context menu with a check mark.
    virtual bool IsContextCommandChecked(int command);
    // The definition the view draws; none here.
    virtual const FormDefinition* GetFormDefinition();
    // Enter in an editable view; true when handled.
    virtual bool OnEnterKey();
    // Fills the text of a head or tail field from the system's values.
    virtual void ResolveNoteField(PrintDC& dc, FormNote& field);
    // The page text of a page-number field; blank on screen.
    virtual void ExpandPageNumber(PrintDC& dc, FormNote& field);
    // The fixed head and tail texts.
    virtual void DrawNotes(PrintDC& dc);
    // F2 and double click on a cell.
    virtual void ActivateCell();
    // A TEXT cell that shows another text than the one stored (a code column
    // showing the names): true with the text shown, on screen, on paper and
    // in a workbook alike; false for a cell shown as stored.
    virtual bool ShownCellText(int row, int col, QString& text) const;

    // ---- the grid's operations refined ----------------------------------------------
    void OnInitialUpdate() override;
    void OnPrepareDC(PrintDC& dc, CPrintInfo* info) override;
    void RefreshFromDocument() override;
    void DrawExtras(PrintDC& dc) override;
    void DrawHeading(PrintDC& dc) override;
    void InitViewState() override;
    void FreeViewState() override;

    // An empty editable cell takes the nearest text of its column, above
    // first, then below.
    void FillFromNeighbourCell();
    // One TEXT cell drawn again at once.
    void RedrawTextCell(int row, int col);

    // ---- commands --------------------------------------------------------------------
    void OnFilePrint();
    void OnPrintOddPages();
    void OnPrintEvenPages();
    void OnImportText();
    void OnExportFile();
    void OnActivateCellCommand();

    // The context menu as it opens now: checks and enabled items.
    fw::PopupMenuRequest MakeContextMenuRequest(QPoint globalPos);
    // Shows the context menu at a screen position and runs the chosen command.
    void OnContextMenuPopup(QPoint globalPos);
    // The physical page a print-loop page stands for in odd or even mode
    // (from and to pages already clamped); 0 when the loop has run past the range.
    static int ParityPage(int mode, int loopPage, int from, int to);

    // ---- state -------------------------------------------------------------------------
    int nPageParity = 0;  // 0 all pages, 1 odd pages only, 2 even pages only
    int bReady = 0;       // set by the initial update
    fw::MenuPtr pContextMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildContextMenu();
    bool IsContextItemAllowed(int command) const;
    bool HandleEditKey(QKeyEvent* event);
};
