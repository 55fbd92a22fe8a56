#include "platform/fw/View.h"

#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"

namespace fw {

View::View(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

View::~View()
{
    if (m_document) {
        m_document->RemoveView(this);
    }
    if (ChildFrame* frame = GetParentFrame(); frame && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr);
    }
}

ChildFrame* View::GetParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<ChildFrame*>(w)) {
            return frame;
        }
    }
    return nullptr;
}

bool View::OnCmdMsg(int id, CmdKind kind, CmdUI* ui)
{
    if (HandleOwnCommand(id, kind, ui)) {
        return true;
    }
    return m_document && m_document->OnCmdMsg(id, kind, ui);
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr);
}

void View::OnUpdate(View*)
{
    update();
}

void View::focusInEvent(QFocusEvent* event)
{
    if (ChildFrame* frame = GetParentFrame()) {
        frame->SetActiveView(this);
    }
    QWidget::focusInEvent(event);
}

} // namespace fw
