#pragma once
// What the administration commands (compaction, SQL maintenance, data
// relation checks, account-set search) ask of the session beyond the open
// file, the operator, his rights (HasRightCode, IsAdministrator) and the log:
// the year and unit of the open file, and the open check of a year file.
#include <QString>

// The accounting year and the unit name of the open year file.
int AdminYear();
QString AdminUnitName();

// The session's open check of a year file for an operator, without
// messages; without an application, the test below.
bool CheckYearFile(const QString& path, const QString& operatorNo);

// The year file as a session would open it: a visible, writable file whose
// name is a year from 1990 on, that opens, whose SYSTAB holds that year and
// that has an operator to work as.
bool CheckYearFileOpens(const QString& path, const QString& operatorNo);
