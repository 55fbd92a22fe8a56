#pragma once
// A view of a document inside a document window.
#include "platform/fw/CmdTarget.h"

#include <QWidget>

namespace fw {

class ChildFrame;
class Document;

class View : public QWidget, public CmdTarget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* GetDocument() const { return m_document; }
    ChildFrame* GetParentFrame() const;

    // This view, then its document (and the document's template).
    bool OnCmdMsg(int id, CmdKind kind, CmdUI* ui) override;

    // Called once when the frame is first shown: OnUpdate with no sender.
    virtual void OnInitialUpdate();
    // The document changed (its Changed signal); sender is the view that
    // made the change, nullptr for any other. The default redraws.
    virtual void OnUpdate(View* sender);

protected:
    // Alt and a letter one of the view's own buttons or labels underlines
    // reaches that control while the focus is in the view, before the
    // window's menu bar shows the same letter: the card's 确认(&S) saves
    // though the bar has 设置(&S). Elsewhere the bar keeps its letters, and
    // a key the windows' accelerators or menus run stays theirs.
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class Document;
    Document* m_document = nullptr;
};

} // namespace fw
