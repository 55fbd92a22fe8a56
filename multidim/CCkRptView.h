#pragma once
// The window of the detail table by items: one totals row that counts each
// journal amount once however deep the tree, the head fields from the
// document's head texts, and "刷新" on the context menu.
#include "forms/CForthView.h"

class Configuration;
class ItemLedger;
class CCkRptDoc;

class CLxDocTemplate;

class CCkRptView : public CForthView {
    Q_OBJECT
public:
    CCkRptView();
    ~CCkRptView() override;

    // Template 261 (the sub-account detail table) with its one form: the document, the form frame and
    // this view, for the ledger module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    CCkRptDoc* GetDetailDocument() const;

    void RefreshFromDocument() override;
    void FillNoteText(FormNote& note) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    // A row counts only where the next row does not lie under it: parents,
    // whose figures hold their children's, are not counted again.
    void AccumulateRowTotals(int row, QList<double>& totals) override;

    void OnReload();
};
