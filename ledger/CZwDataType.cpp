/*
 * Presents the double-entry ledger to the host program as one module. The static lists at the top
 * supply rights, operations and key references, which the getters append to the caller's lists.
 * Another group of methods works on year files: upgrading tables, filling in defaults, copying
 * data from one file to another step by step, and moving the start of a period, which one call
 * checks and another applies. The last part works out who may change the chart of accounts, with a
 * fuller answer for documents of a ledger module than for others.
 */
#include "ledger/CZwDataType.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/ParamCodes.h"
#include "core/VarSet.h"
#include "forms/CLxDoc.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/AccountMaintenance.h"
#include "ledger/AssetCharges.h"
#include "ledger/CZwSubtPrnDoc.h"
#include "ledger/InterfaceExport.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerFetchFunctions.h"
#include "ledger/LedgerSchema.h"
#include "ledger/NewYearCarry.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CCaculateChild.h"
#include "shell/COperEnv.h"
#include "shell/ModuleList.h"
#include "shell/ProductIdentity.h"
#include "shell/SchemaCheckMark.h"
#include "shell/Session.h"
#include "ui/CPrintSettings.h"
#include "ui/UserMessageBox.h"

#include <QDir>

namespace {

// The number is read as Latin-1 and the name as UTF-8, so a number has to stay plain ASCII.
struct NamedRight {
    const char* number;
    const char* name;
};

const NamedRight kRights[] = {
    {"09", "会计科目查询、打印"}, {"11", "会计科目设置"},     {"12", "年初会计科目余额"}, {"14", "凭证查询"},
    {"15", "凭证汇总"},           {"16", "凭证制作"},         {"17", "凭证复核登账"},     {"18", "取消凭证复核"},
    {"19", "结账"},               {"20", "凭证分类设置"},     {"21", "凭证分录模板引用"}, {"22", "凭证分录模板设置"},
    {"23", "分录模板变量表"},     {"24", "结转汇兑损益"},     {"01", "会计账簿"},         {"06", "账簿余额及发生额表"},
    {"07", "分类账记录搜索"},     {"08", "利息表计算"},       {"29", "固定资产卡片查询"}, {"30", "固定资产卡片编辑"},
    {"31", "计提固定资产折旧"},
};

struct NamedOperation {
    int code;
    const char* name;
};

const NamedOperation kOperations[] = {
    {0, "会计科目设置"}, {1, "会计科目年初余额"}, {2, "凭证分类设置"},   {3, "分录模板"},
    {4, "结账"},         {5, "记账凭证操作"},     {6, "结转汇兑损益"},   {7, "分录模板变量表"},
};

// These codes start at 20, clear of 0 to 7 in kOperations, so the two lists can be joined without
// a clash.
const NamedOperation kSharedOperations[] = {{20, "外币账户设置"}, {21, "变量表"}};

struct ReferenceColumn {
    const char* kind;
    const char* table;
    const char* column;
};

// Kinds compare exactly. Vouchers themselves (CERDIR, P0) are kept by the
// voucher store, so the voucher events list nothing here.
const ReferenceColumn kReferenceColumns[] = {
    {"OPR", "cerdir", "opp"}, {"OPR", "cerdir", "opn"}, {"OPR", "P0", "opno"}, {"SUBT", "P0", "KNO"},
    {"SUBT", "PM", "KNO"},    {"SUBT", "AST", "KNO"},   {"SUBT", "AST", "MO"}, {"SUBT", "AST", "ZO"},
    {"SUBT", "WBT", "HO"},
};

// The forms whose print settings a new year file gets.
const QList<int> kDefaultPrintForms = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};

// Paper A4 as listed, printed across.
void Landscape(CPrintSettings& s)
{
    // In tenths of a millimetre: 210 by 297 mm.
    s.PageWidth = 2100;
    s.PageLength = 2970;
    s.PageCopies = 0;
}

// Ledgers have a short layout and a wide one with more amount columns.
bool IsShortLedgerLayout(int formFlag, int mode)
{
    // Integer division: modes 0 to 3 give 0 and are short, 4 and above are wide.
    if (formFlag == 105 || formFlag == 106) {
        return mode / 4 == 0;
    }
    // Here the last two digits decide from 100 up: 105 leaves 5 and is short, 112 leaves 12 and is
    // wide. Below 100 only mode 0 is short.
    return mode == 0 || (mode >= 100 && mode % 100 <= 9);
}

} // namespace

CZwDataType::CZwDataType(const QString& dataFileExt) : m_dataFileExt(dataFileExt)
{
    RegisterJournalTotals();
}

CZwDataType::~CZwDataType() = default;

const QList<LedgerFormTemplate>& CZwDataType::FormTemplates()
{
    static const QList<LedgerFormTemplate> templates = {
        {100, "CLxzwpzDoc", "CLxzwpzChild", "CLxzwpzView", 0, "记账凭证", "记账凭证", 0, "0114", 636},
        {101, "CLxzwpzAllDoc", "CFormChildFrm", "CLxzwpzAllView", 1, "记账凭证汇总表", "记账凭证汇总表", 1, "0115", 637},
        {102, "CZwSanLDoc", "CFormChildFrm", "CZwSanLView", 0, "会计账簿", "", 1, "0101", 633},
        {107, "CMarkyDoc", "CFormChildFrm", "CMarkyView", 1, "分类账记录搜索", "搜索分类账记录", 1, "0107", 634},
        {106, "CZwFaShengEDoc", "CFormChildFrm", "CZwFaShengEView", 0, "账簿余额及发生额表", "账簿余额及发生额表", 1,
         "0106", 630},
        {108, "CLxxmDoc3", "CFormChildFrm", "CLxxmView3", 1, "利息计算表", "浏览或打印利息计算表", 1, "0108", 632},
        {109, "CZwSubtPrnDoc", "CFormChildFrm", "CZwSubtPrnView", 1, "账户表", "浏览或打印账户表", 1, "0109", 608},
        {111, "CAstCardDoc", "CAstCardChildFrm", "CAstCardListView", 1, "固定资产卡片", "", 1, "0129", 674},
    };
    return templates;
}

void CZwDataType::RegisterTemplates()
{
    // The number must be set before the account list's template is created below, because it is
    // passed to CreateTemplate.
    m_moduleNumber = 1;
    m_resourceId = IDR_LEDGER;
    m_tabLabel = QStringLiteral("复式账");
    // The form templates of FormTemplates() join with the form framework;
    // the descriptor enters the module list here, once.
    AddDocTemplate(nullptr);
    if (fw::App* app = fw::App::Instance()) {
        app->AddDocTemplate(CZwSubtPrnDoc::CreateTemplate(m_moduleNumber));
    }
    CFormDataType::RegisterTemplates();
}

QList<TableDeclaration> CZwDataType::DeclaredTables() const
{
    return LedgerTable::Upgraded();
}

void CZwDataType::UpgradeData(CDaoDatabase* db, const UserTalk& talk)
{
    // The ledger's own tables: a module built on it marks what it adds itself.
    SchemaCheckMark checked(db, ParamCode::LedgerTablesChecked, CZwDataType::DeclaredTables());
    // The whole upgrade is skipped while the mark is current, so a change to the ledger's tables
    // has to make the mark out of date or existing files will not receive it.
    if (!checked.IsCurrent()) {
        // Declared outside the try block so that the handler can still read what the upgrade put
        // in it before it threw.
        UserMessage refusal;
        bool upgraded = false;
        try {
            upgraded = UpgradeLedgerTables(db, &refusal, talk.tell);
        } catch (...) {
            // A refused chart is told even when a later step fails.
            talk.Tell(refusal);
            throw;
        }
        talk.Tell(refusal);
        // The mark is set only after a run that reported success. An exception or a false result
        // leaves the file unmarked.
        if (upgraded) {
            checked.Set();
        }
    }
}

void CZwDataType::InitDefaults(CDaoDatabase* db, int)
{
    // The set is filled by RegisterVariables before Save writes it; saving first would leave the
    // ledger's variables out of the new file.
    VarSet variables;
    variables.nSoft = 1;
    variables.nNo = 0;
    RegisterVariables(variables);
    variables.Save(db);
    SavePrintDefaults(db, kDefaultPrintForms);
}

void CZwDataType::GetRights(QStringList& codes, QStringList& names)
{
    // Code and name are appended in step, so the same index in both lists belongs together as long
    // as the caller passes lists of equal length. Entries already there are kept.
    for (const NamedRight& right : kRights) {
        codes.append(QString::fromLatin1(right.number));
        names.append(QString::fromUtf8(right.name));
    }
}

void CZwDataType::GetExtraRights(QStringList& codes, QStringList& names)
{
    codes.append(QStringLiteral("0002"));
    names.append(QStringLiteral("外币账户设置"));
}

void CZwDataType::GetReferenceColumns(const QString& keyKind, KeyHolders& holders)
{
    // The loop does not stop at the first match, since one key can be held in several places: SUBT
    // adds six holders, three of them columns of AST, and OPR adds three. A kind that is not
    // listed adds none.
    for (const ReferenceColumn& ref : kReferenceColumns) {
        if (keyKind == QLatin1String(ref.kind)) {
            const QString table = QString::fromLatin1(ref.table);
            holders.append({table, {QString::fromLatin1(ref.column)}, {}, LedgerTable::HeldRowsName(table)});
        }
    }
}

void CZwDataType::GetDefaultPrintSettings(int formFlag, const QString& fieldMode, CPrintSettings& settings)
{
    // Mode 0 counts as the short layout for every ledger form below.
    const int mode = TextToInt(fieldMode, 0);
    switch (formFlag) {
    case 100:
        Landscape(settings);
        settings.PageLeft = 600;
        settings.PageTop = 500;
        settings.PageRight = 200;
        settings.PageBottom = 450;
        settings.PageRow = 22;
        // As in a LOGFONT, a negative height gives the character height without the leading, so
        // -14 is larger than -10.
        settings.m_fonts[CPrintSettings::Text].lfHeight = -14;
        settings.SetFieldWidths({30, 40, 12, 12});
        break;
    case 101:
        Landscape(settings);
        settings.SetFieldWidths({20, 40, 12, 12});
        break;
    case 102:
    case 105:
    case 106:
    case 260:
        Landscape(settings);
        settings.PageBottom = 150;
        settings.PageRow = 22;
        // Fonts and widths have to change together. The short layout has 8 columns, 88 units wide
        // in all; the wide one has 14 columns and 156 units, which is why its text drops from -14
        // to -10.
        if (IsShortLedgerLayout(formFlag, mode)) {
            settings.m_fonts[CPrintSettings::Text].lfHeight = -14;
            settings.SetFieldWidths({3, 3, 4, 40, 12, 12, 2, 12});
        } else {
            settings.m_fonts[CPrintSettings::Head].lfHeight = -12;
            settings.m_fonts[CPrintSettings::Text].lfHeight = -10;
            settings.m_fonts[CPrintSettings::Tail].lfHeight = -12;
            settings.SetFieldWidths({3, 3, 4, 36, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12});
        }
        break;
    case 107:
        // This form and 109 set column widths only; paper and margins stay as the caller passed
        // them.
        settings.SetFieldWidths({3, 3, 4, 30, 35, 2, 12});
        break;
    case 109:
        settings.SetFieldWidths({14, 42, 4, 4, 8, 10});
        break;
    // Forms 103, 104 and 108 are in kDefaultPrintForms but have no case here, so their settings
    // pass through unchanged.
    default:
        break;
    }
}

void CZwDataType::GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables)
{
    // The tables member may name several tables separated by a space, as the entry templates do.
    // The codes are those CopyDataStep takes apart as kind and item, so a group added here needs a
    // case there.
    struct Group {
        int code;
        const char* name;
        const char* tables;
    };
    // Codes above 99 are groups every ledger-based module shares.
    static const Group groups[] = {
        {100, "外币科目", "Wbt"},    {101, "外币汇率", "Wbr"},         {0, "会计科目", "Subt"},
        {1, "会计凭证类别", "CerCls"}, {2, "会计分录模板", "AutDir AutCer"}, {3, "会计账余额", "P0"},
        {4, "固定资产", "Ast"},
    };
    for (const Group& g : groups) {
        codes.append(g.code);
        names.append(QString::fromUtf8(g.name));
        tables.append(QString::fromUtf8(g.tables));
    }
}

bool CZwDataType::CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress,
                               const UserTalk& talk)
{
    // The key count is taken from the same list as the keys, so the two cannot disagree.
    auto copy = [&](const char* table, const QStringList& keys) {
        return CopyTableRows(source, destination, QString::fromLatin1(table), nullptr, int(keys.size()), keys);
    };
    // Kind and item are folded into one number matching the codes of GetCopyableTables: kind 1,
    // item 1 is 101, the rates, and kind 0, item 3 is 3, the balances. This needs items below 100,
    // since kind 0 with item 100 would land on kind 1, item 0.
    switch (kind * 100 + item) {
    case 100:
        return copy("Wbt", {QStringLiteral("WNo")});
    case 101:
        CarryRatesToNewYear(source, destination, progress);
        return true;
    case 0:
        // A single account in the destination is enough to refuse: the chart is copied only into
        // an empty table, never merged with one already there.
        if (SelectLong(destination, QStringLiteral("Select Count(*) From Subt")) != 0) {
            talk.Tell({QStringLiteral("目标账套已有会计科目，不能复制！"), fw::MB_ICONERROR});
            return false;
        }
        return copy("SUBT", {QStringLiteral("KNo")});
    case 1:
        return copy("CerCls", {QStringLiteral("CNo")});
    case 2:
        // The second table is copied only when the first succeeded. N is part of the key in both.
        return copy("AUTDIR", {QStringLiteral("N")}) && copy("AUTCER", {QStringLiteral("N"), QStringLiteral("RN")});
    case 3: {
        // Only reviewed rows are carried: while the old year is open, the
        // operator learns what stays behind and decides; the carry may run
        // again once the months are closed.
        const CarryLeftOut left = BalancesLeftOut(source);
        // The question is put only when something would be left out, and No is the default button.
        // Declining here returns before anything is written to the destination.
        if (!left.IsEmpty() &&
            !talk.Ask({CarryLeftOutQuestion(left), fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2})) {
            talk.Note({BalancesNotCarriedNote()});
            return false;
        }
        const int year = CurrentSession() ? CurrentSession()->GetYear() : 0;
        const QList<UncarriedBalance> uncarried = CarryBalancesToNewYear(true, source, destination, progress, year);
        // A lost balance unbalances the new year: the operator decides.
        if (!uncarried.isEmpty() &&
            !talk.Ask({UncarriedBalancesText(uncarried) + QStringLiteral("\n\n仍要结转其余科目的余额吗？"),
                       fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2})) {
            // Unlike the first refusal, this one comes after the carry has run. Nothing is undone
            // here; false tells the caller that the step was not completed.
            talk.Note({BalancesNotCarriedNote()});
            return false;
        }
        // The cards' charges come with the balances they stand beside.
        CarryChargedDepreciation(source, destination);
        talk.Note({CarryLeftOutNote(left)});
        return true;
    }
    case 4:
        // The copy has to come first: CarryChargedDepreciation writes to the cards it finds in the
        // destination and returns at once when there are none. For the same reason, carrying
        // balances before the cards are copied leaves the charges to this step.
        if (!copy("Ast", {QStringLiteral("KNO")})) {
            return false;
        }
        // What the cards were charged comes with them, counted whether or
        // not its vouchers are reviewed: a run of the new year may not
        // charge them again once the old year's file is put elsewhere.
        CarryChargedDepreciation(source, destination);
        return true;
    default:
        return false;
    }
}

QString CZwDataType::GetInterfaceDescription()
{
    CDaoDatabase* db = GetYearDatabase();
    return db ? LedgerInterfaceDescription(db) : QString();
}

QStringList CZwDataType::ExportInterfaceData(const ProductIdentity& product)
{
    CDaoDatabase* db = GetYearDatabase();
    const COperEnv* session = CurrentSession();
    // Both are needed: the session supplies the unit name and the year, the database the data.
    // Without either, nothing is exported and the list is empty.
    if (!db || !session) {
        return {};
    }
    const COperEnv& env = *session;
    InterfaceBookInfo info;
    info.unitName = env.GetUnitName();
    info.fullVersion = product.fullVersion;
    info.year = env.GetYear();
    QStringList written;
    // The export fills the list through the pointer, while its return value is the messages shown
    // to the operator. Files go to the process's current directory, so the result depends on where
    // that points at the time.
    ShowUserMessages(ExportLedgerInterface(QDir::currentPath(), info, db, &written));
    return written;
}

bool CZwDataType::CheckPeriodChange(int period, const QString& newStart, const QString& oldStart, UserMessage* why)
{
    // The year end moving later leaves every voucher in its period.
    if (period == 13 && newStart > oldStart) {
        return true;
    }
    CDaoDatabase* db = GetYearDatabase();
    // Without a year file or a voucher table there is no voucher that could change its period, so
    // the change is allowed.
    if (!db || !TableExists(db, QStringLiteral("CerDir"))) {
        return true;
    }
    // A start can move forward or back, so the range is asked in both orders and a voucher between
    // the two dates is found either way.
    const Condition between = Condition::Between(QStringLiteral("T"), newStart, oldStart) ||
                               Condition::Between(QStringLiteral("T"), oldStart, newStart);
    const int vouchers = LedgerTable::Vouchers().Count(db, between);
    if (vouchers > 0) {
        if (why) {
            *why = {QStringLiteral("在修改的范围内已有会计记录，修改失败!"), fw::MB_OK};
        }
        return false;
    }
    return true;
}

void CZwDataType::ApplyPeriodChange(int period, const QString& newStart, const QString&)
{
    CDaoDatabase* db = GetYearDatabase();
    // Only the start of period 1 is also the date of the opening rows, which have no voucher
    // number. Other periods have no stored rows to move.
    if (period != 1 || !db) {
        return;
    }
    // Both journals change in one transaction, so a failure in the second does not leave their
    // opening rows on different dates.
    RunInTransaction(db, [&] {
        for (const char* journal : {"P0", "PM"}) {
            const QString table = QString::fromLatin1(journal);
            if (TableExists(db, table)) {
                // A table name cannot be a query parameter, so it is put into the text from the
                // fixed list above, while the date is bound. dbFailOnError makes the engine report
                // a failed update as an error instead of passing over it.
                db->Execute(QStringLiteral("Update %1 Set T=? Where Cer=''").arg(table), dbFailOnError, {newStart});
            }
        }
    });
}

void CZwDataType::RegisterVariables(VarSet& set)
{
    set.Add(VarItem(QStringLiteral("#z"), QStringLiteral("zw()"), 5, QStringLiteral("当前账务数据文件名")));
    set.Add(VarItem(QStringLiteral("#n"), QStringLiteral("pzt(0)"), 4, QStringLiteral("凭证年")));
    set.Add(VarItem(QStringLiteral("#y"), QStringLiteral("pzt(1)"), 4, QStringLiteral("凭证月")));
}

int CZwDataType::CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                                     int* type)
{
    auto* calc = dynamic_cast<CCaculateChild*>(calculator);
    // A calculator of another class gives a null cast and ends here with 0, leaving result and
    // type untouched.
    if (!calc || !result || !type) {
        return 0;
    }
    // The function object is made anew for each call, so it works on the year database open at
    // that moment and keeps nothing from one formula to the next.
    return LedgerFetchFunctions(*calc, GetYearDatabase(), m_dataFileExt).Call(name, arguments, *result, *type);
}

void CZwDataType::GetSharedOperationNames(QList<int>& codes, QStringList& names)
{
    for (const NamedOperation& op : kSharedOperations) {
        codes.append(op.code);
        names.append(QString::fromUtf8(op.name));
    }
}

void CZwDataType::GetOperationNames(QList<int>& codes, QStringList& names)
{
    for (const NamedOperation& op : kOperations) {
        codes.append(op.code);
        names.append(QString::fromUtf8(op.name));
    }
}

// Does nothing at this level; a caller cannot count on this class having copied rows.
void CZwDataType::CopyVoucherRows(const QString&, const QString&, const QString&, const QString&, const QString&,
                                  CDaoDatabase*, CDaoDatabase*)
{
}

CZwDataType* LedgerModuleOf(const CLxDoc& doc)
{
    // Null when the document's module is not a ledger, so callers must test the result.
    return dynamic_cast<CZwDataType*>(doc.FormModule());
}

namespace {

// The session's rights on the chart and the author of its opening balances.
ChartAccess SessionAccess(int kind, bool generalLedger)
{
    ChartAccess access;
    access.generalLedger = generalLedger;
    access.mayMaintain = HasRightCode(AccountMaintenance::ChartRightCode(kind, generalLedger));
    // Without a session the author keeps its default values. With one, carriedOver rests on
    // whether an adjacent year's file is found, not on the balances themselves.
    if (COperEnv* session = CurrentSession()) {
        access.author.operatorNo = session->GetOperatorNo();
        access.author.carriedOver = !session->GetAdjacentYearFile(true).isEmpty();
    }
    return access;
}

} // namespace

ChartAccess CZwDataType::SessionChartAccess(int kind) const
{
    ChartAccess access = SessionAccess(kind, true);
    // The modules are what the general ledger adds to the shared answer; SessionAccess alone
    // leaves holders at its default.
    access.holders = Modules();
    return access;
}

ChartAccessFor CZwDataType::SessionChartAccessFor() const
{
    // The function keeps a pointer to this module, which must outlive it. Rights are looked up at
    // each call, not when the function is made.
    return [this](int kind) { return SessionChartAccess(kind); };
}

ChartAccess CZwDataType::DocumentChartAccess(const CLxDoc& doc, int kind)
{
    if (const CZwDataType* ledger = LedgerModuleOf(doc)) {
        return ledger->SessionChartAccess(kind);
    }
    // A document outside the ledger gets the right code for a chart that is not the general
    // ledger's, and no holders.
    return SessionAccess(kind, false);
}

ChartAccessFor CZwDataType::DocumentChartAccessFor(const CLxDoc& doc)
{
    // The document is captured by reference, so the returned function must not be called after the
    // document is gone.
    return [&doc](int kind) { return DocumentChartAccess(doc, kind); };
}
