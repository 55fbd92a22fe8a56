#pragma once
// A document template: one kind of document with its window and view, and
// the menu and accelerators its windows share. It owns its open documents.
#include "platform/fw/AccelTable.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Menu.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace fw {

class ChildFrame;
class Document;
class View;

class DocTemplate : public CmdTarget {
public:
    using DocumentFactory = std::function<Document*()>;
    using FrameFactory = std::function<ChildFrame*()>;
    using ViewFactory = std::function<View*()>;

    DocTemplate(int resourceId, DocumentFactory newDocument, FrameFactory newFrame, ViewFactory newView);
    // Deletes the documents still open (their windows go with the main window).
    ~DocTemplate() override;

    int GetResourceId() const { return m_resourceId; }
    // Shared by every window of the template: a change shows in all of them.
    MenuPtr GetMenu() const { return m_menu; }
    const AccelTable& Accelerators() const { return m_accel; }

    // The open documents in the order they were made.
    QList<Document*> Documents() const;
    // The template takes the document over.
    Document* AddDocument(std::unique_ptr<Document> doc);
    // Gives the document up to the caller; nullptr when it is not this
    // template's. Dropping the result deletes the document at once: the
    // way to discard one that failed to open.
    [[nodiscard]] std::unique_ptr<Document> RemoveDocument(Document* doc);
    void CloseAllDocuments(bool endSession);

    // A new document of the template, owned by it (nullptr when none is made).
    virtual Document* CreateNewDocument();
    // A new document window for the document (nullptr when it fails); the
    // main window's MDI client owns it.
    virtual ChildFrame* CreateNewFrame(Document* doc, ChildFrame* other);
    virtual void InitialUpdateFrame(ChildFrame* frame, Document* doc, bool makeVisible = true);
    // "<name><n>" with the template's untitled counter.
    virtual void SetDefaultTitle(Document* doc);
    // A new document (empty path) or one read from the path, in a new window.
    virtual Document* OpenDocumentFile(const QString& path, bool makeVisible = true);

    QString m_docName;          // base of untitled titles
    int m_nUntitledCount = 0;

private:
    friend class Document;
    // A document being deleted by someone else leaves the list.
    void ForgetDocument(Document* doc);

    int m_resourceId;
    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    MenuPtr m_menu;
    AccelTable m_accel;
    std::vector<std::unique_ptr<Document>> m_documents;
};

} // namespace fw
