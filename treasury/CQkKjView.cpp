/*
 * Relays the pooling command and its state from the item table to the voucher pane, keeping no
 * state of its own.
 */
#include "treasury/CQkKjView.h"

#include "multidim/CCkView.h"
#include "platform/fw/CmdTarget.h"

CQkKjView::CQkKjView()
{
    MapCommand(ID_TOGGLE_POOLING, [this] { OnTogglePooling(); });
    MapUpdate(ID_TOGGLE_POOLING, [this](fw::CmdUI& ui) { OnUpdateTogglePooling(ui); });
}

CQkKjView::~CQkKjView() = default;

void CQkKjView::OnTogglePooling()
{
    if (CLxzwpzView* pane = VoucherPane()) {
        fw::ExecuteCommand(pane, ID_TOGGLE_POOLING);
    }
}

void CQkKjView::OnUpdateTogglePooling(fw::CmdUI& ui)
{
    CLxzwpzView* pane = VoucherPane();
    if (!pane) {
        ui.Enable(false);
        ui.SetCheck(0);
        return;
    }
    // Asked afresh on each update, so enabling and check mark follow the voucher pane.
    const fw::CmdUI voucher = fw::QueryCommand(pane, ID_TOGGLE_POOLING);
    ui.Enable(voucher.enabled);
    ui.SetCheck(voucher.check);
}
