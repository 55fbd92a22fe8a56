/*
 * Prints small lists through CListPrintJob into a PDF and reads the pages back to check page
 * breaks, text, positions and paper. A test first saves settings under print key 7 in the data
 * file, then fills the model, then prints. Print makes a new job that shares only the key, the
 * data file and the model with the test, so layout changes take effect only once stored. The job's
 * output goes to the PDF host, which also keeps the paper requests. Lengths are in tenths of a
 * millimetre, and positions read from the PDF are converted from points.
 */
#include "ui/CListPrintJob.h"

#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/common/JetFixture.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"

#include <QFile>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

using lxtest::PointsToTenthMm;

// SetUp creates the data file with its parameter table, which must exist before Store can save
// settings. The model stays in the fixture because the job is given only a pointer to it.
class CListPrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDaoDatabase db;
        ASSERT_TRUE(CreateDatabase(&db, dataFile));
        ParamRec::CreateTable(&db);
    }

    // A list of three columns: code (left), name (centre), amount (right).
    void Fill(int rows)
    {
        // Clearing the model also removes its header items, so the captions are set again on each
        // call. The model takes ownership of the new items. Row 3 reads N03, 项目3 and 300.00.
        model.clear();
        model.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("金额")});
        for (int i = 1; i <= rows; ++i) {
            model.appendRow({new QStandardItem(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'))),
                             new QStandardItem(QStringLiteral("项目%1").arg(i)),
                             new QStandardItem(QStringLiteral("%1.00").arg(i * 100))});
        }
    }

    // Stores the settings of print key 7 in the data file.
    void Store(const CListPrintSettings& settings)
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, dataFile));
        settings.Save(&db);
    }

    // Prints the list with the stored settings of key 7, straight to the printer.
    bool Print(int command = fw::ID_FILE_PRINT_DIRECT)
    {
        CListPrintJob job;
        // The key must be set before printing, as the stored settings are found by it.
        job.m_settings.m_printKey = 7;
        job.m_settings.m_title = QStringLiteral("默认标题"); // the stored title wins
        if (!OpenDatabase(&job.m_database, dataFile)) {
            return false;
        }
        // The three lists run in column order: widths in the ratio 1:2:1, then alignments, where 0
        // is left, 2 is centre and 1 is right.
        job.SetList(&model, {60, 120, 60}, {0, 2, 1});
        job.Print(command);
        // The job ends with this function, so the count is copied out for the tests. The true
        // returned below means only that the data file opened, not that anything was printed.
        rowsPerPage = job.RowsPerPage();
        return true;
    }

    // Settings with room for exactly eight body rows on A4.
    static CListPrintSettings EightRows()
    {
        CListPrintSettings s;
        s.m_printKey = 7;
        s.m_title = QStringLiteral("收入明细表");
        // 2040 / 250 is 8.16, and a part of a row is not used, so eight rows fit. The page counts
        // in the tests below depend on this number.
        s.m_rowHeights[CListPrintSettings::Body] = 250; // 2970-400-80-80-120-250 = 2040
        return s;
    }

    // Members are initialised in the order declared, and each path builds on `dir`, with the host
    // taking `pdf`; moving one up would use a string not yet set.
    QString dir = lxtest::MakeTempDir(QStringLiteral("listprint"));
    QString dataFile = dir + QStringLiteral("/2016.qkd");
    QString pdf = dir + QStringLiteral("/printer.pdf");
    lxtest::PdfPrintHost host{pdf};
    QStandardItemModel model;
    int rowsPerPage = 0;
};

TEST_F(CListPrintJobTest, TwentyRowsAtEightPerPageMakeThreePages)
{
    Store(EightRows());
    // Twenty rows split into 8, 8 and 4, so page 3 holds rows 17 to 20.
    Fill(20);
    ASSERT_TRUE(Print());
    EXPECT_EQ(rowsPerPage, 8);
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 3);
    const QString page1 = lxtest::PdfText(pdf, 1);
    const QString page3 = lxtest::PdfText(pdf, 3);
    EXPECT_TRUE(page1.contains(QStringLiteral("收入明细表")));
    // A blank or line end must follow the 1, since 项目1 is also the beginning of 项目10 to 项目19.
    EXPECT_TRUE(page1.contains(QStringLiteral("项目1 ")) || page1.contains(QStringLiteral("项目1\n")));
    EXPECT_TRUE(page1.contains(QStringLiteral("项目8")));
    EXPECT_FALSE(page1.contains(QStringLiteral("项目9")));
    for (int i = 17; i <= 20; ++i) {
        EXPECT_TRUE(page3.contains(QStringLiteral("项目%1").arg(i))) << i;
    }
    EXPECT_FALSE(page3.contains(QStringLiteral("项目16")));
    EXPECT_TRUE(page3.contains(QStringLiteral("第 3/3 页")));
    // Every page repeats the captions.
    EXPECT_TRUE(page3.contains(QStringLiteral("编号")));
}

TEST_F(CListPrintJobTest, FooterCarriesPageAndPageCount)
{
    Store(EightRows());
    Fill(40);
    ASSERT_TRUE(Print());
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 5);
    const QString page2 = lxtest::PdfText(pdf, 2);
    EXPECT_TRUE(page2.contains(QStringLiteral("第 2/5 页"))) << page2.toStdString();
    // The default footer begins with three blanks before 第.
    QList<lxtest::PdfWord> words = lxtest::PdfWords(pdf);
    // The sign is looked for on page 2 only, because the footer repeats it on each page.
    auto footer = std::find_if(words.begin(), words.end(),
                               [](const auto& w) { return w.page == 2 && w.text == QStringLiteral("第"); });
    ASSERT_NE(footer, words.end());
    // The unprintable edge cancels out and leaves 210: the left margin of 200 and 10 more, which
    // the three leading blanks must push the text past.
    EXPECT_GT(PointsToTenthMm(footer->xMin), host.unprintable + 200 - host.unprintable + 10);
}

TEST_F(CListPrintJobTest, PageTextPlaceholders)
{
    // All cases expand for page 2 of 5: %0 is the page and %1 the page count. In "%%%1" the first
    // two signs are dropped in turn and the third forms %1, giving 5. In "%x%1" only the sign
    // before x goes, giving x5.
    const struct {
        QString text, expected;
    } cases[] = {
        {QStringLiteral("   第 %0/%1 页"), QStringLiteral("   第 2/5 页")},
        {QStringLiteral("100%"), QStringLiteral("100")},
        // A dropped "%" leaves the next character to be read as it stands,
        // so a kept "%" may itself begin a placeholder.
        {QStringLiteral("%%1"), QStringLiteral("5")},
        {QStringLiteral("%%0/%%1"), QStringLiteral("2/5")},
        {QStringLiteral("%%"), QString()},
        {QStringLiteral("%%%1"), QStringLiteral("5")},
        {QStringLiteral("%x%1"), QStringLiteral("x5")},
        {QStringLiteral("共%1页"), QStringLiteral("共5页")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CListPrintJob::ExpandPageText(c.text, 2, 5), c.expected) << c.text.toStdString();
    }
    // Another page count shows that the digit comes from the count and is not fixed.
    EXPECT_EQ(CListPrintJob::ExpandPageText(QStringLiteral("%%1"), 2, 7), QStringLiteral("7"));
}

TEST_F(CListPrintJobTest, EmptyListPrintsOnePageOfCaptions)
{
    Store(EightRows());
    Fill(0);
    ASSERT_TRUE(Print());
    // With no rows the division into pages would give none, yet one page is printed and counted,
    // as the footer's 1/1 shows.
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);
    const QString page = lxtest::PdfText(pdf, 1);
    EXPECT_TRUE(page.contains(QStringLiteral("名称")));
    EXPECT_TRUE(page.contains(QStringLiteral("第 1/1 页")));
}

TEST_F(CListPrintJobTest, ColumnsStretchToThePrintableWidthAndKeepTheirAlignment)
{
    Store(EightRows());
    Fill(3);
    ASSERT_TRUE(Print());
    const auto words = lxtest::PdfWords(pdf);
    auto find = [&](const QString& text) {
        // A missing word is reported by the EXPECT, and an empty word is returned, so the end
        // iterator is never read and the other checks still run.
        auto it = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == text; });
        EXPECT_NE(it, words.end()) << text.toStdString();
        return it == words.end() ? lxtest::PdfWord{} : *it;
    };
    // Margins of 20 mm on A4: the table spans 170 mm in the ratio 1:2:1.
    const double left = 200, right = 2100 - 200;
    // The quarter points are 200 + 425 = 625 and 200 + 1275 = 1475, so the middle column is
    // centred on 1050. The tolerance of 15 allows for cell padding and glyph edges.
    const double c1 = left + 1700 / 4.0, c2 = left + 1700 * 3 / 4.0;
    const auto code = find(QStringLiteral("N01"));
    const auto name = find(QStringLiteral("项目1"));
    const auto amount = find(QStringLiteral("100.00"));
    const auto caption = find(QStringLiteral("名称"));
    EXPECT_NEAR(PointsToTenthMm(code.xMin), left, 15);                                         // left
    EXPECT_NEAR(PointsToTenthMm((name.xMin + name.xMax) / 2), (c1 + c2) / 2, 15);               // centre
    EXPECT_NEAR(PointsToTenthMm(amount.xMax), right, 15);                                      // right
    EXPECT_NEAR(PointsToTenthMm((caption.xMin + caption.xMax) / 2), (c1 + c2) / 2, 15);
}

TEST_F(CListPrintJobTest, LandscapePaperIsAskedAsListedAndPrintedAcross)
{
    CListPrintSettings s = EightRows();
    s.m_orientation = 1;
    s.m_paperWidth = 2970; // as printed
    s.m_paperLength = 2100;
    // Landscape leaves 2100 - 930 = 1170 for the body by the same deductions. Rows of 250 would
    // fit only four times, so 80 keeps all five on one page.
    s.m_rowHeights[CListPrintSettings::Body] = 80;
    Store(s);
    Fill(5);
    ASSERT_TRUE(Print());
    ASSERT_FALSE(host.requests.isEmpty());
    // The settings hold the paper as printed, 2970 by 2100, but the host is asked for 2100 by
    // 2970. The finished page is then measured across, at 2970 wide.
    EXPECT_EQ(host.requests.back(), (std::array<int, 10>{2100, 2970, 0, 0, 200, 200, 200, 200, 1, 0}));
    QList<lxtest::PdfPage> pages;
    lxtest::PdfWords(pdf, &pages);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(PointsToTenthMm(pages[0].width), 2970, 5);
    EXPECT_NEAR(PointsToTenthMm(pages[0].height), 2100, 5);
}

TEST_F(CListPrintJobTest, PaperTooShortForOneRowPrintsNothing)
{
    CListPrintSettings s = EightRows();
    // The fixed parts already take 930, more than the 800 of this paper, so not even one row fits.
    s.m_paperLength = 800;
    Store(s);
    Fill(3);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("纸张长度太小！"), fw::IDOK);
    ASSERT_TRUE(Print());
    // The PDF path belongs to this test's own folder, so no earlier print can have left a file
    // there. The request list shows that the job stopped before asking for paper.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(host.requests.isEmpty());
}

TEST_F(CListPrintJobTest, PrintDialogOffersThePagesOfTheList)
{
    Store(EightRows());
    Fill(20);
    lxtest::UiScript ui;
    int offeredMax = 0;
    // The scripted user picks page 2 only. The offered maximum is 3, so the list must be divided
    // into pages before the dialog opens.
    lxtest::ExpectPrintDialog(ui, {.from = 2, .to = 2, .file = {}, .offeredMin = nullptr, .offeredMax = &offeredMax});
    ASSERT_TRUE(Print(fw::ID_FILE_PRINT));
    EXPECT_EQ(offeredMax, 3);
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);
    const QString page = lxtest::PdfText(pdf, 1);
    EXPECT_TRUE(page.contains(QStringLiteral("项目9")));
    // One page is printed, but it starts with row 9 and its footer still says 2/3: numbers refer
    // to the whole list, not to the chosen range.
    EXPECT_TRUE(page.contains(QStringLiteral("第 2/3 页")));
}

} // namespace
