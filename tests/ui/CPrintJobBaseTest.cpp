#include "ui/CPrintJobBase.h"

#include "platform/fw/FrameworkIds.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "ui/PrintDC.h"
#include "ui/PrintDialogs.h"
#include "ui/PrintRun.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

using lxtest::PdfPrintHost;
using lxtest::PointsToTenthMm;
using lxtest::PrintDialogAnswer;

class CPrintJobBaseTest : public ::testing::Test {
protected:
    QString dir = lxtest::MakeTempDir(QStringLiteral("printjob"));
    QString pdf = dir + QStringLiteral("/printer.pdf");
    PdfPrintHost host{pdf};
};

CPrintItem Item(int number, const QString& value, const QString& text)
{
    CPrintItem item;
    item.ParseRow(number, QStringLiteral("#item"), value);
    item.text = text;
    return item;
}

TEST_F(CPrintJobBaseTest, ItemsLandWhereTheLayoutPlacesThem)
{
    CPrintJobBase job;
    // Width 1 wraps every 2 bytes: four lines of one character, centred
    // on y by moving the block up one and a half line heights.
    job.m_items.Add(Item(3, QStringLiteral("150 95 16 400 0 12 黑体"), QStringLiteral("合计金额")));
    job.m_items.Add(Item(4, QStringLiteral("420 600 14 400 0 0 宋体"), QStringLiteral("收款单位")));
    job.Print(fw::ID_FILE_PRINT_DIRECT);

    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);
    const auto words = lxtest::PdfWords(pdf);
    const double off = host.unprintable;
    const double h = 16 * 2.5394735772853; // the cell height in 0.1 mm
    const QStringList chars = {"合", "计", "金", "额"};
    for (int i = 0; i < chars.size(); ++i) {
        auto it = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == chars[i]; });
        ASSERT_NE(it, words.end()) << chars[i].toStdString();
        const double top = 95 - 3 * h / 2 + i * h;
        EXPECT_NEAR(PointsToTenthMm(it->xMin), off + 150, 10) << i;
        EXPECT_NEAR(PointsToTenthMm(it->yMin), off + top, 10) << i;
    }
    auto it = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == QStringLiteral("收款单位"); });
    ASSERT_NE(it, words.end());
    EXPECT_NEAR(PointsToTenthMm(it->xMin), off + 420, 10);
    EXPECT_NEAR(PointsToTenthMm(it->yMin), off + 600, 10);
    EXPECT_EQ(host.enableCalls, (QList<bool>{false, true}));
}

TEST_F(CPrintJobBaseTest, PreparationAsksForTheJobsPaper)
{
    CPrintJobBase job;
    job.m_nPaperWidth = 1900;
    job.m_nPaperLength = 1016;
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests[0], (std::array<int, 10>{1900, 1016, 0, 0, -1, -1, -1, -1, 0, 0}));
    QList<lxtest::PdfPage> pages;
    lxtest::PdfWords(pdf, &pages);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(PointsToTenthMm(pages[0].width), 1900, 5);
    EXPECT_NEAR(PointsToTenthMm(pages[0].height), 1016, 5);
}

TEST_F(CPrintJobBaseTest, RefusedPrinterOrCancelledDialogPrintsNothing)
{
    lxtest::UiScript ui;
    CPrintJobBase job;
    job.m_items.Add(Item(1, QStringLiteral("100 100 14 400 0 0 宋体"), QStringLiteral("x")));

    host.refuse = true;
    for (int command : {fw::ID_FILE_PRINT, fw::ID_FILE_PRINT_DIRECT}) {
        job.Print(command);
    }
    EXPECT_FALSE(QFile::exists(pdf));

    host.refuse = false;
    int offeredMin = 0, offeredMax = 0;
    lxtest::ExpectPrintDialog(ui, {.ok = false, .file = {}, .offeredMin = &offeredMin, .offeredMax = &offeredMax});
    job.Print(fw::ID_FILE_PRINT);
    EXPECT_EQ(offeredMin, 1);
    EXPECT_EQ(offeredMax, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The file typed into the print dialog is the run's file: no second
// question asks for it again.
TEST_F(CPrintJobBaseTest, PrintToFileTakesTheFileTheDialogChose)
{
    lxtest::UiScript ui;
    CPrintJobBase job;
    job.m_items.Add(Item(1, QStringLiteral("100 100 14 400 0 0 宋体"), QStringLiteral("到文件")));
    const QString dialogFile = dir + QStringLiteral("/dialog.pdf");

    lxtest::ExpectPrintDialog(ui, {.file = dialogFile});
    job.Print(fw::ID_FILE_PRINT);
    EXPECT_TRUE(ui.Done());
    EXPECT_TRUE(lxtest::PdfText(dialogFile).contains(QStringLiteral("到文件")));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(LastPrintFolder(), dir);

    // The file is for that run only: the next run prints on the printer again.
    lxtest::ExpectPrintDialog(ui, {});
    job.Print(fw::ID_FILE_PRINT);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(host.Printer()->outputFileName(), pdf);
    SetLastPrintFolder(QString());
}

TEST_F(CPrintJobBaseTest, PrintToFileProposesTheDocumentsTitleInTheLastFolderUsed)
{
    host.title = QStringLiteral("Quorel财务软件(A4.6)：单位");
    host.documentTitle = QStringLiteral("收支月报/2016");
    lxtest::UiScript ui;
    CPrintJobBase job;
    job.m_items.Add(Item(1, QStringLiteral("100 100 14 400 0 0 宋体"), QStringLiteral("月报")));
    const QString first = LastPrintFolder();
    const QString other = dir + QStringLiteral("/报表输出");
    QDir().mkpath(other);
    const QString working = QDir::currentPath();

    // Qt's print dialog builds its proposal from the document name and the
    // working folder: both are the document's, as a file name can hold it,
    // and the last folder's meanwhile.
    ui.ExpectDialog(0, [&](QDialog& d) {
        auto* print = qobject_cast<QPrintDialog*>(&d);
        ASSERT_TRUE(print);
        EXPECT_EQ(print->printer()->docName(), QStringLiteral("收支月报_2016"));
        EXPECT_EQ(QDir::currentPath(), first);
        print->printer()->setOutputFileName(QString());
        d.done(QDialog::Accepted);
    });
    job.Print(fw::ID_FILE_PRINT);
    EXPECT_EQ(QDir::currentPath(), working);

    // Printing on Qt's PDF output without a file, the run asks for one: the
    // title as a file can hold it, in the folder used last, then in the
    // folder chosen.
    PdfPrintHost fileOnly{QString()};
    fileOnly.documentTitle = host.documentTitle;
    const struct {
        QString proposed;
        QString chosen;
    } runs[] = {
        {first + QStringLiteral("/收支月报_2016.pdf"), other + QStringLiteral("/一月.pdf")},
        {other + QStringLiteral("/收支月报_2016.pdf"), other + QStringLiteral("/二月.pdf")},
    };
    for (const auto& run : runs) {
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_FALSE(r.open);
            EXPECT_EQ(r.title, QStringLiteral("印出到文件"));
            EXPECT_EQ(r.defaultExt, QStringLiteral("pdf"));
            EXPECT_EQ(r.filter, QStringLiteral("打印机文件 (*.pdf)|*.pdf|所有文件 (*.*)|*.*||"));
            EXPECT_TRUE(r.flags & fw::OFN_OVERWRITEPROMPT);
            EXPECT_EQ(r.fileName, run.proposed);
            r.fileName = run.chosen;
            return true;
        });
        job.Print(fw::ID_FILE_PRINT_DIRECT);
        EXPECT_TRUE(lxtest::PdfText(run.chosen).contains(QStringLiteral("月报")));
        EXPECT_TRUE(fileOnly.Printer()->outputFileName().isEmpty());
    }
    EXPECT_EQ(LastPrintFolder(), other);
    SetLastPrintFolder(QString());
}

// A job of several pages that records the pages its loop drew.
struct PagesJob : CPrintJobBase {
    unsigned maxPage = 5;
    QList<unsigned> drawn;
    bool OnPreparePrinting(CPrintInfo& info) override
    {
        int page[10] = {m_nPaperWidth, m_nPaperLength, 0, 0, -1, -1, -1, -1, 0, 0};
        if (!GetPrintHost()->GetPrinterDC(page, nullptr)) {
            return false;
        }
        info.SetMinPage(1);
        info.SetMaxPage(maxPage);
        return DoPreparePrinting(info);
    }
    void PrintPage(PrintDC& dc, CPrintInfo& info) override
    {
        drawn.append(info.m_nCurPage);
        dc.TextOut(100, 100, QStringLiteral("第%1页").arg(info.m_nCurPage));
    }
};

// A run begun while another is under way does not join it: its first print
// asks for itself, and as the printer is still printing the outer run's
// document, the run's own document cannot start and it says so; the outer
// run's later prints go on in the outer run's document, asking nothing.
TEST_F(CPrintJobBaseTest, ARunBegunInsideAnotherDoesNotJoinIt)
{
    const QString outerPdf = dir + QStringLiteral("/outer.pdf");
    const QString innerPdf = dir + QStringLiteral("/inner.pdf");
    CPrintJobBase job;
    job.m_items.Add(Item(3, QStringLiteral("150 95 16 400 0 12 黑体"), QStringLiteral("合计金额")));
    lxtest::UiScript ui;
    lxtest::ExpectPrintDialog(ui, {.file = outerPdf});
    lxtest::ExpectPrintDialog(ui, {.file = innerPdf});
    ui.ExpectMessage(QStringLiteral("无法启动打印作业。"), fw::IDOK);
    {
        PrintRun outer;
        job.Print(fw::ID_FILE_PRINT, &outer);
        EXPECT_TRUE(job.m_bPrinted);
        {
            PrintRun inner;
            job.Print(fw::ID_FILE_PRINT, &inner);
            EXPECT_FALSE(job.m_bPrinted);
            EXPECT_TRUE(inner.Stopped());
            job.Print(fw::ID_FILE_PRINT, &inner);
            EXPECT_FALSE(job.m_bPrinted);
        }
        EXPECT_FALSE(outer.Stopped());
        job.Print(fw::ID_FILE_PRINT, &outer);
        EXPECT_TRUE(job.m_bPrinted);
    }
    // The stopped run's second print asked nothing, not even the printer.
    EXPECT_EQ(host.requests.size(), 3);
    EXPECT_EQ(lxtest::PdfPageCount(outerPdf), 2);
    EXPECT_FALSE(QFile::exists(innerPdf));
}

TEST_F(CPrintJobBaseTest, PreviewDrawsThePagesWithoutPrinting)
{
    lxtest::UiScript ui;
    PagesJob job;
    job.maxPage = 3;
    int previewPages = 0;
    lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget& preview) { previewPages = preview.pageCount(); });
    job.Print(fw::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(previewPages, 3);
    EXPECT_EQ(job.drawn, (QList<unsigned>{1, 2, 3}));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CPrintJobBaseTest, DocumentNameIsTheDocumentsTitleCutTo31Bytes)
{
    // A letter and 15 Chinese characters fill 31 bytes; the next character would be cut in half.
    host.title = QStringLiteral("Quorel财务软件(A4.6)：单位");
    host.documentTitle = QStringLiteral("a一二三四五六七八九十一二三四五六");
    QString name;
    struct NameJob : CPrintJobBase {
        QString* name;
        void OnBeginPrinting(PrintDC& dc, CPrintInfo& info) override
        {
            (void)info;
            *name = dc.Printer()->docName();
        }
    } job;
    job.name = &name;
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(name, QStringLiteral("a一二三四五六七八九十一二三四五"));
}

TEST_F(CPrintJobBaseTest, PageRangesRunForwardBackwardAndClamped)
{
    struct Case {
        int from, to;
        QList<unsigned> pages;
    };
    const QList<Case> cases = {
        {-1, -1, {1, 2, 3, 4, 5}}, // all pages
        {2, 4, {2, 3, 4}},
        {1, 9, {1, 2, 3, 4, 5}},   // clamped into the job's pages
        {3, 3, {3}},
    };
    lxtest::UiScript ui;
    for (const Case& c : cases) {
        QFile::remove(pdf);
        PagesJob job;
        int offeredMax = 0;
        lxtest::ExpectPrintDialog(ui, {.from = c.from, .to = c.to, .file = {}, .offeredMin = nullptr, .offeredMax = &offeredMax});
        job.Print(fw::ID_FILE_PRINT);
        EXPECT_EQ(offeredMax, 5);
        EXPECT_EQ(job.drawn, c.pages) << c.from << "-" << c.to;
        ASSERT_EQ(lxtest::PdfPageCount(pdf), c.pages.size());
        for (int i = 0; i < c.pages.size(); ++i) {
            EXPECT_TRUE(lxtest::PdfText(pdf, i + 1).contains(QStringLiteral("第%1页").arg(c.pages[i])));
        }
    }
}

TEST_F(CPrintJobBaseTest, FallingRangePrintsBackwards)
{
    // Qt's dialog only offers rising ranges; a job may still ask for a falling one.
    struct BackwardsJob : PagesJob {
        bool DoPreparePrinting(CPrintInfo& info) override
        {
            if (!PagesJob::DoPreparePrinting(info)) {
                return false;
            }
            info.m_nFromPage = 4;
            info.m_nToPage = 2;
            return true;
        }
    } job;
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(job.drawn, (QList<unsigned>{4, 3, 2}));
    EXPECT_EQ(lxtest::PdfPageCount(pdf), 3);
}

TEST_F(CPrintJobBaseTest, DirectPrintingPrintsEveryPageWithoutADialog)
{
    lxtest::UiScript ui; // nothing is expected
    PagesJob job;
    job.maxPage = 3;
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(job.drawn, (QList<unsigned>{1, 2, 3}));
    EXPECT_EQ(lxtest::PdfPageCount(pdf), 3);
}

TEST_F(CPrintJobBaseTest, DocumentThatCannotStartIsReported)
{
    lxtest::UiScript ui;
    PagesJob job;
    job.maxPage = 1;
    // A folder cannot take the PDF: the document does not start.
    QDir().mkpath(pdf);
    ui.ExpectMessage(QStringLiteral("无法启动打印作业。"), fw::IDOK);
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_TRUE(job.drawn.isEmpty());
    EXPECT_EQ(host.enableCalls, (QList<bool>{false, true}));
}

TEST_F(CPrintJobBaseTest, NoPrintHostPrintsNothing)
{
    SetPrintHost(nullptr);
    CPrintJobBase job;
    job.Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_FALSE(QFile::exists(pdf));
    SetPrintHost(&host);
}

} // namespace
