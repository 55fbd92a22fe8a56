// The engine's text order (the JETTEXT collation): ASCII letters without
// regard to case, trailing blanks ignored, other characters by their GBK
// codes. The comparison takes shortcuts on plain texts; every answer must
// stay the one the character-by-character comparison below gives.
#include "platform/GbkText.h"
#include "platform/jet/JetFunctions.h"
#include "platform/jet/JetValue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The comparison character by character: both texts trimmed of trailing
// blanks, then compared byte by byte; ASCII folded, other characters by
// their GBK code, then their code point.
int ReferenceOrder(std::string_view a, std::string_view b, bool fold)
{
    const auto trim = [](std::string_view s) {
        while (!s.empty() && s.back() == ' ') {
            s.remove_suffix(1);
        }
        return s;
    };
    const auto foldAscii = [fold](unsigned c) { return fold && c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const auto key = [&](char32_t c) -> quint32 {
        if (c < 0x80) {
            return foldAscii(c);
        }
        const int code = GbkCodeOf(c);
        return code > 0 ? quint32(code) : 0x10000u + quint32(c);
    };
    a = trim(a);
    b = trim(b);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca == cb) {
            continue;
        }
        if (ca < 0x80 && cb < 0x80) {
            if (foldAscii(ca) == foldAscii(cb)) {
                continue;
            }
            return foldAscii(ca) < foldAscii(cb) ? -1 : 1;
        }
        size_t s = i;
        while (s > 0 && (static_cast<unsigned char>(a[s]) & 0xC0) == 0x80) {
            --s;
        }
        char32_t xa, xb;
        Utf8Decode(a, qsizetype(s), xa);
        Utf8Decode(b, qsizetype(s), xb);
        if (key(xa) != key(xb)) {
            return key(xa) < key(xb) ? -1 : 1;
        }
        return xa < xb ? -1 : (xa > xb ? 1 : 0);
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

TEST(JetTextOrder, EachPairOrdersAsCharacterByCharacter)
{
    struct Case {
        const char* a;
        const char* b;
        int expected; // folded
    };
    const Case cases[] = {
        {"", "", 0},
        {"", " ", 0},
        {"", "   ", 0},
        {"", "a", -1},
        {"a", "", 1},
        {"abc", "ABC", 0},
        {"abc ", "ABC", 0},
        {"abc", "abc  ", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"550-01", "550-02", -1},
        {"550-01", "550-01-01", -1},
        {"550", "550-", -1},
        {"20170101", "20170101", 0},
        {"20170101", "20171231", -1},
        {"20171231", "20170101", 1},
        {"20170101 ", "20170101", 0},
        {"201701011", "20170101", 1},
        {"B", "_", 1},          // folded: 'b' comes after '_'
        {"b", "_", 1},
        {"Z", "[", 1},
        {"ab ", "ab\x01", -1},  // the blank is trimmed away, the control character is not
        {"ab \x01", "ab", 1},
        {"ab  x", "ab", 1},
        {"ab x", "ab  ", 1},
        {"ab", "ab x", -1},
        {"a b", "a", 1},
        {"a b", "a\x7f", -1},
        {"*", "", 1},
        {"*", "*", 0},
        {"甲", "乙", 0},         // by their GBK codes: filled in below
        {"科目", "科目 ", 0},
        {"科目a", "科目B", -1},
        {"a科目", "A科目", 0},
        {"abcdefgh甲", "ABCDEFGH乙", -1},
        {"abcdefghij", "ABCDEFGHIK", -1},
        {"abcdefgh", "abcdefgh ", 0},
        {"abcdefgh", "abcdefgh  z", -1},
        {"\xc3\xa9", "e", 1},    // é after every ASCII character
        {"\xff", "\xfe", 0},     // invalid bytes: filled in below
    };
    for (const Case& c : cases) {
        for (const bool fold : {true, false}) {
            SCOPED_TRACE(std::string(c.a) + "|" + c.b + (fold ? " folded" : " exact"));
            const int expected = ReferenceOrder(c.a, c.b, fold);
            EXPECT_EQ(JetTextCompare(c.a, c.b, fold), expected);
            EXPECT_EQ(JetTextCompare(c.b, c.a, fold), ReferenceOrder(c.b, c.a, fold));
            // The table's own figures hold where they are plain.
            if (fold && std::string_view(c.a) != "甲" && std::string_view(c.a) != "\xff") {
                EXPECT_EQ(expected, c.expected);
            }
        }
    }
    EXPECT_EQ(JetTextCompare("甲", "乙"), GbkCodeOf(U'甲') < GbkCodeOf(U'乙') ? -1 : 1);
}

// Random texts over an alphabet where shortcuts and the full comparison
// meet: digits, letters of both cases, blanks inside and after, the
// characters between the two cases, separators, Chinese, a Latin letter
// outside GBK order, a control character and stray continuation bytes;
// pairs made alike by a common start.
TEST(JetTextOrder, RandomTextsOrderAsCharacterByCharacter)
{
    const std::vector<std::string> pieces = {"0", "1", "5", "9", "a", "A", "z", "Z", "m", "M", "_", "[", "`",
                                             "-", ".", " ", "  ", "\x01", "\x7f", "甲", "乙", "科", "é", "\x80",
                                             "\xe7", "*", "~"};
    std::mt19937 rng(118);
    const auto text = [&](int most) {
        std::string s;
        for (int k = int(rng() % unsigned(most + 1)); k > 0; --k) {
            s += pieces[rng() % pieces.size()];
        }
        return s;
    };
    for (int i = 0; i < 200000; ++i) {
        const std::string common = text(12);
        std::string a = common + text(4);
        std::string b = common + text(4);
        if (i % 3 == 0) {
            // The same text but for the case of its letters and its trailing blanks.
            b = a;
            for (char& c : b) {
                if (c >= 'a' && c <= 'z' && rng() % 2) {
                    c = char(c - 32);
                }
            }
            b.append(rng() % 3, ' ');
        }
        for (const bool fold : {true, false}) {
            ASSERT_EQ(JetTextCompare(a, b, fold), ReferenceOrder(a, b, fold))
                << '"' << a << "\" \"" << b << '"' << (fold ? " folded" : " exact");
        }
    }
}
