#include "app/CLxgkApp.h"

#include "budget/CZbDataType.h"
#include "report/CBbDataType.h"
#include "report_editor/CLxbbChildFrm.h"
#include "treasury/CZysDataType.h"

void CreateTreasuryEditionModules()
{
    auto* treasury = new CZysDataType;
    treasury->Create();
    // The budget module follows the treasury module, whose records and
    // ledgers it shares; it creates the budget tables in every year file.
    auto* budget = new CZbDataType;
    budget->Create();
    CLxbbChildFrm::Register();
    auto* reports = new CBbDataType;
    reports->Create();
}

void CLxgkApp::SetIdentity()
{
    CLxApp::SetIdentity();
    Identity().productId = 18;
    Identity().version.clear();
    Identity().dataFileExt = QStringLiteral("gkd");
    Identity().fileDescription = QStringLiteral("Quorel国库集中支付数据文件");
    Identity().internalName = QStringLiteral("Lxgk");
    Identity().productName = QStringLiteral("Quorel国库集中支付财务软件");
}

void CLxgkApp::CreateDataTypes()
{
    CreateTreasuryEditionModules();
}
