#pragma once
// Reads reports for the formula calculator: report and sub-table files as
// stored, reports of a year file as their figures. The session's year file,
// which the caller hands in, is read on its own connection; another year file only when it is one of
// the system's data files below the data root, and read-only.
#include "core/UserMessage.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;

// The report module reads the calculator's reports through it
// (CLxDataType::ReadFormulaReport); the calculator hands the reason a report
// file could not be read to its caller.
class ReportFormulaReader {
public:
    // False when the report or sub-table does not exist or cannot be read;
    // a report file's reader message in *why, when given. yearDb: the
    // session's open year file (nullptr: none).
    static bool Read(const QString& reference, CDaoDatabase* yearDb, int& rows, int& columns, QStringList& cells,
                     UserMessage* why = nullptr);
    // A report of an open year file as figures: a master's shown texts, a
    // sub-table's (rel non-empty) values. Throws CDaoException when the file
    // lacks the report tables.
    static bool ReadFromDatabase(CDaoDatabase* db, int number, const QString& rel, int& rows, int& columns,
                                 QStringList& cells);
};
