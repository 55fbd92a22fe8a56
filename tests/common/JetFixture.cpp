/*
 * Builds a small journal database for tests out of two fixed lists: SQL statements that make the
 * tables and fill most of them, and parameter rows stored through the parameter record. Each list
 * is made on the first call and handed out by reference afterwards, so tests can also read the
 * expected rows from it. FillJournalFixture runs the statements first and stores the parameter
 * rows after them, since the parameter table is itself made by those statements. It expects a
 * database without these tables, because creating a table that already exists fails.
 */
#include "tests/common/JetFixture.h"

#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/common/NarrowedTables.h"
#include "tests/common/ParamRows.h"

namespace lxtest {

const QStringList& JournalFixtureStatements()
{
    static const QStringList statements = [] {
        QStringList out;
        // A table needs its declaration in this list before a row below can be inserted into it.
        for (const TableDeclaration* table :
             {&ParamRec::Table().Declaration(), &narrowed::Chart(), &narrowed::Journal(), &narrowed::Operators(),
              &narrowed::VoucherCategories(), &narrowed::BankAccounts(), &narrowed::ItemJournal(),
              &narrowed::ReportCatalogue(), &narrowed::TemplateLines()}) {
            // The table comes before its indexes, which can only be made on an existing table.
            out << table->CreateTableSql() << table->CreateIndexSql();
        }
        // Table statements go ahead of the inserts joined on here. The rows are chosen for edge
        // cases, so change them with care. As plain text, 101-10 sorts between 101-1 and 101-2,
        // and 1011 starts with 101 but is a level 1 account of its own. Vouchers 0001 to 0003
        // balance: F times MY gives 200 and -200 for the first. The opening row has an empty CER,
        // RN 0 and no counterpart. A doubled backslash in these literals is a single one in the
        // stored sSubNo.
        return out;
    }() + QStringList{
        "Insert Into Subt(KNO,NA,CLAS,OP) Values('101','现金',1,'0')",
        "Insert Into Subt(KNO,NA,CLAS,OP) Values('101-1','甲',2,'0')",
        "Insert Into Subt(KNO,NA,CLAS,OP) Values('101-2','乙',2,'0')",
        "Insert Into Subt(KNO,NA,CLAS,OP) Values('101-10','丙',2,'0')",
        "Insert Into Subt(KNO,NA,CLAS,OP) Values('1011','丁',1,'0')",
        "Insert Into Subt(KNO,NA,CLAS,OP) Values('102','银行',1,'0')",
        "Insert Into Subt(KNO,NA,CLAS,OP) Values('2001','借款',1,'0')",
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20160101','',0,'','期 初 余 额','101-1',1,1000,0,'4','01','102','0','0')",
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20160310','0001',1,'','收款','101-1',1,200,0,'4','03','102','0','0')",
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20160310','0001',2,'','收款','102',-1,200,0,'4','03','102','0','0')",
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20160311','0002',1,'','借款','101-2',1,50,0,'0','03','102','0','0')",
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20160311','0002',2,'','借款','2001',-1,50,0,'0','03','102','0','0')",
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20160402','0003',1,'','转账','101-10',1,30,0,'4','04','102','0','0')",
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20160402','0003',2,'','转账','102',-1,30,0,'4','04','102','0','0')",
        "Insert Into OPR(OPNO,NA,PSD) Values('101','甲','')",
        "Insert Into OPR(OPNO,NA,PSD) Values('102','张三李','')",
        "Insert Into CerCls(CNO,NA) Values('A','现')",
        "Insert Into CerCls(CNO,NA) Values('B2','银')",
        "Insert Into YsBank(KNO,DNO,Na,BkNo,BkNa,jb) Values('0001','','fisc','','','2')",
        "Insert Into YsBank(KNO,DNO,Na,BkNo,BkNa,jb) Values('0002','','pub','','','3')",
        "Insert Into YsBank(KNO,DNO,Na,BkNo,BkNa,jb) Values('0003','9x','gen','','','0')",
        "Insert Into YsBank(KNO,DNO,Na,BkNo,BkNa,jb) Values('0004','9x','basic','','','1')",
        "Insert Into YsBank(KNO,DNO,Na,BkNo,BkNa,jb) Values('0005','','tmp','','','4')",
        "Insert Into PM(KNO,KNO0,KNO4,JC) Values('A','2a','92','1')",
        "Insert Into PM(KNO,KNO0,KNO4,JC) Values('A','2b','','1')",
        "Insert Into PM(KNO,KNO0,KNO4,JC) Values('A','2c','91001','1')",
        "Insert Into PM(KNO,KNO0,KNO4,JC) Values('A','3d','','1')",
        "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'','r','')",
        "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1','','')",
        "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1\\2','','')",
        "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1\\2\\3','','')",
        "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1\\10','','')",
        "Insert Into AUTCER(N,RN,F) Values(1,1,2)",
        "Insert Into AUTCER(N,RN,F) Values(1,2,-2)",
        "Insert Into AUTCER(N,RN,F) Values(1,3,1)",
    };
    return statements;
}

const QList<ParamRec>& JournalFixtureParams()
{
    // The three rows of 9007 share number and name and differ only in value, stored as 1b, 0a, 2c
    // with leading blanks, so insertion order and value order differ. Code 50 holds two values
    // that differ only in case. Code 51 holds a and B, which a comparison by character code puts
    // as B, a and one that ignores case as a, B.
    static const QList<ParamRec> rows{
        Param(9003, 1, QStringLiteral("0"), QStringLiteral("abc")),
        Param(9003, 2, QStringLiteral("1"), QStringLiteral("x")),
        Param(9007, 5, QStringLiteral("0"), QStringLiteral("  1b")),
        Param(9007, 5, QStringLiteral("0"), QStringLiteral("  0a")),
        Param(9007, 5, QStringLiteral("0"), QStringLiteral("  2c")),
        Param(50, 1, QStringLiteral(""), QStringLiteral("abc")),
        Param(50, 2, QStringLiteral(""), QStringLiteral("ABC")),
        Param(51, 1, QStringLiteral(""), QStringLiteral("a")),
        Param(51, 2, QStringLiteral(""), QStringLiteral("B")),
        Param(2000, 0, QStringLiteral("0001"), QStringLiteral("03")),
        Param(2000, 0, QStringLiteral("0003"), QStringLiteral("04")),
    };
    return rows;
}

void FillJournalFixture(CDaoDatabase& db)
{
    // One transaction spans the tables, their rows and the parameter rows, so they are committed
    // together.
    db.BeginTrans();
    for (const QString& statement : JournalFixtureStatements()) {
        // With dbFailOnError a statement that fails is reported as an error instead of leaving the
        // fixture short of rows unnoticed.
        db.Execute(statement, dbFailOnError);
    }
    // Stored through the same database object, so these rows belong to the transaction opened
    // above.
    PutParams(&db, JournalFixtureParams());
    db.CommitTrans();
}

} // namespace lxtest
