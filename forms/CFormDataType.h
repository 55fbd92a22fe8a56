#pragma once
// The descriptor of modules built on form documents. Its module window is
// the template list of every form of the module's templates; New, Open and
// Properties act on the form selected there; other modules open one of its
// forms by (template number, form number) with an argument list; and the
// first form module registers the operation log's form for everyone.
//
// The module's templates are the CLxDocTemplate objects registered with the
// application under the module's number, walked in registration order, each
// with its forms in their order: the order of the list's rows and of every
// form index below.
#include "shell/CLxDataType.h"

#include <QStringList>

class CLxDoc;
class CLxDocTemplate;
class CLxTemplateList;
class FormEntry;

class CFormDataType : public CLxDataType {
public:
    // The operation log's template.
    static constexpr int kLogTemplate = 990;

    CFormDataType();
    ~CFormDataType() override;

    // RegisterTemplates, then RegisterLogTemplate.
    void Create() override;
    bool CreateModuleWindow(QWidget* templateBox) override;
    void RefreshModuleWindow() override;
    // The list's view mode, kept per module in the settings database (1201).
    void LoadModuleSettings() override;
    void SaveModuleSettings() override;
    // The first popup of the module's menu resource; none without one.
    fw::MenuPtr GetModuleMenu() override;
    // Opens the operation log's form; non-zero, so the walk ends here.
    int OpenOperationLog() override;
    // The selected form, new or with its rows; nothing unless exactly one
    // form is selected and the operator may open it.
    void OpenNew() override;
    // Grey only for one chosen form that the list's 新增 refuses; with no
    // form or several chosen, OpenNew says what it wants.
    bool CanOpenNew() const override;
    void Open() override;

    // False disables a template-list command (a module may refuse some).
    virtual bool CheckTemplateCommand(int id);
    // Whether the definition of the form (template, form) may change in
    // this file: the template is the module's, the operator holds the
    // form's right (for a form not listed yet, the right of the template's
    // last form, which a new form copies), and the module leaves that form's
    // design to this file. FALSE with the reason in why. Every command that
    // changes a form's definition asks it before anything is written: the
    // properties sheet and the template list's add, delete, paste and load.
    virtual bool MayChangeDefinition(int templateNumber, int formNumber, QString& why) const;
    // The form module that registered the template; nullptr when none.
    static CFormDataType* OwnerOfTemplate(int templateNumber);
    // The document-properties sheet of the selected form.
    virtual void OpenProperties();

    CLxDocTemplate* FindTemplate(int templateNumber) const;
    // The template that lists the form, the entry copied out; nullptr when none.
    CLxDocTemplate* FindForm(FormEntry& entry, int templateNumber, int formNumber) const;
    // The index-th form over all the module's templates.
    CLxDocTemplate* GetFormAt(int index, int& templateNumber, FormEntry& entry) const;
    int GetFormIndex(int templateNumber, int formNumber) const;
    // The module's templates in registration order.
    QList<CLxDocTemplate*> Templates() const;

    void OpenSelectedForm(int load, int propertiesOnly);
    // The drill-down open: nullptr when the form is not registered, the
    // operator may not open it, or the document declined to open.
    CLxDoc* OpenForm(int templateNumber, int formNumber, QStringList arguments);
    // Registers the operation log's template unless a module did already.
    void RegisterLogTemplate();
    // The operation log's template when this module registered it.
    CLxDocTemplate* LogTemplate() const;

    CLxTemplateList* TemplateList() const;
    // The list's view mode: 0 icons, 1 report, 2 small icons, 3 list.
    int GetViewMode() const;
    void SetViewMode(int mode);

private:
    int m_viewMode = 0;
};
