#pragma once
// The program's one main window: the document area with its background
// picture, the toolbar, the status bar with the operator, and the template
// box with one tab per module. Its title names the product, version, unit
// and year file; closing it stores the template box's layout and tab.
#include "platform/fw/MainFrame.h"

class CLxTemplateBox;
class CMdiClient;
class QLabel;
class QToolBar;

// Document windows that carry their own bars hide the main window's toolbar
// and status bar (and, with templateBox, the template box) while the first
// of them opens ...
void HideMainFrameBars(bool templateBox);
// ... and show them again, with the template box on its module's tab and
// focus, once the last document window has closed.
void RestoreMainFrameBarsAfterLastDocument();

class CLxMainFrm : public fw::MainFrame {
    Q_OBJECT
public:
    CLxMainFrm();
    ~CLxMainFrm() override;

    CLxTemplateBox* TemplateBox() const { return m_templateBox; }
    QToolBar* ToolBar() const { return m_toolBar; }
    // The document area's background; nullptr while none is shown.
    CMdiClient* MdiClient() const { return m_mdiClient; }
    QLabel* OperatorPane() const { return m_operatorPane; }

    // "product(version)：unit(year file)", the active document's title, and
    // the operator in the status bar.
    void OnUpdateFrameTitle(bool addToTitle) override;

    // Docks and sizes the template box as stored at the last close (defaults
    // 250 x 150 at the left); a stored size outside the middle two thirds
    // of the window gives the defaults.
    void RestoreTemplateBoxLayout();

    // Command 43022: a picture file chosen by the user becomes the main
    // window's background (kept in his data folder) and is shown at once.
    void OnChangeBackground();

    // The context menu "查看" at a screen point inside the frame.
    void ShowContextMenu(const QPoint& globalPos);

protected:
    int OnCreate() override;
    bool OnCreateClient() override;
    bool OnClose() override;

    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool CreateStatusBar();
    bool CreateToolBar();
    bool CreateTemplateBox();
    CMdiClient* AttachMdiClient();
    void StoreTemplateBoxLayout();

    CLxTemplateBox* m_templateBox = nullptr;
    // The layout last restored (side, width, height) and where the box stood
    // just after it (side, floating, size): a restore that would change
    // nothing leaves the window as it is.
    struct BoxLayout {
        int side = -1;
        int width = 0;
        int height = 0;
        int placedSide = -1;
        bool floating = false;
        int placedWidth = 0;
        int placedHeight = 0;
        bool operator==(const BoxLayout&) const = default;
    };
    BoxLayout m_restoredBox;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_operatorPane = nullptr;
    CMdiClient* m_mdiClient = nullptr;
};
