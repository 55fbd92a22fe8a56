#include "platform/fw/DocTemplate.h"

#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "platform/fw/View.h"

namespace fw {

DocTemplate::DocTemplate(int resourceId, DocumentFactory newDocument, FrameFactory newFrame, ViewFactory newView)
    : m_resourceId(resourceId)
    , m_newDocument(std::move(newDocument))
    , m_newFrame(std::move(newFrame))
    , m_newView(std::move(newView))
    , m_menu(Menu::Load(resourceId))
    , m_accel(AccelTable::Load(resourceId))
{
    const QString docString = LoadStringResource(resourceId);
    m_docName = docString.section(QLatin1Char('\n'), 1, 1);
}

DocTemplate::~DocTemplate()
{
    const QList<Document*> docs = m_documents;
    for (Document* doc : docs) {
        doc->m_template = nullptr;
        if (doc->m_bAutoDelete) {
            delete doc;
        }
    }
}

void DocTemplate::AddDocument(Document* doc)
{
    if (!m_documents.contains(doc)) {
        m_documents.append(doc);
        doc->m_template = this;
    }
}

void DocTemplate::RemoveDocument(Document* doc)
{
    m_documents.removeAll(doc);
}

void DocTemplate::CloseAllDocuments(bool)
{
    const QList<Document*> docs = m_documents;
    for (Document* doc : docs) {
        doc->OnCloseDocument();
    }
}

Document* DocTemplate::CreateNewDocument()
{
    if (!m_newDocument) {
        return nullptr;
    }
    Document* doc = m_newDocument();
    if (doc) {
        AddDocument(doc);
    }
    return doc;
}

ChildFrame* DocTemplate::CreateNewFrame(Document* doc, ChildFrame*)
{
    if (!m_newFrame) {
        return nullptr;
    }
    CreateContext context;
    context.newView = m_newView;
    context.currentDoc = doc;
    context.newDocTemplate = this;
    ChildFrame* frame = m_newFrame();
    if (!frame) {
        return nullptr;
    }
    if (!frame->LoadFrame(m_resourceId, context)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document* doc, bool makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

void DocTemplate::SetDefaultTitle(Document* doc)
{
    const QString base = m_docName.isEmpty() ? QStringLiteral("无标题") : m_docName;
    doc->SetTitle(base + QString::number(m_nUntitledCount + 1));
}

Document* DocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    Document* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(LoadStringResource(AFX_IDP_FAILED_TO_CREATE_DOC), MB_ICONSTOP);
        return nullptr;
    }
    ChildFrame* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        AfxMessageBox(LoadStringResource(AFX_IDP_FAILED_TO_CREATE_DOC), MB_ICONSTOP);
        delete doc;
        return nullptr;
    }
    if (path.isEmpty()) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyFrame();
            delete doc;
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyFrame();
            delete doc;
            return nullptr;
        }
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

} // namespace fw
