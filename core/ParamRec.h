#pragma once
// One row of the parameter table SysCsTab (code Cs, number CsN, name CsNa,
// value CsVal) together with the database it talks to, and the whole
// parameter API: values, rows, lists of a code, caller queries, inserts,
// updates, deletes and ordered text lists. Operations that take a database
// use the record's own when given none; with neither they do nothing (counts
// are -1). Engine errors (a missing table, a value wider than its 200-byte
// column) reach the caller as CDaoException.
#include "core/SortOrder.h"
#include "platform/jet/DaoTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class Condition;
template <class Record>
class RecordTable;

class ParamRec {
public:
    // The parameter table SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL
    // CHAR(200)) with its index SYSCSTAB on CS, the one declaration every
    // file (year files, settings, exchange files) and test makes it from.
    static const RecordTable<ParamRec>& Table(); // core/RecordTable.h
    // Makes the parameter table and its index in a new file.
    static void CreateTable(CDaoDatabase* db);

    ParamRec() = default;
    explicit ParamRec(CDaoDatabase* db) : m_pDatabase(db) {}
    // Copies take the four fields and no database; assignment keeps the target's database.
    ParamRec(const ParamRec& other);
    ParamRec& operator=(const ParamRec& other);

    // Both numbers equal and both texts equal exactly.
    bool operator==(const ParamRec& other) const;
    bool operator!=(const ParamRec& other) const { return !(*this == other); }

    void Set(int cs, int csn, const QString& csna, const QString& csval);
    void Clear();

    // The trimmed value of the first matching row of the record's database; "" when none.
    QString GetValue(int cs, int csn);
    // GetValue read as a number: -1.0 when empty, 0.0 when it is not a number.
    double GetNumber(int cs, int csn);
    // 1 and the first matching row in out; 0 (out cleared) when there is none.
    int Load(int cs, int csn, ParamRec& out, CDaoDatabase* db = nullptr);
    // The trimmed value of the first row matching all three; "" when none;
    // the text of the single character U+00FF without a database.
    QString GetValueByName(int cs, int csn, const QString& csna, CDaoDatabase* db = nullptr);
    // Appends every row of the code in CsN order; returns the number appended.
    int LoadList(int cs, QList<ParamRec>& out, CDaoDatabase* db = nullptr);
    // Empties the array and appends every row the condition selects, in the
    // order given (the engine's when empty); returns its size. The record
    // ends holding the last row.
    int Query(const Condition& where, const SortOrder& order, QList<ParamRec>& out, CDaoDatabase* db = nullptr);

    void Insert(const ParamRec& row, CDaoDatabase* db = nullptr, int options = dbFailOnError);
    // All rows in one transaction.
    void InsertArray(const QList<ParamRec>& rows, CDaoDatabase* db = nullptr, int options = dbFailOnError);
    // Sets the value of every row with that code and number; inserts nothing.
    void SetValue(int cs, int csn, const QString& value, CDaoDatabase* db = nullptr);
    void Delete(int cs, int csn, CDaoDatabase* db = nullptr);
    // Deletes the rows of the code the condition selects; returns how many.
    int DeleteWhere(int cs, const Condition& where, CDaoDatabase* db = nullptr);
    // Sets the value of the rows of the code the condition selects; returns how many.
    int SetValueWhere(int cs, const Condition& where, const QString& value, CDaoDatabase* db = nullptr);
    void DeleteAll(int cs, CDaoDatabase* db = nullptr);

    // The highest number of the code; 0 when it has no row or without a database.
    int MaxNumber(int cs, CDaoDatabase* db = nullptr);
    // How many rows have that code and number; -1 without a database.
    int Count(int cs, int csn, CDaoDatabase* db = nullptr);
    // How many rows of the code the condition selects; -1 without a database.
    int CountWhere(int cs, const Condition& condition, CDaoDatabase* db = nullptr);
    // The values (without trailing blanks) of the rows with that code, number
    // and name, in the table's order.
    QStringList ValuesByName(int cs, int csn, const QString& csna, CDaoDatabase* db = nullptr);
    // Deletes the rows with that code, number, name and value.
    void DeleteValue(int cs, int csn, const QString& csna, const QString& csval, CDaoDatabase* db = nullptr);
    // The rows of that code and number named oldName take the name newName.
    void Rename(int cs, int csn, const QString& oldName, const QString& newName, CDaoDatabase* db = nullptr);
    // The rows of the code numbered csn take the number newCsn.
    void Renumber(int cs, int csn, int newCsn, CDaoDatabase* db = nullptr);
    // Adds by to the number of every row of the code.
    void ShiftNumbers(int cs, int by, CDaoDatabase* db = nullptr);
    // Deletes the rows of the code numbered above csn.
    void DeleteAbove(int cs, int csn, CDaoDatabase* db = nullptr);

    // Ordered text lists under (code, number, group): one row per entry, CsNa
    // the group as decimal text, CsVal the position in three characters
    // ("%3d") followed by the text. At most 1,000 entries, each of at most 197 bytes.
    int LoadTextList(int cs, int csn, int group, QStringList& out, CDaoDatabase* db = nullptr);
    // Inserts the entries without deleting anything first, all or none; more
    // than 1,000 entries throw CDaoException 3163 before anything is written.
    void SaveTextList(int cs, int csn, int group, const QStringList& texts, CDaoDatabase* db);
    void DeleteTextList(int cs, int csn, int group, CDaoDatabase* db = nullptr);

    CDaoDatabase* m_pDatabase = nullptr;
    int Cs = 0;
    int CsN = 0;
    QString CsNa;
    QString CsVal;

private:
    CDaoDatabase* Use(CDaoDatabase* db) const { return db ? db : m_pDatabase; }
};

// The folder a command's chooser chose last, kept in the open year file as
// the row of ParamCode::LastFolders under the command's number; "" when
// none is kept or the parameters cannot be read: it is only what the
// chooser proposes next time.
QString LastFolder(int number, CDaoDatabase* db);
// Keeps the folder in place of the one kept before, its row named so.
void RememberLastFolder(int number, const QString& name, const QString& folder, CDaoDatabase* db);
