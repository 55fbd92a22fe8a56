// A value too large for a grid cell's column, typed, pasted or loaded from a
// text file, is refused with the width the column takes, never cut to it and
// never dropped without a word; what fits goes in.
#include "core/NumberFormat.h"
#include "forms/CThirdView.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/forms/MemoryGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

using Sheet = formtest::MemoryGrid<CThirdView>;

// 21 characters of two bytes: one more than the text column's 40 bytes.
const QString kTooLong = QString(21, QChar(0x529E));
const QString kTooLongRefusal = QStringLiteral("第1栏太长：最多40个字节（一个汉字占两个），现在有42个！");

class CellSizeRefusal : public formtest::ClipboardGridTest {
protected:
    static void Type(Sheet& view, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&view, &press);
        }
    }
};

// Typed key by key: the key that makes the text too long is refused with
// the column's bytes, and what was typed before it stays in the cell with
// the caret after it, not selected, so that nothing typed has to be typed
// again; after the message, the keys typed go into the cell where the caret
// stands.
TEST_F(CellSizeRefusal, ATextTypedBeyondItsColumnIsRefusedWithItsBytesAndWhatWasTypedStays)
{
    Sheet view(formtest::Rows({"甲|1"}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    view.SetCurrentCell(0, 0, 2, QStringLiteral("TEXT"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("第1栏太长：最多40个字节（一个汉字占两个），现在有42个！"), fw::IDOK);
        uitest::TypeUntilTold(&view, QString(20, QChar(0x529E)) + QStringLiteral("abc"), ui);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(view.cells[0][0], QStringLiteral("甲") + QString(19, QChar(0x529E)));
    EXPECT_EQ(view.Cursor().nCaretPos(), 40);
    for (int i = 0; i < 2; ++i) {
        view.Key(Qt::Key_Backspace);
    }
    Type(view, QStringLiteral("abc"));
    EXPECT_EQ(view.cells[0][0], QStringLiteral("甲") + QString(17, QChar(0x529E)) + QStringLiteral("abc"));
}

// The cell's whole text selected (Home, Shift+End), then a value it cannot
// hold pasted or typed over it: the refusal is told once, with its words,
// and the cell keeps its text, selected as it was; a key the column's type
// does not take leaves it too. What fits replaces the selection.
TEST_F(CellSizeRefusal, AValueRefusedOverASelectionLeavesTheCellAsItWas)
{
    const QString fortyOne = QString(39, QLatin1Char('a')) + QStringLiteral("办");
    const struct {
        int column;
        const char* held;
        QString value;
        bool pasted;
        QString refusal;  // empty: refused without a word
    } cases[] = {
        {0, "甲", fortyOne, true, QStringLiteral("第1栏太长：最多40个字节（一个汉字占两个），现在有41个！")},
        {1, "5", QStringLiteral("123456789012345"), true, AmountRangeMessage()},
        {1, "5", QStringLiteral("1.234"), true, QStringLiteral("第2栏超出范围：整数最多14位，小数最多2位，现在是“1.234”！")},
        {0, "甲", QString(21, QChar(0x529E)), false, QStringLiteral("第1栏太长：最多40个字节（一个汉字占两个），现在有42个！")},
        {1, "5", QStringLiteral("a"), false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        Sheet view(formtest::Rows({"甲|5"}), {"STRING", "AMOUNT"});
        formtest::OpenForEditing(view);
        view.setFocus();
        view.SetCurrentCell(0, c.column, 0, QStringLiteral("TEXT"));
        view.Key(Qt::Key_Home);
        view.Key(Qt::Key_End, Qt::ShiftModifier);
        ASSERT_EQ(view.Cursor().SelEnd() - view.Cursor().SelStart(), c.column == 0 ? 2 : 1);
        lxtest::UiScript ui;
        if (!c.refusal.isEmpty()) {
            ui.ExpectMessage(c.refusal, fw::IDOK);
        }
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(c.value);
            view.Key(Qt::Key_V, Qt::ControlModifier);
        } else {
            // As an input method commits it: all at once.
            QInputMethodEvent commit;
            commit.setCommitString(c.value);
            QCoreApplication::sendEvent(&view, &commit);
        }
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(view.cells[0][c.column], QString::fromUtf8(c.held));
    }
    // What fits replaces the selected text.
    Sheet view(formtest::Rows({"甲|5"}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    view.setFocus();
    view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
    view.Key(Qt::Key_Home);
    view.Key(Qt::Key_End, Qt::ShiftModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("1.23"));
    view.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.cells[0][1], QStringLiteral("1.23"));
}

// One value pasted into the current cell, a block of rows pasted, and one
// value put into every selected cell: the value too long stays out and is
// named once; the others go in.
TEST_F(CellSizeRefusal, APastedTextTooLongIsRefusedWithItsBytes)
{
    {
        Sheet view(formtest::Rows({"甲|"}), {"STRING", "AMOUNT"});
        formtest::OpenForEditing(view);
        view.SetCurrentCell(0, 0, 2, QStringLiteral("TEXT"));
        formtest::PasteRefused(view, QString(20, QChar(0x529E)), fw::ID_EDIT_PASTE, kTooLongRefusal);
        EXPECT_EQ(view.cells[0][0], QStringLiteral("甲"));
    }
    {
        Sheet view(formtest::Rows({"a|1", "b|2"}), {"STRING", "AMOUNT"});
        formtest::OpenForEditing(view);
        view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
        QGuiApplication::clipboard()->setText(kTooLong + QStringLiteral("\t3\n乙\t4\n"));
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        fw::ExecuteCommand(&view, fw::ID_EDIT_PASTE);
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages()[0].contains(kTooLongRefusal)) << ui.Messages()[0].toStdString();
        EXPECT_EQ(view.Column(0), QStringLiteral("|乙|a|b"));
        EXPECT_EQ(view.Column(1), QStringLiteral("3|4|1|2"));
    }
    {
        Sheet view(formtest::Rows({"a|1", "b|2"}), {"STRING", "AMOUNT"});
        formtest::OpenForEditing(view);
        view.Select(0, 0, 1, 0);
        formtest::PasteRefused(view, kTooLong, ID_PASTE_IN_CELLS, kTooLongRefusal);
        EXPECT_EQ(view.Column(0), QStringLiteral("a|b"));
    }
}

// A sheet whose second row takes four bytes in its text column.
class NarrowRowSheet : public Sheet {
public:
    using Sheet::Sheet;
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override
    {
        Sheet::GetCell(row, col, area, text, type, limit1, limit2, forEditing);
        if (area == u"TEXT" && row == 1 && col == 0) {
            limit1 = 4;
        }
    }
};

// 将此单元格内容在整栏粘贴 (Ctrl+L): the row that cannot hold the value is
// told once with its bytes and keeps its text; the others take it.
TEST_F(CellSizeRefusal, AColumnFilledWithAValueACellCannotHoldTellsItAndLeavesTheCell)
{
    NarrowRowSheet view(formtest::Rows({"甲乙丙|1", "a|2", "b|3"}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    view.setFocus();
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("第1栏太长：最多4个字节（一个汉字占两个），现在有6个！"), fw::IDOK);
    view.Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(view.Column(0), QStringLiteral("甲乙丙|a|甲乙丙"));
}

// A text file's line whose text is too long for its column is named with
// the column's bytes; the lines that fit go in.
TEST_F(CellSizeRefusal, ATextFileLineTooLongForItsColumnIsNamedWithItsBytes)
{
    Sheet view(formtest::Rows({""}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    const QStringList messages =
        formtest::LoadTextRows(view, QStringLiteral("width-import"), QStringLiteral("甲\t10\n%1\t15\n丙\t20\n").arg(kTooLong));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("第 2 行：") + kTooLongRefusal)) << messages[0].toStdString();
    EXPECT_EQ(view.Column(0).section(QLatin1Char('|'), 0, 2), QStringLiteral("甲||丙"));
}

} // namespace
