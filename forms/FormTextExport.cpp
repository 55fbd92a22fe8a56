#include "forms/FormTextExport.h"

#include "forms/FormExportSource.h"
#include "platform/FileModes.h"
#include "platform/GbkText.h"

#include <QByteArray>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

namespace {

// Rows are gathered into blocks of about this many characters and encoded
// and written a block at a time.
constexpr qsizetype kBlockChars = 64 * 1024;

QString WriteFailure(const QString& path, const QString& why)
{
    return QStringLiteral("不能写入文件“%1”：%2").arg(path, why);
}

} // namespace

bool FormTextExport::Write(const QString& path)
{
    m_error.clear();
    m_unmappable = 0;
    // QSaveFile writes beside the target and renames only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = WriteFailure(path, file.errorString());
        return false;
    }
    // What the books hold is no more readable than the year file.
    ApplyNewFileMode(int(file.handle()), path);
    const int rows = m_source.TextRowCount();
    const int columns = int(m_source.Columns().size());
    QString block;
    block.reserve(kBlockChars + 1024);
    QStringList texts;
    auto flush = [&]() {
        if (block.isEmpty()) {
            return true;
        }
        const QByteArray bytes = ToGbk(block, '?');
        // A '?' the text did not hold stands for a character GBK lacks.
        const auto added = std::count(bytes.begin(), bytes.end(), '?') - block.count(QLatin1Char('?'));
        m_unmappable += int(std::max<qsizetype>(0, added));
        block.clear();
        return file.write(bytes) == bytes.size();
    };
    for (int row = 0; row < rows; ++row) {
        texts.clear();
        m_source.RowTexts(row, texts);
        if (row > 0) {
            block += QLatin1String("\r\n");
        }
        for (int column = 0; column < columns; ++column) {
            if (column > 0) {
                block += QLatin1Char('\t');
            }
            if (column < texts.size()) {
                block += texts.at(column);
            }
        }
        if (block.size() >= kBlockChars && !flush()) {
            break;
        }
    }
    if (file.error() == QFileDevice::NoError) {
        flush();
    }
    if (file.error() != QFileDevice::NoError) {
        m_error = WriteFailure(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = WriteFailure(path, file.errorString());
        return false;
    }
    return true;
}
