#pragma once
// What the lists of the document-properties sheet share: the document and
// the working layout they edit, one row per record of the layout's part
// (columns, head and tail fields, header blocks); new and modify through the
// part's editor with the edited row selected again, delete of a deletable
// record, Open doing Modify, the defaults command, the context menu, the
// year file as their data file and the selection of one row after a change.
#include "ui/CLxListCtrl.h"

#include <optional>

class CLxDoc;
class FormDefinition;

class PropertyPageList : public CLxListCtrl {
    Q_OBJECT
public:
    ~PropertyPageList() override;

    void SetDefinition(CLxDoc* doc, FormDefinition* def);
    virtual void Fill() = 0;
    // Selects only the row, focuses it and scrolls it into view.
    void SelectOnlyRow(int row);

    QString GetDataFilePath() const override;
    int GetClipboardFormat() const override;
    void GetIconIds(QList<int>& ids) const override;
    // No open and no cut, and "取默认值(&Q)" second.
    void PrepareContextMenu(fw::Menu& popup) override;
    // The editor on a new record (see NewRowAt).
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    // The first selected record, when it may go.
    void OnDelete() override;
    void OnPaste() override;
    // "取默认值(&Q)": the module's defaults for the list's part.
    void OnDefaults();

protected:
    // The row image and the clipboard format of the part (0: the shared one).
    PropertyPageList(int icon, int clipboardFormat, QWidget* parent);

    // How many records the part holds.
    virtual int RowCount() const = 0;
    // Whether the record may be deleted (the module's own may not).
    virtual bool CanDeleteRow(int) const { return true; }
    virtual void RemoveRow(int row) = 0;
    // The row the editor of a new record starts at.
    virtual int NewRowAt() const { return 0; }
    // The part's editor on a row; the row to select once the list is filled
    // again, none when cancelled.
    virtual std::optional<int> EditRow(int row, bool add) = 0;
    // Replaces the part by the module's defaults.
    virtual void MakeDefaults() = 0;

    // Delete's rule: one selected row whose record may go.
    bool CanDeleteSelected() const;
    // After a paste: the rows from first on selected, first focused.
    void SelectFrom(int first);

    CLxDoc* m_doc = nullptr;
    FormDefinition* m_def = nullptr;
    // Whether the row at the deleted one (or the last) is selected after a
    // delete.
    bool m_selectAfterDelete = false;

private:
    int m_icon;
    int m_clipboardFormat;
};
