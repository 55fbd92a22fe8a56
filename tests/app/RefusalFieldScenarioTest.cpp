// A refusal puts the caret in the field it names, its text selected, so
// that what the user types next replaces what was refused and nothing else:
// the item editor of 设置 › 子目 refusing a name longer than its column.
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"

#include <QLineEdit>
#include <QTest>

namespace {

using namespace firststeps;

// Characters as an input method commits them, one by one, to the field
// with the focus.
void TypeInto(QWidget& window, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(window.focusWidget(), &press);
    }
}

class RefusalField : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    RefusalField()
        : Scenario(QStringLiteral("拒绝位置单位"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }
};

// 设置 › 子目, group 8, A.新增: code 01 and a name of 21 Chinese characters
// (42 bytes, the column keeps 40) typed, Enter on to 确认. The refusal names
// 科目名称 and its limit; after it, the name is the field with the caret and
// its text selected, so the shorter name typed replaces it and the code
// stays 01; Enter stores 801 办公室.
TEST_P(RefusalField, TheItemEditorPutsTheCaretInTheNameItRefused)
{
    const QString tooLong(21, QChar(u'名'));
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")}, DimItemListDialog::IDD,
                     [&](QDialog& list, lxtest::UiScript& ui) {
                         ChooseGroup(list, 8);
                         ui.ExpectDialog(DimItemEditDialog::IDD, [&](QDialog& e) {
                             ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
                             auto* code = lxtest::Edit(e, DimItemEditDialog::IDC_CODE);
                             auto* name = lxtest::Edit(e, DimItemEditDialog::IDC_NAME);
                             TypeOver(code, QStringLiteral("01"));
                             QTest::keyClick(e.windowHandle(), Qt::Key_Return);
                             ASSERT_EQ(e.focusWidget(), name);
                             TypeInto(e, tooLong);
                             lxtest::UiScript refusal;
                             refusal.ExpectMessage(fw::IDOK);
                             for (int presses = 0; presses < 6 && refusal.Messages().isEmpty(); ++presses) {
                                 QTest::keyClick(e.windowHandle(), Qt::Key_Return);
                             }
                             ASSERT_EQ(refusal.Messages().size(), 1);
                             EXPECT_TRUE(refusal.Messages().first().contains(QStringLiteral("科目名称")));
                             EXPECT_TRUE(refusal.Messages().first().contains(QStringLiteral("最多40个字节")));
                             EXPECT_EQ(e.focusWidget(), name);
                             EXPECT_EQ(name->selectedText(), tooLong);
                             // Typing replaces the name, where the focus stands; the code stays.
                             TypeInto(e, QStringLiteral("办公室"));
                             EXPECT_EQ(name->text(), QStringLiteral("办公室"));
                             EXPECT_EQ(code->text(), QStringLiteral("01"));
                             for (int presses = 0; presses < 6 && e.isVisible(); ++presses) {
                                 QTest::keyClick(e.windowHandle(), Qt::Key_Return);
                             }
                             EXPECT_FALSE(e.isVisible());
                         });
                         // The next editor the list opens is left with Esc.
                         ui.ExpectDialog(DimItemEditDialog::IDD, [](QDialog& e) { QTest::keyClick(&e, Qt::Key_Escape); });
                         lxtest::Click(list, DimItemListDialog::IDC_NEW);
                     });
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA From PRG Where KNO Like '8*'")),
              QStringList{QStringLiteral("801|办公室")});
}

INSTANTIATE_TEST_SUITE_P(Configurations, RefusalField, ::testing::Values("qkd", "gkd"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class RefusedNameSelected : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    RefusedNameSelected()
        : Scenario(QStringLiteral("拒绝名称选中"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }
};

// The item editor as qkd's 设置 › 子目 (group 8) and tvd's 设置 › 多维子目核算
// › 多维子目 open it: a name of 21 Chinese characters typed, 确认. On screen
// the message box takes the activation from the editor while it shows and
// gives it back after the refusal has placed the caret: here a window stands
// for the box. After "科目名称 ：…不合适！最多40个字节…" and its 确定, the
// name holds the caret with its whole text selected, so the shorter name
// typed replaces it; 确认 stores it.
TEST_P(RefusedNameSelected, TheRefusedNameHoldsTheCaretWithItsTextSelected)
{
    const bool ledger = QString::fromLatin1(GetParam()) == u"tvd";
    const QStringList path = ledger ? QStringList{QStringLiteral("设置(&S)"), QStringLiteral("多维子目核算"),
                                                  QStringLiteral("多维子目 ...")}
                                    : QStringList{QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")};
    const QString tooLong(21, QChar(u'名'));
    InSettingsDialog(1, path, DimItemListDialog::IDD, [&](QDialog& list, lxtest::UiScript& ui) {
        if (!ledger) {
            ChooseGroup(list, 8);
        }
        ui.ExpectDialog(DimItemEditDialog::IDD, [&](QDialog& e) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
            auto* name = lxtest::Edit(e, DimItemEditDialog::IDC_NAME);
            if (!ledger) {
                TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_CODE), QStringLiteral("01"));
            }
            TypeOver(name, tooLong);
            ASSERT_EQ(e.focusWidget(), name);
            QWidget box;
            box.resize(200, 100);
            {
                lxtest::UiScript refusal;
                refusal.ExpectMessage(QStringLiteral("科目名称 ：“%1”不合适！最多40个字节（一个汉字占两个），现在有42个。")
                                          .arg(tooLong),
                                      fw::IDOK);
                refusal.WhileMessageShows([&](const QString&) {
                    box.show();
                    box.activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
                });
                lxtest::Click(e, fw::IDOK);
                EXPECT_TRUE(refusal.Done()) << refusal.Messages().join(QLatin1Char('\n')).toStdString();
            }
            box.hide();
            e.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
            EXPECT_EQ(e.focusWidget(), name);
            EXPECT_EQ(name->selectedText(), tooLong);
            TypeInto(e, QStringLiteral("办公室"));
            EXPECT_EQ(name->text(), QStringLiteral("办公室"));
            lxtest::Click(e, fw::IDOK);
            EXPECT_FALSE(e.isVisible());
        });
        ui.ExpectDialog(DimItemEditDialog::IDD, [](QDialog& e) { QTest::keyClick(&e, Qt::Key_Escape); });
        lxtest::Click(list, DimItemListDialog::IDC_NEW);
    });
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select NA From PRG Where NA='办公室'")),
              QStringList{QStringLiteral("办公室")});
}

INSTANTIATE_TEST_SUITE_P(Configurations, RefusedNameSelected, ::testing::Values("qkd", "tvd"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
