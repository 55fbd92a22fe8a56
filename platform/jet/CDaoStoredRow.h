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

#include <cmath>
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
    // refuses throws CDaoException (3163, 3349, 3464, 3314) and drops the row;
    // a number no column takes (an infinity, not a number) is 3349.
    // A value its column holds as it comes (a whole number in a long, a
    // double in a double, a checked text) is taken here, the rest in Convert.
    void AddNull();
    void AddInt(qint64 value)
    {
        if (m_column < ColumnCount() && m_columns[size_t(m_column)].kind == Column::Long && value >= -2147483648LL &&
            value <= 2147483647LL) {
            Value& v = m_values[size_t(m_column++)];
            v.kind = Value::Int;
            v.i = value;
            return;
        }
        ConvertInt(value);
    }
    void AddReal(double value)
    {
        if (m_column < ColumnCount() && m_columns[size_t(m_column)].kind == Column::Double && std::isfinite(value)) {
            Value& v = m_values[size_t(m_column++)];
            v.kind = Value::Real;
            v.d = value;
            return;
        }
        ConvertReal(value);
    }
    void AddUtf8(QByteArrayView text)
    {
        if (m_checks == AlreadyChecked && m_column < ColumnCount() && m_columns[size_t(m_column)].kind >= Column::Text) {
            // Stored as when it was checked: a fixed-width text without its trailing blanks.
            if (m_columns[size_t(m_column)].kind == Column::FixedText) {
                while (!text.isEmpty() && text.back() == ' ') {
                    text.chop(1);
                }
            }
            Value& v = m_values[size_t(m_column++)];
            v.kind = Value::Text;
            v.text = text;
            return;
        }
        ConvertUtf8(text);
    }
    // Passes over the next column when it stores values as the other row's
    // column does (kind, width, NOT NULL): the value that one took, this one
    // takes unchanged, and the caller holds it. False leaves the column next.
    bool SkipStoredAs(const CDaoStoredRow& other, int otherColumn)
    {
        const size_t o = size_t(otherColumn);
        if (m_column < ColumnCount() && o < other.m_columns.size() && m_columns[size_t(m_column)] == other.m_columns[o]) {
            ++m_column;
            return true;
        }
        return false;
    }
    // Ends the row (3061 while it lacks values); its values stay readable
    // until the next row's first value.
    void EndRow()
    {
        if (m_column != ColumnCount()) {
            Unfinished();
        }
        m_column = 0;
    }

    int ColumnCount() const { return int(m_columns.size()); }
    // The column the next value goes to.
    int NextColumn() const { return m_column; }
    // The table's name as the database spells it.
    const QString& Table() const { return m_table; }
    // The columns as the table spells them.
    const QStringList& Columns() const { return m_names; }
    const Value& At(int column) const { return m_values[size_t(column)]; }

private:
    // How a column stores values: its type, width and NOT NULL, and the
    // kind of value it takes as it comes.
    struct Column {
        enum Kind : char { Other, Long, Double, Text, FixedText };
        Kind kind = Other;
        bool required = false;
        short type = 0;
        int size = 0;
        bool operator==(const Column&) const = default;
    };

    Value& Next();
    void ConvertInt(qint64 value);
    void ConvertReal(double value);
    void ConvertUtf8(QByteArrayView text);
    [[noreturn]] void Unfinished();
    void Keep(int column, const JetValue& stored);

    QString m_table;
    std::vector<Column> m_columns;
    QStringList m_names;
    std::vector<Value> m_values;
    std::vector<QByteArray> m_owned; // texts the column changed
    int m_column = 0;
    Checks m_checks = Checked;
};
