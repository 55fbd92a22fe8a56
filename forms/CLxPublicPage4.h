#pragma once
// Page "表头表尾属性" of the document-properties sheet: the head and tail fields.
#include <QWidget>

class CLxDoc;
class FormDefinition;
class HeadTailFieldList;

class CLxPublicPage4 : public QWidget {
    Q_OBJECT
public:
    CLxPublicPage4(CLxDoc* doc, FormDefinition* def, QWidget* parent = nullptr);
    ~CLxPublicPage4() override;

    void OnInitDialog();
    HeadTailFieldList* List() const { return m_list; }

private:
    CLxDoc* m_doc;
    FormDefinition* m_def;
    HeadTailFieldList* m_list = nullptr;
};
