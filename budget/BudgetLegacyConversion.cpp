#include "budget/BudgetLegacyConversion.h"

#include "budget/BudgetTables.h"
#include "budget/IndicatorRow.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordRows.h"
#include "core/RecordTable.h"
#include "core/SchemaStatement.h"
#include "core/SortOrder.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/TreasuryTableMaker.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWholeUnit.h"
#include "shell/BusinessPeriods.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleList.h"
#include "ui/WaitPopup.h"

#include <QList>
#include <QStringList>

namespace {

// SysCsTab codes the conversion writes.
constexpr int kLevelLengths = ParamCode::ItemLevelLengths;
constexpr int kKeySubjectRoles = ParamCode::KeySubjectBindings;

void Run(CDaoDatabase* db, const SchemaStatement& statement)
{
    ExecSchema(db, statement);
}

void RunAll(CDaoDatabase* db, std::initializer_list<SchemaStatement> statements)
{
    for (const SchemaStatement& statement : statements) {
        Run(db, statement);
    }
}

bool HasTable(CDaoDatabase* db, const char* table)
{
    return TableExists(db, QString::fromLatin1(table));
}

bool HasField(CDaoDatabase* db, const char* table, const char* column)
{
    return FieldExists(db, QString::fromLatin1(table), QString::fromLatin1(column));
}

// The group digits of the older item types, in the order the steps use them.
struct ItemTypePair {
    int digit;
    int type;
};
const ItemTypePair kPairs[] = {{0, 401}, {1, 405}, {3, 501}, {4, 505}, {2, 406}};

// The older item types (YsXm): type code and the account that kept it.
struct ItemTypes {
    QStringList codes;
    QStringList accounts;
};

// The older layout's item types YsXm and departments YsDep, as that
// layout holds them; the conversion reads them once and drops them.
struct OldItemType {
    QString code;    // KNO
    QString account; // KKO
};

struct OldDepartment {
    QString code; // KNO
    QString name; // Na
    QString word; // WNO, the department's document-number word
};

const RecordTable<OldItemType>& OldItemTypeTable()
{
    using R = RecordTable<OldItemType>;
    static const R table(QStringLiteral("YsXm"), {R::Char(QStringLiteral("KNO"), 3, &OldItemType::code),
                                                  R::Char(QStringLiteral("KKO"), 25, &OldItemType::account)});
    return table;
}

const RecordTable<OldDepartment>& OldDepartmentTable()
{
    using R = RecordTable<OldDepartment>;
    static const R table(QStringLiteral("YsDep"), {R::Char(QStringLiteral("KNO"), 2, &OldDepartment::code),
                                                   R::Char(QStringLiteral("Na"), 40, &OldDepartment::name),
                                                   R::Char(QStringLiteral("WNO"), 14, &OldDepartment::word)});
    return table;
}

ItemTypes LoadItemTypes(CDaoDatabase* db)
{
    ItemTypes types;
    for (const OldItemType& type : OldItemTypeTable().Select(db)) {
        types.codes << type.code;
        types.accounts << type.account;
    }
    return types;
}

// The item type codes of a table's KNO become the accounts that kept them.
void TypesToAccounts(CDaoDatabase* db, const ItemTypes& types, const char* table)
{
    for (qsizetype i = 0; i < types.codes.size(); ++i) {
        Run(db, SchemaStatement("Update %1 Set KNO=? Where KNO=?", {types.accounts[i], types.codes[i]}).Arg(table));
    }
}

void InsertParam(CDaoDatabase* db, int cs, int csn, const QString& name, const QString& value)
{
    ParamRec row;
    row.Set(cs, csn, name, value);
    ParamRec(db).Insert(row, db, dbFailOnError);
}

// Step 2: the five older level lengths become those of every group base.
void ConvertLevelLengths(CDaoDatabase* db)
{
    const int oldRows[] = {0, 1, 2, 14, 15};
    int lengths[5];
    ParamRec reader(db);
    for (int i = 0; i < 5; ++i) {
        ParamRec row;
        lengths[i] = reader.Load(kLevelLengths, oldRows[i], row, db) > 0
                         ? reader.GetValue(kLevelLengths, oldRows[i]).trimmed().toInt()
                         : 2;
    }
    ParamRec(db).DeleteAll(kLevelLengths, db);
    for (int base : {0, 6, 12, 18, 24}) {
        for (int i = 0; i < 5; ++i) {
            InsertParam(db, kLevelLengths, base + i, QString(), QString::number(lengths[i]));
        }
    }
    InsertParam(db, kLevelLengths, 36, QString(), QStringLiteral("2"));
    InsertParam(db, kLevelLengths, 55, QString(), QStringLiteral("3"));
}

// Steps 3 to 7: the columns and tables that still older files lack.
void CompleteOlderColumns(CDaoDatabase* db)
{
    if (!HasField(db, "YsZbDir", "Dep")) {
        RunAll(db, {"Alter Table YsZbDir Add Dep Char(2)", "Alter Table YsZbDir Add Tp Char(100)",
                     "Alter Table YsZbDir Add Dwa Char(100)", "Alter Table YsZbDir Add Txt0 Char(200)",
                     "Alter Table YsZbDir Add Txt1 Char(200)", "Alter Table YsZbDir Add Txt2 Char(200)",
                     "Alter Table YsZb Add Dep Char(2)", "Alter Table YsDep Add WNO Char(14)",
                     "Update YsZbDir Set Dep='01',Tp='',Dwa='',Txt0='',Txt1='',Txt2=''", "Update YsZb Set Dep='01'",
                     "Update YsDep Set WNO=''"});
    }
    if (!HasField(db, "YsZb", "JC")) {
        RunAll(db, {"Alter Table YsZb Add Jc Char(1)", "Alter Table YsSheet Add Jc Char(1)",
                     "Update YsZb Set JC=iif(DH='','1','0')", "Update YsSheet Set JC=iif(CER='','1','0')"});
    }
    if (!HasField(db, "YsSheet", "Dep")) {
        RunAll(db, {"Alter Table YsSheet Add Dep Char(2)",
                     "Update YsSheet Set Dep=iif(Left(Xm,1)='5' And JC='0','01','')"});
    }
    if (!HasField(db, "YsMoney", "PR")) {
        RunAll(db, {"Alter Table YsMoney Add PR Char(1)", "Update YsMoney Set PR='0'"});
    }
    if (!HasTable(db, "YsBkCl")) {
        BudgetTables::CreateYsBkClTable(db);
        RunAll(db, {"Alter Table YsMoney Add bkcl Char(2)",
                     "Update YsMoney Set bkcl=''", "Alter Table YsSheet Add bkcl Char(2)", "Update YsSheet Set bkcl=''"});
    }
}

// Steps 9 and 10: the accounts of the item types become multi-dimensional
// accounts bound to key-subject roles.
void BindKeyAccounts(CDaoDatabase* db, const ItemTypes& types)
{
    struct KeyAccount {
        const char* account;
        const char* op;
        const char* dlf;
        const char *k0, *k1, *k2, *k4;
    };
    static const KeyAccount keys[] = {
        {"401", "a", "-1", "0", " ", " ", " "}, {"405", "a", "-1", "1", " ", " ", " "},
        {"501", "a", "1", "3", "8", "7", "9"},  {"505", "a", "1", "4", "8", "7", "9"},
        {"301", "0", "-1", " ", " ", " ", " "}, {"305", "0", "-1", " ", " ", " ", " "},
        {"112-1", "a", "1", " ", " ", " ", "9"}, {"112-2", "a", "1", " ", " ", " ", "9"},
    };
    QStringList fixed;
    int position = 0;
    for (const KeyAccount& k : keys) {
        Run(db, SchemaStatement("Update Subt Set OP='%1',DLF=%2,K0='%3',K1='%4',K2='%5',K4='%6' Where KNO='%7'")
                    .Arg(k.op)
                    .Arg(k.dlf)
                    .Arg(k.k0)
                    .Arg(k.k1)
                    .Arg(k.k2)
                    .Arg(k.k4)
                    .Arg(k.account));
        InsertParam(db, kKeySubjectRoles, position++, QString(), QString::fromLatin1(k.account));
        fixed << QString::fromLatin1(k.account);
    }
    for (const QString& account : types.accounts) {
        if (account.isEmpty() || fixed.contains(account)) {
            continue;
        }
        Run(db, SchemaStatement("Update Subt Set OP='a',K4='9' Where KNO=?", {account}));
        InsertParam(db, kKeySubjectRoles, 100, account, account);
    }
}

void FillItems(CDaoDatabase* db)
{
    static const char* const sources[] = {
        "'0'+KNO,Na,'','' From YsSubt Where XM='401'", "'1'+KNO,Na,'','' From YsSubt Where XM='405'",
        "'2'+KNO,Na,'','' From YsSubt Where XM='406'", "'3'+KNO,Na,'','' From YsSubt Where XM='501'",
        "'4'+KNO,Na,'','' From YsSubt Where XM='505'", "'6'+KNO,Na,'','' From YsZbCl Where Left(KNO,1)='0'",
        "'7'+KNO,Na,'','' From YsBkCl",                "'8'+KNO,Na,'','' From YsDep",
        "'9'+KNO,Na,'','' From YsDw Where Left(KNO,1)<>'2'",
    };
    for (const char* source : sources) {
        Run(db, SchemaStatement("Insert Into Prg(KNO,Na,UN,Path) Select %1").Arg(source));
    }
    // Each department's document-number word becomes a word of the list.
    QStringList words;
    {
        RecordRows<OldDepartment> rows(OldDepartmentTable(), db,
                                       QStringLiteral("Select Distinct Rtrim(WNO) As WNO From YsDep"), {});
        for (OldDepartment department; rows.Next(department);) {
            words << department.word;
        }
    }
    for (const QString& word : words) {
        InsertParam(db, ParamCode::NumberWords, 0, QString(), word);
    }
    RunAll(db, {"Drop Table YsXm", "Drop Table YsSubt", "Drop Table YsZbCl", "Drop Table YsBkCl", "Drop Table YsDep",
                 "Drop Table YsDw", "Drop Table LastZbData", "Drop Table LastSheetData", "Drop Table YsSubtTo",
                 "Drop Table YsDwTo"});
}

void ConvertBankAccounts(CDaoDatabase* db, TreasuryTableMaker* ledger)
{
    ledger->CreateYsBankTable(QStringLiteral("YsBank1"), db);
    RunAll(db, {"Insert Into YsBank1(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                "Select KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,'','',0,Fs,KKO From YsBank",
                "Drop Table YsBank"});
    ledger->CreateYsBankTable(QStringLiteral("YsBank"), db);
    RunAll(db, {"Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "Select KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO From YsBank1",
                 "Update YsBank Set DNO='9'+DNO Where DNO<>''", "Drop Table YsBank1"});
}

void ConvertSlips(CDaoDatabase* db, TreasuryTableMaker* ledger, const ItemTypes& types)
{
    ledger->CreateYsMoneyTable(QStringLiteral("YsMoney1"), db);
    for (const ItemTypePair& p : kPairs) {
        Run(db, SchemaStatement("Update YsMoney Set KNO='%1'+KNO Where XmK='%2'").Arg(p.digit).Arg(p.type));
    }
    const char* const columns = "(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR)";
    Run(db, SchemaStatement("Insert Into YsMoney1%1 Select Fs,DH,T,TT,0,Mry,Xm,KNO,'8'+Dep,'7'+bkcl,'','9'+DNO,My,MNO0,"
                            "MNO1,OPNO,'',KTT,Cer,Val(PR) From YsMoney")
                .Arg(columns));
    Run(db, "Drop Table YsMoney");
    ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), db);
    TypesToAccounts(db, types, "YsMoney1");
    Run(db, SchemaStatement("Insert Into YsMoney%1 Select Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,"
                            "OPNO0,OPNO1,KTT,Cer,PR From YsMoney1")
                .Arg(columns));
    RunAll(db, {"Drop Table YsMoney1", "Drop Table YsMoneyBoard"});
}

const char kPmColumns[] = "(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC)";

void ConvertJournal(CDaoDatabase* db, const ItemTypes& types)
{
    for (const ItemTypePair& p : kPairs) {
        Run(db, SchemaStatement("Update YsSheet Set KNO='%1'+KNO Where Xm='%2'").Arg(p.digit).Arg(p.type));
    }
    Run(db, SchemaStatement("Insert Into PM%1 Select T,Cer,RN,Mry,Xm,KNO,'8'+Dep,'7'+bkcl,'','9'+DNO,F,My,0,Mk,TT,'','0',"
                            "'0',JC From YsSheet")
                .Arg(kPmColumns));
    Run(db, "Drop Table YsSheet");
    TypesToAccounts(db, types, "PM");
    Run(db, "Update PM Set Cer='0000' Where Cer=''");
    // The units' opening balances, dated at the start of period 1.
    Run(db, SchemaStatement("Insert Into PM%1 Select ?,'',0,'年初余额',Xm,'','','','','9'+KNO,1,My,0,'4','01','102','0',"
                            "'0','0' From YsDwMy",
                            {GetPeriodDateText(db, 1, false)})
                .Arg(kPmColumns));
    TypesToAccounts(db, types, "PM");
    Run(db, "Drop Table YsDwMy");
}

void ConvertDocuments(CDaoDatabase* db)
{
    BudgetTables::CreateYsZbDirTable(BudgetTables::kWordWidth, QStringLiteral("YsZbDir1"), db);
    for (const ItemTypePair& p : kPairs) {
        Run(db, SchemaStatement("Update YsZbDir Set Xm='%1' Where Xm='%2'").Arg(p.digit).Arg(p.type));
    }
    RunAll(db, {"Insert Into YsZbDir1(T,TT,DH,DM,WNZ,WNO,Mry,TP,TXT0,TXT1,TXT2,OPNO0,OPNO1,OPNO2,OPNO3,LB,OP,"
                "KNO0,KNO1) Select T,TT,DH,'',WNO,0,Mry,TP,TXT0,TXT1,TXT2,OPNO0,OPNO0,OPNO1,'',Zb,'0',Xm,'8'+Dep "
                "From YsZbDir",
                "Drop Table YsZbDir"});
    BudgetTables::CreateYsZbDirTable(BudgetTables::kWordWidth, QStringLiteral("YsZbDir"), db);
    Run(db, SchemaStatement("Insert Into YsZbDir(%1) Select %1 From YsZbDir1")
                .Arg("T,TT,DH,DM,WNZ,WNO,Mry,TP,OPNO0,OPNO1,OPNO2,OPNO3,LB,OP,KNO0,KNO1"));
    // The texts go under the processing number the headers get at the
    // renumbering below, so that they stay with their documents.
    RunAll(db, {"Insert Into YsZbFile0(DH,TXT0,TXT1,TXT2,TXT3,TXT4,NT0,NT1) Select TT+Mid(DH,3,3),TXT0,TXT1,TXT2,'',"
                "'','',''"
                 " From YsZbDir1 Where TXT0<>'' Or TXT1<>'' Or TXT2<>''",
                 "Drop Table YsZbDir1"});

    BudgetTables::CreateYsZbTable(BudgetTables::kWordWidth, QStringLiteral("YsZb1"), db);
    for (const ItemTypePair& p : kPairs) {
        Run(db, SchemaStatement("Update YsZb Set KNO='%1'+KNO Where Xm='%2'").Arg(p.digit).Arg(p.type));
    }
    const char* const rowColumns = "T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY";
    Run(db, SchemaStatement("Insert Into YsZb1(%1) Select T,TT,DH,'','',WNO,0,Mry,Mk,zb,'0',KNO,'8'+Dep,'6'+Zb,'','9'+DNO,"
                            "JC,RN,My From YsZb")
                .Arg(rowColumns));
    Run(db, "Drop Table YsZb");
    BudgetTables::CreateYsZbTable(BudgetTables::kWordWidth, QStringLiteral("YsZb"), db);
    RunAll(db, {SchemaStatement("Insert Into YsZb(%1) Select %1 From YsZb1").Arg(rowColumns), "Drop Table YsZb1"});
}

void RenumberAndRecode(CDaoDatabase* db)
{
    // Processing numbers: the month, then the sequence.
    RunAll(db, {"Update YsMoney Set DH=TT+Mid(DH,3,3)", "Update YsZbDir Set DH=TT+Mid(DH,3,3)",
                 "Update YsZb Set DH=TT+Mid(DH,3,3)"});
    // Each unit level moves up before the level below takes its place.
    const QString kno4 = QStringLiteral("KNO4");
    Run(db, SchemaStatement("Update YsZb Set KNO4=''").Where(Condition::BeginsWith(kno4, QStringLiteral("92"))));
    const struct {
        const char* table;
        const char* column;
    } recoded[] = {{"YsZb", "KNO4"}, {"YsMoney", "KNO4"}, {"PM", "KNO4"}, {"YsBank", "DNO"}, {"PRG", "KNO"}};
    for (const auto& [table, name] : recoded) {
        const QString column = QString::fromLatin1(name);
        for (const auto& [to, from] : {std::pair{"92", "91"}, std::pair{"91", "90"}}) {
            const QString level = QString::fromLatin1(from);
            Condition moved = Condition::BeginsWith(column, level);
            if (column == QStringLiteral("KNO")) {
                moved = Condition::NotEquals(column, level) && moved; // the level's own item stays
            }
            Run(db, SchemaStatement("Update %1 Set %2='%3'+Mid(%2,3,3)").Arg(table).Arg(name).Arg(to).Where(moved));
        }
    }
    // Document kinds.
    RunAll(db, {"Update YsZbDir Set LB='00',KNO1='' Where Left(KNO0,1)<='2'",
                 "Update YsZb Set LB='00',KNO1='',KNO2='' Where Left(KNO0,1)<='2'",
                 "Update YsZb Set KNO4='' Where Left(KNO0,1)<='2' And Jc='0'",
                 "Update YsZbDir Set LB=Left(LB,1)+Left(LB,1) Where Left(KNO0,1)>='3' And Left(LB,1)>='1'",
                 "Update YsZb Set LB=Left(LB,1)+Left(LB,1),KNO2='',KNO4='' Where Left(KNO0,1)>='3' And Left(LB,1)>='1'",
                 "Update YsZbDir Set LB='00' Where Left(KNO0,1)>='2' And Left(LB,1)='0'",
                 "Update YsZb Set LB='00' Where Left(KNO0,1)>='2' And Left(LB,1)='0'"});
}

// Step 25: the whole document number kept in WNZ becomes word and number.
void SplitDocumentNumbers(CDaoDatabase* db)
{
    IndicatorRow work;
    IndicatorRowArray headers;
    work.LoadIndicatorHeaders(Condition::Fixed(QStringLiteral("WNZ<>''")), SortOrder(), headers, db);
    for (IndicatorRow header : headers) {
        header.SplitLegacyDocumentNumber();
        for (const char* table : {"YsZbDir", "YsZb"}) {
            Run(db, SchemaStatement("Update %1 Set WNZ=?,WNO=? Where DH=?", {header.WNZ, header.WNO, header.DH})
                        .Arg(table));
        }
    }
}

void Convert(CDaoDatabase* db, TreasuryTableMaker* ledger, const UserNotice& tell)
{
    ledger->UpgradeData(db, UserTalk{{}, tell});
    ConvertLevelLengths(db);
    CompleteOlderColumns(db);
    const ItemTypes types = LoadItemTypes(db);
    BindKeyAccounts(db, types);
    ledger->InitDimensionGroups(db);
    FillItems(db);
    ConvertBankAccounts(db, ledger);
    ConvertSlips(db, ledger, types);
    ConvertJournal(db, types);
    ConvertDocuments(db);
    RenumberAndRecode(db);
    SplitDocumentNumbers(db);
    // The stored layouts and print settings of every module are made again
    // from their defaults (the question said so).
    ParamRec layouts(db);
    for (int code = ParamCode::FirstSlipLayout; code <= ParamCode::LastTransferLayout; ++code) {
        layouts.DeleteAll(code, db);
    }
    RunAll(db, {"Delete From LxFormList", "Delete From LXFONT", "Delete From FIELDWIDTH", "Delete From LXPAGESET"});
}

} // namespace

TreasuryTableMaker* BudgetLedgerModule()
{
    return dynamic_cast<TreasuryTableMaker*>(FindDataType(1));
}

void ConvertLegacyBudgetData(CDaoDatabase* db, const UserQuestion& ask, const UserNotice& tell)
{
    TreasuryTableMaker* ledger = BudgetLedgerModule();
    if (!ledger) {
        // Only the sub-account ledger builds the tables the layout needs.
        return;
    }
    const UserMessage question{
        QStringLiteral("数据升级：本年度数据是旧格式的预算数据，需要转换为新格式。\n"
                       "转换后，各模块保存的表格格式和打印设置将恢复为默认设置。\n继续吗？"),
        fw::MB_YESNO | fw::MB_ICONQUESTION};
    // Nobody to ask: the file stays as it is, as after a No.
    if (!ask || !ask(question)) {
        return;
    }
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    // One unit rewriting most of the year: no statement keeps its own undo.
    RunInTransaction(db, [&] {
        const CDaoWholeUnit whole(db);
        Convert(db, ledger, tell);
    });
}
