#include "platform/fw/DialogFinish.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>

#include <optional>

namespace fw {

namespace {

// A control the focus can reach by Tab: not a label, not a window of its own.
bool TakesFocus(const QWidget* w)
{
    return w && !w->isWindow() && !qobject_cast<const QLabel*>(w) && (w->focusPolicy() & Qt::TabFocus);
}

QWidget* FirstFocusIn(QWidget* w)
{
    if (!w) {
        return nullptr;
    }
    if (TakesFocus(w)) {
        return w;
    }
    // A composite control: its first focusable part in focus order.
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if (!w->isAncestorOf(next)) {
            break;
        }
        if (TakesFocus(next)) {
            return next;
        }
    }
    return nullptr;
}

QWidget* FirstFocusIn(QLayoutItem* item);

QWidget* FirstFocusInLayout(QLayout* layout)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (QWidget* w = FirstFocusIn(layout->itemAt(i))) {
            return w;
        }
    }
    return nullptr;
}

QWidget* FirstFocusIn(QLayoutItem* item)
{
    if (!item) {
        return nullptr;
    }
    if (item->widget()) {
        return FirstFocusIn(item->widget());
    }
    return FirstFocusInLayout(item->layout());
}

QWidget* BuddyInLayout(QLayout* layout, int index)
{
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(index, &row, &role);
        if (role == QFormLayout::LabelRole) {
            return FirstFocusIn(form->itemAt(row, QFormLayout::FieldRole));
        }
        return nullptr;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Beside it first, then below it.
        for (int c = column + columnSpan; c < grid->columnCount(); ++c) {
            if (QWidget* w = FirstFocusIn(grid->itemAtPosition(row, c))) {
                return w;
            }
        }
        return FirstFocusIn(grid->itemAtPosition(row + rowSpan, column));
    }
    for (int i = index + 1; i < layout->count(); ++i) {
        if (QWidget* w = FirstFocusIn(layout->itemAt(i))) {
            return w;
        }
    }
    return nullptr;
}

} // namespace

bool HasMnemonicMark(const QString& text)
{
    static const QRegularExpression mark(QStringLiteral("^&[0-9A-Za-z]\\.|\\(&[0-9A-Za-z]\\)"));
    return mark.match(text).hasMatch();
}

QString WithoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

QWidget* MnemonicBuddyOf(QLabel& label, QWidget* within)
{
    QWidget* top = within ? within : label.window();
    const QList<QLayout*> layouts = top->findChildren<QLayout*>();
    for (QLayout* layout : layouts) {
        const int index = layout->indexOf(&label);
        if (index >= 0) {
            if (QWidget* w = BuddyInLayout(layout, index)) {
                return w;
            }
            break;
        }
    }
    for (QWidget* next = label.nextInFocusChain(); next && next != &label; next = next->nextInFocusChain()) {
        if (TakesFocus(next) && top->isAncestorOf(next)) {
            return next;
        }
    }
    return nullptr;
}

void BindMnemonicLabels(QWidget& window)
{
    // A view inside a frame binds within itself; a dialog of its own is left
    // to its own finish.
    QWidget* top = window.window();
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->buddy() || label->window() != top || !HasMnemonicMark(label->text())) {
            continue;
        }
        if (QWidget* buddy = MnemonicBuddyOf(*label, &window)) {
            label->setBuddy(buddy);
        } else {
            label->setText(WithoutMnemonic(label->text()));
        }
    }
}

int TitleWidthNeeded(const QDialog& dialog)
{
    // Looking the title font up asks the system's font configuration each
    // time: it is looked up once for the program's font, and each title is
    // measured once.
    struct Measured {
        QFont applicationFont;
        std::optional<QFontMetrics> title;
        QHash<QString, int> widths;
    };
    static Measured measured;
    const QFont applicationFont = QGuiApplication::font();
    if (!measured.title || !(measured.applicationFont == applicationFont)) {
        measured.applicationFont = applicationFont;
        measured.title.emplace(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        measured.widths.clear();
    }
    const QString text = dialog.windowTitle();
    auto width = measured.widths.constFind(text);
    if (width == measured.widths.constEnd()) {
        // Titles naming files or records vary without end.
        if (measured.widths.size() >= 512) {
            measured.widths.clear();
        }
        // The icon in front, the close box (and room to spare) behind.
        width = measured.widths.insert(text, measured.title->horizontalAdvance(text) + 2 * measured.title->height() + 96);
    }
    return *width;
}

void FinishDialog(QDialog& dialog)
{
    BindMnemonicLabels(dialog);
    const int needed = TitleWidthNeeded(dialog);
    if (dialog.minimumWidth() < needed && dialog.maximumWidth() >= needed) {
        dialog.setMinimumWidth(needed);
    }
}

} // namespace fw
