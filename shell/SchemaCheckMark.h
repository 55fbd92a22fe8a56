#pragma once

#include <QString>

class CDaoDatabase;

// Lets a part of the program skip the checks that upgrade a year file's
// tables when they would find nothing to do: the file carried this build's
// stamps when the session opened it (no other build has opened it since)
// and its definitions have not changed since the part's checks last passed
// on it under this build. Anything else, a file of an older build, a table,
// column, index or trigger made or dropped by anyone, a database that is not
// the session's year file, runs the checks in full.
class SchemaCheckMark {
public:
    // number: the part's row under ParamCode::VersionStamp.
    SchemaCheckMark(CDaoDatabase* db, int number);

    // The application tells the year file it found carrying this build's
    // stamps at the session's start ("" for none) and the build's text as
    // the stamps give it.
    static void NoteSessionStamp(const QString& file, const QString& build);

    bool IsCurrent() const;
    // Notes that the part's checks passed on the file as its definitions are
    // now; only on the session's year file.
    void Set();

private:
    CDaoDatabase* m_db;
    int m_number;
};
