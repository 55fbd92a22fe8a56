/*
 * Drives the card print setup dialog through its controls and checks what it shows, refuses and
 * stores. Run prepares a dialog with the caller's values, queues the test's action and enters
 * DoModal, which returns once the action has saved or rejected. Results are read from the
 * parameter rows, from Stored, or from the settings Run hands back. The database lives as long as
 * one test, so a second Run in a test opens on what the first one saved.
 */
#include "core/ParamRec.h"
#include "forms/CardPrintSetupDialog.h"

#include "core/DatabaseAccess.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/JetFixture.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/FontStyleDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class CardPrintSetupDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that what it prepares is there before the database is created in
        // the inherited folder.
        uitest::UiTest::SetUp();
        ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/2016.qkd")));
        ParamRec::CreateTable(&db);
    }
    // Leaves the title and screen size at their defaults, so a match with the dialog's settings
    // shows that these values came from the rows and not from the caller.
    CardListPrintSettings Stored()
    {
        CardListPrintSettings s;
        s.m_printKey = 12;
        s.Load(&db);
        return s;
    }
    // Runs the dialog as the card document does: its title, screen size and
    // print key, and the year file.
    int Run(const std::function<void(CardPrintSetupDialog&)>& action, CardPrintSetupDialog* out = nullptr)
    {
        CardPrintSetupDialog dialog;
        dialog.m_settings.m_printKey = 12;
        dialog.m_settings.m_title = QStringLiteral("资产卡片");
        dialog.m_settings.m_screenWidth = 640;
        dialog.m_settings.m_screenHeight = 480;
        dialog.m_pDatabase = &db;
        // Queued before DoModal, which does not return while the dialog is open. The action gets
        // the outer dialog instead of the QDialog passed in, so tests can use its own type; the
        // captured references stay valid because both objects outlive DoModal.
        ui.ExpectDialog(IDD_CARD_PRINT_SETUP, [&](QDialog&) { action(dialog); });
        const int result = dialog.DoModal();
        if (out) {
            // Only the settings are handed back; the dialog itself ends with this call.
            out->m_settings = dialog.m_settings;
        }
        return result;
    }
    template <class T>
    static T* Item(QDialog& d, int id)
    {
        // The cast gives null when the id names no control or one of another class, and the
        // callers use the result unchecked. An id must therefore be asked for with its right type.
        return qobject_cast<T*>(fw::FindControl(&d, id));
    }
    static void SetText(QDialog& d, int id, const QString& text) { Item<QLineEdit>(d, id)->setText(text); }
    static void SetPaper(QDialog& d, const QString& text)
    {
        // Writes free text instead of choosing an entry, so a test can enter a paper that is not
        // in the list, such as 400 x 2970. This has an effect only on an editable combo box.
        Item<QComboBox>(d, CardPrintSetupDialog::IDC_PAPER)->setEditText(text);
    }
    // click() returns after the handler has run, so a test can check the outcome on the next line.
    static void Save(QDialog& d) { Item<QAbstractButton>(d, CardPrintSetupDialog::IDC_SAVE)->click(); }

    lxtest::UiScript ui;
    CDaoDatabase db;
};

TEST_F(CardPrintSetupDialogTest, OpensOnTheCallersCardWithoutStoredSettings)
{
    Run([&](CardPrintSetupDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("列表视图打印页面设置"));
        EXPECT_EQ(Item<QLineEdit>(d, CardPrintSetupDialog::IDC_TITLE)->text(), QStringLiteral("资产卡片"));
        EXPECT_EQ(Item<QComboBox>(d, CardPrintSetupDialog::IDC_PAPER)->currentText(), QStringLiteral("2100 x 2970 A4纸"));
        EXPECT_EQ(Item<QComboBox>(d, CardPrintSetupDialog::IDC_PAPER)->count(), 8);
        EXPECT_TRUE(Item<QAbstractButton>(d, CardPrintSetupDialog::IDC_PORTRAIT)->isChecked());
        EXPECT_EQ(Item<QLineEdit>(d, CardPrintSetupDialog::IDC_RIGHT)->text(), QStringLiteral("200"));
        EXPECT_EQ(Item<QLineEdit>(d, CardPrintSetupDialog::IDC_SCREEN_WIDTH)->text(), QStringLiteral("640"));
        EXPECT_EQ(Item<QLineEdit>(d, CardPrintSetupDialog::IDC_SCREEN_HEIGHT)->text(), QStringLiteral("480"));
        bool note = false;
        for (QLabel* label : d.findChildren<QLabel*>()) {
            note = note || label->text() == QStringLiteral("注：纸张和纸边距的度量\n　　单位均为0.1毫米。");
        }
        EXPECT_TRUE(note);
        d.reject();
    });
    // The title and screen size given by the caller are not stored merely by opening the dialog
    // and cancelling it.
    EXPECT_TRUE(lxtest::ParamRows(&db, {}).isEmpty());
}

TEST_F(CardPrintSetupDialogTest, RefusalsKeepTheDialogOpenWithTheFocusOnTheField)
{
    const struct {
        QString paper;
        QString left;
        QString top;
        QString screenHeight;
        QString message;
        int focus;
    } cases[] = {
        {"A4纸", "200", "200", "480", "未录入有效的纸张宽度！", CardPrintSetupDialog::IDC_PAPER},
        {"400 x 2970", "200", "200", "480", "纸张太小！", CardPrintSetupDialog::IDC_PAPER},
        {"2100 x 499", "200", "200", "480", "纸张太小！", CardPrintSetupDialog::IDC_PAPER},
        {"2100 A4", "200", "200", "480", "纸张太小！", CardPrintSetupDialog::IDC_PAPER},  // no length: 0
        {"600 x 2970", "500", "200", "480", "纸张宽度无法与纸边距匹配！", CardPrintSetupDialog::IDC_LEFT},
        {"2100 x 600", "200", "500", "480", "纸张长度无法与纸边距匹配！", CardPrintSetupDialog::IDC_TOP},
        {"2100 x 2970", "200", "200", "49", "屏幕尺寸太小！", CardPrintSetupDialog::IDC_SCREEN_WIDTH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper.toStdString());
        EXPECT_EQ(Run([&](CardPrintSetupDialog& d) {
                      SetPaper(d, c.paper);
                      SetText(d, CardPrintSetupDialog::IDC_LEFT, c.left);
                      SetText(d, CardPrintSetupDialog::IDC_TOP, c.top);
                      SetText(d, CardPrintSetupDialog::IDC_SCREEN_HEIGHT, c.screenHeight);
                      // The answer is queued before the click, because the message box opens
                      // inside it and waits there.
                      ui.ExpectMessage(c.message, fw::IDOK);
                      Save(d);
                      EXPECT_EQ(ui.Transcript().back().icon, unsigned(fw::MB_ICONERROR));
                      EXPECT_TRUE(d.isVisible());
                      EXPECT_EQ(fw::ControlId(d.focusWidget()), c.focus);
                      // A refused save leaves the dialog open, so the action has to close it or
                      // DoModal would not return.
                      d.reject();
                  }),
                  fw::IDCANCEL);
    }
    EXPECT_TRUE(lxtest::ParamRows(&db, {}).isEmpty());
}

TEST_F(CardPrintSetupDialogTest, OkSavesTheCardSettingsWithThePaperAsListed)
{
    CardPrintSetupDialog result;
    EXPECT_EQ(Run(
                  [&](CardPrintSetupDialog& d) {
                      SetText(d, CardPrintSetupDialog::IDC_TITLE, QStringLiteral("固定资产卡片"));
                      SetPaper(d, QStringLiteral("1820 x 2570 B5纸"));
                      Item<QAbstractButton>(d, CardPrintSetupDialog::IDC_LANDSCAPE)->click();
                      SetText(d, CardPrintSetupDialog::IDC_BOTTOM, QStringLiteral("150"));
                      SetText(d, CardPrintSetupDialog::IDC_SCREEN_WIDTH, QStringLiteral("800"));
                      // Enter in a field moves on and never saves.
                      QWidget* width = Item<QLineEdit>(d, CardPrintSetupDialog::IDC_SCREEN_WIDTH);
                      width->setFocus();
                      uitest::PressEnter(width);
                      EXPECT_TRUE(d.isVisible());
                      EXPECT_EQ(fw::ControlId(d.focusWidget()), CardPrintSetupDialog::IDC_SCREEN_HEIGHT);
                      Save(d);
                  },
                  &result),
              fw::IDOK);
    // Each line is key, code and value. The margins still at 200 have no row; the bottom one is
    // code 23. Height 480 came from the caller and is stored although nobody typed it.
    EXPECT_EQ(lxtest::ParamLines(&db, lxtest::ParamsOf(9003)),
              (QStringList{"12|10|固定资产卡片", "12|23|150", "12|30|1820", "12|31|2570", "12|50|1", "12|60|800",
                           "12|61|480"}));
    // The record holds the page as printed, as a loaded one does.
    EXPECT_EQ(result.m_settings.m_paperWidth, 2570);
    EXPECT_EQ(result.m_settings.m_paperLength, 1820);
    EXPECT_EQ(Stored(), result.m_settings);

    // Opened again, it shows the paper as listed and landscape.
    Run([&](CardPrintSetupDialog& d) {
        EXPECT_EQ(Item<QComboBox>(d, CardPrintSetupDialog::IDC_PAPER)->currentText(), QStringLiteral("1820 x 2570 B5纸"));
        EXPECT_TRUE(Item<QAbstractButton>(d, CardPrintSetupDialog::IDC_LANDSCAPE)->isChecked());
        // Run again passes 资产卡片 as the title, yet the stored one is shown: on opening, the rows
        // win over the caller's values.
        EXPECT_EQ(Item<QLineEdit>(d, CardPrintSetupDialog::IDC_TITLE)->text(), QStringLiteral("固定资产卡片"));
        d.reject();
    });
}

// A title typed longer than its column is taken as typed and refused at
// 确认 with the limit; shortened, it is stored whole.
TEST_F(CardPrintSetupDialogTest, ATypedTitleLongerThanItsColumnIsRefusedWithTheLimit)
{
    // At two bytes a character this fills the 200 bytes exactly; one more 卡 makes the 202 named in
    // the refusal.
    const QString title = QString(100, QChar(0x5361));   // 卡…, 200 bytes
    EXPECT_EQ(Run([&](CardPrintSetupDialog& d) {
                  auto* field = Item<QLineEdit>(d, CardPrintSetupDialog::IDC_TITLE);
                  uitest::TypeOver(field, title + QStringLiteral("卡"));
                  // The field itself cuts nothing, so the user sees the whole text when the limit
                  // is told.
                  EXPECT_EQ(field->text(), title + QStringLiteral("卡"));
                  ui.ExpectMessage(QStringLiteral("标题太长：最多200个字节（一个汉字占两个），现在有202个！"), fw::IDOK);
                  Save(d);
                  EXPECT_TRUE(d.isVisible());
                  EXPECT_EQ(d.focusWidget(), field);
                  uitest::TypeOver(field, title);
                  // The second save happens in the same open dialog, and IDOK comes from this one.
                  Save(d);
              }),
              fw::IDOK);
    EXPECT_EQ(Stored().m_title, title);
}

TEST_F(CardPrintSetupDialogTest, FontButtonsOpenTheFontDialogOnTheirFont)
{
    Run([&](CardPrintSetupDialog& d) {
        for (int id : {CardPrintSetupDialog::IDC_TITLE_FONT, CardPrintSetupDialog::IDC_BODY_FONT}) {
            // The inner dialog's script is queued while the outer one is already running, just
            // before the click that opens it.
            ui.ExpectDialog(IDD_FONT_STYLE, [id](QDialog& font) {
                auto& dialog = static_cast<FontStyleDialog&>(font);
                // The two default faces differ, which tells whether a button opened the dialog on
                // its own font or on the other one.
                EXPECT_EQ(dialog.PreviewFont().lfFaceName,
                          id == CardPrintSetupDialog::IDC_TITLE_FONT ? QStringLiteral("黑体") : QStringLiteral("宋体"));
                font.reject();
            });
            Item<QAbstractButton>(d, id)->click();
        }
        d.reject();
    });
}

} // namespace
