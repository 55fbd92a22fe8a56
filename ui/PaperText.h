#pragma once
// Paper texts of the page setup dialogs: "width x length name", sizes in
// 0.1 mm, as the paper boxes list and read them.
#include <QString>
#include <QStringList>

class QComboBox;

// "3556 x 2794 宽行打印纸", "2100 x 2970 A4纸", … in the boxes' order.
const QStringList& PaperList();

// Shows "%d x %d" of the paper in an editable box: the listed entry that
// begins with it, else the text with " 自定义" appended.
void ShowPaperText(QComboBox* box, int width, int length);

// Reads a paper text: the width is the number it begins with (after blanks)
// and must be written there exactly so, else false; the length is the
// number at the first digit after it, and stays as it is without one.
bool ReadPaperText(const QString& text, int& width, int& length);
