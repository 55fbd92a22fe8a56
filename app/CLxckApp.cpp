#include "app/CLxckApp.h"

#include "multidim/CCkType.h"
#include "report/CBbDataType.h"
#include "report_editor/CLxbbChildFrm.h"

void CLxckApp::SetIdentity()
{
    // The base identity is the general ledger's.
    CLxApp::SetIdentity();
    Identity().version.clear();
    Identity().dataFileExt = QStringLiteral("tvd");
    Identity().productName = QStringLiteral("Quorel多维子目财务软件");
}

void CLxckApp::CreateDataTypes()
{
    auto* ledger = new CCkType;
    ledger->Create();
    CLxbbChildFrm::Register();
    auto* reports = new CBbDataType;
    reports->Create();
}
