#pragma once
// One row's values as the named columns of a table would store them
// (widths, ranges, kinds, NOT NULL), without storing them: for rows checked
// now and written elsewhere later. CDaoBulkLoad takes its values from here.
//
//   CDaoStoredRow row(db, "bbInfo5", {"nNo", "sValue"});
//   row.AddInt(3); row.AddUtf8(text); row.EndRow();
//   for (int c = 0; c < row.ColumnCount(); ++c) use(row.Value(c));
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

class CDaoDatabase;
struct JetValue;

class CDaoStoredRow {
public:
    struct Value {
        enum Kind { Null, Int, Real, Text };
        Kind kind = Null;
        qint64 i = 0;
        double d = 0;
        // A text: the caller's bytes (valid as long as they are) or the row's own.
        QByteArrayView text;
    };

    // Checked: every value is checked as its column would check it.
    // AlreadyChecked: the values are ones a Checked row of the same columns
    // took before (the same rows read again from a file nobody else
    // writes): each is converted as then, without its widths and ranges
    // counted again.
    enum Checks { Checked, AlreadyChecked };

    // 3078 for a table and 3265 for a column the database lacks.
    CDaoStoredRow(CDaoDatabase* db, const QString& table, const QStringList& columns, Checks checks = Checked);

    // The next value of the row, one per column in order. A value its column
    // refuses throws CDaoException (3163, 3349, 3464, 3314) and drops the row.
    void AddNull();
    void AddInt(qint64 value);
    void AddReal(double value);
    void AddUtf8(QByteArrayView text);
    // Passes over the next column, whose value the caller holds itself.
    void Skip();
    // Ends the row (3061 while it lacks values); its values stay readable
    // until the next row's first value.
    void EndRow();

    int ColumnCount() const { return int(m_types.size()); }
    // The column the next value goes to.
    int NextColumn() const { return m_column; }
    // The table's name as the database spells it.
    const QString& Table() const { return m_table; }
    // The columns as the table spells them.
    const QStringList& Columns() const { return m_names; }
    const Value& At(int column) const { return m_values[size_t(column)]; }
    // Whether its column stores values as the other row's column does
    // (kind, width, NOT NULL): a value one took, the other takes unchanged.
    bool StoresAs(int column, const CDaoStoredRow& other, int otherColumn) const;

private:
    Value& Next();
    void Keep(int column, const JetValue& stored);

    QString m_table;
    std::vector<short> m_types;
    std::vector<int> m_sizes;
    std::vector<bool> m_required;
    QStringList m_names;
    std::vector<Value> m_values;
    std::vector<QByteArray> m_owned; // texts the column changed
    int m_column = 0;
    Checks m_checks = Checked;
};
