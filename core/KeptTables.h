#pragma once
// Tables the engine keeps from other tables of the same file (totals kept by
// triggers on their source). Copies, compactions and backups leave them out:
// the file the rows arrive in stops keeping them while the rows load, then
// makes them again from the rows in one pass. The data check compares them
// with their source and makes again the ones that differ.
#include <QString>
#include <QStringList>

#include <functional>

class CDaoDatabase;

struct KeptTable {
    QString name;
    // Before rows arrive: stop keeping and empty the table (nothing when the
    // file does not have it).
    std::function<void(CDaoDatabase*)> suspend;
    // After they arrived: made again from the rows and kept from then on
    // (nothing when the file lacks the source).
    std::function<void(CDaoDatabase*)> rebuild;
    // Compares with the source and makes it again when they differ; true
    // when it had to be made again.
    std::function<bool(CDaoDatabase*)> check;
};

// Registers once per name; a second registration of the name replaces the first.
void RegisterKeptTable(const KeptTable& table);
// Names compare without regard to case.
bool IsKeptTable(const QString& name);
void SuspendKeptTables(CDaoDatabase* db);
void RebuildKeptTables(CDaoDatabase* db);
// The names of the tables that differed from their source and were made again.
QStringList CheckKeptTables(CDaoDatabase* db);
