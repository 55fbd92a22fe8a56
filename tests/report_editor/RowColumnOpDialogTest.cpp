// The rows-and-columns dialog: what it opens with, its spins and limits,
// and the checks of OK with their messages and focus.
#include "report_editor/RowColumnOpDialog.h"

#include "platform/fw/ModalSeam.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the dialog that inserts or deletes rows and columns, with a script playing the user while
// DoModal is running. Prepare puts the grid size and current cell into the dialog's fields first;
// the script then reads and fills the controls through the small helpers and presses OK or cancel.
// Positions count from 0 in the fields, but show as row 1 and column A. A refused OK leaves the
// dialog open, so a script that expects a message must cancel afterwards or DoModal would not
// return.
struct Grid {
    int rows, cols, curRow, curCol;
};

// Has to run before DoModal, since the opening dialog shows values taken from these fields.
void Prepare(RowColumnOpDialog& d, const Grid& g)
{
    d.nRows = g.rows;
    d.nColumns = g.cols;
    d.nCurRow = g.curRow;
    d.nCurCol = g.curCol;
}

QString Text(QDialog& d, int id)
{
    return lxtest::Control<QLineEdit>(d, id)->text();
}

void Type(QDialog& d, int id, const QString& text)
{
    lxtest::Control<QLineEdit>(d, id)->setText(text);
}

// Calls the command handler directly; when OK is refused, control comes back to the script with
// the dialog still open.
void Ok(QDialog& d)
{
    static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
}

TEST(RowColumnOpDialogTest, OpensAtTheCurrentCellWithNoCounts)
{
    // Mode 1 inserts and mode 0 deletes; in this test only the label differs.
    for (int mode : {1, 0}) {
        RowColumnOpDialog dialog(mode);
        Prepare(dialog, {10, 5, 3, 2});
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [&](QDialog& d) {
            // Row 3 and column 2 count from 0, hence "4" and "C".
            EXPECT_EQ(Text(d, RowColumnOpDialog::IDC_START_ROW), QStringLiteral("4"));
            EXPECT_EQ(Text(d, RowColumnOpDialog::IDC_START_COL), QStringLiteral("C"));
            EXPECT_EQ(Text(d, RowColumnOpDialog::IDC_ROW_COUNT), QStringLiteral("0"));
            EXPECT_EQ(Text(d, RowColumnOpDialog::IDC_COL_COUNT), QStringLiteral("0"));
            EXPECT_EQ(lxtest::Control<QLabel>(d, RowColumnOpDialog::IDC_ROW_TEXT)->text(),
                      mode ? QStringLiteral("行处开始增加") : QStringLiteral("行处开始删除"));
            Ok(d);
        });
        ASSERT_EQ(dialog.DoModal(), fw::IDOK);
        // Back to counting from 0 after the round trip through the text fields.
        EXPECT_EQ(dialog.nStartRow, 3);
        EXPECT_EQ(dialog.nStartCol, 2);
        EXPECT_EQ(dialog.nRowCount, 0);
        EXPECT_EQ(dialog.nColCount, 0);
    }
}

TEST(RowColumnOpDialogTest, SpinsStopAtTheLimitsAndBeep)
{
    RowColumnOpDialog dialog(1);
    // 895 rows leave room for 5 more, so the last two of the seven steps below are refused.
    Prepare(dialog, {895, 3, 0, 0});
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [&](QDialog& d) {
        auto& dlg = static_cast<RowColumnOpDialog&>(d);
        for (int i = 0; i < 7; ++i) {
            dlg.OnSpin(RowColumnOpDialog::IDC_ROW_COUNT_SPIN, true);
        }
        EXPECT_EQ(Text(d, RowColumnOpDialog::IDC_ROW_COUNT), QStringLiteral("5"));
        dlg.OnSpin(RowColumnOpDialog::IDC_START_ROW_SPIN, false);  // already at row 1
        EXPECT_EQ(Text(d, RowColumnOpDialog::IDC_START_ROW), QStringLiteral("1"));
        dlg.OnSpin(RowColumnOpDialog::IDC_START_COL_SPIN, true);
        dlg.OnSpin(RowColumnOpDialog::IDC_START_COL_SPIN, true);
        dlg.OnSpin(RowColumnOpDialog::IDC_START_COL_SPIN, true);  // C is the last column
        EXPECT_EQ(Text(d, RowColumnOpDialog::IDC_START_COL), QStringLiteral("C"));
        // Typing gets past the limit of the spin, so OK has to check the count again.
        Type(d, RowColumnOpDialog::IDC_ROW_COUNT, QStringLiteral("6"));
        Ok(d);  // refused
        EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, RowColumnOpDialog::IDC_ROW_COUNT));
        static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("企图增加的行数太多！"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    int beeps = 0;
    for (const auto& r : ui.Transcript()) {
        beeps += r.kind == fw::ScriptedResponder::Kind::Beep ? 1 : 0;
    }
    // Two from the row count, one from the start row below 1 and one from the third column step,
    // as A to C takes only two.
    EXPECT_EQ(beeps, 4);
}

TEST(RowColumnOpDialogTest, OkChecksEachValueInTurn)
{
    // Inserting may start one past the end: row 11 of 10, or column F of 5. It takes 895 rows up
    // to 900 but not to 901, and refuses to bring 58 columns to 61. Deleting must stay inside the
    // grid: from row 9 of 10 a count of 2 covers rows 9 and 10, while 3 would need a row 11.
    struct Case {
        int mode;
        Grid grid;
        const char* startRow;
        const char* startCol;
        const char* rows;
        const char* cols;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {1, {10, 5, 0, 0}, "0", "A", "1", "0", "开始行不合理！"},
        {1, {10, 5, 0, 0}, "12", "A", "1", "0", "开始行不合理！"},
        {1, {10, 5, 0, 0}, "11", "A", "1", "0", nullptr},            // after the last row
        {1, {10, 5, 0, 0}, "1", "", "1", "0", "开始栏不合理！"},
        {1, {10, 5, 0, 0}, "1", "G", "1", "0", "开始栏不合理！"},
        {1, {10, 5, 0, 0}, "1", "F", "0", "2", nullptr},             // one past the last column
        {1, {10, 58, 0, 0}, "1", "A", "0", "3", "企图增加的栏数太多！"},
        {1, {895, 5, 0, 0}, "1", "A", "6", "0", "企图增加的行数太多！"},
        {1, {895, 5, 0, 0}, "1", "A", "5", "0", nullptr},
        {0, {10, 5, 0, 0}, "9", "A", "2", "0", nullptr},
        {0, {10, 5, 0, 0}, "9", "A", "3", "0", "企图删除的行数太多！"},
        {0, {10, 5, 0, 0}, "1", "D", "0", "3", "企图删除的栏数太多！"},
        {0, {10, 5, 0, 0}, "1", "D", "0", "2", nullptr},
        {0, {10, 5, 0, 0}, "1", "A", "0", "0", nullptr},
    };
    for (const Case& k : cases) {
        // Names the typed values in a failure message, since all cases share the same checks.
        SCOPED_TRACE(std::string(k.startRow) + "/" + k.startCol + "/" + k.rows + "/" + k.cols);
        RowColumnOpDialog dialog(k.mode);
        Prepare(dialog, k.grid);
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [&](QDialog& d) {
            Type(d, RowColumnOpDialog::IDC_START_ROW, QString::fromUtf8(k.startRow));
            Type(d, RowColumnOpDialog::IDC_START_COL, QString::fromUtf8(k.startCol));
            Type(d, RowColumnOpDialog::IDC_ROW_COUNT, QString::fromUtf8(k.rows));
            Type(d, RowColumnOpDialog::IDC_COL_COUNT, QString::fromUtf8(k.cols));
            Ok(d);
            if (k.message) {
                static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDCANCEL);
            }
        });
        if (k.message) {
            // Queued only for refused cases, as an accepted OK shows no message.
            ui.ExpectMessage(QString::fromUtf8(k.message), fw::IDOK);
        }
        EXPECT_EQ(dialog.DoModal(), k.message ? fw::IDCANCEL : fw::IDOK);
    }
}

} // namespace
