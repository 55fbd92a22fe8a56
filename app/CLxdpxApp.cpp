/*
 * Starts the program as the "dpx" configuration, using the module set it shares with CLxgkApp.
 */
#include "app/CLxdpxApp.h"

#include "app/CLxgkApp.h"
#include "treasury/CZysDataType.h"

CLxdpxApp::CLxdpxApp() : CLxProductApp(QStringLiteral("dpx")) {}

void CLxdpxApp::SetIdentity()
{
    CLxProductApp::SetIdentity();
    Identity().productId = 18;
    Identity().version.clear();
    Identity().fileDescription = QStringLiteral("Quorel部门预算数据文件");
    Identity().internalName = QStringLiteral("Lxdp");
    Identity().productName = QStringLiteral("Quorel部门预算管理软件");
}

void CLxdpxApp::CreateDataTypes()
{
    // m_ledger stays null until the shared function has created all its modules.
    m_ledger = CreateTreasuryEditionModules(m_configuration);
}
