/*
 * Decides whether a value stored in an outside file may be taken as an amount, and words the
 * refusal when it may not. Both ReadFileAmount forms sort by the stored type first and hand
 * numbers to TakeFileNumber; FileAmount turns the outcome into an optional.
 */
#include "core/FileAmount.h"

#include "core/NumberFormat.h"
#include "platform/jet/CDaoRowReader.h"

#include <QMetaType>
#include <QVariant>

#include <cmath>

namespace {

bool RefuseFileAmount(QString* why, const QString& text)
{
    if (why) {
        *why = text;
    }
    return false;
}

bool TakeFileNumber(double value, double& amount, QString* why)
{
    // NaN has its own test so that it is reported as no number rather than as an amount out of
    // range.
    if (std::isnan(value)) {
        return RefuseFileAmount(why, QStringLiteral("金额不是有效的数值！"));
    }
    if (!IsAmountInRange(value)) {
        return RefuseFileAmount(why, AmountRangeMessage());
    }
    // Written only after both tests, so a refused value leaves the caller's variable as it was.
    amount = value;
    return true;
}

} // namespace

bool ReadFileAmount(const QVariant& stored, double& amount, QString* why)
{
    switch (stored.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TakeFileNumber(stored.toDouble(), amount, why);
    default:
        // NULL (an invalid or null variant), texts, blobs and the rest.
        return RefuseFileAmount(why, QStringLiteral("金额不是有效的数值！"));
    }
}

bool ReadFileAmount(const CDaoRowReader& rows, int column, double& amount, QString* why)
{
    switch (rows.GetKind(column)) {
    case CDaoRowReader::Integer:
        return TakeFileNumber(double(rows.GetInt(column)), amount, why);
    case CDaoRowReader::Real:
        return TakeFileNumber(rows.GetReal(column), amount, why);
    default:
        return RefuseFileAmount(why, QStringLiteral("金额不是有效的数值！"));
    }
}

std::optional<double> FileAmount(const CDaoRowReader& row, int column)
{
    double amount = 0.0;
    if (!ReadFileAmount(row, column, amount)) {
        return std::nullopt;
    }
    return amount;
}

QString FileValueText(const CDaoRowReader& row, int column)
{
    switch (row.GetKind(column)) {
    case CDaoRowReader::Null:
        return QStringLiteral("空值");
    case CDaoRowReader::Integer:
    case CDaoRowReader::Real:
        // Up to 16 digits stay plain; 1e16 already reads "1e+16".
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
    // One arg call fills all markers at once, so a "%1" inside a file name or value is not
    // replaced in turn.
    return QStringLiteral("数据文件“%1”%2的金额不合适（%3），其绝对值应不大于 %4，数据未被载入！")
        .arg(file, row, value, FormatNumber(kLargestAmount, 0, 2, 2));
}
