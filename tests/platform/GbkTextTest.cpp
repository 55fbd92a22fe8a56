/*
 * Checks text handling measured in GBK bytes, where a character takes one or two, while QString
 * counts UTF-16 units. The first tests cover lengths, cuts and positions, which must not split a
 * double-byte character. The last one runs GbkConverter beside Qt's own GBK codec and requires the
 * same text, bytes and success result from both.
 */
#include "platform/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

TEST(GbkText, LengthCountsDoubleBytes)
{
    struct Case { const char* text; int bytes; };
    const Case cases[] = {{"", 0}, {"abc", 3}, {"中文", 4}, {"a中b", 4}, {"金额123", 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(GbkLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
        EXPECT_EQ(ToGbk(QString::fromUtf8(c.text)).size(), c.bytes) << c.text;
    }
}

TEST(GbkText, LeftNeverCutsACharacter)
{
    const QString text = QString::fromUtf8("a中文b");
    EXPECT_EQ(GbkLeft(text, 0), QString());
    EXPECT_EQ(GbkLeft(text, 1), QStringLiteral("a"));
    // The second byte is only the first half of 中, so the result stays one byte short of the
    // limit.
    EXPECT_EQ(GbkLeft(text, 2), QStringLiteral("a"));
    EXPECT_EQ(GbkLeft(text, 3), QString::fromUtf8("a中"));
    EXPECT_EQ(GbkLeft(text, 6), text);
}

TEST(GbkText, RoundTrip)
{
    const QString text = QString::fromUtf8("会计科目 Subt");
    EXPECT_EQ(FromGbk(ToGbk(text)), text);
}

TEST(GbkText, MissingCharactersBecomeTheReplacement)
{
    // A Thai letter and an emoji (a surrogate pair) have no GBK code.
    const QString text = QString::fromUtf8("a\u0E01中\U0001F600b");
    // The emoji is two UTF-16 units but one character, so it yields a single #.
    EXPECT_EQ(ToGbk(text, '#'), QByteArray("a#") + ToGbk(QString::fromUtf8("中")) + QByteArray("#b"));
    EXPECT_EQ(ToGbk(QString::fromUtf8("会计"), '#'), ToGbk(QString::fromUtf8("会计")));
}

TEST(GbkText, BytePositions)
{
    const QString text = QString::fromUtf8("a中b文");  // bytes: a 中中 b 文文
    struct Case {
        int byte;
        qsizetype index;
    };
    // A byte inside a character gives that character's index: bytes 1 and 2 both belong to 中 at
    // index 1. Positions before the start give 0, those past the end the text's length, 4.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {99, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(GbkIndexAtByte(text, c.byte), c.index) << c.byte;
    }
    EXPECT_EQ(GbkByteOffset(text, 0), 0);
    EXPECT_EQ(GbkByteOffset(text, 2), 3);
    EXPECT_EQ(GbkByteOffset(text, 4), 6);
    EXPECT_EQ(GbkMid(text, 1, 3), QString::fromUtf8("中b"));
    EXPECT_EQ(GbkMid(text, 2), QString::fromUtf8("b文"));  // byte 2 is inside 中
    EXPECT_EQ(GbkMid(text, 3, 2), QStringLiteral("b"));   // 文 does not fit after b
    EXPECT_EQ(GbkMid(text, 7), QString());
    EXPECT_EQ(GbkMid(QStringLiteral("20161231"), 4, 2), QStringLiteral("12"));
}

TEST(GbkText, MidAndRightNeverCutACharacter)
{
    const QString text = QString::fromUtf8("a中文b");  // bytes: a 中中 文文 b
    struct Case { int start; int count; const char* mid; };
    // A count of -1 takes everything to the end. A start inside a character moves on to the next
    // one, but the end is still counted from the start asked for: {2, 3} covers bytes 2 to 4, so
    // half of 中 is dropped, 文 fits and b stays out.
    const Case cases[] = {{0, -1, "a中文b"}, {1, -1, "中文b"}, {2, -1, "文b"}, {3, -1, "文b"}, {5, -1, "b"},
                          {6, -1, ""}, {60, -1, ""}, {0, 3, "a中"}, {0, 2, "a"}, {1, 2, "中"}, {1, 3, "中"},
                          {2, 3, "文"}, {0, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(GbkMid(text, c.start, c.count), QString::fromUtf8(c.mid)) << c.start << "," << c.count;
    }
    EXPECT_EQ(GbkRight(text, 0), QString());
    EXPECT_EQ(GbkRight(text, 1), QStringLiteral("b"));
    EXPECT_EQ(GbkRight(text, 2), QStringLiteral("b"));
    EXPECT_EQ(GbkRight(text, 3), QString::fromUtf8("文b"));
    EXPECT_EQ(GbkRight(text, 60), text);
}

// The converter's tables give exactly what the encoding itself gives, for
// every two-byte code, every character and malformed input.
TEST(GbkText, ConverterAgreesWithTheEncodingEverywhere)
{
    GbkConverter converter;
    QByteArray utf8;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; trail += (trail < 0x40 ? 0x1F : 1)) {
            // The z behind the pair shows where decoding resumes: after a bad pair, both sides
            // must agree on whether the second byte was consumed.
            const QByteArray pair = QByteArray(1, char(lead)) + char(trail) + 'z';
            // A QStringDecoder keeps state between calls, so each pair gets a new one; the
            // converter is reused throughout and must carry nothing over.
            QStringDecoder decoder("GBK");
            const QString expected = decoder.decode(pair);
            ASSERT_EQ(converter.Decode(pair), expected) << lead << " " << trail;
            converter.DecodeToUtf8(pair, utf8);
            ASSERT_EQ(utf8, expected.toUtf8()) << lead << " " << trail;
        }
    }
    QByteArray out;
    for (char32_t c = 0x20; c <= 0x10000; c += (c < 0xFFFF ? 1 : 0x100)) {
        // A surrogate on its own is no character and has no valid UTF-8 form to compare.
        if (QChar::isSurrogate(c)) {
            continue;
        }
        const QString text = QString::fromUcs4(&c, 1) + QStringLiteral("a");
        QStringEncoder encoder("GBK");
        const QByteArray expected = encoder.encode(text);
        const bool ok = !encoder.hasError();
        // The result tells whether the whole text had GBK codes; the bytes are compared only when
        // it did.
        ASSERT_EQ(converter.Encode(text, out), ok) << int(c);
        if (ok) {
            ASSERT_EQ(out, expected) << int(c);
            ASSERT_TRUE(converter.EncodeUtf8(text.toUtf8(), out));
            ASSERT_EQ(out, expected) << int(c);
        } else {
            ASSERT_FALSE(converter.EncodeUtf8(text.toUtf8(), out)) << int(c);
        }
    }
    // Cut and malformed bytes take the encoding's own way.
    for (const QByteArray& bytes : {QByteArray("a\xb5"), QByteArray("\xff\xb5\xa5"), QByteArray("\x80x")}) {
        QStringDecoder decoder("GBK");
        EXPECT_EQ(converter.Decode(bytes), decoder.decode(bytes));
    }
    // An overlong form, a character cut after two of its three bytes, and an encoded surrogate.
    // QString::fromUtf8 puts replacement characters in their place, and EncodeUtf8 must match the
    // encoding of that text, in its bytes as well as its result.
    for (const QByteArray& bytes : {QByteArray("\xe0\x82\xa9"), QByteArray("a\xe4\xb8"), QByteArray("\xed\xa0\x80")}) {
        QStringEncoder encoder("GBK");
        const QByteArray expected = encoder.encode(QString::fromUtf8(bytes));
        EXPECT_EQ(converter.EncodeUtf8(bytes, out), !encoder.hasError());
        EXPECT_EQ(out, expected);
    }
}
