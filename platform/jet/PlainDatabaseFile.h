#pragma once
// A database file without a page key, for rows that arrived in the clear
// and are only looked at before the file is thrown away (the tables of a
// report data file being loaded): its pages cost no cipher. Never for a
// year file or anything else that holds what the user keeps protected.
#include <QString>

// Creates an empty database file at path, its owner's alone: 3204 when the
// path exists, 3044 for a missing folder, 3051 when it cannot be made (no
// file is left then). CDaoDatabase::Open opens it.
void CreatePlainDatabaseFile(const QString& path);
