#include "budget/BudgetTables.h"

#include "core/DbTransaction.h"
#include "ledger/LedgerSchema.h"

namespace BudgetTables {

namespace {

ColumnDeclaration Text(const QString& name, int width)
{
    return {name, ColumnType::Char, width};
}

ColumnDeclaration Long(const QString& name)
{
    return {name, ColumnType::Long, 0};
}

bool Named(const QString& table, const char* name)
{
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

void CreateDeclared(const TableDeclaration& table, CDaoDatabase* db)
{
    // A table and its indexes appear together or not at all; each statement
    // is told to the schema observer as the other schema work is.
    RunInTransaction(db, [&] {
        ExecSchema(db, table.CreateTableSql());
        for (const QString& sql : table.CreateIndexSql()) {
            ExecSchema(db, sql);
        }
    });
}

} // namespace

TableDeclaration YsZbTable(int wordWidth, const QString& table)
{
    QList<ColumnDeclaration> columns = {Text(QStringLiteral("T"), 8),    Text(QStringLiteral("TT"), 2),
                                        Text(QStringLiteral("DH"), 5),   Text(QStringLiteral("DM"), 16),
                                        Text(QStringLiteral("DK"), 16),  Text(QStringLiteral("WNZ"), wordWidth),
                                        Long(QStringLiteral("WNO")),     Text(QStringLiteral("Mry"), 80),
                                        Text(QStringLiteral("MK"), 1),   Text(QStringLiteral("LB"), 2),
                                        Text(QStringLiteral("OP"), 1)};
    for (int i = 0; i < 5; ++i) {
        columns << Text(QStringLiteral("KNO%1").arg(i), 16);
    }
    columns << Text(QStringLiteral("JC"), 1) << Long(QStringLiteral("RN"))
            << ColumnDeclaration{QStringLiteral("MY"), ColumnType::Double, 0};
    // Only the year file's own row table is indexed; staging copies are not.
    QList<IndexDeclaration> indexes;
    if (Named(table, "YsZb")) {
        indexes = {{QStringLiteral("YsZB"), {QStringLiteral("KNO0"), QStringLiteral("KNO1")}},
                   {QStringLiteral("YsZB0"), {QStringLiteral("DH")}}};
    }
    return TableDeclaration(table, columns, indexes);
}

TableDeclaration YsZbDirTable(int wordWidth, const QString& table)
{
    const bool own = Named(table, "YsZbDir");
    QList<ColumnDeclaration> columns = {Text(QStringLiteral("T"), 8),   Text(QStringLiteral("TT"), 2),
                                        Text(QStringLiteral("DH"), 5),  Text(QStringLiteral("DM"), 16),
                                        Text(QStringLiteral("WNZ"), wordWidth), Long(QStringLiteral("WNO")),
                                        Text(QStringLiteral("Mry"), 80), Text(QStringLiteral("TP"), 200)};
    // A staging copy keeps the three body texts the year file moved to YsZbFile0–3.
    if (!own) {
        for (int i = 0; i < 3; ++i) {
            columns << Text(QStringLiteral("TXT%1").arg(i), 250);
        }
    }
    for (int i = 0; i < 4; ++i) {
        columns << Text(QStringLiteral("OPNO%1").arg(i), 3);
    }
    columns << Text(QStringLiteral("LB"), 2) << Text(QStringLiteral("OP"), 1) << Text(QStringLiteral("KNO0"), 1)
            << Text(QStringLiteral("KNO1"), 16);
    QList<IndexDeclaration> indexes;
    if (own) {
        indexes = {{QStringLiteral("YsZBDir"), {QStringLiteral("KNO0"), QStringLiteral("KNO1")}},
                   {QStringLiteral("YsZBDir0"), {QStringLiteral("DH")}}};
    }
    return TableDeclaration(table, columns, indexes);
}

TableDeclaration YsZbFileTable(int n)
{
    QList<ColumnDeclaration> columns = {Text(QStringLiteral("DH"), 5)};
    for (int i = 0; i < 5; ++i) {
        columns << Text(QStringLiteral("TXT%1").arg(i), 250);
    }
    const int noteWidth = n == 0 ? 250 : 1;
    for (int i = 0; i < 2; ++i) {
        columns << Text(QStringLiteral("NT%1").arg(i), noteWidth);
    }
    const QString name = QStringLiteral("YsZbFile%1").arg(n);
    return TableDeclaration(name, columns, {{QStringLiteral("YsZBFile%1").arg(n), {QStringLiteral("DH")}}});
}

const TableDeclaration& BmYsTable()
{
    static const TableDeclaration table = [] {
        QList<ColumnDeclaration> columns = {Long(QStringLiteral("nFlag")), Long(QStringLiteral("nForm")),
                                            Text(QStringLiteral("DNO"), 16), Long(QStringLiteral("nr"))};
        for (int i = 0; i < 5; ++i) {
            columns << Text(QStringLiteral("bs%1").arg(i), 80);
        }
        for (int i = 0; i < 25; ++i) {
            columns << ColumnDeclaration{QStringLiteral("bd%1").arg(i), ColumnType::Double, 0};
        }
        return TableDeclaration(QStringLiteral("BmYs"), columns,
                                {{QStringLiteral("BmYs"),
                                  {QStringLiteral("nFlag"), QStringLiteral("nForm"), QStringLiteral("DNO")}}});
    }();
    return table;
}

void CreateYsZbTable(int wordWidth, const QString& table, CDaoDatabase* db)
{
    CreateDeclared(YsZbTable(wordWidth, table), db);
}

void CreateYsZbDirTable(int wordWidth, const QString& table, CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        CreateDeclared(YsZbDirTable(wordWidth, table), db);
        if (Named(table, "YsZbDir")) {
            CreateYsZbFileTables(db);
        }
    });
}

void CreateYsZbFileTables(CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        for (int n = 0; n < 4; ++n) {
            CreateDeclared(YsZbFileTable(n), db);
        }
    });
}

void CreateBmYsTable(CDaoDatabase* db)
{
    CreateDeclared(BmYsTable(), db);
}

} // namespace BudgetTables
