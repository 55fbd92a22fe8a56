/*
 * Lets the user pick one of sixteen colours from a popup window and reports the pick through
 * IsChosen and GetColour. The swatch area holds no state of its own: it asks the popup for
 * rectangles, hit tests and the highlighted index, and hands mouse moves to Highlight and left
 * clicks to Choose. Both Choose and the keep button end with IDOK, so a caller must test IsChosen
 * before it uses the colour.
 */
#include "ui/ColourPickerPopup.h"

#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// COLORREF keeps red in the low byte and blue in the third, so 0x0000FF is red and 0xFF0000 blue.
// The index also fixes the swatch's place and its label, so a new order must be made in kLabels as
// well.
const COLORREF ColourPickerPopup::kColours[kColourCount] = {
    0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0, 0x000080, 0x0000FF, 0x008080, 0x00FFFF,
    0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
};

const char16_t* const ColourPickerPopup::kLabels[kColourCount] = {
    u"黑色", u"白色", u"深灰", u"灰色", u"紫色", u"红色", u"深黄", u"黄色",
    u"绿色", u"鲜绿", u"青色", u"蓝绿", u"深蓝", u"蓝色", u"深红", u"粉红",
};

class ColourSwatchArea : public QWidget {
public:
    explicit ColourSwatchArea(ColourPickerPopup* popup)
        : QWidget(popup), m_popup(popup)
    {
        // Without tracking, Qt sends move events only while a button is held, and the highlight
        // would not follow the pointer.
        setMouseTracking(true);
        setFixedSize(232, 180);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor inactive = palette().color(QPalette::Inactive, QPalette::Window).darker(130);
        const int q = width() / 4;
        for (int i = 0; i < ColourPickerPopup::kColourCount; ++i) {
            const QRect r = m_popup->SwatchRect(i);
            painter.fillRect(r.adjusted(1, 1, -1, -1), ColorFromRef(ColourPickerPopup::kColours[i]));
            QPen pen(i == m_popup->HighlightedIndex() ? QColor(Qt::black) : inactive);
            pen.setWidth(2);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on its line, so insetting the frame by 1 keeps the
            // whole stroke inside the swatch.
            painter.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
            const QRect label(r.right() + 4, r.top(), q - 4, r.height());
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf16(ColourPickerPopup::kLabels[i]));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int index = m_popup->SwatchAt(event->position().toPoint());
        // Over a label or a gap the last highlight stays.
        if (index >= 0) {
            m_popup->Highlight(index);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            const int index = m_popup->SwatchAt(event->position().toPoint());
            if (index >= 0) {
                m_popup->Choose(index);
            }
        }
    }

private:
    ColourPickerPopup* m_popup;
};

ColourPickerPopup::ColourPickerPopup(int current, int x, int y, int ownerHeight, QWidget* parent)
    : fw::Dialog(IDD_COLOUR_PICKER, parent)
    , m_current(current)
    , m_x(x)
    , m_y(y)
    , m_ownerHeight(ownerHeight)
{
    setWindowFlags(Qt::Popup);
    m_area = new ColourSwatchArea(this);
    fw::SetControlId(m_area, IDC_SWATCHES);
    QPushButton* keep = MakeButton(IDC_KEEP, QStringLiteral("保持原状"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消选择"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_area);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(keep);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    MapCommand(IDC_KEEP, [this] {
        m_chosen = false;
        EndDialog(fw::IDOK);
    });
}

ColourPickerPopup::~ColourPickerPopup() = default;

bool ColourPickerPopup::OnInitDialog()
{
    fw::Dialog::OnInitDialog();
    m_highlight = -1;
    for (int i = 0; i < kColourCount; ++i) {
        if (m_current >= 0 && COLORREF(m_current) == kColours[i]) {
            m_highlight = i;
            break;
        }
    }
    // The size must be settled before height() is used below.
    adjustSize();
    int y = m_y;
    const QScreen* screen = QGuiApplication::screenAt(QPoint(m_x, m_y));
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen && y + height() > screen->geometry().bottom()) {
        // With an owner height of 24 and a popup 220 high, y = 1000 becomes 1000 - (30 + 220) =
        // 750. The popup then ends at 970, 6 pixels above a swatch that spans 976 to 1000.
        y -= m_ownerHeight * 5 / 4 + height();
    }
    move(m_x, y);
    return true;
}

QRect ColourPickerPopup::SwatchRect(int index) const
{
    // In the 232 by 180 area inner is 228 by 172, so h = 21 and q = 57. Swatch 0 spans x 4 to 59
    // and y 2 to 22; swatch 8 starts at x 117 in the same row.
    const QRect inner = m_area->rect().adjusted(2, 4, -2, -4);
    const int h = inner.height() / 8;
    const int q = inner.width() / 4;
    const int row = index % 8;
    const int top = 2 + row * h;
    const int left = index < 8 ? 4 : 2 * q + 3;
    const int right = index < 8 ? q + 3 : 3 * q + 1;
    return QRect(QPoint(left, top), QPoint(right - 1, top + h - 1));
}

int ColourPickerPopup::SwatchAt(const QPoint& pos) const
{
    for (int i = 0; i < kColourCount; ++i) {
        if (SwatchRect(i).contains(pos)) {
            return i;
        }
    }
    return -1;
}

void ColourPickerPopup::Highlight(int index)
{
    if (index != m_highlight) {
        m_highlight = index;
        m_area->update();
    }
}

void ColourPickerPopup::Choose(int index)
{
    m_colour = kColours[index];
    m_chosen = true;
    EndDialog(fw::IDOK);
}
