#pragma once
// What the storage engine's neighbours do to the files it holds. On Linux a
// process's record locks on a file go as soon as the process closes any
// descriptor of that file: a descriptor of a database file opened and closed
// beside the engine's lets another program write inside this one's
// transaction. Two ways to see it:
//  - DataFileCloseCheck: while it lives, every descriptor the engine opens is
//    noted with its file, and a close by anything but the engine of a
//    descriptor of a file the engine has open is recorded, with where it came
//    from;
//  - LocksHeldOn: the record locks this process holds on a file, as the
//    system lists them.
#include <QString>
#include <QStringList>

namespace lxtest {

class DataFileCloseCheck {
public:
    // Only descriptors the engine opens from now on are known: made before
    // the opens it is to watch.
    DataFileCloseCheck();
    ~DataFileCloseCheck();
    DataFileCloseCheck(const DataFileCloseCheck&) = delete;
    DataFileCloseCheck& operator=(const DataFileCloseCheck&) = delete;

    // One entry for each close seen: the file, then the calling frames.
    QStringList ForeignCloses() const;
};

// While one lives, what its thread does to files stands for another
// program's work (a copy of the file taken, bytes written into it, a look at
// its bytes): the check does not count its closes as this program's.
class AsAnotherProgram {
public:
    AsAnotherProgram();
    ~AsAnotherProgram();
    AsAnotherProgram(const AsAnotherProgram&) = delete;
    AsAnotherProgram& operator=(const AsAnotherProgram&) = delete;
};

// The record locks this process holds on the file at path (kind, first and
// last byte), in the order the system lists them; empty when none.
QStringList LocksHeldOn(const QString& path);

} // namespace lxtest
