#pragma once
// A document: the data of a document window, shown by one or more views.
#include "platform/fw/CmdTarget.h"

#include <QList>
#include <QString>

namespace fw {

class ChildFrame;
class DocTemplate;
class View;

class Document : public CmdTarget {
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

    void AddView(View* view);
    void RemoveView(View* view);
    const QList<View*>& Views() const { return m_views; }
    void UpdateAllViews(View* sender, long hint = 0, void* object = nullptr);

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Closes every window of the document and, when it deletes itself,
    // the document.
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    // Asks whether to save a modified document: false when cancelled.
    virtual bool SaveModified();
    virtual bool CanCloseFrame(ChildFrame* frame);
    virtual bool DoFileSave();

    bool m_bAutoDelete = true;
    bool m_bEmbedded = false;

private:
    friend class DocTemplate;
    DocTemplate* m_template = nullptr;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    QList<View*> m_views;
};

} // namespace fw
