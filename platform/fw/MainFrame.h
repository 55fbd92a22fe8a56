#pragma once
// The multiple-document main window: MDI client, menu bar shown from the
// menu model, accelerators, and the routing of commands from the active
// document window through the frame to the application.
#include "platform/fw/AccelTable.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Menu.h"

#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace fw {

class ChildFrame;

class MainFrame : public QMainWindow, public CmdTarget {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    // Takes the menu, accelerators and title of the resource and creates the
    // frame (OnCreate). False when the creation fails.
    bool LoadFrame(int resourceId);
    int ResourceId() const { return m_resourceId; }

    // Active document window (its view, document and template), then this
    // frame, then the application.
    bool OnCmdMsg(int id, CmdKind kind, CmdUI* ui) override;

    QMdiArea* MdiArea() const { return m_mdiArea; }
    ChildFrame* MDIGetActive() const;
    QList<ChildFrame*> ChildFrames() const;

    // The menu the bar shows: the active document's template menu, or the
    // frame's own while no document window is active.
    MenuPtr GetMenu() const { return m_shownMenu; }
    MenuPtr DefaultMenu() const { return m_defaultMenu; }
    void SetMenu(MenuPtr menu);
    void DrawMenuBar();
    AccelTable& Accelerators() { return m_accel; }

    QString FrameTitle() const { return m_title; }
    void SetFrameTitle(const QString& title);
    virtual void OnUpdateFrameTitle(bool addToTitle);
    // The framework's part of a title update: the base text, then (when
    // asked) the active document's title.
    void SetFrameTitleText(const QString& base, bool addToTitle);

    // Key presses aimed at this window go here before the focused control:
    // the active document window's accelerators, then the frame's. True when
    // the key was taken (also when its command is disabled and dropped).
    virtual bool PreTranslateKey(QKeyEvent* event);

    // Gives the command buttons of the visible toolbars their routed states.
    void UpdateControlBars();

    // Called when the active document window changes.
    void OnMDIActivate();

    // The window commands: cascade, tile, icons lined up along the bottom,
    // and a document window chosen from the list.
    void MDICascade();
    void MDITile();
    void MDIIconArrange();
    void MDIActivateNumber(int index);

protected:
    // The framework's creation: the client (OnCreateClient). 0, or -1 to fail.
    virtual int OnCreate();
    virtual bool OnCreateClient();
    // False keeps the frame open; the default asks the documents to save
    // and closes them.
    virtual bool OnClose();

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Appends the window list to the popup of the window commands.
    void AddWindowList(QMenu* popup);

    int m_resourceId = 0;
    QMdiArea* m_mdiArea = nullptr;
    MenuPtr m_defaultMenu;
    MenuPtr m_shownMenu;
    AccelTable m_accel;
    QString m_title;
};

} // namespace fw
