#pragma once
// The list of head and tail fields on the properties sheet's page
// "表头表尾属性". Fields travel between forms through the list's private
// clipboard format; the module's own fields cannot be deleted.
#include "forms/PropertyPageList.h"

class HeadTailFieldList : public PropertyPageList {
    Q_OBJECT
public:
    explicit HeadTailFieldList(QWidget* parent = nullptr);
    ~HeadTailFieldList() override;

    void Fill() override;

    // Per selected field seven lines: prompt, content, side, line, position,
    // overlay and system mark.
    void CopyItems(bool cut) override;
    // Appends the fields of the clipboard, each checked as the field editor
    // checks a new one; one fault pastes nothing. The count appended.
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
