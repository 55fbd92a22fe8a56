#pragma once
// The report tables of the year file: bbInfo (name, passwords, counts),
// bbInfo1 (page), bbInfo2 (page breaks), bbInfo3 (row heights, column
// widths), bbInfo4 (attributes that differ from their defaults, and the long
// text), bbInfo5 (the shown text and the two formulas of each cell), bbInfo6
// (the values of each sub-table) and bbInfo7 (one name and upload number per
// table). The report's variables lie in LXVAR under module 3.
//
// Layouts are shared with other installations: counts are stored negative,
// an apostrophe of a cell text is stored as 0x0F, the long text in chunks of
// at most 28 GBK bytes each ended by " \x0F", sub-table levels joined by '\'.
//
// Every save runs as one transaction: a statement that fails (a value wider
// than its column, a locked file) leaves every table as it was and throws
// CDaoException to the caller. A grid the reads would refuse (counts beyond
// the editor's limits) is not saved at all: the save is false with its
// message and writes nothing, so a stored report always opens again.
#include "core/TableDeclaration.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class CLxbbData;

class CLxbbDataDatabase {
public:
    // The eight tables, bbInfo to bbInfo7, as the files hold them.
    static const QList<TableDeclaration>& Tables();
    // Creates the eight tables and their indexes.
    static void CreateTables(CDaoDatabase* db);
    // Gives a file whatever table, column or index of the eight it lacks,
    // all in one transaction (a new file gets all eight).
    static void UpgradeTables(CDaoDatabase* db);
    // Two of them, for a file that predates sub-tables: the sub-tables'
    // values bbInfo6 and their catalogue bbInfo7, each with its index.
    static void CreateSubTableValues(CDaoDatabase* db);
    static void CreateSubTableCatalogue(CDaoDatabase* db);

    // False when the report (or, with a sub-table number, that sub-table) is
    // not in the file; the grid is then unchanged. Throws CDaoException when
    // the file lacks the tables.
    static bool LoadFromDatabase(CLxbbData& grid, int nNo, const QString& sSubNo, bool valuesOnly, CDaoDatabase* db);
    // With compare, writes only the groups that differ from reference; the
    // sub-table values are always written.
    static bool SaveToDatabase(const CLxbbData& grid, const CLxbbData& reference, bool compare, int nNo,
                               const QString& sSubNo, CDaoDatabase* db, UserMessage* why = nullptr);
    // A report that has just been given its number, written whole as
    // SaveToDatabase writes it. The number may be held by no stored report
    // but `replaces` (the one the operator agreed to replace, -1 for none),
    // checked in the same transaction: else false, nothing written, and
    // "该报表已存在！" in *why.
    static bool SaveNewToDatabase(const CLxbbData& grid, int nNo, const QString& sSubNo, int replaces,
                                  CDaoDatabase* db, UserMessage* why = nullptr);
    // Without writeTexts the cell texts (bbInfo5) are left as stored: for a
    // caller that knows they hold the grid's texts already.
    static bool SaveAllToDatabase(const CLxbbData& grid, int nNo, const QString& sSubNo, bool valuesOnly,
                                  CDaoDatabase* db, bool writeTexts = true, UserMessage* why = nullptr);
    // Whether the year file can hold the grid so that its reads take it
    // back: its counts within the editor's limits, as ReadInfo checks them.
    // Every save asks first; false with "报表的行、栏数超出范围（最多900行、
    // 60栏），不予存盘" in *why.
    static bool Storable(const CLxbbData& grid, UserMessage* why = nullptr);
    // A report without its row, column and cell rows (bbInfo3 to bbInfo5):
    // name, counts, page, breaks, catalogue row and variables. Loading is
    // false when the report is not in the file (the grid is then unchanged).
    // Reports sent between units travel this way, their cell rows copied as
    // they are stored.
    static bool LoadHead(CLxbbData& grid, int nNo, CDaoDatabase* db);
    static bool SaveHead(const CLxbbData& grid, int nNo, CDaoDatabase* db, UserMessage* why = nullptr);
    // The values of the sub-table a report path names ("[file|]number\sub"),
    // from that file or from db.
    static bool LoadSubTableByPath(CLxbbData& grid, const QString& path, CDaoDatabase* db);

    // Group readers: each true when it found rows of the report. ReadInfo is
    // also false for a report whose counts lie beyond the editor's limits:
    // such a report cannot be read, only deleted.
    static bool ReadInfo(CLxbbData& grid, int nNo, CDaoDatabase* db);
    // Whether the file holds a head row of the report, readable or not.
    static bool HasReport(int nNo, CDaoDatabase* db);
    // The name and the password for changes of the report's head row, read
    // whatever its counts; false when the file has no such row.
    static bool ReadWritePassword(int nNo, CDaoDatabase* db, QString& name, QString& writePassword);
    static bool ReadPage(CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void ReadBreaks(CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void ReadSizes(CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void ReadAttributes(CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void ReadTexts(CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void ReadSubTable(CLxbbData& grid, int nNo, const QString& sSubNo, bool valuesOnly, CDaoDatabase* db);
    static bool ReadTableName(CLxbbData& grid, int nNo, const QString& sSubNo, CDaoDatabase* db);
    // The variables of module 3 under the report's number (stored: read
    // from the file, the defaults when it has none; else none).
    static void ReadVariables(CLxbbData& grid, int nNo, bool stored, CDaoDatabase* db);

    // Group writers: each replaces the group's rows of the report by its
    // rows; the cell rows (attributes, texts, sub-table values) by their
    // differences, so that cells the file holds already are not written
    // again. Callers run them inside a transaction.
    static void WriteInfo(const CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void WritePage(const CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void WriteBreaks(const CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void WriteSizes(const CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void WriteAttributes(const CLxbbData& grid, int nNo, CDaoDatabase* db);
    static void WriteTexts(const CLxbbData& grid, int nNo, CDaoDatabase* db);
    // The rows of the cells whose texts differ from reference (a grid of the
    // same size, as stored), by the cell; false, writing nothing, for a grid
    // of another size or when so many differ that a rewrite of the group by
    // its differences costs less.
    static bool WriteChangedTexts(const CLxbbData& grid, const CLxbbData& reference, int nNo, CDaoDatabase* db);
    static void WriteSubTable(const CLxbbData& grid, int nNo, const QString& sSubNo, bool valuesOnly, CDaoDatabase* db);
    static void WriteTableName(const CLxbbData& grid, int nNo, const QString& sSubNo, CDaoDatabase* db);

    // The numbers of the report's sub-tables that hold values, each once (in
    // the table's text order) and without trailing blanks; "" for values
    // stored without a number.
    static QStringList SubTableNumbers(int nNo, CDaoDatabase* db);
    // Whether the stored values of the sub-table are exactly what reading
    // them into a grid of cols x rows and writing it back would store: one
    // text per cell inside the grid, none empty, each as its column keeps
    // it. Such values follow a reshape of the grid by MoveCells alone.
    static bool SubTableStoredAsWritten(int nNo, const QString& sSubNo, int cols, int rows, CDaoDatabase* db);

    // Moves the stored cell texts of the report (sSubNo empty) or the values
    // of one of its sub-tables as inserting (count > 0) or deleting (count <
    // 0) that many rows, or columns, at the 0-based position at does: the
    // cells after it move, deleted ones go. Run in the save's transaction
    // before the grid in its new shape is written, it leaves that write
    // only the edits to store.
    static void MoveCells(int nNo, const QString& sSubNo, bool columns, int at, int count, CDaoDatabase* db);

    // Group comparisons, true when equal.
    static bool EqualInfo(const CLxbbData& a, const CLxbbData& b);
    static bool EqualPage(const CLxbbData& a, const CLxbbData& b);
    static bool EqualBreaks(const CLxbbData& a, const CLxbbData& b);
    static bool EqualSizes(const CLxbbData& a, const CLxbbData& b);
    static bool EqualAttributes(const CLxbbData& a, const CLxbbData& b);
    static bool EqualTexts(const CLxbbData& a, const CLxbbData& b);
    static bool EqualVariables(const CLxbbData& a, const CLxbbData& b);

    // The long text as stored chunks: each at most 28 GBK bytes, never
    // splitting a character.
    static QStringList LongTextChunks(const QString& text);
};
