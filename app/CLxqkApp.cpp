#include "app/CLxqkApp.h"

#include "report/CBbDataType.h"
#include "report_editor/CLxbbChildFrm.h"
#include "treasury/CZysDataType.h"

CLxqkApp::CLxqkApp() = default;

CLxqkApp::~CLxqkApp() = default;

void CLxqkApp::SetIdentity()
{
    CLxApp::SetIdentity();
    m_productId = 18;
    m_version.clear();
    m_dataFileExt = QStringLiteral("qkd");
    m_fileDescription = QStringLiteral("Quorel预算外资金管理数据文件");
    m_internalName = QStringLiteral("Lxqk");
    m_productName = QStringLiteral("Quorel预算外资金管理财务软件");
}

void CLxqkApp::CreateDataTypes()
{
    // The order of creation is the tab order and the order of every broadcast.
    auto* treasury = new CZysDataType;
    treasury->Create();
    CLxbbChildFrm::Register();
    auto* reports = new CBbDataType;
    reports->Create();
}

int CLxqkApp::GetBuildNumber() const
{
    return CLxApp::GetBuildNumber() + 30;
}
