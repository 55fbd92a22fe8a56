/*
 * Opens forms as documents of one template and cleans up when an open fails. Both ways of opening
 * create a document, let it prepare itself, settle its query parameters and build its definition,
 * then hand it to a shared second half that adds the frame, rows, calculated columns and log
 * entry. Until that half returns the document, a failure or cancel discards it, and exceptions are
 * passed on after the cleanup.
 */
#include "forms/CLxDocTemplate.h"

#include "forms/CFormChildFrm.h"
#include "forms/CLxDoc.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"

#include <QWidget>

#include <memory>

namespace {

void ShowCreateFailure()
{
    fw::AfxMessageBox(fw::LoadStringResource(fw::AFX_IDP_FAILED_TO_CREATE_DOC), fw::MB_ICONEXCLAMATION);
}

} // namespace

CLxDocTemplate::CLxDocTemplate(int resourceId, FormDocumentFactory newDocument, FrameFactory newFrame,
                               ViewFactory newView, int templateNumber, int acceptsUserForms)
    : fw::DocTemplate(
          resourceId, [make = std::move(newDocument)]() -> fw::Document* { return make ? make() : nullptr; },
          std::move(newFrame), std::move(newView))
    , m_nFlag(templateNumber)
    , m_nUserForms(acceptsUserForms)
{
}

CLxDocTemplate::~CLxDocTemplate() = default;

void CLxDocTemplate::AddForm(int form, const QString& name, const QString& description, int noNew,
                             const QString& rightCode, int iconId, int userForm)
{
    FormEntry entry;
    entry.nForm = form;
    entry.sName = name;
    entry.sDescription = description.isEmpty() ? name : description;
    entry.nNoNew = noNew;
    entry.sRightCode = rightCode;
    entry.nIconId = iconId;
    entry.nAllowed = 1;
    entry.nUserForm = userForm;
    m_forms.append(entry);
}

CLxDoc* CLxDocTemplate::CreateFormDocument(const FormEntry& entry, int load)
{
    // The cast is unchecked but holds, because the constructor accepts only a factory that returns
    // CLxDoc.
    CLxDoc* doc = static_cast<CLxDoc*>(CreateNewDocument());
    if (!doc) {
        ShowCreateFailure();
        return nullptr;
    }
    // These fields are set before any hook of the document runs, so the hooks can rely on them.
    doc->m_nModule = m_nModule;
    doc->m_module = m_module;
    doc->m_formEntry = entry;
    doc->m_nFlag = m_nFlag;
    doc->m_nLoad = load;
    return doc;
}

void CLxDocTemplate::Discard(CLxDoc* doc)
{
    // The document is destroyed here, so the caller's pointer must not be used afterwards.
    RemoveDocument(doc).reset();
}

CLxDoc* CLxDocTemplate::OpenForm(FormEntry entry, int load, int visible, int propertiesOnly)
{
    CLxDoc* doc = CreateFormDocument(entry, load);
    if (!doc) {
        return nullptr;
    }
    try {
        doc->PrepareOpen();
        // A properties run skips the query dialog and goes straight on to the definition.
        if (!propertiesOnly && !doc->AskQueryParameters(load)) {
            Discard(doc);
            return nullptr;
        }
        doc->BuildDefinition();
        if (propertiesOnly) {
            if (doc->CanEditProperties()) {
                doc->RunPropertiesSheet();
            }
            Discard(doc);
            return nullptr;
        }
    } catch (...) {
        // A document that did not open leaves nothing behind.
        Discard(doc);
        throw;
    }
    // Stands outside the try block because FinishOpen discards the document itself on failure; a
    // catch here would discard it twice.
    return FinishOpen(load, doc, visible);
}

bool CLxDocTemplate::MayChangeDefinition(const FormEntry& entry, int source, const FormDefinition& baseline,
                                         const FormDefinition& edited)
{
    CLxDoc* doc = CreateFormDocument(entry, 0);
    if (!doc) {
        // No document means no approval, so the change is refused.
        return false;
    }
    bool approved = false;
    try {
        doc->PrepareOpen();
        approved = doc->MayChangeDefinition(source, baseline, edited);
    } catch (...) {
        Discard(doc);
        throw;
    }
    Discard(doc);
    return approved;
}

CLxDoc* CLxDocTemplate::OpenFormWithArguments(FormEntry entry, QStringList arguments, int visible)
{
    CLxDoc* doc = CreateFormDocument(entry, 1);
    if (!doc) {
        return nullptr;
    }
    try {
        doc->PrepareOpen();
        // The query dialog appears only when the document does not take the arguments.
        if (!doc->AcceptArguments(std::move(arguments)) && !doc->AskQueryParameters(1)) {
            Discard(doc);
            return nullptr;
        }
        doc->BuildDefinition();
    } catch (...) {
        Discard(doc);
        throw;
    }
    return FinishOpen(1, doc, visible);
}

CLxDoc* CLxDocTemplate::FinishOpen(int load, CLxDoc* doc, int visible)
{
    fw::App* app = fw::App::Instance();
    fw::MainFrame* main = app ? app->GetMainWnd() : nullptr;
    // Whether a form window was open before this one.
    const bool first = !main || main->ChildFrames().isEmpty();

    fw::ChildFrame* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        ShowCreateFailure();
        Discard(doc);
        return nullptr;
    }
    try {
        SetDefaultTitle(doc);
        if (!visible) {
            doc->m_bEmbedded = true;
        }
        if (!doc->OnNewDocument()) {
            // The frame goes before the document it shows, here and in the catch below.
            frame->DestroyFrame();
            Discard(doc);
            return nullptr;
        }
        ++m_nUntitledCount;
        if (load) {
            doc->LoadRows();
        } else {
            doc->MakeInitialRows();
        }
        // Covers both branches: a query without results still opens with one row to stand on.
        if (doc->m_rows.isEmpty()) {
            doc->AddBlankRow();
        }
        if (load) {
            // Formulas come before formatting, since formatting multiplies the cells by their
            // scale and the formulas would otherwise read scaled numbers.
            doc->CalculateFormulaColumns();
            doc->FormatNumberColumns();
        }
    } catch (...) {
        frame->DestroyFrame();
        Discard(doc);
        throw;
    }

    // Form windows carry their own bars while they are open.
    if (first && main) {
        HideMainFrameBars(false);
    }
    // Runs after the rows are complete, so the first display already has the calculated and
    // formatted cells.
    InitialUpdateFrame(frame, doc, visible != 0);
    if (auto* formFrame = qobject_cast<CFormChildFrm*>(frame)) {
        formFrame->RebuildMainMenu();
    }
    LogDocumentOpened(doc->m_formEntry.sName, load == 1);
    return doc;
}
