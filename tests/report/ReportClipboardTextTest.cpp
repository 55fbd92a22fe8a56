/*
 * Runs pasted text through ReportClipboardText::FromClipboard and checks both the returned text
 * and the flag that tells whether something was lost. One test covers line endings and characters
 * that cannot stay, the other a text larger than 60 fields by 900 lines.
 */
#include "report/ReportClipboardText.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(ReportClipboardText, CleansWhatOtherProgramsPutThere)
{
    const struct {
        QString in;
        QString out;
        bool dropped;
    } cases[] = {
        {QStringLiteral("a\tb\r\nc\td\r\n"), QStringLiteral("a\tb\nc\td\n"), false},
        {QStringLiteral("a\n\rb\rc"), QStringLiteral("a\nb\nc"), false},
        {QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n"), false},
        {QStringLiteral("中文\t１２"), QStringLiteral("中文\t１２"), false},
        // Control characters other than TAB and line feed go.
        {QStringLiteral("a\x01" "b\x1b" "Gc\x7f" "\x00" "d"), QStringLiteral("abGcd"), true},
        // Characters GBK cannot hold go; those it can stay.
        {QString::fromUcs4(U"x\U0001F600y\uAC00z\u00e9"), QStringLiteral("xyzé"), true},
        {QString(), QString(), false},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected value, so a call that leaves it
        // untouched fails for false as well as for true.
        bool dropped = !c.dropped;
        EXPECT_EQ(ReportClipboardText::FromClipboard(c.in, &dropped), c.out) << c.in.toStdString();
        EXPECT_EQ(dropped, c.dropped) << c.in.toStdString();
    }
}

TEST(ReportClipboardText, ReadsAtMostTheLargestReport)
{
    QStringList fields;
    for (int i = 0; i < 65; ++i) {
        fields << QString::number(i);
    }
    const QString wide = fields.join(QLatin1Char('\t'));
    QString text;
    // 65 fields by 1000 lines passes both limits at once: 5 fields of each line and the last 100
    // lines have to go.
    for (int r = 0; r < 1000; ++r) {
        text += wide + QStringLiteral("\r\n");
    }
    bool dropped = false;
    const QString out = ReportClipboardText::FromClipboard(text, &dropped);
    EXPECT_TRUE(dropped);
    const QStringList lines = out.split(QLatin1Char('\n'));
    // 900 lines, each ended by its line feed.
    ASSERT_EQ(lines.size(), 901);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines.first(), fields.mid(0, 60).join(QLatin1Char('\t')));
    EXPECT_EQ(lines[899].split(QLatin1Char('\t')).size(), 60);

    // Exactly 60 fields and 900 lines lose nothing.
    const QString fits = QString(fields.mid(0, 60).join(QLatin1Char('\t')) + QLatin1Char('\n')).repeated(900);
    // dropped is still true from the call above, so the next check also proves that a text that
    // fits resets it.
    EXPECT_EQ(ReportClipboardText::FromClipboard(fits, &dropped), fits);
    EXPECT_FALSE(dropped);
}

} // namespace
