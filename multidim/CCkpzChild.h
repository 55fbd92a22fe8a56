#pragma once
// The window of the multi-dimensional voucher: the voucher pane above, the
// attached table of the line under the caret below, in one splitter; F6
// hands the focus to the other pane.
#include "multidim/VoucherPanes.h"
#include "vouchers/CLxzwpzChild.h"

class QSplitter;
namespace fw {
class View;
}

class CCkpzChild : public CLxzwpzChild, public VoucherPanes {
    Q_OBJECT
public:
    CCkpzChild();
    ~CCkpzChild() override;

    QSplitter* Splitter() const { return m_splitter; }
    // The pane that is not the given one becomes the active view.
    void ActivateOtherPane(fw::View* from) override;

protected:
    int OnCreate(fw::CreateContext& context) override;
    bool OnCreateClient(fw::CreateContext& context) override;
    // The lower pane; a module's window gives its own attached table.
    virtual fw::View* NewAttachedView();
    void resizeEvent(QResizeEvent* event) override;

private:
    QSplitter* m_splitter = nullptr;
    fw::View* m_voucher = nullptr;
    fw::View* m_attached = nullptr;
};
