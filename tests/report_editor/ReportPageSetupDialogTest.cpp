// The page setup dialog: what it opens with, units, the scale list, spins,
// the checks of OK with their messages and focus, and values from files
// kept to what it can show.
#include "report_editor/ReportPageSetupDialog.h"

#include "platform/fw/ModalSeam.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Dlg = ReportPageSetupDialog;

// An A4 report of 10 rows and 6 columns as the view fills the dialog.
void PrepareA4(Dlg& d)
{
    // Lengths are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
    d.sizePaper = QSize(2100, 2970);
    // A GridRect used for four separate amounts, not for corners: left, top, right and bottom
    // margin. Here the top is 25 mm and the others 20 mm.
    d.rectBound = GridRect{200, 250, 200, 200};
    // The same layout for the fixed region: left columns, head rows, right columns, tail rows.
    d.rectStatic = GridRect{0, 0, 0, 0};
    d.nLpFact = 100;
    d.nRowNum = 10;
    d.nColNum = 6;
    // The two size lists must match the row and column counts; the table's extent in the captions
    // is summed from them, 700 by 1800.
    d.arrRowHeight = QList<qint32>(10, 70);
    d.arrColWidth = QList<qint32>(6, 300);
}

// Captions are labels and values are line edits. The cast gives null for anything but a label, and
// the lookup then goes on to the edit.
QString Text(QDialog& d, int id)
{
    if (auto* label = qobject_cast<QLabel*>(fw::FindControl(&d, id))) {
        return label->text();
    }
    return lxtest::Control<QLineEdit>(d, id)->text();
}

// Replaces the whole text, as a user retyping the field would. The number is read in the unit the
// dialog shows at that moment, millimetres unless centimetres were chosen.
void Type(QDialog& d, int id, const QString& text)
{
    lxtest::Control<QLineEdit>(d, id)->setText(text);
}

// Entries count from 0, so entry 2 is row 3 or column C. Clearing first leaves exactly the given
// ones selected, and each must exist, since item() returns null outside the list.
void Select(QDialog& d, int listId, QList<int> entries)
{
    auto* list = lxtest::Control<QListWidget>(d, listId);
    list->clearSelection();
    for (int i : entries) {
        list->item(i)->setSelected(true);
    }
}

// Walks the list from the top, so the result is in ascending order whatever order the entries were
// selected in.
QList<int> Selected(QDialog& d, int listId)
{
    QList<int> out;
    auto* list = lxtest::Control<QListWidget>(d, listId);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected()) {
            out.append(i);
        }
    }
    return out;
}

// The cast holds because the scripts that use it are registered for Dlg::IDD, the dialog's own id.
// It gives access to the handlers, which the tests call directly.
Dlg& As(QDialog& d)
{
    return static_cast<Dlg&>(d);
}

// Counts the refused spins: a spin that can go no further beeps and leaves its text alone.
int Beeps(const lxtest::UiScript& ui)
{
    int beeps = 0;
    for (const auto& r : ui.Transcript()) {
        beeps += r.kind == fw::ScriptedResponder::Kind::Beep ? 1 : 0;
    }
    return beeps;
}

TEST(ReportPageSetupDialogTest, A4OpensInMillimetresAndShowsCentimetres)
{
    Dlg dialog;
    PrepareA4(dialog);
    lxtest::UiScript ui;
    // The script has to be queued before DoModal, which blocks until the dialog closes; the lambda
    // runs inside that call and must end it with OK or Cancel.
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
        EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral("--页面设置")));
        EXPECT_EQ(Text(d, Dlg::IDC_PAPER_WIDTH), QStringLiteral("210.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_PAPER_LENGTH), QStringLiteral("297.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_TOP), QStringLiteral("25.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_BOTTOM), QStringLiteral("20.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_LEFT), QStringLiteral("20.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_RIGHT), QStringLiteral("20.00"));
        // 6 x 300 of table and 40 mm of margins; 10 x 70 and 45 mm.
        EXPECT_EQ(Text(d, Dlg::IDC_WIDTH_CAPTION), QStringLiteral("表宽+左右边距=22.0(厘米)"));
        EXPECT_EQ(Text(d, Dlg::IDC_LENGTH_CAPTION), QStringLiteral("表长+上下边距=11.5(厘米)"));
        lxtest::Control<QRadioButton>(d, Dlg::IDC_CENTIMETRES)->click();
        // The choice of unit converts the texts already in the fields: 210.00 mm becomes 21.00 cm.
        EXPECT_EQ(Text(d, Dlg::IDC_PAPER_WIDTH), QStringLiteral("21.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_PAPER_LENGTH), QStringLiteral("29.70"));
        EXPECT_EQ(Text(d, Dlg::IDC_TOP), QStringLiteral("2.50"));
        EXPECT_EQ(Text(d, Dlg::IDC_BOTTOM), QStringLiteral("2.00"));
        As(d).OnCentimetres();  // chosen already: nothing changes
        EXPECT_EQ(Text(d, Dlg::IDC_PAPER_WIDTH), QStringLiteral("21.00"));
        As(d).OnCommand(fw::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    // 29.70 cm reads back as the 2970 it was.
    EXPECT_EQ(dialog.sizePaper, QSize(2100, 2970));
    // The margins, too, come back unchanged after being shown in millimetres, converted and read
    // as centimetres.
    EXPECT_EQ(dialog.rectBound, (GridRect{200, 250, 200, 200}));
}

TEST(ReportPageSetupDialogTest, ScaleListHoldsEveryFifthPercent)
{
    // Entry i stands for 10 + 5 * i percent, so 100 is entry 18 and 400 the last, 78. Values
    // outside 10 to 400 go to the nearer end, and 103, between two entries, lands on 19, which is
    // 105.
    struct Case {
        int given;
        int index;  // selected entry
        int returned;
    } cases[] = {{100, 18, 100}, {10, 0, 10}, {400, 78, 400}, {0, 0, 10}, {1000, 78, 400}, {103, 19, 105}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.given));
        Dlg dialog;
        PrepareA4(dialog);
        dialog.nLpFact = c.given;
        lxtest::UiScript ui;
        ui.ExpectDialog(Dlg::IDD, [&](QDialog& d) {
            auto* scale = lxtest::Control<QComboBox>(d, Dlg::IDC_SCALE);
            EXPECT_EQ(scale->count(), Dlg::kScaleCount);
            EXPECT_EQ(scale->itemText(0), QStringLiteral(" 10％"));
            EXPECT_EQ(scale->currentIndex(), c.index);
            As(d).OnCommand(fw::IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), fw::IDOK);
        // The result is read from the list, so OK alone can change a scale that has no entry: 103
        // goes in and 105 comes out.
        EXPECT_EQ(dialog.nLpFact, c.returned);
    }
}

TEST(ReportPageSetupDialogTest, ScaleChangeUpdatesBothCaptions)
{
    Dlg dialog;
    PrepareA4(dialog);
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
        // 10 + 5 * 38 = 200 percent.
        lxtest::Control<QComboBox>(d, Dlg::IDC_SCALE)->setCurrentIndex(38);  // 200
        As(d).OnScaleChange();
        // The scale applies to the table but not to the margins: 1800 * 2 + 400 = 4000, or 40.0 cm
        // across, and 700 * 2 + 450 = 1850, or 18.5 cm down.
        EXPECT_EQ(Text(d, Dlg::IDC_WIDTH_CAPTION), QStringLiteral("表宽+左右边距=40.0(厘米)"));
        EXPECT_EQ(Text(d, Dlg::IDC_LENGTH_CAPTION), QStringLiteral("表长+上下边距=18.5(厘米)"));
        As(d).OnCommand(fw::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(dialog.nLpFact, 200);
}

// One entry made in an otherwise valid A4 setup, and what OK makes of it.
struct RefusalCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(QDialog&)> enter;
    const char* message;  // null: accepted
    // The control that must hold the focus after the message; not looked at when the entry is
    // accepted.
    int focus;
};

// Adds nothing to the base; it ties the parameter type to the suite's name.
class PageSetupRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PageSetupRefusals, RefusesWithTheMessageAtTheField)
{
    const RefusalCase& c = GetParam();
    Dlg dialog;
    PrepareA4(dialog);
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [&](QDialog& d) {
        c.enter(d);
        As(d).OnCommand(fw::IDOK);
        // A refused OK leaves the dialog open, so the script must cancel it or DoModal would not
        // return. An accepted OK has closed it already.
        if (c.message) {
            EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, c.focus));
            As(d).OnCommand(fw::IDCANCEL);
        }
    });
    if (c.message) {
        // Queued after the dialog because the message appears while the dialog is open.
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    } else {
        EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    }
}

// Cases often come in pairs around a limit. A left margin of 190 with 20 on the right fills the
// 210 mm of paper and passes, while 190.1 is refused. A top margin of -0.05 mm is refused although
// it is less than one stored unit. Breaks on neighbouring entries 2 and 3 are refused, while 2 and
// 4 pass.
const RefusalCase kRefusals[] = {
    {"PaperWidthZero", [](QDialog& d) { Type(d, Dlg::IDC_PAPER_WIDTH, QStringLiteral("0")); }, "纸张宽度不合理！",
     Dlg::IDC_PAPER_WIDTH},
    {"PaperLengthNegative", [](QDialog& d) { Type(d, Dlg::IDC_PAPER_LENGTH, QStringLiteral("-1")); },
     "纸张长度不合理！", Dlg::IDC_PAPER_LENGTH},
    {"NegativeTopMargin", [](QDialog& d) { Type(d, Dlg::IDC_TOP, QStringLiteral("-0.05")); }, "页面上边距不合理！",
     Dlg::IDC_TOP},
    {"NegativeRightMargin", [](QDialog& d) { Type(d, Dlg::IDC_RIGHT, QStringLiteral("-3")); }, "页面右边距不合理！",
     Dlg::IDC_RIGHT},
    {"MarginsWiderThanPaper", [](QDialog& d) { Type(d, Dlg::IDC_LEFT, QStringLiteral("190.1")); },
     "纸张宽、页面左边距、右边距三个数字互相矛盾！", Dlg::IDC_PAPER_WIDTH},
    {"MarginsFillPaperWidth", [](QDialog& d) { Type(d, Dlg::IDC_LEFT, QStringLiteral("190")); }, nullptr, 0},
    {"MarginsLongerThanPaper", [](QDialog& d) { Type(d, Dlg::IDC_BOTTOM, QStringLiteral("280")); },
     "纸张长、页面上边距、下边距三个数字互相矛盾！", Dlg::IDC_PAPER_LENGTH},
    {"HeadRowsBeyondGrid", [](QDialog& d) { Type(d, Dlg::IDC_HEAD_ROWS, QStringLiteral("11")); },
     "上边固定行数不合理！", Dlg::IDC_HEAD_ROWS},
    {"FixedRowsExceedRows",
     [](QDialog& d) {
         // Either count fits the ten rows by itself; together they make 11. The focus goes to the
         // first of the two fields.
         Type(d, Dlg::IDC_HEAD_ROWS, QStringLiteral("6"));
         Type(d, Dlg::IDC_TAIL_ROWS, QStringLiteral("5"));
     },
     "上边固定行数、下边固定行数、总行数三个数字互相矛盾！", Dlg::IDC_HEAD_ROWS},
    {"FixedColumnsExceedColumns",
     [](QDialog& d) {
         // 3 + 4 = 7 fixed columns in a grid of 6, though neither count is too large alone.
         Type(d, Dlg::IDC_LEFT_COLUMNS, QStringLiteral("3"));
         Type(d, Dlg::IDC_RIGHT_COLUMNS, QStringLiteral("4"));
     },
     "左边固定栏数、右边固定栏数、总栏数三个数字互相矛盾！", Dlg::IDC_LEFT_COLUMNS},
    {"RowBreaksThreeAndFour", [](QDialog& d) { Select(d, Dlg::IDC_ROW_BREAKS, {2, 3}); }, "行分页线不能连续！",
     Dlg::IDC_ROW_BREAKS},
    {"RowBreaksThreeAndFive", [](QDialog& d) { Select(d, Dlg::IDC_ROW_BREAKS, {2, 4}); }, nullptr, 0},
    {"ColumnBreaksBAndC", [](QDialog& d) { Select(d, Dlg::IDC_COLUMN_BREAKS, {1, 2}); }, "栏分页线不能连续！",
     Dlg::IDC_COLUMN_BREAKS},
    {"BreakOnHeadRow",
     [](QDialog& d) {
         Type(d, Dlg::IDC_HEAD_ROWS, QStringLiteral("2"));
         // Entry 1 is the second row, the last of the two head rows.
         Select(d, Dlg::IDC_ROW_BREAKS, {1});
     },
     "上边固定参照行不能选为行分页线！", Dlg::IDC_ROW_BREAKS},
    {"BreakBelowHeadRows",
     [](QDialog& d) {
         Type(d, Dlg::IDC_HEAD_ROWS, QStringLiteral("2"));
         // One entry further down is the first row below the head, and a break there is allowed.
         Select(d, Dlg::IDC_ROW_BREAKS, {2});
     },
     nullptr, 0},
    {"BreakOnTailRow",
     [](QDialog& d) {
         Type(d, Dlg::IDC_TAIL_ROWS, QStringLiteral("1"));
         // Entry 9 is the last of the ten rows, the one a tail of 1 takes.
         Select(d, Dlg::IDC_ROW_BREAKS, {9});
     },
     "下边固定参照行不能选为行分页线！", Dlg::IDC_ROW_BREAKS},
    {"BreakOnLeftColumn",
     [](QDialog& d) {
         Type(d, Dlg::IDC_LEFT_COLUMNS, QStringLiteral("1"));
         Select(d, Dlg::IDC_COLUMN_BREAKS, {0});
     },
     "左边固定参照栏不能选为栏分页线！", Dlg::IDC_COLUMN_BREAKS},
    {"BreakOnRightColumn",
     [](QDialog& d) {
         Type(d, Dlg::IDC_RIGHT_COLUMNS, QStringLiteral("2"));
         // Two fixed columns on the right of six are entries 4 and 5, so this is the first of
         // them.
         Select(d, Dlg::IDC_COLUMN_BREAKS, {4});
     },
     "右边固定参照栏不能选为栏分页线！", Dlg::IDC_COLUMN_BREAKS},
    {"BlankFixedEditReadsZero", [](QDialog& d) { Type(d, Dlg::IDC_HEAD_ROWS, QString()); }, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Checks, PageSetupRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(ReportPageSetupDialogTest, MarginSpinsStopAtTheirFitAndAtZero)
{
    Dlg dialog;
    PrepareA4(dialog);
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
        Dlg& dlg = As(d);
        // Margins summing to the paper width pass, but are raised no further.
        Type(d, Dlg::IDC_LEFT, QStringLiteral("190.00"));
        // 190 + 20 already equals the paper's 210 mm, so raising either margin beeps.
        dlg.OnMarginSpin(Dlg::IDC_LEFT_SPIN, true);
        dlg.OnMarginSpin(Dlg::IDC_RIGHT_SPIN, true);
        EXPECT_EQ(Text(d, Dlg::IDC_LEFT), QStringLiteral("190.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_RIGHT), QStringLiteral("20.00"));
        // Nor can the paper narrow under them.
        dlg.OnPaperSpin(Dlg::IDC_PAPER_WIDTH_SPIN, false);
        EXPECT_EQ(Text(d, Dlg::IDC_PAPER_WIDTH), QStringLiteral("210.00"));
        // A spin steps by 0.1 mm. Stepping back up reaches a sum of exactly 210 again, which is
        // allowed.
        dlg.OnMarginSpin(Dlg::IDC_LEFT_SPIN, false);
        EXPECT_EQ(Text(d, Dlg::IDC_LEFT), QStringLiteral("189.90"));
        dlg.OnMarginSpin(Dlg::IDC_LEFT_SPIN, true);
        EXPECT_EQ(Text(d, Dlg::IDC_LEFT), QStringLiteral("190.00"));
        // A margin at 0 goes no lower; 0.05 goes to -0.05.
        Type(d, Dlg::IDC_TOP, QStringLiteral("0.00"));
        dlg.OnMarginSpin(Dlg::IDC_TOP_SPIN, false);
        EXPECT_EQ(Text(d, Dlg::IDC_TOP), QStringLiteral("0.00"));
        Type(d, Dlg::IDC_TOP, QStringLiteral("0.05"));
        // The test is on the value before the step: 0.05 is above 0, so the step is taken and ends
        // below it.
        dlg.OnMarginSpin(Dlg::IDC_TOP_SPIN, false);
        EXPECT_EQ(Text(d, Dlg::IDC_TOP), QStringLiteral("-0.05"));
        dlg.OnMarginSpin(Dlg::IDC_BOTTOM_SPIN, true);
        EXPECT_EQ(Text(d, Dlg::IDC_BOTTOM), QStringLiteral("20.10"));
        // 10 x 70 of table, 20.1 mm and -0.005 cm of margins.
        EXPECT_EQ(Text(d, Dlg::IDC_LENGTH_CAPTION), QStringLiteral("表长+上下边距=9.0(厘米)"));
        // The spin let -0.05 through, but OK does not. The dialog stays open, and the cancel
        // closes it.
        dlg.OnCommand(fw::IDOK);
        dlg.OnCommand(fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("页面上边距不合理！"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    // The beeps are left up, right up, paper narrower, and top down at 0. The step to -0.05 makes
    // none.
    EXPECT_EQ(Beeps(ui), 4);
}

TEST(ReportPageSetupDialogTest, FixedSpinsStayInsideTheGrid)
{
    Dlg dialog;
    PrepareA4(dialog);
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
        Dlg& dlg = As(d);
        Type(d, Dlg::IDC_TAIL_ROWS, QStringLiteral("7"));
        // Seven tail rows leave room for three head rows out of ten, so three of the five steps
        // succeed and two beep.
        for (int i = 0; i < 5; ++i) {
            dlg.OnFixedSpin(Dlg::IDC_HEAD_ROWS_SPIN, true);
        }
        EXPECT_EQ(Text(d, Dlg::IDC_HEAD_ROWS), QStringLiteral("3"));
        dlg.OnFixedSpin(Dlg::IDC_LEFT_COLUMNS_SPIN, false);
        EXPECT_EQ(Text(d, Dlg::IDC_LEFT_COLUMNS), QStringLiteral("0"));
        dlg.OnCommand(fw::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    // Two from the head rows, and one from lowering the left columns below 0.
    EXPECT_EQ(Beeps(ui), 3);
    // Head rows come back in top and tail rows in bottom.
    EXPECT_EQ(dialog.rectStatic, (GridRect{0, 3, 0, 7}));
}

TEST(ReportPageSetupDialogTest, ValuesFromAFileAreKeptToWhatTheDialogShows)
{
    Dlg dialog;
    PrepareA4(dialog);
    dialog.rectBound = GridRect{-100, 250, -5, 200};
    // Head rows are fitted first and keep their 8, leaving 2 of the ten for the tail. The left
    // count of -1 becomes 0, so the right count of 9 can take the whole grid, 6.
    dialog.rectStatic = GridRect{-1, 8, 9, 8};
    // Valid row entries run from 0 to 9, so 10 is just outside. What remains is 4, and its repeat
    // selects the same entry.
    dialog.arrRowBreak = {-3, 4, 4, 10, 500};
    // With six columns the entries end at 5, so just 2 is kept.
    dialog.arrColBreak = {2, 6, 60};
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
        EXPECT_EQ(Text(d, Dlg::IDC_LEFT), QStringLiteral("0.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_RIGHT), QStringLiteral("0.00"));
        EXPECT_EQ(Text(d, Dlg::IDC_LEFT_COLUMNS), QStringLiteral("0"));
        EXPECT_EQ(Text(d, Dlg::IDC_RIGHT_COLUMNS), QStringLiteral("6"));
        EXPECT_EQ(Text(d, Dlg::IDC_HEAD_ROWS), QStringLiteral("8"));
        EXPECT_EQ(Text(d, Dlg::IDC_TAIL_ROWS), QStringLiteral("2"));
        EXPECT_EQ(Selected(d, Dlg::IDC_ROW_BREAKS), QList<int>{4});
        EXPECT_EQ(Selected(d, Dlg::IDC_COLUMN_BREAKS), QList<int>{2});
        As(d).OnCommand(fw::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

TEST(ReportPageSetupDialogTest, CtrlArrowTogglesTheCaretEntryOfTheFocusedList)
{
    Dlg dialog;
    PrepareA4(dialog);
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
        Dlg& dlg = As(d);
        auto* rows = lxtest::Control<QListWidget>(d, Dlg::IDC_ROW_BREAKS);
        // NoUpdate moves the caret without selecting the entry; a plain setCurrentRow would select
        // it and spoil the empty start.
        rows->setCurrentRow(4, QItemSelectionModel::NoUpdate);
        dlg.OnListKey(Qt::Key_Down, true);  // no list has had the focus yet
        EXPECT_TRUE(Selected(d, Dlg::IDC_ROW_BREAKS).isEmpty());
        // Tells the dialog which list the arrow keys act on. Until then a key has no list to go to
        // and is ignored.
        dlg.OnRowListFocus();
        // The second argument is the Ctrl state; without it the arrow toggles nothing.
        dlg.OnListKey(Qt::Key_Down, false);
        EXPECT_TRUE(Selected(d, Dlg::IDC_ROW_BREAKS).isEmpty());
        dlg.OnListKey(Qt::Key_Down, true);
        EXPECT_EQ(Selected(d, Dlg::IDC_ROW_BREAKS), QList<int>{4});
        // Up acts on entry 4 just as Down did: the direction does not matter, and a second press
        // clears what the first selected.
        dlg.OnListKey(Qt::Key_Up, true);
        EXPECT_TRUE(Selected(d, Dlg::IDC_ROW_BREAKS).isEmpty());
        dlg.OnCommand(fw::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

TEST(ReportPageSetupDialogTest, ReturnsOrderOrientationBreaksAndFixedRegion)
{
    Dlg dialog;
    PrepareA4(dialog);
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
        lxtest::Control<QRadioButton>(d, Dlg::IDC_COLUMN_FIRST)->click();
        lxtest::Control<QRadioButton>(d, Dlg::IDC_LANDSCAPE)->click();
        Type(d, Dlg::IDC_HEAD_ROWS, QStringLiteral("1"));
        Type(d, Dlg::IDC_LEFT_COLUMNS, QStringLiteral("1"));
        // Entries 4 and 6 are not neighbours and lie below the one head row, so OK accepts them;
        // column entry 3 is clear of the fixed left column too.
        Select(d, Dlg::IDC_ROW_BREAKS, {4, 6});
        Select(d, Dlg::IDC_COLUMN_BREAKS, {3});
        As(d).OnCommand(fw::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    // The print order is held in two flags that must disagree, so both are checked.
    EXPECT_EQ(dialog.bColumnFirst, 1);
    EXPECT_EQ(dialog.bRowFirst, 0);
    EXPECT_EQ(dialog.bLandscape, 1);
    // Breaks return as list entries counted from 0, the same numbering in which they are given to
    // the dialog.
    EXPECT_EQ(dialog.arrRowBreak, (QList<qint32>{4, 6}));
    EXPECT_EQ(dialog.arrColBreak, (QList<qint32>{3}));
    EXPECT_EQ(dialog.rectStatic, (GridRect{1, 1, 0, 0}));
}

} // namespace
