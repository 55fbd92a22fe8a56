/*
 * Checks two holders of Windows bitmaps, using files and byte blocks made by the test helpers.
 * CDibPicture reads from a path or an open device and then answers for size, depth, palette and
 * painting; a failed load leaves it empty. CDib keeps the file's bytes as one block, which Store
 * writes out again, and leaves the text of a failure in Message() for its caller to show. It gives
 * an image through SelectAsBitmap, which can be null even after ReadFile succeeded. Expected
 * message boxes must be scripted before the call that raises them.
 */
#include "ui/CDib.h"
#include "ui/CDibPicture.h"

#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/UserMessageBox.h"

#include <QBuffer>
#include <QPainter>

namespace {

using BitmapTest = uitest::UiTest;

// As the main window's background does: a failure's message is shown.
bool ReadShown(CDib& dib, const QString& path)
{
    const bool read = dib.ReadFile(path);
    if (!read) {
        ShowUserMessage(dib.Message());
    }
    return read;
}

TEST_F(BitmapTest, TwentyFourBitPictureLoadsWithoutPalette)
{
    const QString path = folder + QStringLiteral("/p24.bmp");
    ASSERT_TRUE(uitest::TwoColourPicture(40, 20).save(path, "BMP"));
    CDibPicture picture;
    ASSERT_TRUE(picture.LoadFile(path));
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.Height(), 20);
    EXPECT_EQ(picture.BitCount(), 24);
    // At 24 bits each pixel holds its own colour, so no palette entries are counted.
    EXPECT_EQ(picture.PaletteSize(), 0);
}

TEST_F(BitmapTest, PaletteSizeFollowsColoursUsedOrTheBitCount)
{
    // With no colours-used value the palette has 2 to the power of the bit count: 256 for 8 bits,
    // 16 for 4, 2 for 1. A value in the header wins, so 8 bits with 16 used gives 16.
    const struct {
        int bits;
        quint32 used;
        int expected;
    } cases[] = {{8, 0, 256}, {8, 16, 16}, {4, 0, 16}, {1, 0, 2}};
    for (const auto& c : cases) {
        QByteArray bytes = uitest::MakeBmp(8, 4, c.bits, c.used);
        // The buffer works on `bytes` without owning it, so the array is declared first and
        // outlives it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CDibPicture picture;
        ASSERT_TRUE(picture.Read(buffer)) << c.bits << " " << c.used;
        EXPECT_EQ(picture.PaletteSize(), c.expected) << c.bits << " " << c.used;
    }
}

TEST_F(BitmapTest, PictureReadsFromTheCurrentPositionOfTheFile)
{
    QByteArray bytes = QByteArray("prefix") + uitest::MakeBmp(8, 4, 24);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The six bytes of "prefix" are skipped, which puts the device on the bitmap's first byte. A
    // reader that went back to position 0 would meet "pr" instead of the BM mark and fail.
    buffer.seek(6);
    CDibPicture picture;
    EXPECT_TRUE(picture.Read(buffer));
}

TEST_F(BitmapTest, OnlyTheFortyByteHeaderIsRead)
{
    // One size is below 40 and two are above, so a check for a minimum size would not be enough to
    // refuse them all.
    for (quint32 infoSize : {12u, 108u, 124u}) {
        QByteArray bytes = uitest::MakeBmp(8, 4, 24, 0, infoSize);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CDibPicture picture;
        EXPECT_FALSE(picture.Read(buffer)) << infoSize;
        EXPECT_TRUE(picture.IsEmpty());
    }
}

TEST_F(BitmapTest, FailedLoadLeavesThePictureEmpty)
{
    const QString good = folder + QStringLiteral("/good.bmp");
    ASSERT_TRUE(uitest::TwoColourPicture().save(good, "BMP"));
    CDibPicture picture;
    ASSERT_TRUE(picture.LoadFile(good));
    EXPECT_FALSE(picture.LoadFile(folder + QStringLiteral("/none.bmp")));
    // The full bitmap needs 54 header bytes and 64 * 192 = 12288 pixel bytes. Cut to 200 bytes, it
    // keeps valid headers but lacks most of its pixels.
    uitest::WriteFile(folder + QStringLiteral("/short.bmp"), uitest::MakeBmp(64, 64, 24).left(200));
    // The good picture is loaded again so that the final emptiness comes from the short file and
    // is not left over from the missing one.
    ASSERT_TRUE(picture.LoadFile(good));
    EXPECT_FALSE(picture.LoadFile(folder + QStringLiteral("/short.bmp")));
    EXPECT_TRUE(picture.IsEmpty());
}

TEST_F(BitmapTest, PaintCopiesTheSourceUprightAndStretchPaintScales)
{
    const QString path = folder + QStringLiteral("/p.bmp");
    QImage source = uitest::TwoColourPicture(4, 2);
    // Bitmap rows are usually stored bottom up. The single green pixel shows a flipped picture at
    // once, because it would then appear in the lower row.
    source.setPixelColor(0, 0, Qt::green);   // top-left corner
    ASSERT_TRUE(source.save(path, "BMP"));
    CDibPicture picture;
    ASSERT_TRUE(picture.LoadFile(path));

    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the canvas before pixels
        // are read.
        QPainter dc(&canvas);
        picture.Paint(dc, QRect(1, 1, 4, 2), QRect(0, 0, 4, 2));
    }
    // The target starts at (1, 1), so canvas (1, 2) is source (0, 1), red, and canvas (4, 2) is
    // source (3, 1), blue. Column 5 is the first outside the target and must stay white.
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(4, 2), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(5, 1), QColor(Qt::white));

    canvas.fill(Qt::white);
    {
        QPainter dc(&canvas);
        // Stretching 4 by 2 to 20 by 20 makes each source pixel 5 wide and 10 high. Canvas (6, 15)
        // therefore falls in source (1, 1), red, and (19, 19) in source (3, 1), blue.
        picture.StretchPaint(dc, 0, 0, 20, 20);
    }
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(19, 19), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(6, 15), QColor(Qt::red));
}

TEST_F(BitmapTest, SavedPictureReadsBack)
{
    const QString path = folder + QStringLiteral("/in.bmp");
    // The odd width matters: 9 pixels of 24 bits are 27 bytes, and bitmap rows are padded to
    // multiples of four, so an error in the padding would shift the rows.
    ASSERT_TRUE(uitest::TwoColourPicture(9, 5).save(path, "BMP"));
    CDibPicture picture;
    ASSERT_TRUE(picture.LoadFile(path));
    const QString copy = folder + QStringLiteral("/out.bmp");
    ASSERT_TRUE(picture.SaveFile(copy));
    CDibPicture again;
    ASSERT_TRUE(again.LoadFile(copy));
    // Both images are brought to one format first, as QImage compares unequal when the formats
    // differ.
    EXPECT_EQ(again.Image().convertToFormat(QImage::Format_RGB32),
              picture.Image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(BitmapTest, WholeFileHolderRefusesWhatIsNotABitmapWithItsMessage)
{
    lxtest::UiScript ui;
    const QString notBmp = folder + QStringLiteral("/x.bmp");
    uitest::WriteFile(notBmp, "GIF89a....");
    // The text begins with GIF's mark, so the file opens but its content is refused; the missing
    // file further down gives the other message.
    ui.ExpectMessage(QStringLiteral("不是有效的位图文件！"), fw::IDOK);
    CDib dib;
    EXPECT_FALSE(ReadShown(dib, notBmp));
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.BitCount(), 0);

    ui.ExpectMessage(QStringLiteral("打开文档失败。"), fw::IDOK);
    EXPECT_FALSE(ReadShown(dib, folder + QStringLiteral("/missing.bmp")));
}

TEST_F(BitmapTest, WholeFileHolderHandsItsFailuresToTheCaller)
{
    // Nothing is scripted here, and the transcript must stay empty: CDib only records its
    // failures, and showing them is left to callers such as ReadShown.
    lxtest::UiScript ui;
    const QString notBmp = folder + QStringLiteral("/y.bmp");
    uitest::WriteFile(notBmp, "GIF89a....");
    CDib dib;
    EXPECT_FALSE(dib.ReadFile(notBmp));
    EXPECT_EQ(dib.Message().text, QStringLiteral("不是有效的位图文件！"));
    EXPECT_EQ(dib.Message().style, unsigned(fw::MB_OK));
    EXPECT_FALSE(dib.ReadFile(folder + QStringLiteral("/missing.bmp")));
    EXPECT_EQ(dib.Message().text, QStringLiteral("打开文档失败。"));
    // This buffer is never opened, so Store cannot write to it; the failure arrives through the
    // same Message() and replaces the earlier text.
    QBuffer closed;
    EXPECT_FALSE(dib.Store(closed));
    EXPECT_EQ(dib.Message().text, QStringLiteral("写位图文件时出现错误！"));
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

TEST_F(BitmapTest, WholeFileHolderGivesAnImageForTiling)
{
    CDib dib;
    // The size starts at 5 by 5 so that the reset to 0 by 0 for an empty holder can be seen.
    QSize size(5, 5);
    EXPECT_TRUE(dib.SelectAsBitmap(size).isNull());
    EXPECT_EQ(size, QSize(0, 0));

    const QString path = folder + QStringLiteral("/tile.bmp");
    ASSERT_TRUE(uitest::TwoColourPicture(6, 3).save(path, "BMP"));
    ASSERT_TRUE(dib.ReadFile(path));
    EXPECT_EQ(dib.BitCount(), 24);
    const QImage image = dib.SelectAsBitmap(size);
    EXPECT_EQ(size, QSize(6, 3));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(dib.Store(out));
    // Store writes the held block byte for byte; nothing is encoded anew.
    EXPECT_EQ(out.data(), dib.Block());

    // A file that is a bitmap by its first bytes only loads but gives no image.
    uitest::WriteFile(path, uitest::MakeBmp(64, 64, 24).left(100));
    ASSERT_TRUE(dib.ReadFile(path));
    EXPECT_TRUE(dib.SelectAsBitmap(size).isNull());
    EXPECT_EQ(size, QSize(0, 0));
}

TEST_F(BitmapTest, TwoColoursOfAOneBitPicture)
{
    const QString path = folder + QStringLiteral("/mono.bmp");
    // The pixel byte 0F is 00001111 in binary, so in each row the four left pixels use colour 0
    // and the four right ones colour 1.
    uitest::WriteFile(path, uitest::MakeBmp(8, 2, 1, 0, 40, '\x0F'));
    CDib dib;
    ASSERT_TRUE(dib.ReadFile(path));
    QColor c0;
    QColor c1;
    ASSERT_TRUE(dib.GetTwoColours(c0, c1));
    EXPECT_EQ(c0, QColor(0, 0, 0));
    EXPECT_EQ(c1, QColor(1, 1, 1));
    ASSERT_TRUE(dib.SetTwoColours(QColor(10, 20, 30), QColor(200, 210, 220)));
    ASSERT_TRUE(dib.GetTwoColours(c0, c1));
    EXPECT_EQ(c1, QColor(200, 210, 220));
    // For tiling the picture comes out black and white whatever its colours.
    QSize size;
    const QImage image = dib.SelectAsBitmap(size);
    // Pixel 0 uses entry 0 and pixel 7 entry 1. They come out pure black and white although the
    // entries were just set to (10, 20, 30) and (200, 210, 220).
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(7, 0), QColor(Qt::white));

    const QString colour = folder + QStringLiteral("/colour.bmp");
    ASSERT_TRUE(uitest::TwoColourPicture().save(colour, "BMP"));
    ASSERT_TRUE(dib.ReadFile(colour));
    // The two-colour calls work only on one-bit pictures; for this one both reading and setting
    // are refused.
    EXPECT_FALSE(dib.SetTwoColours(Qt::red, Qt::blue));
    EXPECT_FALSE(dib.GetTwoColours(c0, c1));
}

} // namespace
