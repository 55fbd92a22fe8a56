// The table-line dialog: the choices it opens with, what its buttons and
// colour pickers change, the settings it returns and its preview.
#include "report_editor/TableLineDialog.h"

#include "platform/fw/ModalSeam.h"
#include "report/LineSettings.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "ui/ColourPickerPopup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Clicks a radio or push button of the dialog as the user does.
void Press(QDialog& d, int id)
{
    // A failed assertion leaves only this helper, so the calling action runs on; the id in the
    // message tells which button was not found.
    QAbstractButton* button = lxtest::Control<QAbstractButton>(d, id);
    ASSERT_TRUE(button) << id;
    button->click();
}

// Gives all four edges and the inner lines one style and one colour with every flag at 1, so a
// test can spoil a single field and know that any other difference comes from the dialog. The
// arrays run left, top, right, bottom.
LineSettings Uniform(int style, int colour)
{
    LineSettings s;
    s.styles = {style, style, style, style};
    s.styleFlags = {1, 1, 1, 1};
    s.colours = {colour, colour, colour, colour};
    s.colourFlags = {1, 1, 1, 1};
    s.innerStyle = style;
    s.innerStyleFlag = 1;
    s.innerColour = colour;
    s.innerColourFlag = 1;
    s.background = 0xFFFFFF;
    s.backgroundFlag = 1;
    return s;
}

// The expectations are queued before DoModal, which returns only when the dialog has ended, so the
// action does its work from inside that call. The picker comes second because it is opened by the
// action while the first dialog is still up. True means the dialog ended with OK.
bool RunDialog(TableLineDialog& dialog, const std::function<void(QDialog&)>& action,
         const std::function<void(QDialog&)>& picker = nullptr)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_TABLE_LINE, action);
    if (picker) {
        ui.ExpectDialog(IDD_COLOUR_PICKER, picker);
    }
    return dialog.DoModal() == fw::IDOK;
}

// The cast is unchecked: this may only be given the dialog that RunDialog opened.
void Ok(QDialog& d)
{
    static_cast<TableLineDialog&>(d).OnCommand(fw::IDOK);
}

// Sends a whole click to the centre of the swatch, in the coordinates of the swatch area. The
// release carries NoButton because by then the left button is no longer held. sendEvent delivers
// at once, so both events have been handled on return.
void ClickSwatch(ColourPickerPopup& popup, int index)
{
    const QPoint at = popup.SwatchRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, popup.SwatchArea()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup.SwatchArea(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, popup.SwatchArea()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup.SwatchArea(), &release);
}

TEST(TableLineDialogTest, OkWithoutChangesReturnsWhatItWasGiven)
{
    const LineSettings given = Uniform(2, 0xFF);
    TableLineDialog dialog(given);
    ASSERT_TRUE(RunDialog(dialog, Ok));
    EXPECT_EQ(dialog.GetResult(), given);
}

TEST(TableLineDialogTest, MixedOrDamagedValuesOpenAsKeep)
{
    LineSettings s = Uniform(1, 0);
    s.styleFlags[1] = 0;       // top edge mixed
    s.styles[3] = 9;           // bottom edge: no such style
    s.innerStyleFlag = 0;      // one cell: inner lines unknown
    s.colours[0] = -7;         // left colour from a damaged file
    // One more than 0xFFFFFF, the largest value three colour bytes can hold.
    s.background = 0x1000000;
    TableLineDialog dialog(s);
    ASSERT_TRUE(RunDialog(dialog, [](QDialog& d) {
        // The dialog opens on the top edge, whose style flag is 0, so Keep is checked instead of a
        // style.
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, TableLineDialog::IDC_TOP)->isChecked());
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, TableLineDialog::IDC_KEEP)->isChecked());
        Press(d, TableLineDialog::IDC_INNER);
        EXPECT_FALSE(lxtest::Control<QAbstractButton>(d, TableLineDialog::IDC_TOP)->isChecked());
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, TableLineDialog::IDC_KEEP)->isChecked());
        // The left edge shows its style 1 as Thin although its colour is damaged: style and colour
        // are judged separately.
        Press(d, TableLineDialog::IDC_LEFT);
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, TableLineDialog::IDC_THIN)->isChecked());
        Ok(d);
    }));
    const LineSettings r = dialog.GetResult();
    // Top lost its flag because it was mixed, bottom because style 9 does not exist; left and
    // right keep theirs.
    EXPECT_EQ(r.styleFlags, (std::array<int, 4>{1, 0, 1, 0}));
    EXPECT_EQ(r.innerStyleFlag, 0);
    EXPECT_EQ(r.colourFlags, (std::array<int, 4>{0, 1, 1, 1}));
    EXPECT_EQ(r.backgroundFlag, 0);
}

TEST(TableLineDialogTest, StyleButtonsBelongToTheCurrentCategory)
{
    TableLineDialog dialog(Uniform(1, 0));
    ASSERT_TRUE(RunDialog(dialog, [](QDialog& d) {
        // No category is pressed first, so this lands on the top edge, the one the dialog opens
        // with.
        Press(d, TableLineDialog::IDC_NONE);      // top
        Press(d, TableLineDialog::IDC_BOTTOM);
        Press(d, TableLineDialog::IDC_THICK);
        Press(d, TableLineDialog::IDC_RIGHT);
        Press(d, TableLineDialog::IDC_KEEP);
        Press(d, TableLineDialog::IDC_TOP);
        // Back on the top edge the buttons must show its own None again, not the Thick chosen for
        // the bottom.
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, TableLineDialog::IDC_NONE)->isChecked());
        EXPECT_FALSE(lxtest::Control<QAbstractButton>(d, TableLineDialog::IDC_THICK)->isChecked());
        Ok(d);
    }));
    const LineSettings r = dialog.GetResult();
    // Left keeps its 1, top got None (0) and bottom Thick (2). Right was 1 and is 0 after Keep, so
    // only its flag of 0 in the next check tells Keep from None.
    EXPECT_EQ(r.styles, (std::array<int, 4>{1, 0, 0, 2}));
    EXPECT_EQ(r.styleFlags, (std::array<int, 4>{1, 1, 0, 1}));
}

TEST(TableLineDialogTest, ColourPickersSetAndKeepColours)
{
    TableLineDialog dialog(Uniform(1, 0xC0C0C0));
    ASSERT_TRUE(RunDialog(
        dialog,
        [&](QDialog& d) {
            Press(d, TableLineDialog::IDC_INNER);
            // The picker runs inside this call, so the checks below already see the colour chosen.
            static_cast<TableLineDialog&>(d).OnCommand(TableLineDialog::IDC_LINE_COLOUR);
            // Index 4 is the inner lines, after the edges 0 to 3.
            EXPECT_TRUE(dialog.IsColourSet(4));
            // Red sits in the lowest byte, so 0x0000FF is red and not blue.
            EXPECT_EQ(dialog.Colour(4), 0x0000FF);
            Ok(d);
        },
        [](QDialog& d) { ClickSwatch(static_cast<ColourPickerPopup&>(d), 5); }));  // 红色
    LineSettings r = dialog.GetResult();
    EXPECT_EQ(r.innerColour, 0x0000FF);
    EXPECT_EQ(r.innerColourFlag, 1);
    // The top edge keeps its grey: a colour goes only to the category selected when the picker was
    // opened.
    EXPECT_EQ(r.colours[1], 0xC0C0C0);

    // 保持原状 in the background picker: the background is left as it is.
    TableLineDialog keep(Uniform(1, 0));
    ASSERT_TRUE(RunDialog(
        keep,
        [&](QDialog& d) {
            static_cast<TableLineDialog&>(d).OnCommand(TableLineDialog::IDC_BACKGROUND);
            EXPECT_FALSE(keep.IsBackgroundSet());
            Ok(d);
        },
        [](QDialog& d) { Press(d, ColourPickerPopup::IDC_KEEP); }));
    EXPECT_EQ(keep.GetResult().backgroundFlag, 0);
}

TEST(TableLineDialogTest, PreviewDrawsEachLineInItsStyle)
{
    // Style 0 draws nothing, so any dark pixel comes from the thick top or the inner lines set
    // below.
    LineSettings s = Uniform(0, 0);
    s.styles[1] = 2;  // top thick
    s.innerStyle = 3;
    s.background = 0x00FFFF;
    TableLineDialog dialog(s);
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels of the image are read.
        QPainter p(&image);
        dialog.DrawPreview(p, QRect(0, 0, 200, 120));
    }
    // Sample table: 24..176 across, 14..106 down, inner lines through 100 and 60.
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 60; };
    EXPECT_TRUE(dark(60, 13));     // thick top, moved up by one
    EXPECT_TRUE(dark(60, 14));
    EXPECT_FALSE(dark(24, 30));    // no left edge
    EXPECT_FALSE(dark(60, 106));   // no bottom edge
    EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(Qt::yellow));  // background 0x00FFFF
    int dots = 0;
    // Sixty columns, ending short of the vertical inner line at 100. A solid line would count 60
    // and a missing one 0, so a dotted one must lie between; either row may hold the dots.
    for (int x = 30; x < 90; ++x) {
        dots += dark(x, 59) || dark(x, 60) ? 1 : 0;
    }
    EXPECT_GT(dots, 10);  // dotted inner line
    EXPECT_LT(dots, 60);
}

} // namespace
