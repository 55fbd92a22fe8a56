#pragma once
// The voucher view of the treasury module's voucher window: the
// multi-dimensional voucher view with the voucher's pooling flag (LY "d" flagged, "0" not),
// which command 1101 turns on and off and a yellow "统筹" marker in the
// view's corner shows on screen (never on paper).
#include "multidim/CCkView.h"

class CQkView : public CCkView {
    Q_OBJECT
public:
    enum : int { ID_TOGGLE_POOLING = 1101 };

    CQkView();
    ~CQkView() override;

    // Flags an unflagged voucher and unflags a flagged one; the voucher
    // counts as edited.
    void OnTogglePooling();
    // Enabled on an editable voucher whose LY is exactly "0" or "d";
    // checked while it is "d" in either case.
    void OnUpdateTogglePooling(fw::CmdUI& ui);
    void OnDraw(PrintDC& dc) override;

    static bool IsPooled(const QString& ly) { return ly.compare(QStringLiteral("d"), Qt::CaseInsensitive) == 0; }
};
