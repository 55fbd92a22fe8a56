// Amounts beyond what a stored amount keeps to the cent, pasted or loaded
// from a text file into a form's money column: refused with the system's
// message naming the bound, while what fits goes in.
#include "core/NumberFormat.h"
#include "forms/CThirdView.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/forms/MemoryGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

using Sheet = formtest::MemoryGrid<CThirdView>;

// Beyond the bound in either sign; the tests also paste it with a minus in front.
const QString kTooLarge = QStringLiteral("99999999999999.99");

class AmountPaste : public formtest::ClipboardGridTest {
protected:
    // Sends the real key press, so the shortcut is covered as well as the paste command. sendEvent
    // returns only after the view has handled the key.
    static void CtrlV(Sheet& view)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(&view, &press);
    }
};

TEST_F(AmountPaste, OneAmountPastedIntoACellIsRefusedWithTheBound)
{
    Sheet view(formtest::Rows({"甲|"}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
    QGuiApplication::clipboard()->setText(kTooLarge);
    lxtest::UiScript ui;
    // Set up before the paste, because the message comes up while the key press is still being
    // handled.
    ui.ExpectMessage(AmountRangeMessage(), fw::IDOK);
    CtrlV(view);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(view.cells[0][1], QString());

    // The largest amount that keeps its cents goes in.
    QGuiApplication::clipboard()->setText(QStringLiteral("-70368744177663.99"));
    // Negative on purpose: the bound applies to the size of the amount, whatever its sign.
    fw::ExecuteCommand(&view, fw::ID_EDIT_PASTE);
    EXPECT_EQ(view.cells[0][1], QStringLiteral("-70368744177663.99"));
}

TEST_F(AmountPaste, ABlockPasteTakesWhatFitsAndNamesTheBoundOnce)
{
    Sheet view(formtest::Rows({"a|1", "b|2", "c|3"}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    // Two of the three lines exceed the bound, one of them below zero, yet one message must cover
    // both. The newline at the end adds no fourth row.
    QGuiApplication::clipboard()->setText(QStringLiteral("甲\t") + kTooLarge + QStringLiteral("\n乙\t5\n丙\t-") +
                                          kTooLarge + QStringLiteral("\n"));
    lxtest::UiScript ui;
    // Only the button is given here; the text is checked afterwards with contains, as the message
    // may say more than the bound.
    ui.ExpectMessage(fw::IDOK);
    fw::ExecuteCommand(&view, fw::ID_EDIT_PASTE);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].contains(AmountRangeMessage())) << ui.Messages()[0].toStdString();
    // Whole rows go in above the current one; the amounts beyond the bound stay out.
    EXPECT_EQ(view.Column(0), QStringLiteral("甲|乙|丙|a|b|c"));
    // A refused amount leaves its cell empty but its row still goes in: blank for 甲, 5 for 乙,
    // blank for 丙, then the old 1, 2, 3.
    EXPECT_EQ(view.Column(1), QStringLiteral("|5||1|2|3"));
}

TEST_F(AmountPaste, OneValueFilledIntoSelectedCellsNamesTheBound)
{
    Sheet view(formtest::Rows({"a|1", "b|2"}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    // Selects the amount column in both rows; the refusal must leave each old value in place.
    view.Select(0, 1, 1, 1);
    formtest::PasteRefused(view, kTooLarge, ID_PASTE_IN_CELLS, AmountRangeMessage());
    EXPECT_EQ(view.Column(1), QStringLiteral("1|2"));
}

TEST_F(AmountPaste, ATextFileLoadedIntoTheFormNamesTheLinesOfAmountsBeyondTheBound)
{
    Sheet view(formtest::Rows({""}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    const QStringList messages =
        formtest::LoadTextRows(view, QStringLiteral("amount-import"), QStringLiteral("甲\t10\n乙\t%1\n丙\t20\n").arg(kTooLarge));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("第 2 行：") + AmountRangeMessage())) << messages[0].toStdString();
    // Compares the first three rows only, since the form began with a blank row of its own.
    EXPECT_EQ(view.Column(1).section(QLatin1Char('|'), 0, 2), QStringLiteral("10||20"));
}

} // namespace
