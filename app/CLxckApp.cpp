/*
 * Starts the program as the "tvd" configuration, with the ledger module created before the
 * reports.
 */
#include "app/CLxckApp.h"

#include "multidim/CCkType.h"
#include "report/CBbDataType.h"
#include "report_editor/CLxbbChildFrm.h"

CLxckApp::CLxckApp() : CLxProductApp(QStringLiteral("tvd")) {}

void CLxckApp::SetIdentity()
{
    // The base identity is the general ledger's.
    CLxProductApp::SetIdentity();
    Identity().version.clear();
    Identity().productName = QStringLiteral("Quorel多维子目财务软件");
}

void CLxckApp::CreateDataTypes()
{
    auto* ledger = new CCkType(m_configuration);
    ledger->Create();
    // Set only after Create() has returned, so code reached from Create() still finds m_ledger
    // null.
    m_ledger = ledger;
    auto* reports = new CBbDataType(m_configuration.Code(), CLxbbChildFrm::Register());
    reports->Create();
}
