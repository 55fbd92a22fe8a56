// The size dialog: what it opens with for uniform and mixed ranges, the keep
// boxes, the spins, and the checks of OK with their messages and focus.
#include "report_editor/RowHeightColumnWidthDialog.h"

#include "platform/fw/ModalSeam.h"
#include "resources/ReportRowIds.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Dlg = RowHeightColumnWidthDialog;

// Rows 1-2 and columns A-C of a 10 x 5 grid, as the command fills it.
void Prepare(Dlg& d, bool rowsUniform, bool colsUniform, QList<qint32> heights = QList<qint32>(10, 70))
{
    // Taken from the list, so that the row count and the heights cannot disagree.
    d.nRows = int(heights.size());
    d.nColumns = 5;
    d.arrRowHeight = heights;
    // Sizes are in tenths of a millimetre: 300 is shown as 30.0.
    d.arrColWidth = QList<qint32>(5, 300);
    // Start and end count from 0 and are both part of the range, so 0 to 1 is two rows and 0 to 2
    // three columns.
    d.nStartRow = 0;
    d.nEndRow = 1;
    d.nStartCol = 0;
    d.nEndCol = 2;
    // The first row's height, even when the range is mixed; an empty list gives 0.
    d.nHeight = heights.value(0);
    d.nWidth = 300;
    // These flags work both ways. Going in, 0 opens the group with its keep box checked; after OK
    // they tell whether the caller is to set that size.
    d.bSetHeight = rowsUniform;
    d.bSetWidth = colsUniform;
}

QString Text(QDialog& d, int id)
{
    // The counts and totals are labels and the other values are edit fields, so one helper tries
    // the label first and then reads the field.
    if (auto* label = qobject_cast<QLabel*>(fw::FindControl(&d, id))) {
        return label->text();
    }
    return lxtest::Control<QLineEdit>(d, id)->text();
}

void Type(QDialog& d, int id, const QString& text)
{
    lxtest::Control<QLineEdit>(d, id)->setText(text);
}

bool Enabled(QDialog& d, int id)
{
    return fw::FindControl(&d, id)->isEnabled();
}

Dlg& As(QDialog& d)
{
    // The cast holds because the scripts here run only inside a RowHeightColumnWidthDialog.
    return static_cast<Dlg&>(d);
}

// Runs the dialog with the script, answering the message when one is
// expected; the result of DoModal.
int RunDialog(Dlg& dialog, lxtest::UiScript& ui, std::function<void(QDialog&)> script, const char* message = nullptr)
{
    // Everything must be queued before DoModal, which runs the script and returns only when the
    // dialog has closed. The message comes second because it is raised from within the dialog's
    // script.
    ui.ExpectDialog(IDD_REPORT_SIZES, std::move(script));
    if (message) {
        ui.ExpectMessage(QString::fromUtf8(message), fw::IDOK);
    }
    return dialog.DoModal();
}

TEST(RowHeightColumnWidthDialogTest, OpensWithTheRangeSizesAndTotals)
{
    Dlg dialog;
    Prepare(dialog, true, true);
    lxtest::UiScript ui;
    ASSERT_EQ(RunDialog(dialog, ui,
                  [](QDialog& d) {
                      EXPECT_EQ(Text(d, Dlg::IDC_START_ROW), QStringLiteral("1"));
                      EXPECT_EQ(Text(d, Dlg::IDC_END_ROW), QStringLiteral("2"));
                      EXPECT_EQ(Text(d, Dlg::IDC_HEIGHT), QStringLiteral("7.0"));
                      EXPECT_EQ(Text(d, Dlg::IDC_START_COL), QStringLiteral("A"));
                      EXPECT_EQ(Text(d, Dlg::IDC_END_COL), QStringLiteral("C"));
                      EXPECT_EQ(Text(d, Dlg::IDC_WIDTH), QStringLiteral("30.0"));
                      EXPECT_EQ(Text(d, Dlg::IDC_ROW_COUNT), QStringLiteral("10 行"));
                      EXPECT_EQ(Text(d, Dlg::IDC_COL_COUNT), QStringLiteral("5 栏"));
                      // The total covers the whole grid, not just the range, and is in
                      // centimetres: 10 rows of 70 make 700 tenths of a millimetre, or 7.0 cm.
                      // Likewise 5 columns of 300 make 15.0 cm.
                      EXPECT_EQ(Text(d, Dlg::IDC_ROW_TOTAL), QStringLiteral("7.0厘米"));
                      EXPECT_EQ(Text(d, Dlg::IDC_COL_TOTAL), QStringLiteral("15.0厘米"));
                      EXPECT_FALSE(lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP_ROWS)->isChecked());
                      // Read back as 125 tenths.
                      Type(d, Dlg::IDC_HEIGHT, QStringLiteral("12.5"));
                      Type(d, Dlg::IDC_WIDTH, QStringLiteral("0"));
                      As(d).OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    EXPECT_EQ(dialog.nHeight, 125);
    EXPECT_EQ(dialog.nWidth, 0);  // a width of 0 is accepted
    // Neither group was kept, so both sizes are to be applied.
    EXPECT_EQ(dialog.bSetHeight, 1);
    EXPECT_EQ(dialog.bSetWidth, 1);
    EXPECT_EQ(dialog.nStartRow, 0);
    EXPECT_EQ(dialog.nEndRow, 1);
    EXPECT_EQ(dialog.nEndCol, 2);
}

TEST(RowHeightColumnWidthDialogTest, MixedGroupsOpenKeptWithTheUsualSizes)
{
    // The first two members go into Prepare; the rest is what the dialog must show and return.
    // With one group kept, its field still shows a preset size, such as a width of 20.0 although
    // each column in the grid is 30.0 wide. With both kept, both fields are empty.
    struct Case {
        bool rowsUniform, colsUniform;
        const char* height;  // shown in 1009
        const char* width;
        bool setHeight, setWidth;  // returned by OK without a change
    } cases[] = {
        {false, true, "8.0", "30.0", false, true},
        {true, false, "7.0", "20.0", true, false},
        {false, false, "", "", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.rowsUniform) + std::to_string(k.colsUniform));
        Dlg dialog;
        QList<qint32> heights(10, 70);
        // Row 2 now differs from row 1 inside the range. The dialog goes by the flags and not by
        // this list: the second case calls the rows uniform and gets nHeight, 7.0.
        heights[1] = 80;
        Prepare(dialog, k.rowsUniform, k.colsUniform, heights);
        lxtest::UiScript ui;
        ASSERT_EQ(RunDialog(dialog, ui,
                      [&](QDialog& d) {
                          // A group that is not uniform opens kept, so the box is the opposite of
                          // the flag.
                          EXPECT_EQ(lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP_ROWS)->isChecked(), !k.rowsUniform);
                          EXPECT_EQ(lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP_COLUMNS)->isChecked(),
                                    !k.colsUniform);
                          // One or two controls stand for each group; a kept group has them
                          // disabled.
                          EXPECT_EQ(Enabled(d, Dlg::IDC_START_ROW), k.rowsUniform);
                          EXPECT_EQ(Enabled(d, Dlg::IDC_HEIGHT_SPIN), k.rowsUniform);
                          EXPECT_EQ(Enabled(d, Dlg::IDC_END_COL), k.colsUniform);
                          EXPECT_EQ(Text(d, Dlg::IDC_HEIGHT), QString::fromUtf8(k.height));
                          EXPECT_EQ(Text(d, Dlg::IDC_WIDTH), QString::fromUtf8(k.width));
                          As(d).OnCommand(fw::IDOK);
                      }),
                  fw::IDOK);
        // OK without a change hands the flags back as they came in, so a mixed range keeps its
        // sizes.
        EXPECT_EQ(dialog.bSetHeight, int(k.setHeight));
        EXPECT_EQ(dialog.bSetWidth, int(k.setWidth));
    }
}

TEST(RowHeightColumnWidthDialogTest, UnkeepingRefillsFromTheRangeAndKeepingEmpties)
{
    Dlg dialog;
    QList<qint32> heights(10, 70);
    heights[1] = 80;
    // Opens with the rows kept and the columns not; the script swaps the two.
    Prepare(dialog, false, true, heights);
    lxtest::UiScript ui;
    ASSERT_EQ(RunDialog(dialog, ui,
                  [](QDialog& d) {
                      // click() sends clicked() as a user's click would, which setChecked() does
                      // not.
                      lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP_ROWS)->click();
                      EXPECT_TRUE(Enabled(d, Dlg::IDC_START_ROW));
                      EXPECT_EQ(Text(d, Dlg::IDC_START_ROW), QStringLiteral("1"));
                      EXPECT_EQ(Text(d, Dlg::IDC_END_ROW), QStringLiteral("2"));
                      // The 70 from nHeight, no longer the 8.0 that a kept row group shows at
                      // first.
                      EXPECT_EQ(Text(d, Dlg::IDC_HEIGHT), QStringLiteral("7.0"));
                      // Keeping a group disables its fields and empties them, so no stale value is
                      // left to be checked by OK.
                      lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP_COLUMNS)->click();
                      EXPECT_FALSE(Enabled(d, Dlg::IDC_WIDTH));
                      EXPECT_EQ(Text(d, Dlg::IDC_START_COL), QString());
                      As(d).OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    // Both flags are now the reverse of what Prepare put in.
    EXPECT_EQ(dialog.bSetHeight, 1);
    EXPECT_EQ(dialog.bSetWidth, 0);
    EXPECT_EQ(dialog.nHeight, 70);
}

TEST(RowHeightColumnWidthDialogTest, SpinsStopAtTheirEndsAndBeep)
{
    Dlg dialog;
    Prepare(dialog, true, true);
    // 199.5 mm, five steps of 0.1 below the top, so that eight steps run past it.
    dialog.nHeight = 1995;
    // Column D and, below, row 9: each one step short of the end, so the first of the eight steps
    // moves and the other seven beep.
    dialog.nStartCol = 3;
    dialog.nEndCol = 3;
    dialog.nStartRow = dialog.nEndRow = 8;
    lxtest::UiScript ui;
    RunDialog(dialog, ui, [](QDialog& d) {
        Dlg& dlg = As(d);
        for (int i = 0; i < 8; ++i) {
            dlg.OnSpin(Dlg::IDC_HEIGHT_SPIN, true);  // 200.0 after five steps
            dlg.OnSpin(Dlg::IDC_END_COL_SPIN, true);   // E is the last column
            dlg.OnSpin(Dlg::IDC_END_ROW_SPIN, true);   // 10 is the last row
        }
        EXPECT_EQ(Text(d, Dlg::IDC_HEIGHT), QStringLiteral("200.0"));
        EXPECT_EQ(Text(d, Dlg::IDC_END_COL), QStringLiteral("E"));
        EXPECT_EQ(Text(d, Dlg::IDC_END_ROW), QStringLiteral("10"));
        Type(d, Dlg::IDC_WIDTH, QStringLiteral("0.1"));
        // The first step reaches 0.0 and the second is refused.
        dlg.OnSpin(Dlg::IDC_WIDTH_SPIN, false);
        dlg.OnSpin(Dlg::IDC_WIDTH_SPIN, false);
        EXPECT_EQ(Text(d, Dlg::IDC_WIDTH), QStringLiteral("0.0"));
        dlg.OnCommand(fw::IDOK);
    });
    // The transcript holds more than beeps, so they are picked out by kind.
    int beeps = 0;
    for (const auto& r : ui.Transcript()) {
        beeps += r.kind == fw::ScriptedResponder::Kind::Beep ? 1 : 0;
    }
    // 3 height, 7 column and 7 row steps beyond the ends, 1 below 0 mm.
    EXPECT_EQ(beeps, 3 + 7 + 7 + 1);
    // The values reached with the spins are the ones OK returns, and a height of exactly 200.0
    // passes.
    EXPECT_EQ(dialog.nHeight, 2000);
    EXPECT_EQ(dialog.nEndCol, 4);
    EXPECT_EQ(dialog.nEndRow, 9);
    EXPECT_EQ(dialog.nWidth, 0);
}

TEST(RowHeightColumnWidthDialogTest, OkRefusesBadValuesWithTheirMessageAndFocus)
{
    // The cases show the order of the checks: rows, then columns, then the sizes. With both groups
    // active one message covers both sizes and the focus goes to the height, even when only the
    // width is wrong. With one group kept, message and focus belong to the other. A size of 200
    // passes, while 200.1, -1, letters or an empty text are refused. With both kept nothing is
    // checked.
    struct Case {
        bool keepRows, keepCols;
        const char *startRow, *endRow, *height, *startCol, *endCol, *width;
        const char* message;  // nullptr: accepted
        int focus;
    } cases[] = {
        {false, false, "3", "2", "7", "A", "B", "30", "开始行或终止行不合理！", Dlg::IDC_START_ROW},
        {false, false, "0", "2", "7", "A", "B", "30", "开始行或终止行不合理！", Dlg::IDC_START_ROW},
        {false, false, "1", "11", "7", "A", "B", "30", "开始行或终止行不合理！", Dlg::IDC_START_ROW},
        {false, false, "1", "", "7", "A", "B", "30", "开始行或终止行不合理！", Dlg::IDC_START_ROW},
        {false, false, "1", "2", "7", "C", "B", "30", "开始栏或终止栏不合理！", Dlg::IDC_START_COL},
        {false, false, "1", "2", "7", "A", "F", "30", "开始栏或终止栏不合理！", Dlg::IDC_START_COL},
        {false, false, "1", "2", "7", "", "B", "30", "开始栏或终止栏不合理！", Dlg::IDC_START_COL},
        {false, false, "1", "2", "200.1", "A", "B", "30", "行高或栏宽不合理！", Dlg::IDC_HEIGHT},
        {false, false, "1", "2", "7", "A", "B", "200.1", "行高或栏宽不合理！", Dlg::IDC_HEIGHT},
        {false, false, "1", "2", "abc", "A", "B", "30", "行高或栏宽不合理！", Dlg::IDC_HEIGHT},
        {false, false, "1", "2", "-1", "A", "B", "30", "行高或栏宽不合理！", Dlg::IDC_HEIGHT},
        {true, false, "", "", "", "A", "B", "200.1", "栏宽不合理！", Dlg::IDC_WIDTH},
        {true, false, "", "", "", "A", "B", "", "栏宽不合理！", Dlg::IDC_WIDTH},
        {true, false, "", "", "", "B", "A", "30", "开始栏或终止栏不合理！", Dlg::IDC_START_COL},
        {false, true, "1", "2", "x1", "", "", "", "行高不合理！", Dlg::IDC_HEIGHT},
        {false, true, "2", "1", "7", "", "", "", "开始行或终止行不合理！", Dlg::IDC_START_ROW},
        {false, false, "1", "10", "200", "A", "E", "200.0", nullptr, 0},
        {true, true, "", "", "", "", "", "", nullptr, 0},
    };
    for (const Case& k : cases) {
        // Starts with a std::string, since two plain char pointers cannot be added.
        SCOPED_TRACE(std::string(k.startRow) + "-" + k.endRow + " " + k.height + " " + k.startCol + "-" + k.endCol
                     + " " + k.width);
        Dlg dialog;
        // Uniform in both groups, so both keep boxes start clear and one click checks them.
        Prepare(dialog, true, true);
        lxtest::UiScript ui;
        // Filled inside the script but compared after DoModal, and only as addresses.
        QWidget* focused = nullptr;
        QWidget* wanted = nullptr;
        const int result = RunDialog(dialog, ui, [&](QDialog& d) {
            // The boxes come first, because a click on one empties and disables its group; text is
            // then typed only into the groups that stay active.
            if (k.keepRows) {
                lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP_ROWS)->click();
            }
            if (k.keepCols) {
                lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP_COLUMNS)->click();
            }
            if (!k.keepRows) {
                Type(d, Dlg::IDC_START_ROW, QString::fromUtf8(k.startRow));
                Type(d, Dlg::IDC_END_ROW, QString::fromUtf8(k.endRow));
                Type(d, Dlg::IDC_HEIGHT, QString::fromUtf8(k.height));
            }
            if (!k.keepCols) {
                Type(d, Dlg::IDC_START_COL, QString::fromUtf8(k.startCol));
                Type(d, Dlg::IDC_END_COL, QString::fromUtf8(k.endCol));
                Type(d, Dlg::IDC_WIDTH, QString::fromUtf8(k.width));
            }
            As(d).OnCommand(fw::IDOK);
            if (k.message) {
                // Has to be read before the cancel below, which closes the dialog and with it ends
                // the focus set by the refusal.
                focused = d.focusWidget();
                wanted = fw::FindControl(&d, k.focus);
                // The refused OK left the dialog open; without this DoModal would not return.
                As(d).OnCommand(fw::IDCANCEL);
            }
        }, k.message);
        EXPECT_EQ(result, k.message ? fw::IDCANCEL : fw::IDOK);
        // Accepted cases never set the two pointers, so there is nothing to compare.
        if (k.message) {
            EXPECT_EQ(focused, wanted);
        }
    }
}

} // namespace
