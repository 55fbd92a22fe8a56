#pragma once
// The builders of the budget tables: the indicator document headers YsZbDir
// with their text tables YsZbFile0 … YsZbFile3, the indicator rows YsZb and
// the department budget rows BmYs. Each statement goes through the one
// schema runner, so that tests can make the engine refuse any of them.
#include "budget/IndicatorRow.h"
#include "core/RecordTable.h"
#include "core/TableDeclaration.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;

// One row of a document's texts in YsZbFile0 … YsZbFile3: five pieces of
// the body and, in the first table, the two pieces of the note.
struct IndicatorTextRow {
    static constexpr int kPieces = 5;
    QString DH;
    QStringList TXT = QStringList(kPieces);
    QString NT0;
    QString NT1;
};

// A YsZb row as it is stored: the record with its line number RN, its
// state MK and its origin JC.
struct StoredIndicatorRow {
    IndicatorRow row;
    int line = 0;
    int state = 0;
    int origin = 0;
};

namespace BudgetTables {

// The width of the document-number word WNZ in every table built here.
constexpr int kWordWidth = 40;

// A YsZb-shaped table; the two indexes of the year file's own YsZb only
// when the name is "YsZb" (any case).
void CreateYsZbTable(int wordWidth, const QString& table, CDaoDatabase* db);
// Named "YsZbDir" (any case): the header table with its two indexes and
// the four text tables. Any other name: a staging table of the older
// layout, which keeps three body columns TXT0 … TXT2 after TP.
void CreateYsZbDirTable(int wordWidth, const QString& table, CDaoDatabase* db);
// YsZbFile0 … YsZbFile3, each indexed on DH; the note columns NT0 and
// NT1 are 250 bytes wide in the first and one byte in the others.
void CreateYsZbFileTables(CDaoDatabase* db);
void CreateBmYsTable(CDaoDatabase* db);

// The year file's YsZbDir and YsZb with their rows' fields; the kind LB
// is stored as two digits, the operation OP as one, an amount to cents.
const RecordTable<IndicatorRow>& YsZbDirRecords();
const RecordTable<StoredIndicatorRow>& YsZbRecords();

// The declarations the tables above are made from.
TableDeclaration YsZbTable(int wordWidth, const QString& table);
TableDeclaration YsZbDirTable(int wordWidth, const QString& table);
TableDeclaration YsZbFileTable(int n);
// YsZbFile0 … YsZbFile3 with their rows' fields.
const RecordTable<IndicatorTextRow>& YsZbFileRecords(int n);
const TableDeclaration& BmYsTable();
// Every table above as the year file keeps it: what the budget module's
// upgrade brings a file to.
QList<TableDeclaration> Declared();

} // namespace BudgetTables
