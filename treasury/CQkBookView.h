#pragma once
// The view of the payment ledger: the head fields "科目" and "单位" show
// the document's head texts.
#include "forms/CForthView.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;

class CQkBookView : public CForthView {
    Q_OBJECT
public:
    CQkBookView();
    ~CQkBookView() override;

    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    void FillNoteText(FormNote& note) override;
};
