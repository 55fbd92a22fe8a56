#pragma once
// One column of a form's layout. Its spec text packs six fields
// separated by "/": caption, input type, alignment, sum mode and kind (two
// digits), a power-of-ten scale exponent and the formula (the rest of the
// text, slashes included).
#include <QString>

// The spec text of a column, its six fields read apart.
struct FormColumnSpec {
    enum Kind { Fixed = 0, Formula = 1, Calculated = 2 };
    enum SumMode { NoSum = 0, VerticalSum = 1, HorizontalCalc = 2 };

    QString caption;
    QString type = QStringLiteral("MDBSTRING"); // an input type: NUMBER…, STRING…, MDBSTRING
    QString alignment = QStringLiteral("LEFT"); // LEFT, MID or RIGHT
    int kind = Fixed;
    QString formula;
    int scale = 0;                              // shown value = stored value × 10^scale
    int sumMode = VerticalSum;

    bool IsNumber() const { return type.startsWith(QLatin1String("NUMBER")); }
    friend bool operator==(const FormColumnSpec&, const FormColumnSpec&) = default;
};

class FormColumn {
public:
    FormColumn() = default;
    FormColumn(int type, int fact, int less, int more, const QString& spec) { Set(type, fact, less, more, spec); }
    virtual ~FormColumn() = default;
    FormColumn(const FormColumn&) = default;
    FormColumn& operator=(const FormColumn&) = default;
    FormColumn(FormColumn&&) = default;
    FormColumn& operator=(FormColumn&&) = default;

    void Set(int type, int fact, int less, int more, const QString& spec);

    // The fields of the spec text; a field that is missing or empty
    // gives its default (no caption, "MDBSTRING", "LEFT", kind 0, scale 0,
    // sum mode 1), and the sum mode stays only for NUMBER types.
    FormColumnSpec ParseSpec() const;
    // Writes the spec text: an empty type becomes "STRING", an empty
    // alignment "LEFT", a kind outside 0-2 becomes 0, the sum mode 0 unless
    // the type is a NUMBER type. A column of kind 1 or 2 loses its id and
    // keeps only whether it is shown.
    void FormatSpec(const FormColumnSpec& spec);

    int ColumnId() const { return nType % 100; }
    bool IsShown() const { return nType >= 100; }
    int DisplayWidth() const { return nFact / 100; }
    int EditWidth() const { return nFact % 100; }

    bool operator==(const FormColumn& other) const;
    bool operator!=(const FormColumn& other) const { return !(*this == other); }

    int nType = 0;    // column id 0-99 (0: added by a user), + 100 when shown
    int nFact = 0;    // display width × 100 + edit width, in characters
    int nLess = 0;    // least decimals
    int nMore = 0;    // most decimals
    QString sFormula; // the spec text
};
