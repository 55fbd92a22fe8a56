#pragma once
// Toolbars kept by resource number: the buttons in order, a command of 0
// being a separator. The builder runs at each load, once the application's
// style exists.
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

namespace fw {

struct ToolBarButton {
    int id = 0;
    QString tip;
    QIcon icon;
};

void RegisterToolBarResource(int id, std::function<QList<ToolBarButton>()> builder);
// False when the number has no toolbar.
bool LoadToolBarResource(int id, QList<ToolBarButton>& buttons);

} // namespace fw
