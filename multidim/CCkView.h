#pragma once
// The voucher pane of the multi-dimensional voucher window: the voucher
// entry view whose multi-dimensional lines get their amounts from the
// attached table below, which follows the line under the caret. Such an
// account may stand on at most two lines (one per direction); entry
// templates expand over item combinations, and a voucher stored as a
// template keeps its item rows as paths.
#include "vouchers/CLxzwpzView.h"

class Configuration;
class ItemLedger;
class CCkDoc;
class CCkKjView;
class CLxDocTemplate;

class CCkView : public CLxzwpzView {
    Q_OBJECT
public:
    enum : int { ID_SWITCH_PANE = 43805 };

    CCkView();
    ~CCkView() override;

    // Template 100 ("记账凭证") with this window, for the module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    CCkDoc* GetCkDocument() const;
    CCkKjView* AttachedView() const;

    void RefreshFromDocument() override;
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override;
    void OnCellActivated(int row, int col, const QString& area) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    // The attached tables of the voucher just printed, while the switch
    // "附表与凭证同时打印" is on.
    bool OnVoucherPrinted(bool overlay, PrintRun& run) override;

    void OnEntryTemplate();
    void OnMakeTemplate();
    void OnFilePageSetup();
    void OnStep(bool forward);

protected:
    // Typing into the amount of a line whose account is kept by items,
    // which the attached table gives, says once where the amount goes.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_itemsAmountTold = false;  // in the amount cell entered last
};
