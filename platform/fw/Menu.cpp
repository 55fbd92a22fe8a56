/*
 * Holds menus as an editable tree of items, turns that tree into Qt menus and runs the commands
 * chosen from them. Code edits the model by position or by command id; rendering copies it into
 * QActions, so a later edit shows only once the menu is rendered again. Each rendered command
 * carries its id as a property of its action, which is how a state update finds the command to ask
 * about. Actions of rendered menus run through the application, while a context menu is flattened
 * into a request and its chosen command goes to the owner.
 */
#include "platform/fw/Menu.h"

#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace fw {

namespace {

const char* const kCommandProperty = "fwCmdId";

int ClampInsert(int pos, int count)
{
    // With 3 items, -1 and 7 both give 3, which appends; 1 stays 1 and inserts before the second
    // item.
    return (pos < 0 || pos > count) ? count : pos;
}

void Flatten(const Menu& menu, CmdTarget* owner, QList<PopupMenuItem>& out)
{
    for (const MenuItem& item : menu.Items()) {
        if (item.popup) {
            // A nested popup's items land in the same flat list at its place, and its own title is
            // dropped.
            Flatten(*item.popup, owner, out);
        } else if (item.IsSeparator()) {
            out.append(PopupMenuItem{});
        } else {
            const CmdUI ui = QueryCommand(owner, item.id);
            out.append(PopupMenuItem{item.id, ui.text.value_or(item.text), ui.enabled, ui.check != 0});
        }
    }
}

void RunAction(int id)
{
    // The application is looked up when the action fires; without one the choice does nothing.
    if (App* app = App::Instance()) {
        app->ExecuteCommand(id);
    }
}

} // namespace

MenuPtr Menu::Create()
{
    return std::make_shared<Menu>();
}

MenuPtr Menu::Load(int resourceId)
{
    return LoadMenuResource(resourceId);
}

MenuPtr Menu::Clone() const
{
    MenuPtr copy = Create();
    for (const MenuItem& item : m_items) {
        MenuItem c = item;
        if (item.popup) {
            // Copying the item copied only the shared pointer, so without this an edit to the
            // clone's popup would also change the original.
            c.popup = item.popup->Clone();
        }
        copy->m_items.append(c);
    }
    return copy;
}

int Menu::GetMenuItemID(int pos) const
{
    if (pos < 0 || pos >= m_items.size()) {
        return 0;
    }
    // A popup is stored with id 0, so without this test it would read as a separator.
    return m_items[pos].popup ? -1 : m_items[pos].id;
}

MenuPtr Menu::GetSubMenu(int pos) const
{
    if (pos < 0 || pos >= m_items.size()) {
        return nullptr;
    }
    return m_items[pos].popup;
}

QString Menu::GetMenuString(int pos) const
{
    if (pos < 0 || pos >= m_items.size()) {
        return QString();
    }
    return m_items[pos].text;
}

void Menu::AppendMenu(int id, const QString& text)
{
    InsertMenu(-1, id, text);
}

void Menu::AppendSeparator()
{
    InsertSeparator(-1);
}

void Menu::AppendPopup(MenuPtr popup, const QString& text)
{
    InsertPopup(-1, std::move(popup), text);
}

MenuPtr Menu::AddPopup(const QString& text)
{
    MenuPtr popup = Create();
    AppendPopup(popup, text);
    return popup;
}

void Menu::InsertMenu(int pos, int id, const QString& text)
{
    m_items.insert(ClampInsert(pos, int(m_items.size())), MenuItem{id, text, nullptr});
}

void Menu::InsertSeparator(int pos)
{
    m_items.insert(ClampInsert(pos, int(m_items.size())), MenuItem{});
}

void Menu::InsertPopup(int pos, MenuPtr popup, const QString& text)
{
    // A null popup leaves id 0 and no popup, which counts as a separator whatever the text.
    m_items.insert(ClampInsert(pos, int(m_items.size())), MenuItem{0, text, std::move(popup)});
}

bool Menu::RemoveMenu(int pos)
{
    if (pos < 0 || pos >= m_items.size()) {
        return false;
    }
    m_items.removeAt(pos);
    return true;
}

bool Menu::RemoveCommand(int id)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].popup) {
            // Depth first in item order, stopping at the first match. The popup is shared, so the
            // removal shows in every menu that holds it, and a popup emptied this way stays.
            if (m_items[i].popup->RemoveCommand(id)) {
                // Id 0 is refused because separators carry it too.
                return true;
            }
        } else if (id != 0 && m_items[i].id == id) {
            m_items.removeAt(i);
            return true;
        }
    }
    return false;
}

bool Menu::ModifyCommand(int id, int newId, const QString& text)
{
    for (MenuItem& item : m_items) {
        if (item.popup) {
            if (item.popup->ModifyCommand(id, newId, text)) {
                return true;
            }
        } else if (id != 0 && item.id == id) {
            // A new id of 0 would turn the item into a separator.
            item.id = newId;
            item.text = text;
            return true;
        }
    }
    return false;
}

int Menu::FindCommand(int id) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].popup && id != 0 && m_items[i].id == id) {
            return i;
        }
    }
    return -1;
}

void RenderMenu(const Menu& menu, QMenu* target)
{
    for (const MenuItem& item : menu.Items()) {
        if (item.popup) {
            QMenu* sub = target->addMenu(item.text);
            RenderMenu(*item.popup, sub);
        } else if (item.IsSeparator()) {
            target->addSeparator();
        } else {
            QAction* action = target->addAction(item.text);
            action->setProperty(kCommandProperty, item.id);
            const int id = item.id;
            QObject::connect(action, &QAction::triggered, action, [id]() { RunAction(id); });
        }
    }
    // Connected for nested popups too through the recursion, so each level asks for its states
    // when it opens.
    QObject::connect(target, &QMenu::aboutToShow, target, [target]() { UpdateMenuActions(target); });
}

void RenderMenuBar(const Menu& menu, QMenuBar* target)
{
    // Unlike RenderMenu, which adds to what the target holds, this replaces the bar's content.
    target->clear();
    for (const MenuItem& item : menu.Items()) {
        if (item.popup) {
            QMenu* sub = target->addMenu(item.text);
            // Separators at bar level are left out.
            RenderMenu(*item.popup, sub);
        } else if (!item.IsSeparator()) {
            QAction* action = target->addAction(item.text);
            action->setProperty(kCommandProperty, item.id);
            const int id = item.id;
            QObject::connect(action, &QAction::triggered, action, [id]() { RunAction(id); });
        }
    }
}

int ActionCommand(const QObject* action)
{
    return action ? action->property(kCommandProperty).toInt() : 0;
}

void SetActionCommand(QObject* action, int id)
{
    action->setProperty(kCommandProperty, id);
}

QAction* CommandAction(int id, const QString& text, QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setProperty(kCommandProperty, id);
    QObject::connect(action, &QAction::triggered, action, [id]() { RunAction(id); });
    return action;
}

void UpdateMenuActions(QMenu* menu, CmdTarget* target)
{
    if (!target) {
        App* app = App::Instance();
        target = app ? app->RoutingTarget() : nullptr;
    }
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        const int id = ActionCommand(action);
        // Separators and popup titles have no command property and read as 0, so they keep their
        // state.
        if (id == 0) {
            continue;
        }
        const CmdUI ui = QueryCommand(target, id);
        action->setEnabled(ui.enabled);
        // Checkable only while checked, so an unchecked command shows no empty box.
        action->setCheckable(ui.check != 0);
        action->setChecked(ui.check != 0);
        if (ui.text) {
            action->setText(*ui.text);
        }
    }
}

int TrackPopupMenu(const Menu& menu, QPoint globalPos, CmdTarget* owner)
{
    PopupMenuRequest request;
    request.pos = globalPos;
    // States are asked once, before the menu is shown.
    Flatten(menu, owner, request.items);
    const int chosen = TrackPopupMenu(request);
    if (chosen != 0) {
        ExecuteCommand(owner, chosen);
    }
    return chosen;
}

} // namespace fw
