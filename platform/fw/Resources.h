#pragma once
// Menus, accelerator tables and strings kept by resource number. The
// program's resources register themselves here at start-up; the framework
// and the program load them by number.
#include "platform/fw/AccelTable.h"
#include "platform/fw/Menu.h"

#include <QIcon>
#include <QString>

#include <functional>

namespace fw {

// The builder makes a fresh menu each time the resource is loaded.
void RegisterMenuResource(int id, std::function<MenuPtr()> builder);
void RegisterAcceleratorResource(int id, const AccelTable& table);
void RegisterStringResource(int id, const QString& text);

MenuPtr LoadMenuResource(int id);            // nullptr when none
AccelTable LoadAcceleratorResource(int id);  // empty when none
QString LoadStringResource(int id);          // empty when none
bool HasMenuResource(int id);

// Icons by resource number; a number without an icon gives a null icon.
void RegisterIconResource(int id, const QIcon& icon);
QIcon LoadIconResource(int id);

} // namespace fw
