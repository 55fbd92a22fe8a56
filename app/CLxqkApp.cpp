/*
 * Starts the program as the "qkd" configuration: the shared identity is set first and partly
 * replaced, and the treasury module is created before the reports.
 */
#include "app/CLxqkApp.h"

#include "report/CBbDataType.h"
#include "report_editor/CLxbbChildFrm.h"
#include "treasury/CZysDataType.h"

CLxqkApp::CLxqkApp() : CLxProductApp(QStringLiteral("qkd")) {}

void CLxqkApp::SetIdentity()
{
    CLxProductApp::SetIdentity();
    Identity().productId = 18;
    Identity().version.clear();
    Identity().fileDescription = QStringLiteral("Quorel预算外资金管理数据文件");
    Identity().internalName = QStringLiteral("Lxqk");
    Identity().productName = QStringLiteral("Quorel预算外资金管理财务软件");
}

void CLxqkApp::CreateDataTypes()
{
    // The order of creation is the tab order and the order of every broadcast.
    auto* treasury = new CZysDataType(m_configuration);
    // m_ledger is assigned after this call, so code reached from it cannot rely on LedgerModule().
    treasury->Create();
    m_ledger = treasury;
    auto* reports = new CBbDataType(m_configuration.Code(), CLxbbChildFrm::Register());
    reports->Create();
}
