#include "ledger/LedgerSchema.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "ui/WaitPopup.h"

#include <functional>

namespace {

SchemaStatementObserver* g_observer = nullptr;

void Inform(const QString& text)
{
    fw::AfxMessageBox(text, fw::MB_ICONINFORMATION);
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

void UpgradeLedgerTables(CDaoDatabase* db)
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
        return;
    }

    Step(db, [&] {
        if (!HasColumn(db, "P0", "Opno")) {
            Inform(QStringLiteral("该年度数据需要升级！"));
            ExecSchema(db, QStringLiteral("Alter Table P0 Add OPNO Char(3)"));
            FillEntryOperators(db);
        }
    });
    if (Exists(db, "PRG")) {
        Step(db, [&] {
            if (!HasColumn(db, "PM", "NU")) {
                Inform(QStringLiteral("该年度数据需要升级：支持分项目的数量核算！"));
                ExecAll(db, {"Alter Table PM Add NU DOUBLE", "Update PM Set NU=0", "Alter Table PRG Add UN Char(10)",
                             "Update Prg Set UN=''"});
            }
        });
        Step(db, [&] {
            if (!HasIndex(db, "PM", "PM6")) {
                CreateItemBooksIndex(db);
            }
        });
        Step(db, [&] {
            if (Exists(db, "CKDW") && !HasColumn(db, "CKDW", "Path")) {
                Inform(QStringLiteral("该年度数据需要升级：支持单位的账套位置！"));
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
        Inform(QStringLiteral("该年度数据需要升级：支持分项目、单位核算！"));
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
            Inform(QStringLiteral("该年度数据需要升级：完善现金流量表！"));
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
    }
    CZwSubt::CreateOrUpgradeTable(QStringLiteral("SUBT"), db);
    // After the chart's upgrade: a file of two dimensions gets its unit
    // column there.
    Step(db, [&] {
        if (Exists(db, "PM") && HasColumn(db, "PM", "KNO4") && !HasIndex(db, "PM", "PM7")) {
            CreateUnitItemIndex(db);
        }
    });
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
