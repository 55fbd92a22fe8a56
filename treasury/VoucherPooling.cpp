/*
 * Reads and turns the flag held in a voucher header's LY. The document overloads pass the edited
 * header and its read-only state to the header versions, so one rule decides both.
 */
#include "treasury/VoucherPooling.h"

#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/VoucherRecord.h"

namespace {
const QString kFlagged = QStringLiteral("d");
const QString kUnflagged = QStringLiteral("0");
} // namespace

bool VoucherPooling::IsPooled(const QString& ly)
{
    return ly.compare(kFlagged, Qt::CaseInsensitive) == 0;
}

VoucherPooling::State VoucherPooling::StateOf(const VoucherRecord& header, bool readOnly)
{
    // The comparison here is case-sensitive while IsPooled ignores case: a header with "D" shows
    // checked but disabled, and Toggle leaves it alone.
    return {!readOnly && (header.LY == kUnflagged || header.LY == kFlagged), IsPooled(header.LY)};
}

bool VoucherPooling::Toggle(VoucherRecord& header, bool readOnly)
{
    if (!StateOf(header, readOnly).enabled) {
        return false;
    }
    header.LY = IsPooled(header.LY) ? kUnflagged : kFlagged;
    return true;
}

VoucherPooling::State VoucherPooling::StateOf(CLxzwpzDoc& doc)
{
    return StateOf(doc.m_edited, doc.IsReadOnly());
}

bool VoucherPooling::Toggle(CLxzwpzDoc& doc)
{
    return Toggle(doc.m_edited, doc.IsReadOnly());
}
