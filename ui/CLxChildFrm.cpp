#include "ui/CLxChildFrm.h"

#include "platform/fw/FrameworkIds.h"

#include <QMdiSubWindow>

CLxChildFrm::CLxChildFrm()
{
    // There is no help system: the help commands do nothing.
    for (int id : {fw::ID_CONTEXT_HELP, fw::ID_HELP_FINDER, fw::ID_HELP, fw::ID_DEFAULT_HELP}) {
        MapCommand(id, [] {});
    }
}

CLxChildFrm::~CLxChildFrm() = default;

void CLxChildFrm::ActivateFrame()
{
    if (QMdiSubWindow* sub = SubWindow()) {
        sub->showMaximized();
    }
    fw::ChildFrame::ActivateFrame();
}
