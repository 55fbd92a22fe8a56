#pragma once
// What the item list in unit mode gives the dimension module's hooks, and
// the entries they add to its context menu: plain values, so that a module
// adapts the list without knowing the dialog or the menu class.
#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class QWidget;

// The list's first unit command, "删除当月数据 ...", the place of a
// module's entries.
constexpr int kUnitListDeleteMonth = 43816;

// The state of the unit list a hook depends on.
struct UnitListState {
    bool unitDataMode = false;      // the list manages the units' data
    QString month;                  // the list's month; "" none
    QStringList selectedCodes;      // unit codes without the group digit
    QString parentCode;             // the level shown; "" the top of group 9
    CDaoDatabase* db = nullptr;     // the list's year file
    QWidget* window = nullptr;      // the list, the parent of what a command shows
};

// An entry a hook adds to the unit list's context menu: inserted before the
// entry of command `before`, at the end when the menu has none.
struct UnitMenuEntry {
    int before = 0;
    int command = 0;
    QString text;
};
using UnitMenuEntries = QList<UnitMenuEntry>;
