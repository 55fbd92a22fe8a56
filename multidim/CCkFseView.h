#pragma once
// The window of the balance table by dimension: the heading lines of the
// query in the head fields "限制%d", and footer totals that count
// quantities (and prices from them) only where every listed item carries
// comparable quantities.
#include "books/CZwFaShengEView.h"

class CCkFseDoc;

class CCkFseView : public CZwFaShengEView {
    Q_OBJECT
public:
    CCkFseView();
    ~CCkFseView() override;

    CCkFseDoc* GetDimBalanceDocument() const;

    void FillNoteText(FormNote& note) override;
    void AccumulateRowTotals(int row, QList<double>& totals) override;
};
