#pragma once
// The grid view under every form window: it shows one form as a ruled page
// and edits its cells in place, asking its document for every cell.
#include "platform/fw/View.h"

class CLxFormView : public fw::View {
    Q_OBJECT
public:
    CLxFormView();
    ~CLxFormView() override;

    int bEditable = 0;   // cells may be edited
    int bModified = 0;   // set by every edit, cleared when the document is saved
};
