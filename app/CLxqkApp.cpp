#include "app/CLxqkApp.h"

#include "app/DataFileCopy.h"
#include "budget/DocNumberWordDialog.h"
#include "budget/IndicatorDocPageSetupDialog.h"
#include "core/DateText.h"
#include "core/VarSet.h"
#include "ledger/AccountListDialog.h"
#include "ledger/MonthCloseDialog.h"
#include "ledger/VoucherCategoryDialog.h"
#include "multidim/CCkDataFileDlg.h"
#include "multidim/CCkType.h"
#include "multidim/DepreciationVoucherDialog.h"
#include "multidim/DimBookOpenDialog.h"
#include "multidim/DimConvertDialog.h"
#include "multidim/DimItemListDialog.h"
#include "multidim/DimStructListDialog.h"
#include "multidim/UnitExchange.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/ModalSeam.h"
#include "report/CBbDataType.h"
#include "report_editor/CLxbbChildFrm.h"
#include "resources/Resource.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/VariableTableDialog.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/CZysDataType.h"
#include "treasury/IncomeVoucherWizards.h"
#include "ui/UserMessageBox.h"
#include "vouchers/EntryTemplateDialog.h"

#include <functional>

CLxqkApp::CLxqkApp()
{
    // A command with a rule is enabled only while the rule holds; the others always are.
    auto map = [this](int id, void (CLxqkApp::*run)(), std::function<bool()> rule = nullptr) {
        MapCommand(id, [this, run] { (this->*run)(); });
        if (rule) {
            MapUpdate(id, [rule](fw::CmdUI& ui) { ui.Enable(rule()); });
        }
    };
    auto right = [](const char* code) {
        return [code] { return ::HasRightCode(QString::fromLatin1(code)); };
    };
    auto moduleRight = [](int module, const char* number) {
        return [module, number] { return ::HasModuleRight(module, QString::fromLatin1(number)); };
    };
    // The unit exchange commands work on the whole file: no document may be open.
    auto exchange = [] { return ::HasModuleRight(1, QStringLiteral("41")) && !IsMdiChildActive(); };

    map(ID_ACCOUNTS, &CLxqkApp::OnAccounts);
    map(ID_OPENING_BALANCES, &CLxqkApp::OnOpeningBalances, right("0112"));
    map(ID_VOUCHER_CATEGORIES, &CLxqkApp::OnVoucherCategories, right("0120"));
    map(ID_ENTRY_TEMPLATES, &CLxqkApp::OnEntryTemplates, right("0121"));
    map(ID_VARIABLE_TABLE, &CLxqkApp::OnVariableTable, right("0123"));
    map(ID_MONTH_CLOSE, &CLxqkApp::OnMonthClose, right("0119"));
    map(ID_DEPRECIATION, &CLxqkApp::OnDepreciation, moduleRight(1, "31"));
    map(ID_DIM_ITEMS, &CLxqkApp::OnDimItems);
    map(ID_DIM_STRUCTURE, &CLxqkApp::OnDimStructure);
    map(ID_DIM_OPENING_BALANCES, &CLxqkApp::OnDimOpeningBalances, moduleRight(1, "12"));
    map(ID_DIM_CONVERT, &CLxqkApp::OnDimConvert, moduleRight(1, "40"));
    map(ID_DIM_UNDO, &CLxqkApp::OnDimUndo, moduleRight(1, "40"));
    map(ID_EXPORT_REPORT_DATA, &CLxqkApp::OnExportReportData, exchange);
    map(ID_LOAD_REPORT_DATA, &CLxqkApp::OnLoadReportData, exchange);
    map(ID_DATA_SUMMATION, &CLxqkApp::OnDataSummation, exchange);
    map(ID_DOC_NUMBER_WORDS, &CLxqkApp::OnDocNumberWords);
    map(ID_ACCOUNT_KINDS, &CLxqkApp::OnAccountKinds);
    map(ID_BANK_ACCOUNTS, &CLxqkApp::OnBankAccounts);
    map(ID_INDICATOR_PAGE_SETUP, &CLxqkApp::OnIndicatorPageSetup);
    map(ID_LOAD_INCOME_DATA, &CLxqkApp::OnLoadIncomeData, moduleRight(1, "16"));
    map(ID_COPY_DATA_FILE, &CLxqkApp::OnCopyDataFile, moduleRight(12, "71"));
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

void CLxqkApp::OnAccounts()
{
    AccountListDialog dialog(GetYearDatabase(), AccountListOptions{});
    dialog.DoModal();
}

void CLxqkApp::OnOpeningBalances()
{
    AccountListDialog dialog(GetYearDatabase(), AccountListOptions{.openingMode = true});
    dialog.DoModal();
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

void CLxqkApp::OnVariableTable()
{
    CDaoDatabase* db = GetYearDatabase();
    if (db == nullptr) {
        return;
    }
    VarSet stored;
    stored.nSoft = 1;
    stored.nNo = 0;
    stored.Load(db);
    VariableTableDialog dialog(stored);
    if (dialog.DoModal() != fw::IDOK || dialog.m_varSet.Equals(stored)) {
        return;
    }
    VarSet edited = dialog.m_varSet;
    edited.nSoft = stored.nSoft;
    edited.nNo = stored.nNo;
    edited.Save(db);
    CLxLog(1, 7, QStringLiteral("修改分录模板变量表"));
}

void CLxqkApp::OnMonthClose()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        MonthCloseDialog dialog(db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnDepreciation()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DepreciationVoucherDialog dialog(db, NowText(QStringLiteral("%m")));
        dialog.DoModal();
    }
}

void CLxqkApp::OnDimItems()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DimItemListDialog dialog(db, 0, QStringLiteral("0"), true, false);
        dialog.DoModal();
    }
}

void CLxqkApp::OnDimStructure()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DimStructListDialog dialog(DimStructListDialog::kMaintain, QString(), db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnDimOpeningBalances()
{
    CDaoDatabase* db = GetYearDatabase();
    if (!db) {
        return;
    }
    // One opening-balance dialog runs again after each item list, so the
    // account and items chosen stay as the user left them.
    DimOpeningBalanceDialog balances(0, db);
    while (balances.DoModal() == fw::IDOK) {
        const int position = balances.m_position;
        DimItemListDialog items(db, 0, balances.m_account.DimGroup(position).trimmed(), false, false);
        items.m_account = balances.m_accountCode;
        items.m_positionCodes = balances.m_itemCodes;
        items.m_position = position;
        items.DoModal();
    }
}

void CLxqkApp::OnDimConvert()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DimConvertDialog dialog(DimConvertDialog::kConvert, db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnDimUndo()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DimConvertDialog dialog(DimConvertDialog::kCancel, db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnExportReportData()
{
    CDaoDatabase* db = GetYearDatabase();
    CCkType* ledger = GetLedgerDataType();
    if (!db || !ledger) {
        return;
    }
    QString description;
    QString extension;
    ledger->GetExchangeFileType(description, extension);
    const QString name =
        QStringLiteral("%1_%2.%3").arg(GetOperEnv().GetUnitName(), NowText(QStringLiteral("%m")), extension);
    CCkDataFileDlg dialog(CCkDataFileDlg::kExport, name, db);
    if (ConfirmOwnUnitCode(AskUser)) {
        dialog.DoModal();
    }
}

void CLxqkApp::OnLoadReportData()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        CCkDataFileDlg dialog(CCkDataFileDlg::kLoad, QString(), db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnDataSummation()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DimItemListDialog dialog(db, 0, QStringLiteral("9"), false, true);
        dialog.DoModal();
    }
}

void CLxqkApp::OnDocNumberWords()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DocNumberWordDialog dialog(db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnAccountKinds()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        AccountKindListDialog dialog(0, QString(), db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnBankAccounts()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        BankAccountListDialog dialog(0, QString(), QString(), -1, db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnIndicatorPageSetup()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        IndicatorDocPageSetupDialog dialog(db);
        dialog.DoModal();
    }
}

void CLxqkApp::OnLoadIncomeData()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        HigherIncomeLoadWizard(db).LoadIncomeFile();
    }
}

void CLxqkApp::OnCopyDataFile()
{
    CDaoDatabase* db = GetYearDatabase();
    if (db == nullptr) {
        return;
    }
    const QString ext = GetDataFileExt();
    fw::FileDialogRequest request;
    request.open = false;
    request.defaultExt = ext;
    const QString folder = DataFileCopy::LastTargetFolder(db);
    request.fileName = QStringLiteral("%1%2.%3").arg(folder, GetOperEnv().GetUnitName(), ext);
    request.initialDir = folder;
    request.filter = QStringLiteral("%1(*.%2)|*.%2||").arg(Identity().fileDescription, ext);
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    if (!fw::FileDialog(request)) {
        return;
    }
    // The dialog asked before an existing file is replaced.
    QString error;
    if (!DataFileCopy::Copy(db, request.fileName, error)) {
        fw::AfxMessageBox(QStringLiteral("数据文件拷贝失败！\n%1").arg(error), fw::MB_OK | fw::MB_ICONSTOP);
    }
}
