#pragma once
// The two panes of the multi-dimensional voucher window as a pane asks its
// frame: F6 hands the focus to the pane that is not the asking one. The
// frame implements it, so that the panes need not know the frame's class.
namespace fw {
class View;
}

class VoucherPanes {
public:
    virtual ~VoucherPanes() = default;
    virtual void ActivateOtherPane(fw::View* from) = 0;
};

// The panes of the view's frame; nullptr when the view stands in another window.
VoucherPanes* VoucherPanesOf(const fw::View* view);
