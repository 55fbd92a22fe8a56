// Dialog 840: the fetch formula of the current cell, its test and its
// way back into the cell.
#include "report_editor/CellFormulaDialog.h"

#include "platform/fw/FrameworkIds.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportKeyInput.h"
#include "report_editor/ReportUndoCommands.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/report_editor/ReportEditorKeys.h"
#include "tests/report_editor/ReportWindowFixture.h"
#include "ui/CFilterEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>

using editortest::Press;
using editortest::ReportWindow;
using reporttest::MakeGrid;

namespace {

// Cell indices count from zero and the label does not: column 2 and row 6 appear in the title as
// C7.
TEST_F(ReportWindow, TheFormulaDialogNamesTheCellAndFiltersTheFormula)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 8));
    ASSERT_TRUE(doc && view);
    // A cell's text holds the shown value, then the character 0x01, then the fetch formula. The
    // dialog must offer only the part behind the separator, so the 7 does not appear in the edit.
    doc->bbData.arrCellText[doc->bbData.CellIndex(2, 6)] = QStringLiteral("7\x01") + QStringLiteral("rownum()");
    doc->bbData.nCurCol = 2;
    doc->bbData.nCurRow = 6;
    CellFormulaDialog dialog(doc, view);
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_CELL_FORMULA, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("编辑单元格 C7 的公式："));
        auto* edit = lxtest::Control<CFilterEdit>(d, IDC_CELL_FORMULA);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), QStringLiteral("rownum()"));
        // A text is refused as a whole when it holds a bar, a square bracket or a single quote.
        for (const QString& bad : {QStringLiteral("a|b"), QStringLiteral("x[1]"), QStringLiteral("'a'")}) {
            EXPECT_FALSE(edit->Accepts(bad)) << bad.left(8).toStdString();
        }
        // Longer than a cell keeps: typed whole, refused at 确认.
        EXPECT_TRUE(edit->Accepts(QString(126, QChar(u'中'))));
        // The filter also covers text set by code: a refused setText leaves the earlier formula
        // standing.
        edit->setText(QStringLiteral("a|b"));
        EXPECT_EQ(edit->text(), QStringLiteral("rownum()"));
        lxtest::Click(d, fw::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

// A formula typed longer than a cell keeps is taken as typed and refused at
// 确认 with the limit, the cell as it was; shortened, it goes in whole.
TEST_F(ReportWindow, AFormulaTypedLongerThanACellKeepsIsRefusedWithTheLimit)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3, {QStringLiteral("12")}));
    ASSERT_TRUE(doc && view);
    view->setFocus();
    // The two characters "1+" and 248 ones make 250 bytes, exactly the limit, since each of these
    // characters takes one byte. One more digit gives the 251 named in the message.
    const QString formula = QStringLiteral("1+") + QString(248, QLatin1Char('1'));   // 250 bytes
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_CELL_FORMULA, [&](QDialog& d) {
        auto* edit = lxtest::Control<CFilterEdit>(d, IDC_CELL_FORMULA);
        uitest::TypeOver(edit, formula + QStringLiteral("1"));
        EXPECT_EQ(edit->text(), formula + QStringLiteral("1"));
        // The answer has to be registered before the click, because the message box opens inside
        // the handling of OK and waits there for it.
        ui.ExpectMessage(QStringLiteral("公式太长：最多250个字节（一个汉字占两个），现在有251个！"), fw::IDOK);
        lxtest::Click(d, fw::IDOK);
        // A refused OK keeps the dialog open with the focus in the formula, so the second attempt
        // below runs in the same dialog.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), edit);
        EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("12"));
        uitest::TypeOver(edit, formula);
        lxtest::Click(d, fw::IDOK);
    });
    // The key press returns only after the dialog has closed, so the script must already be
    // registered here.
    Press(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // The shown text 12 stays in front of the separator; only the formula part is new.
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("12\x01") + formula);
}

TEST_F(ReportWindow, TheFormulaTestShowsTheValueOrTheError)
{
    // Three columns and five rows, the numbers that colnum() and rownum() are expected to give
    // below.
    CLxbbDoc* doc = Open(MakeGrid(3, 5));
    ASSERT_TRUE(doc && view);
    CellFormulaDialog dialog(doc, view);
    // Called directly, this fills the dialog without a modal loop, so the test can click its
    // buttons from outside.
    dialog.OnInitDialog();
    const struct {
        QString formula;
        QString result;
    } cases[] = {
        // The report's own size, as the calculator sees the report now.
        {QStringLiteral("rownum()"), QStringLiteral("5")},
        {QStringLiteral("colnum()  "), QStringLiteral("3")},
        {QStringLiteral("    "), QString()},
        {QString(), QString()},
    };
    auto* edit = lxtest::Edit(dialog, IDC_CELL_FORMULA);
    auto* result = lxtest::Edit(dialog, IDC_CELL_FORMULA_RESULT);
    ASSERT_TRUE(edit && result);
    for (const auto& c : cases) {
        // The result field still holds the previous answer here. The first blank formula follows
        // the answer 3 and so also shows that an old result is cleared.
        edit->setText(c.formula);
        lxtest::Click(dialog, IDC_CELL_FORMULA_TEST);
        EXPECT_EQ(result->text(), c.result) << c.formula.toStdString();
    }
    EXPECT_TRUE(edit->text().isEmpty());
    // A failing formula shows the calculator's text, never nothing.
    for (const QString& bad : {QStringLiteral("nosuch(1)"), QStringLiteral("1+*")}) {
        edit->setText(bad);
        lxtest::Click(dialog, IDC_CELL_FORMULA_TEST);
        EXPECT_FALSE(result->text().isEmpty()) << bad.toStdString();
        // Showing the formula itself again would not count as an error text.
        EXPECT_NE(result->text(), bad);
    }
    // A test changes nothing in the report.
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    // All 3 x 5 = 15 cells are still empty.
    EXPECT_EQ(doc->bbData.arrCellText.count(QString()), 15);
}

TEST_F(ReportWindow, CtrlEnterPutsTheFormulaIntoTheCellAsOneStep)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3, {QStringLiteral("12")}));
    ASSERT_TRUE(doc && view);
    view->setFocus();
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_CELL_FORMULA, [](QDialog& d) {
        lxtest::Edit(d, IDC_CELL_FORMULA)->setText(QStringLiteral("rownum()*2"));
        lxtest::Click(d, fw::IDOK);
    });
    Press(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("12\x01") + QStringLiteral("rownum()*2"));
    // Value and formula share one cell text, so a single record is enough to bring back the plain
    // 12.
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    EXPECT_EQ(doc->undoStack.Records(true).last().nKind, CReportUndoRecord::kCellTyping);
    // Ctrl+Enter leaves the current cell where it is.
    EXPECT_EQ(doc->bbData.nCurRow, 0);
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("12"));

    // Cancel changes nothing; a read-only report offers no dialog.
    ui.ExpectDialog(IDD_CELL_FORMULA, [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); });
    // The command is called directly this time, without the key, and must open the same dialog.
    view->Commands()->keys.OnEditCellFormula();
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("12"));
    doc->bReadOnly = 1;
    // For a read-only report the state of the command is asked, so no dialog has to be scripted.
    EXPECT_FALSE(fw::QueryCommand(view, ID_EDIT_CELL_FORMULA).enabled);
}

} // namespace
