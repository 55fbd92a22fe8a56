/*
 * Renders a widget into a paint device that keeps no pixels, only the text items painted on it.
 * DrawnTexts makes a device of the widget's size, and QWidget::render paints through its engine,
 * which adds one entry to its list for each text item. Each entry holds the text, its mapped box
 * and the characters that fit the clip in force at that moment. VisibleTexts runs the same
 * rendering and drops the entries with no visible character.
 */
#include "tests/common/DrawnTexts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>

namespace lxtest {
namespace {

class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating transforms, so text arrives in logical
    // coordinates and drawTextItem maps it itself.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        QPainter* p = painter();
        const QTransform toWidget = p->transform();
        const QFontMetricsF metrics(item.font());
        DrawnText drawn;
        drawn.text = item.text();
        // The point given is on the baseline, so the top lies one ascent above it: y 20, ascent 12
        // and descent 3 give a box from 8 to 23.
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        drawn.box = toWidget.mapRect(logical);
        QRectF clip = p->hasClipping() ? toWidget.mapRect(p->clipBoundingRect()) : QRectF(drawn.box);
        if (!p->hasClipping()) {
            // Without clipping the box grown by one stands in for the clip, so rounding in the
            // summed advances seldom drops a last character.
            clip = drawn.box.adjusted(-1, -1, 1, 1);
        }
        // The characters whose advance ends inside the clip, left to right.
        qreal x = drawn.box.left();
        // Advances are logical while x runs in mapped units: a width of 40 mapped to 80 gives 2. A
        // text of no width takes 1 to avoid dividing by zero.
        const qreal scale = logical.width() > 0 ? drawn.box.width() / logical.width() : 1;
        for (const QChar c : drawn.text) {
            const qreal right = x + metrics.horizontalAdvance(c) * scale;
            // Sideways a character must fit whole, within a small tolerance: with the clip's right
            // edge at 100, one ending at 100.8 counts and one at 101.5 does not. Vertically any
            // overlap is enough.
            if (x >= clip.left() - 0.5 && right <= clip.right() + 1.0 && drawn.box.top() < clip.bottom() &&
                drawn.box.bottom() > clip.top()) {
                drawn.visible += c;
            }
            // Dropped characters move x too, or the later ones would be measured too far left.
            x = right;
        }
        texts.append(drawn);
    }

    QList<DrawnText> texts;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QSize& size) : m_size(size) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<DrawnText> Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Millimetres at 96 dots per inch in whole numbers: 960 pixels give 254.
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const yet must hand out an engine that records.
    mutable RecordingEngine m_engine;
};

} // namespace

QList<DrawnText> DrawnTexts(QWidget* widget)
{
    RecordingDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return device.Texts();
}

QStringList VisibleTexts(QWidget* widget)
{
    QStringList out;
    for (const DrawnText& drawn : DrawnTexts(widget)) {
        if (!drawn.visible.isEmpty()) {
            out << drawn.visible;
        }
    }
    return out;
}

} // namespace lxtest
