/*
 * Builds a frame window's client area from two views stacked in a splitter and moves activation
 * between them. The panes exist once OnCreateClient has succeeded; the lower one comes from a
 * virtual method, so a subclass can supply another view there.
 */
#include "multidim/CCkpzChild.h"

#include "multidim/CCkKjView.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/View.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QSplitter>

CCkpzChild::CCkpzChild() = default;

CCkpzChild::~CCkpzChild() = default;

int CCkpzChild::OnCreate(fw::CreateContext& context)
{
    if (CLxzwpzChild::OnCreate(context) == -1) {
        return -1;
    }
    Accelerators().Add(QStringLiteral("F6"), fw::ID_NEXT_PANE);
    return 0;
}

bool CCkpzChild::OnCreateClient(fw::CreateContext& context)
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_voucher = CreateView(context, context.newView);
    m_attached = CreateView(context, [this] { return NewAttachedView(); });
    if (!m_voucher || !m_attached) {
        return false;
    }
    m_splitter->addWidget(m_voucher);
    m_splitter->addWidget(m_attached);
    m_splitter->setSizes({250, 300});
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->addWidget(m_splitter, 1);
    } else {
        layout()->addWidget(m_splitter);
    }
    return true;
}

fw::View* CCkpzChild::NewAttachedView()
{
    return new CCkKjView;
}

void CCkpzChild::resizeEvent(QResizeEvent* event)
{
    CLxzwpzChild::resizeEvent(event);
    // A resize can arrive before OnCreateClient has made the splitter, hence the null test. The
    // second share is the remainder, so nothing is lost to rounding: a height of 601 gives 295 and
    // 306.
    if (m_splitter && isMaximized()) {
        // The voucher takes half the window, never less than a quarter.
        const int height = m_splitter->height();
        m_voucher->setMinimumHeight(height / 4);
        m_splitter->setSizes({height / 2 - 5, height - height / 2 + 5});
    }
}

void CCkpzChild::ActivateOtherPane(fw::View* from)
{
    // Anything other than the voucher pane, null included, leads to the voucher pane.
    fw::View* other = from == m_voucher ? m_attached : m_voucher;
    if (other) {
        SetActiveView(other);
        other->setFocus();
    }
}
