/*
 * Checks how the page setup dialog shows a CPrintSettings record, refuses bad entries and writes
 * good ones back. The record holds sizes in tenths, the fields show them with one decimal. Run
 * queues the test's action for the live dialog, then the windows that action will open, and enters
 * DoModal. The page fields reach the record only through an accepted OK, whereas fonts and colours
 * changed in the area list go into it at once, even if the dialog is then rejected.
 */
#include "ui/FormPageSetupDialog.h"

#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CLxListCtrl.h"
#include "ui/CPrintSettings.h"
#include "ui/PrintHost.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using V = FormPageSetupDialog::Value;

class FormPageSetupDialogTest : public uitest::UiTest {
protected:
    // Runs the dialog on the record; the action works in the live dialog,
    // and what it opens is expected by `inside`.
    int Run(CPrintSettings& settings, const std::function<void(FormPageSetupDialog&)>& action,
            const std::function<void()>& inside = {})
    {
        FormPageSetupDialog dialog(settings, 12, 18);
        ui.ExpectDialog(IDD_FORM_PAGE_SETUP, [&](QDialog&) { action(dialog); });
        // The inner windows are queued after the dialog itself, in the order they open, and before
        // DoModal, which is what runs the action.
        if (inside) {
            inside();
        }
        return dialog.DoModal();
    }
    // setText bypasses any validator on the field, so entries such as "2a" get as far as the
    // dialog's own checks on OK.
    static void Set(FormPageSetupDialog& d, V v, const QString& text) { d.Edit(v)->setText(text); }
    // The cast gives null for a control that is not a button, and the tests use the result
    // directly, so id must name a button.
    static QAbstractButton* Button(QDialog& d, int id) { return qobject_cast<QAbstractButton*>(fw::FindControl(&d, id)); }

    // One script serves the whole test, so its transcript grows from run to run.
    lxtest::UiScript ui;
};

TEST_F(FormPageSetupDialogTest, LandscapeRecordShowsThePaperAsListedAndComesBackUnchanged)
{
    CPrintSettings s;
    // A landscape page is held as printed, 2970 wide and 2100 long. The dialog exchanges the two
    // to show the paper as 210.0 by 297.0 and must exchange them back on OK.
    s.PageWidth = 2970;
    s.PageLength = 2100;
    // The orientation is kept in this field: 0 goes with landscape, as the next test also shows.
    s.PageCopies = 0;
    s.PageLeft = 203; // a value binary fractions cannot hold exactly
    // A copy is needed for the comparison, because Run works on s itself.
    const CPrintSettings before = s;
    EXPECT_EQ(Run(s,
                  [](FormPageSetupDialog& d) {
                      EXPECT_EQ(d.windowTitle(), QStringLiteral("Quorel软件－页面设置"));
                      EXPECT_EQ(d.Edit(V::Width)->text(), QStringLiteral("210.0"));
                      EXPECT_EQ(d.Edit(V::Length)->text(), QStringLiteral("297.0"));
                      // Spacing was not set above, so this is the record's own default, 25 tenths.
                      EXPECT_EQ(d.Edit(V::Spacing)->text(), QStringLiteral("2.5"));
                      EXPECT_EQ(d.Edit(V::Left)->text(), QStringLiteral("20.3"));
                      EXPECT_TRUE(Button(d, FormPageSetupDialog::IDC_LANDSCAPE)->isChecked());
                      d.OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    EXPECT_TRUE(s.Equals(before));
    EXPECT_EQ(s.PageWidth, 2970);
    EXPECT_EQ(s.PageLength, 2100);
}

TEST_F(FormPageSetupDialogTest, ValuesAreStoredInTenthsWithTheOrientation)
{
    CPrintSettings s;
    EXPECT_EQ(Run(s,
                  [](FormPageSetupDialog& d) {
                      Set(d, V::Width, "184");
                      // This is 2600.5 tenths, and the record holds whole tenths: 2600 is stored.
                      Set(d, V::Length, "260.05");
                      Set(d, V::Spacing, "1.8");
                      // An empty field is accepted here and counts as 0.
                      Set(d, V::Top, "");
                      Set(d, V::Bottom, "12.5");
                      Set(d, V::Left, "15");
                      Set(d, V::Right, "15");
                      // Landscape makes the paper length the printed width, so 260.05 ends up in
                      // PageWidth and 184 in PageLength.
                      Button(d, FormPageSetupDialog::IDC_LANDSCAPE)->click();
                      d.OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    EXPECT_EQ(s.PageWidth, 2600); // landscape: held as printed
    EXPECT_EQ(s.PageLength, 1840);
    EXPECT_EQ(s.PageRow, 18);
    EXPECT_EQ(s.PageTop, 0);
    EXPECT_EQ(s.PageBottom, 125);
    EXPECT_EQ(s.PageLeft, 150);
    EXPECT_EQ(s.PageCopies, 0);
}

TEST_F(FormPageSetupDialogTest, RefusalsNameTheFieldToCorrect)
{
    // Each case puts one bad entry into a fresh default record and names the message and the field
    // that must then have the focus. That is usually the field just changed, but when the left and
    // right margins together leave no printing area it is the page width.
    const struct {
        V field;
        QString text;
        QString message;
        V focus;
    } cases[] = {
        {V::Width, "9", QStringLiteral("无效的页面宽度，\r\r输入另一个数。"), V::Width},
        {V::Width, "1000", QStringLiteral("无效的页面宽度，\r\r输入另一个数。"), V::Width},
        {V::Length, "2a", QStringLiteral("无效的页面长度，\r\r输入另一个数。"), V::Length},
        {V::Spacing, "0", QStringLiteral("打印行间距无效，\r\r输入另一个数。"), V::Spacing},
        {V::Top, "297", QStringLiteral("无效的页头长度，\r\r输入另一个数。"), V::Top},
        {V::Bottom, "270",
         QStringLiteral("所给页面除去页头和页脚长度已没有打印区域，\r\r请重新调整页长、页头和页脚之间的长度。"), V::Bottom},
        {V::Left, "1x", QStringLiteral("无效的页左边距，\r\r输入另一个数。"), V::Left},    // a letter reads as -1
        {V::Right, "211", QStringLiteral("无效的页右边距，\r\r输入另一个数。"), V::Right},
        {V::Left, "130",
         QStringLiteral("所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。"), V::Width},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CPrintSettings s;
        EXPECT_EQ(Run(
                      s,
                      [&](FormPageSetupDialog& d) {
                          // Left is tested twice. Only the case with 130 is about both margins
                          // together, so it also needs the width and the right margin set.
                          if (c.field == V::Left && c.text == "130") {
                              Set(d, V::Width, "297.0");
                              Set(d, V::Right, "130.0");
                          }
                          Set(d, c.field, c.text);
                          d.OnCommand(fw::IDOK);
                          // A refused OK must leave the dialog open for correction. The reject
                          // below is what ends the run, hence the IDCANCEL from Run.
                          EXPECT_TRUE(d.isVisible());
                          EXPECT_EQ(d.focusWidget(), d.Edit(c.focus));
                          d.reject();
                      },
                      [&] { ui.ExpectMessage(c.message, fw::IDOK); }),
                  fw::IDCANCEL);
        // The transcript still holds the earlier cases, so the last entry is the one for this
        // message.
        EXPECT_EQ(ui.Transcript().at(ui.Transcript().size() - 1).caption, QStringLiteral("Quorel软件-页面设置"));
        EXPECT_EQ(ui.Transcript().at(ui.Transcript().size() - 1).icon, fw::MB_ICONERROR);
        // Nothing from a refused setup may reach the record, not even the valid entries made
        // beside the bad one.
        EXPECT_TRUE(s.Equals(CPrintSettings()));
    }
}

TEST_F(FormPageSetupDialogTest, SpinStepsStopWhereThePageWouldBreak)
{
    CPrintSettings s;
    Run(s, [](FormPageSetupDialog& d) {
        Set(d, V::Width, "10.0");
        Set(d, V::Left, "4.9");
        Set(d, V::Right, "5.0");
        EXPECT_TRUE(d.Step(V::Left, true));
        EXPECT_EQ(d.Edit(V::Left)->text(), QStringLiteral("5.0"));
        // The room is measured before the step, not after it. From 10.0 - 5.0 - 5.0 = 0 the step
        // is still allowed and leaves -0.1, so the next one is refused.
        EXPECT_TRUE(d.Step(V::Left, true)); // width - left - right is still 0
        EXPECT_EQ(d.Edit(V::Left)->text(), QStringLiteral("5.1"));
        EXPECT_FALSE(d.Step(V::Left, true)); // now negative: a beep
        EXPECT_EQ(d.Edit(V::Left)->text(), QStringLiteral("5.1"));
        Set(d, V::Top, "0");
        // A margin cannot go below 0, which gives the second beep.
        EXPECT_FALSE(d.Step(V::Top, false));
        EXPECT_TRUE(d.Step(V::Spacing, false));
        EXPECT_EQ(d.Edit(V::Spacing)->text(), QStringLiteral("2.4"));
        d.reject();
    });
    int beeps = 0;
    for (const auto& r : ui.Transcript()) {
        // The comparison adds 1 for a beep and 0 for any other entry. The two refused steps, Left
        // at 5.1 and Top at 0, account for both.
        beeps += r.kind == fw::ScriptedResponder::Kind::Beep;
    }
    EXPECT_EQ(beeps, 2);
}

TEST_F(FormPageSetupDialogTest, ColourNames)
{
    // A COLORREF has red in its low byte and green in the next, so 0x008080 is equal red and
    // green, which is olive, and 0x000080 is dark red.
    EXPECT_EQ(FormPageSetupDialog::ColourName(0x008080), QStringLiteral("橄榄色"));
    EXPECT_EQ(FormPageSetupDialog::ColourName(0x000080), QStringLiteral("深红色"));
    EXPECT_EQ(FormPageSetupDialog::ColourName(0xFFFFFF), QStringLiteral("白色"));
    // A colour without a name of its own gets the general words for a custom colour.
    EXPECT_EQ(FormPageSetupDialog::ColourName(0x123456), QStringLiteral("自定义色"));
}

TEST_F(FormPageSetupDialogTest, AreaListShowsTheFontsAndChangesThemInTheRecord)
{
    CPrintSettings s;
    s.HeadColor = 0x008080;
    s.m_fonts[CPrintSettings::Text].lfWeight = 700;
    s.m_fonts[CPrintSettings::Text].lfItalic = 1;
    s.m_fonts[CPrintSettings::Tail].lfUnderline = 1;
    Run(
        s,
        [&](FormPageSetupDialog& d) {
            // The rows are title, head, text and tail. The columns are area, face, style, size,
            // strike-out, underline and colour.
            auto* list = d.findChild<CLxListCtrl*>();
            ASSERT_EQ(list->GetItemCount(), 4);
            EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("标题"));
            EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("黑体"));
            EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("常规"));
            EXPECT_EQ(list->GetItemText(0, 3), QStringLiteral("29"));
            EXPECT_EQ(list->GetItemText(1, 6), QStringLiteral("橄榄色"));
            EXPECT_EQ(list->GetItemText(2, 2), QStringLiteral("粗斜"));
            EXPECT_EQ(list->GetItemText(3, 5), QStringLiteral("√"));
            EXPECT_EQ(list->GetItemText(3, 4), QStringLiteral("×"));
            list->SetItemSelected(3, true);
            // The command opens the font dialog and then the colour dialog, and returns after
            // both, so the row can be checked straight away.
            fw::ExecuteCommand(list, ID_ITEM_MODIFY);
            EXPECT_EQ(list->GetItemText(3, 1), QStringLiteral("AR PL UKai CN"));
            EXPECT_EQ(list->GetItemText(3, 4), QStringLiteral("√"));
            EXPECT_EQ(list->GetItemText(3, 6), QStringLiteral("红色"));
            // Delete stays off even with a row selected, because the list shows a fixed set of
            // areas.
            EXPECT_FALSE(fw::QueryCommand(list, ID_ITEM_DELETE).enabled);
            d.reject(); // the fonts are in the caller's copy already
        },
        [&] {
            // Both Qt dialogs are expected under id 0, so only their order tells them apart; the
            // casts confirm that the right one came.
            ui.ExpectDialog(0, [](QDialog& d) {
                auto* fonts = qobject_cast<QFontDialog*>(&d);
                ASSERT_TRUE(fonts);
                QFont font(QStringLiteral("AR PL UKai CN"));
                font.setPointSize(15);
                font.setStrikeOut(true);
                fonts->setCurrentFont(font);
                d.done(QDialog::Accepted);
            });
            ui.ExpectDialog(0, [](QDialog& d) {
                auto* colours = qobject_cast<QColorDialog*>(&d);
                ASSERT_TRUE(colours);
                colours->setCurrentColor(QColor(255, 0, 0));
                d.done(QDialog::Accepted);
            });
        });
    EXPECT_EQ(s.m_fonts[CPrintSettings::Tail].lfStrikeOut, 1);
    // The bound is loose because the pixel size depends on the screen: at 96 dots per inch 15
    // points give 15 * 96 / 72 = 20.
    EXPECT_LT(s.m_fonts[CPrintSettings::Tail].lfHeight, -10); // 15 points as screen pixels
    // QFont has no character set, so the font dialog cannot have supplied this value.
    EXPECT_EQ(s.m_fonts[CPrintSettings::Tail].lfCharSet, 134);
    EXPECT_EQ(s.m_fonts[CPrintSettings::Tail].lfFaceName, QStringLiteral("AR PL UKai CN"));
    EXPECT_EQ(s.TailColor, 0x0000FF);
}

TEST_F(FormPageSetupDialogTest, LineColoursAndDefaults)
{
    struct Host : PrintHost {
        bool GetPrinterDC(int* page, QPrinter*) override
        {
            // Two values are read, so the caller's array must hold at least two, and the test
            // passes only if both are -1.
            asked = page[0] == -1 && page[1] == -1;
            return false;
        }
        QPrinter* Printer() override { return nullptr; }
        QPoint PrinterOffsets() const override { return {}; }
        void GetModulePrintDefaults(int flag, const QString&, CPrintSettings& settings) override
        {
            // 12 is the first number Run gives the dialog. A spacing of 3.0 afterwards shows that
            // it was passed on as the flag.
            if (flag == 12) {
                settings.PageRow = 30;
            }
        }
        bool asked = false;
    } host;
    SetPrintHost(&host);
    CPrintSettings s;
    // Differs from the default of 200, so 20.0 in the field proves that the defaults were loaded.
    s.PageLeft = 300;
    Run(
        s,
        [&](FormPageSetupDialog& d) {
            Button(d, FormPageSetupDialog::IDC_FORM_LINE)->click();
            EXPECT_TRUE(Button(d, fw::IDOK)->isEnabled());
            Button(d, FormPageSetupDialog::IDC_PAPERS)->click();
            Button(d, FormPageSetupDialog::IDC_DEFAULTS)->click();
            EXPECT_EQ(d.Edit(V::Left)->text(), QStringLiteral("20.0"));
            EXPECT_EQ(d.Edit(V::Spacing)->text(), QStringLiteral("3.0"));
            d.OnCommand(fw::IDOK);
        },
        [&] {
            ui.ExpectDialog(0, [](QDialog& d) {
                qobject_cast<QColorDialog*>(&d)->setCurrentColor(QColor(0x80, 0x80, 0x80));
                d.done(QDialog::Accepted);
            });
        });
    // host lives on this test's stack, so it must be withdrawn before the test ends or later tests
    // would reach a dead object.
    SetPrintHost(nullptr);
    EXPECT_TRUE(host.asked);
    EXPECT_EQ(s.PageLeft, 200);
    EXPECT_EQ(s.PageRow, 30);
    EXPECT_EQ(s.FormLine, 0); // the defaults came after the colour
}

} // namespace
