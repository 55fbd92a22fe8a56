#pragma once
// The document window base: every document window opens maximised.
#include "platform/fw/ChildFrame.h"

class CLxChildFrm : public fw::ChildFrame {
    Q_OBJECT
public:
    CLxChildFrm();
    ~CLxChildFrm() override;

    // Maximised first, then made the active document window.
    void ActivateFrame() override;

protected:
    // Free for subclasses.
    int m_frameData = 0;
};
