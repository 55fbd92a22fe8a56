#include "treasury/CQkTcDoc.h"

#include "fiscal/TreasuryEdition.h"
#include "forms/CLxDocTemplate.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/CQkChild.h"
#include "treasury/CQkView.h"
#include "treasury/PoolingVoucherWizard.h"
#include "treasury/SlipDocSession.h"
#include "vouchers/VoucherStore.h"

CQkTcDoc::CQkTcDoc() = default;

CQkTcDoc::~CQkTcDoc() = default;

CLxDocTemplate* CQkTcDoc::CreateTemplate(int moduleNumber)
{
    const bool pooling = TreasuryModulePolicy::For(Edition::Current()).pooling;
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CQkTcDoc; }, [pooling] { return new CQkChild(pooling); }, [] { return new CQkView; },
        kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("计提统筹"), QStringLiteral("计提统筹"), 1, QStringLiteral("0114"), 656, 0);
    return t;
}

bool CQkTcDoc::AskQueryParameters(int load)
{
    m_selectionIndex = 0;
    m_selection.clear();
    if (!load) {
        return false;
    }
    PoolingVoucherWizard wizard(m_pDatabase, PoolingVoucherWizard::DefaultMonth(m_pDatabase), SessionVoucherMaker(),
                                RoleTablePolicy::For(Edition::Current()));
    if (wizard.DoModal() != fw::IDOK) {
        return false;
    }
    m_selection = wizard.Header().TT + QLatin1Char('_') + wizard.Header().CER;
    return LoadVoucherHeader(wizard.Header().TT, wizard.Header().CER, m_edited, m_pDatabase) != 0;
}
