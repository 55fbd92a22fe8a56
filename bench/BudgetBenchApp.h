#pragma once
// What the department budget benchmarks share: the application object of a
// budget year (the sub-account ledger and the budget module) and a
// responder that answers every question with Yes and cancels every dialog.
#include "budget/CZbDataType.h"
#include "multidim/CCkType.h"
#include "platform/fw/ModalSeam.h"
#include "shell/CLxApp.h"

namespace bench {

class BudgetApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = QStringLiteral("zbd");
        Identity().internalName = QStringLiteral("Lxqk");
    }
    void CreateDataTypes() override
    {
        auto* ledger = new CCkType(Configuration(QStringLiteral("zbd")));
        ledger->Create();
        budget = new CZbDataType(ledger->GetConfiguration(), ledger->GetItemLedger());
        budget->Create();
    }
    CZbDataType* budget = nullptr;
};

class YesResponder : public fw::UiResponder {
public:
    int MessageBox(const fw::MessageBoxRequest&) override { return fw::IDYES; }
    int RunModal(QDialog&) override { return fw::IDCANCEL; }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }
};

} // namespace bench
