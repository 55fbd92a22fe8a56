#pragma once
// The treasury module's voucher window: the multi-dimensional voucher
// window (voucher above, item table below) with, in the qkd edition, the check box "统筹" (control and command 1101) after the fetch
// flag on its toolbar. The box shows the open voucher's pooling flag and
// sends command 1101 to the active pane when clicked; the item table hands
// it to the voucher pane.
#include "multidim/CCkpzChild.h"

class CLxDocTemplate;
class Configuration;
class ItemLedger;
class QCheckBox;

class CQkChild : public CCkpzChild {
    Q_OBJECT
public:
    enum : int { ID_TOGGLE_POOLING = 1101 };

    // poolingBox: the edition pools income (the qkd edition).
    explicit CQkChild(bool poolingBox);
    ~CQkChild() override;

    // Template 100 "记账凭证" on the voucher with item rows, in this window,
    // with the box where the configuration pools income.
    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    // nullptr outside qkd or when the toolbar has no fetch flag.
    QCheckBox* PoolingBox() const { return m_pooling; }

protected:
    int OnCreate(fw::CreateContext& context) override;
    fw::View* NewAttachedView() override;

private:
    void CreatePoolingBox();
    void OnPoolingClicked();

    bool m_poolingBox;
    QCheckBox* m_pooling = nullptr;
};
