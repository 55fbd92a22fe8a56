#pragma once
// The window of the appropriation slips: the slip list on the left, the
// card on the right. The card's edit controls keep their editing keys
// (Delete, cut, copy, paste, undo) rather than the window's commands.
#include "forms/CFormChildFrm.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;
class QSplitter;
class CYsBkFrmView;
class CYsBkListView;

class CYsBkChildFrm : public CFormChildFrm {
    Q_OBJECT
public:
    CYsBkChildFrm();
    ~CYsBkChildFrm() override;

    // The template with its one form "拨款单"; the window shows the card.
    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    QSplitter* Splitter() const { return m_splitter; }
    CYsBkListView* ListView() const { return m_list; }
    CYsBkFrmView* CardView() const { return m_card; }

    bool TranslatesKey(const QKeyEvent& event) const override;
    // The list pane shows its columns whole; the card becomes the active
    // pane and takes the focus.
    void InitialUpdateFrame(fw::Document* doc, bool makeVisible) override;

protected:
    bool OnCreateClient(fw::CreateContext& context) override;

private:
    QSplitter* m_splitter = nullptr;
    CYsBkListView* m_list = nullptr;
    CYsBkFrmView* m_card = nullptr;
    // The list pane's width as made: a sixth of the main window's client area.
    int m_listWidth = 0;
};
