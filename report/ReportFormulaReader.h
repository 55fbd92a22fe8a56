#pragma once
// Reads reports for the formula calculator: report and sub-table files as
// stored, reports of a year file as their figures. The session's year file
// is read on its own connection; another year file only when it is one of
// the system's data files below the data root, and read-only.
#include <QString>
#include <QStringList>

class ReportFormulaReader {
public:
    // Makes this the calculator's reader of reports.
    static void Install();
    // False when the report or sub-table does not exist or cannot be read.
    static bool Read(const QString& reference, int& rows, int& columns, QStringList& cells);
};
