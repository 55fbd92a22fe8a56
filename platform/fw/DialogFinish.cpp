/*
 * Gives a dialog or view page its shared keyboard behaviour and checks its text fields against
 * their limits. FinishDialog() ties marked labels to the controls they name, installs a filter
 * that selects a field's text on focus, and widens the dialog to fit its title. Buddies and tab
 * order are both worked out by walking the layouts recursively, with the window's focus chain as a
 * fallback for buddies. The Limit functions only store a rule on the widget as dynamic properties;
 * FieldsFitTheirColumns() reads them later, when it is called, and reports the first field that
 * breaks its rule.
 */
#include "platform/fw/DialogFinish.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>

#include "platform/fw/FieldLimits.h"
#include "platform/fw/ModalSeam.h"

#include <algorithm>
#include <array>

#include <optional>

namespace fw {

namespace {

// A control the focus can reach by Tab: not a label, not a window of its own.
bool TakesFocus(const QWidget* w)
{
    // Tests the Tab bit of the policy, so StrongFocus passes and ClickFocus does not. Enabled and
    // visible are not looked at: a disabled or hidden field can still be a label's buddy or have a
    // place in the tab order.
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
        // The walk relies on the parts of a composite following it in the focus chain; the first
        // widget outside it ends the search.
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
    // An empty grid cell or form role arrives here as nullptr, so callers pass on what itemAt() or
    // itemAtPosition() gave without a check. A spacer has neither widget nor layout and also ends
    // as nullptr.
    if (!item) {
        return nullptr;
    }
    if (item->widget()) {
        return FirstFocusIn(item->widget());
    }
    return FirstFocusInLayout(item->layout());
}

// Looks for the control a label stands for, given the label's index in the layout that holds it
// directly. Other labels in between are passed over, so two labels in front of one field both find
// that field.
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

// Selects a field's text as the window gives it the focus. The window's first
// activation puts the focus where its set-up left it; a later one only gives
// back the focus the user had, which keeps its caret.
class FocusSelector : public QObject {
public:
    // The window becomes the parent and so owns the filter. The top-level window is watched as
    // well, for the Show and WindowDeactivate events that drive m_activatedBefore.
    explicit FocusSelector(QWidget& window)
        : QObject(&window)
        , m_window(window.window())
    {
        m_window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show) {
                // Each show starts afresh, so a dialog that is hidden and shown again selects its
                // field on the first activation once more.
                m_activatedBefore = false;
            } else if (event->type() == QEvent::WindowDeactivate) {
                m_activatedBefore = true;
            }
            return false;
        }
        if (event->type() != QEvent::FocusIn) {
            return false;
        }
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
        // The focus coming back from a popup or the menu bar is the user's own, so the caret and
        // selection are left alone, as with a click.
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return false;
        case Qt::ActiveWindowFocusReason:
            if (m_activatedBefore) {
                return false;
            }
            break;
        default:
            break;
        }
        // The cast holds because, apart from the window handled above, SelectTextOnFocus()
        // installs this filter on widgets only. Returning false lets the field handle the event as
        // well.
        SelectFieldText(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    QWidget* m_window;
    bool m_activatedBefore = false;
};

} // namespace

bool HasMnemonicMark(const QString& text)
{
    // "&R文件正文" marks its letter as well: a letter right before the caption.
    static const QRegularExpression mark(QStringLiteral("^&[0-9A-Za-z](\\.|[^\\x00-\\x7F])|\\(&[0-9A-Za-z]\\)"));
    return mark.match(text).hasMatch();
}

QString WithoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after "&" is copied unseen, so "Name(&N)" gives "Name(N)" and "A && B"
        // gives "A & B". A lone "&" at the very end has nothing after it and is kept.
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
        // indexOf() sees direct items only, so the match is the innermost layout around the label,
        // even when layouts are nested. Once it is found without a buddy, the focus chain below is
        // tried.
        const int index = layout->indexOf(&label);
        if (index >= 0) {
            if (QWidget* w = BuddyInLayout(layout, index)) {
                return w;
            }
            break;
        }
    }
    // The chain is a ring through the whole window: it can come round to a control before the
    // label, and it can leave `within`, hence the ancestor test.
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
            // QLabel draws "&" as an underline only when it has a buddy; without one the mark
            // would be shown as a plain character.
            label->setText(WithoutMnemonic(label->text()));
        }
    }
}

void SelectFieldText(QWidget& field)
{
    if (auto* combo = qobject_cast<QComboBox*>(&field)) {
        if (QLineEdit* edit = combo->lineEdit()) {
            edit->selectAll();
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(&field)) {
        edit->selectAll();
    }
}

void SelectTextOnFocus(QWidget& window)
{
    auto* selector = new FocusSelector(window);
    QWidget* top = window.window();
    const QList<QWidget*> fields = window.findChildren<QWidget*>();
    for (QWidget* field : fields) {
        auto* combo = qobject_cast<QComboBox*>(field);
        // An editable combo box is watched itself, because its inner line edit hands the focus
        // over to it.
        if (!(qobject_cast<QLineEdit*>(field) || (combo && combo->isEditable())) || field->window() != top) {
            continue;
        }
        bool inList = false;
        // The whole parent chain is walked, since a cell editor's direct parent is the view's
        // viewport and not the view.
        for (QWidget* up = field->parentWidget(); up && up != &window; up = up->parentWidget()) {
            inList = inList || qobject_cast<QAbstractItemView*>(up) != nullptr;
        }
        if (!inList) {
            field->installEventFilter(selector);
        }
    }
}

namespace {

// Property names that tie the setters below to their readers. The four Limit functions share
// kColumnCaption, so a field given two rules keeps the caption set last.
const char* const kPassedOnEnter = "lxPassedOnEnter";
const char* const kColumnWidth = "lxColumnWidth";
const char* const kColumnCaption = "lxColumnCaption";
const char* const kCodeDigits = "lxCodeDigits";
const char* const kNumberDigits = "lxNumberDigits";
const char* const kCrLfBreaks = "lxCrLfBreaks";
const char* const kMostCharacters = "lxMostCharacters";

void CollectInLayout(QLayout* layout, QList<QWidget*>& out);

void CollectWidget(QWidget* w, QList<QWidget*>& out)
{
    if (!w || w->isWindow()) {
        return;
    }
    // A control that takes the focus is listed as one stop and not searched further. A container
    // without a layout adds nothing.
    if (TakesFocus(w)) {
        out << w;
    } else if (w->layout()) {
        // A group box or panel: its controls in their own layout's order.
        CollectInLayout(w->layout(), out);
    }
}

void CollectItem(QLayoutItem* item, QList<QWidget*>& out)
{
    if (!item) {
        return;
    }
    if (item->widget()) {
        CollectWidget(item->widget(), out);
    } else if (item->layout()) {
        CollectInLayout(item->layout(), out);
    }
}

void CollectInLayout(QLayout* layout, QList<QWidget*>& out)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // Row by row, left to right; an item spanning cells counts where it starts.
        QList<std::array<int, 3>> placed;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            placed.append({row, column, i});
        }
        // Arrays compare element by element: row, then column, then index. Items added at (1,0),
        // (0,1) and (0,0) are therefore visited as indexes 2, 1, 0, and items that share a cell
        // keep the order they were added in.
        std::stable_sort(placed.begin(), placed.end());
        for (const std::array<int, 3>& p : placed) {
            CollectItem(grid->itemAt(p[2]), out);
        }
        return;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int r = 0; r < form->rowCount(); ++r) {
            CollectItem(form->itemAt(r, QFormLayout::LabelRole), out);
            CollectItem(form->itemAt(r, QFormLayout::FieldRole), out);
            CollectItem(form->itemAt(r, QFormLayout::SpanningRole), out);
        }
        return;
    }
    for (int i = 0; layout && i < layout->count(); ++i) {
        CollectItem(layout->itemAt(i), out);
    }
}

} // namespace

void OrderFocusByLayout(QWidget& window)
{
    QList<QWidget*> order;
    CollectInLayout(window.layout(), order);
    // Each call places the second control after the first, so the pairs must run front to back:
    // for A, B, C first (A, B), then (B, C). A window without a layout gives an empty list and
    // keeps its order.
    for (int i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void PassOnEnter(QWidget& control)
{
    control.setProperty(kPassedOnEnter, true);
}

bool IsPassedOnEnter(const QWidget& control)
{
    return control.property(kPassedOnEnter).toBool();
}

void LimitToColumn(QWidget& field, int width, const QString& caption, StoredBreaks breaks)
{
    field.setProperty(kColumnWidth, width);
    field.setProperty(kColumnCaption, caption);
    field.setProperty(kCrLfBreaks, breaks == StoredBreaks::CrLf);
}

void LimitToCharacters(QWidget& field, int most, const QString& caption)
{
    field.setProperty(kMostCharacters, most);
    field.setProperty(kColumnCaption, caption);
}

void LimitToDigits(QWidget& field, int mostDigits, const QString& caption)
{
    field.setProperty(kCodeDigits, mostDigits);
    field.setProperty(kColumnCaption, caption);
}

void LimitToNumber(QWidget& field, int mostIntegerDigits, int mostDecimals, const QString& caption)
{
    // One QPoint holds both limits: x is the digits before the point, y the decimals.
    // FieldsFitTheirColumns() unpacks them in that order.
    field.setProperty(kNumberDigits, QPoint(mostIntegerDigits, mostDecimals));
    field.setProperty(kColumnCaption, caption);
}

namespace {

// The pages of tab widgets and stacks that hide the field are brought forward.
void BringForward(QWidget& field, QWidget& window)
{
    for (QWidget* child = &field; child && child != &window; child = child->parentWidget()) {
        QWidget* holder = child->parentWidget();
        if (auto* stack = qobject_cast<QStackedWidget*>(holder)) {
            // A tab widget keeps its pages in an inner stack. Switching through the tab widget
            // moves the tab bar along with the page. The loop goes on upwards, so nested pages are
            // brought forward at each level.
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                tabs->setCurrentWidget(child);
            } else {
                stack->setCurrentWidget(child);
            }
        }
    }
}

} // namespace

bool FieldsFitTheirColumns(QWidget& window)
{
    const QList<QWidget*> fields = window.findChildren<QWidget*>();
    for (QWidget* field : fields) {
        const int width = field->property(kColumnWidth).toInt();
        const QVariant digits = field->property(kCodeDigits);
        const QVariant characters = field->property(kMostCharacters);
        const QVariant number = field->property(kNumberDigits);
        // A property that was never set reads as width 0 or as an invalid variant, so fields
        // without a rule drop out here. Disabled fields are not checked.
        if ((width <= 0 && !digits.isValid() && !characters.isValid() && !number.isValid()) || !field->isEnabled()) {
            continue;
        }
        auto* combo = qobject_cast<QComboBox*>(field);
        QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(field);
        auto* lines = qobject_cast<QPlainTextEdit*>(field);
        // A field the user cannot change is not his to shorten.
        if ((!edit && !lines) || (edit && edit->isReadOnly()) || (lines && lines->isReadOnly())) {
            continue;
        }
        QString text = edit ? edit->text() : lines->toPlainText();
        if (lines && field->property(kCrLfBreaks).toBool()) {
            // toPlainText() gives one "\n" for each break. Stored as CR LF, "ab\ncd" counts as 6
            // and not 5, so the text is measured in the form it will be stored in.
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        }
        const QString caption = field->property(kColumnCaption).toString();
        // One rule applies per field, in this order: code digits, characters, number, column
        // width. Only the code rule trims, so " 123 " is checked as "123", while for the others
        // the spaces are part of the text.
        const QString fault = digits.isValid()       ? CodeFaultText(caption, text.trimmed(), digits.toInt())
                              : characters.isValid() ? CharacterFaultText(caption, text, characters.toInt())
                              : number.isValid()
                                  ? NumberFaultText(caption, text, number.toPoint().x(), number.toPoint().y())
                                  : ColumnFaultText(caption, text, width);
        if (fault.isEmpty()) {
            continue;
        }
        AfxMessageBox(fault, MB_ICONSTOP);
        // The page comes forward before setFocus(), because a field on a hidden page cannot take
        // the focus yet.
        BringForward(*field, window);
        field->setFocus();
        if (edit) {
            edit->selectAll();
        } else {
            // The focus filter does not watch boxes of several lines, so their text is selected
            // here.
            lines->selectAll();
        }
        return false;
    }
    return true;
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
    // The stored widths belong to one title font. When the program's font changes, the font is
    // looked up again and the widths are dropped with it, before the lookup below can return an
    // old one.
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

// Called by Dialog after OnInitDialog(), so controls and a title made there are covered; a label,
// field or title set later is not. Tab order and field limits are not touched here.
void FinishDialog(QDialog& dialog)
{
    BindMnemonicLabels(dialog);
    SelectTextOnFocus(dialog);
    const int needed = TitleWidthNeeded(dialog);
    // The minimum is only ever raised, and a dialog whose maximum width is below the need, such as
    // one fixed at 300 when 336 is needed, keeps its size.
    if (dialog.minimumWidth() < needed && dialog.maximumWidth() >= needed) {
        dialog.setMinimumWidth(needed);
    }
}

} // namespace fw
