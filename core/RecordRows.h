#pragma once
// A forward-only walk through the rows of a select over one declared table
// (core/RecordTable.h), for loads of many rows: only the current row is
// held, and each row reaches the record through the fields the table's
// declaration maps, as RecordTable::Select reads them.
//
// The result's columns are matched to the declared ones by name once, when
// the statement runs, not on every row. A select may hold fewer columns (or
// computed ones named after a column: "Sum(MY) As MY"); a declared column it
// lacks reads as an empty text or 0, a result column the declaration lacks
// is left unread.
//
//   RecordRows<ParamRec> rows(ParamRec::Table(), db, Condition::Equals("CS", 9136), SortOrder::By("CSN"));
//   ParamRec r;
//   while (rows.Next(r)) { … }
#include "core/RecordTable.h"
#include "core/SortOrder.h"
#include "platform/jet/CDaoRowReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

class CDaoDatabase;
class Condition;
class TableDeclaration;

// How a text read loses its trailing characters: as every fetch trims it
// (spaces, tabs, line ends), or only its spaces, as the engine's RTrim cuts
// them, for texts whose tabs and line ends are their own.
enum class TextTrim { Fetched, Spaces };

class DeclaredRows {
public:
    // Runs the select; engine errors throw as the row reader's do.
    DeclaredRows(const TableDeclaration& table, CDaoDatabase* db, const QString& sql, const JetParams& params = {},
                 TextTrim trim = TextTrim::Fetched);
    DeclaredRows(const DeclaredRows&) = delete;
    DeclaredRows& operator=(const DeclaredRows&) = delete;

    // "Select <the declared columns> From <table>[ Where …][ Order By …]":
    // the condition's values bound, the order's columns checked against the
    // declaration (TableDeclaration::OrderBySql).
    static QString SelectSql(const TableDeclaration& table, const Condition& where, const SortOrder& order);

    // Moves to the next row, the first one on the first call; false after the last.
    bool Next();
    // The current row's values in the declaration's order: a Long-kind
    // column as an int, a Double-kind one as a double (a NULL as the
    // pseudo-null), the others as a text trimmed as asked ("" for a NULL). A text equal to the one of the row before is the same
    // shared text, so that the dates, months and codes that repeat down a
    // ledger are held once and not once a row.
    const QVariantList& Row() const { return m_row; }

private:
    struct Place {
        int column = 0;   // in the result
        int declared = 0; // in the declaration
        enum Kind { Long, Double, Text } kind = Text;
    };

    void ReadText(const Place& place);

    CDaoRowReader m_rows;
    std::vector<Place> m_places;
    // The bytes of each declared text column in the row before.
    std::vector<QByteArray> m_bytes;
    std::vector<bool> m_held;
    QVariantList m_row;
    TextTrim m_trim;
};

template <class Record>
class RecordRows {
public:
    RecordRows(const RecordTable<Record>& table, CDaoDatabase* db, const Condition& where, const SortOrder& order = {},
               TextTrim trim = TextTrim::Fetched)
        : m_table(table), m_rows(table.Declaration(), db, DeclaredRows::SelectSql(table.Declaration(), where, order),
                                 where.Params(), trim)
    {
    }
    // Any select over the table whose result columns carry the declared names.
    RecordRows(const RecordTable<Record>& table, CDaoDatabase* db, const QString& sql, const JetParams& params,
               TextTrim trim = TextTrim::Fetched)
        : m_table(table), m_rows(table.Declaration(), db, sql, params, trim)
    {
    }

    // Fills every mapped field of the record from the next row; false
    // (the record as it was) after the last.
    bool Next(Record& record)
    {
        if (!m_rows.Next()) {
            return false;
        }
        m_table.Fill(record, m_rows.Row());
        return true;
    }

private:
    const RecordTable<Record>& m_table;
    DeclaredRows m_rows;
};
