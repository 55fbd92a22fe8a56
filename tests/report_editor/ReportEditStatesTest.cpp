// The report view's edit states, print order and the calculation command
// with its way back into the grid as one undo step.
#include "platform/fw/Dialog.h"
#include "platform/fw/FrameworkIds.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportUndoCommands.h"
#include "resources/ReportCalcIds.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/report_editor/ReportEditorKeys.h"
#include "tests/report_editor/ReportWindowFixture.h"
#include "ui/ProgressDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <QDialog>
#include <QLineEdit>
#include <QString>

using editortest::ReportWindow;
using reporttest::MakeGrid;

namespace {

// Runs the report view's commands for edit state, print order, variable table, calculation and
// audit, and checks when they are enabled and what they leave in the grid and the undo stack. kSep
// joins the parts of a cell's text: text, formula, audit formula and calculated value, which go
// with states 0 to 3. A UiScript stands in for the user: a handler is queued before the command
// runs and works the dialog while the command waits in it; Done() is checked afterwards.
const QString kSep(QChar(0x01));

TEST_F(ReportWindow, EditStateCommandsSwitchWhatEveryCellShows)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QStringLiteral("12") + kSep + QStringLiteral("1+2") + kSep + QStringLiteral("A1>0")}));
    ASSERT_TRUE(doc && view);
    const struct {
        int id;
        int state;
    } commands[] = {{ID_EDIT_STATE_FETCH, 1}, {ID_EDIT_STATE_AUDIT, 2}, {ID_EDIT_STATE_TEXT, 0}};
    for (const auto& c : commands) {
        ASSERT_TRUE(fw::ExecuteCommand(view, c.id));
        EXPECT_EQ(doc->nEditState, c.state);
        // All three commands are asked after each switch, so a check mark left on the old state
        // would show. Text comes last, so that state 0 is reached from state 2.
        for (const auto& other : commands) {
            EXPECT_EQ(fw::QueryCommand(view, other.id).check, other.id == c.id ? 1 : 0);
        }
    }
    // The sub-table state needs an open sub-table; the others a grid with cells.
    EXPECT_FALSE(fw::QueryCommand(view, ID_EDIT_STATE_SUBTABLE).enabled);
    doc->bSubTable = 1;
    EXPECT_TRUE(fw::QueryCommand(view, ID_EDIT_STATE_SUBTABLE).enabled);
    fw::ExecuteCommand(view, ID_EDIT_STATE_SUBTABLE);
    EXPECT_EQ(doc->nEditState, 3);
    // With no cells the two formula states and the variable table are disabled; the text state
    // stays enabled even here.
    doc->bbData = MakeGrid(0, 0);
    EXPECT_FALSE(fw::QueryCommand(view, ID_EDIT_STATE_FETCH).enabled);
    EXPECT_FALSE(fw::QueryCommand(view, ID_EDIT_STATE_AUDIT).enabled);
    EXPECT_TRUE(fw::QueryCommand(view, ID_EDIT_STATE_TEXT).enabled);
    EXPECT_FALSE(fw::QueryCommand(view, ID_VARIABLE_TABLE).enabled);
}

TEST_F(ReportWindow, AtMostOnePrintOrderIsOn)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2));
    ASSERT_TRUE(doc && view);
    fw::ExecuteCommand(view, ID_PRINT_BY_ROWS);
    EXPECT_EQ(fw::QueryCommand(view, ID_PRINT_BY_ROWS).check, 1);
    fw::ExecuteCommand(view, ID_PRINT_BY_COLUMNS);
    EXPECT_EQ(doc->bPrintByRows, 0);
    EXPECT_EQ(doc->bPrintByColumns, 1);
    EXPECT_EQ(fw::QueryCommand(view, ID_PRINT_BY_ROWS).check, 0);
    // The same command a second time switches its order off, so neither order is on and the two
    // flags add up to 0.
    fw::ExecuteCommand(view, ID_PRINT_BY_COLUMNS);
    EXPECT_EQ(doc->bPrintByRows + doc->bPrintByColumns, 0);
    // Nothing to undo: the print order is a state of the window.
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
}

TEST_F(ReportWindow, TheVariableTableCountsAChangeOnlyWhenTheSetChanged)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2));
    ASSERT_TRUE(doc && view);
    const bool modified = doc->IsModified();
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_VARIABLE_TABLE, [](QDialog& d) { lxtest::Click(d, fw::IDOK); });
    fw::ExecuteCommand(view, ID_VARIABLE_TABLE);
    EXPECT_TRUE(ui.Done());
    // OK without an edit leaves the set as it was, so neither the change count nor the modified
    // flag may move; the flag is compared with its value before the dialog.
    EXPECT_EQ(doc->arrChangeCount[8], 0);
    EXPECT_EQ(doc->IsModified(), modified);
    doc->bReadOnly = 1;
    EXPECT_FALSE(fw::QueryCommand(view, ID_VARIABLE_TABLE).enabled);
}

TEST_F(ReportWindow, CalculationRunsOnlyWhereItCanStoreItsValues)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2));
    ASSERT_TRUE(doc && view);
    const auto enabled = [&] { return fw::QueryCommand(view, ID_REPORT_CALCULATION).enabled; };
    const auto auditEnabled = [&] { return fw::QueryCommand(view, ID_REPORT_AUDIT).enabled; };
    EXPECT_FALSE(enabled());   // the master table alone
    doc->bSubTable = 1;
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(auditEnabled());
    // Calculation is barred in state 2 and audit in state 1; each stays enabled in the other's
    // barred state.
    doc->nEditState = 2;
    EXPECT_FALSE(enabled());
    EXPECT_TRUE(auditEnabled());
    doc->nEditState = 1;
    EXPECT_TRUE(enabled());
    EXPECT_FALSE(auditEnabled());
    doc->nEditState = 3;
    // A sub-table in the database needs both of its numbers before values can be stored: nNo 0 or
    // an empty sSubNo disables the command, 12 with sub number 3 enables it.
    doc->bInDatabase = 1;
    doc->nNo = 0;
    doc->sSubNo = QStringLiteral("3");
    EXPECT_FALSE(enabled());
    doc->nNo = 12;
    EXPECT_TRUE(enabled());
    doc->sSubNo.clear();
    EXPECT_FALSE(enabled());
    doc->sSubNo = QStringLiteral("3");
    doc->bReadOnly = 1;
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(auditEnabled());
}

TEST_F(ReportWindow, CalculatedValuesAndEditedFormulasAreOneUndoStep)
{
    // Cell 0 has a good formula, cell 1 plain text, cell 2 an unknown function that halts a paused
    // run, and cell 3 the row number.
    CLxbbData grid = MakeGrid(2, 2, {kSep + QStringLiteral("1+2"), QStringLiteral("标题"),
                                     kSep + QStringLiteral("nosuch(1)"), kSep + QStringLiteral("rownum()")});
    grid.arrNumFormat = QList<IntPair>(4, IntPair{0, 2});
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    doc->bSubTable = 1;
    const QStringList before = doc->bbData.arrCellText;

    // Cancel after a run changes nothing.
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_CALC, [](QDialog& d) {
        lxtest::Click(d, IDC_CALC_START);
        lxtest::Click(d, fw::IDCANCEL);
    });
    fw::ExecuteCommand(view, ID_REPORT_CALCULATION);
    EXPECT_EQ(doc->bbData.arrCellText, before);
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());

    // A paused run, the failing formula mended, then confirmed.
    ui.ExpectDialog(IDD_REPORT_CALC, [](QDialog& d) {
        // With pause on, the first Start halts at nosuch(1). The second goes on with the formula
        // typed in its place, and the third confirms the finished run and closes the dialog.
        qobject_cast<QAbstractButton*>(static_cast<fw::Dialog&>(d).GetDlgItem(IDC_CALC_PAUSE))->setChecked(true);
        lxtest::Click(d, IDC_CALC_START);
        lxtest::Edit(d, IDC_CALC_FORMULA)->setText(QStringLiteral("5*2"));
        lxtest::Click(d, IDC_CALC_START);
        lxtest::Click(d, IDC_CALC_START);
    });
    fw::ExecuteCommand(view, ID_REPORT_CALCULATION);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(doc->nEditState, 3);
    // The text part is empty, the formula comes second, the empty audit part third and the value
    // fourth: 1+2 gives 3.
    EXPECT_EQ(doc->bbData.arrCellText.value(0), kSep + QStringLiteral("1+2") + kSep + kSep + QStringLiteral("3"));
    EXPECT_EQ(doc->bbData.arrCellText.value(1), QStringLiteral("标题"));
    EXPECT_EQ(doc->bbData.arrCellText.value(2), kSep + QStringLiteral("5*2") + kSep + kSep + QStringLiteral("10"));
    EXPECT_EQ(doc->bbData.arrCellText.value(3), kSep + QStringLiteral("rownum()") + kSep + kSep + QStringLiteral("2"));
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    EXPECT_EQ(doc->undoStack.Records(true).last().nKind, CReportUndoRecord::kCalculation);

    // The one record covers the values and the mended formula, so undo also brings nosuch(1) back.
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.arrCellText, before);
    view->Commands()->undo.OnRedo();
    EXPECT_EQ(doc->bbData.arrCellText.value(2), kSep + QStringLiteral("5*2") + kSep + kSep + QStringLiteral("10"));

    // A run that changes nothing records nothing.
    ui.ExpectDialog(IDD_REPORT_CALC, [](QDialog& d) {
        lxtest::Click(d, IDC_CALC_START);
        lxtest::Click(d, IDC_CALC_START);
    });
    // The redo left the results in the cells, so this run arrives at the same texts and the record
    // count stays at 1.
    fw::ExecuteCommand(view, ID_REPORT_CALCULATION);
    EXPECT_EQ(doc->undoStack.Records(true).size(), 1);
}

TEST_F(ReportWindow, AnAuditChangesNothing)
{
    CLxbbDoc* doc = Open(MakeGrid(1, 2, {QStringLiteral("3") + kSep + kSep + QStringLiteral("0")}));
    ASSERT_TRUE(doc && view);
    doc->bSubTable = 1;
    const QStringList before = doc->bbData.arrCellText;
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_AUDIT, [](QDialog& d) {
        lxtest::Click(d, IDC_AUDIT_START);
        lxtest::Click(d, IDC_AUDIT_START);
    });
    fw::ExecuteCommand(view, ID_REPORT_AUDIT);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(doc->bbData.arrCellText, before);
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
}

TEST_F(ReportWindow, ALongAuditShowsItsProgressAndStopsWhenItsProgressWindowCloses)
{
    // A1's check would add 2^40 ones; B1's is quick.
    CLxbbDoc* doc = Open(MakeGrid(2, 1, {kSep + kSep + QStringLiteral("#a40>0"), kSep + kSep + QStringLiteral("1")}));
    ASSERT_TRUE(doc && view);
    // The audit runs on a sub-table's values.
    doc->bSubTable = 1;
    doc->bbData.varSet.Add(VarItem(QStringLiteral("#a1"), QStringLiteral("1"), 4, QString()));
    // Every variable is the one before added to itself: #a1 is 1, #a2 is 2, #a3 is 4, so #a40 is
    // 2^39, far too many additions to finish in a test. arg() replaces both %1 marks at once,
    // giving #a1+#a1 for n = 2.
    for (int n = 2; n <= 40; ++n) {
        doc->bbData.varSet.Add(VarItem(QStringLiteral("#a%1").arg(n), QStringLiteral("#a%1+#a%1").arg(n - 1), 4, QString()));
    }
    const auto rows = [](QDialog& d) {
        QStringList out;
        auto* list = qobject_cast<QTreeWidget*>(static_cast<fw::Dialog&>(d).GetDlgItem(IDC_AUDIT_LIST));
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            out << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(2);
        }
        return out;
    };
    lxtest::UiScript ui;
    bool shown = false;
    ui.ExpectDialog(IDD_REPORT_AUDIT, [&](QDialog& d) {
        // The user closes the progress window a moment after the start.
        QTimer::singleShot(300, [&shown] {
            // This runs from inside the Start click, since the audit handles events while it
            // works. The timer has to be set first, as the click returns only once the run has
            // stopped; shown records that a visible progress window was really found.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* progress = qobject_cast<ProgressDialog*>(w); progress && progress->isVisible()) {
                    progress->OnCancel();
                    shown = true;
                }
            }
        });
        lxtest::Click(d, IDC_AUDIT_START);
        // The run stopped on A1 and says so; it goes on from there.
        const QStringList stopped = rows(d);
        ASSERT_EQ(stopped.size(), 1);
        EXPECT_TRUE(stopped[0].startsWith(QStringLiteral("A1|"))) << stopped[0].toStdString();
        EXPECT_TRUE(stopped[0].endsWith(QStringLiteral("计算被中止！"))) << stopped[0].toStdString();
        // Next carries on behind A1 instead of repeating it, and A1's row stays in the list.
        lxtest::Click(d, IDC_AUDIT_NEXT);
        EXPECT_EQ(rows(d), (QStringList{stopped[0], QStringLiteral("B1|正确!")}));
        lxtest::Click(d, IDC_AUDIT_START);
        lxtest::Click(d, IDC_AUDIT_START);
    });
    // F7 has to open the audit dialog; the script would stay unused if it did not.
    editortest::Press(view, Qt::Key_F7);
    EXPECT_TRUE(ui.Done());
    EXPECT_TRUE(shown);
}

} // namespace
