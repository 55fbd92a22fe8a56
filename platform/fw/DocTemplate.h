#pragma once
// A document template: one kind of document with its window and view, and
// the menu and accelerators its windows share.
#include "platform/fw/AccelTable.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Menu.h"

#include <QList>
#include <QString>

#include <functional>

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
    ~DocTemplate() override;

    int GetResourceId() const { return m_resourceId; }
    // Shared by every window of the template: a change shows in all of them.
    MenuPtr GetMenu() const { return m_menu; }
    const AccelTable& Accelerators() const { return m_accel; }

    const QList<Document*>& Documents() const { return m_documents; }
    void AddDocument(Document* doc);
    void RemoveDocument(Document* doc);
    void CloseAllDocuments(bool endSession);

    virtual Document* CreateNewDocument();
    // A new document window for the document (nullptr when it fails).
    virtual ChildFrame* CreateNewFrame(Document* doc, ChildFrame* other);
    virtual void InitialUpdateFrame(ChildFrame* frame, Document* doc, bool makeVisible = true);
    // "<name><n>" with the template's untitled counter.
    virtual void SetDefaultTitle(Document* doc);
    // A new document (empty path) or one read from the path, in a new window.
    virtual Document* OpenDocumentFile(const QString& path, bool makeVisible = true);

    QString m_docName;          // base of untitled titles
    int m_nUntitledCount = 0;

private:
    int m_resourceId;
    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    MenuPtr m_menu;
    AccelTable m_accel;
    QList<Document*> m_documents;
};

} // namespace fw
