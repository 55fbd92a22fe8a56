#pragma once
// The window of the detail ledger by item combination: the general
// ledger's window, with the heading lines in the head fields "限制%d".
#include "books/CZwSanLView.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;

class CCkBookView : public CZwSanLView {
    Q_OBJECT
public:
    CCkBookView();
    ~CCkBookView() override;

    // Template 260 (the sub-account detail ledger) with its one form: the document, the form frame and
    // this view, for the ledger module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    void FillNoteText(FormNote& note) override;
};
