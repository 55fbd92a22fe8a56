// A value too large for a grid cell's column, typed, pasted or loaded from a
// text file, is refused with the width the column takes, never cut to it and
// never dropped without a word; what fits goes in.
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
// the column's bytes, the cell goes back to what it held when entered, the
// keys typed while the message stood are not taken; Backspace is the user
// back, and what fits is typed.
TEST_F(CellSizeRefusal, ATextTypedBeyondItsColumnIsRefusedWithItsBytesAndTheCellGoesBack)
{
    Sheet view(formtest::Rows({"甲|1"}), {"STRING", "AMOUNT"});
    formtest::OpenForEditing(view);
    view.SetCurrentCell(0, 0, 2, QStringLiteral("TEXT"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("第1栏太长：最多40个字节（一个汉字占两个），现在有42个！"), fw::IDOK);
    Type(view, QString(20, QChar(0x529E)) + QStringLiteral("abc"));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(view.cells[0][0], QStringLiteral("甲"));
    view.Key(Qt::Key_Backspace);
    Type(view, QString(19, QChar(0x529E)));
    EXPECT_EQ(view.cells[0][0], QString(19, QChar(0x529E)));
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
