#include "platform/fw/Application.h"

#include "platform/fw/Guard.h"

namespace fw {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event)
{
    // The last net: what no guarded control or command caught.
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace fw
