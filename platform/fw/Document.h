#pragma once
// A document: the data of a document window, shown by one or more views.
// Its template owns it from its creation until it closes; its views learn
// of changes through its signals.
#include "platform/fw/CmdTarget.h"

#include <QList>
#include <QObject>
#include <QString>

namespace fw {

class ChildFrame;
class DocTemplate;
class View;

class Document : public QObject, public CmdTarget {
    Q_OBJECT
    // The signal's argument type, for the meta-object only.
    Q_MOC_INCLUDE("platform/fw/View.h")
public:
    Document();
    ~Document() override;

    // This document, then its template.
    bool OnCmdMsg(int id, CmdKind kind, CmdUI* ui) override;

    DocTemplate* GetDocTemplate() const { return m_template; }
    const QString& GetTitle() const { return m_title; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_pathName; }
    virtual void SetPathName(const QString& path);
    virtual bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // A view added here hears Changed through OnUpdate until it is removed
    // or destroyed.
    void AddView(View* view);
    void RemoveView(View* view);
    const QList<View*>& Views() const { return m_views; }

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Closes every window of the document. A document of a template then
    // leaves it and is deleted once control returns to the event loop, so
    // the command or override that closed it may still read it.
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    // Asks whether to save a modified document: false when cancelled.
    virtual bool SaveModified();
    virtual bool CanCloseFrame(ChildFrame* frame);
    virtual bool DoFileSave();

    bool m_bEmbedded = false;

Q_SIGNALS:
    // The document's data changed. sender is the view that made the change
    // and shows it already (it is not told again), or nullptr. Documents
    // with finer changes declare signals of their own beside this one.
    void Changed(fw::View* sender);

private:
    friend class DocTemplate;
    DocTemplate* m_template = nullptr;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    QList<View*> m_views;
};

} // namespace fw
