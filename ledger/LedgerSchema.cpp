#include "ledger/LedgerSchema.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "ui/WaitPopup.h"

#include <functional>

namespace {

SchemaStatementObserver* g_observer = nullptr;

// Told before the step's work starts; nobody to tell, nothing is told.
void Inform(const UserNotice& tell, const QString& text)
{
    if (tell) {
        tell(UserMessage{text, fw::MB_ICONINFORMATION});
    }
}

void ExecAll(CDaoDatabase* db, std::initializer_list<const char*> statements)
{
    for (const char* sql : statements) {
        ExecSchema(db, QString::fromUtf8(sql));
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
    ExecSchema(db, FormatString("Update PRG Set KNO='%d'+Mid(KNO,2,15) ", k) +
                       Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("9")).Where());
    RenumberParam(params, kGroupNames, 9, k);
    for (int r = 0; r < 2; ++r) {
        ExecSchema(db, FormatString("Update SUBT Set K%d='%d' Where K%d='9'", r, k, r));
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
    ExecSchema(db, QStringLiteral("Alter Table PRG Add Path CHAR(255)"));
    ExecSchema(db, QStringLiteral("Update PRG Set Path=''"));
    ExecSchema(db, QStringLiteral("Insert Into PRG(KNO,NA,UN,Path) \t\tSelect '9'+KNO,NA,'',Path From CKDW"));
    ExecSchema(db, QStringLiteral("Drop Table CKDW"));
    for (int i = 2; i <= 4; ++i) {
        ExecSchema(db, FormatString("Alter Table PM Add KNO%d CHAR(16)", i));
    }
    ExecSchema(db, QStringLiteral("Drop Index PM3 On PM"));
    // Dropping a column makes the table anew with its indexes: the moved
    // items and the new dimensions are written by that one copy instead of
    // updating every row before it, and the new indexes come after it, so
    // that each is built once.
    QString moved;
    if (movedGroup > 0) {
        for (int r = 0; r < 2; ++r) {
            const QString column = FormatString("KNO%d", r);
            moved += FormatString("%s=iif(%s,'%d'+Mid(%s,2,15),%s),", column,
                                  Condition::BeginsWith(column, QStringLiteral("9")).Sql(), movedGroup, column, column);
        }
    }
    ExecSchema(
        db, QStringLiteral("Alter Table PM Drop Column DW Set %1KNO2='',KNO3='',KNO4=iif(DW='','','9'+DW)").arg(moved));
    for (int i = 2; i <= 4; ++i) {
        ExecSchema(db, FormatString("CREATE INDEX PM%d ON PM(KNO%d)", i + 1, i));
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
    ExecAll(db, {"CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),KNO CHAR(25),F LONG,"
                 "MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1))",
                 "CREATE INDEX P0 ON P0(TT,CER)", "CREATE INDEX P01 ON P0(KNO,T)", "CREATE INDEX P02 ON P0(KNO,TT)"});
    CreateJournalTotalsIndex(db);
    CreateJournalTotals(db);
}

void CreateVoucherTables(CDaoDatabase* db)
{
    ExecAll(db, {"CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(20))", "CREATE TABLE AUTDIR(N LONG,NA CHAR(40),bz CHAR(1))",
                 "CREATE TABLE AUTCER(N LONG,RN LONG,MRY CHAR(40),KNO CHAR(200),F LONG,FML CHAR(250),"
                 "FMLNU CHAR(250),USINGSUB CHAR(5))",
                 "CREATE TABLE CERDIR(T CHAR(8),CER CHAR(4),OPP CHAR(3),OPN CHAR(3),PN LONG,LY CHAR(1),MK CHAR(1),"
                 "TT CHAR(2),bz CHAR(1))",
                 "CREATE INDEX CERDIR ON CERDIR(T,CER)", "CREATE INDEX CERDIR1 ON CERDIR(TT,CER)"});
}

// The tables of a file that has no journal yet.
void CreateNewFileTables(CDaoDatabase* db)
{
    CZwSubt::CreateOrUpgradeTable(QStringLiteral("SUBT"), db);
    CreateJournal(db);
    CreateItemTables(db);
    CreateVoucherTables(db);
    if (!Exists(db, "WBT")) {
        ExecSchema(db, QStringLiteral("CREATE TABLE WBT(WNO CHAR(4),NA CHAR(10),HO CHAR(25))"));
    }
    if (!Exists(db, "WBR")) {
        ExecAll(db, {"CREATE TABLE WBR(WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE)", "CREATE INDEX WBR ON WBR(WNO,T)"});
    }
}

// One upgrade step: its test and its statements as one unit of work.
void Step(CDaoDatabase* db, const std::function<void()>& work)
{
    RunInTransaction(db, work);
}

} // namespace

SchemaStatementObserver::~SchemaStatementObserver() = default;

SchemaStatementObserver* SetSchemaStatementObserver(SchemaStatementObserver* observer)
{
    SchemaStatementObserver* previous = g_observer;
    g_observer = observer;
    return previous;
}

void ExecSchema(CDaoDatabase* db, const QString& sql)
{
    if (g_observer) {
        g_observer->OnStatement(sql);
    }
    db->Execute(sql, dbFailOnError);
}

void CreateChartTable(CDaoDatabase* db, const QString& table)
{
    ExecSchema(db, QStringLiteral("CREATE TABLE %1(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),"
                                  "FZN CHAR(10),DL CHAR(1),DLF LONG,DLW LONG,K0 CHAR(1),K1 CHAR(1),"
                                  "K2 CHAR(1),K3 CHAR(1),K4 CHAR(1))")
                       .arg(table));
    ExecSchema(db, QStringLiteral("CREATE INDEX %1 ON %1(KNO)").arg(table));
    ExecSchema(db, QStringLiteral("CREATE INDEX %1 ON %2(CLAS,KNO)").arg(table + QLatin1Char('1'), table));
}

void UpgradeChartToFiveDimensions(CDaoDatabase* db, const QString& table, bool items, int movedGroup)
{
    if (movedGroup > 0) {
        MoveItemGroupNine(db, movedGroup);
    }
    for (int i = 2; i <= 4; ++i) {
        ExecSchema(db, FormatString("Alter Table %s Add K%d CHAR(1)", table, i));
    }
    // The former unit flag becomes the fifth dimension on group 9.
    ExecSchema(db, FormatString("Update %s Set K2='',K3='',K4=iif(DW='1','9','')", table));
    ExecSchema(db, FormatString("Alter Table %s Drop Column DW", table));
    if (items) {
        MoveUnitsIntoItems(db, movedGroup);
    }
}

void CreateItemTables(CDaoDatabase* db)
{
    ExecAll(db, {"CREATE TABLE PRG(KNO CHAR(16),Na CHAR(60),UN CHAR(10),Path CHAR(255))", "CREATE INDEX PRG ON PRG(KNO)"});
    CreateDimJournal(db);
}

void CreateDimJournal(CDaoDatabase* db)
{
    ExecAll(db, {"CREATE TABLE PM(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),KNO0 CHAR(16),"
                 "KNO1 CHAR(16),KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),F LONG,MY DOUBLE,NU DOUBLE,MK CHAR(1),"
                 "TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1),JC CHAR(1))",
                 "CREATE INDEX PM ON PM(TT,CER)", "CREATE INDEX PM0 ON PM(KNO)", "CREATE INDEX PM1 ON PM(KNO0)",
                 "CREATE INDEX PM2 ON PM(KNO1)", "CREATE INDEX PM3 ON PM(KNO2)", "CREATE INDEX PM4 ON PM(KNO3)",
                 "CREATE INDEX PM5 ON PM(KNO4)"});
    CreateItemBooksIndex(db);
    CreateUnitItemIndex(db);
}

void FillEntryOperators(CDaoDatabase* db)
{
    const QString first = SelectText(db, QStringLiteral("Select iif(Count(*)>0,Min(OPNO),'') From OPR Where OPNO<>'101'"));
    if (first.isEmpty()) {
        return;
    }
    // A column just added holds NULL in every row, and "=NULL" is never true.
    ExecSchema(db, QStringLiteral("Update P0 Set Opno=%1 Where CER='' And (Opno='' Or Opno Is Null)").arg(SqlQuote(first)));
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
        ExecSchema(db, QStringLiteral("Update P0 Set Opno=%1 Where TT=%2 And CER=%3")
                           .arg(SqlQuote(h.maker), SqlQuote(h.month), SqlQuote(h.number)));
    }
}

bool UpgradeLedgerTables(CDaoDatabase* db, UserMessage* why, const UserNotice& tell)
{
    Step(db, [&] {
        if (Exists(db, "PzMakerKno")) {
            ExecSchema(db, QStringLiteral("Drop TABLE PzMakerKno"));
        }
    });
    Step(db, [&] {
        if (!Exists(db, "AST")) {
            ExecAll(db, {"CREATE TABLE AST(KNO CHAR(25),ggtz CHAR(60),cfdd CHAR(60),sybm CHAR(30),uy DOUBLE,nu DOUBLE,"
                         "dw CHAR(10),mmy DOUBLE,Amy DOUBLE,zy DOUBLE,MO CHAR(25),ZO CHAR(25),BT CHAR(6),K CHAR(1),"
                         "gb CHAR(10),bz CHAR(250),zt DOUBLE,my DOUBLE)",
                         "CREATE INDEX AST ON AST(KNO)"});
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
            ExecSchema(db, QStringLiteral("Alter Table P0 Add OPNO Char(3)"));
            FillEntryOperators(db);
        }
    });
    if (Exists(db, "PRG")) {
        Step(db, [&] {
            if (!HasColumn(db, "PM", "NU")) {
                Inform(tell, QStringLiteral("该年度数据需要升级：支持分项目的数量核算！"));
                ExecAll(db, {"Alter Table PM Add NU DOUBLE", "Update PM Set NU=0", "Alter Table PRG Add UN Char(10)",
                             "Update Prg Set UN=''"});
            }
        });
        Step(db, [&] {
            if (Exists(db, "CKDW") && !HasColumn(db, "CKDW", "Path")) {
                Inform(tell, QStringLiteral("该年度数据需要升级：支持单位的账套位置！"));
                ExecAll(db, {"Alter Table CkDw Add Path Char(255)", "Update CkDw Set Path=''"});
            }
        });
        Step(db, [&] {
            if (!HasColumn(db, "P0", "DZ")) {
                ExecAll(db, {"Alter Table P0 Add DZ Char(4)", "Update P0 Set DZ=''"});
            }
        });
    }
    Step(db, [&] {
        if (Exists(db, "PRG")) {
            return;
        }
        Inform(tell, QStringLiteral("该年度数据需要升级：支持分项目、单位核算！"));
        CreateItemTables(db);
        ExecAll(db, {"Alter Table Cerdir Add bz Char(1)", "Update Cerdir Set bz='0'", "Alter Table P0 Add DZ Char(4)",
                     "Alter Table P0 Add LY Char(1)", "Alter Table P0 Add bz Char(1)",
                     "Update P0 Set DZ='',LY='0',bz='0'"});
        for (int k = 0; k < 5; ++k) {
            ExecSchema(db, QStringLiteral("Alter Table SUBT Add K%1 CHAR(1)").arg(k));
        }
        ExecAll(db, {"Update SUBT Set K0='',K1='',K2='',K3='',K4=''", "Alter Table AUTDIR Add bz Char(1)",
                     "Update AUTDIR Set bz='0'"});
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
            ExecAll(db, {"Alter Table AUTCER Add USINGSUB CHAR(5)", "Update AUTCER Set USINGSUB='00000'",
                         "Update AUTCER Set F=F/2,USINGSUB='11111' Where abs(F)=2"});
        }
    });
    Step(db, [&] {
        if (!HasIndex(db, "P0", "P03")) {
            CreateJournalTotalsIndex(db);
        }
    });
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
    return chart;
}

void CreateItemBooksIndex(CDaoDatabase* db)
{
    // The books of one account and item combination seek the account's rows
    // of the first position's subtree and test the second position in the
    // index, instead of reading every row the account has.
    ExecSchema(db, QStringLiteral("CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1)"));
}

void CreateUnitItemIndex(CDaoDatabase* db)
{
    // The sums of one unit and first-position item (what a unit may still
    // spend on a budget subject) seek their few rows instead of reading all
    // the rows of the unit or of the item.
    ExecSchema(db, QStringLiteral("CREATE INDEX PM7 ON PM(KNO4,KNO0)"));
}

void CreateJournalTotalsIndex(CDaoDatabase* db)
{
    // Holds every column the grouped sums per account read, so that a
    // balance table over the whole year never visits the journal's rows.
    ExecSchema(db, QStringLiteral("CREATE INDEX P03 ON P0(KNO,T,CER,MK,F,MY,NU)"));
}
