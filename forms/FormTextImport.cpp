/*
 * Turns the bytes of a tab-separated text into rows of cells and offers them one by one to the
 * form's view. Read loads the file and passes it to SetBytes, which finds the encoding through
 * Decode, splits the text and keeps the rows. Apply then walks these rows against a
 * FormImportTarget and counts what was stored, refused, locked or cut off, and ReportText makes
 * the operator's message from the counts.
 */
#include "forms/FormTextImport.h"

#include "core/FileToolText.h"
#include "platform/GbkText.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

// How many refused lines a report names.
constexpr int kNamedLines = 5;

// UTF-16 without a mark: texts of this system hold no NUL byte in GBK or
// UTF-8, while in UTF-16 every ASCII character brings one.
bool LooksLikeUtf16(const QByteArray& bytes, bool* bigEndian)
{
    // Looks at whole pairs within the first 4096 bytes: 5 bytes give n = 4, a single byte gives 0
    // and is no UTF-16.
    const qsizetype n = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (n < 2) {
        return false;
    }
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        evenZeros += bytes.at(i) == 0;
        oddZeros += bytes.at(i + 1) == 0;
    }
    // Tabs and line ends alone give enough zeros on one side; a character
    // such as U+4E00 puts one on the other side now and then.
    const qsizetype pairs = n / 2;
    // One zero in sixteen pairs is enough, so a full sample of 2048 pairs needs 128. A "1" and a
    // tab in little endian are 31 00 09 00: oddZeros is 2, evenZeros 0. Equal counts decide
    // nothing.
    if (oddZeros * 16 >= pairs && oddZeros > evenZeros) {
        *bigEndian = false;
        return true;
    }
    if (evenZeros * 16 >= pairs && evenZeros > oddZeros) {
        *bigEndian = true;
        return true;
    }
    return false;
}

QString DecodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString FormTextImport::Decode(const QByteArray& bytes, Encoding* encoding)
{
    Encoding found = Encoding::Gbk;
    QString text;
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        found = Encoding::Utf8;
        text = DecodeWith(QStringConverter::Utf8, view.sliced(3));
    } else if (view.startsWith("\xFF\xFE")) {
        found = Encoding::Utf16LE;
        text = DecodeWith(QStringConverter::Utf16LE, view.sliced(2));
    } else if (view.startsWith("\xFE\xFF")) {
        found = Encoding::Utf16BE;
        text = DecodeWith(QStringConverter::Utf16BE, view.sliced(2));
    } else if (bool big = false; LooksLikeUtf16(bytes, &big)) {
        found = big ? Encoding::Utf16BE : Encoding::Utf16LE;
        text = DecodeWith(big ? QStringConverter::Utf16BE : QStringConverter::Utf16LE, view);
    } else {
        // The NUL test has to come before this one, because a NUL byte is valid UTF-8 and unmarked
        // UTF-16 with ASCII content would pass.
        QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(view);
        // The decoder runs when its result is assigned to text, so the error state counts only
        // from here. The GBK bytes D6 D0 fail, as D0 cannot continue a sequence; plain ASCII
        // passes and is reported as Utf8.
        if (utf8.hasError()) {
            // The program's own code page.
            text = FromGbk(bytes);
        } else {
            found = Encoding::Utf8;
        }
    }
    if (encoding) {
        *encoding = found;
    }
    return text;
}

bool FormTextImport::Read(const QString& path)
{
    m_rows.clear();
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("不能打开文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so only the error state shows that the bytes
    // were cut short.
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("不能读取文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    SetBytes(bytes);
    return true;
}

void FormTextImport::SetBytes(const QByteArray& bytes)
{
    const QString text = Decode(bytes, &m_encoding);
    m_rows.clear();
    if (text.isEmpty()) {
        return;
    }
    m_rows = SplitTabbedText(text);
    // The line end of the last line starts no row of its own.
    if (m_rows.size() > 1 && m_rows.last().size() == 1 && m_rows.last().first().isEmpty()
        && (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))) {
        m_rows.removeLast();
    }
}

FormImportReport FormTextImport::Apply(FormImportTarget& target, int firstRow) const
{
    FormImportReport report;
    const int columns = target.ColumnCount();
    report.columns = columns;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const QStringList& cells = m_rows.at(i);
        const int row = firstRow + i;
        for (int j = 0; j < columns; ++j) {
            // A short line is filled up with empty values that are still offered to the target;
            // the counters for stored, locked and refused cells pass over them.
            const QString value = j < cells.size() ? cells.at(j) : QString();
            if (!target.CanEditCell(row, j)) {
                report.lockedCells += value.isEmpty() ? 0 : 1;
                continue;
            }
            if (target.SetImportedCell(row, j, value)) {
                report.cells += value.isEmpty() ? 0 : 1;
            } else if (const QString why = target.LastRefusal(); !why.isEmpty()) {
                auto reason = std::find_if(report.reasons.begin(), report.reasons.end(),
                                           [&why](const auto& r) { return r.first == why; });
                if (reason == report.reasons.end()) {
                    report.reasons.append({why, {}});
                    // The append may move the list's storage and invalidate the iterator, so it is
                    // fetched again at the new last entry.
                    reason = report.reasons.end() - 1;
                }
                if (reason->second.isEmpty() || reason->second.last() != i + 1) {
                    reason->second.append(i + 1);
                }
            } else if (!value.isEmpty()) {
                ++report.refusedCells;
                if (report.refusedLines.isEmpty() || report.refusedLines.last() != i + 1) {
                    report.refusedLines.append(i + 1);
                }
            }
        }
        if (cells.size() > columns) {
            // Empty surplus cells, such as trailing tabs leave, count for nothing. With 3 columns
            // the cells a, b, c, empty, x give extra = 1.
            const auto extra = std::count_if(cells.begin() + columns, cells.end(),
                                             [](const QString& c) { return !c.isEmpty(); });
            if (extra > 0) {
                ++report.longRows;
                report.droppedCells += int(extra);
            }
        } else if (cells.size() < columns) {
            ++report.shortRows;
        }
        ++report.rows;
    }
    return report;
}

QString FormTextImport::ReportText(const FormImportReport& report)
{
    QStringList parts;
    if (report.droppedCells > 0) {
        parts << QStringLiteral("有 %1 行的栏数多于表格的 %2 栏，多出的 %3 个单元格没有载入。")
                     .arg(report.longRows)
                     .arg(report.columns)
                     .arg(report.droppedCells);
    }
    if (report.refusedCells > 0) {
        QStringList lines;
        for (int k = 0; k < std::min<int>(kNamedLines, int(report.refusedLines.size())); ++k) {
            lines << QString::number(report.refusedLines.at(k));
        }
        if (report.refusedLines.size() > kNamedLines) {
            lines << QStringLiteral("……");
        }
        parts << QStringLiteral("有 %1 个单元格的内容不符合栏目的类型，没有载入（第 %2 行）。")
                     .arg(report.refusedCells)
                     .arg(lines.join(QStringLiteral("、")));
    }
    for (const auto& [why, reasonLines] : report.reasons) {
        QStringList lines;
        for (int k = 0; k < std::min<int>(kNamedLines, int(reasonLines.size())); ++k) {
            lines << QString::number(reasonLines.at(k));
        }
        if (reasonLines.size() > kNamedLines) {
            lines << QStringLiteral("……");
        }
        // The reason is added after arg has run, so a % sequence in it is not taken for a
        // placeholder.
        parts << QStringLiteral("第 %1 行：").arg(lines.join(QStringLiteral("、"))) + why;
    }
    if (report.lockedCells > 0) {
        parts << QStringLiteral("有 %1 个单元格所在的栏目不能编辑，没有载入。").arg(report.lockedCells);
    }
    return parts.join(QLatin1Char('\n'));
}
