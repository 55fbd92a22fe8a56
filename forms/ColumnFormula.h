#pragma once
// A calculated column's expression read once into steps that a row's number
// cells run through directly, for the shapes forms are made of: number
// columns ("#cN"), number literals, + - * /, a sign and brackets. The
// result text is the calculator's to the character (its six-decimal
// rounding of each step, its zero as "", its refusal of a divisor below
// 1e-7 as an empty cell). Any other expression is not compiled, and a row
// whose cell is not a plain number (empty is one) is left to the calculator.
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class ColumnFormula {
public:
    // numberColumns[i] tells whether the column "#c(i+1)" is a number column;
    // the list has one entry per column variable of the calculator.
    ColumnFormula(const QString& expression, const QList<bool>& numberColumns);

    // Whether the expression has a shape the steps cover.
    bool IsCompiled() const { return m_compiled; }
    // The column's result for the row's cells (display order) into result;
    // FALSE when the row needs the calculator.
    bool Evaluate(const QStringList& row, QString& result) const;

    // A text read as CCaculate::ReadDouble reads it; a short plain number
    // (what cells and results mostly hold) without the C runtime's reader.
    static double ReadNumber(const QString& text);

private:
    struct Step {
        enum Kind { Literal, Column, Negate, Plus, Add, Subtract, Multiply, Divide } kind;
        int column = 0;       // 0-based, for Column
        double value = 0;     // for Literal
        QString text;         // for Literal: the text as written
    };
    class Reader;

    std::vector<Step> m_steps;
    bool m_compiled = false;
};

// The compiled expressions of a document's calculated columns, made again
// only when the expressions or the number columns change.
class ColumnFormulaSet {
public:
    const std::vector<ColumnFormula>& For(const QStringList& expressions, const QList<bool>& numberColumns);

private:
    QStringList m_expressions;
    QList<bool> m_numberColumns;
    std::vector<ColumnFormula> m_formulas;
    bool m_made = false;
};
