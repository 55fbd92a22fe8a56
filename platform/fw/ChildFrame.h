#pragma once
// A document window inside the main window's MDI client: it hosts the
// views of one document and is always shown maximised. The MDI client owns
// it once LoadFrame has succeeded; it owns its views.
#include "platform/fw/AccelTable.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Menu.h"

#include <QWidget>

#include <functional>

class QMdiSubWindow;

namespace fw {

class Document;
class DocTemplate;
class View;

struct CreateContext {
    std::function<View*()> newView;   // the view to create in the frame
    Document* currentDoc = nullptr;
    DocTemplate* newDocTemplate = nullptr;
};

class ChildFrame : public QWidget, public CmdTarget {
    Q_OBJECT
public:
    ChildFrame();
    ~ChildFrame() override;

    // Creates the frame in the main window's MDI client: OnCreate, then
    // OnCreateClient with the context. False when the creation fails.
    bool LoadFrame(int resourceId, CreateContext& context);

    // The active view (and its document, and the document's template), then
    // this frame.
    bool OnCmdMsg(int id, CmdKind kind, CmdUI* ui) override;

    View* GetActiveView() const { return m_activeView; }
    void SetActiveView(View* view);
    Document* GetActiveDocument() const;
    DocTemplate* GetTemplate() const { return m_template; }
    QMdiSubWindow* SubWindow() const { return m_subWindow; }

    // The template's shared menu and this frame's accelerators.
    MenuPtr GetMenu() const;
    AccelTable& Accelerators() { return m_accel; }
    // False lets the focused control have the key untranslated (editing
    // keys in a frame that holds edit controls).
    virtual bool TranslatesKey(const QKeyEvent& event) const;

    // Shows the frame maximised and makes it the active document window.
    virtual void ActivateFrame();
    virtual void InitialUpdateFrame(Document* doc, bool makeVisible);
    void OnUpdateFrameTitle();
    // Hides the frame and deletes it once control returns to the event loop.
    void DestroyFrame();

protected:
    virtual int OnCreate(CreateContext& context);
    // One view from the context, filling the frame.
    virtual bool OnCreateClient(CreateContext& context);
    // A view made by the factory as a child of the frame, added to the
    // context's document and made the active view when there is none yet;
    // nullptr when the factory makes none. A frame that splits its client
    // makes each of its views with it and places them.
    View* CreateView(CreateContext& context, const std::function<View*()>& factory);
    // False keeps the frame open; the default asks the document.
    virtual bool OnClose();

    void closeEvent(QCloseEvent* event) override;

private:
    QMdiSubWindow* m_subWindow = nullptr;
    View* m_activeView = nullptr;
    DocTemplate* m_template = nullptr;
    AccelTable m_accel;
    int m_resourceId = 0;
    bool m_destroying = false;
};

} // namespace fw
