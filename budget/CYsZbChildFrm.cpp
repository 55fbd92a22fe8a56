/*
 * Builds the window of an indicator document as a vertical splitter with an optional header form
 * over the grid. OnCreateClient does the work and calls the virtual CreateHeaderView, through
 * which each derived window supplies its own form, while the constructors pass only the first
 * sizes. The grid is the active view and takes the spare height. TranslatesKey holds the editing
 * keys back from the window's commands.
 */
#include "budget/CYsZbChildFrm.h"

#include "budget/CYsZbFormView0.h"
#include "budget/CYsZbFormView1.h"
#include "budget/CYsZbFormView2.h"
#include "budget/CYsZbView.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QSplitter>

CYsZbChildFrm::CYsZbChildFrm(QSize headerSize, QSize gridSize) : m_headerSize(headerSize), m_gridSize(gridSize) {}

CYsZbChildFrm::~CYsZbChildFrm() = default;

CYsZbFormView* CYsZbChildFrm::CreateForKind(int kind)
{
    if (kind == 0) {
        return new CYsZbFormView0;
    }
    if (kind <= 2) {
        return new CYsZbFormView1;
    }
    return new CYsZbFormView2;
}

fw::View* CYsZbChildFrm::CreateHeaderView(fw::CreateContext&)
{
    return nullptr;
}

bool CYsZbChildFrm::OnCreateClient(fw::CreateContext& context)
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    // Neither pane can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_header = CreateHeaderView(context);
    m_grid = qobject_cast<CYsZbView*>(CreateView(context, [] { return new CYsZbView; }));
    // The grid is required, and without it the window's creation fails. The header may be missing.
    if (!m_grid) {
        return false;
    }
    // The heights must be listed in the order the panes are added, so each is appended only
    // together with its pane.
    QList<int> sizes;
    if (m_header) {
        m_header->resize(m_headerSize);
        m_splitter->addWidget(m_header);
        sizes << m_headerSize.height();
    }
    m_grid->resize(m_gridSize);
    m_splitter->addWidget(m_grid);
    sizes << m_gridSize.height();
    m_splitter->setSizes(sizes);
    // The grid is the last pane with or without a header, so this index finds it in both cases and
    // gives it the extra height.
    m_splitter->setStretchFactor(m_splitter->count() - 1, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->addWidget(m_splitter, 1);
    } else {
        layout()->addWidget(m_splitter);
    }
    SetActiveView(m_grid);
    return true;
}

// False leaves the key to the control that has the focus. These tests must come before the base
// class, which could otherwise take the key for a command. Delete is held back with any modifier,
// so Shift+Delete is covered too.
bool CYsZbChildFrm::TranslatesKey(const QKeyEvent& event) const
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

// The header starts 70 high and the grid 100; the grid then grows with the window through its
// stretch factor.
CYsZbChildFrm0::CYsZbChildFrm0() : CYsZbChildFrm(QSize(120, 70), QSize(662, 100)) {}

fw::View* CYsZbChildFrm0::CreateHeaderView(fw::CreateContext& context)
{
    return CreateView(context, [] { return new CYsZbFormView0; });
}

CYsZbChildFrm1::CYsZbChildFrm1() : CYsZbChildFrm(QSize(120, 145), QSize(662, 100)) {}

fw::View* CYsZbChildFrm1::CreateHeaderView(fw::CreateContext& context)
{
    return CreateView(context, [] { return new CYsZbFormView1; });
}

CYsZbChildFrm2::CYsZbChildFrm2() : CYsZbChildFrm(QSize(120, 270), QSize(642, 100)) {}

fw::View* CYsZbChildFrm2::CreateHeaderView(fw::CreateContext& context)
{
    return CreateView(context, [] { return new CYsZbFormView2; });
}
