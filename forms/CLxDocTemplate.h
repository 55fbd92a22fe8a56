#pragma once
// A document template of forms: one kind of form document (its document,
// frame and view classes, menu and accelerators) identified by its template
// number, with the forms of that kind. It runs the whole open of a form:
// the document's hooks in their fixed order, the window, the main window's
// bars and the log entry.
#include "forms/FormEntry.h"
#include "platform/fw/DocTemplate.h"

#include <QList>
#include <QStringList>

#include <functional>

class CFormDataType;
class CLxDoc;
class FormDefinition;

class CLxDocTemplate : public fw::DocTemplate {
public:
    using FormDocumentFactory = std::function<CLxDoc*()>;

    // The module number is set by the module right after construction,
    // before the template is registered.
    CLxDocTemplate(int resourceId, FormDocumentFactory newDocument, FrameFactory newFrame, ViewFactory newView,
                   int templateNumber, int acceptsUserForms);
    ~CLxDocTemplate() override;

    // Appends a form; an empty description becomes the name.
    void AddForm(int form, const QString& name, const QString& description, int noNew, const QString& rightCode,
                 int iconId, int userForm);

    // Opens the form with its rows (load 1) or empty for entering (load 0);
    // propertiesOnly runs the document-properties sheet on a document that
    // is discarded afterwards. The document, or nullptr when none opened
    // (a cancelled query dialog says nothing).
    CLxDoc* OpenForm(FormEntry entry, int load, int visible, int propertiesOnly);
    // The drill-down open: the document may take the arguments instead of
    // asking its query dialog; always with rows.
    CLxDoc* OpenFormWithArguments(FormEntry entry, QStringList arguments, int visible);
    // The second half of both opens: frame, rows, formulas, window, log.
    CLxDoc* FinishOpen(int load, CLxDoc* doc, int visible);
    // Whether the form's definition may change from baseline to edited, as
    // a document of the form made for the question judges it
    // (CLxDoc::MayChangeDefinition); the document opens no window and goes.
    bool MayChangeDefinition(const FormEntry& entry, int source, const FormDefinition& baseline,
                             const FormDefinition& edited);

    int m_nModule = 0;       // the owning module's number; 0 for the operation log
    // The module that registered the template, handed to every document it
    // makes (CFormDataType sets it once its templates are registered).
    CFormDataType* m_module = nullptr;
    int m_nFlag = 0;         // template number
    int m_nUserForms = 0;    // nonzero: users may copy its forms
    QList<FormEntry> m_forms;

private:
    // A new document keyed to the form, or nullptr after the failure prompt.
    CLxDoc* CreateFormDocument(const FormEntry& entry, int load);
    // Deletes a document that did not open.
    void Discard(CLxDoc* doc);
};
