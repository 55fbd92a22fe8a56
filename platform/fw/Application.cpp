#include "platform/fw/Application.h"

#include "platform/fw/ModalSeam.h"

#include <exception>

namespace fw {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportException(e);
        return false;
    }
}

} // namespace fw
