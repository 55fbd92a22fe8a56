/*
 * Rewrites a year file of the older budget layout into the present ledger, item and indicator
 * tables. ConvertLegacyBudgetData asks the user, then runs Convert inside one transaction, and
 * Convert fixes the order of the steps. Columns the old tables lack are added first, because the
 * later copies read them; the item types are loaded once and handed to the account, slip and
 * journal steps. Old codes get a leading group digit that has to agree between the item list,
 * slips, journal and documents, so these steps must be changed together. Document numbers are
 * split last, with the renumbered DH as the key.
 */
#include "budget/BudgetLegacyConversion.h"

#include "budget/BudgetTables.h"
#include "budget/IndicatorRow.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SchemaStatement.h"
#include "core/SortOrder.h"
#include "core/TableColumns.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/TreasuryTableMaker.h"
#include "fiscal/TreasuryTables.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWholeUnit.h"
#include "shell/BusinessPeriods.h"
#include "shell/CLxDataType.h"
#include "ui/WaitPopup.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace {

using namespace LegacyBudgetLayout;

// SysCsTab codes the conversion writes.
constexpr int kKeySubjectRoles = ParamCode::KeySubjectBindings;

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
// The digit goes in front of each code of its type: code 101 of type 501 becomes 3101. FillItems
// writes the same digits out by itself, so a change here has to be made there too, or slips and
// documents would name items the list does not hold.
const ItemTypePair kPairs[] = {{0, 401}, {1, 405}, {3, 501}, {4, 505}, {2, 406}};

// Adds the columns to the older table as its layout declares them.
void AddColumns(CDaoDatabase* db, const char* table, std::initializer_list<const char*> columns)
{
    // The qualified name is needed: inside this namespace the plain name finds this function,
    // which takes a table name and not a declaration.
    LegacyBudgetLayout::AddColumns(db, LegacyBudgetTable(QString::fromLatin1(table)), columns);
}

// One ParamRec carries the values and a second one, made on db, writes them. dbFailOnError is
// passed so that a refused insert ends the conversion with an error.
void InsertParam(CDaoDatabase* db, int cs, int csn, const QString& name, const QString& value)
{
    ParamRec row;
    row.Set(cs, csn, name, value);
    ParamRec(db).Insert(row, db, dbFailOnError);
}

// Steps 3 to 7: the columns and tables that still older files lack.
void CompleteOlderColumns(CDaoDatabase* db)
{
    // One missing column stands for its whole group: when YsZbDir has no Dep, the other columns of
    // this step are taken to be missing as well. New columns are filled at once, as the later
    // steps compare and join them as text.
    if (!HasField(db, "YsZbDir", "Dep")) {
        AddColumns(db, "YsZbDir", {"Dep", "Tp", "Dwa", "Txt0", "Txt1", "Txt2"});
        AddColumns(db, "YsZb", {"Dep"});
        AddColumns(db, "YsDep", {"WNO"});
        RunAll(db, {"Update YsZbDir Set Dep='01',Tp='',Dwa='',Txt0='',Txt1='',Txt2=''", "Update YsZb Set Dep='01'",
                     "Update YsDep Set WNO=''"});
    }
    // JC tells rows without a number from numbered ones: an empty DH or CER gives '1', any other
    // '0'.
    if (!HasField(db, "YsZb", "JC")) {
        AddColumns(db, "YsZb", {"Jc"});
        AddColumns(db, "YsSheet", {"Jc"});
        RunAll(db, {"Update YsZb Set JC=iif(DH='','1','0')", "Update YsSheet Set JC=iif(CER='','1','0')"});
    }
    // Reads JC, so it must come after the step that adds it. A row with Xm 501 and JC '0' gets
    // department '01'; one with Xm 401, or with JC '1', gets an empty department.
    if (!HasField(db, "YsSheet", "Dep")) {
        AddColumns(db, "YsSheet", {"Dep"});
        Run(db, "Update YsSheet Set Dep=iif(Left(Xm,1)='5' And JC='0','01','')");
    }
    if (!HasField(db, "YsMoney", "PR")) {
        AddColumns(db, "YsMoney", {"PR"});
        Run(db, "Update YsMoney Set PR='0'");
    }
    // The missing table also stands for the missing bkcl columns. It is created even though it is
    // empty, since FillItems copies from YsBkCl and drops it without a test.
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
void BindKeyAccounts(CDaoDatabase* db, const QList<ItemType>& types)
{
    struct KeyAccount {
        const char* account;
        const char* op;
        const char* dlf;
        const char *k0, *k1, *k2, *k4;
    };
    // K0 repeats the group digit of the item type (501 has 3, as in kPairs). K1, K2 and K4 name
    // the groups 8, 7 and 9, the prefixes that Dimensions() puts before departments, appropriation
    // categories and units.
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
        // The number is the account's place in the array, 0 to 7, so reordering the array changes
        // which number an account is stored under.
        InsertParam(db, kKeySubjectRoles, position++, QString(), QString::fromLatin1(k.account));
        fixed << QString::fromLatin1(k.account);
    }
    // Types whose account is not in the fixed list get their own binding, under number 100 and
    // with the account as its name. An empty account is skipped, and so is a fixed one, whose K
    // values would otherwise be overwritten.
    for (const ItemType& type : types) {
        const QString& account = type.account;
        if (account.isEmpty() || fixed.contains(account)) {
            continue;
        }
        Run(db, SchemaStatement("Update Subt Set OP='a',K4='9' Where KNO=?", {account}));
        InsertParam(db, kKeySubjectRoles, 100, account, account);
    }
}

// Builds the new item list from the old lists. The leading digit keeps equal codes of different
// lists apart: department 01 becomes 801, unit 01 becomes 901. The old lists are dropped only
// after the last copy and after the department words are read.
void FillItems(CDaoDatabase* db)
{
    // Each older list's codes under its group digit, the names as they were.
    const auto fill = [&](const char* table, const char* code, const Condition& where) {
        Run(db, ItemCopy(LegacyBudgetTable(QString::fromLatin1(table)), QString::fromLatin1(code)).Where(where));
    };
    const QString xm = QStringLiteral("XM");
    fill("YsSubt", "'0'+KNO", Condition::Equals(xm, QStringLiteral("401")));
    fill("YsSubt", "'1'+KNO", Condition::Equals(xm, QStringLiteral("405")));
    fill("YsSubt", "'2'+KNO", Condition::Equals(xm, QStringLiteral("406")));
    fill("YsSubt", "'3'+KNO", Condition::Equals(xm, QStringLiteral("501")));
    fill("YsSubt", "'4'+KNO", Condition::Equals(xm, QStringLiteral("505")));
    fill("YsZbCl", "'6'+KNO", Condition::Equals(QStringLiteral("Left(KNO,1)"), QStringLiteral("0")));
    fill("YsBkCl", "'7'+KNO", Condition());
    fill("YsDep", "'8'+KNO", Condition());
    // Units whose code starts with 2 are left out; RenumberAndRecode later clears the matching 92
    // codes from the document rows.
    fill("YsDw", "'9'+KNO", Condition::NotEquals(QStringLiteral("Left(KNO,1)"), QStringLiteral("2")));
    // Each department's document-number word becomes a word of the list.
    for (const QString& word : LoadDepartmentWords(db)) {
        InsertParam(db, ParamCode::NumberWords, 0, QString(), word);
    }
    RunAll(db, {"Drop Table YsXm", "Drop Table YsSubt", "Drop Table YsZbCl", "Drop Table YsBkCl", "Drop Table YsDep",
                 "Drop Table YsDw", "Drop Table LastZbData", "Drop Table LastSheetData", "Drop Table YsSubtTo",
                 "Drop Table YsDwTo"});
}

// The departments, appropriation categories and units of slips and journal
// rows under their group digits.
const QList<ColumnSource>& Dimensions()
{
    // The prefixes must equal those FillItems gives the same lists, or the rows would point at no
    // item.
    static const QList<ColumnSource> dimensions = {{"KNO1", "'8'+Dep"}, {"KNO2", "'7'+bkcl"}, {"KNO4", "'9'+DNO"}};
    return dimensions;
}

void ConvertSlips(CDaoDatabase* db, TreasuryTableMaker* ledger, const QList<ItemType>& types)
{
    // A row has one XmK, so at most one of the five statements matches it and its code is prefixed
    // once. A second run would prefix it again.
    const auto code = [](const ItemTypePair& p) {
        return SchemaStatement("Update YsMoney Set KNO='%1'+KNO Where XmK='%2'").Arg(p.digit).Arg(p.type);
    };
    // Qualified because the plain name would find this function itself, whose parameters differ.
    LegacyBudgetLayout::ConvertSlips(db, ledger, {code(kPairs[0]), code(kPairs[1]), code(kPairs[2]), code(kPairs[3]),
                                                  code(kPairs[4])},
                                     Dimensions(), types);
}

void ConvertJournal(CDaoDatabase* db, const QList<ItemType>& types)
{
    const auto code = [](const ItemTypePair& p) {
        return SchemaStatement("Update YsSheet Set KNO='%1'+KNO Where Xm='%2'").Arg(p.digit).Arg(p.type);
    };
    // The statement on PM gives rows with an empty Cer the number '0000'. The opening balances are
    // copied in after this call, so they keep their empty CER.
    ConvertSheet(db, {code(kPairs[0]), code(kPairs[1]), code(kPairs[2]), code(kPairs[3]), code(kPairs[4])}, Dimensions(),
                 types, {"Update PM Set Cer='0000' Where Cer=''"});
    // The units' opening balances, dated at the start of period 1.
    const TableDeclaration& journal = LedgerTable::ItemJournal();
    // The only parameter is the date for T. KNO takes the item type from Xm for now, while the
    // unit goes to KNO4 under its digit 9.
    Run(db, journal.CopyStatement(LegacyBudgetTable(QStringLiteral("YsDwMy")),
                                  {{"T", "?"}, {"CER", "''"}, {"RN", "0"}, {"MRY", "'年初余额'"}, {"KNO", "Xm"}, {"KNO0", "''"},
                                   {"KNO1", "''"}, {"KNO2", "''"}, {"KNO3", "''"}, {"KNO4", "'9'+KNO"}, {"F", "1"},
                                   {"NU", "0"}, {"MK", "'4'"}, {"TT", "'01'"}, {"OPNO", "'102'"}, {"LY", "'0'"},
                                   {"bz", "'0'"}, {"JC", "'0'"}},
                                  {GetPeriodDateText(db, 1, false)}));
    // Has to follow the copy, because it works on the types just written to KNO. YsDwMy is no
    // longer read after this.
    TypesToAccounts(db, types, "PM");
    Run(db, "Drop Table YsDwMy");
}

// Old and new tables share their names, so each goes through a staging table: copy the old one
// out, drop it, create the new one under the same name, copy back, drop the staging table.
void ConvertDocuments(CDaoDatabase* db)
{
    using namespace BudgetTables;
    // The name matters: BudgetTables gives a header table not called YsZbDir the columns TXT0 to
    // TXT2, no indexes and no YsZbFile tables beside it.
    const TableDeclaration headers = YsZbDirTable(kWordWidth, QStringLiteral("YsZbDir1"));
    CreateYsZbDirTable(kWordWidth, headers.Name(), db);
    for (const ItemTypePair& p : kPairs) {
        // Must run before the copy: KNO0 of the headers is one character wide, so it can take the
        // digit 3 but not the type 501.
        Run(db, SchemaStatement("Update YsZbDir Set Xm='%1' Where Xm='%2'").Arg(p.digit).Arg(p.type));
    }
    RunAll(db, {headers.CopyStatement(LegacyBudgetTable(QStringLiteral("YsZbDir")),
                                      {{"DM", "''"}, {"WNZ", "WNO"}, {"WNO", "0"}, {"OPNO1", "OPNO0"}, {"OPNO2", "OPNO1"},
                                       {"OPNO3", "''"}, {"LB", "Zb"}, {"OP", "'0'"}, {"KNO0", "Xm"}, {"KNO1", "'8'+Dep"}}),
                "Drop Table YsZbDir"});
    // This name also creates YsZbFile0 to YsZbFile3, so it must come before the texts are copied.
    CreateYsZbDirTable(kWordWidth, QStringLiteral("YsZbDir"), db);
    Run(db, YsZbDirRecords().Declaration().CopyStatement(headers));
    // The texts go under the processing number the headers get at the
    // renumbering below, so that they stay with their documents.
    QList<Condition> texts;
    // A document with three empty texts gets no row in YsZbFile0.
    for (int i = 0; i < 3; ++i) {
        texts << Condition::NotEquals(QStringLiteral("TXT%1").arg(i), QString());
    }
    RunAll(db, {YsZbFileTable(0)
                    .CopyStatement(headers, {{"DH", "TT+Mid(DH,3,3)"}, {"TXT3", "''"}, {"TXT4", "''"}, {"NT0", "''"},
                                             {"NT1", "''"}})
                    .Where(Condition::AnyOf(texts)),
                "Drop Table YsZbDir1"});

    const TableDeclaration rows = YsZbTable(kWordWidth, QStringLiteral("YsZb1"));
    CreateYsZbTable(kWordWidth, rows.Name(), db);
    for (const ItemTypePair& p : kPairs) {
        // Here the digit is put before the code, where the headers keep the digit alone. KNO0 of a
        // row and of its header thus start with the same character, which the conditions on
        // Left(KNO0,1) in RenumberAndRecode rely on.
        Run(db, SchemaStatement("Update YsZb Set KNO='%1'+KNO Where Xm='%2'").Arg(p.digit).Arg(p.type));
    }
    // WNZ takes the whole old document number and WNO starts at 0; SplitDocumentNumbers separates
    // them later.
    Run(db, rows.CopyStatement(LegacyBudgetTable(QStringLiteral("YsZb")),
                               {{"DM", "''"}, {"DK", "''"}, {"WNZ", "WNO"}, {"WNO", "0"}, {"LB", "zb"}, {"OP", "'0'"},
                                {"KNO0", "KNO"}, {"KNO1", "'8'+Dep"}, {"KNO2", "'6'+Zb"}, {"KNO3", "''"}, {"KNO4", "'9'+DNO"}}));
    Run(db, "Drop Table YsZb");
    CreateYsZbTable(kWordWidth, QStringLiteral("YsZb"), db);
    RunAll(db, {YsZbRecords().Declaration().CopyStatement(rows), "Drop Table YsZb1"});
}

// Gives documents their final numbers, unit codes and kinds. DH keeps its last three characters
// behind the month: TT 03 with DH 01007 gives 03007. For kinds, item digits 0 to 2 get '00' and
// lose their department. Digits 3 and 4 double the first character, so 21 becomes 22, and those
// rows lose KNO2 and KNO4; kinds starting with 0 become '00' and keep both.
void RenumberAndRecode(CDaoDatabase* db)
{
    // Processing numbers: the month, then the sequence.
    RunAll(db, {"Update YsMoney Set DH=TT+Mid(DH,3,3)", "Update YsZbDir Set DH=TT+Mid(DH,3,3)",
                 "Update YsZb Set DH=TT+Mid(DH,3,3)"});
    // Each unit level moves up before the level below takes its place.
    const QString kno4 = QStringLiteral("KNO4");
    // Empties the old 92 codes first, since the loop below moves the 91 codes into their place.
    Run(db, SchemaStatement("Update YsZb Set KNO4=''").Where(Condition::BeginsWith(kno4, QStringLiteral("92"))));
    const struct {
        const char* table;
        const char* column;
    } recoded[] = {{"YsZb", "KNO4"}, {"YsMoney", "KNO4"}, {"PM", "KNO4"}, {"YsBank", "DNO"}, {"PRG", "KNO"}};
    for (const auto& [table, name] : recoded) {
        const QString column = QString::fromLatin1(name);
        // The order matters: 9105 becomes 9205, then 9003 becomes 9103. The other way round, 9003
        // would be moved twice and end as 9203.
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
    // The headers are read into the array before the first update. A header with an empty WNZ is
    // not loaded, so it and its rows stay as they are.
    work.LoadIndicatorHeaders(Condition::NotEquals(QStringLiteral("WNZ"), QString()), SortOrder(), headers, db);
    for (IndicatorRow header : headers) {
        header.SplitLegacyDocumentNumber();
        // The rows take word and number from their header through DH, which was changed by the
        // same rule in both tables.
        for (const char* table : {"YsZbDir", "YsZb"}) {
            Run(db, SchemaStatement("Update %1 Set WNZ=?,WNO=? Where DH=?", {header.WNZ, header.WNO, header.DH})
                        .Arg(table));
        }
    }
}

void Convert(CDaoDatabase* db, TreasuryTableMaker* ledger, const UserNotice& tell)
{
    // The upgrade gets the notices only; the first member of UserTalk stays empty.
    ledger->UpgradeData(db, UserTalk{{}, tell});
    ConvertLevelLengths(db, {{36, "2"}, {55, "3"}});
    CompleteOlderColumns(db);
    // Loaded here because FillItems drops YsXm and the other old lists, while the slip and journal
    // steps still need the types.
    const QList<ItemType> types = LoadItemTypes(db, false);
    BindKeyAccounts(db, types);
    ledger->InitDimensionGroups(db);
    FillItems(db);
    ConvertBankAccounts(db, ledger, {"Update YsBank Set DNO='9'+DNO Where DNO<>''"});
    ConvertSlips(db, ledger, types);
    ConvertJournal(db, types);
    ConvertDocuments(db);
    RenumberAndRecode(db);
    SplitDocumentNumbers(db);
    // The stored layouts and print settings of every module are made again
    // from their defaults (the question said so).
    ParamRec layouts(db);
    // Both ends are included, so a parameter code placed between them would be deleted as well.
    for (int code = ParamCode::FirstSlipLayout; code <= ParamCode::LastTransferLayout; ++code) {
        layouts.DeleteAll(code, db);
    }
    RunAll(db, {"Delete From LxFormList", "Delete From LXFONT", "Delete From FIELDWIDTH", "Delete From LXPAGESET"});
}

} // namespace

// Without a ledger it returns before asking, so nobody is asked about a conversion that cannot
// run.
void ConvertLegacyBudgetData(CDaoDatabase* db, TreasuryTableMaker* ledger, const UserQuestion& ask,
                             const UserNotice& tell)
{
    if (!ledger) {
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
    // Shown only after a Yes, and held until the function ends, also when an error leaves it.
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    // One unit rewriting most of the year: no statement keeps its own undo.
    RunInTransaction(db, [&] {
        // Must live as long as Convert runs, so it is declared inside the transaction and before
        // the call.
        const CDaoWholeUnit whole(db);
        Convert(db, ledger, tell);
    });
}
