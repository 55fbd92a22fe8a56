#pragma once
// The window of the detail ledger by item combination: the general
// ledger's window, with the heading lines in the head fields "限制%d".
#include "books/CZwSanLView.h"

class CCkBookView : public CZwSanLView {
    Q_OBJECT
public:
    CCkBookView();
    ~CCkBookView() override;

    void FillNoteText(FormNote& note) override;
};
