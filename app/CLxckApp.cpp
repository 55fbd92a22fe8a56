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
}

void CLxckApp::CreateDataTypes()
{
    auto* ledger = new CCkType;
    ledger->Create();
    CLxbbChildFrm::Register();
    auto* reports = new CBbDataType;
    reports->Create();
}
