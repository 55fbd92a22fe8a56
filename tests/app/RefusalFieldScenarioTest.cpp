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

} // namespace
