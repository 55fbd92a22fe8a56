/*
 * Drives the font dialog and its colour popup through scripted modal runs. A test queues an action
 * with ExpectDialog and calls DoModal; the action then works the live controls and ends the run.
 * GetResult is read after that and gives the font, the colour and a string of codes. Codes passed
 * to the constructor can open an attribute on keep, while codes that come back name what is to be
 * applied, so the same letter can stand on both sides with different effect.
 */
#include "ui/FontStyleDialog.h"

#include "core/CFileTool.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/ColourPickerPopup.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Puts kEsc before each letter, so "GQ" becomes four characters: kEsc, G, kEsc, Q. An empty string
// gives no codes.
QString Codes(const char* letters)
{
    QString codes;
    for (const char* p = letters; *p; ++p) {
        codes += QChar(CFileTool::kEsc);
        codes += QLatin1Char(*p);
    }
    return codes;
}

LOGFONT Base()
{
    LOGFONT font;
    CFileTool::DefaultFont(font); // 14, 400, 宋体
    return font;
}

void Click(QWidget* area, const QPoint& pos)
{
    // Only a press is sent, with no release, so the popup has to choose on the press. sendEvent
    // delivers it at once, and the press has been handled when Click returns.
    QMouseEvent press(QEvent::MouseButtonPress, pos, area->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(area, &press);
}

using lxtest::Control;

// Selects an effect's tab and one of its radio buttons as a user does.
void SetEffect(QDialog& dialog, int tab, int radioId)
{
    // The tab must be current before the click, because the same radio ids serve several effects.
    // In the other order the click would change the effect shown before.
    Control<QTabBar>(dialog, FontStyleDialog::IDC_EFFECT_TABS)->setCurrentIndex(tab);
    Control<QAbstractButton>(dialog, radioId)->click();
}

using FontStyleDialogTest = uitest::UiTest;

TEST_F(FontStyleDialogTest, OpensOnTheBaseFontAndKeepsWhatTheCodesHold)
{
    lxtest::UiScript ui;
    LOGFONT base = Base();
    base.lfItalic = 1;
    // G opens bold on keep and Q does the same for the colour; the other three effects open on yes
    // or no as base has them.
    FontStyleDialog dialog(base, 0x0000FF, Codes("GQ"));
    ui.ExpectDialog(IDD_FONT_STYLE, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("字体"));
        EXPECT_EQ(dialog.GetEffect(FontStyleDialog::Bold), FontStyleDialog::Keep);
        EXPECT_EQ(dialog.GetEffect(FontStyleDialog::Italic), FontStyleDialog::Yes);
        EXPECT_EQ(dialog.GetEffect(FontStyleDialog::Underline), FontStyleDialog::No);
        EXPECT_FALSE(dialog.IsColourSet());
        EXPECT_EQ(Control<QListWidget>(d, FontStyleDialog::IDC_FACE_LIST)->currentItem()->text(), QStringLiteral("宋体"));
        EXPECT_EQ(Control<QListWidget>(d, FontStyleDialog::IDC_SIZE_LIST)->currentItem()->text(), QStringLiteral("14"));
        EXPECT_EQ(Control<QTabBar>(d, FontStyleDialog::IDC_EFFECT_TABS)->tabText(3), QStringLiteral("删除线"));
        EXPECT_TRUE(Control<QAbstractButton>(d, FontStyleDialog::IDC_EFFECT_KEEP)->isChecked()); // bold's tab
        EXPECT_EQ(Control<QLabel>(d, FontStyleDialog::IDC_COLOUR_SWATCH)->text(), QStringLiteral("保持原状"));
        dialog.OnCommand(fw::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    dialog.GetResult(font, colour, codes);
    // Bold stayed on keep: no bold code and the base weight; italic,
    // underline and strike-out were offered as they are and come back as
    // explicit codes.
    EXPECT_EQ(codes, Codes("ADF"));
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 1);
    // A kept colour still comes back as it was passed in. Only the missing Q in the codes tells
    // the caller that it was not applied.
    EXPECT_EQ(colour, 0x0000FFu);
}

TEST_F(FontStyleDialogTest, ChangedAttributesComeBackAsCodes)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> action;
        QString codes;
        std::function<void(const LOGFONT&, COLORREF)> check;
    };
    const QList<Case> cases = {
        {"a new size also applies the colour",
         [](QDialog& d) {
             // Changing the current item is enough to choose a size. The list must offer exactly
             // 20, because front() may not be called on an empty result.
             auto* sizes = Control<QListWidget>(d, FontStyleDialog::IDC_SIZE_LIST);
             sizes->setCurrentItem(sizes->findItems(QStringLiteral("20"), Qt::MatchExactly).front());
         },
         Codes("PQ"),
         [](const LOGFONT& f, COLORREF c) {
             EXPECT_EQ(f.lfHeight, 20);
             EXPECT_EQ(c, 0x008000u);
         }},
        {"italic set to no",
         [](QDialog& d) { SetEffect(d, FontStyleDialog::Italic, FontStyleDialog::IDC_EFFECT_NO); },
         Codes("B"),
         [](const LOGFONT& f, COLORREF) { EXPECT_EQ(f.lfItalic, 0); }},
        {"bold and strike-out on, a new face",
         [](QDialog& d) {
             // The face is chosen last, yet its code O comes before G and E, so the codes do not
             // follow the order of the user's steps.
             SetEffect(d, FontStyleDialog::Bold, FontStyleDialog::IDC_EFFECT_YES);
             SetEffect(d, FontStyleDialog::StrikeOut, FontStyleDialog::IDC_EFFECT_YES);
             auto* faces = Control<QListWidget>(d, FontStyleDialog::IDC_FACE_LIST);
             faces->setCurrentItem(faces->findItems(QStringLiteral("黑体"), Qt::MatchExactly).front());
         },
         Codes("OGE"),
         [](const LOGFONT& f, COLORREF c) {
             EXPECT_EQ(f.lfFaceName, QStringLiteral("黑体"));
             EXPECT_EQ(f.lfWeight, 700);
             EXPECT_EQ(f.lfStrikeOut, 1);
             EXPECT_EQ(c, 0x008000u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Script, font and dialog are made anew for each case, so a choice made in one cannot add
        // codes to the next.
        lxtest::UiScript ui;
        LOGFONT base = Base();
        base.lfItalic = 1;
        // Every effect is kept unless the test changes it.
        FontStyleDialog dialog(base, 0x008000, Codes("GHACE"));
        ui.ExpectDialog(IDD_FONT_STYLE, [&](QDialog& d) {
            c.action(d);
            dialog.OnCommand(fw::IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), fw::IDOK);
        LOGFONT font;
        COLORREF colour = 0;
        QString codes;
        dialog.GetResult(font, colour, codes);
        EXPECT_EQ(codes, c.codes);
        c.check(font, colour);
    }
}

TEST_F(FontStyleDialogTest, ColourButtonOpensThePopupAndAppliesTheSwatch)
{
    lxtest::UiScript ui;
    // The four effects and the colour start on keep, so the single Q expected at the end can come
    // only from the chosen swatch.
    FontStyleDialog dialog(Base(), 0x000000, Codes("GACEQ"));
    ui.ExpectDialog(IDD_FONT_STYLE, [&](QDialog& d) {
        // The click runs the popup modally and returns when it has closed, so the checks that
        // follow already see the chosen colour.
        Control<QAbstractButton>(d, FontStyleDialog::IDC_COLOUR_BUTTON)->click();
        EXPECT_TRUE(dialog.IsColourSet());
        EXPECT_EQ(dialog.PreviewColour(), 0x0000FFu);
        EXPECT_TRUE(Control<QLabel>(d, FontStyleDialog::IDC_COLOUR_SWATCH)->text().isEmpty());
        dialog.OnCommand(fw::IDOK);
    });
    int highlighted = 0;
    // Queued before DoModal, because the popup opens while the first dialog's action is still
    // running.
    ui.ExpectDialog(IDD_COLOUR_PICKER, [&](QDialog& d) {
        auto& popup = static_cast<ColourPickerPopup&>(d);
        highlighted = popup.HighlightedIndex(); // opened on keep as is: nothing
        Click(popup.SwatchArea(), popup.SwatchRect(5).center()); // 红色
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(highlighted, -1);
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    dialog.GetResult(font, colour, codes);
    EXPECT_EQ(codes, Codes("Q"));
    EXPECT_EQ(colour, 0x0000FFu);
}

using ColourPickerPopupTest = uitest::UiTest;

// The popup has three ways out: a swatch gives IDOK with IsChosen true, the keep button gives IDOK
// with IsChosen false, and cancel gives IDCANCEL. After IDOK a caller must therefore ask IsChosen
// before using the colour.
TEST_F(ColourPickerPopupTest, SwatchesChooseKeepKeepsCancelCancels)
{
    lxtest::UiScript ui;
    {
        ColourPickerPopup popup(0x123456, 10, 10, 20);
        ui.ExpectDialog(IDD_COLOUR_PICKER, [&](QDialog&) {
            EXPECT_EQ(popup.HighlightedIndex(), -1); // not in the table
            Click(popup.SwatchArea(), popup.SwatchRect(1).center());
        });
        ASSERT_EQ(popup.DoModal(), fw::IDOK);
        EXPECT_TRUE(popup.IsChosen());
        EXPECT_EQ(popup.GetColour(), 0xFFFFFFu); // white
    }
    {
        ColourPickerPopup popup(0x808000, 10, 10, 20);
        ui.ExpectDialog(IDD_COLOUR_PICKER, [&](QDialog& d) {
            // Swatches 8 to 15 run down the right column, so 10 is at row 10 - 8 = 2, counted from
            // 0.
            EXPECT_EQ(popup.HighlightedIndex(), 10); // 青色, third row on the right
            fw::FindControl(&d, ColourPickerPopup::IDC_KEEP)->setFocus();
            qobject_cast<QAbstractButton*>(fw::FindControl(&d, ColourPickerPopup::IDC_KEEP))->click();
        });
        ASSERT_EQ(popup.DoModal(), fw::IDOK);
        EXPECT_FALSE(popup.IsChosen());
    }
    {
        ColourPickerPopup popup(-1, 10, 10, 20);
        ui.ExpectDialog(IDD_COLOUR_PICKER, [&](QDialog& d) {
            qobject_cast<QAbstractButton*>(fw::FindControl(&d, fw::IDCANCEL))->click();
        });
        EXPECT_EQ(popup.DoModal(), fw::IDCANCEL);
    }
}

TEST_F(ColourPickerPopupTest, RowsHoldTheTableLeftThenRight)
{
    ColourPickerPopup popup(-1, 0, 0, 20);
    // The layout can be read after Create alone, so no modal run is scripted here.
    popup.Create();
    for (int r = 0; r < 8; ++r) {
        const QRect left = popup.SwatchRect(r);
        const QRect right = popup.SwatchRect(r + 8);
        EXPECT_EQ(left.top(), right.top());
        EXPECT_LT(left.right(), right.left());
        // SwatchAt has to undo SwatchRect: the centre of a swatch leads back to its own index.
        EXPECT_EQ(popup.SwatchAt(left.center()), r);
        EXPECT_EQ(popup.SwatchAt(right.center()), r + 8);
        if (r > 0) {
            EXPECT_GT(left.top(), popup.SwatchRect(r - 1).top());
        }
    }
    EXPECT_EQ(ColourPickerPopup::kColours[4], 0x000080u);
    EXPECT_EQ(QString::fromUtf16(ColourPickerPopup::kLabels[12]), QStringLiteral("深蓝"));
}

TEST_F(ColourPickerPopupTest, NearTheBottomOfTheScreenItOpensAboveItsButton)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    lxtest::UiScript ui;
    // Only 10 pixels are left below the requested top, too few for the popup, so it has to move
    // up.
    ColourPickerPopup low(-1, 50, screen.bottom() - 10, 24);
    int top = 0, height = 0;
    ui.ExpectDialog(IDD_COLOUR_PICKER, [&](QDialog& d) {
        top = d.y();
        height = d.height();
        d.reject();
    });
    low.DoModal();
    // The popup rises by its own height and a further 24 * 5 / 4 = 30 pixels, which keeps it clear
    // of the button.
    EXPECT_EQ(top, screen.bottom() - 10 - 24 * 5 / 4 - height);

    ColourPickerPopup high(-1, 50, 40, 24);
    ui.ExpectDialog(IDD_COLOUR_PICKER, [&](QDialog& d) {
        top = d.y();
        d.reject();
    });
    high.DoModal();
    // With enough room below, the requested top is used as it stands and the 24 plays no part.
    EXPECT_EQ(top, 40);
}

} // namespace
