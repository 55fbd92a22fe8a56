#pragma once
// The list of column-header blocks on the properties sheet's page
// "栏头属性": one row per block with its text and corners. Blocks travel
// between forms through the list's private clipboard format.
#include "forms/PropertyPageList.h"

class HeaderBlockList : public PropertyPageList {
    Q_OBJECT
public:
    explicit HeaderBlockList(QWidget* parent = nullptr);
    ~HeaderBlockList() override;

    void Fill() override;

    // The selected blocks: per block its text, then "left,top,right,bottom".
    void CopyItems(bool cut) override;
    // Appends the blocks of the clipboard; every one is checked as the block
    // editor checks a typed one, and one fault pastes nothing. The count
    // appended.
    int PasteItems(QStringList& rows, bool& cut) override;
    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    int GetClipboardFormat() const override;
    int GetColumnFormat(int column) const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnNew() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;
    void OnDefaults() override;

private:
    void RunEditor(int index, bool add);
};

// The context menu of the block and field lists: no open and no cut, and
// "取默认值(De&f)" second.
void PrepareNoteListMenu(fw::Menu& popup);
