/*
 * Drives the list print setup dialog as a user would and checks what ends up in the data file. A
 * test may store settings first; Run then opens the dialog on the same file, carries out the
 * test's action in it and returns its result, and Stored reads the settings back through a
 * separate database object. Print key 7 ties these steps together, so settings written under
 * another key would not be found. Refusals are checked by scripting the expected message, looking
 * at the focus and cancelling. The last test checks the reading of paper texts without a dialog.
 */
#include "core/ParamRec.h"
#include "ui/ListPrintSetupDialog.h"

#include "core/DatabaseAccess.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/JetFixture.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/FontStyleDialog.h"
#include "ui/PaperText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

class ListPrintSetupDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        dataFile = folder + QStringLiteral("/2016.qkd");
        CDaoDatabase db;
        ASSERT_TRUE(CreateDatabase(&db, dataFile));
        ParamRec::CreateTable(&db);
    }
    // A failed ASSERT leaves this helper but not the calling test, which then goes on with nothing
    // stored.
    void Store(const CListPrintSettings& s)
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, dataFile));
        s.Save(&db);
    }
    CListPrintSettings Stored()
    {
        CDaoDatabase db;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(OpenDatabase(&db, dataFile));
        CListPrintSettings s;
        s.m_printKey = 7;
        s.Load(&db);
        return s;
    }
    // Runs the dialog for print key 7; the action works in the live dialog,
    // and what it opens is expected by `inside`.
    int Run(const std::function<void(ListPrintSetupDialog&)>& action, const std::function<void()>& inside = {})
    {
        ListPrintSetupDialog dialog;
        dialog.m_settings.m_printKey = 7;
        // This title shows when the file holds no settings for the key. Stored settings replace
        // it, even with an empty title.
        dialog.m_settings.m_title = QStringLiteral("凭证列表");
        EXPECT_TRUE(OpenDatabase(&dialog.m_database, dataFile));
        // The script hands over a plain QDialog. The action gets the captured dialog instead, so
        // it works with the real type.
        ui.ExpectDialog(IDD_LIST_PRINT_SETUP, [&](QDialog&) { action(dialog); });
        // Queued after the setup dialog's own entry, because these messages and dialogs open while
        // it is already running.
        if (inside) {
            inside();
        }
        return dialog.DoModal();
    }
    template <class T>
    static T* Item(QDialog& d, int id)
    {
        // Gives null when the control is of another class, which the text lambda further down uses
        // to tell a multi-line field from a single-line one.
        return qobject_cast<T*>(fw::FindControl(&d, id));
    }
    static void SetPaper(QDialog& d, const QString& text)
    {
        // Puts free text in the edit part without picking an entry, so the dialog has to read the
        // paper size from the text.
        Item<QComboBox>(d, ListPrintSetupDialog::IDC_PAPER)->setEditText(text);
    }
    static void Save(QDialog& d) { Item<QAbstractButton>(d, ListPrintSetupDialog::IDC_SAVE)->click(); }
    // The dialog filled by `type`, then 确认 refused with the message: the
    // dialog stays open with the focus on the control `focus`, and is
    // cancelled.
    void ExpectRefusedAtSave(const std::function<void(ListPrintSetupDialog&)>& type, const QString& message, int focus)
    {
        // The click on save brings up the scripted message, which is answered with OK. Only then
        // can visibility and focus be checked. The reject afterwards ends DoModal and makes the
        // result IDCANCEL; an accepted save would give IDOK and fail here.
        EXPECT_EQ(Run(
                      [&](ListPrintSetupDialog& d) {
                          type(d);
                          Save(d);
                          EXPECT_TRUE(d.isVisible());
                          EXPECT_EQ(fw::ControlId(d.focusWidget()), focus);
                          d.reject();
                      },
                      [&] { ui.ExpectMessage(message, fw::IDOK); }),
                  fw::IDCANCEL);
    }
    // What the file holds for print key 7 when nothing was stored.
    static CListPrintSettings NothingStored()
    {
        // Default settings with just the key set, to compare with Stored after refusals: if one of
        // them had written anything, the two would differ.
        CListPrintSettings none;
        none.m_printKey = 7;
        return none;
    }

    lxtest::UiScript ui;
    QString dataFile;
};

TEST_F(ListPrintSetupDialogTest, OpensOnTheStoredSettingsWithThePaperAsListed)
{
    CListPrintSettings s;
    s.m_printKey = 7;
    s.m_orientation = 1;
    s.m_paperWidth = 2970; // landscape A4 as printed
    s.m_paperLength = 2100;
    s.m_header = QStringLiteral("第一行\r\n第二行");
    Store(s);
    Run([&](ListPrintSetupDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("列表视图打印页面设置"));
        // The file holds the landscape sheet as 2970 x 2100. The dialog turns it back to 2100 x
        // 2970 to find the listed name and shows the direction through the landscape button.
        EXPECT_EQ(Item<QComboBox>(d, ListPrintSetupDialog::IDC_PAPER)->currentText(), QStringLiteral("2100 x 2970 A4纸"));
        EXPECT_TRUE(Item<QAbstractButton>(d, ListPrintSetupDialog::IDC_LANDSCAPE)->isChecked());
        // The stored CR LF comes back as a single LF, since QPlainTextEdit separates its lines
        // that way.
        EXPECT_EQ(Item<QPlainTextEdit>(d, ListPrintSetupDialog::IDC_HEADER)->toPlainText(), QStringLiteral("第一行\n第二行"));
        // The footer and the body height were not set above, so these two are the defaults of
        // CListPrintSettings.
        EXPECT_EQ(Item<QPlainTextEdit>(d, ListPrintSetupDialog::IDC_FOOTER)->toPlainText(), QStringLiteral("   第 %0/%1 页"));
        EXPECT_EQ(Item<QLineEdit>(d, ListPrintSetupDialog::IDC_BODY_HEIGHT)->text(), QStringLiteral("80"));
        EXPECT_EQ(Item<QLineEdit>(d, ListPrintSetupDialog::IDC_TITLE)->text(), QString()); // stored empty title
        d.reject();
    });
}

TEST_F(ListPrintSetupDialogTest, CustomPaperShowsAsCustomAndReadsBack)
{
    CListPrintSettings s;
    s.m_printKey = 7;
    // Wider than long, but with the orientation left at its default. The sizes must not be swapped
    // just because the width is the larger one.
    s.m_paperWidth = 2000;
    s.m_paperLength = 1000;
    Store(s);
    EXPECT_EQ(Run([&](ListPrintSetupDialog& d) {
                  EXPECT_EQ(Item<QComboBox>(d, ListPrintSetupDialog::IDC_PAPER)->currentText(),
                            QStringLiteral("2000 x 1000 自定义"));
                  Save(d);
              }),
              fw::IDOK);
    EXPECT_EQ(Stored().m_paperWidth, 2000);
    EXPECT_EQ(Stored().m_paperLength, 1000);
}

TEST_F(ListPrintSetupDialogTest, APaperTextWithoutALengthKeepsTheLengthShown)
{
    CListPrintSettings s;
    s.m_printKey = 7;
    s.m_paperWidth = 1820;
    s.m_paperLength = 2570;
    Store(s);
    EXPECT_EQ(Run([&](ListPrintSetupDialog& d) {
                  // Only a width can be read from this text. The length stays at the 2570 the
                  // dialog opened with, so the result is 1840 x 2570.
                  SetPaper(d, QStringLiteral("1840 宽"));
                  Save(d);
              }),
              fw::IDOK);
    EXPECT_EQ(Stored().m_paperWidth, 1840);
    EXPECT_EQ(Stored().m_paperLength, 2570);
}

TEST_F(ListPrintSetupDialogTest, RefusalsKeepTheDialogOpenWithTheFocusOnTheField)
{
    const struct {
        QString paper;
        QString left;
        QString top;
        QString message;
        int focus;
    } cases[] = {
        {QStringLiteral("A4纸"), "200", "200", QStringLiteral("未录入有效的纸张宽度！"), ListPrintSetupDialog::IDC_PAPER},
        {QStringLiteral("0210 x 2970"), "200", "200", QStringLiteral("未录入有效的纸张宽度！"), ListPrintSetupDialog::IDC_PAPER},
        {QStringLiteral("400 x 2970"), "200", "200", QStringLiteral("纸张术小！"), ListPrintSetupDialog::IDC_PAPER},
        {QStringLiteral("2100 x 499 小"), "200", "200", QStringLiteral("纸张术小！"), ListPrintSetupDialog::IDC_PAPER},
        {QStringLiteral("600 x 2970"), "500", "200", QStringLiteral("纸张宽度无法与纸边距匹配！"), ListPrintSetupDialog::IDC_LEFT},
        {QStringLiteral("2100 x 600"), "200", "500", QStringLiteral("纸张长度无法与纸边距匹配！"), ListPrintSetupDialog::IDC_TOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper.toStdString());
        ExpectRefusedAtSave(
            [&](ListPrintSetupDialog& d) {
                SetPaper(d, c.paper);
                Item<QLineEdit>(d, ListPrintSetupDialog::IDC_LEFT)->setText(c.left);
                Item<QLineEdit>(d, ListPrintSetupDialog::IDC_TOP)->setText(c.top);
            },
            c.message, c.focus);
    }
    // Checked once after the loop, as a single save in any of the cases would be enough to break
    // it.
    EXPECT_EQ(Stored(), NothingStored());
}

// A height or margin typed with more digits than it takes, or with a
// letter, is refused at 确认 with the length, never cut to its first digits.
TEST_F(ListPrintSetupDialogTest, TypedNumbersOfMoreDigitsAreRefusedWithTheLength)
{
    const struct {
        int field;
        QString typed;
        QString message;
    } cases[] = {
        {ListPrintSetupDialog::IDC_TITLE_HEIGHT, QStringLiteral("1234"), QStringLiteral("标题行高太长：最多3位数字，现在有4位！")},
        {ListPrintSetupDialog::IDC_BODY_HEIGHT, QStringLiteral("5x"), QStringLiteral("正文行高只能由数字组成，最多3位，现在是“5x”！")},
        {ListPrintSetupDialog::IDC_LEFT, QStringLiteral("2000"), QStringLiteral("左边距太长：最多3位数字，现在有4位！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ExpectRefusedAtSave(
            [&](ListPrintSetupDialog& d) {
                auto* field = Item<QLineEdit>(d, c.field);
                field->clear();
                // Sent as key presses, so that a limit on the field's input would show. The next
                // check proves the field takes the whole text and leaves the refusal to the save.
                uitest::Type(field, c.typed);
                EXPECT_EQ(field->text(), c.typed);
            },
            c.message, c.field);
    }
    EXPECT_EQ(Stored(), NothingStored());
}

// A title, header or footer typed longer than its column is taken as typed
// and refused at 确认 with the limit, a line break counted as the CR LF it is
// stored as; shortened by the user, it is stored whole.
TEST_F(ListPrintSetupDialogTest, TypedTextsLongerThanTheirColumnsAreRefusedWithTheLimit)
{
    // At two bytes a character these 100 characters make exactly 200 bytes, the most a text may
    // have; one more letter makes 201.
    const QString hanzi = QString(100, QChar(0x9875));   // 页…
    const struct {
        int field;
        QStringList typed;   // lines, Enter between them
        QString refusal;
        QStringList fits;
    } cases[] = {
        {ListPrintSetupDialog::IDC_TITLE, {hanzi + QStringLiteral("a")},
         QStringLiteral("标题太长：最多200个字节（一个汉字占两个），现在有201个！"), {hanzi}},
        {ListPrintSetupDialog::IDC_HEADER, {hanzi.left(99), QStringLiteral("a")},
         QStringLiteral("页头太长：最多200个字节（一个汉字占两个），现在有201个！"), {hanzi.left(98), QStringLiteral("ab")}},
        {ListPrintSetupDialog::IDC_FOOTER, {hanzi + QStringLiteral("b")},
         QStringLiteral("页脚太长：最多200个字节（一个汉字占两个），现在有201个！"), {hanzi}},
    };
    // The first line replaces what the field held, the rest are added after an Enter. The title
    // has one line, so no Enter reaches its single-line field, where it would move the focus on.
    const auto typeOver = [](QWidget* field, const QStringList& lines) {
        uitest::TypeOver(field, lines.first());
        for (const QString& line : lines.mid(1)) {
            uitest::PressEnter(field);
            uitest::Type(field, line);
        }
    };
    const auto text = [](QDialog& d, int field) {
        auto* lines = Item<QPlainTextEdit>(d, field);
        return lines ? lines->toPlainText() : Item<QLineEdit>(d, field)->text();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        EXPECT_EQ(Run(
                      [&](ListPrintSetupDialog& d) {
                          QWidget* field = Item<QWidget>(d, c.field);
                          typeOver(field, c.typed);
                          EXPECT_EQ(text(d, c.field), c.typed.join(QLatin1Char('\n')));
                          // This save meets the one scripted message. The second save, after
                          // shortening the text in the same dialog, has no message waiting and
                          // must close the dialog with IDOK.
                          Save(d);
                          EXPECT_TRUE(d.isVisible());
                          EXPECT_EQ(d.focusWidget(), field);
                          typeOver(field, c.fits);
                          Save(d);
                      },
                      [&] { ui.ExpectMessage(c.refusal, fw::IDOK); }),
                  fw::IDOK);
        const CListPrintSettings s = Stored();
        const QString stored = c.field == ListPrintSetupDialog::IDC_TITLE    ? s.m_title
                               : c.field == ListPrintSetupDialog::IDC_HEADER ? s.m_header
                                                                             : s.m_footer;
        // Joined with CR LF here but with LF in the dialog: the line break is converted on saving.
        EXPECT_EQ(stored, c.fits.join(QStringLiteral("\r\n")));
    }
}

TEST_F(ListPrintSetupDialogTest, SavedFieldsLoadBackEqual)
{
    EXPECT_EQ(Run([&](ListPrintSetupDialog& d) {
                  EXPECT_EQ(Item<QLineEdit>(d, ListPrintSetupDialog::IDC_TITLE)->text(), QStringLiteral("凭证列表"));
                  Item<QLineEdit>(d, ListPrintSetupDialog::IDC_BODY_HEIGHT)->setText(QStringLiteral("95"));
                  Item<QLineEdit>(d, ListPrintSetupDialog::IDC_RIGHT)->setText(QStringLiteral("150"));
                  Item<QPlainTextEdit>(d, ListPrintSetupDialog::IDC_HEADER)->setPlainText(QStringLiteral("单位：\n日期："));
                  auto* paper = Item<QComboBox>(d, ListPrintSetupDialog::IDC_PAPER);
                  // The text has to match a list entry exactly; findText gives -1 otherwise and no
                  // paper would be selected.
                  paper->setCurrentIndex(paper->findText(QStringLiteral("1840 x 2600 16开")));
                  // Chosen after the paper, which is listed upright. Saving then swaps 1840 x 2600
                  // to 2600 x 1840.
                  Item<QAbstractButton>(d, ListPrintSetupDialog::IDC_LANDSCAPE)->click();
                  // Enter in a field moves on and does not close the dialog.
                  uitest::PressEnter(Item<QLineEdit>(d, ListPrintSetupDialog::IDC_TITLE));
                  EXPECT_TRUE(d.isVisible());
                  Save(d);
              }),
              fw::IDOK);
    const CListPrintSettings s = Stored();
    EXPECT_EQ(s.m_title, QStringLiteral("凭证列表"));
    EXPECT_EQ(s.m_header, QStringLiteral("单位：\r\n日期："));
    EXPECT_EQ(s.m_rowHeights[CListPrintSettings::Body], 95);
    // Index 2 holds the right margin, set to 150 above.
    EXPECT_EQ(s.m_margins[2], 150);
    EXPECT_EQ(s.m_orientation, 1);
    EXPECT_EQ(s.m_paperWidth, 2600); // a landscape 16开 as printed
    EXPECT_EQ(s.m_paperLength, 1840);

    // Opened again and saved unchanged, the settings stay as they are.
    Run([&](ListPrintSetupDialog& d) {
        EXPECT_EQ(Item<QComboBox>(d, ListPrintSetupDialog::IDC_PAPER)->currentText(), QStringLiteral("1840 x 2600 16开"));
        Save(d);
    });
    // Loading turns the landscape paper upright and saving turns it back. If only one of the two
    // did so, width and length would change places with every save.
    EXPECT_EQ(Stored(), s);
}

TEST_F(ListPrintSetupDialogTest, FontButtonsChangeFontAndColour)
{
    // Queues both nested dialogs in the order they open: the body font button opens the font
    // dialog, whose colour button opens the picker.
    auto fontDialog = [&] {
        ui.ExpectDialog(IDD_FONT_STYLE, [&](QDialog& d) {
            // The tab comes first, because the yes button applies to the effect whose tab is
            // selected.
            Item<QTabBar>(d, FontStyleDialog::IDC_EFFECT_TABS)->setCurrentIndex(FontStyleDialog::Bold);
            Item<QAbstractButton>(d, FontStyleDialog::IDC_EFFECT_YES)->click();
            Item<QAbstractButton>(d, FontStyleDialog::IDC_COLOUR_BUTTON)->click();
            static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
        });
        ui.ExpectDialog(IDD_COLOUR_PICKER, [&](QDialog& d) {
            static_cast<fw::Dialog&>(d).EndDialog(fw::IDCANCEL); // the colour stays
        });
    };
    EXPECT_EQ(Run(
                  [&](ListPrintSetupDialog& d) {
                      Item<QAbstractButton>(d, ListPrintSetupDialog::IDC_BODY_FONT)->click();
                      Save(d);
                  },
                  fontDialog),
              fw::IDOK);
    const CListPrintSettings s = Stored();
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Body].lfWeight, 700);
    // 700 is the bold weight and 400 the normal one. The title font staying at 400 shows that the
    // body button changes the body font alone.
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Title].lfWeight, 400);
    EXPECT_EQ(s.m_colours[CListPrintSettings::Body], 0u);
}

TEST(PaperTextTest, ReadsWidthAndLength)
{
    const struct {
        QString text;
        bool ok;
        int width, length;
    } cases[] = {
        {QStringLiteral("2100 x 2970 A4纸"), true, 2100, 2970},
        {QStringLiteral("  2000 x 1000 自定义"), true, 2000, 1000},
        {QStringLiteral("1500"), true, 1500, 77},   // no length: kept
        {QStringLiteral("1500x-300"), true, 1500, 300},
        {QStringLiteral("A4"), false, 0, 77},
        {QStringLiteral("+2100 x 2970"), false, 2100, 77},
    };
    for (const auto& c : cases) {
        // Starting values that no text contains, so an untouched result can be told from one that
        // was read. The length keeps 77 where none is found, while the width is written even on
        // failure: 0 for a text without a leading number, 2100 for the one with a plus sign.
        int width = -1, length = 77;
        EXPECT_EQ(ReadPaperText(c.text, width, length), c.ok) << c.text.toStdString();
        EXPECT_EQ(width, c.width) << c.text.toStdString();
        EXPECT_EQ(length, c.length) << c.text.toStdString();
    }
}

} // namespace
