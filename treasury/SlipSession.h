#pragma once
// What the slip documents take from the session they open in: the operator,
// who makes, deletes and reviews slips, his rights over slips and accounts,
// the year and the unit's name. Each slip document reads it from the session
// and its views ask the document.
#include "treasury/SlipOverlayPrint.h"
#include "treasury/TreasuryRights.h"
#include "vouchers/VoucherDialog.h"

#include <QString>

#include <functional>

class CLxDataType;

struct SlipSession {
    QString operatorNo;
    int year = 0;
    QString unitName;
    // The lists enable their commands by these.
    SlipRights rights;
    // The account pickers' new and modify.
    bool maySetAccounts = false;
    // The default layouts of the slips' prints, from the document's module.
    SlipLayoutDefaults layoutDefaults;

    // The maker and year of the vouchers made from slips.
    VoucherMaker Maker() const { return {operatorNo, year}; }
    // What slip prints take: the configuration's fund, the unit's name and the default layouts.
    SlipPrintContext Print(const SlipPrintPolicy& policy) const { return {policy, unitName, layoutDefaults}; }
};

// The default slip layouts the module's application writes; none without a module.
SlipLayoutDefaults SlipLayoutDefaultsOf(const CLxDataType* module);

// The values of a session with that operator, year and unit, whose rights
// the test answers (module, two-digit right).
SlipSession MakeSlipSession(const QString& operatorNo, int year, const QString& unitName,
                            const std::function<bool(int module, const QString& right)>& hasRight);
