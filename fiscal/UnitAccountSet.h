#pragma once
// A unit of a summary account set is an item of group 9 whose Path is the
// folder of the unit's own account set; its year file is the one of the
// open year's name in that folder.
#include "core/UserMessage.h"
#include "fiscal/CCkKm.h"

#include <QString>

class CDaoDatabase;

// Opens the unit's year file: the folder Path (relative to the summary
// year file's folder) joined with the summary year file's name. summaryDb:
// the open year file of the summary account set. readOnly for a file only
// read. FALSE when Path is empty, the file is missing or does not open; why
// (when given) then says which.
bool OpenUnitAccountSet(const CCkKm& unit, CDaoDatabase* summaryDb, CDaoDatabase* db, bool readOnly = true,
                        UserMessage* why = nullptr);
// The unit's path as OpenUnitAccountSet opens it; "" for an empty Path.
QString UnitYearFilePath(const CCkKm& unit, CDaoDatabase* summaryDb);
