/*
 * Keeps a document's title, path and modified flag and ties the document to the views that show
 * it. Commands are tried here first and then on the template. The close command asks through
 * SaveModified before it runs OnCloseDocument, which itself asks nothing. The view list and each
 * view's m_document change together, so a view belongs to one document at a time. The base
 * versions of the new, open and save steps only reset state and touch no file.
 */
#include "platform/fw/Document.h"

#include "platform/fw/ChildFrame.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "platform/fw/View.h"

#include <memory>

namespace fw {

Document::Document()
{
    MapCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    MapCommand(ID_FILE_CLOSE, [this] {
        if (SaveModified()) {
            OnCloseDocument();
        }
    });
}

Document::~Document()
{
    // The views may outlive the document, so none may keep a pointer to it.
    for (View* view : m_views) {
        view->m_document = nullptr;
    }
    // Deleted by someone else than its template: the template forgets it.
    if (m_template) {
        m_template->ForgetDocument(this);
    }
}

bool Document::OnCmdMsg(int id, CmdKind kind, CmdUI* ui)
{
    if (HandleOwnCommand(id, kind, ui)) {
        return true;
    }
    return m_template && m_template->OnCmdMsg(id, kind, ui);
}

void Document::SetTitle(const QString& title)
{
    m_title = title;
    // Several views can share one frame; the list makes sure its title is refreshed once.
    QList<ChildFrame*> done;
    for (View* view : m_views) {
        ChildFrame* frame = view->GetParentFrame();
        if (frame && !done.contains(frame)) {
            done.append(frame);
            frame->OnUpdateFrameTitle();
        }
    }
}

void Document::SetPathName(const QString& path)
{
    m_pathName = path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1 and mid(0) keeps the whole text; "/a/b.txt" gives
    // "b.txt".
    SetTitle(path.mid(slash + 1));
}

void Document::AddView(View* view)
{
    // Adding a view twice would connect it twice, and each change would reach it two times.
    if (m_views.contains(view)) {
        return;
    }
    if (view->m_document) {
        view->m_document->RemoveView(view);
    }
    m_views.append(view);
    view->m_document = this;
    // The view is the context: the connection ends with it.
    connect(this, &Document::Changed, view, [view](View* sender) {
        if (sender != view) {
            view->OnUpdate(sender);
        }
    });
}

void Document::RemoveView(View* view)
{
    m_views.removeAll(view);
    if (view->m_document == this) {
        view->m_document = nullptr;
    }
    // Every signal of this document to the view, a subclass's own included.
    disconnect(this, nullptr, view, nullptr);
}

bool Document::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString&)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const QString&)
{
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument()
{
    // The frames are collected first, because they are found through m_views, which the next loop
    // empties.
    QList<ChildFrame*> frames;
    for (View* view : m_views) {
        ChildFrame* frame = view->GetParentFrame();
        if (frame && !frames.contains(frame)) {
            frames.append(frame);
        }
    }
    // RemoveView edits m_views, so the loop needs a copy.
    const QList<View*> views = m_views;
    for (View* view : views) {
        RemoveView(view);
    }
    for (ChildFrame* frame : frames) {
        frame->DestroyFrame();
    }
    DeleteContents();
    if (m_template) {
        // The template gives up ownership and the event loop takes over the deletion. A document
        // without a template is not deleted here.
        if (std::unique_ptr<Document> self = m_template->RemoveDocument(this)) {
            self.release()->deleteLater();
        }
    }
}

void Document::DeleteContents()
{
}

bool Document::SaveModified()
{
    if (!IsModified()) {
        return true;
    }
    QString name = m_title;
    if (name.isEmpty()) {
        name = QStringLiteral("无标题");
    }
    QString prompt = LoadStringResource(AFX_IDP_ASK_TO_SAVE);
    if (prompt.isEmpty()) {
        prompt = QStringLiteral("是否保存对 %1 的更改？");
    }
    switch (AfxMessageBox(prompt.arg(name), MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    default:
        // Answering no drops the flag, so a later check in the same close does not ask again.
        SetModifiedFlag(false);
        return true;
    }
}

bool Document::CanCloseFrame(ChildFrame* frame)
{
    // Only the last window's closing asks about saving; while a view sits in another frame, the
    // data stays open.
    for (View* view : m_views) {
        if (view->GetParentFrame() != frame) {
            return true;   // another window stays open
        }
    }
    return SaveModified();
}

bool Document::DoFileSave()
{
    // The path is still empty for a document that was never opened from a file or given a path.
    return OnSaveDocument(m_pathName);
}

} // namespace fw
