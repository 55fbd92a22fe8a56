#pragma once
// An amount as an outside file stores it (an imported data file, an
// exchange file, another unit's year file), checked before anything is
// written from it: a value is taken only when it is a number, finite and no
// larger in size than kLargestAmount, the bound of voucher amounts. NULL and
// text are not read as 0, nor inf and 1e308 as amounts.
#include <QString>

#include <optional>

class CDaoRowReader;
class QVariant;

// TRUE when the stored value is such an amount; amount gets it. A NULL, a
// text, a blob or NaN is no amount ("金额不是有效的数值！"), an infinity or a
// larger number lies out of range (AmountRangeMessage()); why (when given)
// says which, and amount keeps its value.
bool ReadFileAmount(const QVariant& stored, double& amount, QString* why = nullptr);
// The same for a column of the row reader, which gives values as stored.
bool ReadFileAmount(const CDaoRowReader& rows, int column, double& amount, QString* why = nullptr);
// The column's value when it is such an amount; std::nullopt otherwise.
std::optional<double> FileAmount(const CDaoRowReader& row, int column);
// How the column's value reads in a refusal: "空值", the text in quotes, or
// the number ("1e+308", "inf").
QString FileValueText(const CDaoRowReader& row, int column);
// The refusal of a file for an amount: the file, the row (as the caller
// names it) and the value, and that nothing was taken in.
QString FileAmountRefusal(const QString& file, const QString& row, const QString& value);
