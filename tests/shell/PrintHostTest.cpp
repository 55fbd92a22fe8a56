/*
 * Tests how print jobs reach a printer through the running application, with a fake printer
 * backend whose devices write PDF files the tests can read back. The fixture prepares a program
 * folder, a registry file and a year file, then installs the backend; each test starts the
 * application with a scripted login, after which the application answers as the print host. A
 * job's Print call goes through that host to the backend's CreateDevice, and the page lands either
 * in the file chosen in a dialog or in the backend's own output file. Answers to dialogs and
 * messages are queued on the script before the call that raises them. Paper sizes, margins and
 * positions are in tenths of a millimetre, and PDF points are converted to that unit before
 * comparing.
 */
#include "core/PrinterPaper.h"
#include "core/SystemFolders.h"
#include "platform/PrinterBackend.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxDataType.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "tests/shell/TestApp.h"
#include "ui/CPrintJobBase.h"
#include "ui/CPrintSettings.h"
#include "ui/PrintHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Printers that print into PDF files: A4 and A3, papers of their own size
// when asked, 4.2 mm that the device cannot print on every side.
class VirtualPrinters : public PrinterBackend {
public:
    bool ListPrinters(QStringList& names, QStringList& ports) override
    {
        // The printer names double as port names, so both lists have the same length and order.
        names = printers;
        ports = printers;
        return true;
    }
    bool HasPrinter(const QString& printer) override { return printers.contains(printer); }
    QList<PrinterPaper> Papers(const QString& printer) override
    {
        if (!HasPrinter(printer)) {
            return {};
        }
        // Sizes are width then length, so A4 is 210.0 by 297.0 mm. The form that AddForm stored
        // comes last and is offered for every known printer, not just the one it was added to.
        return QList<PrinterPaper>{{QStringLiteral("A4"), 9, 2100, 2970}, {QStringLiteral("A3"), 8, 2970, 4200}} + forms;
    }
    bool AddForm(const QString& printer, const PrinterPaper& form) override
    {
        if (!HasPrinter(printer) || !customSizes) {
            return false;
        }
        // Replaces the previous form instead of adding to it, so at most one custom size exists at
        // a time.
        forms = {form};
        return true;
    }
    bool CreateDevice(const PrinterDeviceMode& mode, QPrinter* printer, PrinterDeviceCaps& caps) override
    {
        // Declared outside the if so that a device made here lives until the capabilities are
        // read. A caller that passes no printer gets the measurements only; the temporary device
        // is gone on return.
        std::unique_ptr<QPrinter> own;
        if (!printer) {
            own = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer = own.get();
        }
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
        // The mode holds tenths of a millimetre and Qt wants millimetres, so 1900 by 1016 becomes
        // 190.0 by 101.6. ExactMatch stops Qt from swapping a near size for a standard one, which
        // would break the page size checks.
        printer->setPageSize(QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), QPageSize::Millimeter,
                                       mode.paperName, QPageSize::ExactMatch));
        // The page size above is given upright; Qt turns the page for landscape, so width and
        // length must not be swapped beforehand.
        printer->setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        // With full page off, painting starts at the printable corner and not at the paper's edge,
        // which is why the expected text position adds the margin.
        printer->setFullPage(false);
        // These margins stand for the unprintable border, and the tests expect them back as
        // offsets of 42.
        printer->setPageMargins(QMarginsF(4.2, 4.2, 4.2, 4.2), QPageLayout::Millimeter);
        // Read last, because the capabilities depend on the size, orientation and margins set
        // above.
        caps = DeviceCapsOf(*printer);
        return true;
    }

    QStringList printers;
    QList<PrinterPaper> forms;
    bool customSizes = true;
    QString output;  // where the printers' pages go
};

// One item on a page; it notes whether the main window was usable while it printed.
struct ItemJob : CPrintJobBase {
    explicit ItemJob(const QString& text)
    {
        CPrintItem item;
        item.number = 1000;
        item.name = text;
        // 15.0 mm from the left, counted from the printable corner; the direct printing test
        // checks this distance.
        item.x = 150;
        item.y = 95;
        m_items.Add(item);
    }
    void PrintPage(PrintDC& dc, CPrintInfo& info) override
    {
        // Noted before the base class draws. One entry is added per printed page, so an empty list
        // proves that no page was reached; a missing main window counts as disabled.
        fw::MainFrame* frame = fw::App::Instance()->GetMainWnd();
        mainWindowEnabled.append(frame && frame->isEnabled());
        CPrintJobBase::PrintPage(dc, info);
    }
    QList<bool> mainWindowEnabled;
};

// Fills the page defaults of every form.
class PageDefaultsModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 7;
        AddDocTemplate(nullptr);
        CLxDataType::RegisterTemplates();
    }
    void GetDefaultPrintSettings(int formFlag, const QString& fieldMode, CPrintSettings& settings) override
    {
        // Answers for a single form and field mode, leaving the settings of others untouched.
        if (formFlag == 5 && fieldMode == QLatin1String("0")) {
            settings.PageLeft = 333;
        }
    }
    void DefaultParameters(int, int, QList<int>& codes, QStringList& names, CDaoDatabase*) override
    {
        // Only appends. The caller's old entries disappear in the test because the lists are
        // expected to be emptied on the way here.
        codes.append(9701);
        names.append(QStringLiteral("测试单"));
    }
};

class PrintHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program path and registry file are redirected into a new temporary folder, so a test
        // neither reads nor changes the user's own registry file.
        root = lxtest::MakeTempDir(QStringLiteral("printhost"));
        QDir().mkpath(root + QStringLiteral("/inst/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/inst/bin/quorel"));
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        savedCurrent = QDir::currentPath();
        // Every start ends in the login to a year file.
        yearFile = DefaultDataFolder() + QStringLiteral("/单位/2016.qkd");
        // The file lies under the default data folder, so one that is already there is used again
        // instead of being made anew.
        if (!QFileInfo::exists(yearFile)) {
            sessiontest::MakeYearFile(yearFile, 2016);
        }
        printers.output = root + QStringLiteral("/printer.pdf");
        // The backend is installed by the address of a fixture member, so TearDown has to take it
        // out before the fixture is destroyed.
        PrinterBackend::Install(&printers);
    }
    void TearDown() override
    {
        PrinterBackend::Install(nullptr);
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
        QDir::setCurrent(savedCurrent);
    }

    QString root;
    QString savedCurrent;
    QString yearFile;
    VirtualPrinters printers;
};

TEST_F(PrintHostTest, StartUpMakesTheApplicationThePrintHostUntilItEnds)
{
    {
        // The inner scope ends the application before the last check, which expects the host to be
        // gone with it.
        TestApp app;
        EXPECT_EQ(GetPrintHost(), nullptr);
        ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
        EXPECT_EQ(GetPrintHost(), static_cast<PrintHost*>(&app));
        EXPECT_EQ(GetPrintHost()->MainWindowTitle(), app.GetMainWnd()->windowTitle());
        EXPECT_FALSE(GetPrintHost()->MainWindowTitle().isEmpty());

        // The modules answer through the host.
        (new PageDefaultsModule)->Create();
        CPrintSettings settings;
        // The same form and field mode that the module answers for, so 333 can only appear if the
        // request travelled through the host to the module.
        settings.InitDefaults(5, QStringLiteral("0"));
        EXPECT_EQ(settings.PageLeft, 333);
        // The lists start with stale entries to show that they are replaced, not extended.
        QList<int> codes{1};
        QStringList names{QStringLiteral("旧")};
        GetPrintHost()->GetDefaultParameters(0, -1, codes, names, nullptr);
        EXPECT_EQ(codes, (QList<int>{9701}));
        EXPECT_EQ(names, (QStringList{QStringLiteral("测试单")}));
    }
    EXPECT_EQ(GetPrintHost(), nullptr);
}

TEST_F(PrintHostTest, PrintRunsOnTheDefaultPrinterAndToAPdfFile)
{
    printers.printers = {QStringLiteral("办公室"), QStringLiteral("仓库")};
    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    lxtest::UiScript ui;

    // Through the print dialog, into a file of the user's choice.
    const QString chosen = root + QStringLiteral("/凭证.pdf");
    ItemJob job(QStringLiteral("到文件的凭证"));
    lxtest::ExpectPrintDialog(ui, {.file = chosen});
    job.Print(fw::ID_FILE_PRINT);
    EXPECT_TRUE(lxtest::PdfText(chosen).contains(QStringLiteral("到文件的凭证")));
    // The chosen file takes the place of the printer's output; nothing may be written to both.
    EXPECT_FALSE(QFile::exists(printers.output));
    // Exactly one page was printed, and the main window was disabled meanwhile. The next check
    // sees it usable again.
    EXPECT_EQ(job.mainWindowEnabled, QList<bool>{false});
    EXPECT_TRUE(app.GetMainWnd()->isEnabled());

    EXPECT_EQ(app.GetPrinterName(), QStringLiteral("办公室"));
    ASSERT_TRUE(app.GetDeviceMode().has_value());
    // The job set no paper size of its own, so the device stays on A4, code 9 in the backend's
    // list.
    EXPECT_EQ(app.GetDeviceMode()->paperCode, 9);
    EXPECT_NEAR(app.PrinterOffsets().x(), 42, 1);
    EXPECT_NEAR(app.PrinterOffsets().y(), 42, 1);

    // Directly, on the printer, with a paper of the job's own size; the item
    // lands where the layout puts it, measured from the printable corner.
    ItemJob direct(QStringLiteral("直接打印"));
    // 190.0 by 101.6 mm matches neither A4 nor A3, so the size has to be added as a form before
    // printing.
    direct.m_nPaperWidth = 1900;
    direct.m_nPaperLength = 1016;
    direct.Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(app.GetDeviceMode()->paperCode, kUserPaperCode);
    QList<lxtest::PdfPage> pages;
    const QList<lxtest::PdfWord> words = lxtest::PdfWords(printers.output, &pages);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(lxtest::PointsToTenthMm(pages[0].width), 1900, 2);
    EXPECT_NEAR(lxtest::PointsToTenthMm(pages[0].height), 1016, 2);
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].text, QStringLiteral("直接打印"));
    // The 4.2 mm border plus the item's 15.0 mm gives 192 tenths from the paper's edge, with 1 mm
    // of tolerance.
    EXPECT_NEAR(lxtest::PointsToTenthMm(words[0].xMin), 42 + 150, 10);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join('\n').toStdString();
}

TEST_F(PrintHostTest, WithoutAPrinterEveryRunEndsInThePrinterMessage)
{
    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    for (int command : {fw::ID_FILE_PRINT, fw::ID_FILE_PRINT_DIRECT, fw::ID_FILE_PRINT_PREVIEW}) {
        // A new script for each command, so the transcript count below covers that run alone.
        lxtest::UiScript ui;
        // No printer is listed in this test, so the name between the quotation marks is empty.
        ui.ExpectMessage(QStringLiteral("测试打印机“”失败！"), fw::IDOK);
        ItemJob job(QStringLiteral("无处打印"));
        job.Print(command);
        EXPECT_TRUE(job.mainWindowEnabled.isEmpty());
        EXPECT_EQ(ui.Transcript().size(), 1);
        EXPECT_EQ(ui.Transcript().value(0).icon, unsigned(fw::MB_ICONERROR));
    }
    EXPECT_EQ(app.Printer(), nullptr);
    EXPECT_TRUE(app.GetMainWnd()->isEnabled());

    // A printer installed later is found at the next run.
    printers.printers = {QStringLiteral("新打印机")};
    lxtest::UiScript ui;
    ItemJob job(QStringLiteral("终于打印"));
    // The same application object prints now without a restart, so the earlier failures must not
    // have been remembered.
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(app.GetPrinterName(), QStringLiteral("新打印机"));
    EXPECT_TRUE(lxtest::PdfText(printers.output).contains(QStringLiteral("终于打印")));
}

// The printing system of a machine where no printer was ever set up.
class NoSystemPrinters : public QtPrinterBackend {
protected:
    // Only these two queries are replaced; the rest is the real Qt backend, so its PDF fallback is
    // what gets tested.
    QStringList SystemPrinterNames() const override { return {}; }
    QString SystemDefaultPrinter() const override { return QString(); }
};

TEST_F(PrintHostTest, WithoutAnyPrinterPreviewAndPrintingToAFileUseQtsPdfOutput)
{
    // Declared before the application so that it outlives it.
    NoSystemPrinters system;
    PrinterBackend::Install(&system);
    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    lxtest::UiScript ui;

    // The preview draws the page on A4.
    int pages = 0;
    // The callback runs while Print is showing the preview, so the count is filled in by the time
    // Print returns.
    lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget& preview) { pages = preview.pageCount(); });
    ItemJob preview(QStringLiteral("预览"));
    preview.Print(fw::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(app.GetPrinterName(), PdfOutputPrinterName());
    ASSERT_TRUE(app.GetDeviceMode().has_value());
    EXPECT_EQ(app.GetDeviceMode()->paperCode, 9);   // A4

    // Printing, directly or through the print dialog, asks for the file.
    const QString direct = root + QStringLiteral("/直接.pdf");
    // With no printer, even the direct command needs a target. Returning true accepts the dialog
    // with the name set here.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        r.fileName = direct;
        return true;
    });
    ItemJob job(QStringLiteral("无打印机也能打印"));
    job.m_nPaperWidth = 2970;
    job.m_nPaperLength = 4200;
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    QList<lxtest::PdfPage> printed;
    const QList<lxtest::PdfWord> words = lxtest::PdfWords(direct, &printed);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_NEAR(lxtest::PointsToTenthMm(printed[0].width), 2970, 2);   // A3, as the job asked
    EXPECT_NEAR(lxtest::PointsToTenthMm(printed[0].height), 4200, 2);
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].text, QStringLiteral("无打印机也能打印"));

    const QString viaDialog = root + QStringLiteral("/对话框.pdf");
    lxtest::ExpectPrintDialog(ui, {.file = viaDialog});
    ItemJob dialogJob(QStringLiteral("经打印对话框"));
    dialogJob.Print(fw::ID_FILE_PRINT);
    EXPECT_TRUE(lxtest::PdfText(viaDialog).contains(QStringLiteral("经打印对话框")));
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join('\n').toStdString();
    EXPECT_TRUE(app.GetMainWnd()->isEnabled());
}

TEST_F(PrintHostTest, ThePrinterChecksShowTheirMessages)
{
    printers.printers = {QStringLiteral("办公室")};
    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    lxtest::UiScript ui;
    // Fetched after the login, since there is no host before the application has started.
    PrintHost* host = GetPrintHost();
    ASSERT_TRUE(host);

    // The papers of the printer, in a plain message.
    int list[10] = {-1, -1, 0, 0, -1, -1, -1, -1, 0, 0};
    ui.ExpectMessage(fw::IDOK);
    // With -1 for both width and length, the call shows the paper list and returns false instead
    // of preparing a device.
    EXPECT_FALSE(host->GetPrinterDC(list, nullptr));
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_TRUE(ui.Transcript()[0].text.startsWith(QStringLiteral("宽×长(mm)\t名称\n210.0×297.0\tA4\n")));
    EXPECT_EQ(ui.Transcript()[0].icon, 0u);

    // A margin inside what the printer cannot print on.
    int page[10] = {2100, 2970, 0, 0, 30, 200, 200, 200, 0, 0};
    ui.ExpectMessage(QStringLiteral("左边距太小！"), fw::IDOK);
    // Entry 4 is the left margin: 30 is 3.0 mm, less than the 4.2 mm border, so it is refused. The
    // other margins of 200 are wide enough.
    EXPECT_FALSE(host->GetPrinterDC(page, nullptr));

    // A size of its own on a printer that takes none.
    printers.customSizes = false;
    int odd[10] = {1900, 1016, 0, 0, -1, -1, -1, -1, 0, 0};
    ui.ExpectMessage(QStringLiteral("设置纸张格式失败！"), fw::IDOK);
    // The size is in no paper list and AddForm now refuses it, so the call fails with the message
    // about the paper format.
    EXPECT_FALSE(host->GetPrinterDC(odd, nullptr));

    // Landscape A4 comes back measured as printed, with the offsets kept.
    int landscape[10] = {2100, 2970, 0, 0, 100, 100, 100, 100, 1, 0};
    // Entry 8 set to 1 asks for landscape. A4 is a listed paper, so this succeeds although custom
    // sizes are still off. The array is also the result: 2100 by 2970 comes back as about 2970 by
    // 2100.
    EXPECT_TRUE(host->GetPrinterDC(landscape, nullptr));
    EXPECT_NEAR(landscape[0], 2970, 1);
    EXPECT_NEAR(landscape[1], 2100, 1);
    EXPECT_EQ(host->PrinterOffsets(), QPoint(landscape[4], landscape[5]));
    EXPECT_EQ(host->Printer()->pageLayout().orientation(), QPageLayout::Landscape);
    // One message each for the paper list, the margin and the refused size; the landscape call
    // adds none.
    EXPECT_EQ(ui.Transcript().size(), 3);
}

} // namespace
