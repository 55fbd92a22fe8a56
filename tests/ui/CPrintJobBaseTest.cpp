#include "ui/CPrintJobBase.h"

#include "tests/common/TestEnv.h"
#include "tests/ui/PdfReader.h"
#include "tests/ui/PrintFixtures.h"
#include "ui/PrintDC.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using lxtest::PdfPrintHost;
using lxtest::PointsToTenthMm;
using lxtest::ScriptedPrintUi;

class CPrintJobBaseTest : public ::testing::Test {
protected:
    QString dir = lxtest::MakeTempDir(QStringLiteral("printjob"));
    QString pdf = dir + QStringLiteral("/printer.pdf");
    PdfPrintHost host{pdf};
    ScriptedPrintUi ui;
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
    job.Print(CPrintJobBase::kPrintDirectCommand);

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
    EXPECT_EQ(ui.printDialogs, 0);
    EXPECT_EQ(host.enableCalls, (QList<bool>{false, true}));
}

TEST_F(CPrintJobBaseTest, PreparationAsksForTheJobsPaper)
{
    CPrintJobBase job;
    job.m_nPaperWidth = 1900;
    job.m_nPaperLength = 1016;
    job.Print(CPrintJobBase::kPrintDirectCommand);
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
    CPrintJobBase job;
    job.m_items.Add(Item(1, QStringLiteral("100 100 14 400 0 0 宋体"), QStringLiteral("x")));

    host.refuse = true;
    for (int command : {CPrintJobBase::kPrintCommand, CPrintJobBase::kPrintDirectCommand}) {
        job.Print(command);
    }
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(ui.printDialogs, 0);

    host.refuse = false;
    ui.printDialogOk = false;
    job.Print(CPrintJobBase::kPrintCommand);
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(ui.offeredMin, 1u);
    EXPECT_EQ(ui.offeredMax, 1u);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(CPrintJobBaseTest, PrintToFileAsksForTheFile)
{
    CPrintJobBase job;
    job.m_items.Add(Item(1, QStringLiteral("100 100 14 400 0 0 宋体"), QStringLiteral("到文件")));
    ui.printToFile = true;

    job.Print(CPrintJobBase::kPrintCommand); // the file dialog is cancelled
    ASSERT_EQ(ui.fileRequests.size(), 1);
    EXPECT_EQ(ui.fileRequests[0].caption, QStringLiteral("印出到文件"));
    EXPECT_EQ(ui.fileRequests[0].path, QStringLiteral("Output.pdf"));
    EXPECT_EQ(ui.fileRequests[0].defaultExt, QStringLiteral("pdf"));
    EXPECT_FALSE(QFile::exists(pdf));

    ui.fileAnswer = dir + QStringLiteral("/chosen.pdf");
    job.Print(CPrintJobBase::kPrintCommand);
    EXPECT_TRUE(lxtest::PdfText(ui.fileAnswer).contains(QStringLiteral("到文件")));
    EXPECT_FALSE(QFile::exists(pdf));
    // The file is for that run only: the next run prints on the printer again.
    ui.printToFile = false;
    job.Print(CPrintJobBase::kPrintCommand);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(CPrintJobBaseTest, PreviewDrawsThePagesWithoutPrinting)
{
    CPrintJobBase job;
    job.m_items.Add(Item(1, QStringLiteral("100 100 14 400 0 0 宋体"), QStringLiteral("预览")));
    ui.previewFile = dir + QStringLiteral("/preview.pdf");
    job.Print(CPrintJobBase::kPrintPreviewCommand);
    EXPECT_EQ(ui.previews, 1);
    EXPECT_EQ(ui.printDialogs, 0);
    EXPECT_TRUE(lxtest::PdfText(ui.previewFile).contains(QStringLiteral("预览")));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CPrintJobBaseTest, DocumentNameIsTheWindowTitleCutTo31Bytes)
{
    // 15 Chinese characters and a letter fill 31 bytes; the 16th character would cut one in half.
    host.title = QStringLiteral("a一二三四五六七八九十一二三四五六");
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
    job.Print(CPrintJobBase::kPrintDirectCommand);
    EXPECT_EQ(name, QStringLiteral("a一二三四五六七八九十一二三四五"));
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

TEST_F(CPrintJobBaseTest, PageRangesRunForwardBackwardAndClamped)
{
    struct Case {
        int from, to;
        QList<unsigned> pages;
    };
    const QList<Case> cases = {
        {2, 4, {2, 3, 4}},
        {4, 2, {4, 3, 2}},       // a falling range prints backwards
        {0, 9, {1, 2, 3, 4, 5}}, // clamped into the job's pages
        {3, 3, {3}},
    };
    for (const Case& c : cases) {
        QFile::remove(pdf);
        PagesJob job;
        ui.fromPage = c.from;
        ui.toPage = c.to;
        job.Print(CPrintJobBase::kPrintCommand);
        EXPECT_EQ(ui.offeredMax, 5u);
        EXPECT_EQ(job.drawn, c.pages) << c.from << "-" << c.to;
        ASSERT_EQ(lxtest::PdfPageCount(pdf), c.pages.size());
        for (int i = 0; i < c.pages.size(); ++i) {
            EXPECT_TRUE(lxtest::PdfText(pdf, i + 1).contains(QStringLiteral("第%1页").arg(c.pages[i])));
        }
    }
}

TEST_F(CPrintJobBaseTest, DirectPrintingPrintsEveryPage)
{
    PagesJob job;
    job.maxPage = 3;
    job.Print(CPrintJobBase::kPrintDirectCommand);
    EXPECT_EQ(job.drawn, (QList<unsigned>{1, 2, 3}));
    EXPECT_EQ(lxtest::PdfPageCount(pdf), 3);
}

TEST_F(CPrintJobBaseTest, NoPrintHostPrintsNothing)
{
    SetPrintHost(nullptr);
    PagesJob job;
    CPrintJobBase base;
    base.Print(CPrintJobBase::kPrintDirectCommand);
    EXPECT_TRUE(job.drawn.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    SetPrintHost(&host);
}

} // namespace
