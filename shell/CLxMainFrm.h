#pragma once
// The program's main window: the MDI client, the status bar and the
// template box with one tab per module.
#include "platform/fw/MainFrame.h"

class CLxTemplateBox;
class QLabel;

class CLxMainFrm : public fw::MainFrame {
    Q_OBJECT
public:
    CLxMainFrm();
    ~CLxMainFrm() override;

    CLxTemplateBox* TemplateBox() const { return m_templateBox; }
    void OnUpdateFrameTitle(bool addToTitle) override;

protected:
    int OnCreate() override;
    bool OnClose() override;

private:
    CLxTemplateBox* m_templateBox = nullptr;
    QLabel* m_operatorPane = nullptr;
};
