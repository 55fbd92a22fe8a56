// Report files opened from the report module's open dialog into report
// windows of a running application.
#include "core/DatabaseAccess.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDataFile.h"
#include "report/CLxbbDoc.h"
#include "report/CLxbbDocTemplate.h"
#include "report_editor/CLxbbChildFrm.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens report files through the report module's open dialog in a running application and counts
// the documents and windows that come of it. The app class sets up the report data type alone. The
// fixture gives that app its own program folder, settings and year database in a temp folder,
// builds the main frame and looks up the report template; a test then queues the answer to the
// file dialog, calls OpenReportFileDialog() and reads the template's document list.
class FileDialogApp : public CLxApp {
public:
    void CreateDataTypes() override
    {
        (new CBbDataType(QStringLiteral("tvd"), CLxbbChildFrm::Register()))->Create();
    }
};

class ReportFileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("reportfiledialog"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        // Program path and registry file are set before the app exists, so it finds the temp
        // folder from the start.
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app = std::make_unique<FileDialogApp>();
        app->SetIdentity();
        ASSERT_TRUE(app->OpenSettingsDatabase());
        app->CreateDataTypes();
        frame = new CLxMainFrm;
        app->SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        frame->show();
        ASSERT_TRUE(CreateDatabase(&yearDb, root + QStringLiteral("/2026.") + app->GetDataFileExt()));
        app->CreateSystemTables(&yearDb);
        app->SetYearDatabase(&yearDb);
        for (fw::DocTemplate* t : app->DocTemplates()) {
            if (auto* reports = dynamic_cast<CLxbbDocTemplate*>(t)) {
                docTemplate = reports;
            }
        }
        ASSERT_TRUE(docTemplate);
    }
    void TearDown() override
    {
        if (app) {
            // Order matters: documents close first, their deferred deletions run while the app
            // still exists, then the app goes. The Flush() after that takes what its destruction
            // queued.
            app->CloseAllDocuments(true);
            Flush();
            app.reset();
        }
        Flush();
        fw::App::SetProgramPath(QString());
        RegistryStore::SetFilePath(QString());
    }
    static void Flush()
    {
        // processEvents() does not run deleteLater() deletions when called outside an event loop,
        // so they are sent by hand first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    QString ReportFile(const QString& name, const QString& text)
    {
        const QString path = root + QLatin1Char('/') + name;
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot
        // stand in a function that returns one. The text lands in cell 0, where the test finds it
        // again.
        EXPECT_TRUE(CLxbbDataFile::SaveFile(reporttest::MakeGrid(2, 2, {text}), path));
        return path;
    }

    QString root;
    std::unique_ptr<FileDialogApp> app;
    CLxMainFrm* frame = nullptr;
    // The app is given this object's address. Members are destroyed in reverse order, yearDb
    // before app, so TearDown() has to reset the app first.
    CDaoDatabase yearDb;
    CLxbbDocTemplate* docTemplate = nullptr;
};

TEST_F(ReportFileDialog, EveryChosenFileOpensInItsOwnWindow)
{
    const QStringList files = {ReportFile(QStringLiteral("甲.QRL"), QStringLiteral("甲")),
                               ReportFile(QStringLiteral("乙.QRL"), QStringLiteral("乙")),
                               ReportFile(QStringLiteral("丙.QRL"), QStringLiteral("丙"))};
    lxtest::UiScript ui;
    ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
        EXPECT_TRUE(request.open);
        EXPECT_EQ(request.title, QStringLiteral("打开报表文件"));
        EXPECT_EQ(request.filter, QStringLiteral("Quorel报表文件(*.QRD;*.QRL)|*.QRD;*.QRL|Quorel报表子表文件(*.QRD)|"
                                                 "*.QRD|Quorel报表文件(*.QRL)|*.QRL||"));
        EXPECT_EQ(request.defaultExt, QStringLiteral("QRD"));
        EXPECT_TRUE(request.flags & fw::OFN_ALLOWMULTISELECT);
        EXPECT_TRUE(request.flags & fw::OFN_FILEMUSTEXIST);
        // The read-only box has to be on offer, since the answer below ticks it and every opened
        // document must then be read-only.
        EXPECT_FALSE(request.flags & fw::OFN_HIDEREADONLY);
        request.fileNames = files;
        request.fileName = files.first();
        request.flags |= fw::OFN_READONLY;
        return true;
    });
    CBbDataType::OpenReportFileDialog();
    Flush();
    ASSERT_EQ(docTemplate->Documents().size(), 3);
    QStringList texts;
    for (fw::Document* d : docTemplate->Documents()) {
        auto* doc = dynamic_cast<CLxbbDoc*>(d);
        ASSERT_TRUE(doc);
        texts.append(doc->bbData.arrCellText.value(0));
        EXPECT_TRUE(doc->bReadOnly);
    }
    // Sorted on both sides, so the order in which the files open does not matter.
    texts.sort();
    QStringList expected = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    expected.sort();
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(frame->ChildFrames().size(), 3);
}

TEST_F(ReportFileDialog, ABrokenFileGivesTheReadersMessageAndOpensNothing)
{
    const QString broken = root + QStringLiteral("/坏.QRL");
    lxtest::WriteFile(broken, QByteArray("not a report"));
    lxtest::UiScript ui;
    ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
        request.fileName = broken;
        return true;
    });
    // The reader's message is answered with OK; the answer has to be queued before the dialog
    // call, which shows the message.
    ui.ExpectMessage(fw::IDOK);
    CBbDataType::OpenReportFileDialog();
    Flush();
    EXPECT_TRUE(docTemplate->Documents().empty());
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_FALSE(ui.Messages().first().isEmpty());
}

TEST_F(ReportFileDialog, CancelOpensNothing)
{
    lxtest::UiScript ui;
    // Returning false is Cancel; no message answer is queued, so none is expected.
    ui.ExpectFileDialog([](fw::FileDialogRequest&) { return false; });
    CBbDataType::OpenReportFileDialog();
    EXPECT_TRUE(docTemplate->Documents().empty());
}

} // namespace
