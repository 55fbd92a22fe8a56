/*
 * Puts two views side by side in a splitter and gives the left one room for its columns.
 * OnCreateClient builds the splitter and both panes first; InitialUpdateFrame then measures the
 * list, which needs the base class to have updated the views. The two view pointers kept here let
 * ActivateOtherPane tell which pane to go to.
 */
#include "assets/CAstCardChildFrm.h"

#include "assets/CAstCardFrmView.h"
#include "assets/CAstCardListView.h"
#include "ui/CLxListCtrl.h"
#include "platform/fw/View.h"
#include "resources/Resource.h"

#include <QBoxLayout>
#include <QSplitter>

#include <algorithm>

CAstCardChildFrm::CAstCardChildFrm() = default;

CAstCardChildFrm::~CAstCardChildFrm() = default;

int CAstCardChildFrm::OnCreate(fw::CreateContext& context)
{
    if (CFormChildFrm::OnCreate(context) == -1) {
        return -1;
    }
    // The keys of the main window, not those of the module's resource.
    Accelerators() = fw::AccelTable::Load(IDR_MAINFRAME);
    return 0;
}

bool CAstCardChildFrm::OnCreateClient(fw::CreateContext& context)
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    // The list comes from the factory the document template passes in the context; a template
    // names one view, so the card view is made here.
    m_list = CreateView(context, context.newView);
    m_card = CreateView(context, [] { return new CAstCardFrmView; });
    if (!m_list || !m_card) {
        return false;
    }
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_card);
    m_splitter->setSizes({120, 662});
    m_splitter->setStretchFactor(1, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->addWidget(m_splitter, 1);
    } else {
        layout()->addWidget(m_splitter);
    }
    return true;
}

void CAstCardChildFrm::InitialUpdateFrame(fw::Document* doc, bool makeVisible)
{
    CFormChildFrm::InitialUpdateFrame(doc, makeVisible);
    auto* list = qobject_cast<CAstCardListView*>(m_list);
    if (!list || !m_splitter) {
        return;
    }
    // The card keeps at least half of the window.
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int wanted = std::min(list->GetListCtrl().GetDetailsWidth(), total / 2);
    // The list is only ever widened. With panes of 120 and 662 the total is 782 and the cap 391:
    // columns of 200 give 200 and 582, columns of 500 give 391 and 391, columns of 100 change
    // nothing.
    if (sizes.size() == 2 && wanted > sizes[0]) {
        m_splitter->setSizes({wanted, total - wanted});
    }
}

void CAstCardChildFrm::ActivateOtherPane(fw::View* from)
{
    fw::View* other = from == m_list ? m_card : m_list;
    if (other) {
        SetActiveView(other);
        other->setFocus();
    }
}
