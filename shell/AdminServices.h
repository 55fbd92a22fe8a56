#pragma once
// What the administration commands (compaction, SQL maintenance, data
// relation checks, account-set search) ask of the open session and of the
// operation log. The session and the log install their answers when they
// start; until then the defaults hold: no operator, no rights, the year and
// unit read from the open year file, no log.
#include <QString>

#include <functional>

class CDaoDatabase;

struct AdminServices {
    // The session's operator number ("101" is the administrator).
    std::function<QString()> operatorNo;
    // Whether the session's operator holds the four-character right.
    std::function<bool(const QString& code)> hasRightCode;
    // The accounting year and the unit name of the open year file.
    std::function<int()> year;
    std::function<QString()> unitName;
    // Writes one entry of the operation log (dropped while the log is off).
    std::function<void(int code, const QString& text)> writeLog;
    // The application's log database; nullptr while the log is off.
    std::function<CDaoDatabase*()> logDatabase;
    // Creates the tables of a new log file.
    std::function<void(CDaoDatabase* db)> createLogTables;
    // The session's open check of a year file for an operator, without
    // messages: path checks, year of the name equal to the file's year, an
    // operator to work as.
    std::function<bool(const QString& path, const QString& operatorNo)> checkYearFile;
    // Ends the program at once with the exit code.
    std::function<void(int code)> exitProgram;
};

AdminServices& GetAdminServices();
// Puts the defaults back (tests).
void ResetAdminServices();

// The answers through the installed services.
QString AdminOperatorNo();
bool AdminHasRight(const QString& code);
// Operator 101, or an operator holding the right.
bool IsAdministratorOrHasRight(const QString& code);
int AdminYear();
QString AdminUnitName();
void AdminWriteLog(int code, const QString& text);
