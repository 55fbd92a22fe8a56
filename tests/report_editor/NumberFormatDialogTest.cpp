// The number format dialog: what it opens with, its spins, the keep box and
// the text type, the preview lines, and what OK returns.
#include "report_editor/NumberFormatDialog.h"

#include "core/NumberFormat.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ReportRowIds.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Dlg = NumberFormatDialog;

// The cast is unchecked: it holds only for the dialog that RunDialog or DoModal has just opened
// from a NumberFormatDialog. Scripts need it to reach OnCommand and OnSpin, which QDialog does not
// have.
Dlg& As(QDialog& d)
{
    return static_cast<Dlg&>(d);
}

// Runs the dialog modally and returns the command that closed it. The script is registered first
// because DoModal blocks until the dialog ends, so every script has to close it itself, here with
// OK.
int RunDialog(Dlg& dialog, std::function<void(QDialog&)> script)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_NUMBER_FORMAT, std::move(script));
    return dialog.DoModal();
}

// Takes the expected text from FormatNumber, so the preview is held to the same rounding and
// padding as that function. Fixed texts are checked separately at the end of the preview test.
QString Shown(double value, int least, int most)
{
    return FormatNumber(value, 0, least, most, false);
}

TEST(NumberFormatDialogTest, UniformSelectionOpensWithItsDecimals)
{
    // The third argument says whether the selected cells share one format. When they do, the keep
    // box opens unchecked and the spins can be used.
    Dlg dialog(2, 4, true);
    ASSERT_EQ(RunDialog(dialog,
                  [](QDialog& d) {
                      EXPECT_EQ(lxtest::Control<QLineEdit>(d, Dlg::IDC_LEAST)->text(), QStringLiteral("2 位小数"));
                      EXPECT_EQ(lxtest::Control<QLineEdit>(d, Dlg::IDC_MOST)->text(), QStringLiteral("4 位小数"));
                      EXPECT_TRUE(fw::FindControl(&d, Dlg::IDC_LEAST_SPIN)->isEnabled());
                      EXPECT_FALSE(lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP)->isChecked());
                      EXPECT_TRUE(lxtest::Control<QRadioButton>(d, Dlg::IDC_NUMERIC)->isChecked());
                      As(d).OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    // OK without any change hands back the pair the dialog was opened with.
    EXPECT_EQ(dialog.GetFormat(), std::make_pair(2, 4));
    EXPECT_EQ(dialog.nKeep, 0);
}

TEST(NumberFormatDialogTest, PreviewShowsTheRoundingAtBothEnds)
{
    struct Case {
        int least, most;
        // The fractional inputs expected after the line for 123. Each list ends one digit past
        // most, so its last line shows digits being rounded away: most 4 ends with 123.12345. With
        // 0 and 2 there is no line for a single decimal.
        QStringList prefixes;
    } cases[] = {
        {2, 4, {"123.12", "123.123", "123.1234", "123.12345"}},
        {3, 3, {"123.123", "123.1234"}},
        {0, 2, {"123.12", "123.123"}},
        {1, 2, {"123.1", "123.12", "123.123"}},
        {6, 6, {"123.123456", "123.1234567"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.least) + "," + std::to_string(k.most));
        const Dlg dialog(k.least, k.most, true);
        // The line for the whole number has blanks around its arrow, while the fractional lines in
        // this loop have none.
        QStringList wanted{QStringLiteral("123 --> ") + Shown(123.0, k.least, k.most)};
        for (const QString& prefix : k.prefixes) {
            wanted.append(prefix + QStringLiteral("-->") + Shown(prefix.toDouble(), k.least, k.most));
        }
        EXPECT_EQ(dialog.PreviewLines(), wanted);
    }
    // The rounding itself, for the case users meet most.
    const QStringList lines = Dlg(2, 4, true).PreviewLines();
    EXPECT_EQ(lines.value(0), QStringLiteral("123 --> 123.00"));
    // Index 4 is the last of five lines, one whole number and four fractions. The fifth decimal, a
    // 5, rounds the fourth up from 4 to 5.
    EXPECT_EQ(lines.value(4), QStringLiteral("123.12345-->123.1235"));

    const Dlg none(0, 0, true);
    // Without decimals a single fractional line is left, and here its arrow has blanks as well.
    EXPECT_EQ(none.PreviewLines(), (QStringList{QStringLiteral("123 --> 123"), QStringLiteral("123.1 --> 123")}));
    // A least of -1 stands for the text type, where only one line remains.
    EXPECT_EQ(Dlg(-1, 0, true).PreviewLines().size(), 1);
}

TEST(NumberFormatDialogTest, SpinsKeepLeastAtMostMost)
{
    Dlg dialog(2, 3, true);
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_NUMBER_FORMAT, [](QDialog& d) {
        Dlg& dlg = As(d);
        // The second argument is the direction, true for up. Least starts at 2 and most at 3, so
        // one step makes them equal and blocks both the next step up of least and the step down of
        // most.
        dlg.OnSpin(Dlg::IDC_LEAST_SPIN, true);  // 3
        dlg.OnSpin(Dlg::IDC_LEAST_SPIN, true);  // refused: would pass most
        dlg.OnSpin(Dlg::IDC_MOST_SPIN, false);  // refused: below least
        EXPECT_EQ(lxtest::Control<QLineEdit>(d, Dlg::IDC_LEAST)->text(), QStringLiteral("3 位小数"));
        // Most climbs from 3 to its upper limit of 6 in three steps.
        for (int i = 0; i < 5; ++i) {
            dlg.OnSpin(Dlg::IDC_MOST_SPIN, true);  // 6, then two refusals
        }
        // Least goes from 3 to 0 in three steps and cannot pass below zero.
        for (int i = 0; i < 4; ++i) {
            dlg.OnSpin(Dlg::IDC_LEAST_SPIN, false);  // 0, then one refusal
        }
        EXPECT_EQ(lxtest::Control<QLineEdit>(d, Dlg::IDC_MOST)->text(), QStringLiteral("6 位小数"));
        dlg.OnCommand(fw::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(dialog.GetFormat(), std::make_pair(0, 6));
    int beeps = 0;
    // Each refused step must beep. The sum below follows the order of the steps: one for least,
    // one for most below least, two at the upper limit and one at zero.
    for (const auto& r : ui.Transcript()) {
        beeps += r.kind == fw::ScriptedResponder::Kind::Beep ? 1 : 0;
    }
    EXPECT_EQ(beeps, 1 + 1 + 2 + 1);
}

TEST(NumberFormatDialogTest, TextTypeAndKeep)
{
    struct Case {
        int least, most;
        bool uniform;
        bool chooseText;
        bool clickKeep;
        // The pair expected from GetFormat; {-1, 0} is the text type.
        std::pair<int, int> format;
        int keep;
    } cases[] = {
        {2, 2, true, true, false, {-1, 0}, 0},   // 文字型 + OK
        {2, 2, true, true, true, {2, 2}, 1},     // 文字型 with 保持原状: nothing
        {1, 3, false, false, false, {1, 3}, 1},  // mixed: opens kept
        {1, 3, false, false, true, {1, 3}, 0},   // mixed, unkept: the current cell's pair
        {-1, 0, true, false, false, {-1, 0}, 0}, // text type stays text type
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.least) + "," + std::to_string(k.most) + (k.uniform ? " uniform" : " mixed"));
        Dlg dialog(k.least, k.most, k.uniform);
        ASSERT_EQ(RunDialog(dialog,
                      [&](QDialog& d) {
                          auto* keep = lxtest::Control<QCheckBox>(d, Dlg::IDC_KEEP);
                          EXPECT_EQ(keep->isChecked(), !k.uniform);
                          // The spins work only for a shared numeric format; a mixed selection or
                          // the text type opens with them disabled.
                          const bool spins = k.uniform && k.least >= 0;
                          EXPECT_EQ(fw::FindControl(&d, Dlg::IDC_MOST_SPIN)->isEnabled(), spins);
                          // A mixed selection has no common number of decimals, so the field stays
                          // empty although the dialog was given the pair of the current cell.
                          if (!k.uniform) {
                              EXPECT_TRUE(lxtest::Control<QLineEdit>(d, Dlg::IDC_LEAST)->text().isEmpty());
                          }
                          if (k.chooseText) {
                              lxtest::Control<QRadioButton>(d, Dlg::IDC_TEXT_TYPE)->click();
                              EXPECT_FALSE(fw::FindControl(&d, Dlg::IDC_MOST_SPIN)->isEnabled());
                          }
                          // The click toggles the box: it sets it for a uniform selection and
                          // clears it for a mixed one. In the second case it comes after the text
                          // type was chosen and must win, so the old pair {2, 2} is returned.
                          if (k.clickKeep) {
                              keep->click();
                          }
                          As(d).OnCommand(fw::IDOK);
                      }),
                  fw::IDOK);
        EXPECT_EQ(dialog.GetFormat(), k.format);
        EXPECT_EQ(dialog.nKeep, k.keep);
    }
}

} // namespace
