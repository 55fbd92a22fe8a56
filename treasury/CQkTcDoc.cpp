/*
 * Opens a voucher document on the voucher a wizard hands back, in the same window and view as the
 * module's ordinary vouchers. AskQueryParameters runs the wizard, takes the voucher's key from its
 * header and loads that header.
 */
#include "treasury/CQkTcDoc.h"

#include "fiscal/TreasuryEdition.h"
#include "forms/CLxDocTemplate.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/CQkChild.h"
#include "treasury/CQkView.h"
#include "treasury/PoolingVoucherWizard.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "vouchers/VoucherStore.h"

CQkTcDoc::CQkTcDoc(const Configuration& configuration, const ItemLedger& itemLedger) : CCkDoc(configuration, itemLedger) {}

CQkTcDoc::~CQkTcDoc() = default;

CLxDocTemplate* CQkTcDoc::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    const bool pooling = configuration.Policies().treasury.pooling;
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CQkTcDoc(configuration, itemLedger); }, [pooling] { return new CQkChild(pooling); }, [] { return new CQkView; },
        kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("计提统筹"), QStringLiteral("计提统筹"), 1, QStringLiteral("0114"), 656, 0);
    return t;
}

bool CQkTcDoc::AskQueryParameters(int load)
{
    // Reset before the load test, so an earlier selection does not survive a refusal or a
    // cancelled wizard.
    m_selectionIndex = 0;
    m_selection.clear();
    if (!load) {
        return false;
    }
    const COperEnv* session = CurrentSession();
    // Without a session the wizard gets a default maker.
    const VoucherMaker maker = session ? VoucherMaker{session->GetOperatorNo(), session->GetYear()} : VoucherMaker{};
    PoolingVoucherWizard wizard(m_pDatabase, PoolingVoucherWizard::DefaultMonth(m_pDatabase), maker, m_configuration,
                                m_itemLedger);
    if (wizard.DoModal() != fw::IDOK) {
        return false;
    }
    // The selection names the voucher as TT and CER joined by an underscore.
    m_selection = wizard.Header().TT + QLatin1Char('_') + wizard.Header().CER;
    // A load result of zero gives the same answer as Cancel: false.
    return LoadVoucherHeader(wizard.Header().TT, wizard.Header().CER, m_edited, m_pDatabase) != 0;
}
