#pragma once
// The clipboard is outside input: what a report takes from it is cleaned
// here first, so that cells only ever receive texts GBK can hold.
#include <QString>

class ReportClipboardText {
public:
    // The most rows and columns a report has, and so reads from a table.
    static constexpr int kMaxRows = 900;
    static constexpr int kMaxColumns = 60;

    // The text with its line breaks ("\r\n", "\n\r", "\r") as "\n", without
    // control characters other than TAB and line feed and without the
    // characters GBK lacks, cut to kMaxRows lines of kMaxColumns fields.
    // dropped tells whether anything was left out.
    static QString FromClipboard(const QString& text, bool* dropped = nullptr);
};
