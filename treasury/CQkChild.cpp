/*
 * Puts a pooling check box on the voucher window's toolbar and ties it to one command. A click
 * goes out as the command to a pane, and the resulting state comes back through the toolbar action
 * or a direct query, so the box itself never holds the truth. The attached table is a CQkKjView,
 * which relays the command to the voucher pane.
 */
#include "treasury/CQkChild.h"

#include "forms/CLxDocTemplate.h"
#include "multidim/CCkDoc.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "resources/Resource.h"
#include "treasury/CQkKjView.h"
#include "treasury/CQkView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QToolBar>

CQkChild::CQkChild(bool poolingBox)
    : m_poolingBox(poolingBox)
{
}

CQkChild::~CQkChild() = default;

CLxDocTemplate* CQkChild::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    const bool poolingBox = configuration.Policies().treasury.pooling;
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CCkDoc(configuration, itemLedger); }, [poolingBox] { return new CQkChild(poolingBox); },
        [] { return new CQkView; }, CQkView::kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("记账凭证"), QStringLiteral("记账凭证"), 0, QStringLiteral("0114"), 636, 0);
    return t;
}

int CQkChild::OnCreate(fw::CreateContext& context)
{
    // The base goes first: CreatePoolingBox looks for the toolbar and the fetch flag it places the
    // box after.
    if (CCkpzChild::OnCreate(context) == -1) {
        return -1;
    }
    if (m_poolingBox) {
        CreatePoolingBox();
    }
    return 0;
}

fw::View* CQkChild::NewAttachedView()
{
    return new CQkKjView;
}

void CQkChild::CreatePoolingBox()
{
    QToolBar* bar = ToolBar();
    QComboBox* fetchFlag = FetchFlagCombo();
    if (!bar || !fetchFlag) {
        // m_pooling stays null here, which PoolingBox passes on to its callers.
        return;
    }
    const QList<QAction*> actions = bar->actions();
    QAction* after = nullptr;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (bar->widgetForAction(actions[i]) == fetchFlag) {
            // When the fetch flag is the last action, value() gives null and the box is appended
            // at the end instead.
            after = actions.value(i + 1);
            break;
        }
    }
    // A 10-pixel gap, then an 80-pixel slot holding the box 10 pixels in.
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(10);
    auto* slot = new QWidget(bar);
    slot->setFixedSize(80, fetchFlag->sizeHint().height());
    m_pooling = new QCheckBox(QStringLiteral("统筹"), slot);
    m_pooling->setObjectName(QStringLiteral("Pooling"));
    fw::SetControlId(m_pooling, ID_TOGGLE_POOLING);
    m_pooling->setGeometry(10, 0, 70, slot->height());
    QAction* place = nullptr;
    if (after) {
        // Both are inserted before the same action, so the gap must go in first to stand left of
        // the slot.
        bar->insertWidget(after, gap);
        place = bar->insertWidget(after, slot);
    } else {
        bar->addWidget(gap);
        place = bar->addWidget(slot);
    }
    // The idle update gives the slot the command's state; the box follows it.
    fw::SetActionCommand(place, ID_TOGGLE_POOLING);
    // With the box as context object, the connection ends when the box is destroyed, so the lambda
    // cannot reach a deleted one.
    connect(place, &QAction::changed, m_pooling, [this, place] {
        const QSignalBlocker quiet(m_pooling);
        m_pooling->setChecked(place->isChecked());
    });
    fw::ConnectControl(m_pooling, &QCheckBox::clicked, this, &CQkChild::OnPoolingClicked);
}

void CQkChild::OnPoolingClicked()
{
    // The active pane takes the command (the item table passes it on); the
    // voucher pane when no pane of this window is active.
    fw::View* view = GetActiveView();
    if (!view || !isAncestorOf(view)) {
        // May still find nothing; then no command is sent and the box ends up unchecked.
        view = findChild<CQkView*>();
    }
    if (view) {
        fw::ExecuteCommand(view, ID_TOGGLE_POOLING);
    }
    // The box shows the flag, not the click: a refused toggle leaves it.
    const QSignalBlocker quiet(m_pooling);
    m_pooling->setChecked(view && fw::QueryCommand(view, ID_TOGGLE_POOLING).check != 0);
}
