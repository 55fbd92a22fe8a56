/*
 * Opens documents through a template whose windows are CLxChildFrm and checks that these windows
 * are maximised whenever they open or are activated, and that they accept the help commands
 * without effect. The fixture builds application, main frame and template; Open then adds one
 * document window and returns it.
 */
#include "platform/fw/App.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/View.h"
#include "ui/CLxChildFrm.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

constexpr int kFrameResource = 9300;
constexpr int kDocResource = 9301;

class ChildFrm : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new fw::MainFrame;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(kFrameResource));
        frame->resize(800, 600);
        frame->show();
        docTemplate = new fw::DocTemplate(kDocResource, [] { return new fw::Document; },
                                          [] { return new CLxChildFrm; }, [] { return new fw::View; });
        app.AddDocTemplate(docTemplate);
    }

    // The empty name asks for a new document. Events run before the active window is read, so that
    // opening and maximising are finished; null means that no document was made.
    fw::ChildFrame* Open()
    {
        fw::Document* doc = docTemplate->OpenDocumentFile(QString());
        QApplication::processEvents();
        return doc ? frame->MDIGetActive() : nullptr;
    }

    fw::App app;
    fw::MainFrame* frame = nullptr;
    fw::DocTemplate* docTemplate = nullptr;
};

TEST_F(ChildFrm, DocumentWindowsOpenAndStayMaximised)
{
    fw::ChildFrame* first = Open();
    ASSERT_TRUE(first);
    ASSERT_TRUE(qobject_cast<CLxChildFrm*>(first));
    EXPECT_TRUE(first->SubWindow()->isMaximized());

    fw::ChildFrame* second = Open();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->SubWindow()->isMaximized());

    // A window the user restored opens maximised again when it is activated.
    first->SubWindow()->showNormal();
    // Makes sure the window really left the maximised state, since otherwise the check after
    // activation would prove nothing.
    EXPECT_FALSE(first->SubWindow()->isMaximized());
    first->ActivateFrame();
    QApplication::processEvents();
    EXPECT_EQ(frame->MDIGetActive(), first);
    EXPECT_TRUE(first->SubWindow()->isMaximized());

    // Closing every window and opening anew: still maximised.
    frame->MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    fw::ChildFrame* third = Open();
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->SubWindow()->isMaximized());
}

TEST_F(ChildFrm, HelpCommandsAreTakenAndDoNothing)
{
    fw::ChildFrame* child = Open();
    ASSERT_TRUE(child);
    // The commands start at the application and must come back as handled, which here means that
    // some target took them. The window count then shows that none of them opened or closed a
    // document window.
    for (int id : {fw::ID_CONTEXT_HELP, fw::ID_HELP_FINDER, fw::ID_HELP, fw::ID_DEFAULT_HELP}) {
        EXPECT_TRUE(app.ExecuteCommand(id)) << id;
    }
    EXPECT_EQ(frame->ChildFrames().size(), 1);
}

} // namespace
