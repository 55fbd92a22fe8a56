#pragma once
// Amounts read from files that come from outside (exchange files, other
// units' year files): a value is taken only when it is a number, finite and
// no larger in size than the largest amount a voucher takes (kLargestAmount).
// NULL and text are not read as 0, nor inf and 1e308 as amounts.
#include <QString>

#include <optional>

class CDaoRowReader;

// The column's value when it is such an amount; std::nullopt otherwise.
std::optional<double> FileAmount(const CDaoRowReader& row, int column);
// How the column's value reads in a refusal: "空值", the text in quotes, or
// the number ("1e+308", "inf").
QString FileValueText(const CDaoRowReader& row, int column);
// The refusal of a file for an amount: the file, the row (as the caller
// names it) and the value, and that nothing was taken in.
QString FileAmountRefusal(const QString& file, const QString& row, const QString& value);
