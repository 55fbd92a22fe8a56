/*
 * Extends the ledger's module descriptor with the multi-dimensional items: templates, rights, year
 * copying, formula functions, and the exchange of unit data. Many overrides run the CZwDataType
 * step first and then treat the item journal PM in the same way. The level lengths in m_levels are
 * shared state: they decide how item codes are split, and LoadLevelLengths replaces them for
 * everyone, so work on another file must load that file's lengths and put the year file's back.
 * Exchange runs from checks on the journal to summed rows in a file, and back through code and row
 * checks into the year file.
 */
#include "multidim/CCkType.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "fiscal/TreasuryEdition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/KeptRead.h"
#include "core/NumberFormat.h"
#include "core/SortOrder.h"
#include "core/TextHelpers.h"
#include "ledger/CZwDataType.h"
#include "ledger/LedgerSchema.h"
#include "ledger/VoucherDependents.h"
#include "fiscal/CCkKm.h"
#include "multidim/CCkDataFileDlg.h"
#include "multidim/CCkTemplates.h"
#include "multidim/DimConvertDialog.h"
#include "forms/CLxDocTemplate.h"
#include "fiscal/DimLevels.h"
#include "multidim/DimYearCarry.h"
#include "fiscal/PmRow.h"
#include "fiscal/TreasuryTables.h"
#include "fiscal/UnitConsolidation.h"
#include "multidim/UnitConsolidationCommands.h"
#include "multidim/UnitExchange.h"
#include "platform/fw/App.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/BusinessPeriods.h"
#include "shell/CCaculateChild.h"
#include "shell/COperEnv.h"
#include "shell/Installation.h"
#include "shell/ModuleList.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"


#include <QFileInfo>

#include <cmath>
#include <iterator>
#include <optional>
#include <algorithm>

CCkType::CCkType(const Configuration& configuration) : CZwDataType(configuration.Code()), m_configuration(configuration)
{
    // The standard lengths hold until LoadLevelLengths reads a file. During construction this
    // reaches the DefaultLevelLengths of this class even if a derived class has its own.
    ResetLevelLengths();
}

CCkType::~CCkType() = default;

ItemLedger CCkType::GetItemLedger()
{
    return ItemLedger(this, this);
}

ModuleHost* CCkType::ItemHolders() const
{
    return Modules();
}

void CCkType::RegisterTemplates()
{
    // The number must be set before the loop below, which passes it to the templates.
    m_moduleNumber = 1;
    m_resourceId = IDR_LEDGER;
    m_tabLabel = QStringLiteral("复式账");
    // The descriptor enters the module list here, once; its own template
    // list takes the place of the ledger's.
    AddDocTemplate(nullptr);
    // Without an application object the templates are not created at all, so none is left without
    // a taker.
    if (fw::App* app = fw::App::Instance()) {
        for (CLxDocTemplate* t : CreateLedgerTemplates(m_moduleNumber, m_configuration, GetItemLedger())) {
            app->AddDocTemplate(t);
        }
    }
    // Goes straight to the form base and passes over CZwDataType::RegisterTemplates, so that the
    // ledger's own template list is not registered as well.
    CFormDataType::RegisterTemplates();
}

void CCkType::UpgradeData(CDaoDatabase* db, const UserTalk& talk)
{
    // The ledger's upgrade works under the file's level lengths and may
    // change them: they are read again after it unless the file stayed as
    // it was before they were read.
    JetChangeStamp read;
    bool loaded = false;
    if (TableExists(db, QStringLiteral("Subt"))) {
        // The stamp is taken before the lengths are read, so a write that falls between the two
        // shows up as a change and leads to a second read. If no stamp can be had, loaded stays
        // false and the lengths are read again in any case.
        loaded = FileChangeStamp(db, read);
        LoadLevelLengths(db);
    }
    CZwDataType::UpgradeData(db, talk);
    JetChangeStamp now;
    if (loaded && FileChangeStamp(db, now) && now == read) {
        return;
    }
    // Tested afresh, because the upgrade may have created Subt in a file that lacked it before.
    if (TableExists(db, QStringLiteral("Subt"))) {
        LoadLevelLengths(db);
    }
}

void CCkType::GetRights(QStringList& codes, QStringList& names)
{
    CZwDataType::GetRights(codes, names);
    // Codes and names are parallel lists: an entry added to one needs its partner at the same
    // position in the other.
    codes << QStringLiteral("40") << QStringLiteral("41");
    names << QStringLiteral("数据转换") << QStringLiteral("数据报出载入");
}

void CCkType::GetReferenceColumns(const QString& keyKind, KeyHolders& holders)
{
    CZwDataType::GetReferenceColumns(keyKind, holders);
    // Each kind of key adds the places in the item ledger that hold it. An operator is held by
    // journal rows, an account by the counterpart settings in the parameter table, and a voucher
    // by the journal rows with its month TT and number Cer; a state change names their Mk too.
    const QString journal = QStringLiteral("PM");
    if (keyKind == QLatin1String("OPR")) {
        holders.append({journal, {QStringLiteral("OPNO")}, {}, LedgerTable::HeldRowsName(journal)});
    } else if (keyKind == QLatin1String("SUBT")) {
        holders.append({ParamRec::Table()->Name(), {QStringLiteral("CsNa")},
                        Condition::Equals(QStringLiteral("Cs"), ParamCode::DimCounterparts) &&
                            Condition::Equals(QStringLiteral("CsN"), 0),
                        HolderName{QStringLiteral("多维子目的对方科目设置"), {}, {}}});
    } else if (keyKind == QLatin1String(kVoucherDeleteEvent)) {
        holders.append({journal, {QStringLiteral("TT"), QStringLiteral("Cer")}, {}});
    } else if (keyKind == QLatin1String(kVoucherStateEvent)) {
        holders.append({journal, {QStringLiteral("TT"), QStringLiteral("Cer"), QStringLiteral("Mk")}, {}});
    }
}

void CCkType::GetDefaultPrintSettings(int formFlag, const QString& fieldMode, CPrintSettings& settings)
{
    // Form 260 borrows the default print settings of form 102; other flags go through unchanged.
    CZwDataType::GetDefaultPrintSettings(formFlag == 260 ? 102 : formFlag, fieldMode, settings);
}

bool CCkType::CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress,
                           const UserTalk& talk)
{
    if (!CZwDataType::CopyDataStep(kind, item, source, destination, progress, talk)) {
        return false;
    }
    // Kind and item are folded into one number, so the cases below are items 0 and 3 of kind 0;
    // kind 1 with item 0 gives 100 and falls to the default, where the base's step was enough.
    switch (kind * 100 + item) {
    case 0: {
        // The comparison leaves the destination's lengths in force, which is why the year file's
        // are loaded again right after it, on both ways out.
        const bool same = SameLevelLengths(source, destination);
        // The open year file's table stays the one in force; the items are
        // copied under the new year's.
        CDaoDatabase* yearDb = GetYearDatabase();
        LoadLevelLengths(yearDb);
        if (same) {
            // CopyItemsToNewYear works under the lengths in m_levels, so the destination's are in
            // force just for the call. Leaving before the reload would make the rest of the module
            // split codes by the new year's lengths.
            LoadLevelLengths(destination);
            CopyItemsToNewYear(GetItemLedger(), source, destination, progress, talk);
            LoadLevelLengths(yearDb);
            return true;
        }
        // Items of other level lengths would be read with the wrong levels.
        return talk.Ask({QStringLiteral("两个数据文件的多维子目级长不同，多维子目未能复制。\n\n仍要复制其余数据吗？"),
                         fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2});
    }
    case 3: {
        COperEnv* session = CurrentSession();
        // Balances that could not be carried come back as a list instead of stopping the run. An
        // empty list ends the step; otherwise the user is shown them and decides whether the
        // copying goes on, with No as the default button. Without a session the year is 0 and the
        // operator empty.
        const QList<UncarriedDimBalance> uncarried =
            CarryForwardBalances(source, destination, progress, session ? session->GetYear() : 0,
                                 session ? session->GetOperatorNo() : QString());
        if (uncarried.isEmpty()) {
            return true;
        }
        return talk.Ask({UncarriedDimBalancesText(uncarried) + QStringLiteral("\n\n仍要结转其余子目的余额吗？"),
                         fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2});
    }
    default:
        return true;
    }
}

int CCkType::CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result, int* type)
{
    // Two functions are answered here, without regard to case: dwzma turns an item code into its
    // name, and dwzm builds an item code from a group and level numbers. Other names, or a missing
    // pointer, go to the base. The return is 1 when a result was set and -1 when the arguments do
    // not fit.
    const bool dwzm = name.compare(QLatin1String("dwzm"), Qt::CaseInsensitive) == 0;
    const bool dwzma = name.compare(QLatin1String("dwzma"), Qt::CaseInsensitive) == 0;
    if ((!dwzm && !dwzma) || !calculator || !result || !type) {
        return CZwDataType::CallFormulaFunction(calculator, name, arguments, result, type);
    }
    if (dwzma) {
        QString code;
        if (!calculator->CheckArgCount(arguments, 1) || !calculator->EvaluateArg(arguments, 0, code)) {
            return -1;
        }
        // The lookup is by exact code in the open year file. An unknown code gives an empty name
        // and still counts as success; a message from the lookup is passed to the calculator.
        CCkKm item(m_levels, code.trimmed());
        UserMessage why;
        *result = item.Select(GetYearDatabase(), CCkKm::kExact, &why) > 0 ? item.NA : QString();
        calculator->Tell(why);
        *type = 5;
        return 1;
    }
    // The first argument is the group and up to six level numbers follow.
    if (!calculator->CheckArgRange(arguments, 2, 7)) {
        return -1;
    }
    const int count = CCaculate::CountArgs(arguments);
    QString code;
    int group = 0;
    for (int j = 0; j < count; ++j) {
        QString part;
        if (!calculator->EvaluateArg(arguments, j, part)) {
            return -1;
        }
        part = part.trimmed();
        // Rejecting empty parts and anything but digits first means that signs, blanks inside and
        // decimals never reach the conversion to a number.
        if (part.isEmpty() || !AllCharsInSet(part, u"0123456789")) {
            return -1;
        }
        const long value = TextToLong(part);
        if (j == 0) {
            // Group 0 is a group like the others.
            if (value < 0 || value > 9) {
                return -1;
            }
            group = int(value);
            code = QString::number(group);
            continue;
        }
        // The group digit is no level, so argument j belongs to level j - 1. A level number must
        // be above zero and is filled with zeros to that level's length. With lengths 2 and 3 in
        // group 3, the arguments 3, 15 and 012 give 315012. If the padding fails the call ends
        // with -1 and the result is left untouched.
        if (value <= 0 || !ZeroPadText(part, m_levels.Length(group, j - 1), false)) {
            return -1;
        }
        code += part;
    }
    *result = code;
    *type = 5;
    return 1;
}

fw::MenuPtr CCkType::GetModuleMenu()
{
    fw::MenuPtr menu = fw::Menu::Load(IDR_SUBACCOUNT);
    return menu ? menu->GetSubMenu(0) : nullptr;
}

void CCkType::OnAppNotify(int kind, const QString& text)
{
    // The notice is a number, a blank and a text: "12 North office" gives 12 and "North office".
    // Only the first blank separates, so the text may hold more. A text with no blank, or one that
    // starts with a blank, is ignored.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (kind != 1 || blank < 1) {
        return;
    }
    CDaoDatabase* db = GetYearDatabase();
    if (!db) {
        return;
    }
    // A notice has no way back to its sender: a failed query is shown here.
    UserMessage why;
    CCkKm(GetItemLedger())
        .AddUnitSubTables(TextToInt(text.left(blank)), text.mid(blank + 1), QStringLiteral("9"), db, &why);
    ShowUserMessage(why);
}

void CCkType::CopyVoucherRows(const QString& sourceMonth, const QString& sourceNumber, const QString& newDate,
                              const QString& newMonth, const QString& newNumber, CDaoDatabase* source,
                              CDaoDatabase* yearDb)
{
    CZwDataType::CopyVoucherRows(sourceMonth, sourceNumber, newDate, newMonth, newNumber, source, yearDb);
    // A file without the item journal has nothing to copy or nowhere to put it; the ledger's own
    // rows have been copied by then.
    if (!TableExists(source, QStringLiteral("PM")) || !TableExists(yearDb, QStringLiteral("PM"))) {
        return;
    }
    PmRowArray rows;
    LoadVoucherPmRows(source, sourceMonth, sourceNumber, rows);
    const QString operatorNo = CurrentSession() ? CurrentSession()->GetOperatorNo() : QString();
    // The copies take the new voucher's date, month and number and the present operator, and Mk
    // goes back to 0, so they count as unreviewed in CanExport even when the source voucher was
    // reviewed.
    for (PmRow& row : rows) {
        row.T = newDate;
        row.TT = newMonth;
        row.Cer = newNumber;
        row.Opno = operatorNo;
        row.Mk = 0;
    }
    InsertPmRows(0, rows, yearDb);
}

// ---- Level lengths ----

QList<ParamRec> CCkType::DefaultLevelLengths() const
{
    return StandardDimLevelLengths();
}

void CCkType::ResetLevelLengths()
{
    m_levels = DimLevels(DefaultLevelLengths());
}

QString CCkType::DefaultLevelLength(int key)
{
    // The key is a position in the default list; one outside it gives an empty text.
    const QList<ParamRec> defaults = DefaultLevelLengths();
    return key >= 0 && key < defaults.size() ? defaults[key].CsVal : QString();
}

void CCkType::LoadLevelLengths(CDaoDatabase* db)
{
    // Starts from the full default table and lays the file's rows over it by CsN: a row with CsN 2
    // replaces the third entry. Positions the file does not store keep their default, rows with a
    // CsN outside the table are dropped, and a null database gives the plain defaults. The table
    // therefore keeps its size whatever the file holds.
    QList<ParamRec> table = DefaultLevelLengths();
    if (db) {
        QList<ParamRec> rows;
        ParamRec().LoadList(kLevelLengthCode, rows, db);
        for (const ParamRec& row : rows) {
            if (row.CsN >= 0 && row.CsN < table.size()) {
                table[row.CsN] = row;
            }
        }
    }
    m_levels = DimLevels(table);
}

bool CCkType::SameLevelLengths(CDaoDatabase* a, CDaoDatabase* b)
{
    // Both tables pass through m_levels, so the first has to be copied before the second is
    // loaded. Afterwards the lengths of b are in force, and the caller must load the ones it
    // needs.
    LoadLevelLengths(a);
    const QList<ParamRec> first = LevelLengths();
    LoadLevelLengths(b);
    return first == LevelLengths();
}

bool CCkType::CheckLevelLengthsUnchanged(const QList<ParamRec>* saved, UserMessage* why)
{
    // The lengths to compare are copied before the reload overwrites them; without a saved table,
    // those in force serve. Whatever the answer, the year file's lengths are in force afterwards.
    // An empty table is never taken as unchanged.
    const QList<ParamRec> before = saved ? *saved : LevelLengths();
    LoadLevelLengths(GetYearDatabase());
    if (!before.isEmpty() && before == LevelLengths()) {
        return true;
    }
    if (why) {
        *why = {QStringLiteral("多维子目的级长发生了变化，操作无效！"), fw::MB_ICONERROR};
    }
    return false;
}

// ---- Hooks ----

bool CCkType::CanEditItem(int, const QString&, CDaoDatabase*)
{
    return true;
}

Condition CCkType::GetConsolidationFilter(CDaoDatabase*, const QString&)
{
    // No restriction by default. DeleteUnitData, ExportData and ImportData all take their filter
    // from here, so a narrower condition changes what is removed, written and loaded alike.
    return Condition();
}

void CCkType::DeleteUnitData(CDaoDatabase* db, const QString& month, const QStringList& unitCodes)
{
    DeleteLoadedUnitData(db, month, unitCodes, GetConsolidationFilter(db, month));
}

QString CCkType::RefuseUnitExtras(CDaoDatabase*)
{
    return QString();
}

void CCkType::ImportUnitExtras(const QString&, CDaoDatabase*, CDaoDatabase*)
{
}

void CCkType::ListLoadedUnits(CDaoDatabase*, const QString&, const QStringList&, QList<bool>&)
{
}

void CCkType::GetImportCheckOptions(bool&, QString&)
{
}

bool CCkType::CheckUnitOperation(const UnitListState&)
{
    return true;
}

void CCkType::AddUnitMenuItems(const UnitListState&, UnitMenuEntries&)
{
}

bool CCkType::IsUnitCommandEnabled(const UnitListState&, int)
{
    return true;
}

bool CCkType::OnUnitCommand(const UnitListState&, int)
{
    return true;
}

bool CCkType::ImportUnits(const QStringList& codes, CDaoDatabase* summaryDb)
{
    return ImportSelectedUnits(*this, m_levels, codes, summaryDb);
}

bool CCkType::DeleteUnitImports(const QStringList& codes, const QString& month, CDaoDatabase* summaryDb)
{
    return DeleteSelectedUnitData(*this, codes, month, summaryDb);
}

QString CCkType::BackupOrRestoreUnitSets(const QStringList& codes, const QString& folder, bool restore,
                                         CDaoDatabase* summaryDb)
{
    // The units' backups carry the session's backup identity, as its own do.
    UnitBackupAuthor author;
    // Without a session backup the identity fields keep their initial values; year and edition are
    // filled in either way. The year query yields 0 for an empty SysTab, where Max alone would
    // give Null.
    if (const std::optional<BackupSession> session = SessionBackup()) {
        author.productId = session->identity.productId;
        author.operatorName = session->identity.operatorName;
        author.operatorNo = session->identity.operatorNo;
        author.takesFilesOf = session->identity.takesFilesOf;
        author.productName = session->identity.productName;
        author.createTables = session->createTables;
    }
    // The year the summary's file holds, as the backups have always named.
    author.year = SelectLong(summaryDb, QStringLiteral("Select iif(Count(*)>0,Max(PY),0) From SysTab"));
    author.edition = m_configuration.Code();
    return BackupOrRestoreUnits(*this, m_levels, author, codes, folder, restore, summaryDb);
}

bool CCkType::HasItemRight(const QString& right)
{
    // Module 1 is the number RegisterTemplates gives this descriptor; the codes added in GetRights
    // are asked for under it.
    return HasModuleRight(1, right);
}

OpeningEntryAuthor CCkType::OpeningAuthor()
{
    OpeningEntryAuthor author;
    if (COperEnv* session = CurrentSession()) {
        author.operatorNo = session->GetOperatorNo();
        // The opening entries count as carried over once the session finds an adjacent year file.
        author.carriedOver = !session->GetAdjacentYearFile(true).isEmpty();
    }
    return author;
}

QString CCkType::YearFolder()
{
    CDaoDatabase* year = GetYearDatabase();
    return year && year->IsOpen() ? QFileInfo(year->GetName()).absolutePath() : QString();
}

bool CCkType::GetItemPathField(int, const QString&, QString&, QString&)
{
    return false;
}

// ---- Exchange files ----

ExchangeSender CCkType::Sender(bool reread)
{
    ExchangeSender sender;
    // With reread set, the unit's code and name are asked for through the overloads that take a
    // flag; the operator's name is read the same way in both cases. Without a session the sender's
    // texts stay empty.
    if (COperEnv* session = CurrentSession()) {
        sender.identCode = reread ? session->GetIdentCode(true) : session->GetIdentCode();
        sender.unitName = reread ? session->GetUnitName(true) : session->GetUnitName();
        sender.operatorName = session->GetOperatorName();
    }
    return sender;
}

void CCkType::GetExchangeFileType(QString& description, QString& extension)
{
    description = QStringLiteral("多维子目汇总数据");
    extension = QStringLiteral("ckbb");
}

QString CCkType::GetExchangeTitle(bool load)
{
    return load ? QStringLiteral("载入多维子目数据") : QStringLiteral("报出多维子目数据");
}

void CCkType::CreateExchangeTables(CDaoDatabase* db)
{
    CreateItemTables(db);
}

bool CCkType::CanExport(const QString& month, CDaoDatabase* yearDb, QList<UserMessage>& told)
{
    // Takes in every month up to the given one, as the lower bound is open. JC 0 marks the file's
    // own rows and Mk 4 the reviewed ones, so a single unreviewed row of its own blocks the
    // export, while rows loaded from units do not.
    const Condition unreviewed = Condition::Between(QStringLiteral("TT"), {}, month)
                                 && Condition::NotEquals(QStringLiteral("Mk"), QStringLiteral("4"))
                                 && Condition::Equals(QStringLiteral("JC"), QStringLiteral("0"));
    if (LedgerTable::ItemJournal().Count(yearDb, unreviewed) > 0) {
        told.append({QStringLiteral("本月以前还有未复核的会计凭证，不能报出数据！"), fw::MB_ICONERROR});
        return false;
    }
    return true;
}

bool CCkType::HasExportData(bool ownRows, bool loadedRows, const QString& month, CDaoDatabase* db,
                            QList<UserMessage>& told)
{
    Condition reviewed = Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4"))
                         && Condition::Between(QStringLiteral("TT"), {}, month);
    // The origin narrows the count only when exactly one kind is wanted: own rows have JC 0,
    // loaded rows JC 1. Equal flags leave it out, so rows of both kinds are counted.
    if (ownRows != loadedRows) {
        reviewed = reviewed && Condition::Equals(QStringLiteral("JC"), loadedRows ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (LedgerTable::ItemJournal().Count(db, reviewed) < 1) {
        told.append({QStringLiteral("无此月以前的多维子目账数据！"), fw::MB_ICONERROR});
        return false;
    }
    return true;
}

void CCkType::ExportData(int origin, const QString& month, CDaoDatabase* yearDb, CDaoDatabase* exchangeDb)
{
    // The rows written are totals selected from the year file, not copies of single journal rows;
    // the filter is asked for with the exchange file.
    PmRowArray rows;
    SelectConsolidationTotals(origin, month, rows, yearDb, GetConsolidationFilter(exchangeDb, month));
    InsertPmRows(1, rows, exchangeDb);
}

bool CCkType::CheckImportCodes(CDaoDatabase* exchangeDb, CDaoDatabase* yearDb, QList<UserMessage>& told)
{
    // A failed check does not end the method: accounts and item positions are all gone through, so
    // the user sees every undefined code in one run.
    bool passed = true;
    const auto report = [&](const QString& listed, const QString& kind) {
        told.append({QStringLiteral("待载入数据中下列代码为：\n") + listed + QStringLiteral("\n的") + kind +
                         QStringLiteral("在本账套中未被定义或非最低级！"),
                     fw::MB_ICONERROR});
        passed = false;
    };
    QStringList incoming;
    QStringList local;
    QString listed;
    SelectDistinctCodes(QStringLiteral("PM"), QStringLiteral("KNO"), incoming, exchangeDb);
    SelectDistinctCodes(QStringLiteral("Subt"), QStringLiteral("KNO"), local, yearDb);
    if (!ListUndefinedCodes(incoming, local, listed, false)) {
        report(listed, QStringLiteral("会计科目"));
    }
    QStringList items;
    bool itemsRead = false;
    // Positions 0 to 3 only: ImportData overwrites KNO4 with the loading unit's code, so what the
    // file holds there does not matter.
    for (int position = 0; position < 4; ++position) {
        QStringList used;
        // A position that no local account uses is skipped, and its codes in the file go
        // unchecked.
        if (SelectDistinctCodes(QStringLiteral("Subt"), QStringLiteral("K%1").arg(position), used, yearDb) == 0) {
            continue;
        }
        // The item codes are the same for each position, so they are read once, at the first
        // position in use.
        if (!itemsRead) {
            SelectDistinctCodes(QStringLiteral("PRG"), QStringLiteral("KNO"), items, yearDb);
            itemsRead = true;
        }
        SelectDistinctCodes(QStringLiteral("PM"), QStringLiteral("KNO%1").arg(position), incoming, exchangeDb);
        if (!ListUndefinedCodes(incoming, items, listed, true)) {
            report(listed, QStringLiteral("多维子目"));
        }
    }
    return passed;
}

bool CCkType::HasLoadedUnitData(const QString& unitCode, const QString& month, CDaoDatabase* yearDb)
{
    // A unit's rows carry its code behind the digit 9 at the last position: unit 05 is looked up
    // as 905. Just loaded rows (JC 1) of exactly this month count, and those numbered "0 00" are
    // passed over, so a unit that has no others is reported as not loaded.
    return LedgerTable::ItemJournal().Count(yearDb, Condition::Equals(QStringLiteral("KNO4"), QStringLiteral("9") + unitCode)
                                                        && Condition::Equals(QStringLiteral("JC"), QStringLiteral("1"))
                                                        && Condition::Equals(QStringLiteral("TT"), month)
                                                        && Condition::NotEquals(QStringLiteral("Cer"), QStringLiteral("0 00")))
           > 0;
}

bool CCkType::ImportData(const QString& month, const CCkKm& unit, CDaoDatabase* exchangeDb, CDaoDatabase* yearDb,
                         QList<UserMessage>& told)
{
    const Condition where = GetConsolidationFilter(yearDb, month);
    // The file comes from outside: one value of a wrong shape refuses it all.
    if (!CheckExchangeRows(m_levels, exchangeDb, told)) {
        return false;
    }
    // Reached only after the whole file has passed, so a refused file leaves the year file
    // untouched. The month argument serves the filter alone; rows keep the month they bring in TT.
    PmRowArray rows;
    LoadPmRows(where, SortOrder::By(QStringLiteral("KNO")), rows, exchangeDb);
    // Each row is made the unit's own: its code goes to the last item position, and Mk 4 makes it
    // count as reviewed in HasExportData. The summary joins unit name and month, so month 03 ends
    // in 03月报表数据. The date is worked out from the row's month by the year file's periods, since
    // the rows may span several months.
    for (PmRow& row : rows) {
        row.KNO4 = unit.KNO;
        row.Mk = 4;
        row.Mry = unit.NA + row.TT + QStringLiteral("月报表数据");
        row.T = GetPeriodDateText(yearDb, row.TT.toInt(), !row.Cer.isEmpty());
    }
    // Adds rows and removes none; data loaded earlier for the unit is taken out through
    // DeleteUnitData.
    InsertPmRows(1, rows, yearDb);
    return true;
}

// ---- treasury groups and tables --------------------------------------------

namespace {
// SysCsTab code of the dimension group definitions.
constexpr int kDimGroupNames = 9011;
} // namespace

void CCkType::InitDimensionGroups(CDaoDatabase* db)
{
    struct GroupName {
        int group;
        const char* name;
    };
    // The policy chooses between four groups and nine. The number is the group digit that item
    // codes begin with, so a changed number would detach existing items from their group's name.
    static const GroupName qkd[] = {{0, "预算收入"}, {3, "预算支出"}, {5, "其他项目"}, {8, "业务部门"}};
    static const GroupName others[] = {{0, "一般预算收入"}, {1, "基金预算收入"}, {2, "上划收入"},
                                       {3, "一般预算支出"}, {4, "基金预算支出"}, {5, "其他项目"},
                                       {6, "指标类别"},     {7, "支出类别"},     {8, "业务部门"}};
    const GroupLayoutPolicy& groups = m_configuration.Policies().groups;
    // Names and items are written in one transaction, so that a failure part way does not leave
    // half of the groups defined.
    RunInTransaction(db, [&] {
        ParamRec writer(db);
        auto store = [&](const GroupName& g) {
            // A group definition: its name, accounting kind 0 (no quantities).
            writer.Delete(kDimGroupNames, g.group);
            ParamRec row;
            row.Set(kDimGroupNames, g.group, QString::fromUtf8(g.name), QStringLiteral("0"));
            writer.Insert(row);
        };
        if (groups.extraBudgetaryGroups) {
            std::for_each(std::begin(qkd), std::end(qkd), store);
        } else {
            std::for_each(std::begin(others), std::end(others), store);
        }
        auto itemExists = [&](const char* code) {
            return LedgerTable::Items().Count(db, Condition::Equals(QStringLiteral("KNO"), QLatin1String(code))) > 0;
        };
        // Item 92 is considered only when 91 is missing. A file that has 91 keeps its items as
        // they are, even without 92; one that has just 92 gains 91.
        if (!itemExists("91")) {
            db->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values('91','本级','','')"), dbFailOnError);
            if (!itemExists("92")) {
                db->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values('92','下级','','')"), dbFailOnError);
            }
        }
    });
}

void CCkType::CreateYsBankTable(const QString& name, CDaoDatabase* db)
{
    BankAccountTableNamed(name).Create(db);
}

void CCkType::CreateYsMoneyTable(const QString& name, CDaoDatabase* db)
{
    PaymentSlipTableNamed(name).Create(db);
}

void CCkType::RunDimConversion(bool undo, CDaoDatabase* db)
{
    // The undo flag only selects the dialog's mode; the conversion and its cancellation share one
    // dialog, and the call returns when it closes.
    DimConvertDialog dialog(GetItemLedger(), undo ? DimConvertDialog::kCancel : DimConvertDialog::kConvert, db,
                            SessionChartAccessFor());
    dialog.DoModal();
}

void CCkType::ExportReportData(const QString& fileName, const std::function<bool()>& confirmOwnUnit, CDaoDatabase* db)
{
    CCkDataFileDlg dialog(CCkDataFileDlg::kExport, fileName, db, GetSettingsDatabase(), *this);
    // The dialog is built before the question is asked but shown only on consent. The function
    // must hold a target, since calling an empty std::function throws.
    if (confirmOwnUnit()) {
        dialog.DoModal();
    }
}

void CCkType::LoadReportData(CDaoDatabase* db)
{
    // The export dialog in its load mode, starting without a file name.
    CCkDataFileDlg dialog(CCkDataFileDlg::kLoad, QString(), db, GetSettingsDatabase(), *this);
    dialog.DoModal();
}
