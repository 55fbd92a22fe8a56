#pragma once
// The window of the fixed-asset cards: the card list on the left, the card
// on the right, side by side in a splitter.
#include "forms/CFormChildFrm.h"

class QSplitter;
namespace fw {
class View;
}

class CAstCardChildFrm : public CFormChildFrm {
    Q_OBJECT
public:
    // Either pane hands the focus to the other.
    static constexpr int ID_OTHER_PANE = 43713;

    CAstCardChildFrm();
    ~CAstCardChildFrm() override;

    QSplitter* Splitter() const { return m_splitter; }
    // The pane that is not the given one becomes the active view.
    void ActivateOtherPane(fw::View* from);

    // The list pane shows its columns whole, the card's area giving up what
    // the list lacks.
    void InitialUpdateFrame(fw::Document* doc, bool makeVisible) override;

protected:
    int OnCreate(fw::CreateContext& context) override;
    bool OnCreateClient(fw::CreateContext& context) override;

private:
    QSplitter* m_splitter = nullptr;
    fw::View* m_list = nullptr;
    fw::View* m_card = nullptr;
};
