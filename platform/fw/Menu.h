#pragma once
// Menus as a model edited by position, as the program's code edits them,
// and shown through QMenuBar / QMenu. A popup is shared, not copied, when it
// is put into another menu, so every frame that shows it sees one change.
#include <QList>
#include <QPoint>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace fw {

class CmdTarget;
class Menu;
using MenuPtr = std::shared_ptr<Menu>;

struct MenuItem {
    int id = 0;            // command; 0 for a separator or a popup
    QString text;          // "&" marks the mnemonic, "\t" starts the key text
    MenuPtr popup;
    bool IsSeparator() const { return !popup && id == 0; }
};

class Menu {
public:
    static MenuPtr Create();
    // A fresh copy of the menu resource; nullptr when there is none.
    static MenuPtr Load(int resourceId);
    MenuPtr Clone() const;

    int GetMenuItemCount() const { return int(m_items.size()); }
    // The command at the position: -1 for a popup, 0 for a separator or
    // a position outside the menu.
    int GetMenuItemID(int pos) const;
    MenuPtr GetSubMenu(int pos) const;
    QString GetMenuString(int pos) const;
    const QList<MenuItem>& Items() const { return m_items; }

    // Building (resources and code alike).
    void AppendMenu(int id, const QString& text);
    void AppendSeparator();
    void AppendPopup(MenuPtr popup, const QString& text);
    MenuPtr AddPopup(const QString& text);   // a new empty popup, appended

    // A position of -1 or past the end appends.
    void InsertMenu(int pos, int id, const QString& text);
    void InsertSeparator(int pos);
    void InsertPopup(int pos, MenuPtr popup, const QString& text);
    bool RemoveMenu(int pos);
    // By command, searching popups too; false when the command is absent.
    bool RemoveCommand(int id);
    bool ModifyCommand(int id, int newId, const QString& text);
    // Position of the command in this menu (not in popups), -1 when absent.
    int FindCommand(int id) const;

private:
    QList<MenuItem> m_items;
};

// Fills a QMenu / QMenuBar with the model. Each command becomes a QAction
// that carries its id; choosing it runs the command through the
// application's routing, and popups ask for their items' states when
// they open.
void RenderMenu(const Menu& menu, QMenu* target);
void RenderMenuBar(const Menu& menu, QMenuBar* target);
// Command id of an action made by RenderMenu or CommandAction, 0 otherwise.
int ActionCommand(const QObject* action);
// Gives an action (a control's place on a toolbar) the command whose state
// the idle update shows on it.
void SetActionCommand(QObject* action, int id);
// An action that sends the command through the application's routing when
// triggered (toolbar buttons).
QAction* CommandAction(int id, const QString& text, QObject* parent);
// Gives the actions of a menu their routed states from the target
// (nullptr: the application's routing).
void UpdateMenuActions(QMenu* menu, CmdTarget* target = nullptr);

// A context menu owned by target: its items are enabled by the target's
// routing and a chosen, enabled command is sent to the target alone.
// Returns the chosen command, 0 when dismissed.
int TrackPopupMenu(const Menu& menu, QPoint globalPos, CmdTarget* owner);

} // namespace fw
