#pragma once
// A recordset: the rows of one query, read with the move functions. Columns
// are bound by name in DoFieldExchange through DFX_Long / DFX_Double /
// DFX_Text; a NULL reads as the pseudo-null of its kind.
#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetRows.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class CDaoDatabase;
class CDaoRecordset;

class CDaoFieldExchange {
public:
    enum Operation { BindFieldToColumn = 1, Fixup = 2 };
    int m_nOperation = BindFieldToColumn;
    CDaoRecordset* m_prs = nullptr;
    int m_nField = 0; // running field number within one exchange
};

// Binds (first exchange) and reads (every fetch) the named result column;
// names compare without regard to case. A name that is no result column
// throws 3265; a text that is no number bound as a number throws 3421.
void DFX_Long(CDaoFieldExchange* pFX, const QString& name, int& value);
void DFX_Double(CDaoFieldExchange* pFX, const QString& name, double& value);
void DFX_Text(CDaoFieldExchange* pFX, const QString& name, QString& value, int nPreAllocSize = 255);

// A fetched value as a bound field of each kind reads it: a NULL gives the
// pseudo-null ("" for a text), a text that is no number bound as a number
// 3421, a number beyond a long 3349.
int DaoLongOf(const QVariant& value);
double DaoDoubleOf(const QVariant& value);
QString DaoTextOf(const QVariant& value);

class CDaoRecordset {
public:
    explicit CDaoRecordset(CDaoDatabase* db = nullptr);
    virtual ~CDaoRecordset(); // closes an open recordset
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    virtual QString GetDefaultDBName();
    virtual QString GetDefaultSQL();
    virtual void DoFieldExchange(CDaoFieldExchange* pFX);

    // Runs the query (all rows are read at once) and moves to the first row.
    // An action statement throws 3219.
    void Open(int nOpenType = -1, const QString& sql = {}, int nOptions = 0);
    void Open(int nOpenType, const QString& sql, int nOptions, const JetParams& params);
    void Close();
    bool IsOpen() const { return m_open; }
    bool IsEOF() const;
    bool IsBOF() const;
    // Moving past the end, or on an empty set, throws 3021.
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    // The rows visited so far: the total once MoveLast has run.
    int GetRecordCount() const { return m_visited; }

    int GetFieldCount() const { return m_columns; }
    QString GetFieldName(int index) const;
    // Unbound access to the current row; a null QVariant for NULL.
    QVariant GetFieldValue(int index) const;
    QVariant GetFieldValue(const QString& name) const;

    CDaoDatabase* m_pDatabase;
    int m_nFields = 0;
    int m_nDefaultType = dbOpenDynaset;

private:
    friend void DFX_Long(CDaoFieldExchange*, const QString&, int&);
    friend void DFX_Double(CDaoFieldExchange*, const QString&, double&);
    friend void DFX_Text(CDaoFieldExchange*, const QString&, QString&, int);

    int ColumnOf(CDaoFieldExchange* pFX, const QString& name);
    // The rows and, in cell, the current row's cell of the named column for
    // a fetch; null while the exchange binds.
    const JetRows* BoundCell(CDaoFieldExchange* pFX, const QString& name, size_t& cell);
    // The current row's cell of the column.
    size_t Cell(int column) const;
    void Fetch();
    void Require() const;

    bool m_open = false;
    JetRows m_set;
    int m_columns = 0;
    int m_rows = 0;
    int m_pos = -1;
    int m_visited = 0;
    std::vector<int> m_bound;
};
