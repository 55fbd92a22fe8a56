#pragma once
// The view of the revenue and expenditure statement: the detail table's
// view, whose head fields "限制0" and "限制1" show the statement's captions;
// one totals row only when the rows are not indexed by item alone (the
// statement then brings its own total rows).
#include "multidim/CCkRptView.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;

class CZbRptView : public CCkRptView {
    Q_OBJECT
public:
    CZbRptView();
    ~CZbRptView() override;

    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    void RefreshFromDocument() override;
};
