#pragma once
// Keys, clicks and pictures for the dialog tests.
#include "platform/fw/App.h"
#include "platform/fw/ScriptedResponder.h"
#include "resources/ProgramResources.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QApplication>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace uitest {

// A key as the user presses it on the widget; unhandled keys travel up to
// the dialog as they do from the keyboard.
inline void PressKey(QWidget* target, int key, const QString& text = QString(),
                     Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

inline void PressEnter(QWidget* target)
{
    PressKey(target, Qt::Key_Return, QStringLiteral("\r"));
}

// Types the characters one by one.
inline void Type(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        PressKey(target, key, QString(c));
    }
}

// Typed at speed: the key that brings a message box up is the last the
// widget gets; the keys after it reach the box, not the widget.
inline void TypeUntilTold(QWidget* target, const QString& text, const fw::ScriptedResponder& ui)
{
    const qsizetype shown = ui.Transcript().size();
    for (QChar c : text) {
        if (ui.Transcript().size() > shown) {
            return;
        }
        Type(target, QString(c));
    }
}

// Ctrl+A in the field (a line or a box of several lines), then the text
// typed over what it held.
inline void TypeOver(QWidget* field, const QString& text)
{
    field->setFocus();
    PressKey(field, Qt::Key_A, QString(), Qt::ControlModifier);
    Type(field, text);
}

// A click of the left button near the end of the field's text, as the
// mouse gives it: the field takes the focus by the click.
inline void ClickNearEnd(QLineEdit* field)
{
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() - 4, field->height() / 2));
}

// A field typed longer than it takes: the text typed, the refusal it meets,
// and a text that fits.
struct TooLong {
    int field;
    QString typed;
    QString refusal;
    QString fits;
};

inline void RightClick(QWidget* target, const QPoint& local)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &event);
}

// The bytes of a bitmap file with the given header fields; the pixels are
// `fill` repeated over every row.
inline QByteArray MakeBmp(int width, int height, int bitCount, quint32 coloursUsed = 0, quint32 infoSize = 40,
                          char fill = '\x40')
{
    auto put16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](QByteArray& b, quint32 v) { put16(b, quint16(v & 0xFFFF)); put16(b, quint16(v >> 16)); };
    const int colours = bitCount <= 8 ? int(coloursUsed ? coloursUsed : 1u << bitCount) : 0;
    const int stride = (width * bitCount + 31) / 32 * 4;
    const quint32 offset = 14 + infoSize + 4 * colours;
    const quint32 size = offset + quint32(stride * height);
    QByteArray b;
    b.append("BM");
    put32(b, size);
    put32(b, 0);
    put32(b, offset);
    put32(b, infoSize);
    if (infoSize == 12) {
        put16(b, quint16(width));
        put16(b, quint16(height));
        put16(b, 1);
        put16(b, quint16(bitCount));
    } else {
        put32(b, quint32(width));
        put32(b, quint32(height));
        put16(b, 1);
        put16(b, quint16(bitCount));
        put32(b, 0);
        put32(b, quint32(stride * height));
        put32(b, 2835);
        put32(b, 2835);
        put32(b, coloursUsed);
        put32(b, 0);
        b.append(QByteArray(int(infoSize) - 40, '\0'));
    }
    for (int i = 0; i < colours; ++i) {
        put32(b, quint32(i * 0x010101) & 0xFFFFFF);
    }
    b.append(QByteArray(stride * height, fill));
    return b;
}

using lxtest::WriteFile;

// A picture saved as a 24-bit bitmap: left half red, right half blue.
inline QImage TwoColourPicture(int width = 40, int height = 20)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            image.setPixelColor(x, y, Qt::red);
        }
    }
    return image;
}

// Every test starts with the program's resources and a program file of
// its own in a private folder, so background pictures are its own.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        folder = lxtest::MakeTempDir(QStringLiteral("ui"));
        program = folder + QStringLiteral("/prog");
        fw::App::SetProgramPath(program);
    }
    void TearDown() override { fw::App::SetProgramPath(QString()); }

    QString folder;
    QString program;
};

} // namespace uitest
