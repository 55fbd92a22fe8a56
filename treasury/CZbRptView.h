#pragma once
// The view of the revenue and expenditure statement: the head fields
// "限制0" and "限制1" show the document's captions.
#include "forms/CForthView.h"

class CZbRptView : public CForthView {
    Q_OBJECT
public:
    CZbRptView();
    ~CZbRptView() override;

    void FillNoteText(FormNote& note) override;
};
