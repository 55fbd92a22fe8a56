/*
 * Builds a document together with its window and keeps the document until it closes.
 * OpenDocumentFile drives the work: it makes the document, then the frame, then fills the document
 * and shows the frame last, undoing the earlier steps when a later one fails. Ownership sits in
 * m_documents, while a document's m_template points back at the template holding it; adding,
 * removing and destruction have to keep the two in step.
 */
#include "platform/fw/DocTemplate.h"

#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "platform/fw/View.h"

#include <algorithm>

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
    // The second line of the string is the name: "a\nb\nc" gives "b". A string of one line gives
    // an empty name, for which SetDefaultTitle has a fallback.
    m_docName = docString.section(QLatin1Char('\n'), 1, 1);
}

DocTemplate::~DocTemplate()
{
    std::vector<std::unique_ptr<Document>> docs = std::move(m_documents);
    for (const auto& doc : docs) {
        // With the back pointer cleared, ~Document does not call ForgetDocument on a template that
        // is itself being destroyed.
        doc->m_template = nullptr;
    }
}

QList<Document*> DocTemplate::Documents() const
{
    QList<Document*> docs;
    docs.reserve(qsizetype(m_documents.size()));
    for (const auto& doc : m_documents) {
        docs.append(doc.get());
    }
    return docs;
}

Document* DocTemplate::AddDocument(std::unique_ptr<Document> doc)
{
    if (!doc) {
        return nullptr;
    }
    if (doc->m_template && doc->m_template != this) {
        // The former template lets go without deleting, so the caller's pointer stays the only
        // owner.
        doc->m_template->ForgetDocument(doc.get());
    }
    doc->m_template = this;
    m_documents.push_back(std::move(doc));
    return m_documents.back().get();
}

std::unique_ptr<Document> DocTemplate::RemoveDocument(Document* doc)
{
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [doc](const std::unique_ptr<Document>& d) { return d.get() == doc; });
    if (it == m_documents.end()) {
        return nullptr;
    }
    std::unique_ptr<Document> taken = std::move(*it);
    m_documents.erase(it);
    taken->m_template = nullptr;
    return taken;
}

void DocTemplate::ForgetDocument(Document* doc)
{
    if (std::unique_ptr<Document> taken = RemoveDocument(doc)) {
        (void)taken.release();   // already being deleted
    }
}

void DocTemplate::CloseAllDocuments(bool)
{
    // OnCloseDocument takes the document out of m_documents, so the loop runs over a copy of the
    // list.
    const QList<Document*> docs = Documents();
    for (Document* doc : docs) {
        doc->OnCloseDocument();
    }
}

Document* DocTemplate::CreateNewDocument()
{
    if (!m_newDocument) {
        return nullptr;
    }
    return AddDocument(std::unique_ptr<Document>(m_newDocument()));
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
    // Ours until the MDI client takes it.
    std::unique_ptr<ChildFrame> frame(m_newFrame());
    if (!frame || !frame->LoadFrame(m_resourceId, context)) {
        return nullptr;
    }
    return frame.release();
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document* doc, bool makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

void DocTemplate::SetDefaultTitle(Document* doc)
{
    const QString base = m_docName.isEmpty() ? QStringLiteral("无标题") : m_docName;
    // The number is one ahead of the count: at a count of 2 the title ends in 3. The counter moves
    // in OpenDocumentFile only after OnNewDocument succeeds, so a failed document uses up no
    // number.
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
        RemoveDocument(doc).reset();
        return nullptr;
    }
    if (path.isEmpty()) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // The window is taken down while its document still exists; only then is the document
            // deleted.
            frame->DestroyFrame();
            RemoveDocument(doc).reset();
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyFrame();
            RemoveDocument(doc).reset();
            return nullptr;
        }
        // Set only after a successful read; this also replaces the title with the file name.
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

} // namespace fw
