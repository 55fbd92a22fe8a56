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
    bool AllowCommand(int id) const override;
    int GetColumnFormat(int column) const override;

protected:
    int RowCount() const override;
    void RemoveRow(int row) override;
    std::optional<int> EditRow(int row, bool add) override;
    void MakeDefaults() override;
};
