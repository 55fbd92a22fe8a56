#include "platform/fw/Application.h"

#include "platform/fw/Guard.h"

namespace fw {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event)
{
    // The last net: what no guarded control or command caught. Input from
    // the window system is the user's own action, a step of its own.
    bool handled = false;
    detail::RunGuardedEvent(event->spontaneous(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace fw
