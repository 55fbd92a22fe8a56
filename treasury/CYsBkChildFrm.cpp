/*
 * Builds the slip window as a splitter with the list of slips on the left and the card on the
 * right, and shares the width between them. OnCreateClient makes both panes and gives the list a
 * sixth of the main window. InitialUpdateFrame later corrects that split, once the list's columns
 * can be measured, by taking width from the document's card layout. The two steps share
 * m_listWidth, so the first must have run before the second.
 */
#include "treasury/CYsBkChildFrm.h"

#include "forms/CLxDocTemplate.h"
#include "platform/fw/App.h"
#include "platform/fw/MainFrame.h"
#include "resources/Resource.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CYsBkListView.h"
#include "treasury/CYsBkView.h"
#include "ui/CLxListCtrl.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QSplitter>

CYsBkChildFrm::CYsBkChildFrm() = default;

CYsBkChildFrm::~CYsBkChildFrm() = default;

CLxDocTemplate* CYsBkChildFrm::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CYsBkDoc(configuration, itemLedger); }, [] { return new CYsBkChildFrm; }, [] { return new CYsBkListView; },
        CYsBkDoc::kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("拨款单"), QString(), 1, QStringLiteral("0160"), 635, 0);
    return t;
}

bool CYsBkChildFrm::OnCreateClient(fw::CreateContext& context)
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_list = qobject_cast<CYsBkListView*>(CreateView(context, [] { return new CYsBkListView; }));
    m_card = qobject_cast<CYsBkFrmView*>(CreateView(context, [] { return new CYsBkFrmView; }));
    // Both panes are needed: the later steps use the list's column width and the card's layout
    // together.
    if (!m_list || !m_card) {
        return false;
    }
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_card);
    // The list a sixth of the main window's client area, the card the rest.
    int width = 1000;
    fw::App* app = fw::App::Instance();
    if (QWidget* main = app ? app->GetMainWnd() : nullptr) {
        width = main->contentsRect().width();
    }
    // A client area 1200 wide gives the list 200 and the card 1000. Without a main window the
    // width of 1000 above gives 166 and 833.
    m_listWidth = width / 6;
    m_splitter->setSizes({m_listWidth, width * 5 / 6});
    // Gives extra width to the card when the window grows, so the list keeps its size.
    m_splitter->setStretchFactor(1, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->addWidget(m_splitter, 1);
    } else {
        layout()->addWidget(m_splitter);
    }
    return true;
}

// Returning false leaves a key to the control that has the focus. Delete is left with any
// modifier; the others need Ctrl, or Shift in the case of Insert.
bool CYsBkChildFrm::TranslatesKey(const QKeyEvent& event) const
{
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (key == Qt::Key_Delete) {
        return false;
    }
    if ((mods & Qt::ControlModifier) &&
        (key == Qt::Key_X || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_Z || key == Qt::Key_Insert)) {
        return false;
    }
    if ((mods & Qt::ShiftModifier) && key == Qt::Key_Insert) {
        return false;
    }
    return CFormChildFrm::TranslatesKey(event);
}

void CYsBkChildFrm::InitialUpdateFrame(fw::Document* doc, bool makeVisible)
{
    CFormChildFrm::InitialUpdateFrame(doc, makeVisible);
    // However narrow a sixth of the window is, the list shows its columns
    // whole, a slip's number beside its mark and its voucher's number: the
    // card's area, which the card is drawn to fill, gives up what it lacks.
    auto* slip = qobject_cast<CYsBkDoc*>(doc);
    if (m_list && m_card && m_splitter && slip) {
        // With a list made 200 wide and columns needing 260, 60 is lacking; a card of 985 shrinks
        // to 925 and the panes become 260 and 925. If the card would fall below half its width,
        // nothing is changed.
        const int lacking = m_list->GetListCtrl().GetDetailsWidth() - m_listWidth;
        CardLayout& card = slip->GetCardLayout();
        if (lacking > 0 && card.nCardWidth - lacking >= card.nCardWidth / 2) {
            card.nCardWidth -= lacking;
            // The card width must be reduced before this call, so that the card view updates with
            // the new layout.
            m_card->OnUpdate(nullptr);
            m_splitter->setSizes({m_listWidth + lacking, card.nCardWidth});
        }
    }
    if (m_card) {
        SetActiveView(m_card);
        m_card->setFocus();
    }
}
