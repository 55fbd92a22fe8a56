#pragma once
// Page "栏 属 性" of the document-properties sheet: the column list.
#include <QWidget>

class CLxDoc;
class ColumnList;
class FormDefinition;

class CLxPublicPage2 : public QWidget {
    Q_OBJECT
public:
    CLxPublicPage2(CLxDoc* doc, FormDefinition* def, QWidget* parent = nullptr);
    ~CLxPublicPage2() override;

    void OnInitDialog();
    ColumnList* List() const { return m_list; }

private:
    CLxDoc* m_doc;
    FormDefinition* m_def;
    ColumnList* m_list = nullptr;
};
