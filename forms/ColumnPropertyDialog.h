#pragma once
// The column editor "栏属性修改": adds a computed column to the working
// layout or changes one column's caption, kind, value type, alignment,
// widths, decimals, scale, sum mode and position. Only the working
// definition changes; the properties sheet stores it.
#include "ui/PlacementDialog.h"

#include <QString>

#include <memory>

class CFilterEdit;
class CLxDoc;
class ColumnList;
class FormDefinition;
class QComboBox;
class QRadioButton;
class SpinBuddy;

class ColumnPropertyDialog : public PlacementDialog {
    Q_OBJECT
public:
    // row: the column worked on (adding: inserted before it); add: a new column.
    ColumnPropertyDialog(int row, bool add, CLxDoc* doc, ColumnList* list, FormDefinition* def,
                         QWidget* parent = nullptr);
    ~ColumnPropertyDialog() override;

    // The label of a scale exponent −6…6 ("百万分之一" … "原数" … "百万倍");
    // empty outside.
    static QString ScaleLabel(int exponent);

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // After OK, the column's 1-based position.
    int RowIndex() const { return m_row; }

private:
    void FillControls();
    void UpdateTypeState();
    void OnLeaveLess();
    void OnLeaveMore();
    bool Refuse(const QString& text, QWidget* focus);

    int m_row;
    bool m_add;
    CLxDoc* m_doc;
    ColumnList* m_list;
    FormDefinition* m_def;
    int m_kind = 0;

    CFilterEdit* m_caption = nullptr;
    CFilterEdit* m_formula = nullptr;
    QComboBox* m_kindBox = nullptr;
    QComboBox* m_scaleBox = nullptr;
    QComboBox* m_sumBox = nullptr;
    QRadioButton* m_number = nullptr;
    QRadioButton* m_text = nullptr;
    QRadioButton* m_left = nullptr;
    QRadioButton* m_mid = nullptr;
    QRadioButton* m_right = nullptr;
    std::unique_ptr<SpinBuddy> m_position;
    std::unique_ptr<SpinBuddy> m_more;
    std::unique_ptr<SpinBuddy> m_less;
    std::unique_ptr<SpinBuddy> m_editWidth;
    std::unique_ptr<SpinBuddy> m_displayWidth;
};
