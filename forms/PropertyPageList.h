#pragma once
// What the lists of the document-properties sheet share: the document and
// the working layout they edit, Open doing Modify, the defaults command, the
// year file as their data file and the selection of one row after a change.
#include "ui/CLxListCtrl.h"

class CLxDoc;
class FormDefinition;

class PropertyPageList : public CLxListCtrl {
    Q_OBJECT
public:
    explicit PropertyPageList(QWidget* parent = nullptr);
    ~PropertyPageList() override;

    void SetDefinition(CLxDoc* doc, FormDefinition* def);
    virtual void Fill() = 0;
    // Selects only the row, focuses it and scrolls it into view.
    void SelectOnlyRow(int row);

    QString GetDataFilePath() const override;
    void OnOpen() override;
    // "取默认值(De&f)": the module's defaults for the list's part.
    virtual void OnDefaults() = 0;

protected:
    CLxDoc* m_doc = nullptr;
    FormDefinition* m_def = nullptr;
};
