#pragma once
// The copy of the open year data file that a unit keeps elsewhere: the
// file's bytes under its own key, read while no other user can commit (every
// commit of a write-ahead log emptied into it first), so the copy is
// consistent while the file stays open, written under a temporary name in
// the target folder and renamed into place only when it is complete. The
// last target is remembered in the year file (ParamCode::DataFileCopyNumber).
#include <QString>

class CDaoDatabase;

class DataFileCopy {
public:
    // The remembered last target, "" when none is stored.
    static QString LastTarget(CDaoDatabase* db);
    // The folder of the last target with its trailing "/", "" when none.
    static QString LastTargetFolder(CDaoDatabase* db);
    // Replaces the remembered target in one transaction.
    static void StoreTarget(CDaoDatabase* db, const QString& target);

    // Copies the open database to target; an existing target is replaced
    // (the user was asked before). The remembered target is set to target as
    // part of the copy (the copy carries it too); on failure the open file,
    // its remembered target and any existing target stay as they were, no
    // partial file is left, and the reason is in error.
    static bool Copy(CDaoDatabase* db, const QString& target, QString& error);
};
