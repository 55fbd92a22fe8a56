#pragma once
// A dockable bar of the main window: docks at any side, floats, keeps one
// size per state (its height docked at the top or bottom, its width docked at
// the left or right, its whole size floating), and carries two caption
// buttons: hide (43020) and minimise, which floats a docked bar and docks a
// floating one again (43021).
#include "platform/fw/CmdTarget.h"

#include <QDockWidget>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSize>

class CLxButton;
class QMainWindow;

class CLxBar : public QDockWidget, public fw::CmdTarget {
    Q_OBJECT
public:
    // Style bits that Create takes.
    enum : unsigned {
        CBRS_ALIGN_LEFT = 0x1000,
        CBRS_ALIGN_TOP = 0x2000,
        CBRS_ALIGN_RIGHT = 0x4000,
        CBRS_ALIGN_BOTTOM = 0x8000,
        CBRS_ALIGN_ANY = 0xF000,
        CBRS_ALL = 0x0040FFFF,
        WS_VISIBLE = 0x10000000,
        WS_CHILD = 0x40000000,
    };

    explicit CLxBar(QWidget* parent = nullptr);
    ~CLxBar() override;

    // Creates the bar in the main window with all three sizes set to
    // (width, height), docked at the first side its alignment bits name
    // (top, bottom, left, right; the left without any), shown when the style
    // holds WS_VISIBLE.
    virtual bool Create(QMainWindow* parent, int id, const QString& title, int width, int height, unsigned style);
    // The sides the bar may be docked at, as alignment bits (every side
    // until this is called).
    void EnableDocking(unsigned alignBits);
    // Neither horizontally nor vertically docked.
    virtual bool IsFloating() const;
    bool IsHorzDocked() const;
    bool IsVertDocked() const;
    // The dock bar that holds the bar (59419 top, 59420 left, 59421 right,
    // 59422 bottom), 0 while floating.
    int GetDockSide() const { return m_dockSide; }
    // Docks at the side given by its dock-bar number (any other number
    // floats the bar), with the size the bar keeps for that side.
    void DockAt(int dockBarId);
    void FloatAt(QPoint globalPos);
    // Docked bars float, floating bars dock again where they were.
    void ToggleDocking();

    // Icon 0 for the hide button; 1 and 2 for the minimise button docked at
    // the left or right, respectively the top or bottom.
    QList<QIcon> SetButtonImages(const QList<QIcon>& images);
    // The menu resource shown on a right click; 0 for none.
    void SetContextMenuId(int menuId) { m_contextMenuId = menuId; }
    int ContextMenuId() const { return m_contextMenuId; }
    // Before Create.
    void SetGripper(bool on) { m_gripper = on; }
    bool HasGripper() const { return m_gripper; }
    void SetCaptionButtons(bool on) { m_captionButtons = on; }
    bool HasCaptionButtons() const { return m_captionButtons; }
    unsigned BarStyle() const { return m_barStyle; }

    // The sizes, live for the state the bar is in.
    static constexpr int kMinimumSize = 32;
    QSize HorzSize() const;
    QSize VertSize() const;
    QSize FloatSize() const;
    void SetHorzSize(QSize size) { m_horzSize = size; }
    void SetVertSize(QSize size) { m_vertSize = size; }
    void SetFloatSize(QSize size) { m_floatSize = size; }
    // Gives the current state its stored size again.
    void ApplySize();

    CLxButton* HideButton() const { return m_hideButton; }
    CLxButton* MinimizeButton() const { return m_minimizeButton; }

    // The context menu at a screen point; from the keyboard it opens 5 pixels
    // inside the top-left corner of the bar's client area.
    void OnContextMenu(QPoint globalPos, bool fromKeyboard);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Caption;
    friend class Caption;

    void OnTopLevelChanged(bool floating);
    void OnDockLocationChanged(Qt::DockWidgetArea area);
    void CaptureSize();
    void UpdateCaption();
    QSize LiveSize() const;
    bool IsLive() const;

    QPointer<QMainWindow> m_frame;
    Caption* m_caption = nullptr;
    CLxButton* m_hideButton = nullptr;
    CLxButton* m_minimizeButton = nullptr;
    QList<QIcon> m_buttonImages;
    unsigned m_barStyle = 0;
    bool m_layoutGuard = false;
    bool m_gripper = true;
    bool m_captionButtons = true;
    int m_contextMenuId = 0;
    int m_dockSide = 0;
    int m_lastDockSide = 0;
    QSize m_horzSize{200, 200};
    QSize m_vertSize{200, 200};
    QSize m_floatSize{200, 200};
    QPoint m_floatPos;
    bool m_hasFloatPos = false;
};
