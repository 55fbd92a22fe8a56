/*
 * Looks for the panes in the view's parent frame by dynamic cast.
 */
#include "multidim/VoucherPanes.h"

#include "platform/fw/ChildFrame.h"
#include "platform/fw/View.h"

VoucherPanes* VoucherPanesOf(const fw::View* view)
{
    return view ? dynamic_cast<VoucherPanes*>(view->GetParentFrame()) : nullptr;
}
