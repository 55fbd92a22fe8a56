/*
 * Carries the budget tables of an older year file over into today's ledger and treasury tables, as
 * a series of SQL statements run one after another. The old tables are declared here once, and the
 * copy statements are built from those declarations, so what is read and what is declared cannot
 * drift apart. Bank accounts and slips pass through a staging table because the old and the new
 * table share a name; the income sheet goes straight into PM. What differs between releases, such
 * as recodes, dimension columns and closing statements, comes in from the caller, and each step
 * drops its source once it has been copied.
 */
#include "fiscal/LegacyBudgetLayout.h"

#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordRows.h"
#include "core/RecordTable.h"
#include "core/TableColumns.h"
#include "fiscal/TreasuryTableMaker.h"
#include "fiscal/TreasuryTables.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoException.h"

#include <utility>

namespace {

// The item types YsXm and the departments YsDep as the layout holds them;
// the conversions read them once and drop them.
struct LegacyItemType {
    QString code;    // KNO
    QString account; // KKO
};

struct LegacyDepartment {
    QString code; // KNO
    QString name; // Na
    QString word; // WNO, the department's document-number word
};

// Each column is tied to its field by a member pointer, so the same object both declares the table
// and fills the records read from it. It is built on the first call and kept, which lets callers
// hold the reference.
const RecordTable<LegacyItemType>& LegacyItemTypeTable()
{
    using R = RecordTable<LegacyItemType>;
    static const R table(QStringLiteral("YsXm"), {R::Char(QStringLiteral("KNO"), 3, &LegacyItemType::code),
                                                  R::Char(QStringLiteral("KKO"), 25, &LegacyItemType::account)});
    return table;
}

// Release 4.2's item types, with the two flags.
const RecordTable<LegacyBudgetLayout::ItemType>& Release42ItemTypeTable()
{
    using T = LegacyBudgetLayout::ItemType;
    using R = RecordTable<T>;
    // This has the same table name as the plain form above but two more columns. The two are kept
    // apart because a select that names BK and BD would fail on a file that has no such columns.
    static const R table(QStringLiteral("YsXm"),
                         {R::Char(QStringLiteral("KNO"), 3, &T::code), R::Char(QStringLiteral("KKO"), 25, &T::account),
                          R::Char(QStringLiteral("BK"), 1, &T::bk), R::Char(QStringLiteral("BD"), 1, &T::bd)});
    return table;
}

const RecordTable<LegacyDepartment>& LegacyDepartmentTable()
{
    using R = RecordTable<LegacyDepartment>;
    static const R table(QStringLiteral("YsDep"), {R::Char(QStringLiteral("KNO"), 2, &LegacyDepartment::code),
                                                   R::Char(QStringLiteral("Na"), 40, &LegacyDepartment::name),
                                                   R::Char(QStringLiteral("WNO"), 14, &LegacyDepartment::word)});
    return table;
}

TableDeclaration LegacyDeclared(const char* name, QList<ColumnDeclaration> columns)
{
    return TableDeclaration(QString::fromLatin1(name), std::move(columns));
}

} // namespace

const QList<TableDeclaration>& LegacyBudgetTables()
{
    // YsXm and YsDep take their declarations from the record tables above, so their widths are
    // written down in one place only. LegacyBudgetTable hands out references into this list, which
    // stay valid because the list is static and constant.
    static const QList<TableDeclaration> tables = {
        LegacyItemTypeTable().Declaration(),
        LegacyDeclared("YsSubt", {CharColumn("KNO", 16), CharColumn("Na", 60), CharColumn("XM", 3)}),
        LegacyDeclared("YsZbCl", {CharColumn("KNO", 2), CharColumn("Na", 40)}),
        // The appropriation categories: a still older file lacks them.
        LegacyDeclared("YsBkCl", {CharColumn("KNO", 2), CharColumn("Na", 40)}),
        LegacyDepartmentTable().Declaration(),
        LegacyDeclared("YsDw", {CharColumn("KNO", 16), CharColumn("Na", 60)}),
        LegacyDeclared("YsDwMy", {CharColumn("Xm", 3), CharColumn("KNO", 16), DoubleColumn("My")}),
        LegacyDeclared("YsSheet", {CharColumn("T", 8), CharColumn("Cer", 4), LongColumn("RN"), CharColumn("Mry", 40),
                                   CharColumn("Xm", 3), CharColumn("KNO", 16), CharColumn("Dep", 2), CharColumn("bkcl", 2),
                                   CharColumn("DNO", 16), LongColumn("F"), DoubleColumn("My"), CharColumn("Mk", 1),
                                   CharColumn("TT", 2), CharColumn("JC", 1)}),
        LegacyDeclared("YsMoney", {CharColumn("Fs", 1), CharColumn("DH", 5), CharColumn("T", 8), CharColumn("TT", 2),
                                   CharColumn("Mry", 40), CharColumn("Xm", 3), CharColumn("XmK", 3), CharColumn("KNO", 16),
                                   CharColumn("Dep", 2), CharColumn("bkcl", 2), CharColumn("DNO", 16), DoubleColumn("My"),
                                   CharColumn("MNO0", 4), CharColumn("MNO1", 4), CharColumn("OPNO", 3),
                                   CharColumn("KTT", 2), CharColumn("Cer", 4), CharColumn("PR", 1)}),
        LegacyDeclared("YsMoneyBoard", {CharColumn("DH", 5)}),
        LegacyDeclared("YsBank", {CharColumn("KNO", 4), CharColumn("DNO", 16), CharColumn("Na", 80), CharColumn("BkNo", 30),
                                  CharColumn("BkHa", 80), CharColumn("BkNa", 80), CharColumn("BkAdr", 80),
                                  CharColumn("Fs", 1), CharColumn("KKO", 25)}),
        LegacyDeclared("LastZbData", {CharColumn("DH", 5)}),
        LegacyDeclared("LastSheetData", {CharColumn("DH", 5)}),
        LegacyDeclared("YsSubtTo", {CharColumn("KNO", 16)}),
        LegacyDeclared("YsDwTo", {CharColumn("KNO", 16)}),
        // TP is as wide as the step that adds it to a still older file makes it.
        LegacyDeclared("YsZbDir", {CharColumn("T", 8), CharColumn("TT", 2), CharColumn("DH", 5), CharColumn("WNO", 40),
                                   CharColumn("Mry", 80), CharColumn("TP", 100), CharColumn("TXT0", 200),
                                   CharColumn("TXT1", 200), CharColumn("TXT2", 200), CharColumn("OPNO0", 3),
                                   CharColumn("OPNO1", 3), CharColumn("Zb", 2), CharColumn("Xm", 3), CharColumn("Dep", 2),
                                   CharColumn("Dwa", 100)}),
        LegacyDeclared("YsZb", {CharColumn("T", 8), CharColumn("TT", 2), CharColumn("DH", 5), CharColumn("WNO", 40),
                                CharColumn("Mry", 80), CharColumn("Mk", 1), CharColumn("zb", 2), CharColumn("KNO", 16),
                                CharColumn("Dep", 2), CharColumn("DNO", 16), CharColumn("JC", 1), LongColumn("RN"),
                                DoubleColumn("My"), CharColumn("Xm", 3)}),
    };
    return tables;
}

const TableDeclaration& LegacyBudgetTable(const QString& name)
{
    for (const TableDeclaration& table : LegacyBudgetTables()) {
        // Jet does not tell table names apart by case, so the comparison ignores it too.
        if (table.Name().compare(name, Qt::CaseInsensitive) == 0) {
            return table;
        }
    }
    // A name the program writes, so none is missing; an unknown one is
    // refused as the engine refuses a table it does not have.
    throw CDaoException(3078, {name});
}

namespace LegacyBudgetLayout {

// Both forms return the same record type. Without the flags, bk and bd are left as empty strings,
// so a caller must not take an empty flag for an answer read from the file.
QList<ItemType> LoadItemTypes(CDaoDatabase* db, bool withFlags)
{
    if (withFlags) {
        return Release42ItemTypeTable().Select(db);
    }
    QList<ItemType> types;
    for (const LegacyItemType& type : LegacyItemTypeTable().Select(db)) {
        types.append({type.code, type.account, QString(), QString()});
    }
    return types;
}

const TableDeclaration& Release42Units()
{
    // The list above also has a YsDw, with the code and name only. LegacyBudgetTable("YsDw") gives
    // that short form, so a conversion that needs tcbl or Path has to start from this one.
    static const TableDeclaration table(QStringLiteral("YsDw"), {CharColumn("KNO", 16), CharColumn("Na", 60),
                                                                 DoubleColumn("tcbl"), CharColumn("Path", 255)});
    return table;
}

QStringList LoadDepartmentWords(CDaoDatabase* db)
{
    QStringList words;
    // Trimming inside the Distinct makes words that differ only in trailing blanks come back once.
    // The query yields no column but WNO, so nothing else of the record may be used in the loop.
    RecordRows<LegacyDepartment> rows(LegacyDepartmentTable(), db,
                                      QStringLiteral("Select Distinct Rtrim(WNO) As WNO From YsDep"), {});
    for (LegacyDepartment department; rows.Next(department);) {
        words << department.word;
    }
    return words;
}

void Run(CDaoDatabase* db, const SchemaStatement& statement)
{
    ExecSchema(db, statement);
}

// The statements run in the order given. An exception ends the loop with the later ones not run,
// and it is the caller's transaction that takes back the earlier ones.
void RunAll(CDaoDatabase* db, std::initializer_list<SchemaStatement> statements)
{
    for (const SchemaStatement& statement : statements) {
        Run(db, statement);
    }
}

// Only names are passed; type and width come from the declaration, so an added column matches what
// the later copy statements expect. A name has to be one the table declares.
void AddColumns(CDaoDatabase* db, const TableDeclaration& table, std::initializer_list<const char*> columns)
{
    for (const char* name : columns) {
        Run(db, table.AddColumnStatement(QString::fromLatin1(name)));
    }
}

void ConvertLevelLengths(CDaoDatabase* db, std::initializer_list<std::pair<int, const char*>> rows)
{
    constexpr int kLevelLengths = ParamCode::ItemLevelLengths;
    // Position i in this array is the level that the old row described, so row 14 holds the length
    // of the fourth level. Several of these numbers are used again by the new rows, which is why
    // all five are read before anything is deleted.
    const int oldRows[] = {0, 1, 2, 14, 15};
    int lengths[5];
    ParamRec reader(db);
    for (int i = 0; i < 5; ++i) {
        ParamRec row;
        // Only a missing row falls back to 2. A row that is there but holds no number gives 0, as
        // toInt does for text it cannot read.
        lengths[i] = reader.Load(kLevelLengths, oldRows[i], row, db) > 0
                         ? reader.GetValue(kLevelLengths, oldRows[i]).trimmed().toInt()
                         : 2;
    }
    ParamRec params(db);
    // This clears every row of the code, old numbers included, and so has to stand between the
    // reading above and the inserts below.
    params.DeleteAll(kLevelLengths, db);
    const auto insert = [&](int csn, const QString& value) {
        ParamRec row;
        row.Set(kLevelLengths, csn, QString(), value);
        params.Insert(row, db, dbFailOnError);
    };
    // The bases lie six apart and five numbers are filled from each. The old row 14 (i = 3)
    // therefore ends up in rows 3, 9, 15, 21 and 27, while 5, 11, 17, 23 and 29 stay free.
    for (int base : {0, 6, 12, 18, 24}) {
        for (int i = 0; i < 5; ++i) {
            insert(base + i, QString::number(lengths[i]));
        }
    }
    // The caller's rows are inserted next to those just written, so they should use numbers the
    // loop has left free, such as 5 or 11.
    for (const auto& [csn, value] : rows) {
        insert(csn, QString::fromLatin1(value));
    }
}

// The table name cannot be bound as a parameter and is put in through %1, while the codes are
// bound. The updates run one by one on the same column, so the result relies on no account being
// equal to the code of a later type. A code without a type stays as it is.
void TypesToAccounts(CDaoDatabase* db, const QList<ItemType>& types, const char* table)
{
    for (const ItemType& type : types) {
        Run(db, SchemaStatement("Update %1 Set KNO=? Where KNO=?", {type.account, type.code}).Arg(table));
    }
}

// Builds the statement without running it. Code and path are SQL expressions, not values: a column
// name or a call works, and a literal must bring its own quotes, as the '' for the unit does.
SchemaStatement ItemCopy(const TableDeclaration& from, const QString& code, const QString& path)
{
    return LedgerTable::Items().CopyStatement(from, {{QStringLiteral("KNO"), code}, {QStringLiteral("UN"), QStringLiteral("''")},
                                                     {QStringLiteral("Path"), path}});
}

// The old YsBank has to be gone before today's table of that name can be created, so its rows wait
// in YsBank1, which already has today's columns. That is also why the second copy needs no column
// sources.
void ConvertBankAccounts(CDaoDatabase* db, TreasuryTableMaker* ledger, std::initializer_list<SchemaStatement> recode)
{
    const TableDeclaration staging = BankAccountTableNamed(QStringLiteral("YsBank1"));
    ledger->CreateYsBankTable(staging.Name(), db);
    RunAll(db, {staging.CopyStatement(LegacyBudgetTable(QStringLiteral("YsBank")), {{"T0", "''"}, {"T1", "''"}, {"jb", "0"}}),
                "Drop Table YsBank"});
    ledger->CreateYsBankTable(QStringLiteral("YsBank"), db);
    Run(db, BankAccountTable().CopyStatement(staging));
    // The recodes work on the finished YsBank while YsBank1 is still there, so they may read from
    // either.
    RunAll(db, recode);
    Run(db, "Drop Table YsBank1");
}

void ConvertSlips(CDaoDatabase* db, TreasuryTableMaker* ledger, std::initializer_list<SchemaStatement> codes,
                  const QList<ColumnSource>& dimensions, const QList<ItemType>& types,
                  std::initializer_list<SchemaStatement> after)
{
    const TableDeclaration staging = PaymentSlipTableNamed(QStringLiteral("YsMoney1"));
    ledger->CreateYsMoneyTable(staging.Name(), db);
    // The recodes run while the old YsMoney still exists and before it is copied, so the rows
    // reach the staging table with their new codes.
    RunAll(db, codes);
    // KNO changes its meaning here: the old item code moves to KNO0, and KNO takes the type code
    // from Xm as a placeholder until TypesToAccounts replaces it. Val turns the text in PR into a
    // number, '3' into 3 and '' into 0.
    Run(db, staging.CopyStatement(LegacyBudgetTable(QStringLiteral("YsMoney")),
                                  QList<ColumnSource>{{"RN", "0"}, {"KNO", "Xm"}, {"KNO0", "KNO"}, {"KNO3", "''"},
                                                      {"OPNO0", "OPNO"}, {"OPNO1", "''"}, {"PR", "Val(PR)"}} +
                                      dimensions));
    Run(db, "Drop Table YsMoney");
    ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), db);
    // The type codes are turned into accounts while the rows are still in staging, so today's
    // YsMoney receives accounts from the start.
    TypesToAccounts(db, types, "YsMoney1");
    Run(db, PaymentSlipTable().Declaration().CopyStatement(staging));
    RunAll(db, {"Drop Table YsMoney1", "Drop Table YsMoneyBoard"});
    RunAll(db, after);
}

void ConvertSheet(CDaoDatabase* db, std::initializer_list<SchemaStatement> codes, const QList<ColumnSource>& dimensions,
                  const QList<ItemType>& types, std::initializer_list<SchemaStatement> after)
{
    RunAll(db, codes);
    // No staging table is needed, since source and target have different names. As with the slips,
    // KNO holds the type code from Xm for the moment and the old item code goes to KNO0.
    Run(db, LedgerTable::ItemJournal().CopyStatement(
                LegacyBudgetTable(QStringLiteral("YsSheet")),
                QList<ColumnSource>{{"KNO", "Xm"}, {"KNO0", "KNO"}, {"KNO3", "''"}, {"NU", "0"}, {"OPNO", "''"}, {"LY", "'0'"},
                                    {"bz", "'0'"}} +
                    dimensions));
    Run(db, "Drop Table YsSheet");
    // The update looks at KNO in the whole of PM, not just at the rows copied above, so it relies
    // on no other row having a type code as its account.
    TypesToAccounts(db, types, "PM");
    RunAll(db, after);
}

} // namespace LegacyBudgetLayout
