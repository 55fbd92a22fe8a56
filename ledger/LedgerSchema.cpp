#include "ledger/LedgerSchema.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "core/TextHelpers.h"
#include "ledger/AssetCard.h"
#include "ledger/CZwSubt.h"
#include "ledger/Currency.h"
#include "ledger/DimensionItemRow.h"
#include "ledger/JournalRow.h"
#include "ledger/JournalTotals.h"
#include "ledger/VoucherCategory.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "ui/WaitPopup.h"

#include <functional>

namespace {

SchemaStatementObserver* g_observer = nullptr;

// A statement of this file's own making (a declaration's, or one naming the
// chart the caller upgrades), told to the observer as any schema statement.
void ExecText(CDaoDatabase* db, const QString& sql)
{
    if (g_observer) {
        g_observer->OnStatement(sql);
    }
    db->Execute(sql, dbFailOnError);
}

// The declared index of the table, for a file that lacks it.
void MakeDeclaredIndex(CDaoDatabase* db, const TableDeclaration& table, const QString& name)
{
    for (int i = 0; i < table.Indexes().size(); ++i) {
        if (table.Indexes()[i].name == name) {
            ExecText(db, table.CreateIndexSql()[i]);
            return;
        }
    }
}

// The declared column, for a file that lacks it.
void AddDeclaredColumn(CDaoDatabase* db, const TableDeclaration& table, const QString& name)
{
    ExecSchema(db, table.AddColumnStatement(name));
}

// The units of the old layout, until the five-dimension upgrade moves them
// into the items of group 9: Path came with the units' account sets.
const TableDeclaration& OldUnits()
{
    static const TableDeclaration table(QStringLiteral("CKDW"),
                                        {CharColumn("KNO", 15), CharColumn("NA", 60), CharColumn("Path", 255)});
    return table;
}

// Told before the step's work starts; nobody to tell, nothing is told.
void Inform(const UserNotice& tell, const QString& text)
{
    if (tell) {
        tell(UserMessage{text, fw::MB_ICONINFORMATION});
    }
}

void ExecAll(CDaoDatabase* db, std::initializer_list<SchemaStatement> statements)
{
    for (const SchemaStatement& statement : statements) {
        ExecSchema(db, statement);
    }
}

bool Exists(CDaoDatabase* db, const char* table)
{
    return TableExists(db, QString::fromLatin1(table));
}

bool HasColumn(CDaoDatabase* db, const char* table, const char* column)
{
    return FieldExists(db, QString::fromLatin1(table), QString::fromLatin1(column));
}

bool HasIndex(CDaoDatabase* db, const char* table, const char* name)
{
    return IndexExists(db, QString::fromLatin1(table), QString::fromLatin1(name));
}

constexpr int kGroupNames = ParamCode::ItemGroupNames;
constexpr int kItemLevelLengths = ParamCode::ItemLevelLengths;

// A step of the schema work that the parameters' own store writes: told to
// the observer as any schema statement, so an upgrade's steps stay one list.
void RenumberParam(ParamRec& params, int cs, int csn, int newCsn)
{
    if (g_observer) {
        g_observer->OnStatement(QStringLiteral("Renumber SysCsTab %1: %2 to %3").arg(cs).arg(csn).arg(newCsn));
    }
    params.Renumber(cs, csn, newCsn);
}

// Moves the items of group 9 of the old layout to the free group k: their
// codes, the accounts' group digits, the group's name and its level lengths.
// The journal's codes move with the journal's rewrite (MoveUnitsIntoItems).
void MoveItemGroupNine(CDaoDatabase* db, int k)
{
    ParamRec params(db);
    params.Delete(kGroupNames, k);
    ExecSchema(db, SchemaStatement("Update PRG Set KNO='%1'+Mid(KNO,2,15)")
                       .Arg(k)
                       .Where(Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("9"))));
    RenumberParam(params, kGroupNames, 9, k);
    for (int r = 0; r < 2; ++r) {
        ExecSchema(db, SchemaStatement("Update SUBT Set K%1='%2' Where K%1='9'").Arg(r).Arg(k));
    }
    for (int i = 0; i < 6; ++i) {
        params.Delete(kItemLevelLengths, k * 6 + i);
        RenumberParam(params, kItemLevelLengths, 54 + i, k * 6 + i);
    }
}

// The units of the old layout become the items of group 9, and the journal
// gets five dimensions, the fifth holding the former unit; the journal's
// items of group 9 go to movedGroup when it is not 0.
void MoveUnitsIntoItems(CDaoDatabase* db, int movedGroup)
{
    AddDeclaredColumn(db, LedgerTable::Items(), QStringLiteral("Path"));
    ExecAll(db, {"Update PRG Set Path=''", "Insert Into PRG(KNO,NA,UN,Path) \t\tSelect '9'+KNO,NA,'',Path From CKDW",
                 "Drop Table CKDW"});
    for (int i = 2; i <= 4; ++i) {
        AddDeclaredColumn(db, LedgerTable::ItemJournal(), FormatString("KNO%d", i));
    }
    ExecSchema(db, "Drop Index PM3 On PM");
    // Dropping a column makes the table anew with its indexes: the moved
    // items and the new dimensions are written by that one copy instead of
    // updating every row before it, and the new indexes come after it, so
    // that each is built once.
    QList<ColumnSource> fill;
    if (movedGroup > 0) {
        for (int r = 0; r < 2; ++r) {
            const QString column = FormatString("KNO%d", r);
            fill << ColumnSource{column, FormatString("iif(%s,'%d'+Mid(%s,2,15),%s)",
                                                      Condition::BeginsWith(column, QStringLiteral("9")).Sql(),
                                                      movedGroup, column, column)};
        }
    }
    fill << ColumnSource{QStringLiteral("KNO2"), QStringLiteral("''")}
         << ColumnSource{QStringLiteral("KNO3"), QStringLiteral("''")}
         << ColumnSource{QStringLiteral("KNO4"), QStringLiteral("iif(DW='','','9'+DW)")};
    ExecSchema(db, LedgerTable::ItemJournal().DropColumnStatement(QStringLiteral("DW"), fill));
    for (int i = 2; i <= 4; ++i) {
        MakeDeclaredIndex(db, LedgerTable::ItemJournal(), FormatString("PM%d", i + 1));
    }
    ParamRec params(db);
    for (int n = 54; n <= 59; ++n) {
        params.Delete(kItemLevelLengths, n);
    }
    ParamRec unitLevels;
    if (params.Load(kItemLevelLengths, 101, unitLevels) > 0) {
        RenumberParam(params, kItemLevelLengths, 101, 54);
    } else {
        // Unit codes have three characters at their first level.
        ParamRec row;
        row.Set(kItemLevelLengths, 54, QString(), QStringLiteral("3"));
        params.Insert(row);
    }
}

void CreateJournal(CDaoDatabase* db)
{
    CreateDeclaredTable(db, LedgerTable::Journal());
    CreateJournalTotals(db);
}

void CreateVoucherTables(CDaoDatabase* db)
{
    CreateDeclaredTable(db, LedgerTable::VoucherCategories());
    CreateDeclaredTable(db, LedgerTable::TemplateCatalogue());
    CreateDeclaredTable(db, LedgerTable::TemplateLines());
    CreateDeclaredTable(db, LedgerTable::Vouchers());
}

// The tables of a file that has no journal yet.
void CreateNewFileTables(CDaoDatabase* db)
{
    CZwSubt::CreateOrUpgradeTable(QStringLiteral("SUBT"), db);
    CreateJournal(db);
    CreateItemTables(db);
    CreateVoucherTables(db);
    if (!Exists(db, "WBT")) {
        CreateDeclaredTable(db, LedgerTable::Currencies());
    }
    if (!Exists(db, "WBR")) {
        CreateDeclaredTable(db, LedgerTable::CurrencyRates());
    }
}

// One upgrade step: its test and its statements as one unit of work.
void Step(CDaoDatabase* db, const std::function<void()>& work)
{
    RunInTransaction(db, work);
}

} // namespace

namespace LedgerTable {

const TableDeclaration& Journal()
{
    return JournalTable().Declaration();
}

const TableDeclaration& ItemChartJournal()
{
    return ItemChartJournalTable().Declaration();
}

const TableDeclaration& VoucherCategories()
{
    return VoucherCategoryTable().Declaration();
}

const TableDeclaration& TemplateCatalogue()
{
    static const TableDeclaration table(QStringLiteral("AUTDIR"),
                                        {LongColumn("N"), CharColumn("NA", 40), CharColumn("bz", 1)});
    return table;
}

const TableDeclaration& TemplateLines()
{
    static const TableDeclaration table(QStringLiteral("AUTCER"),
                                        {LongColumn("N"), LongColumn("RN"), CharColumn("MRY", 40),
                                         CharColumn("KNO", 200), LongColumn("F"), CharColumn("FML", 250),
                                         CharColumn("FMLNU", 250), CharColumn("USINGSUB", 5)});
    return table;
}

const TableDeclaration& Vouchers()
{
    static const TableDeclaration table(QStringLiteral("CERDIR"),
                                        {CharColumn("T", 8), CharColumn("CER", 4), CharColumn("OPP", 3),
                                         CharColumn("OPN", 3), LongColumn("PN"), CharColumn("LY", 1),
                                         CharColumn("MK", 1), CharColumn("TT", 2), CharColumn("bz", 1)},
                                        {IndexOn("CERDIR", "T,CER"), IndexOn("CERDIR1", "TT,CER")});
    return table;
}

const TableDeclaration& Currencies()
{
    return CurrencyTable().Declaration();
}

const TableDeclaration& CurrencyRates()
{
    return CurrencyRateTable().Declaration();
}

TableDeclaration Chart(const QString& name)
{
    return TableDeclaration(
        name,
        {CharColumn("KNO", 25), CharColumn("NA", 30), LongColumn("CLAS"), CharColumn("OP", 1), CharColumn("FZ", 1),
         CharColumn("FZN", 10), CharColumn("DL", 1), LongColumn("DLF"), LongColumn("DLW"), CharColumn("K0", 1),
         CharColumn("K1", 1), CharColumn("K2", 1), CharColumn("K3", 1), CharColumn("K4", 1)},
        {{name, {QStringLiteral("KNO")}}, {name + QLatin1Char('1'), {QStringLiteral("CLAS"), QStringLiteral("KNO")}}});
}

const TableDeclaration& Accounts()
{
    static const TableDeclaration table = Chart(QStringLiteral("SUBT"));
    return table;
}

const TableDeclaration& Items()
{
    return DimensionItemTable().Declaration();
}

const TableDeclaration& ItemJournal()
{
    // PM6: the books of one account and item combination seek the account's
    // rows of the first position's subtree and test the second position in
    // the index. PM7: the sums of one unit and first-position item (what a
    // unit may still spend on a budget subject) seek their few rows.
    static const TableDeclaration table(
        QStringLiteral("PM"),
        {CharColumn("T", 8), CharColumn("CER", 4), LongColumn("RN"), CharColumn("MRY", 40), CharColumn("KNO", 25),
         CharColumn("KNO0", 16), CharColumn("KNO1", 16), CharColumn("KNO2", 16), CharColumn("KNO3", 16),
         CharColumn("KNO4", 16), LongColumn("F"), DoubleColumn("MY"), DoubleColumn("NU"), CharColumn("MK", 1),
         CharColumn("TT", 2), CharColumn("OPNO", 3), CharColumn("LY", 1), CharColumn("bz", 1), CharColumn("JC", 1)},
        {IndexOn("PM", "TT,CER"), IndexOn("PM0", "KNO"), IndexOn("PM1", "KNO0"), IndexOn("PM2", "KNO1"),
         IndexOn("PM3", "KNO2"), IndexOn("PM4", "KNO3"), IndexOn("PM5", "KNO4"), IndexOn("PM6", "KNO,KNO0,KNO1"),
         IndexOn("PM7", "KNO4,KNO0")});
    return table;
}

const TableDeclaration& Assets()
{
    return AssetCardTable().Declaration();
}

HolderName HeldRowsName(const QString& table)
{
    const QStringList monthAndNumber = {QStringLiteral("TT"), QStringLiteral("CER")};
    // A journal row without a voucher number is an opening balance.
    const QStringList journalPieces = {QStringLiteral("%1月"), QStringLiteral("第%1号凭证|期初余额")};
    if (table.compare(QLatin1String("CERDIR"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("记账凭证"), monthAndNumber, {QStringLiteral("%1月"), QStringLiteral("第%1号")}};
    }
    if (table.compare(QLatin1String("P0"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("会计账簿"), monthAndNumber, journalPieces};
    }
    if (table.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("子目账簿"), monthAndNumber, journalPieces};
    }
    if (table.compare(QLatin1String("AST"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("固定资产卡片"), {QStringLiteral("KNO")}, {QStringLiteral("%1")}};
    }
    if (table.compare(QLatin1String("WBT"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("外币"), {QStringLiteral("WNO"), QStringLiteral("NA")},
                {QStringLiteral("%1"), QStringLiteral(" %1")}};
    }
    return {};
}

QList<TableDeclaration> Upgraded()
{
    return {Journal(),       VoucherCategories(), TemplateCatalogue(), TemplateLines(),
            Vouchers(),      Currencies(),        CurrencyRates(),     Assets(),
            Items(),         ItemJournal(),       Accounts(),          JournalMonthTotalsTable(),
            JournalYearTotalsTable()};
}

} // namespace LedgerTable

SchemaStatementObserver::~SchemaStatementObserver() = default;

SchemaStatementObserver* SetSchemaStatementObserver(SchemaStatementObserver* observer)
{
    SchemaStatementObserver* previous = g_observer;
    g_observer = observer;
    return previous;
}

void CreateDeclaredTable(CDaoDatabase* db, const TableDeclaration& table)
{
    ExecText(db, table.CreateTableSql());
    for (const QString& sql : table.CreateIndexSql()) {
        ExecText(db, sql);
    }
}

void ExecSchema(CDaoDatabase* db, const SchemaStatement& statement)
{
    if (g_observer) {
        g_observer->OnStatement(statement.Sql());
    }
    if (statement.Params().isEmpty()) {
        db->Execute(statement.Sql(), dbFailOnError);
    } else {
        db->Execute(statement.Sql(), dbFailOnError, statement.Params());
    }
}

void CreateChartTable(CDaoDatabase* db, const QString& table)
{
    CreateDeclaredTable(db, LedgerTable::Chart(table));
}

void UpgradeChartToFiveDimensions(CDaoDatabase* db, const QString& table, bool items, int movedGroup)
{
    if (movedGroup > 0) {
        MoveItemGroupNine(db, movedGroup);
    }
    const TableDeclaration chart = LedgerTable::Chart(table);
    for (int i = 2; i <= 4; ++i) {
        AddDeclaredColumn(db, chart, FormatString("K%d", i));
    }
    // The former unit flag becomes the fifth dimension on group 9.
    ExecText(db, FormatString("Update %s Set K2='',K3='',K4=iif(DW='1','9','')", table));
    ExecSchema(db, chart.DropColumnStatement(QStringLiteral("DW")));
    if (items) {
        MoveUnitsIntoItems(db, movedGroup);
    }
}

void CreateItemTables(CDaoDatabase* db)
{
    CreateDeclaredTable(db, LedgerTable::Items());
    CreateDimJournal(db);
}

void CreateDimJournal(CDaoDatabase* db)
{
    CreateDeclaredTable(db, LedgerTable::ItemJournal());
}

void FillEntryOperators(CDaoDatabase* db)
{
    const QString first = SelectText(db, QStringLiteral("Select iif(Count(*)>0,Min(OPNO),'') From OPR Where OPNO<>'101'"));
    if (first.isEmpty()) {
        return;
    }
    // A column just added holds NULL in every row, and "=NULL" is never true.
    ExecSchema(db, SchemaStatement("Update P0 Set Opno=? Where CER='' And (Opno='' Or Opno Is Null)", {first}));
    struct Header {
        QString month, number, maker;
    };
    QList<Header> headers;
    {
        LX_Dbset set(0, 0, 3, db);
        for (int i = 0; i < 3; ++i) {
            set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        }
        set.Open(dbOpenSnapshot, QStringLiteral("Select Rtrim(TT),Rtrim(CER),Rtrim(OPP) From CerDir"));
        while (!set.IsEOF()) {
            headers.append({set.m_texts[0], set.m_texts[1], set.m_texts[2]});
            set.MoveNext();
        }
    }
    for (const Header& h : headers) {
        ExecSchema(db, SchemaStatement("Update P0 Set Opno=? Where TT=? And CER=?", {h.maker, h.month, h.number}));
    }
}

bool UpgradeLedgerTables(CDaoDatabase* db, UserMessage* why, const UserNotice& tell)
{
    Step(db, [&] {
        if (Exists(db, "PzMakerKno")) {
            ExecSchema(db, "Drop TABLE PzMakerKno");
        }
    });
    Step(db, [&] {
        if (!Exists(db, "AST")) {
            CreateDeclaredTable(db, LedgerTable::Assets());
        }
    });
    if (!Exists(db, "P0")) {
        // All or nothing: the journal is what tells a new file from an old one.
        Step(db, [&] { CreateNewFileTables(db); });
        return true;
    }

    Step(db, [&] {
        if (!HasColumn(db, "P0", "Opno")) {
            Inform(tell, QStringLiteral("该年度数据需要升级！"));
            AddDeclaredColumn(db, LedgerTable::Journal(), QStringLiteral("OPNO"));
            FillEntryOperators(db);
        }
    });
    if (Exists(db, "PRG")) {
        Step(db, [&] {
            if (!HasColumn(db, "PM", "NU")) {
                Inform(tell, QStringLiteral("该年度数据需要升级：支持分项目的数量核算！"));
                AddDeclaredColumn(db, LedgerTable::ItemJournal(), QStringLiteral("NU"));
                ExecSchema(db, "Update PM Set NU=0");
                AddDeclaredColumn(db, LedgerTable::Items(), QStringLiteral("UN"));
                ExecSchema(db, "Update Prg Set UN=''");
            }
        });
        Step(db, [&] {
            if (Exists(db, "CKDW") && !HasColumn(db, "CKDW", "Path")) {
                Inform(tell, QStringLiteral("该年度数据需要升级：支持单位的账套位置！"));
                AddDeclaredColumn(db, OldUnits(), QStringLiteral("Path"));
                ExecSchema(db, "Update CkDw Set Path=''");
            }
        });
        Step(db, [&] {
            if (!HasColumn(db, "P0", "DZ")) {
                AddDeclaredColumn(db, LedgerTable::Journal(), QStringLiteral("DZ"));
                ExecSchema(db, "Update P0 Set DZ=''");
            }
        });
    }
    Step(db, [&] {
        if (Exists(db, "PRG")) {
            return;
        }
        Inform(tell, QStringLiteral("该年度数据需要升级：支持分项目、单位核算！"));
        CreateItemTables(db);
        AddDeclaredColumn(db, LedgerTable::Vouchers(), QStringLiteral("bz"));
        ExecSchema(db, "Update Cerdir Set bz='0'");
        for (const char* column : {"DZ", "LY", "bz"}) {
            AddDeclaredColumn(db, LedgerTable::Journal(), QString::fromLatin1(column));
        }
        ExecSchema(db, "Update P0 Set DZ='',LY='0',bz='0'");
        const TableDeclaration chart = LedgerTable::Chart(QStringLiteral("SUBT"));
        for (int k = 0; k < 5; ++k) {
            AddDeclaredColumn(db, chart, QStringLiteral("K%1").arg(k));
        }
        ExecSchema(db, "Update SUBT Set K0='',K1='',K2='',K3='',K4=''");
        AddDeclaredColumn(db, LedgerTable::TemplateCatalogue(), QStringLiteral("bz"));
        ExecSchema(db, "Update AUTDIR Set bz='0'");
    });
    Step(db, [&] {
        if (Exists(db, "Flxz")) {
            Inform(tell, QStringLiteral("该年度数据需要升级：完善现金流量表！"));
            // The stored layouts of both forms are made again from their defaults.
            ExecAll(db, {"DROP TABLE Flxz", "Delete From LxFormList WHERE nFlag=102 Or nFlag=260"});
        }
    });
    Step(db, [&] {
        if (!HasColumn(db, "AUTCER", "USINGSUB")) {
            // Lines of direction 2 or -2 carried every dimension.
            AddDeclaredColumn(db, LedgerTable::TemplateLines(), QStringLiteral("USINGSUB"));
            ExecAll(db, {"Update AUTCER Set USINGSUB='00000'",
                         "Update AUTCER Set F=F/2,USINGSUB='11111' Where abs(F)=2"});
        }
    });
    Step(db, [&] {
        if (!HasIndex(db, "P0", "P03")) {
            CreateJournalTotalsIndex(db);
        }
    });
    // The kept totals are made from every column of the journal: one that a
    // later build declares, or a file copied in part lacks, comes first.
    Step(db, [&] { LedgerTable::Journal().Upgrade(db); });
    // Older files get the kept totals made from their journal; a file whose
    // journal lost its triggers (a rebuild of the table) gets them again.
    if (!JournalTotalsKept(db)) {
        const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
        Step(db, [&] { RebuildJournalTotals(db); });
    } else {
        // Triggers of an older build find dates again by reading the month.
        Step(db, [&] { RenewJournalTotalsTriggers(db); });
    }
    const bool chart = CZwSubt::CreateOrUpgradeTable(QStringLiteral("SUBT"), db, why);
    // After the chart's upgrade, which makes the journal of the two-dimension
    // layout anew: its index of account and items is built once, on the
    // journal as it stays, not before the table is copied.
    Step(db, [&] {
        if (Exists(db, "PM") && !HasIndex(db, "PM", "PM6")) {
            CreateItemBooksIndex(db);
        }
    });
    // After the chart's upgrade: a file of two dimensions gets its unit
    // column there.
    Step(db, [&] {
        if (Exists(db, "PM") && HasColumn(db, "PM", "KNO4") && !HasIndex(db, "PM", "PM7")) {
            CreateUnitItemIndex(db);
        }
    });
    // Last, whatever table, column or index the steps above leave missing
    // (a file copied in part, a column a later build declares): every table
    // the check mark stands for, the chart among them, only once the chart
    // is of today's layout, as the items' journal of the old one still
    // awaits its own upgrade.
    if (chart) {
        // The items' tables are made only with the step that brings items
        // to a file.
        const QStringList itemTables = {LedgerTable::Items().Name(), LedgerTable::ItemJournal().Name()};
        const bool items = Exists(db, "PRG");
        for (const TableDeclaration& table : LedgerTable::Upgraded()) {
            if (!items && itemTables.contains(table.Name())) {
                continue;
            }
            table.Upgrade(db);
        }
    }
    return chart;
}

void CreateItemBooksIndex(CDaoDatabase* db)
{
    // The books of one account and item combination seek the account's rows
    // of the first position's subtree and test the second position in the
    // index, instead of reading every row the account has.
    MakeDeclaredIndex(db, LedgerTable::ItemJournal(), QStringLiteral("PM6"));
}

void CreateUnitItemIndex(CDaoDatabase* db)
{
    // The sums of one unit and first-position item (what a unit may still
    // spend on a budget subject) seek their few rows instead of reading all
    // the rows of the unit or of the item.
    MakeDeclaredIndex(db, LedgerTable::ItemJournal(), QStringLiteral("PM7"));
}

void CreateJournalTotalsIndex(CDaoDatabase* db)
{
    // Holds every column the grouped sums per account read, so that a
    // balance table over the whole year never visits the journal's rows.
    MakeDeclaredIndex(db, LedgerTable::Journal(), QStringLiteral("P03"));
}
