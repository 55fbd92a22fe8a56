/*
 * Answers the treasury documents' questions about the operator, year, unit, rights and edition.
 * Nothing is kept here: each call asks the session or program anew, and without a session the
 * values read from it come back empty or 0.
 */
#include "treasury/SlipDocSession.h"

#include "fiscal/TreasuryEdition.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "treasury/SlipOverlayPrint.h"
#include "treasury/TreasuryRights.h"
#include "vouchers/VoucherDialog.h"

QString SlipDocSession::OperatorNo()
{
    const COperEnv* session = CurrentSession();
    return session ? session->GetOperatorNo() : QString();
}

SlipRights SlipDocSession::OperatorSlipRights()
{
    // The values fill SlipRights by position, so their order must follow its fields.
    return {HasModuleRight(1, QStringLiteral("61")), HasModuleRight(1, QStringLiteral("62")),
            HasModuleRight(1, QStringLiteral("16"))};
}

bool SlipDocSession::MaySetAccounts()
{
    return HasModuleRight(TreasuryRights::kLedgerModule, QString::fromLatin1(TreasuryRights::kSetAccounts));
}

int SlipDocSession::SessionYear()
{
    const COperEnv* session = CurrentSession();
    return session ? session->GetYear() : 0;
}

SlipPrintContext SlipDocSession::SlipPrint()
{
    const COperEnv* session = CurrentSession();
    // The print policy depends on the edition alone and is given even without a session.
    return {SlipPrintPolicy::For(ProgramEdition()), session ? session->GetUnitName() : QString()};
}

Edition SlipDocSession::ProgramEdition()
{
    return Edition::Current();
}

VoucherMaker SessionVoucherMaker()
{
    const COperEnv* session = CurrentSession();
    return session ? VoucherMaker{session->GetOperatorNo(), session->GetYear()} : VoucherMaker{};
}

VoucherMaker SlipDocSession::VoucherAuthor()
{
    // Shares the free function, so both ways yield the same maker.
    return SessionVoucherMaker();
}
