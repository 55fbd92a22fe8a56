#pragma once
// The pooling flag (统筹) of a voucher in the treasury module: the header's
// LY, "d" flagged and "0" not. The flag belongs to the edited header, so
// turning it writes nothing: the voucher's save stores it with the header
// and the journal rows in the save's one transaction, under the save's own
// checks. Any other LY marks a voucher another part of the program made; it
// keeps that origin and is never turned. A read-only voucher (no right to
// make vouchers, reviewed, another operator's) is never turned either.
#include <QString>

class CLxzwpzDoc;
struct VoucherRecord;

class VoucherPooling {
public:
    // How the command that turns the flag shows.
    struct State {
        bool enabled = false;
        bool checked = false;
    };

    // Flagged: "d" in either case.
    static bool IsPooled(const QString& ly);
    // Enabled on an editable voucher whose LY is exactly "0" or "d"; checked
    // while it is flagged.
    static State StateOf(const VoucherRecord& header, bool readOnly);
    // Flags an unflagged header and unflags a flagged one; FALSE, the header
    // as it was, where the command is not enabled.
    static bool Toggle(VoucherRecord& header, bool readOnly);

    // The same for the voucher the document edits.
    static State StateOf(CLxzwpzDoc& doc);
    static bool Toggle(CLxzwpzDoc& doc);
};
