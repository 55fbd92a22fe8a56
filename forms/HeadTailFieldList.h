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
    bool AllowCommand(int id) const override;
    int GetColumnFormat(int column) const override;

protected:
    int RowCount() const override;
    // The module's own fields stay.
    bool CanDeleteRow(int row) const override;
    void RemoveRow(int row) override;
    std::optional<int> EditRow(int row, bool add) override;
    void MakeDefaults() override;
};
