#pragma once
// The attached table of the treasury module's voucher window. The pooling
// flag belongs to the voucher: command 1101 and its state are the voucher
// pane's, so the toolbar box works while the item table has the focus.
#include "multidim/CCkKjView.h"

class CQkKjView : public CCkKjView {
    Q_OBJECT
public:
    enum : int { ID_TOGGLE_POOLING = 1101 };

    CQkKjView();
    ~CQkKjView() override;

    // Sends command 1101 to the document's voucher pane.
    void OnTogglePooling();
    // The voucher pane's state of command 1101; disabled without one.
    void OnUpdateTogglePooling(fw::CmdUI& ui);
};
