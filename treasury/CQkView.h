#pragma once
// The voucher view of the treasury module's voucher window: the
// multi-dimensional voucher view with the voucher's pooling flag (LY "d" flagged, "0" not),
// which command 1101 turns on and off and a yellow "统筹" marker in the
// view's corner shows on screen (never on paper).
#include "multidim/CCkView.h"
#include "treasury/VoucherPooling.h"

class CQkView : public CCkView {
    Q_OBJECT
public:
    enum : int { ID_TOGGLE_POOLING = 1101 };

    CQkView();
    ~CQkView() override;

    // Turns the flag by the rule of treasury/VoucherPooling.h; a turned
    // voucher counts as edited.
    void OnTogglePooling();
    // The rule's state of the command.
    void OnUpdateTogglePooling(fw::CmdUI& ui);
    void OnDraw(PrintDC& dc) override;

    static bool IsPooled(const QString& ly) { return VoucherPooling::IsPooled(ly); }
};
