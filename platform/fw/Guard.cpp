#include "platform/fw/Guard.h"

#include "platform/fw/ModalSeam.h"

#include <exception>

namespace fw {

bool RunGuarded(const std::function<void()>& run)
{
    try {
        run();
        return true;
    } catch (const std::exception& e) {
        ReportException(e);
        return false;
    }
}

} // namespace fw
