#include "app/CLxgkApp.h"

#include "budget/CZbDataType.h"
#include "report/CBbDataType.h"
#include "report_editor/CLxbbChildFrm.h"
#include "treasury/CZysDataType.h"

CZysDataType* CreateTreasuryEditionModules(const Configuration& configuration)
{
    auto* treasury = new CZysDataType(configuration);
    treasury->Create();
    // The budget module follows the treasury module, whose records,
    // ledgers, items and tables it shares; it creates the budget tables in
    // every year file, and its indicator table shows as the treasury's
    // statement.
    auto* budget = new CZbDataType(configuration, treasury->GetItemLedger(), {CZysDataType::IndicatorTableClasses()});
    budget->Create();
    auto* reports = new CBbDataType(configuration.Code(), CLxbbChildFrm::Register());
    reports->Create();
    return treasury;
}

CLxgkApp::CLxgkApp() : CLxProductApp(QStringLiteral("gkd")) {}

void CLxgkApp::SetIdentity()
{
    CLxProductApp::SetIdentity();
    Identity().productId = 18;
    Identity().version.clear();
    Identity().fileDescription = QStringLiteral("Quorel国库集中支付数据文件");
    Identity().internalName = QStringLiteral("Lxgk");
    Identity().productName = QStringLiteral("Quorel国库集中支付财务软件");
}

void CLxgkApp::CreateDataTypes()
{
    m_ledger = CreateTreasuryEditionModules(m_configuration);
}
