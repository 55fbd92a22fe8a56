// Number columns and the formula texts of calculated columns.
#include "forms/CLxDoc.h"

#include "core/NumberFormat.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CCaculateChild.h"
#include "ui/UserMessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

// Matches on the prefix, so a type with a suffix such as "NUMBER(10,2)" counts as a number; a type
// missing from the lists arrives as an empty string and counts as text.
bool IsNumberType(const QString& type)
{
    return type.startsWith(QLatin1String("NUMBER"));
}

// The value of a column variable: a number without separators, a text in
// double quotes as it stands.
QString VariableValue(bool number, const QString& cell)
{
    return number ? CLxDoc::StripSeparators(cell) : QLatin1Char('"') + cell + QLatin1Char('"');
}

} // namespace

// Rewrites each column range as a bracketed sum: "#c2:4+1" has from 2 and to 4 and becomes
// "(#c2+#c3+#c4)+1". The loop takes the first colon left in the text; each pass removes one colon,
// so it ends.
QString CLxDoc::ExpandColumnRanges(const QString& expression)
{
    QString text = expression;
    for (qsizetype colon = text.indexOf(QLatin1Char(':')); colon >= 0; colon = text.indexOf(QLatin1Char(':'))) {
        const QString before = text.left(colon);
        const QString after = text.mid(colon + 1);
        const qsizetype hash = before.lastIndexOf(QLatin1Char('#'));
        // The colon must follow a column reference whose "#c" is the last one before it. The first
        // colon that fails this ends the whole expansion, so it and the colons behind it stay in
        // the text.
        if (before.size() < 3 || hash < 0 || before.lastIndexOf(QLatin1Char('c')) != hash + 1 || after.isEmpty()) {
            break;
        }
        const int from = CCaculate::ReadInt(before.mid(hash + 2));
        qsizetype digits = 0;
        // isDigit also accepts digits of other scripts, so the bound below 0x80 keeps the run to
        // ASCII digits.
        while (digits < after.size() && after.at(digits).isDigit() && after.at(digits).unicode() < 0x80) {
            ++digits;
        }
        const int to = digits > 0 ? CCaculate::ReadInt(after.left(digits)) : 0;
        QString out = before.left(hash) + QStringLiteral("(#c");
        // Writes the columns below the end; the end column follows from the original digits. With
        // from equal to to the loop adds nothing, so "#c3:3" gives "(#c3)".
        for (int i = from; i < to; ++i) {
            out += QString::number(i) + QStringLiteral("+#c");
        }
        out += after.left(digits) + QLatin1Char(')') + after.mid(digits);
        text = out;
    }
    return text;
}

void CLxDoc::FormatNumberColumns()
{
    FormatNumberCells(false);
}

// Rewrites the cells in place, multiplied by their column's power of ten, so a second run over the
// same rows would scale them again wherever the scale is not 0. Cells are found by display
// position i, while type, scale and decimals are looked up by the definition's column c.
void CLxDoc::FormatNumberCells(bool skipEmpty)
{
    for (int i = 0; i < m_shownMap.size(); ++i) {
        const int c = m_shownMap[i];
        if (!m_types.value(c).startsWith(QLatin1String("NUMBER"))) {
            continue;
        }
        // A cell of 12 in a column with scale 3 goes on to formatting as 12000; a column without
        // an entry has scale 0 and keeps its value, since the factor is 1.
        const double scale = std::pow(10.0, m_scales.value(c));
        const int decimals = m_mostDecimals.value(c);
        for (QStringList& row : m_rows) {
            if (i >= row.size() || (skipEmpty && row[i].isEmpty())) {
                continue;
            }
            const double value = ColumnFormula::ReadNumber(StripSeparators(row[i])) * scale;
            row[i] = StripSeparators(FormatNumber(value, 0, 0, decimals, true));
        }
    }
}

// Fills two parallel lists, the calculated columns that are shown and their expressions, and
// readies calc for the rows. The column numbers are display positions counted from 1, as in "#c1".
// After false the lists may be partly filled and must not be used.
bool CLxDoc::PrepareFormulaColumns(CCaculateChild& calc, QList<int>& columns, QStringList& expressions)
{
    for (int i = 0; i < m_shownMap.size(); ++i) {
        const int c = m_shownMap[i];
        if (m_kinds.value(c) == 2) {
            columns.append(i + 1);
            expressions.append(m_formulas.value(c));
        }
    }
    if (columns.isEmpty() || m_rows.isEmpty()) {
        return false;
    }

    QList<int> order;
    for (QString& expression : expressions) {
        int number = 0;
        // One bad expression gives up the calculation of all columns, after naming it to the user.
        if (!PrepareColumnExpression(calc, expression, number)) {
            fw::AfxMessageBox(QStringLiteral("栏公式：“") + expression + QStringLiteral("”出错！"), fw::MB_OK);
            return false;
        }
        order.append(number);
    }

    // Lower numbers first; equal numbers keep their display order.
    QList<int> sequence(columns.size());
    for (int i = 0; i < sequence.size(); ++i) {
        sequence[i] = i;
    }
    // Sorts indexes rather than the lists, so columns and expressions can be rearranged alike:
    // numbers 2, 1, 1 for columns 3, 5, 6 give the sequence 1, 2, 0 and the columns 5, 6, 3.
    std::stable_sort(sequence.begin(), sequence.end(), [&order](int a, int b) { return order[a] < order[b]; });
    QList<int> sortedColumns;
    QStringList sortedExpressions;
    for (int i : sequence) {
        sortedColumns.append(columns[i]);
        sortedExpressions.append(expressions[i]);
    }
    columns = sortedColumns;
    expressions = sortedExpressions;

    QList<bool> numbers;
    for (int c : m_shownMap) {
        numbers.append(IsNumberType(m_types.value(c)));
    }
    PutColumnVariables(calc, numbers);
    if (m_pDatabase && m_pDatabase->IsOpen()) {
        calc.SelectDataFile(m_pDatabase->GetName());
    }
    // Formula functions may need the default report; the columns do not.
    calc.PrepareDefaultReport();
    // Clears whatever code the steps above left, so that the rows start without an error.
    calc.SetErrorCode(0);
    return true;
}

bool CLxDoc::PrepareColumnExpression(CCaculate& calc, QString& expression, int& order)
{
    // Comments go first, because a colon inside one would otherwise reach the range expansion and
    // could stop it before a real range.
    if (!calc.StripLineComments(expression) || !calc.StripBlockComments(expression, 0) ||
        !calc.StripBlockComments(expression, 1)) {
        return false;
    }
    order = CCaculate::ParseLineNumber(expression);
    expression = ExpandColumnRanges(expression);
    return true;
}

// Column n lands at index n - 1 of the set, which is the position the row code passes to
// SetExpression. The variables calc already had move up behind the columns, so an index taken
// before this call no longer fits.
void CLxDoc::PutColumnVariables(CCaculateChild& calc, const QList<bool>& numberColumns)
{
    // The column variables come first in the set, in display order, so that
    // a row fills them by position.
    VarSet variables;
    for (int i = 0; i < numberColumns.size(); ++i) {
        variables.Add(VarItem(QStringLiteral("#c%1").arg(i + 1), QString(),
                              numberColumns[i] ? CCaculate::TypeNumber : CCaculate::TypeText, QString()));
    }
    for (int i = 0; i < calc.m_varSet.GetSize(); ++i) {
        variables.Add(calc.m_varSet.GetAt(i));
    }
    // The set is built anew, so its two counters have to be carried over by hand before it
    // replaces the old one.
    variables.nSoft = calc.m_varSet.nSoft;
    variables.nNo = calc.m_varSet.nNo;
    calc.m_varSet = variables;
}

// Collects the types and formulas of all columns, hidden ones too, because the substitution works
// on the full lists. An index outside the list gives an empty string.
QString CLxDoc::ColumnFormulaOf(const QList<FormColumn>& columns, int index)
{
    QStringList types;
    QStringList formulas;
    for (const FormColumn& column : columns) {
        const FormColumnSpec spec = column.ParseSpec();
        types.append(spec.type);
        formulas.append(spec.formula);
    }
    SubstituteColumnReferences(types, formulas);
    return formulas.value(index);
}

// Refuses only a failed evaluation whose error code counts as a formula fault; a failure for
// another reason is accepted. The message is written only on refusal.
bool CLxDoc::AcceptsEvaluation(const CCaculate& calc, bool evaluated, QString& message)
{
    if (evaluated || !CCaculate::IsFormulaFault(calc.GetErrorCode())) {
        return true;
    }
    int code = 0;
    int position = 0;
    calc.GetErrorText(code, message, position);
    return false;
}

// Columns that are not calculated, blank formulas and an index out of range have nothing to check
// and are accepted. The rest are prepared by the same steps as for real rows, then tried on a
// blank row.
bool CLxDoc::CheckColumnFormula(const QList<FormColumn>& columns, int index, QString& message)
{
    if (index < 0 || index >= columns.size() || columns[index].ParseSpec().kind != FormColumnSpec::Calculated) {
        return true;
    }
    QString expression = ColumnFormulaOf(columns, index);
    if (!CCaculate::IsNonBlank(expression)) {
        return true;
    }
    CCaculate strip;
    int order = 0;
    if (!PrepareColumnExpression(strip, expression, order)) {
        return AcceptsEvaluation(strip, false, message);
    }
    return AcceptsColumnExpression(columns, expression, message);
}

bool CLxDoc::AcceptsColumnExpression(const QList<FormColumn>& columns, const QString& expression, QString& message)
{
    // Every shown column empty: what a blank row gives.
    QList<bool> numbers;
    for (const FormColumn& column : columns) {
        // Hidden columns get no variable, so "#c" numbers count shown columns here as they do in
        // the rows.
        if (column.IsShown()) {
            numbers.append(IsNumberType(column.ParseSpec().type));
        }
    }
    CCaculateChild calc;
    PutColumnVariables(calc, numbers);
    for (int v = 0; v < numbers.size(); ++v) {
        calc.m_varSet.SetExpression(v, VariableValue(numbers[v], QString()));
    }
    return AcceptsEvaluatedFormula(calc, expression, message);
}

bool CLxDoc::AcceptsEvaluatedFormula(CCaculateChild& calc, const QString& formula, QString& message)
{
    if (m_pDatabase && m_pDatabase->IsOpen()) {
        calc.SelectDataFile(m_pDatabase->GetName());
    }
    // Reset right before evaluating, so the code judged afterwards comes from this formula and not
    // from selecting the data file.
    calc.SetErrorCode(0);
    QString result;
    int type = 0;
    const bool evaluated = calc.Evaluate(result, type, formula);
    return AcceptsEvaluation(calc, evaluated, message);
}

// Works through the columns in the given order and writes each result into the row at once, so
// later formulas can build on it: with cells 2 and 3, "#c1+#c2" in column 3 stores 5, and "#c3*2"
// in column 4 then gives 10.
void CLxDoc::CalculateRowFormulas(CCaculateChild& calc, const QList<int>& columns, const QStringList& expressions,
                                  QStringList& row)
{
    // Bounded by the variable set as well, so SetExpression is not called for a position the set
    // lacks.
    const int shown = std::min<int>(int(m_shownMap.size()), calc.m_varSet.GetSize());
    QList<bool> numbers(shown);
    for (int i = 0; i < shown; ++i) {
        numbers[i] = IsNumberType(m_types.value(m_shownMap[i]));
    }
    // The common shapes run on the row's numbers; the calculator takes the
    // rest, and every expression while a stop check may interrupt it. Its
    // column variables always hold the row's cells as they stand, the
    // results before them included.
    const bool direct = !calc.GetStopCheck();
    const std::vector<ColumnFormula>& compiled = m_columnFormulas.For(direct ? expressions : QStringList(), numbers);
    for (int k = 0; k < columns.size(); ++k) {
        const int i = columns[k] - 1;
        QString result;
        if (k >= int(compiled.size()) || !compiled[size_t(k)].Evaluate(row, result)) {
            // All variables are set again for each expression, since a result stored a moment ago
            // may have changed a cell. A row that is too short gives empty cells.
            for (int v = 0; v < shown; ++v) {
                calc.m_varSet.SetExpression(v, VariableValue(numbers[v], row.value(v)));
            }
            int type = 0;
            if (!calc.Evaluate(result, type, expressions.value(k))) {
                // A failed formula leaves its cell empty, not with its former content, and the
                // remaining columns are still calculated.
                result.clear();
            }
        }
        if (i < 0 || i >= row.size()) {
            continue;
        }
        row[i] = result;
    }
}

void CLxDoc::CalculateFormulaColumns()
{
    CCaculateChild calc;
    calc.SetNotice(ShowUserMessage);
    // Every row as one calculation: each file the formulas fetch from is
    // read once for all of them, and not held once the rows are done.
    const CCaculateChild::Calculation calculation(calc);
    QList<int> columns;
    QStringList expressions;
    if (!PrepareFormulaColumns(calc, columns, expressions)) {
        return;
    }
    for (QStringList& row : m_rows) {
        CalculateRowFormulas(calc, columns, expressions, row);
    }
}
