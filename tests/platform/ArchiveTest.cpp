/*
 * Checks the byte format an Archive writes and reads back: little-endian numbers, length-prefixed
 * strings and counts filled in later. Stored runs a writing callback against a memory buffer and
 * returns the bytes, which are compared with hex dumps. Several tests then hand such bytes to a
 * second Archive in Load mode, which must return the same values or throw ArchiveException when
 * the input runs out.
 */
#include "platform/Archive.h"
#include "tests/common/TestFiles.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray Stored(const std::function<void(Archive&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        Archive ar(&buffer, Archive::Store, 64);
        write(ar);
        ar.Flush();
    }
    return buffer.data();
}

using lxtest::Hex;

TEST(Archive, NumbersAreLittleEndian)
{
    const QByteArray bytes = Stored([](Archive& ar) {
        ar.WriteInt32(18);
        ar.WriteInt32(-2);
        ar.WriteDouble(1.5);
    });
    // 18 is 0x12 and comes first in its four bytes; -2 is fffffffe in two's complement; 1.5 is
    // 3ff8000000000000, so its f8 3f ends up last.
    EXPECT_EQ(bytes, Hex("12000000" "feffffff" "000000000000f83f"));

    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    Archive ar(&in, Archive::Load);
    EXPECT_EQ(ar.ReadInt32(), 18);
    EXPECT_EQ(ar.ReadInt32(), -2);
    EXPECT_EQ(ar.ReadDouble(), 1.5);
    // The three reads used up all 16 bytes (4 + 4 + 8), so a fourth one has to throw rather than
    // return a number.
    EXPECT_THROW(ar.ReadInt32(), ArchiveException);
}

TEST(Archive, StringPrefixesGrowWithTheLength)
{
    struct Case {
        int length;
        QByteArray prefix;
    };
    // One byte holds lengths up to 254; from 255 on, ff announces a two-byte length. 0xFFFE cannot
    // use that form, because ff fe ff is the mark of the wide form, so ff ffff and a four-byte
    // length follow: 70000 is 0x11170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, Hex("00")},
        {254, Hex("fe")},
        {255, Hex("ffff00")},
        {0xFFFD, Hex("fffdff")},
        {0xFFFE, Hex("ffffffFEFF0000")},
        {70000, Hex("ffffff70110100")},
    };
    for (const Case& c : cases) {
        const QString text(c.length, QLatin1Char('a'));
        const QByteArray bytes = Stored([&](Archive& ar) { ar.WriteString(text); });
        EXPECT_EQ(bytes.left(c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;

        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        Archive ar(&in, Archive::Load, 64);
        ArchiveString stored;
        ar.ReadString(stored);
        EXPECT_EQ(stored.prefixBytes, c.prefix.size()) << c.length;
        EXPECT_EQ(ar.Decode(stored), text) << c.length;
    }
}

TEST(Archive, TextsAreGbkAndWhatGbkLacksGoesInTheWideForm)
{
    // 单 is B5 A5 in GBK.
    EXPECT_EQ(Stored([](Archive& ar) { ar.WriteString(QStringLiteral("单'a")); }), Hex("04b5a52761"));
    EXPECT_EQ(Stored([](Archive& ar) { ar.WriteStringUtf8(QStringLiteral("单'a").toUtf8()); }), Hex("04b5a52761"));

    // U+20000 has no GBK code: FF FE FF, a length of two UTF-16 units, the units.
    const QString rare = QString::fromUcs4(U"x\U00020000");
    const QByteArray wide = Stored([&](Archive& ar) { ar.WriteString(rare); });
    // The length byte 03 counts x and both surrogates of U+20000, d840 and dc00, each stored low
    // byte first.
    EXPECT_EQ(wide, Hex("fffeff03" "7800" "40d800dc"));
    // One such text leaves the next ones in GBK.
    EXPECT_EQ(Stored([&](Archive& ar) {
                  ar.WriteString(rare);
                  ar.WriteString(QStringLiteral("单'a") + QChar(0xFEFF));
                  ar.WriteString(QStringLiteral("单'a"));
              }),
              wide + Hex("fffeff04" "5553" "2700" "6100" "fffe") + Hex("04b5a52761"));

    QBuffer in;
    in.setData(wide + Hex("03b5a561"));
    in.open(QIODevice::ReadOnly);
    Archive ar(&in, Archive::Load);
    EXPECT_EQ(ar.ReadString(), rare);
    EXPECT_EQ(ar.ReadString(), QStringLiteral("单a"));
}

TEST(Archive, CutShortAndOverlongInputThrowsAtTheEnd)
{
    const QByteArray cases[] = {
        Hex(""),              // nothing at all
        Hex("05616263"),      // five bytes announced, three there
        Hex("ff"),            // a prefix cut inside
        Hex("ffffffffffff7f"),// two gigabytes announced: fails without reserving them
        Hex("ffffffffffffff"),// a length of the 64-bit form
    };
    for (const QByteArray& bytes : cases) {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        Archive ar(&in, Archive::Load);
        EXPECT_THROW(ar.ReadString(), ArchiveException) << bytes.toHex().constData();
    }
}

TEST(Archive, ACountWrittenEarlierIsPatchedInTheBufferOrOnTheDevice)
{
    for (int buffer : {64, 4096}) {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        {
            Archive ar(&out, Archive::Store, buffer);
            ar.WriteInt32(7);
            // The count's place is taken before its placeholder is written, here 4, just after the
            // first number.
            const qint64 at = ar.Position();
            ar.WriteInt32(0);
            for (int i = 0; i < 100; ++i) {
                ar.WriteInt32(i);
            }
            // 101 more numbers follow the first, 408 bytes so far: beyond a buffer of 64 but well
            // within 4096.
            ar.PatchInt32(at, 100);
            // Writing must go on at the end after the patch, not behind the patched count.
            ar.WriteInt32(-1);
            ar.Flush();
        }
        const QByteArray bytes = out.data();
        ASSERT_EQ(bytes.size(), 4 * 103);
        EXPECT_EQ(bytes.mid(4, 4), Hex("64000000")) << buffer;
        EXPECT_EQ(bytes.right(4), Hex("ffffffff")) << buffer;
    }
}

} // namespace
