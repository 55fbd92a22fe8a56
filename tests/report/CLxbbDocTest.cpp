#include "report/CLxbbDoc.h"

#include "core/DatabaseAccess.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/report/ReportGridFixtures.h"

#include <gtest/gtest.h>

using reporttest::MakeGrid;

namespace {

class ReportDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = lxtest::MakeTempDir(QStringLiteral("reportdoc"));
        ASSERT_TRUE(CreateDatabase(&db, dir + QStringLiteral("/year.qkd")));
        db.Execute(QStringLiteral(
            "CREATE TABLE LXVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)"));
        CLxbbDataDatabase::CreateTables(&db);
        doc.SetDatabase(&db);
        doc.bbData = MakeGrid(2, 2, {QStringLiteral("a"), QStringLiteral("b")});
        doc.bbData.sNa = QStringLiteral("收入表");
    }

    CDaoDatabase db;
    CLxbbDoc doc;
};

TEST_F(ReportDocTest, TitlesFollowTheStorageAndAreCutAt30Bytes)
{
    doc.SetPathName(QString());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("新报表"));
    doc.nNo = 12;
    doc.SetPathName(QString());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("(12)收入表"));
    doc.bSubTable = 1;
    doc.sSubNo = QStringLiteral("3\\2");
    doc.SetPathName(QString());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("(12)收入表\\3\\2"));

    CLxbbDoc fileDoc;
    fileDoc.bInDatabase = 0;
    fileDoc.SetPathName(QString());
    EXPECT_EQ(fileDoc.GetTitle(), QStringLiteral("新报表文件"));

    // 27 ASCII bytes then double-byte characters: byte 28 would split one.
    const struct {
        QString title;
        QString shown;
    } cases[] = {
        {QString(30, QLatin1Char('x')), QString(30, QLatin1Char('x'))},
        {QString(31, QLatin1Char('x')), QString(28, QLatin1Char('x')) + QStringLiteral("...")},
        {QString(27, QLatin1Char('x')) + QStringLiteral("中文"), QString(27, QLatin1Char('x')) + QStringLiteral("...")},
        {QString(16, QChar(0x4E2D)), QString(14, QChar(0x4E2D)) + QStringLiteral("...")},
    };
    for (const auto& c : cases) {
        fileDoc.SetTitle(c.title);
        EXPECT_EQ(fileDoc.GetTitle(), c.shown) << c.title.toStdString();
    }
}

TEST_F(ReportDocTest, PromptsAskOnlyForChangedWritableReports)
{
    EXPECT_EQ(doc.SavePrompt(), QStringLiteral("新建报表存盘吗？"));
    doc.nNo = 5;
    EXPECT_FALSE(doc.IsModified());
    doc.arrChangeCount[3] = 1;
    EXPECT_EQ(doc.SavePrompt(), QStringLiteral("当前报表：\n\n  (5)收入表\n\n    已被改变，存盘吗？"));
    doc.arrShapeChange.append(ShapeChange{0, 1, 0, 1});
    EXPECT_EQ(doc.SavePrompt(), QStringLiteral("当前报表：\n\n  (5)收入表\n\n    的行栏数已被改变，存盘吗？"));

    CLxbbDoc readOnly;
    readOnly.bbData = doc.bbData;
    readOnly.bReadOnly = 1;
    readOnly.arrChangeCount[0] = 4;
    CLxbbDoc empty;
    empty.arrChangeCount[0] = 4;
    for (CLxbbDoc* quiet : {&readOnly, &empty}) {
        EXPECT_FALSE(quiet->IsModified());
        EXPECT_TRUE(quiet->SaveModified()); // no question: the strict responder would fail the test
    }

    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    ui.ExpectMessage(fw::IDNO);
    EXPECT_TRUE(doc.SaveModified());
}

TEST_F(ReportDocTest, SaveAndReopenThroughTheYearFile)
{
    doc.nNo = 4;
    doc.arrChangeCount[0] = 2;
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        EXPECT_TRUE(doc.SaveModified());
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("(4)收入表"));

    CLxbbDoc again;
    again.SetDatabase(&db);
    again.nNo = 4;
    ASSERT_TRUE(again.OnOpenDocument(QString()));
    EXPECT_EQ(again.bbData.sNa, QStringLiteral("收入表"));
    EXPECT_EQ(reporttest::Cell(again.bbData, 1, 0), QStringLiteral("b\x01\x01"));
    EXPECT_TRUE(reporttest::Cell(again.bbStored, 1, 0) == reporttest::Cell(again.bbData, 1, 0));

    CLxbbDoc missing;
    missing.SetDatabase(&db);
    missing.nNo = 99;
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(missing.OnOpenDocument(QString()));
}

TEST_F(ReportDocTest, FailedSaveNamesTheReportAndKeepsTheDocumentModified)
{
    doc.nNo = 4;
    ASSERT_TRUE(doc.SaveWithDialog(QString(), 4, 1));
    doc.bbData.arrCellText[0] = QString(300, QLatin1Char('z'));
    doc.arrChangeCount[1] = 1;
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(doc.DoFileSave());
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("(4)收入表"))) << ui.Messages().first().toStdString();
    EXPECT_TRUE(doc.IsModified());
    CLxbbData stored;
    ASSERT_TRUE(stored.LoadFromDatabase(4, QString(), false, &db));
    EXPECT_EQ(reporttest::Cell(stored, 0, 0), QStringLiteral("a\x01\x01"));
}

TEST_F(ReportDocTest, CellAttributesReadTheFourEdges)
{
    CLxbbData& g = doc.bbData;
    g.arrLineStyle[g.PointIndex(1, 0)] = IntPair{2, 3};  // left and top of (1, 0)
    g.arrLineStyle[g.PointIndex(2, 0)] = IntPair{0, 1};  // right of (1, 0)
    g.arrLineStyle[g.PointIndex(1, 1)] = IntPair{1, 0};  // bottom of (1, 0)
    g.arrLineColor[g.PointIndex(2, 0)] = IntPair{0xFF, 0};
    g.arrCellColor[1] = 0x00FF00;
    const CellAttributes a = doc.GetCellAttributes(1, 0);
    EXPECT_EQ(a.lineStyle, (std::array<int, 4>{2, 3, 0, 0}));
    EXPECT_EQ(a.lineColour[2], 0xFF);
    EXPECT_EQ(a.colour, 0x00FF00);
}

} // namespace
