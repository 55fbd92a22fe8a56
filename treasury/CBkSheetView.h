#pragma once
// The view of the fiscal payment list: the head field "时间段" shows the
// query's date range.
#include "forms/CForthView.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;

class CBkSheetView : public CForthView {
    Q_OBJECT
public:
    CBkSheetView();
    ~CBkSheetView() override;

    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    void FillNoteText(FormNote& note) override;
};
