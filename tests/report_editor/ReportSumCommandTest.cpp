// F8 from the report view: the sums go into the sub-table values as one undo
// step; a cancelled or abandoned summation changes nothing.
#include "core/DatabaseAccess.h"
#include "platform/fw/FrameworkIds.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/ReportSumDialog.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportUndoCommands.h"
#include "resources/ReportSumIds.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "tests/common/UiScript.h"
#include "tests/report/ReportSumFixture.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QDialog>
#include <QDir>
#include <QString>

using editortest::ReportWindow;
using reporttest::MakeGrid;

namespace {

const QString kSep(QChar(0x01));

QString SubValue(const QString& shown, const QString& value)
{
    return shown + kSep + kSep + kSep + value;
}

TEST_F(ReportWindow, SummationIsOneUndoStep)
{
    // Without the program's application object the data root is the user's default one.
    const QString root = COperEnv::DefaultDataRoot() + QStringLiteral("f8");
    const QString source = root + QStringLiteral("/a/2026.qkd");
    const QString own = root + QStringLiteral("/2026.qkd");
    sumtest::MakeSourceFile(source, 2, 2, {{QStringLiteral("1"), {"x", "10", "y", "2"}}});
    sumtest::MakeSourceFile(own, 2, 2, {{QStringLiteral("1"), {}}});
    CDaoDatabase& db = *app.GetOperEnv().GetDatabase();
    ASSERT_TRUE(OpenDatabase(&db, own));
    // Operator 102 holds the report rights given here.
    CreateOperatorTables(&db);
    const auto grant = [&](const QStringList& rights) {
        db.Execute(QStringLiteral("Delete From PWR"));
        for (const QString& right : rights) {
            db.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',?)"), dbFailOnError, {right});
        }
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        app.GetOperEnv().LoadRights();
    };
    grant({QStringLiteral("0304")});

    CLxbbData grid = MakeGrid(2, 2, {SubValue("甲", "甲"), SubValue("", "5"), SubValue("乙", "乙"), SubValue("", "1")});
    grid.arrNumFormat[0] = {-1, 0};
    grid.arrNumFormat[2] = {-1, 0};
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    doc->SetDatabase(&db);
    doc->bInDatabase = 1;
    doc->nNo = sumtest::kReport;
    doc->sSubNo = QStringLiteral("1");
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_SUMMATION).enabled);
    doc->bSubTable = 1;
    EXPECT_TRUE(fw::QueryCommand(view, ID_REPORT_SUMMATION).enabled);
    // Summation reads other account sets: only with the right to load
    // reports ("04"); exporting them ("03") is not enough.
    grant({QStringLiteral("0303"), QStringLiteral("0101")});
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_SUMMATION).enabled);
    fw::ExecuteCommand(view, ID_REPORT_SUMMATION);  // the strict responder fails on any dialog
    grant({QStringLiteral("0304")});
    EXPECT_TRUE(fw::QueryCommand(view, ID_REPORT_SUMMATION).enabled);
    const QStringList before = doc->bbData.arrCellText;

    const auto sumWith = [&](const QString& sources, bool cancel) {
        return [&, sources, cancel](QDialog& d) {
            auto& dialog = static_cast<ReportSumDialog&>(d);
            dialog.SetSettings({0, 2, 0});
            dialog.SetMode(1);
            dialog.SetEditText(sources);
            if (cancel) {
                dialog.OnCancel();
            } else {
                dialog.OnOK();
            }
        };
    };
    {
        // Cancelled (the changed settings not kept) and abandoned runs change nothing.
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_SUM, sumWith(sumtest::Source(source, "1"), true));
        ui.ExpectMessage(QStringLiteral("汇总程序被改变，认可吗？"), fw::IDNO);
        fw::ExecuteCommand(view, ID_REPORT_SUMMATION);
        ui.ExpectDialog(IDD_REPORT_SUM, [&](QDialog& d) {
            sumWith(sumtest::Source(source, "1") + QStringLiteral("\r\n") + sumtest::Source(source, "9"), false)(d);
            static_cast<ReportSumDialog&>(d).EndDialog(fw::IDCANCEL);
        });
        ui.ExpectMessage(fw::IDNO);
        fw::ExecuteCommand(view, ID_REPORT_SUMMATION);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(doc->bbData.arrCellText, before);
    EXPECT_TRUE(doc->bbData.sLongText.isEmpty());
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());

    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_SUM, sumWith(sumtest::Source(source, "1"), false));
    fw::ExecuteCommand(view, ID_REPORT_SUMMATION);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(doc->nEditState, 3);
    EXPECT_EQ(doc->bbData.arrCellText,
              QStringList({SubValue("甲", "甲"), SubValue("", "15"), SubValue("乙", "乙"), SubValue("", "3")}));
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    EXPECT_EQ(doc->undoStack.Records(true).last().nKind, CReportUndoRecord::kRange);
    // The program and its settings stay with the report.
    EXPECT_TRUE(doc->bbData.sLongText.startsWith(QStringLiteral("020") + QChar(0x1B)));

    // Undo puts back the cells the sums changed; a cell they left equal
    // keeps what happened to it since.
    doc->bbData.arrCellText[0] = SubValue("丙", "丙");
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.arrCellText,
              QStringList({SubValue("丙", "丙"), SubValue("", "5"), SubValue("乙", "乙"), SubValue("", "1")}));
    doc->SetDatabase(nullptr);
}

} // namespace
