#pragma once
// Page "综合设置" of the document-properties sheet: the form's title, its
// number (user forms only), the column-header row count and the per-page
// sums.
#include <QWidget>

#include <memory>

class CFilterEdit;
class CLxDoc;
class FormDefinition;
class QCheckBox;
class QLabel;
class QLineEdit;
class SpinBuddy;

class CLxPublicPage1 : public QWidget {
    Q_OBJECT
public:
    CLxPublicPage1(CLxDoc* doc, FormDefinition* def, QWidget* parent = nullptr);
    ~CLxPublicPage1() override;

    void OnInitDialog();
    // The rows used by header blocks cannot be taken away: the range starts
    // at the highest of them.
    void OnSetActive();
    // save: the controls into the definition; false (after the message)
    // when the form number is no integer. The header-row count is stored
    // only when it lies within the range.
    bool DoDataExchange(bool save);

    // The header-row count as typed, 0 when it is no number.
    int TopRowsTyped() const;
    bool TopRowsInRange() const;
    int TopRowsLower() const;
    // The fields a refusal of the sheet puts the caret back in.
    QWidget* FormNumberField() const;
    QWidget* TitleField() const;
    QWidget* TopRowsField() const;

    // GBK bytes a title may take: the stored column less the tab that
    // marks per-page sums.
    static int MostTitleBytes(bool pageSum);

private:
    CLxDoc* m_doc;
    FormDefinition* m_def;
    CFilterEdit* m_title = nullptr;
    QLabel* m_template = nullptr;
    QLineEdit* m_formNumber = nullptr;
    std::unique_ptr<SpinBuddy> m_topRows;
    QCheckBox* m_pageSum = nullptr;
};
