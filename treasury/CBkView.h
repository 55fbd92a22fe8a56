#pragma once
// The form pane of the slip window: the head fields, the grid of lines and
// the tail fields of the shown slip. Code cells show names (with the code in
// front on request), doubtful codes are blue, printed pages carry the slip
// number with the page. Typed codes complete themselves: a budget subject
// may carry its group ("4-20101"), a line's account comes from the
// key-subject roles, the assist command (F2) opens the pickers and shows a
// line's quota. Nothing is written while typing.
#include "forms/CForthView.h"

class CBkDoc;

class CBkView : public CForthView {
    Q_OBJECT
public:
    static constexpr int ID_SHOW_CODE = 44408;
    static constexpr int ID_COMPACT = 44402;

    CBkView();
    ~CBkView() override;

    CBkDoc* GetSlipDocument() const;

    void OnInitialUpdate() override;
    void RefreshFromDocument() override;
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override;
    bool CanEditCell(int row, int col, const QString& area) override;
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override;
    bool CopyToClipboard() override;
    void FillNoteText(FormNote& note) override;
    COLORREF GetAreaFont(int col, int row, const QString& area) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    bool IsContextCommandChecked(int command) override;
    bool OnEnterKey() override;
    void DrawNotes(PrintDC& dc) override;
    void ActivateCell() override;
    bool DrawCellCustom(PrintDC& dc, int row, int col, const QString& area) override;
    // The name of a head or tail field's code, drawn whole from the field's cell on.
    void DrawFieldName(int row, int col, PrintDC& dc, const QString& text, const QString& area);

    // A new slip (isNew) or the slip the document is told to load, shown
    // from its first cell with no edits.
    void ReloadSlip(bool isNew);

    void OnShowCodeBeforeName();
    void OnCompactFormat();
    void OnNextUnit();
    void OnPreviousUnit();

    // The head or tail field of a cell of "HEAD" or "FOOT".
    QString FieldName(int row, int col, const QString& area) const;

private:
    int KindAt(int col) const;
    // The new text of the current cell, as if typed, with its checks.
    void Commit(const QString& text);
    void ShowLineQuota();

    int m_copying = 0;
};
