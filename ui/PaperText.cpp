/*
 * Converts between a paper's size and the text of the paper box, which gives width, " x ", length
 * and a name, in 0.1 mm. ShowPaperText builds the start of such a text and looks for an item that
 * begins with it; ReadPaperText takes the numbers out again. A change to the form of the PaperList
 * entries therefore affects both.
 */
#include "ui/PaperText.h"

#include "core/NumberFormat.h"

#include <QComboBox>

#include <climits>

namespace {

int ClampInt(long long v)
{
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

} // namespace

const QStringList& PaperList()
{
    static const QStringList papers = {
        QStringLiteral("3556 x 2794 宽行打印纸"), QStringLiteral("2100 x 2970 A4纸"), QStringLiteral("2970 x 4200 A3纸"),
        QStringLiteral("1480 x 2100 A5纸"),       QStringLiteral("1820 x 2570 B5纸"), QStringLiteral("2600 x 3680 8开"),
        QStringLiteral("1840 x 2600 16开"),       QStringLiteral("1400 x 2030 大32开"),
    };
    return papers;
}

void ShowPaperText(QComboBox* box, int width, int length)
{
    const QString text = QStringLiteral("%1 x %2").arg(width).arg(length);
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).startsWith(text)) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // Comes before setEditText because a change of index also rewrites the edit text.
    box->setCurrentIndex(-1);
    box->setEditText(text + QStringLiteral(" 自定义"));
}

bool ReadPaperText(const QString& text, int& width, int& length)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' ')) {
        ++start;
    }
    const QString rest = text.mid(start);
    long long v = 0;
    width = ScanInt(rest, v) ? ClampInt(v) : 0;
    const QString written = QString::number(width);
    // The text must begin with the width just as QString::number writes it: 3000000000 does not
    // fit an int and is refused.
    if (!rest.startsWith(written)) {
        return false;
    }
    const QString after = rest.mid(written.size());
    // In "2100 x 2970 A4纸" the first digit after the width starts 2970; the break keeps the 4 of
    // A4 from being read as the length.
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i) >= QLatin1Char('0') && after.at(i) <= QLatin1Char('9')) {
            if (ScanInt(after.mid(i), v)) {
                length = ClampInt(v);
            }
            break;
        }
    }
    return true;
}
