/*
 * Builds the window for slip documents: a list view over a form view in a vertical splitter, and a
 * month combo in the toolbar. The template supplies the factories for document, frame and list
 * view, while OnCreateClient makes the form view itself. A picked month goes to the list view as
 * an entry index, and ReloadSlip is passed on to the form view. Both paths test their pointer
 * first, because the views exist only once OnCreateClient has run.
 */
#include "treasury/CBkChildFrm.h"

#include "forms/CLxDocTemplate.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/Resources.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "treasury/CBkDoc.h"
#include "treasury/CBkListView.h"
#include "treasury/CBkView.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QSplitter>
#include <QToolBar>

CBkChildFrm::CBkChildFrm()
{
    // The context-help button carries the month filter; help itself has
    // nothing to show here.
    MapCommand(fw::ID_CONTEXT_HELP, [] {});
}

CBkChildFrm::~CBkChildFrm() = default;

CLxDocTemplate* CBkChildFrm::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The document factory can run after this function has returned, so it captures copies of
    // configuration and itemLedger; captured references would depend on the caller's objects
    // living on.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CBkDoc(configuration, itemLedger); }, [] { return new CBkChildFrm; }, [] { return new CBkListView; },
        CBkDoc::kTemplate, 0);
    t->m_nModule = moduleNumber;
    CBkDoc::AddForms(*t);
    return t;
}

CForthView* CBkChildFrm::SlipForm() const
{
    return m_form;
}

void CBkChildFrm::ReloadSlip(bool isNew)
{
    if (m_form) {
        m_form->ReloadSlip(isNew);
    }
}

QComboBox* CBkChildFrm::PlaceMonthCombo(QToolBar* bar)
{
    if (!bar) {
        return nullptr;
    }
    const QList<QAction*> actions = bar->actions();
    qsizetype help = -1;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (fw::ActionCommand(actions[i]) == fw::ID_CONTEXT_HELP) {
            help = i;
            break;
        }
    }
    if (help < 0) {
        return nullptr;
    }
    // QList::value gives nullptr when the help button is the last action; gap and combo are then
    // appended instead of inserted.
    QAction* before = actions.value(help + 1);
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(10);
    auto* combo = new QComboBox(bar);
    combo->setObjectName(QStringLiteral("MonthCombo"));
    fw::SetControlId(combo, IDC_MONTH);
    combo->setFixedWidth(60);
    // The open list is 300 pixels high.
    combo->setMaxVisibleItems(13);
    // The blank first entry makes the index equal the month number, with 0 for no filter, which is
    // how CBkDoc::ChooseMonth reads it.
    combo->addItem(QString());
    for (int i = 1; i <= 12; ++i) {
        // Adding 100 and dropping the first digit pads to two places: 3 gives "103", then "03月".
        combo->addItem(QString::number(100 + i).mid(1) + QStringLiteral("月"));
    }
    if (before) {
        bar->insertWidget(before, gap);
        bar->insertWidget(before, combo);
    } else {
        bar->addWidget(gap);
        bar->addWidget(combo);
    }
    return combo;
}

int CBkChildFrm::OnCreate(fw::CreateContext& context)
{
    if (CFormChildFrm::OnCreate(context) == -1) {
        return -1;
    }
    Accelerators().Add(QStringLiteral("F2"), ID_ACTIVATE_CELL);
    if (QToolBar* bar = ToolBar()) {
        // PlaceMonthCombo places nothing on a bar without the help button, so one is added first
        // if it is missing.
        bool hasHelp = false;
        for (QAction* action : bar->actions()) {
            hasHelp = hasHelp || fw::ActionCommand(action) == fw::ID_CONTEXT_HELP;
        }
        if (!hasHelp) {
            QAction* help = fw::CommandAction(fw::ID_CONTEXT_HELP, QStringLiteral("帮助"), bar);
            help->setToolTip(QStringLiteral("帮助"));
            bar->addAction(help);
        }
    }
    m_month = PlaceMonthCombo(ToolBar());
    if (m_month) {
        // The activated signal comes from a user's pick, not from setting the index in code, so
        // syncing the combo does not call the list.
        fw::ConnectControl(m_month, &QComboBox::activated, this, [this](int item) {
            if (m_list) {
                m_list->OnMonthCloseUp(item);
            }
        });
    }
    return 0;
}

bool CBkChildFrm::OnCreateClient(fw::CreateContext& context)
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_list = qobject_cast<CBkListView*>(CreateView(context, context.newView));
    m_form = qobject_cast<CBkView*>(CreateView(context, [] { return new CBkView; }));
    if (!m_list || !m_form) {
        return false;
    }
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_form);
    m_splitter->setSizes({150, 100});
    // Extra height goes to the form, at index 1.
    m_splitter->setStretchFactor(1, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->addWidget(m_splitter, 1);
    } else {
        layout()->addWidget(m_splitter);
    }
    return true;
}
