#include "ui/ProgressDialog.h"

#include "platform/WindowGeometry.h"
#include "platform/fw/App.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Sizes of the template in pixels (dialog units of 1.5 pixels).
constexpr int kDialogWidth = 280;
constexpr int kDialogHeight = 30;
const QRect kBarRect(6, 4, 268, 21);

class ProgressBar : public QFrame {
public:
    ProgressBar(ProgressDialog* owner)
        : QFrame(owner)
        , m_owner(owner)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        m_owner->DrawBar(painter);
    }

private:
    ProgressDialog* m_owner;
};

QWidget* MainWindow()
{
    if (fw::App* app = fw::App::Instance()) {
        if (QWidget* main = app->GetMainWnd()) {
            return main;
        }
    }
    return ApplicationMainWindow();
}

} // namespace

ProgressDialog::ProgressDialog(QWidget* parent)
    : fw::Dialog(IDD_PROGRESS, parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kDialogWidth, kDialogHeight);
    m_bar = new ProgressBar(this);
    m_bar->setGeometry(kBarRect);
    fw::SetControlId(m_bar, IDC_BAR);
}

ProgressDialog::~ProgressDialog() = default;

bool ProgressDialog::Create(int total, QWidget* parent)
{
    // A run of no steps still shows a full bar rather than dividing by zero.
    m_total = std::max(total, 1);
    m_cancelled = false;
    fw::Dialog::Create(parent);
    // Only the progress dialog takes input while it is shown.
    setWindowModality(Qt::ApplicationModal);
    if (QWidget* main = MainWindow()) {
        const QRect frame = WindowScreenRect(main);
        const int x = frame.left() + (frame.width() - width()) / 2;
        const int y = frame.top() + frame.height() - 2 * height();
        move(x, y);
    }
    return true;
}

void ProgressDialog::Show()
{
    m_position = 1;
    m_drawn = 0;
    m_cancelled = false;
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::Hide()
{
    hide();
}

void ProgressDialog::Step(int steps)
{
    const int before = m_drawn;
    m_drawn = std::min(m_position + std::max(steps, 1) - 1, m_total);
    // A step that changes neither the fill nor the percentage would paint
    // the same bar again: a long run paints only what moves.
    const int width = m_bar->rect().adjusted(2, 2, -2, -2).width();
    const auto shown = [this, width](int drawn) {
        return std::make_pair(int(double(drawn) / m_total * width), drawn * 100 / m_total);
    };
    if (before == 0 || shown(before) != shown(m_drawn)) {
        m_bar->repaint();
    }
    m_position = std::min(m_drawn + 1, m_total);
    if (isVisible()) {
        QCoreApplication::processEvents();
    }
}

QString ProgressDialog::BarText() const
{
    if (m_drawn == 0) {
        return QString();
    }
    return QStringLiteral("%1％").arg(m_drawn * 100 / m_total);
}

void ProgressDialog::DrawBar(QPainter& dc)
{
    if (m_drawn == 0) {
        return;
    }
    const QRect bar = m_bar->rect().adjusted(2, 2, -2, -2);
    const int filled = int(double(m_drawn) / m_total * bar.width());
    const QRect done(bar.left(), bar.top(), filled, bar.height());
    const QRect rest(bar.left() + filled, bar.top(), bar.width() - filled, bar.height());
    const QString text = BarText();
    const QFontMetrics metrics(dc.font());
    const int textX = bar.left() + bar.width() / 2 - 16;
    const int textY = std::max(bar.top(), bar.top() + (bar.height() - metrics.height()) / 2);
    const QRect textRect(textX, textY, bar.right() - textX + 1, metrics.height());
    const QPalette& palette = m_bar->palette();

    // The percentage is written over both parts, each in its own colours,
    // so it reads across the edge of the fill.
    dc.save();
    dc.setClipRect(done);
    dc.fillRect(done, m_barColour);
    dc.setPen(palette.color(QPalette::Base));
    dc.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
    dc.setClipRect(rest);
    dc.fillRect(rest, palette.color(QPalette::Base));
    dc.setPen(palette.color(QPalette::Text));
    dc.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
    dc.restore();
}

void ProgressDialog::OnCancel()
{
    m_cancelled = true;
    hide();
}
