/*
 * Keeps menus, accelerator tables, strings and icons in one store of hash tables keyed by resource
 * number. Registering a number again replaces its entry.
 */
#include "platform/fw/Resources.h"

#include <QHash>

namespace fw {

namespace {

struct Store {
    QHash<int, std::function<MenuPtr()>> menus;
    QHash<int, AccelTable> accelerators;
    QHash<int, QString> strings;
    QHash<int, QIcon> icons;
};

Store& TheStore()
{
    // Built on first use, so registrations made during static initialisation of other source files
    // find it ready.
    static Store store;
    return store;
}

} // namespace

void RegisterMenuResource(int id, std::function<MenuPtr()> builder)
{
    TheStore().menus.insert(id, std::move(builder));
}

void RegisterAcceleratorResource(int id, const AccelTable& table)
{
    TheStore().accelerators.insert(id, table);
}

void RegisterStringResource(int id, const QString& text)
{
    TheStore().strings.insert(id, text);
}

MenuPtr LoadMenuResource(int id)
{
    auto it = TheStore().menus.constFind(id);
    // The builder runs here, once per load; an empty std::function stored under the number would
    // throw std::bad_function_call.
    return it == TheStore().menus.constEnd() ? nullptr : (*it)();
}

AccelTable LoadAcceleratorResource(int id)
{
    return TheStore().accelerators.value(id);
}

QString LoadStringResource(int id)
{
    return TheStore().strings.value(id);
}

bool HasMenuResource(int id)
{
    return TheStore().menus.contains(id);
}

void RegisterIconResource(int id, const QIcon& icon)
{
    TheStore().icons.insert(id, icon);
}

QIcon LoadIconResource(int id)
{
    return TheStore().icons.value(id);
}

} // namespace fw
