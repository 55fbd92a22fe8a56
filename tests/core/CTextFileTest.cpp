/*
 * Checks how CTextFile writes and reads text, mostly by comparing raw bytes on disk with bytes
 * built by hand. Write tests open the file inside a block, so the object is gone before ReadFile
 * looks at the result; read tests go the other way, putting bytes down with WriteFile and taking
 * them in through ReadLines, ReadString or ReadAll. The third argument of OpenText chooses UTF-16
 * for writing, while a text-mode read picks the encoding from the mark at the start.
 */
#include "core/CTextFile.h"
#include "platform/GbkText.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString TempFile(const QString& name)
{
    return lxtest::MakeTempDir(QStringLiteral("textfile")) + QLatin1Char('/') + name;
}

using lxtest::ReadFile;
using lxtest::WriteFile;

// Gives the bytes a UTF-16 file should hold, without a mark: low byte first, so 'a' gives 61 00.
// The loop stops at the first zero unit, and a character beyond U+FFFF passes through as its two
// surrogates.
QByteArray Utf16(const char16_t* text)
{
    QByteArray out;
    for (const char16_t* p = text; *p; ++p) {
        out.append(char(*p & 0xFF));
        out.append(char(*p >> 8));
    }
    return out;
}

// A failed open does not stop the caller: the expectation records it, and since ReadString refuses
// on a file that is not open, the list comes back empty.
QStringList ReadLines(const QString& path, unsigned flags = CTextFile::modeRead | CTextFile::typeText)
{
    CTextFile file;
    EXPECT_TRUE(file.OpenText(path, flags));
    QStringList lines;
    QString line;
    while (file.ReadString(line)) {
        lines.append(line);
    }
    return lines;
}

// The lines a, b, an empty one and c give "a|b||c", so one literal per case is enough and an empty
// line shows as two bars together.
std::string Joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('|')).toStdString();
}

} // namespace

TEST(CTextFile, Utf16WrittenAndReadBackIsEqualAndStartsWithTheMark)
{
    const QString path = TempFile(QStringLiteral("GSSM.TXT"));
    // Characters GBK lacks survive a UTF-16 file.
    const QString text = QString::fromUtf8("账套\t\"DZZB.txt\"\n金额\t1234.50\nThai \u0E01 \U0001F600\n");
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenText(path, CTextFile::modeCreate | CTextFile::modeWrite, true));
        EXPECT_TRUE(file.IsWritingUtf16());
        ASSERT_TRUE(file.WriteText(text));
        ASSERT_TRUE(file.Close());
    }
    const QByteArray bytes = ReadFile(path);
    ASSERT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    EXPECT_EQ(bytes.count(QByteArray("\xFF\xFE", 2)), 1) << "one mark only";
    EXPECT_TRUE(bytes.contains(Utf16(u"1234.50\r\n"))) << "lines end in CR LF";
    EXPECT_TRUE(IsUnicodeFile(path));

    CTextFile file;
    ASSERT_TRUE(file.OpenText(path, CTextFile::modeRead | CTextFile::typeText));
    EXPECT_TRUE(file.IsReadingUtf16());
    // The open asked for typeText, yet the flags tell typeBinary once the mark is found: line ends
    // are two-byte units here, which a byte-wise CR LF translation would not fit.
    EXPECT_TRUE(file.OpenFlags() & CTextFile::typeBinary);
    // Equality holds because the CR LF pairs written for each line feed come back as single line
    // feeds, and the mark is not handed out as text.
    EXPECT_EQ(file.ReadAll(), text);
}

TEST(CTextFile, Utf16BytesAreExact)
{
    const QString path = TempFile(QStringLiteral("x.txt"));
    {
        // Nothing calls Close in this block; leaving it destroys the object, and the bytes must be
        // complete on disk by then.
        CTextFile file;
        ASSERT_TRUE(file.OpenText(path, CTextFile::modeCreate | CTextFile::modeWrite | CTextFile::typeText, true));
        ASSERT_TRUE(file.WriteText(QStringLiteral("x\ry")));
    }
    // A lone CR counts as a line end when converting, so it becomes a full CR LF. The typeText
    // flag adds no second CR.
    EXPECT_EQ(ReadFile(path), QByteArray("\xFF\xFE", 2) + Utf16(u"x\r\ny"));

    // Without conversion the text goes out as it stands, never text-mode translated.
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenText(path, CTextFile::modeCreate | CTextFile::modeWrite, true));
        ASSERT_TRUE(file.WriteText(QStringLiteral("a\nb\r"), false));
    }
    EXPECT_EQ(ReadFile(path), QByteArray("\xFF\xFE", 2) + Utf16(u"a\nb\r"));

    // A file opened for UTF-16 writing has its mark even when nothing follows.
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenText(path, CTextFile::modeCreate | CTextFile::modeWrite, true));
    }
    EXPECT_EQ(ReadFile(path), QByteArray("\xFF\xFE", 2));
}

TEST(CTextFile, AppendingToAUtf16FileAddsNoSecondMark)
{
    const QString path = TempFile(QStringLiteral("append.txt"));
    WriteFile(path, QByteArray("\xFF\xFE", 2) + Utf16(u"a\r\n"));
    {
        CTextFile file;
        // modeNoTruncate keeps the old content, and with no seek here the new text must still land
        // behind it.
        ASSERT_TRUE(file.OpenText(path, CTextFile::modeCreate | CTextFile::modeNoTruncate | CTextFile::modeWrite, true));
        ASSERT_TRUE(file.WriteText(QStringLiteral("b\n")));
    }
    EXPECT_EQ(ReadFile(path), QByteArray("\xFF\xFE", 2) + Utf16(u"a\r\nb\r\n"));
    EXPECT_EQ(Joined(ReadLines(path)), "a|b");
}

TEST(CTextFile, Utf16LinesAndOddEnds)
{
    struct Case { const char* what; QByteArray bytes; const char* lines; };
    const QByteArray mark("\xFF\xFE", 2);
    // Explicit lengths matter where bytes include zeros: without the 10, the first literal would
    // end after 61. In the second case the CR LF, both LFs and the final CR are cut, leaving a, b,
    // an empty line and c. The odd byte left over in the fifth case reads as U+FFFD, which is EF
    // BF BD in UTF-8.
    const Case cases[] = {
        {"the two lines a and b", QByteArray("\xFF\xFE\x61\x00\x0D\x00\x0A\x00\x62\x00", 10), "a|b"},
        {"a lone CR or LF is cut", mark + Utf16(u"a\r\nb\n\nc\r"), "a|b||c"},
        {"a CR inside a line stays", mark + Utf16(u"a\rb"), "a\rb"},
        {"the mark alone", mark, ""},
        {"a byte that forms no character", mark + Utf16(u"a\n") + QByteArray("b"), "a|\xEF\xBF\xBD"},
        {"GBK range characters", mark + Utf16(u"凭证\t借方\r\n"), "凭证\t借方"},
    };
    for (const auto& c : cases) {
        const QString path = TempFile(QStringLiteral("u16.txt"));
        WriteFile(path, c.bytes);
        EXPECT_EQ(Joined(ReadLines(path)), c.lines) << c.what;
    }
}

TEST(CTextFile, LongUtf16LinesComeWhole)
{
    const QString path = TempFile(QStringLiteral("long.txt"));
    // The first line takes 40006 bytes at two per character, so a reader that works through a
    // smaller buffer has to join its pieces without losing or splitting a character.
    const QString longLine = QString(20000, QChar(u'科')) + QStringLiteral("end");
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenText(path, CTextFile::modeCreate | CTextFile::modeWrite, true));
        ASSERT_TRUE(file.WriteText(longLine + QStringLiteral("\nnext\n")));
    }
    const QStringList lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], QStringLiteral("next"));
}

TEST(CTextFile, GbkRoundTrip)
{
    const QString path = TempFile(QStringLiteral("KJKM.txt"));
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenText(path, CTextFile::modeCreate | CTextFile::modeWrite | CTextFile::typeText));
        EXPECT_FALSE(file.IsWritingUtf16());
        ASSERT_TRUE(file.WriteText(QString::fromUtf8("101\t现金\r\n102\t银行存款\n")));
        // A character GBK lacks is written as "#".
        ASSERT_TRUE(file.WriteText(QString::fromUtf8("泰\u0E01\n")));
        ASSERT_TRUE(file.Close());
    }
    // The CR LF given after the first entry is not doubled, and the bare LF after the second gains
    // its CR, so both styles of input end alike.
    EXPECT_EQ(ReadFile(path), ToGbk(QString::fromUtf8("101\t现金\r\n102\t银行存款\r\n泰#\r\n")));
    EXPECT_FALSE(IsUnicodeFile(path));

    CTextFile file;
    ASSERT_TRUE(file.OpenText(path, CTextFile::modeRead | CTextFile::typeText));
    EXPECT_FALSE(file.IsReadingUtf16());
    EXPECT_EQ(file.ReadAll(), QString::fromUtf8("101\t现金\n102\t银行存款\n泰#\n"));
}

TEST(CTextFile, GbkLineEnds)
{
    struct Case { const char* what; QByteArray bytes; unsigned flags; const char* lines; };
    const unsigned text = CTextFile::modeRead | CTextFile::typeText;
    const unsigned binary = CTextFile::modeRead | CTextFile::typeBinary;
    // For "a\r\r\nb", text mode first turns the CR LF into LF, and the line end is then cut
    // together with the CR before it, leaving "a". Binary mode sees the bytes untouched and cuts a
    // single CR LF, so one CR stays in the line.
    const Case cases[] = {
        {"CR LF, LF and an empty line", "a\r\nb\n\nc", text, "a|b||c"},
        {"a final line break closes the last line", "a\nb\n", text, "a|b"},
        {"a lone CR does not end a line", "a\rb\n", text, "a\rb"},
        {"text mode reads CR LF as LF first", "a\r\r\nb", text, "a|b"},
        {"binary mode cuts one CR LF", "a\r\r\nb", binary, "a\r|b"},
        {"a one-byte file is 8-bit", "x", text, "x"},
        {"an empty file has no line", "", text, ""},
    };
    for (const auto& c : cases) {
        const QString path = TempFile(QStringLiteral("gbk.txt"));
        WriteFile(path, c.bytes);
        EXPECT_EQ(Joined(ReadLines(path, c.flags)), c.lines) << c.what;
    }
}

TEST(CTextFile, Utf16MarkIsIgnoredWhereTheFlagsSayNotToLook)
{
    const QString path = TempFile(QStringLiteral("binary.txt"));
    WriteFile(path, QByteArray("\xFF\xFE", 2) + Utf16(u"a"));
    CTextFile file;
    ASSERT_TRUE(file.OpenText(path, CTextFile::modeRead | CTextFile::typeBinary));
    EXPECT_FALSE(file.IsReadingUtf16());
    QString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.size(), 3) << "read as three 8-bit bytes";
}

TEST(CTextFile, BinaryGbkWritesLineFeedsAsTheyAre)
{
    const QString path = TempFile(QStringLiteral("bin.txt"));
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenText(path, CTextFile::modeCreate | CTextFile::modeWrite | CTextFile::typeBinary));
        // Conversion folds CR LF and a lone CR to LF, and binary mode adds no CR afterwards. With
        // conversion off, as in the next call, the CR LF goes out unchanged.
        ASSERT_TRUE(file.WriteText(QStringLiteral("a\r\nb\rc\n")));
        ASSERT_TRUE(file.WriteText(QStringLiteral("d\r\n"), false));
    }
    EXPECT_EQ(ReadFile(path), QByteArray("a\nb\nc\nd\r\n"));
}

TEST(CTextFile, FailuresAreReported)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("textfile"));
    const QString missing = dir + QStringLiteral("/missing.txt");
    // One object goes through several failed opens and then a successful one, so a failure must
    // leave it closed and ready for reuse.
    CTextFile file;
    QString error;
    EXPECT_FALSE(file.OpenText(missing, CTextFile::modeRead, false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(IsUnicodeFile(missing));
    // Starting from a filled string shows that a refused read empties it instead of leaving the
    // previous line behind.
    QString line = QStringLiteral("stale");
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_FALSE(file.WriteText(QStringLiteral("x")));

    // Writing without creating needs an existing file.
    EXPECT_FALSE(file.OpenText(missing, CTextFile::modeWrite));
    EXPECT_FALSE(QFile::exists(missing));
    // modeCreate makes a file but not the folders leading to it.
    EXPECT_FALSE(file.OpenText(dir + QStringLiteral("/no/such/folder.txt"), CTextFile::modeCreate | CTextFile::modeWrite, true));

    // A file opened for reading cannot be written.
    const QString path = dir + QStringLiteral("/r.txt");
    WriteFile(path, "a\n");
    ASSERT_TRUE(file.OpenText(path, CTextFile::modeRead));
    EXPECT_FALSE(file.WriteText(QStringLiteral("b")));
    EXPECT_EQ(ReadFile(path), QByteArray("a\n"));

    // A write that never reaches the disk fails the close.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        CTextFile full;
        ASSERT_TRUE(full.OpenText(QStringLiteral("/dev/full"), CTextFile::modeCreate | CTextFile::modeWrite));
        // The result is ignored on purpose: whether the device's refusal shows here or only when
        // buffered data is flushed, Close must report it.
        full.WriteText(QString(100000, QLatin1Char('x')));
        EXPECT_FALSE(full.Close());
    }
}

TEST(CTextFile, AnsiConversions)
{
    const QString text = QString::fromUtf8("现金 cash");
    EXPECT_EQ(AnsiToUtf16(Utf16ToAnsi(text)), text);
    EXPECT_EQ(Utf16ToAnsi(QString::fromUtf8("\u0E01a")), QByteArray("#a"));
}
