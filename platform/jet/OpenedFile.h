#pragma once
// Whether the file at a path is still the one a handle of the storage engine
// opened, and what a database file begins with.
//
// What this opens and what it must never close: on Linux the record locks a
// process holds on a file go as soon as the process closes any descriptor of
// that file, and with them the engine's hold on a transaction under way:
// another program could then commit inside it. So nothing here opens a
// descriptor of a database file or of its journal by its own means, and
// nothing here closes one. The bytes are read through the descriptor the
// engine holds for a handle (JetFileReader on a handle), or through one the
// engine's own file access opens and closes (JetFileReader on a path): that
// access shares what the process holds of the file, and the engine's close
// of it waits while a connection of the process has the file locked. A path
// is only looked at by its name (stat), which opens nothing.
#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_file;

// A file's size and first bytes: a plain engine file begins with the
// engine's header text, an encrypted one with the salt of its key.
struct FileHead {
    qint64 size = 0;
    bool plaintext = false;
    QByteArray salt; // empty for a plain file or one too short to hold it
};

// Reads a database file or its journal without a descriptor of its own.
class JetFileReader {
public:
    // The main file of the handle, through the engine's descriptor of it.
    explicit JetFileReader(sqlite3* db);
    // The file at path (a database file, or with journal its rollback
    // journal), opened for reading through the engine's file access.
    explicit JetFileReader(const QString& path, bool journal = false);
    ~JetFileReader();
    JetFileReader(const JetFileReader&) = delete;
    JetFileReader& operator=(const JetFileReader&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // -1 when it cannot be told.
    qint64 Size() const;
    // Up to amount bytes from offset: fewer at the file's end, none when
    // the file cannot be read.
    QByteArray Read(qint64 offset, qint64 amount) const;
    FileHead Head() const;
    // Whether the file the descriptor reads is still the one its path
    // names (the engine compares the node it opened with the path's).
    bool AtItsPath() const;

private:
    QByteArray m_name; // of a file this reader opened, kept while it is open
    sqlite3_file* m_file = nullptr;
    bool m_owned = false;
};

// What a handle opened, noted right after its open.
struct OpenedFile {
    FileHead head;
    quint64 device = 0; // of the file the path named
};
OpenedFile NoteOpenedFile(sqlite3* db, const QString& path);

// Whether the file at path is still the very file the handle opened: the
// path names the node the engine's descriptor reads, on the device noted,
// and the file there begins as it did (of the same kind, with the same salt:
// another file's bytes copied into the node are another file). Reads through
// the handle's descriptor only; opens and closes nothing.
bool IsStillOpenedFile(sqlite3* db, const OpenedFile& opened, const QString& path);
