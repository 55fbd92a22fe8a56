#pragma once
// What the treasury documents take from the running program and its
// session, in one place: the two slip documents (the slip form and the
// appropriation card) carry these as their own, so their views ask the
// document; the other treasury documents and the application ask here.
#include <QString>

class Edition;
struct SlipRights;
struct SlipPrintContext;
struct VoucherMaker;

// The session's operator and year, which the treasury documents hand the
// voucher wizards they open.
VoucherMaker SessionVoucherMaker();

struct SlipDocSession {
    // The session's operator, who makes, deletes and reviews slips.
    static QString OperatorNo();
    // The session's operator's rights over slips, which the lists enable
    // their commands by.
    static SlipRights OperatorSlipRights();
    // Whether he sets up accounts (the account pickers' new and modify).
    static bool MaySetAccounts();
    // The session's year, which the account editor checks opening dates
    // against, and what slip prints take from the program: the edition's
    // fund and the unit's name.
    static int SessionYear();
    static SlipPrintContext SlipPrint();
    // The running program's edition, for the policies the views hand on.
    static Edition ProgramEdition();
    // The maker and year of the vouchers made from slips.
    static VoucherMaker VoucherAuthor();
};
