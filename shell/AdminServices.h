#pragma once
// What the administration commands (compaction, SQL maintenance, data
// relation checks, account-set search) ask of the session beyond the open
// file, the operator and the log: the operator's rights and the open check
// of a year file. The data-file session installs its own answers; until then
// no operator holds a right and a year file is checked by the test below.
#include <QString>

#include <functional>

struct AdminServices {
    // Whether the session's operator holds the four-character right.
    std::function<bool(const QString& code)> hasRightCode;
    // The session's open check of a year file for an operator, without
    // messages.
    std::function<bool(const QString& path, const QString& operatorNo)> checkYearFile;
};

AdminServices& GetAdminServices();
// Puts the defaults back (tests).
void ResetAdminServices();

// The session's operator number ("101" is the administrator).
QString AdminOperatorNo();
bool AdminHasRight(const QString& code);
// Operator 101, or an operator holding the right.
bool IsAdministratorOrHasRight(const QString& code);
// The accounting year and the unit name of the open year file.
int AdminYear();
QString AdminUnitName();

// The year file as a session would open it: a visible, writable file whose
// name is a year from 1990 on, that opens, whose SYSTAB holds that year and
// that has an operator to work as.
bool CheckYearFileOpens(const QString& path, const QString& operatorNo);
