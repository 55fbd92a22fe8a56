/*
 * Declares a widget that keeps pointers to a document and a form definition, and gives callers its
 * header-block list through List().
 */
#pragma once
// Page "栏头属性" of the document-properties sheet: the column-header blocks.
#include <QWidget>

class CLxDoc;
class FormDefinition;
class HeaderBlockList;

class CLxPublicPage3 : public QWidget {
    Q_OBJECT
public:
    CLxPublicPage3(CLxDoc* doc, FormDefinition* def, QWidget* parent = nullptr);
    ~CLxPublicPage3() override;

    void OnInitDialog();
    HeaderBlockList* List() const { return m_list; }

private:
    CLxDoc* m_doc;
    FormDefinition* m_def;
    HeaderBlockList* m_list = nullptr;
};
