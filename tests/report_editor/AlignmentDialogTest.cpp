// The alignment dialog: the buttons it opens with, the groups it keeps and
// the codes and flags it returns.
#include "report_editor/AlignmentDialog.h"

#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QAbstractButton>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Clicks a radio or push button of the dialog as the user does.
void Press(QDialog& d, int id)
{
    QAbstractButton* button = lxtest::Control<QAbstractButton>(d, id);
    ASSERT_TRUE(button) << id;
    button->click();
}

struct Opened {
    std::set<int> checked;
    std::set<int> disabled;
};

// Runs the dialog opened with the values, does what the action does inside
// it and says what it showed on opening; true when OK closed it.
bool RunDialog(AlignmentDialog& dialog, Opened& opened, const std::function<void(QDialog&)>& action)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_ALIGNMENT, [&](QDialog& d) {
        for (int id = AlignmentDialog::IDC_FIRST_HORIZONTAL; id <= AlignmentDialog::IDC_LAST; ++id) {
            QAbstractButton* b = lxtest::Control<QAbstractButton>(d, id);
            if (b->isChecked()) {
                opened.checked.insert(id);
            }
            if (!b->isEnabled()) {
                opened.disabled.insert(id);
            }
        }
        action(d);
    });
    return dialog.DoModal() == fw::IDOK;
}

void Ok(QDialog& d)
{
    static_cast<AlignmentDialog&>(d).OnCommand(fw::IDOK);
}

TEST(AlignmentDialogTest, OpensWithTheUniformGroupsAndReturnsThemOnOk)
{
    struct Case {
        int h, v, setH, setV;
        std::set<int> checked;
        int wantH, wantV, wantSetH, wantSetV;
    } cases[] = {
        {2, 1, 1, 0, {1043}, 2, -1, 1, 0},            // 居中, mixed vertically
        {0, 1, 0, 1, {1050}, -1, 1, 0, 1},
        {5, 4, 1, 1, {1046, 1052}, 5, 4, 1, 1},
        {9, 3, 1, 1, {1048, 1052}, 7, 4, 1, 1},        // unknown codes show the last buttons
        {3, 2, 0, 0, {}, -1, -1, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.h * 10 + k.v);
        AlignmentDialog dialog;
        dialog.nHorizontal = k.h;
        dialog.nVertical = k.v;
        dialog.bSetHorizontal = k.setH;
        dialog.bSetVertical = k.setV;
        Opened opened;
        ASSERT_TRUE(RunDialog(dialog, opened, Ok));
        EXPECT_EQ(opened.checked, k.checked);
        EXPECT_TRUE(opened.disabled.empty());
        EXPECT_EQ(dialog.nHorizontal, k.wantH);
        EXPECT_EQ(dialog.nVertical, k.wantV);
        EXPECT_EQ(dialog.bSetHorizontal, k.wantSetH);
        EXPECT_EQ(dialog.bSetVertical, k.wantSetV);
    }
}

TEST(AlignmentDialogTest, ClickingKeepsOneButtonPerGroupAndSetsItsFlag)
{
    AlignmentDialog dialog;
    dialog.nHorizontal = 1;
    dialog.bSetHorizontal = 1;
    Opened opened;
    ASSERT_TRUE(RunDialog(dialog, opened, [](QDialog& d) {
        Press(d, 1051);  // 靠上
        Press(d, 1052);  // 跨行
        Press(d, 1052);  // again: stays checked
        EXPECT_FALSE(lxtest::Control<QAbstractButton>(d, 1051)->isChecked());
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, 1052)->isChecked());
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, 1042)->isChecked());
        Ok(d);
    }));
    EXPECT_EQ(dialog.nVertical, 4);
    EXPECT_EQ(dialog.bSetVertical, 1);
    EXPECT_EQ(dialog.nHorizontal, 1);
    EXPECT_EQ(dialog.bSetHorizontal, 1);
}

TEST(AlignmentDialogTest, MultipleSelectionDisablesTheSpanButtons)
{
    AlignmentDialog dialog;
    dialog.bMultiple = 1;
    Opened opened;
    ASSERT_FALSE(RunDialog(dialog, opened, [](QDialog& d) { static_cast<AlignmentDialog&>(d).OnCommand(fw::IDCANCEL); }));
    EXPECT_EQ(opened.disabled, (std::set<int>{1045, 1046, 1047, 1048, 1052}));
}

} // namespace
