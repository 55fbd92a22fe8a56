/*
 * Keeps a bar docked at one side of a main window or floating, with a stored size for each kind of
 * state. m_dockSide holds the state and is 0 while floating; DockAt and FloatAt bring Qt's own
 * state in line with it, and moves by the user come back through OnTopLevelChanged and
 * OnDockLocationChanged. DockAt and FloatAt first capture the old size, then move the bar under
 * m_layoutGuard, refresh the caption and apply the new size. The guard silences the signal
 * handlers and stops a half-finished layout from being measured. The nested caption widget paints
 * the grip and places the buttons according to the same state.
 */
#include "ui/CLxBar.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CLxButton.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A number other than the four sides, 0 included, gives NoDockWidgetArea, which DockAt takes as a
// request to float.
Qt::DockWidgetArea AreaOfSide(int side)
{
    switch (side) {
    case fw::AFX_IDW_DOCKBAR_TOP: return Qt::TopDockWidgetArea;
    case fw::AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case fw::AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    case fw::AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    default: return Qt::NoDockWidgetArea;
    }
}

// The inverse of AreaOfSide. An area that is no side gives 0, which OnDockLocationChanged ignores.
int SideOfArea(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::TopDockWidgetArea: return fw::AFX_IDW_DOCKBAR_TOP;
    case Qt::LeftDockWidgetArea: return fw::AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea: return fw::AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea: return fw::AFX_IDW_DOCKBAR_BOTTOM;
    default: return 0;
    }
}

// A grip line: highlight above and left, shadow below and right.
void GripLine(QPainter& painter, const QRect& r, const QPalette& pal)
{
    // The light lines stop one pixel short, so the top-right and bottom-left corners belong to the
    // shadow.
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// The order matters to Create, which takes the first match: bits 0xC000 (right and bottom) dock
// the bar at the bottom.
const struct {
    unsigned bit;
    int side;
} kAlignOrder[] = {{CLxBar::CBRS_ALIGN_TOP, fw::AFX_IDW_DOCKBAR_TOP},
                   {CLxBar::CBRS_ALIGN_BOTTOM, fw::AFX_IDW_DOCKBAR_BOTTOM},
                   {CLxBar::CBRS_ALIGN_LEFT, fw::AFX_IDW_DOCKBAR_LEFT},
                   {CLxBar::CBRS_ALIGN_RIGHT, fw::AFX_IDW_DOCKBAR_RIGHT}};

} // namespace

// The bar's caption: the grip lines and the two buttons while docked (beside
// the bar when it is docked at the top or bottom, above it at the left or
// right), the title while floating. Presses and drags are left to the dock
// widget, which moves the bar; a double click toggles docking.
class CLxBar::Caption : public QWidget {
public:
    explicit Caption(CLxBar* bar)
        : QWidget(bar)
        , m_bar(bar)
    {
    }

    QSize sizeHint() const override
    {
        if (m_bar->IsFloating()) {
            return QSize(fontMetrics().height() + 6, fontMetrics().height() + 6);
        }
        // Square, because the dock widget takes the width from a vertical title bar and the height
        // from a horizontal one.
        return QSize(18, 18);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    void PlaceButtons()
    {
        CLxButton* hide = m_bar->m_hideButton;
        CLxButton* minimize = m_bar->m_minimizeButton;
        // There are no buttons when caption buttons were off at Create, and none yet while Create
        // is still building the caption.
        if (!hide || !minimize) {
            return;
        }
        if (m_bar->IsFloating()) {
            hide->hide();
            minimize->hide();
            return;
        }
        QRect first;
        QRect second;
        if (m_bar->IsHorzDocked()) {
            // Hide sits on top at y 3 to 14, minimise below it at y 17 to 28.
            first = QRect(2, 3, 12, 12);
            second = first.translated(0, 14);
            minimize->SetIcon(m_bar->m_buttonImages.value(2), 13, 13);
        } else {
            // Measured from the right edge, with minimise to the left of hide: in a caption 200
            // wide, minimise starts at x 169 and hide at x 183.
            first = QRect(width() - 31, 3, 12, 12);
            second = first;
            first.translate(14, 0);
            minimize->SetIcon(m_bar->m_buttonImages.value(1), 13, 13);
        }
        hide->setGeometry(first);
        minimize->setGeometry(second);
        hide->show();
        minimize->show();
        update();
    }

protected:
    // While docked at the left or right the button positions depend on the width, so they are
    // placed again on a resize.
    void resizeEvent(QResizeEvent*) override { PlaceButtons(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPalette& pal = palette();
        painter.fillRect(rect(), pal.color(QPalette::Button));
        if (m_bar->IsFloating()) {
            painter.setPen(pal.color(QPalette::ButtonText));
            painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, m_bar->windowTitle());
            return;
        }
        if (!m_bar->m_gripper) {
            return;
        }
        const bool buttons = m_bar->m_captionButtons;
        if (m_bar->IsHorzDocked()) {
            const QRect r = rect().adjusted(3, 3, -3, -3);
            // With buttons the grip starts below them: r.top() is 3, so the lines begin at y 33
            // while the lower button ends at y 28. The second line is four pixels to the right.
            const QRect line(QPoint(r.left() + 1, r.top() + (buttons ? 30 : 1)), QPoint(r.left() + 3, r.bottom() - 1));
            GripLine(painter, line, pal);
            GripLine(painter, line.translated(4, 0), pal);
        } else {
            const QRect r = rect().adjusted(4, 4, -4, -4);
            // With buttons the lines stop before them: in a caption 200 wide r.right() is 195, so
            // they end at x 165 and the minimise button starts at x 169.
            const QRect line(QPoint(r.left(), r.top() + 2), QPoint(r.right() - (buttons ? 30 : 2), r.top() + 4));
            GripLine(painter, line, pal);
            GripLine(painter, line.translated(0, 4), pal);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            // Accepted so that the event does not reach the dock widget, whose own double-click
            // handling would change the floating state as well.
            event->accept();
            m_bar->ToggleDocking();
            return;
        }
        QWidget::mouseDoubleClickEvent(event);
    }

private:
    CLxBar* m_bar;
};

CLxBar::CLxBar(QWidget* parent)
    : QDockWidget(parent)
{
    setMinimumSize(kMinimumSize, kMinimumSize);
    // Not closable through Qt; hiding goes through the ID_BAR_HIDE command instead.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    MapCommand(ID_BAR_HIDE, [this] { hide(); });
    MapCommand(ID_BAR_MINIMIZE, [this] { ToggleDocking(); });
    connect(this, &QDockWidget::topLevelChanged, this, &CLxBar::OnTopLevelChanged);
    connect(this, &QDockWidget::dockLocationChanged, this, &CLxBar::OnDockLocationChanged);
}

CLxBar::~CLxBar() = default;

bool CLxBar::Create(QMainWindow* parent, int id, const QString& title, int width, int height, unsigned style)
{
    if (!parent) {
        return false;
    }
    m_frame = parent;
    // The mask drops WS_VISIBLE, so the visibility below is read from the unmasked style. A style
    // of 0x10002000 leaves 0x2000 here, docks at the top and shows the bar.
    m_barStyle = style & CBRS_ALL;
    setParent(parent);
    fw::SetControlId(this, id);
    setObjectName(QStringLiteral("LxBar%1").arg(id));
    setWindowTitle(title);
    m_horzSize = m_vertSize = m_floatSize = QSize(width, height);

    int firstSide = fw::AFX_IDW_DOCKBAR_LEFT;
    for (const auto& o : kAlignOrder) {
        if (m_barStyle & o.bit) {
            firstSide = o.side;
            break;
        }
    }

    m_caption = new Caption(this);
    // The flag is read once, here; changing it after Create neither adds nor removes buttons.
    if (m_captionButtons) {
        m_hideButton = new CLxButton(m_caption);
        m_minimizeButton = new CLxButton(m_caption);
        m_hideButton->SetFlat(false);
        m_minimizeButton->SetFlat(false);
        m_hideButton->SetIcon(m_buttonImages.value(0), 13, 13);
        m_hideButton->setToolTip(QStringLiteral("Hide Docked Window"));
        m_minimizeButton->setToolTip(QStringLiteral("Minimize Docked Window"));
        // The buttons send commands rather than calling the bar directly, so a click takes the
        // same route as the command itself.
        connect(m_hideButton, &QPushButton::clicked, this, [this] { fw::ExecuteCommand(this, ID_BAR_HIDE); });
        connect(m_minimizeButton, &QPushButton::clicked, this, [this] { fw::ExecuteCommand(this, ID_BAR_MINIMIZE); });
    }
    // The caption has to be in place before DockAt, which lays it out for the first side through
    // UpdateCaption.
    setTitleBarWidget(m_caption);
    DockAt(firstSide);
    setVisible(style & WS_VISIBLE);
    return true;
}

// Replaces the earlier set of sides rather than adding to it; with no alignment bit set, no side
// is allowed.
void CLxBar::EnableDocking(unsigned alignBits)
{
    Qt::DockWidgetAreas areas;
    for (const auto& o : kAlignOrder) {
        if (alignBits & o.bit) {
            areas |= AreaOfSide(o.side);
        }
    }
    setAllowedAreas(areas);
}

// Goes by m_dockSide, unlike Qt's isFloating(). The two can differ while a move is under way, and
// this one is also true before the bar was first docked.
bool CLxBar::IsFloating() const
{
    return !IsHorzDocked() && !IsVertDocked();
}

bool CLxBar::IsHorzDocked() const
{
    return m_dockSide == fw::AFX_IDW_DOCKBAR_TOP || m_dockSide == fw::AFX_IDW_DOCKBAR_BOTTOM;
}

bool CLxBar::IsVertDocked() const
{
    return m_dockSide == fw::AFX_IDW_DOCKBAR_LEFT || m_dockSide == fw::AFX_IDW_DOCKBAR_RIGHT;
}

// Tells whether the widget's present size means anything: not while hidden, not while the frame is
// hidden, and not while the bar is being rearranged under the guard.
bool CLxBar::IsLive() const
{
    return isVisible() && !m_layoutGuard && (!m_frame || m_frame->isVisible());
}

QSize CLxBar::LiveSize() const
{
    return size();
}

// Only the height is live, since the dock area sets the width. With 200 x 100 stored and the bar
// pulled to 150 high at the top, this gives 200 x 150.
QSize CLxBar::HorzSize() const
{
    if (IsHorzDocked() && IsLive()) {
        return QSize(m_horzSize.width(), LiveSize().height());
    }
    return m_horzSize;
}

QSize CLxBar::VertSize() const
{
    if (IsVertDocked() && IsLive()) {
        return QSize(LiveSize().width(), m_vertSize.height());
    }
    return m_vertSize;
}

// Both the bar's state and Qt's must say floating, otherwise the live size would still be that of
// a docked bar.
QSize CLxBar::FloatSize() const
{
    if (IsFloating() && isFloating() && IsLive()) {
        return LiveSize();
    }
    return m_floatSize;
}

// Stores the live size under the state m_dockSide names, so it has to run before m_dockSide
// changes. Docked, it updates just the dimension the user can pull, to no less than 32; floating,
// it also keeps the position for the next FloatAt.
void CLxBar::CaptureSize()
{
    if (!IsLive()) {
        return;
    }
    if (IsHorzDocked()) {
        m_horzSize.setHeight(std::max(LiveSize().height(), kMinimumSize));
    } else if (IsVertDocked()) {
        m_vertSize.setWidth(std::max(LiveSize().width(), kMinimumSize));
    } else if (isFloating()) {
        m_floatSize = LiveSize();
        m_floatPos = pos();
        m_hasFloatPos = true;
    }
}

void CLxBar::ApplySize()
{
    if (!m_frame) {
        return;
    }
    // Saved and put back rather than cleared, so that a call made while the guard is already set
    // leaves it set.
    const bool previous = m_layoutGuard;
    m_layoutGuard = true;
    if (IsVertDocked()) {
        m_frame->resizeDocks({this}, {std::max(m_vertSize.width(), kMinimumSize)}, Qt::Horizontal);
    } else if (IsHorzDocked()) {
        m_frame->resizeDocks({this}, {std::max(m_horzSize.height(), kMinimumSize)}, Qt::Vertical);
    } else if (isFloating()) {
        resize(m_floatSize.expandedTo(QSize(kMinimumSize, kMinimumSize)));
    }
    // Carries out the pending layout now, while the guard still holds.
    if (m_frame->layout()) {
        m_frame->layout()->activate();
    }
    m_layoutGuard = previous;
}

void CLxBar::DockAt(int dockBarId)
{
    const Qt::DockWidgetArea area = AreaOfSide(dockBarId);
    if (area == Qt::NoDockWidgetArea || !m_frame) {
        // Floats where it last floated, or at its present place on the screen if it never did.
        FloatAt(m_hasFloatPos ? m_floatPos : mapToGlobal(QPoint(0, 0)));
        return;
    }
    CaptureSize();
    // setFloating and addDockWidget emit the signals this class listens to; with the guard set,
    // the handlers do not act on the intermediate states.
    m_layoutGuard = true;
    if (isFloating()) {
        setFloating(false);
    }
    m_frame->addDockWidget(area, this);
    m_dockSide = dockBarId;
    m_lastDockSide = dockBarId;
    m_layoutGuard = false;
    UpdateCaption();
    ApplySize();
}

void CLxBar::FloatAt(QPoint globalPos)
{
    CaptureSize();
    m_layoutGuard = true;
    // Remembers the side for ToggleDocking. A bar that already floats keeps the side remembered
    // before.
    if (m_dockSide != 0) {
        m_lastDockSide = m_dockSide;
    }
    m_dockSide = 0;
    setFloating(true);
    // Moved after setFloating, because only as a window of its own does the bar take a position in
    // screen coordinates.
    move(globalPos);
    m_floatPos = globalPos;
    m_hasFloatPos = true;
    m_layoutGuard = false;
    UpdateCaption();
    ApplySize();
}

// A bar docked at the right (59421) floats on the first call and returns to the right on the
// second. One that has never been docked goes to the left.
void CLxBar::ToggleDocking()
{
    if (IsFloating()) {
        DockAt(m_lastDockSide != 0 ? m_lastDockSide : int(fw::AFX_IDW_DOCKBAR_LEFT));
    } else {
        FloatAt(m_hasFloatPos ? m_floatPos : mapToGlobal(QPoint(0, 0)));
    }
}

void CLxBar::OnTopLevelChanged(bool floating)
{
    if (m_layoutGuard) {
        return;
    }
    // The user dragged the bar out of its dock or into one.
    if (floating) {
        // m_dockSide still names the old side here, so the size is stored for that side.
        CaptureSize();
        if (m_dockSide != 0) {
            m_lastDockSide = m_dockSide;
        }
        m_dockSide = 0;
        UpdateCaption();
    } else if (m_frame) {
        OnDockLocationChanged(m_frame->dockWidgetArea(this));
    }
}

void CLxBar::OnDockLocationChanged(Qt::DockWidgetArea area)
{
    if (m_layoutGuard || isFloating()) {
        return;
    }
    const int side = SideOfArea(area);
    // Both signals can report the same docking; the second report finds the side already set and
    // stops here.
    if (side == 0 || side == m_dockSide) {
        return;
    }
    m_dockSide = side;
    m_lastDockSide = side;
    UpdateCaption();
    // Qt is still placing the bar; its size follows once that is done.
    QMetaObject::invokeMethod(this, [this] { ApplySize(); }, Qt::QueuedConnection);
}

// Has to run after m_dockSide changes: the title bar's direction, the caption's size hint, the
// button places and the minimise icon all depend on it.
void CLxBar::UpdateCaption()
{
    QDockWidget::DockWidgetFeatures f = features();
    f.setFlag(QDockWidget::DockWidgetVerticalTitleBar, IsHorzDocked());
    setFeatures(f);
    if (m_caption) {
        m_caption->updateGeometry();
        m_caption->PlaceButtons();
        m_caption->update();
    }
}

// A list that is too short gives null icons, as value() does not fail on a missing index. The
// minimise icon is chosen by side in PlaceButtons; a floating bar gets it when it docks. Before
// Create the images are just stored.
QList<QIcon> CLxBar::SetButtonImages(const QList<QIcon>& images)
{
    QList<QIcon> previous = m_buttonImages;
    m_buttonImages = images;
    if (m_hideButton) {
        m_hideButton->SetIcon(m_buttonImages.value(0), 13, 13);
    }
    if (m_caption) {
        m_caption->PlaceButtons();
    }
    return previous;
}

// Does nothing without a menu id, or when the resource or its first submenu cannot be had.
void CLxBar::OnContextMenu(QPoint globalPos, bool fromKeyboard)
{
    if (m_contextMenuId == 0) {
        return;
    }
    fw::MenuPtr menu = fw::Menu::Load(m_contextMenuId);
    fw::MenuPtr popup = menu ? menu->GetSubMenu(0) : nullptr;
    if (!popup) {
        return;
    }
    if (fromKeyboard) {
        // The content widget's corner stands for the client area, so the menu opens clear of the
        // caption; without a content widget the bar's own corner is used.
        const QPoint client = widget() ? widget()->geometry().topLeft() : QPoint(0, 0);
        globalPos = mapToGlobal(client + QPoint(5, 5));
    }
    // Its commands go to the frame.
    fw::TrackPopupMenu(*popup, globalPos, dynamic_cast<fw::CmdTarget*>(m_frame.data()));
}

// Without a menu of its own the bar leaves the event to Qt's default handling.
void CLxBar::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_contextMenuId == 0) {
        QDockWidget::contextMenuEvent(event);
        return;
    }
    event->accept();
    OnContextMenu(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}
