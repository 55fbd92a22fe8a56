#include "core/FileAmount.h"

#include "core/NumberFormat.h"
#include "platform/jet/CDaoRowReader.h"

std::optional<double> FileAmount(const CDaoRowReader& row, int column)
{
    const CDaoRowReader::Kind kind = row.GetKind(column);
    if (kind != CDaoRowReader::Integer && kind != CDaoRowReader::Real) {
        return std::nullopt;
    }
    const double value = row.GetReal(column);
    if (!IsAmountInRange(value)) {
        return std::nullopt;
    }
    return value;
}

QString FileValueText(const CDaoRowReader& row, int column)
{
    switch (row.GetKind(column)) {
    case CDaoRowReader::Null:
        return QStringLiteral("空值");
    case CDaoRowReader::Integer:
    case CDaoRowReader::Real:
        return QString::number(row.GetReal(column), 'g', 16);
    case CDaoRowReader::Text:
        return QStringLiteral("“") + QString::fromUtf8(row.GetUtf8(column)).left(40) + QStringLiteral("”");
    case CDaoRowReader::Blob:
        break;
    }
    return QStringLiteral("二进制数据");
}

QString FileAmountRefusal(const QString& file, const QString& row, const QString& value)
{
    return QStringLiteral("数据文件“%1”%2的金额不合适（%3），其绝对值应不大于 %4，数据未被载入！")
        .arg(file, row, value, FormatNumber(kLargestAmount, 0, 2, 2));
}
