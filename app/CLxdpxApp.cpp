#include "app/CLxdpxApp.h"

#include "app/CLxgkApp.h"

void CLxdpxApp::SetIdentity()
{
    CLxApp::SetIdentity();
    Identity().productId = 18;
    Identity().version.clear();
    Identity().dataFileExt = QStringLiteral("dpx");
    Identity().fileDescription = QStringLiteral("Quorel部门预算数据文件");
    Identity().internalName = QStringLiteral("Lxdp");
    Identity().productName = QStringLiteral("Quorel部门预算管理软件");
}

void CLxdpxApp::CreateDataTypes()
{
    CreateTreasuryEditionModules();
}
