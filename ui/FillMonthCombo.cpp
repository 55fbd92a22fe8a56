/*
 * Fills a combo box with month entries and makes a plain down arrow open its list, through an
 * event filter that SetExtendedUI installs once per box.
 */
#include "ui/FillMonthCombo.h"

#include <QComboBox>
#include <QKeyEvent>

namespace {

class ExtendedUI : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* box = qobject_cast<QComboBox*>(watched);
            if (box && key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
                box->showPopup();
                // Swallows the key, so that the box does not also step to the next entry.
                return true;
            }
        }
        return false;
    }
};

} // namespace

void SetExtendedUI(QComboBox* box)
{
    // The property marks a box already served, so refilling it adds no second filter; the box owns
    // the filter and deletes it.
    if (!box->property("lxExtendedUI").toBool()) {
        box->setProperty("lxExtendedUI", true);
        box->installEventFilter(new ExtendedUI(box));
    }
}

void FillMonthCombo(QComboBox* box, bool blankFirst)
{
    SetExtendedUI(box);
    box->clear();
    if (blankFirst) {
        box->addItem(QString());
    }
    for (int month = 1; month <= 12; ++month) {
        box->addItem(QStringLiteral("%1 月").arg(month, 2, 10, QLatin1Char('0')));
    }
}
