/*
 * Builds the values the slip documents take from their session. One function fills a SlipSession
 * by putting each right to the caller's test; the other wraps a module's layout lookup as a
 * callback. MakeSlipSession leaves layoutDefaults unset.
 */
#include "treasury/SlipSession.h"

#include "shell/CLxDataType.h"

SlipSession MakeSlipSession(const QString& operatorNo, int year, const QString& unitName,
                            const std::function<bool(int module, const QString& right)>& hasRight)
{
    SlipSession session;
    session.operatorNo = operatorNo;
    session.year = year;
    session.unitName = unitName;
    session.rights = {hasRight(TreasuryRights::kLedgerModule, QStringLiteral("61")),
                      hasRight(TreasuryRights::kLedgerModule, QStringLiteral("62")),
                      hasRight(TreasuryRights::kLedgerModule, QStringLiteral("16"))};
    session.maySetAccounts = hasRight(TreasuryRights::kLedgerModule, QString::fromLatin1(TreasuryRights::kSetAccounts));
    return session;
}

SlipLayoutDefaults SlipLayoutDefaultsOf(const CLxDataType* module)
{
    if (!module) {
        return {};
    }
    // The callback keeps the bare pointer, so the module must outlive every copy of it.
    return [module](int flag, int layoutCode, QList<int>& codes, QStringList& names, CDaoDatabase* db) {
        module->GetPrintLayouts(flag, layoutCode, codes, names, db);
    };
}
