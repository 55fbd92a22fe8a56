#pragma once
// The window of the balance table by dimension: the heading lines of the
// query in the head fields "限制%d", and footer totals that count
// quantities (and prices from them) only where every listed item carries
// comparable quantities.
#include "books/CZwFaShengEView.h"

class Configuration;
class ItemLedger;
class CCkFseDoc;

class CLxDocTemplate;

class CCkFseView : public CZwFaShengEView {
    Q_OBJECT
public:
    CCkFseView();
    ~CCkFseView() override;

    // Template 106 (the balance and turnover table) with its one form: the document, the form frame and
    // this view, for the ledger module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    CCkFseDoc* GetDimBalanceDocument() const;

    void FillNoteText(FormNote& note) override;
    void AccumulateRowTotals(int row, QList<double>& totals) override;
};
