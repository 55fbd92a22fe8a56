/*
 * Connects the settings-menu commands to their handlers, which mostly take the year database,
 * build a modal dialog on it and run it. The constructor fills the command table and the enabling
 * rules; the handlers later draw on two shared members, the configuration built from the code and
 * the ledger module pointer, which is null until a derived class has created its modules. Items()
 * and SessionChartAccess() wrap that pointer, so the dialogs receive a usable value in either
 * case. Rights decide whether a command is enabled, and a few handlers read a further right to
 * pass on to their dialog.
 */
#include "app/CLxProductApp.h"

#include "app/DataFileCopy.h"
#include "budget/CZbDataType.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/PathHelpers.h"
#include "core/VarSet.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwDataType.h"
#include "ledger/MonthCloseDialog.h"
#include "ledger/VoucherCategoryDialog.h"
#include "multidim/CCkType.h"
#include "assets/DepreciationVoucherDialog.h"
#include "multidim/DimBookOpenDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "multidim/DimStructListDialog.h"
#include "multidim/UnitExchange.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/VariableTableDialog.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/IncomeVoucherWizards.h"
#include "treasury/TreasuryRights.h"
#include "ui/AskExportFile.h"
#include "ui/UserMessageBox.h"
#include "vouchers/EntryTemplateDialog.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

// The rules are only stored here and run when a command's state is updated, so building the object
// needs neither a session nor a ledger module.
CLxProductApp::CLxProductApp(const QString& code) : m_configuration(code)
{
    // A command with a rule is enabled only while the rule holds; the others always are.
    auto map = [this](int id, void (CLxProductApp::*run)(), std::function<bool()> rule = nullptr) {
        // The member pointer is captured by value because the parameters of map are gone by the
        // time the command runs.
        MapCommand(id, [this, run] { (this->*run)(); });
        if (rule) {
            MapUpdate(id, [rule](fw::CmdUI& ui) { ui.Enable(rule()); });
        }
    };
    // The rule keeps just the pointer to the text, so the argument must be a string literal or
    // live as long as the application object.
    auto right = [](const char* code) {
        return [code] { return ::HasRightCode(QString::fromLatin1(code)); };
    };
    // The same for a right numbered within a module: moduleRight(1, "31") holds while
    // HasModuleRight(1, "31") is true. Here too the number must be a literal.
    auto moduleRight = [](int module, const char* number) {
        return [module, number] { return ::HasModuleRight(module, QString::fromLatin1(number)); };
    };
    // The unit exchange commands work on the whole file: no document may be open.
    auto exchange = [] { return ::HasModuleRight(1, QStringLiteral("41")) && !IsMdiChildActive(); };

    map(ID_ACCOUNTS, &CLxProductApp::OnAccounts);
    map(ID_OPENING_BALANCES, &CLxProductApp::OnOpeningBalances, right("0112"));
    map(ID_VOUCHER_CATEGORIES, &CLxProductApp::OnVoucherCategories, right("0120"));
    map(ID_ENTRY_TEMPLATES, &CLxProductApp::OnEntryTemplates, right("0121"));
    map(ID_VARIABLE_TABLE, &CLxProductApp::OnVariableTable, right("0123"));
    map(ID_MONTH_CLOSE, &CLxProductApp::OnMonthClose, right("0119"));
    map(ID_DEPRECIATION, &CLxProductApp::OnDepreciation, moduleRight(1, "31"));
    map(ID_DIM_ITEMS, &CLxProductApp::OnDimItems);
    map(ID_DIM_STRUCTURE, &CLxProductApp::OnDimStructure);
    map(ID_DIM_OPENING_BALANCES, &CLxProductApp::OnDimOpeningBalances, moduleRight(1, "12"));
    map(ID_DIM_CONVERT, &CLxProductApp::OnDimConvert, moduleRight(1, "40"));
    map(ID_DIM_UNDO, &CLxProductApp::OnDimUndo, moduleRight(1, "40"));
    map(ID_EXPORT_REPORT_DATA, &CLxProductApp::OnExportReportData, exchange);
    map(ID_LOAD_REPORT_DATA, &CLxProductApp::OnLoadReportData, exchange);
    map(ID_DATA_SUMMATION, &CLxProductApp::OnDataSummation, exchange);
    map(ID_DOC_NUMBER_WORDS, &CLxProductApp::OnDocNumberWords);
    map(ID_ACCOUNT_KINDS, &CLxProductApp::OnAccountKinds);
    map(ID_BANK_ACCOUNTS, &CLxProductApp::OnBankAccounts);
    map(ID_INDICATOR_PAGE_SETUP, &CLxProductApp::OnIndicatorPageSetup);
    map(ID_LOAD_INCOME_DATA, &CLxProductApp::OnLoadIncomeData, moduleRight(1, "16"));
    map(ID_COPY_DATA_FILE, &CLxProductApp::OnCopyDataFile, moduleRight(12, "71"));
}

CLxProductApp::~CLxProductApp() = default;

void CLxProductApp::SetIdentity()
{
    // The base runs first so that the two assignments below have the last word on the extension
    // and the accepted files.
    CLxApp::SetIdentity();
    Identity().dataFileExt = m_configuration.Code();
    Identity().takesFilesOf = m_configuration.OpensFilesOf();
}

ItemLedger CLxProductApp::Items() const
{
    // Without a ledger module a default ItemLedger is returned, so callers need not test m_ledger
    // themselves.
    return m_ledger ? m_ledger->GetItemLedger() : ItemLedger();
}

ChartAccessFor CLxProductApp::SessionChartAccess() const
{
    if (m_ledger) {
        return m_ledger->SessionChartAccessFor();
    }
    return [](int) { return ChartAccess(); };
}

int CLxProductApp::GetBuildNumber() const
{
    // The offset keeps this number 30 above the base's: a base of 100 is reported as 130.
    return CLxApp::GetBuildNumber() + 30;
}

bool CLxProductApp::OpenDataFileSession(const QString& path)
{
    // A name without an extension gets this configuration's own.
    const QString suffix = QFileInfo(path).suffix();
    // An empty path and a name without a suffix skip the test and go on to the base. Only the text
    // after the last dot counts, so "a.old.tvd" is judged by "tvd".
    if (!path.isEmpty() && !suffix.isEmpty() && !IsDataFileExtension(suffix, GetDataFileExt())) {
        fw::AfxMessageBox(COperEnv::ForeignFileText(path, GetProductName(), GetDataFileExt()), fw::MB_OK | fw::MB_ICONSTOP);
        return false;
    }
    return CLxApp::OpenDataFileSession(path);
}

void CLxProductApp::OnAccounts()
{
    // The second set of default options only supplies the kind, so the rights requested are those
    // of the kind the dialog lists.
    AccountListDialog dialog(GetYearDatabase(), AccountListOptions{},
                             SessionChartAccess()(AccountListOptions{}.kind));
    dialog.DoModal();
}

void CLxProductApp::OnOpeningBalances()
{
    const AccountListOptions setup{.openingMode = true};
    AccountListDialog dialog(GetYearDatabase(), setup, SessionChartAccess()(setup.kind));
    dialog.DoModal();
}

void CLxProductApp::OnVoucherCategories()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        // The dialog is handed a null module list while there is no ledger module.
        VoucherCategoryDialog dialog(db, m_ledger ? m_ledger->Modules() : nullptr);
        dialog.DoModal();
    }
}

void CLxProductApp::OnEntryTemplates()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        // The menu entry depends on right 0121; the maintenance right is read separately and only
        // tells the dialog what it may offer.
        EntryTemplateDialog dialog(db, false,
                                   ::HasRightCode(QString::fromLatin1(EntryTemplateDialog::kMaintainRight)),
                                   SessionChartAccess());
        dialog.DoModal();
    }
}

void CLxProductApp::OnVariableTable()
{
    CDaoDatabase* db = GetYearDatabase();
    if (db == nullptr) {
        return;
    }
    VarSet stored;
    // These two numbers name the set to read, module 1 and set 0, so they are filled in before
    // Load.
    stored.nSoft = 1;
    stored.nNo = 0;
    stored.Load(db);
    VariableTableDialog dialog(stored, m_ledger ? m_ledger->Modules() : nullptr);
    // The comparison is with the set as it was loaded, so OK without a change writes neither
    // variables nor a log entry.
    if (dialog.DoModal() != fw::IDOK || dialog.m_varSet.Equals(stored)) {
        return;
    }
    VarSet edited = dialog.m_varSet;
    // The key numbers come from the loaded set, so Save writes to the set that was read, whatever
    // the dialog left in these fields.
    edited.nSoft = stored.nSoft;
    edited.nNo = stored.nNo;
    // The log entry follows Save in the same transaction, so an exception from Save leaves no
    // entry behind.
    RunInTransaction(db, [&] {
        edited.Save(db);
        WriteLog(107, QStringLiteral("修改分录模板变量表"));
    });
}

void CLxProductApp::OnMonthClose()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        MonthCloseDialog dialog(db, GetOperEnv().GetYear());
        dialog.DoModal();
    }
}

void CLxProductApp::OnDepreciation()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        // The month comes from the current date, the year and the operator from the session.
        DepreciationVoucherDialog dialog(db, NowText(QStringLiteral("%m")), {GetOperEnv().GetOperatorNo(), GetOperEnv().GetYear()});
        dialog.DoModal();
    }
}

void CLxProductApp::OnDimItems()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        // OnDataSummation opens this same dialog for group "9" with the last two flags the other
        // way round.
        DimItemListDialog dialog(Items(), db, 0, QStringLiteral("0"), true, false);
        dialog.DoModal();
    }
}

void CLxProductApp::OnDimStructure()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DimStructListDialog dialog(Items(), DimStructListDialog::kMaintain, QString(), db,
                                   SessionChartAccess());
        dialog.DoModal();
    }
}

void CLxProductApp::OnDimOpeningBalances()
{
    CDaoDatabase* db = GetYearDatabase();
    if (!db) {
        return;
    }
    // One opening-balance dialog runs again after each item list, so the
    // account and items chosen stay as the user left them.
    DimOpeningBalanceDialog balances(Items(), 0, db, SessionChartAccess());
    // OK leads to the item list, and closing that list in whatever way leads back here; a result
    // other than OK ends the command.
    while (balances.DoModal() == fw::IDOK) {
        const int position = balances.m_position;
        // The list shows the group the chosen account carries at the chosen position, trimmed so
        // that surrounding blanks do not become part of the group code.
        DimItemListDialog items(Items(), db, 0, balances.m_account.DimGroup(position).trimmed(), false, false);
        items.m_account = balances.m_accountCode;
        items.m_positionCodes = balances.m_itemCodes;
        items.m_position = position;
        items.DoModal();
    }
}

void CLxProductApp::OnDimConvert()
{
    // The flag selects the direction: false converts, true in OnDimUndo reverses. Without a
    // database or a ledger module the command does nothing.
    if (CDaoDatabase* db = GetYearDatabase(); db && m_ledger) {
        m_ledger->RunDimConversion(false, db);
    }
}

void CLxProductApp::OnDimUndo()
{
    if (CDaoDatabase* db = GetYearDatabase(); db && m_ledger) {
        m_ledger->RunDimConversion(true, db);
    }
}

void CLxProductApp::OnExportReportData()
{
    CDaoDatabase* db = GetYearDatabase();
    CCkType* ledger = m_ledger;
    if (!db || !ledger) {
        return;
    }
    QString description;
    QString extension;
    ledger->GetExchangeFileType(description, extension);
    const QString name = ExchangeFileDefaultName(GetOperEnv().GetUnitName(), NowText(QStringLiteral("%m")), extension);
    const QString identCode = GetOperEnv().GetIdentCode(true);
    // The ledger decides when to ask for confirmation. The callback holds identCode by reference,
    // so it must not be called after this handler has returned.
    ledger->ExportReportData(name, [&identCode] { return ConfirmOwnUnitCode(identCode, AskUser); }, db);
}

void CLxProductApp::OnLoadReportData()
{
    CDaoDatabase* db = GetYearDatabase();
    CCkType* ledger = m_ledger;
    if (!db || !ledger) {
        return;
    }
    ledger->LoadReportData(db);
}

void CLxProductApp::OnDataSummation()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        DimItemListDialog dialog(Items(), db, 0, QStringLiteral("9"), false, true);
        dialog.DoModal();
    }
}

void CLxProductApp::OnDocNumberWords()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        CZbDataType::EditDocNumberWords(db);
    }
}

void CLxProductApp::OnAccountKinds()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        // This command has no enabling rule, so the right is passed as a flag and the dialog opens
        // with or without it.
        const bool maySetAccounts = ::HasModuleRight(TreasuryRights::kLedgerModule, QString::fromLatin1(TreasuryRights::kSetAccounts));
        AccountKindListDialog dialog(0, QString(), m_configuration, Items(), maySetAccounts, db,
                                     SessionChartAccess());
        dialog.DoModal();
    }
}

void CLxProductApp::OnBankAccounts()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        const bool maySetAccounts = ::HasModuleRight(TreasuryRights::kLedgerModule, QString::fromLatin1(TreasuryRights::kSetAccounts));
        BankAccountListDialog dialog(Items(), 0, QString(), QString(), -1, GetOperEnv().GetYear(), maySetAccounts, db,
                                     SessionChartAccess());
        dialog.DoModal();
    }
}

void CLxProductApp::OnIndicatorPageSetup()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        CZbDataType::EditIndicatorPageSetup(db);
    }
}

void CLxProductApp::OnLoadIncomeData()
{
    if (CDaoDatabase* db = GetYearDatabase()) {
        // The wizard is a temporary that lives for this one statement, so LoadIncomeFile must
        // finish its work before it returns.
        HigherIncomeLoadWizard({GetOperEnv().GetOperatorNo(), GetOperEnv().GetYear()}, m_configuration.Policies().roles, db).LoadIncomeFile();
    }
}

void CLxProductApp::OnCopyDataFile()
{
    CDaoDatabase* db = GetYearDatabase();
    if (db == nullptr) {
        return;
    }
    const QString ext = GetDataFileExt();
    fw::FileDialogRequest request;
    request.open = false;
    request.defaultExt = ext;
    // Empty when no target is remembered, otherwise ending in "/", so the file name below can be
    // appended directly.
    const QString folder = DataFileCopy::LastTargetFolder(db);
    // A department works in a copy of the office's year file, which names
    // the office as its unit: the copy it hands back is named after the
    // department's own unit, the account set its file lies in.
    const QString unit = m_configuration.GetEdition().IsDpx()
        ? QFileInfo(GetOperEnv().GetFilePath()).absoluteDir().dirName()
        : GetOperEnv().GetUnitName();
    // All three texts go in through one arg call, so a "%2" inside a folder name is not replaced
    // in turn. "D:/bak/", "Roads" and "dpx" give "D:/bak/Roads.dpx".
    request.fileName = QStringLiteral("%1%2.%3").arg(folder, FileNameFromTitle(unit), ext);
    request.initialDir = folder;
    request.filter = QStringLiteral("%1(*.%2)|*.%2||").arg(Identity().fileDescription, ext);
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    // Cancelling ends the command with nothing written. After OK, request.fileName holds the
    // user's choice, which may differ from the proposal above.
    if (!fw::FileDialog(request)) {
        return;
    }
    // The dialog asked before an existing file is replaced.
    QString error;
    if (!DataFileCopy::Copy(db, request.fileName, error)) {
        fw::AfxMessageBox(QStringLiteral("数据文件拷贝失败！\n%1").arg(error), fw::MB_OK | fw::MB_ICONSTOP);
        return;
    }
    fw::AfxMessageBox(QStringLiteral("数据文件已拷贝到“%1”。").arg(request.fileName), fw::MB_ICONINFORMATION);
}
