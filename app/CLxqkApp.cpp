#include "app/CLxqkApp.h"

#include "ledger/AccountListDialog.h"
#include "ledger/MonthCloseDialog.h"
#include "ledger/VoucherCategoryDialog.h"
#include "platform/fw/CmdTarget.h"
#include "report/CBbDataType.h"
#include "report_editor/CLxbbChildFrm.h"
#include "resources/Resource.h"
#include "treasury/CZysDataType.h"
#include "vouchers/EntryTemplateDialog.h"

CLxqkApp::CLxqkApp()
{
    MapCommand(ID_VOUCHER_CATEGORIES, [this] { OnVoucherCategories(); });
    MapUpdate(ID_VOUCHER_CATEGORIES, [](fw::CmdUI& ui) { ui.Enable(::HasRightCode(QStringLiteral("0120"))); });
    MapCommand(ID_ENTRY_TEMPLATES, [this] { OnEntryTemplates(); });
    MapUpdate(ID_ENTRY_TEMPLATES, [](fw::CmdUI& ui) { ui.Enable(::HasRightCode(QStringLiteral("0121"))); });
    MapCommand(ID_MONTH_CLOSE, [this] { OnMonthClose(); });
    MapUpdate(ID_MONTH_CLOSE, [](fw::CmdUI& ui) { ui.Enable(::HasRightCode(QStringLiteral("0119"))); });
    MapCommand(ID_ACCOUNTS, [this] { OnAccounts(); });
    MapCommand(ID_OPENING_BALANCES, [this] { OnOpeningBalances(); });
    MapUpdate(ID_OPENING_BALANCES, [this](fw::CmdUI& ui) { ui.Enable(HasRightCode(QStringLiteral("0112"))); });
}

CLxqkApp::~CLxqkApp() = default;

void CLxqkApp::SetIdentity()
{
    CLxApp::SetIdentity();
    Identity().productId = 18;
    Identity().version.clear();
    Identity().dataFileExt = QStringLiteral("qkd");
    Identity().fileDescription = QStringLiteral("Quorel预算外资金管理数据文件");
    Identity().internalName = QStringLiteral("Lxqk");
    Identity().productName = QStringLiteral("Quorel预算外资金管理财务软件");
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

void CLxqkApp::OnVoucherCategories()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        VoucherCategoryDialog dialog(db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnEntryTemplates()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        EntryTemplateDialog dialog(db, false);
        dialog.DoModal();
    }
}

void CLxqkApp::OnMonthClose()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        MonthCloseDialog dialog(db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnAccounts()
{
    AccountListDialog dialog(1, GetYearDatabase(), 0, QString(), false, false, false, true, false, false, false, 5,
                             false);
    dialog.DoModal();
}

void CLxqkApp::OnOpeningBalances()
{
    AccountListDialog dialog(1, GetYearDatabase(), 0, QString(), false, true, false, true, false, false, false, 5,
                             false);
    dialog.DoModal();
}
