/*
 * Declares the tables of the budget module and creates them in a year file. For documents, their
 * rows and their texts, a RecordTable ties each column to a row member, so the same list serves
 * for creating, reading and writing. YsZbTable and YsZbDirTable derive from it declarations with
 * another name or word width, which the conversion uses for staging copies; the exact table name
 * decides whether indexes and text tables come along. The record tables are built on first use and
 * shared, so callers get copies to change and never alter the shared ones.
 */
#include "budget/BudgetTables.h"

#include "budget/DeptBudgetRow.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "ledger/LedgerSchema.h"

#include <algorithm>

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

// Letter case is ignored, so "yszb" also counts as the year file's own table and gets its indexes.
bool Named(const QString& table, const char* name)
{
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

void CreateDeclared(const TableDeclaration& table, CDaoDatabase* db)
{
    // A table and its indexes appear together or not at all; each statement
    // is told to the schema observer as the other schema work is.
    RunInTransaction(db, [&] { CreateDeclaredTable(db, table); });
}

} // namespace

namespace {

// LB as stored: two digits.
QString KindDigits(int kind)
{
    // Kind 7 gives "07" and 11 gives "11". Kinds must stay within 0 to 99: 100 would give three
    // characters, more than the column holds.
    return QStringLiteral("%1%2").arg(kind / 10).arg(kind % 10);
}

} // namespace

// KNO0 is one character here, the group digit alone, while the rows keep a whole code of up to 16
// characters. LB and OP are numbers in the row and text in the table, so they are converted both
// ways.
const RecordTable<IndicatorRow>& YsZbDirRecords()
{
    using Table = RecordTable<IndicatorRow>;
    const auto text = [](const char* name, int width, QString IndicatorRow::*member) {
        return Table::Char(QString::fromLatin1(name), width, member);
    };
    // i is captured by value because the two functions are kept in the static table and run long
    // after opno has returned.
    const auto opno = [](int i) {
        return Table::Mapped<QString>(Text(QStringLiteral("OPNO%1").arg(i), 3),
                                      [i](const IndicatorRow& r) { return r.Opno(i); },
                                      [i](IndicatorRow& r, const QString& v) { r.Opno(i) = v; });
    };
    static const Table table(
        QStringLiteral("YsZbDir"),
        {text("T", 8, &IndicatorRow::T), text("TT", 2, &IndicatorRow::TT), text("DH", 5, &IndicatorRow::DH),
         text("DM", 16, &IndicatorRow::DM), text("WNZ", kWordWidth, &IndicatorRow::WNZ),
         Table::Long(QStringLiteral("WNO"), &IndicatorRow::WNO), text("Mry", 80, &IndicatorRow::Mry),
         text("TP", 200, &IndicatorRow::TP), opno(0), opno(1), opno(2), opno(3),
         Table::Mapped<QString>(Text(QStringLiteral("LB"), 2), [](const IndicatorRow& r) { return KindDigits(r.LB); },
                                [](IndicatorRow& r, const QString& v) { r.LB = TextToInt(v); }),
         Table::Mapped<QString>(Text(QStringLiteral("OP"), 1), [](const IndicatorRow& r) { return QString::number(r.OP); },
                                [](IndicatorRow& r, const QString& v) { r.OP = TextToInt(v); }),
         text("KNO0", 1, &IndicatorRow::KNO0), text("KNO1", 16, &IndicatorRow::KNO1)},
        {{QStringLiteral("YsZBDir"), {QStringLiteral("KNO0"), QStringLiteral("KNO1")}},
         {QStringLiteral("YsZBDir0"), {QStringLiteral("DH")}}});
    return table;
}

// A stored row wraps an IndicatorRow and adds state, origin and line. The wrapped members are
// reached through r.row, so those columns are mapped by functions instead of by a direct member
// pointer.
const RecordTable<StoredIndicatorRow>& YsZbRecords()
{
    using Table = RecordTable<StoredIndicatorRow>;
    using Row = StoredIndicatorRow;
    const auto text = [](const char* name, int width, QString IndicatorRow::*member) {
        return Table::Mapped<QString>(Text(QString::fromLatin1(name), width),
                                      [member](const Row& r) { return r.row.*member; },
                                      [member](Row& r, const QString& v) { r.row.*member = v; });
    };
    // The column holds one character, so state and origin must stay within 0 to 9.
    const auto digit = [](const char* name, int Row::*member) {
        return Table::Mapped<QString>(Text(QString::fromLatin1(name), 1),
                                      [member](const Row& r) { return QString::number(r.*member); },
                                      [member](Row& r, const QString& v) { r.*member = TextToInt(v); });
    };
    const auto kno = [](int d) {
        return Table::Mapped<QString>(Text(QStringLiteral("KNO%1").arg(d), 16),
                                      [d](const Row& r) { return r.row.Kno(d); },
                                      [d](Row& r, const QString& v) { r.row.Kno(d) = v; });
    };
    // MY is rounded on the way out only: 12.3456 is written as 12.35, while the row in memory
    // keeps its value until it is read again.
    static const Table table(
        QStringLiteral("YsZb"),
        {text("T", 8, &IndicatorRow::T), text("TT", 2, &IndicatorRow::TT), text("DH", 5, &IndicatorRow::DH),
         text("DM", 16, &IndicatorRow::DM), text("DK", 16, &IndicatorRow::DK), text("WNZ", kWordWidth, &IndicatorRow::WNZ),
         Table::Mapped<int>(Long(QStringLiteral("WNO")), [](const Row& r) { return r.row.WNO; },
                            [](Row& r, int v) { r.row.WNO = v; }),
         text("Mry", 80, &IndicatorRow::Mry), digit("MK", &Row::state),
         Table::Mapped<QString>(Text(QStringLiteral("LB"), 2), [](const Row& r) { return KindDigits(r.row.LB); },
                                [](Row& r, const QString& v) { r.row.LB = TextToInt(v); }),
         Table::Mapped<QString>(Text(QStringLiteral("OP"), 1), [](const Row& r) { return QString::number(r.row.OP); },
                                [](Row& r, const QString& v) { r.row.OP = TextToInt(v); }),
         kno(0), kno(1), kno(2), kno(3), kno(4), digit("JC", &Row::origin), Table::Long(QStringLiteral("RN"), &Row::line),
         // Stored to cents, as the amounts always were.
         Table::Mapped<double>({QStringLiteral("MY"), ColumnType::Double},
                               [](const Row& r) { return QString::asprintf("%.2f", r.row.MY).toDouble(); },
                               [](Row& r, double v) { r.row.MY = v; })},
        {{QStringLiteral("YsZB"), {QStringLiteral("KNO0"), QStringLiteral("KNO1")}},
         {QStringLiteral("YsZB0"), {QStringLiteral("DH")}}});
    return table;
}

TableDeclaration YsZbTable(int wordWidth, const QString& table)
{
    const TableDeclaration& own = YsZbRecords().Declaration();
    // A copy of the shared column list, so the new width does not reach YsZbRecords().
    QList<ColumnDeclaration> columns = own.Columns();
    columns[own.ColumnIndex(QStringLiteral("WNZ"))].width = wordWidth;
    // Only the year file's own row table is indexed; staging copies are not.
    return TableDeclaration(table, columns, Named(table, "YsZb") ? own.Indexes() : QList<IndexDeclaration>());
}

TableDeclaration YsZbDirTable(int wordWidth, const QString& table)
{
    const TableDeclaration& own = YsZbDirRecords().Declaration();
    QList<ColumnDeclaration> columns = own.Columns();
    columns[own.ColumnIndex(QStringLiteral("WNZ"))].width = wordWidth;
    // The year file's own table has no text columns; its texts are in the YsZbFile tables, which
    // CreateYsZbDirTable makes along with it.
    if (Named(table, "YsZbDir")) {
        return TableDeclaration(table, columns, own.Indexes());
    }
    // A staging copy keeps the three body texts the year file moved to YsZbFile0–3.
    const int after = own.ColumnIndex(QStringLiteral("TP")) + 1;
    // Each insert goes to the same place and pushes the earlier ones on, so counting down from 2
    // leaves TXT0, TXT1, TXT2 in order after TP.
    for (int i = 2; i >= 0; --i) {
        columns.insert(after, Text(QStringLiteral("TXT%1").arg(i), 250));
    }
    return TableDeclaration(table, columns);
}

// The four tables share one row type and differ in name and note width. A number outside 0 to 3 is
// clamped: -1 gives YsZbFile0 and 7 gives YsZbFile3.
const RecordTable<IndicatorTextRow>& YsZbFileRecords(int n)
{
    using Table = RecordTable<IndicatorTextRow>;
    const auto piece = [](int i) {
        // Reading a missing piece gives an empty text, but writing uses TXT[i], so the row must
        // already have its five entries.
        return Table::Mapped<QString>(
            Text(QStringLiteral("TXT%1").arg(i), 250), [i](const IndicatorTextRow& r) { return r.TXT.value(i); },
            [i](IndicatorTextRow& r, const QString& v) { r.TXT[i] = v; });
    };
    // The note columns are 250 bytes wide in the first table and one byte in the others.
    const auto make = [&](int table) {
        const int noteWidth = table == 0 ? 250 : 1;
        return Table(QStringLiteral("YsZbFile%1").arg(table),
                     {Table::Char(QStringLiteral("DH"), 5, &IndicatorTextRow::DH), piece(0), piece(1), piece(2),
                      piece(3), piece(4), Table::Char(QStringLiteral("NT0"), noteWidth, &IndicatorTextRow::NT0),
                      Table::Char(QStringLiteral("NT1"), noteWidth, &IndicatorTextRow::NT1)},
                     {{QStringLiteral("YsZBFile%1").arg(table), {QStringLiteral("DH")}}});
    };
    static const Table tables[] = {make(0), make(1), make(2), make(3)};
    return tables[std::clamp(n, 0, 3)];
}

TableDeclaration YsZbFileTable(int n)
{
    return YsZbFileRecords(n).Declaration();
}

const TableDeclaration& BmYsTable()
{
    return DeptBudgetRow::Table().Declaration();
}

// Lists seven tables under their year file names: rows, headers, the four text tables and BmYs.
// Staging tables are not among them.
QList<TableDeclaration> Declared()
{
    QList<TableDeclaration> tables{YsZbTable(kWordWidth, QStringLiteral("YsZb")),
                                   YsZbDirTable(kWordWidth, QStringLiteral("YsZbDir"))};
    for (int n = 0; n < 4; ++n) {
        tables << YsZbFileTable(n);
    }
    return tables << BmYsTable();
}

void CreateYsZbTable(int wordWidth, const QString& table, CDaoDatabase* db)
{
    CreateDeclared(YsZbTable(wordWidth, table), db);
}

void CreateYsZbDirTable(int wordWidth, const QString& table, CDaoDatabase* db)
{
    // The outer transaction covers the header table and its text tables together, so a failure at
    // one of the texts does not leave the headers without them.
    RunInTransaction(db, [&] {
        CreateDeclared(YsZbDirTable(wordWidth, table), db);
        if (Named(table, "YsZbDir")) {
            CreateYsZbFileTables(db);
        }
    });
}

void CreateYsZbFileTables(CDaoDatabase* db)
{
    // One transaction around all four, as YsZbFileRecords counts on each of them being there.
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
