#pragma once
// The item dialog of print layouts (821): adds an item of the user's own to
// a layout, or changes one item's place, font and wrap width. Items that a
// module defines (numbers below 1000) keep their number and name.
#include "ui/CPrintItem.h"
#include "ui/PlacementDialog.h"

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QComboBox;

class PrintFieldEditDialog : public PlacementDialog {
    Q_OBJECT
public:
    // itemNumber: the item to change; 0 with isNew for a new item.
    PrintFieldEditDialog(CDaoDatabase* db, int layoutCode, int itemNumber, bool isNew, QWidget* parent = nullptr);
    ~PrintFieldEditDialog() override;

    // Reads the item (or proposes a number for a new one) and runs the
    // dialog; an item that is not stored shows "该字域不存在！" and gives
    // IDCANCEL without opening the dialog.
    int DoModal();

    // The item as saved after OK; its number is the one to select.
    const CPrintItem& Item() const { return m_item; }

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // The first number offered for a new item of the layout.
    static int NextItemNumber(CDaoDatabase* db, int layoutCode);

private:
    bool Prepare();
    // Refuses with the message and the focus on the number edit.
    bool Refuse(const QString& message);

    CDaoDatabase* m_db;
    int m_layoutCode;
    int m_number;
    bool m_isNew;
    bool m_prepared = false;
    CPrintItem m_item;

    CFilterEdit* m_numberEdit = nullptr;
    CFilterEdit* m_nameEdit = nullptr;
    CFilterEdit* m_xEdit = nullptr;
    CFilterEdit* m_yEdit = nullptr;
    CFilterEdit* m_heightEdit = nullptr;
    CFilterEdit* m_weightEdit = nullptr;
    CFilterEdit* m_widthEdit = nullptr;
    QComboBox* m_faceBox = nullptr;
    QCheckBox* m_italicBox = nullptr;
    QCheckBox* m_underlineBox = nullptr;
};
