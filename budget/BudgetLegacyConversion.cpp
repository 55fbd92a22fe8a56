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
#include "core/TableColumns.h"
#include "core/TableCopy.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/TreasuryTableMaker.h"
#include "fiscal/TreasuryTables.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWholeUnit.h"
#include "shell/BusinessPeriods.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleList.h"
#include "ui/WaitPopup.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <utility>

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

TableDeclaration Declared(const char* name, QList<ColumnDeclaration> columns)
{
    return TableDeclaration(QString::fromLatin1(name), std::move(columns));
}

// The copy of one table into another as one step of the conversion: the
// columns of both from their declarations, the values given where a column
// is not copied from its namesake, then the program's text after the
// source's name (a condition).
SchemaStatement Copy(const TableDeclaration& into, const TableDeclaration& from,
                     std::initializer_list<ColumnSource> given = {}, const char* rest = "", JetParams params = {})
{
    const QByteArray copy = InsertSelectSql(into, from, given).toUtf8();
    return SchemaStatement("%1%2", std::move(params)).Arg(copy.constData()).Arg(rest);
}

// Adds the columns to the older table as its layout declares them.
void AddColumns(CDaoDatabase* db, const char* table, std::initializer_list<const char*> columns)
{
    const TableDeclaration& declared = LegacyBudgetTable(QString::fromLatin1(table));
    for (const char* name : columns) {
        const ColumnDeclaration& column = declared.Columns().at(declared.ColumnIndex(QString::fromLatin1(name)));
        const QByteArray text = (column.name + QLatin1Char(' ') + column.TypeSql()).toLatin1();
        Run(db, SchemaStatement("Alter Table %1 Add %2").Arg(table).Arg(text.constData()));
    }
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
        AddColumns(db, "YsZbDir", {"Dep", "Tp", "Dwa", "Txt0", "Txt1", "Txt2"});
        AddColumns(db, "YsZb", {"Dep"});
        AddColumns(db, "YsDep", {"WNO"});
        RunAll(db, {"Update YsZbDir Set Dep='01',Tp='',Dwa='',Txt0='',Txt1='',Txt2=''", "Update YsZb Set Dep='01'",
                     "Update YsDep Set WNO=''"});
    }
    if (!HasField(db, "YsZb", "JC")) {
        AddColumns(db, "YsZb", {"Jc"});
        AddColumns(db, "YsSheet", {"Jc"});
        RunAll(db, {"Update YsZb Set JC=iif(DH='','1','0')", "Update YsSheet Set JC=iif(CER='','1','0')"});
    }
    if (!HasField(db, "YsSheet", "Dep")) {
        AddColumns(db, "YsSheet", {"Dep"});
        Run(db, "Update YsSheet Set Dep=iif(Left(Xm,1)='5' And JC='0','01','')");
    }
    if (!HasField(db, "YsMoney", "PR")) {
        AddColumns(db, "YsMoney", {"PR"});
        Run(db, "Update YsMoney Set PR='0'");
    }
    if (!HasTable(db, "YsBkCl")) {
        CreateDeclaredTable(db, LegacyBudgetTable(QStringLiteral("YsBkCl")));
        AddColumns(db, "YsMoney", {"bkcl"});
        Run(db, "Update YsMoney Set bkcl=''");
        AddColumns(db, "YsSheet", {"bkcl"});
        Run(db, "Update YsSheet Set bkcl=''");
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
    // Each older list's codes under its group digit, the names as they were.
    const auto fill = [&](const char* table, const char* code, const char* where) {
        Run(db, Copy(LedgerTable::Items(), LegacyBudgetTable(QString::fromLatin1(table)),
                     {{"KNO", code}, {"UN", "''"}, {"Path", "''"}}, where));
    };
    fill("YsSubt", "'0'+KNO", " Where XM='401'");
    fill("YsSubt", "'1'+KNO", " Where XM='405'");
    fill("YsSubt", "'2'+KNO", " Where XM='406'");
    fill("YsSubt", "'3'+KNO", " Where XM='501'");
    fill("YsSubt", "'4'+KNO", " Where XM='505'");
    fill("YsZbCl", "'6'+KNO", " Where Left(KNO,1)='0'");
    fill("YsBkCl", "'7'+KNO", "");
    fill("YsDep", "'8'+KNO", "");
    fill("YsDw", "'9'+KNO", " Where Left(KNO,1)<>'2'");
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
    const TableDeclaration staging = BankAccountTableNamed(QStringLiteral("YsBank1"));
    ledger->CreateYsBankTable(staging.Name(), db);
    RunAll(db, {Copy(staging, LegacyBudgetTable(QStringLiteral("YsBank")), {{"T0", "''"}, {"T1", "''"}, {"jb", "0"}}),
                "Drop Table YsBank"});
    ledger->CreateYsBankTable(QStringLiteral("YsBank"), db);
    RunAll(db, {Copy(BankAccountTable(), staging), "Update YsBank Set DNO='9'+DNO Where DNO<>''", "Drop Table YsBank1"});
}

void ConvertSlips(CDaoDatabase* db, TreasuryTableMaker* ledger, const ItemTypes& types)
{
    const TableDeclaration staging = PaymentSlipTableNamed(QStringLiteral("YsMoney1"));
    ledger->CreateYsMoneyTable(staging.Name(), db);
    for (const ItemTypePair& p : kPairs) {
        Run(db, SchemaStatement("Update YsMoney Set KNO='%1'+KNO Where XmK='%2'").Arg(p.digit).Arg(p.type));
    }
    Run(db, Copy(staging, LegacyBudgetTable(QStringLiteral("YsMoney")),
                 {{"RN", "0"}, {"KNO", "Xm"}, {"KNO0", "KNO"}, {"KNO1", "'8'+Dep"}, {"KNO2", "'7'+bkcl"}, {"KNO3", "''"},
                  {"KNO4", "'9'+DNO"}, {"OPNO0", "OPNO"}, {"OPNO1", "''"}, {"PR", "Val(PR)"}}));
    Run(db, "Drop Table YsMoney");
    ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), db);
    TypesToAccounts(db, types, "YsMoney1");
    Run(db, Copy(PaymentSlipTable().Declaration(), staging));
    RunAll(db, {"Drop Table YsMoney1", "Drop Table YsMoneyBoard"});
}

void ConvertJournal(CDaoDatabase* db, const ItemTypes& types)
{
    for (const ItemTypePair& p : kPairs) {
        Run(db, SchemaStatement("Update YsSheet Set KNO='%1'+KNO Where Xm='%2'").Arg(p.digit).Arg(p.type));
    }
    const TableDeclaration& journal = LedgerTable::ItemJournal();
    Run(db, Copy(journal, LegacyBudgetTable(QStringLiteral("YsSheet")),
                 {{"KNO", "Xm"}, {"KNO0", "KNO"}, {"KNO1", "'8'+Dep"}, {"KNO2", "'7'+bkcl"}, {"KNO3", "''"},
                  {"KNO4", "'9'+DNO"}, {"NU", "0"}, {"OPNO", "''"}, {"LY", "'0'"}, {"bz", "'0'"}}));
    Run(db, "Drop Table YsSheet");
    TypesToAccounts(db, types, "PM");
    Run(db, "Update PM Set Cer='0000' Where Cer=''");
    // The units' opening balances, dated at the start of period 1.
    Run(db, Copy(journal, LegacyBudgetTable(QStringLiteral("YsDwMy")),
                 {{"T", "?"}, {"CER", "''"}, {"RN", "0"}, {"MRY", "'年初余额'"}, {"KNO", "Xm"}, {"KNO0", "''"},
                  {"KNO1", "''"}, {"KNO2", "''"}, {"KNO3", "''"}, {"KNO4", "'9'+KNO"}, {"F", "1"}, {"NU", "0"},
                  {"MK", "'4'"}, {"TT", "'01'"}, {"OPNO", "'102'"}, {"LY", "'0'"}, {"bz", "'0'"}, {"JC", "'0'"}},
                 "", {GetPeriodDateText(db, 1, false)}));
    TypesToAccounts(db, types, "PM");
    Run(db, "Drop Table YsDwMy");
}

void ConvertDocuments(CDaoDatabase* db)
{
    using namespace BudgetTables;
    const TableDeclaration headers = YsZbDirTable(kWordWidth, QStringLiteral("YsZbDir1"));
    CreateYsZbDirTable(kWordWidth, headers.Name(), db);
    for (const ItemTypePair& p : kPairs) {
        Run(db, SchemaStatement("Update YsZbDir Set Xm='%1' Where Xm='%2'").Arg(p.digit).Arg(p.type));
    }
    RunAll(db, {Copy(headers, LegacyBudgetTable(QStringLiteral("YsZbDir")),
                     {{"DM", "''"}, {"WNZ", "WNO"}, {"WNO", "0"}, {"OPNO1", "OPNO0"}, {"OPNO2", "OPNO1"}, {"OPNO3", "''"},
                      {"LB", "Zb"}, {"OP", "'0'"}, {"KNO0", "Xm"}, {"KNO1", "'8'+Dep"}}),
                "Drop Table YsZbDir"});
    CreateYsZbDirTable(kWordWidth, QStringLiteral("YsZbDir"), db);
    Run(db, Copy(YsZbDirRecords().Declaration(), headers));
    // The texts go under the processing number the headers get at the
    // renumbering below, so that they stay with their documents.
    RunAll(db, {Copy(YsZbFileTable(0), headers,
                     {{"DH", "TT+Mid(DH,3,3)"}, {"TXT3", "''"}, {"TXT4", "''"}, {"NT0", "''"}, {"NT1", "''"}},
                     " Where TXT0<>'' Or TXT1<>'' Or TXT2<>''"),
                "Drop Table YsZbDir1"});

    const TableDeclaration rows = YsZbTable(kWordWidth, QStringLiteral("YsZb1"));
    CreateYsZbTable(kWordWidth, rows.Name(), db);
    for (const ItemTypePair& p : kPairs) {
        Run(db, SchemaStatement("Update YsZb Set KNO='%1'+KNO Where Xm='%2'").Arg(p.digit).Arg(p.type));
    }
    Run(db, Copy(rows, LegacyBudgetTable(QStringLiteral("YsZb")),
                 {{"DM", "''"}, {"DK", "''"}, {"WNZ", "WNO"}, {"WNO", "0"}, {"LB", "zb"}, {"OP", "'0'"}, {"KNO0", "KNO"},
                  {"KNO1", "'8'+Dep"}, {"KNO2", "'6'+Zb"}, {"KNO3", "''"}, {"KNO4", "'9'+DNO"}}));
    Run(db, "Drop Table YsZb");
    CreateYsZbTable(kWordWidth, QStringLiteral("YsZb"), db);
    RunAll(db, {Copy(YsZbRecords().Declaration(), rows), "Drop Table YsZb1"});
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
    work.LoadIndicatorHeaders(Condition::NotEquals(QStringLiteral("WNZ"), QString()), SortOrder(), headers, db);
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

const QList<TableDeclaration>& LegacyBudgetTables()
{
    static const QList<TableDeclaration> tables = {
        OldItemTypeTable().Declaration(),
        Declared("YsSubt", {CharColumn("KNO", 16), CharColumn("Na", 60), CharColumn("XM", 3)}),
        Declared("YsZbCl", {CharColumn("KNO", 2), CharColumn("Na", 40)}),
        // The appropriation categories: a still older file lacks them.
        Declared("YsBkCl", {CharColumn("KNO", 2), CharColumn("Na", 40)}),
        OldDepartmentTable().Declaration(),
        Declared("YsDw", {CharColumn("KNO", 16), CharColumn("Na", 60)}),
        Declared("YsDwMy", {CharColumn("Xm", 3), CharColumn("KNO", 16), DoubleColumn("My")}),
        Declared("YsSheet", {CharColumn("T", 8), CharColumn("Cer", 4), LongColumn("RN"), CharColumn("Mry", 40),
                             CharColumn("Xm", 3), CharColumn("KNO", 16), CharColumn("Dep", 2), CharColumn("bkcl", 2),
                             CharColumn("DNO", 16), LongColumn("F"), DoubleColumn("My"), CharColumn("Mk", 1),
                             CharColumn("TT", 2), CharColumn("JC", 1)}),
        Declared("YsMoney", {CharColumn("Fs", 1), CharColumn("DH", 5), CharColumn("T", 8), CharColumn("TT", 2),
                             CharColumn("Mry", 40), CharColumn("Xm", 3), CharColumn("XmK", 3), CharColumn("KNO", 16),
                             CharColumn("Dep", 2), CharColumn("bkcl", 2), CharColumn("DNO", 16), DoubleColumn("My"),
                             CharColumn("MNO0", 4), CharColumn("MNO1", 4), CharColumn("OPNO", 3), CharColumn("KTT", 2),
                             CharColumn("Cer", 4), CharColumn("PR", 1)}),
        Declared("YsMoneyBoard", {CharColumn("DH", 5)}),
        Declared("YsBank", {CharColumn("KNO", 4), CharColumn("DNO", 16), CharColumn("Na", 80), CharColumn("BkNo", 30),
                            CharColumn("BkHa", 80), CharColumn("BkNa", 80), CharColumn("BkAdr", 80), CharColumn("Fs", 1),
                            CharColumn("KKO", 25)}),
        Declared("LastZbData", {CharColumn("DH", 5)}),
        Declared("LastSheetData", {CharColumn("DH", 5)}),
        Declared("YsSubtTo", {CharColumn("KNO", 16)}),
        Declared("YsDwTo", {CharColumn("KNO", 16)}),
        // TP is as wide as the step that adds it to a still older file makes it.
        Declared("YsZbDir", {CharColumn("T", 8), CharColumn("TT", 2), CharColumn("DH", 5), CharColumn("WNO", 40),
                             CharColumn("Mry", 80), CharColumn("TP", 100), CharColumn("TXT0", 200),
                             CharColumn("TXT1", 200), CharColumn("TXT2", 200), CharColumn("OPNO0", 3),
                             CharColumn("OPNO1", 3), CharColumn("Zb", 2), CharColumn("Xm", 3), CharColumn("Dep", 2),
                             CharColumn("Dwa", 100)}),
        Declared("YsZb", {CharColumn("T", 8), CharColumn("TT", 2), CharColumn("DH", 5), CharColumn("WNO", 40),
                          CharColumn("Mry", 80), CharColumn("Mk", 1), CharColumn("zb", 2), CharColumn("KNO", 16),
                          CharColumn("Dep", 2), CharColumn("DNO", 16), CharColumn("JC", 1), LongColumn("RN"),
                          DoubleColumn("My"), CharColumn("Xm", 3)}),
    };
    return tables;
}

const TableDeclaration& LegacyBudgetTable(const QString& name)
{
    for (const TableDeclaration& table : LegacyBudgetTables()) {
        if (table.Name().compare(name, Qt::CaseInsensitive) == 0) {
            return table;
        }
    }
    // A name the program writes, so none is missing; an unknown one is
    // refused as the engine refuses a table it does not have.
    throw CDaoException(3078, {name});
}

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
