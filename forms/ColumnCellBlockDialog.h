#pragma once
// The block editor "修改栏名、栏头单元块坐标": the text and the rectangle of
// one column-header block of the working layout, added or changed. A block
// never overlaps another; the properties sheet judges completeness.
#include "ui/PlacementDialog.h"

#include <QString>

#include <memory>

class CFilterEdit;
class FormDefinition;
class FormHeaderBlock;
class SpinBuddy;

class ColumnCellBlockDialog : public PlacementDialog {
    Q_OBJECT
public:
    // index: the block changed (ignored when adding).
    ColumnCellBlockDialog(FormDefinition* def, bool add, int index, QWidget* parent = nullptr);
    ~ColumnCellBlockDialog() override;

    // Adding when every cell is covered says so and gives IDCANCEL without
    // opening the editor.
    int DoModal();

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // The first cell no block covers, row by row and within a row column by
    // column; false when every cell is covered.
    static bool FindFreeCell(const FormDefinition& def, int& column, int& row);
    // Whether a block other than skip covers the cell.
    static bool IsCellTaken(const FormDefinition& def, int column, int row, int skip);
    // A block's own faults, as the editor reports them: coordinates outside
    // the shown columns and header rows, a turned rectangle, an empty or
    // over-long text or one holding a character the text edit refuses.
    // Empty when the block is sound.
    static QString CheckBlock(const FormDefinition& def, const FormHeaderBlock& block);

    int Index() const { return m_index; }

private:
    bool Refuse(const QString& text, QWidget* focus);

    FormDefinition* m_def;
    bool m_add;
    int m_index;
    bool m_prepared = false;
    int m_col1 = 1;
    int m_row1 = 1;
    int m_col2 = 1;
    int m_row2 = 1;
    QString m_text;

    CFilterEdit* m_textEdit = nullptr;
    std::unique_ptr<SpinBuddy> m_left;
    std::unique_ptr<SpinBuddy> m_top;
    std::unique_ptr<SpinBuddy> m_right;
    std::unique_ptr<SpinBuddy> m_bottom;
};
