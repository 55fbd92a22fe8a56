#pragma once
// What a widget shows as text: its painting recorded through a paint device
// of the tests (QWidget::render), one entry per text drawn, with the part of
// it that the painter's clip lets through.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

namespace lxtest {

struct DrawnText {
    QString text;      // as drawn (an item view's elided text with its "…")
    QRectF box;        // where it was drawn, in the widget's coordinates
    QString visible;   // the characters that lie wholly inside the clip
};

// The texts a widget paints, in painting order; children included.
QList<DrawnText> DrawnTexts(QWidget* widget);
// The visible parts alone.
QStringList VisibleTexts(QWidget* widget);

} // namespace lxtest
