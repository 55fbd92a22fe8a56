#pragma once
// An amount as an outside file stores it (an imported data file, an
// exchange file, another unit's year file), checked before anything is
// written from it.
#include <QString>

class CDaoRowReader;
class QVariant;

// TRUE when the stored value is a number (integer or real), finite and no
// larger in size than kLargestAmount, the bound of voucher amounts; amount
// gets it. A NULL, a text, a blob or NaN is no amount ("金额不是有效的数
// 值！"), an infinity or a larger number lies out of range
// (AmountRangeMessage()); why (when given) says which, and amount keeps
// its value.
bool ReadFileAmount(const QVariant& stored, double& amount, QString* why = nullptr);
// The same for a column of the row reader, which gives values as stored.
bool ReadFileAmount(const CDaoRowReader& rows, int column, double& amount, QString* why = nullptr);
