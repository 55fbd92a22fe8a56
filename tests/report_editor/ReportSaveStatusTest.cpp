/*
 * Applies a pending row insertion of an open report to a separate sub-table and checks that the
 * frame shows the sub-table's path.
 */
#include "tests/report_editor/ReportWindowFixture.h"

#include "tests/common/UiScript.h"

namespace {

using ReportSaveStatus = editortest::ReportWindow;

TEST_F(ReportSaveStatus, ReshapingShowsTheSubTableInTheActiveReportWindow)
{
    CLxbbDoc* doc = Open(reporttest::MakeGrid(2, 3));
    ASSERT_NE(frame, nullptr);
    // One row goes in at index 1, so "3" moves from index 2 to 4.
    doc->arrShapeChange = {ShapeChange{0, 1, 0, 1}};
    CLxbbData sub = reporttest::MakeGrid(2, 2, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    ASSERT_TRUE(doc->ApplyShapeChanges(QStringLiteral("/d/m/s.QRD"), sub));
    EXPECT_EQ(frame->PaneText(0), QStringLiteral("处理:/d/m/s.QRD"));
    EXPECT_EQ(sub.arrCellText, (QStringList{"1", "2", "", "", "3", ""}));
}

} // namespace
