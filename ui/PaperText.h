#pragma once
// The paper texts of the page setup dialogs: "width x length" in 0.1 mm,
// with the papers the dialogs list.
#include <QString>
#include <QStringList>

// "3556 x 2794 宽行打印纸", "2100 x 2970 A4纸" ... in the dialogs' order.
const QStringList& StandardPaperTexts();

// "%d x %d" of the size. index gets the first entry that begins with it, or
// -1 when none does; then the text has " 自定义" appended.
QString PaperText(int width, int length, const QStringList& entries, int& index);

// Reads a typed paper text: the width first (after leading blanks; the
// text must begin with it written in decimal), then the length at the
// next digit. False without a valid width; without a length digit the
// length stays as it was.
bool ReadPaperText(const QString& text, int& width, int& length);
