#pragma once
// A main window with report windows in it: each test opens a report of its
// own grid in a CLxbbChildFrm with its four panes, as the report template
// opens one.
#include "platform/fw/App.h"
#include "platform/fw/MainFrame.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "report/CLxbbDocTemplate.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "tests/report/GridMaker.h"

#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

namespace editortest {

class ReportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ReportWindows windows = CLxbbChildFrm::Register();
        main = new fw::MainFrame;
        app.SetMainWnd(main);
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        main->resize(900, 700);
        main->show();
        docTemplate = new CLxbbDocTemplate(IDR_REPORT, windows, &module);
        app.AddDocTemplate(docTemplate);
    }

    void TearDown() override
    {
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // A new file report showing the grid, its window laid out.
    CLxbbDoc* Open(const CLxbbData& grid, bool readOnly = false)
    {
        CLxbbDoc* doc = docTemplate->OpenReport(QString(), false, -1, QString(), readOnly, true);
        if (doc == nullptr) {
            return nullptr;
        }
        doc->bbData = grid;
        frame = qobject_cast<CLxbbChildFrm*>(main->MDIGetActive());
        QApplication::processEvents();
        view = frame ? frame->Splitter()->Pane(0, 0) : nullptr;
        if (view) {
            view->OnInitialUpdate();
            view->RefreshAllPanes(true);
        }
        return doc;
    }

    CLxApp app;
    CBbDataType module{QStringLiteral("tvd")};
    fw::MainFrame* main = nullptr;
    CLxbbDocTemplate* docTemplate = nullptr;
    CLxbbChildFrm* frame = nullptr;
    CLxbbView* view = nullptr;
};

} // namespace editortest
