// The report module's formula functions.
#include "report/CBbDataType.h"

#include "core/CFileTool.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/PathHelpers.h"
#include "core/TextHelpers.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "report/ReportTables.h"
#include "shell/CCaculateChild.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

// Codes handed to the calculator's SetErrorCode when a function fails. -201 arises when sum() or
// count() names no report while no default report is in use, and -203 when get() is given a list
// of several reports.
constexpr int kTypeMismatch = -14;
constexpr int kBadArea = -200;
constexpr int kNoDefaultReport = -201;
constexpr int kTwoReports = -203;

QString TrimFormulaText(const QString& text)
{
    // Blanks, tabs and line breaks around an evaluated reference.
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (start < end && blank(text.at(start))) {
        ++start;
    }
    // The bound is start, not 0, so text made only of blanks ends with start equal to end and
    // yields an empty string.
    while (end > start && blank(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

bool IsPathSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// The last level of a reference: the part after its last separator.
QString LastLevel(const QString& reference)
{
    const QString parent = GetParentDir(reference);
    if (!parent.isEmpty()) {
        // The added 1 steps over the separator, which the parent's text leaves out: for "C:\a\12"
        // the parent has 4 characters, so the text from position 5, "12", is returned.
        return reference.mid(parent.size() + 1);
    }
    return !reference.isEmpty() && IsPathSeparator(reference.front()) ? reference.mid(1) : reference;
}

// The sum of the numbers (or the count of the cells) of an area of a
// report. The condition is an expression of the formula itself (the third
// argument of sum() and count()), evaluated by the calculator for each cell
// with the cell as the group's place; it never reaches a statement. False
// with the calculator's error code when it fails.
bool SumArea(CCaculateChild& calc, const QString& report, int firstColumn, int firstRow, int lastColumn, int lastRow,
             const QString& condition, bool sum, double& value)
{
    value = 0;
    QString reference = report;
    // A blank reference means the default report, but only while one is in use; otherwise the area
    // fails before any report is selected.
    if (!CCaculate::IsNonBlank(reference)) {
        if (!calc.m_defaultReport.m_inUse) {
            calc.SetErrorCode(kNoDefaultReport);
            return false;
        }
        reference = calc.m_defaultReport.m_path;
    }
    // A missing condition and the plain text "1" both take every cell, which saves a child
    // evaluation for each cell.
    const bool everyCell = !CCaculate::IsNonBlank(condition) || condition == u"1";
    if (!calc.SelectReport(reference)) {
        return false;
    }
    // Shared, not copied: the condition's children read their own copy.
    const OpenedReportCache area = calc.m_currentReport;
    // The corners may come in either order, and the area is cut to the report's size. With 3
    // columns, an area from column 9 to column 1 becomes 1 to 2. An area wholly outside leaves the
    // first bound above the last, so the loops do not run and the value stays 0.
    const int left = std::max(0, std::min(firstColumn, lastColumn));
    const int right = std::min(area.m_columns - 1, std::max(firstColumn, lastColumn));
    const int top = std::max(0, std::min(firstRow, lastRow));
    const int bottom = std::min(area.m_rows - 1, std::max(firstRow, lastRow));
    // Cells of such a report go through ShownCellText before they are read as numbers. That call
    // changes its argument, so the loop gives it a copy and the shared cell list stays as it is.
    const bool shownPart = GetFileExt(area.m_path) == QLatin1String("QRL");
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            // Set before the condition is evaluated, because vert() and horz() inside it answer
            // from these two members.
            calc.m_groupColumn = column;
            calc.m_groupRow = row;
            if (!everyCell) {
                QString answer;
                int answerType = 0;
                if (!calc.EvaluateInChild(condition, answer, &answerType, false, false)) {
                    return false;
                }
                // The condition must give a number. One cell with another kind of answer fails the
                // whole area, not just that cell.
                if (answerType != CCaculate::TypeNumber) {
                    calc.SetErrorCode(kTypeMismatch);
                    return false;
                }
                if (CCaculate::ReadInt(answer) == 0) {
                    continue;
                }
            }
            // count() adds 1 for each cell that passed, whatever it holds, empty cells included: 2
            // columns by 3 rows without a condition give 6.
            if (!sum) {
                value += 1;
                continue;
            }
            // Cells lie row after row, so in a report of 5 columns, row 2 and column 1 are at
            // index 11. The row is widened before the multiplication so that a large report cannot
            // overflow an int.
            const QString& stored = area.m_cells.at(qsizetype(row) * area.m_columns + column);
            if (shownPart) {
                QString text = stored;
                area.ShownCellText(text);
                value += CCaculate::ReadDouble(text);
            } else {
                value += CCaculate::ReadDouble(stored);
            }
        }
    }
    return true;
}

// Serves a single formula call: Call picks the function by name, and the private methods evaluate
// the arguments through the calculator's child and fill result and type. The calculator and the
// year database are borrowed, not owned, so an object must not outlive the call that made it. The
// year pointer may be null, and methods that use it check for that and for a closed database.
class ReportFunctions {
public:
    // year: the session's year file, as the module hands it.
    ReportFunctions(CCaculateChild& calc, CDaoDatabase* year)
        : m_calc(calc)
        , m_year(year)
    {
    }

    // 0: not one of the module's names; 1: done; -1: failed.
    int Call(const QString& name, const QString& args, QString& result, int& type)
    {
        bool ok = false;
        if (name == u"dir" || name == u"dirt" || name == u"dirn") {
            ok = Dir(name, args, result, type);
        } else if (name == u"bbxh") {
            ok = Bbxh(args, result, type);
        } else if (name == u"bbna") {
            // With two or more arguments the name is reported as not belonging to the module, the
            // same answer as for an unknown name, instead of as a failure.
            if (CCaculate::CountArgs(args) > 1) {
                return 0;
            }
            ok = Bbna(args, result, type);
        } else if (name == u"row" || name == u"col" || name == u"vert" || name == u"horz") {
            ok = Position(name, args, result, type);
        } else if (name == u"char") {
            ok = Char(args, result, type);
        } else if (name == u"get") {
            ok = Get(args, result, type);
        } else if (name == u"sum" || name == u"count") {
            ok = SumOrCount(name == u"sum", args, result, type);
        } else if (name == u"page" || name == u"totalpage") {
            ok = m_calc.CheckArgCount(args, 0);
            // The result is one control character typed as text, not a page number that a formula
            // could calculate with.
            result = QString(QChar(name == u"page" ? 0x14 : 0x15));
            type = CCaculate::TypeText;
        } else {
            return 0;
        }
        return ok ? 1 : -1;
    }

private:
    // A whole number from an optional argument: 0 when absent or blank; a
    // result that is no number fails with -14.
    bool IntArgument(const QString& args, int index, int& value)
    {
        // Set first, so that an absent argument succeeds with 0: dir() works like dir(0).
        value = 0;
        const QString text = CCaculate::GetArgText(args, index);
        if (!CCaculate::IsNonBlank(text)) {
            return true;
        }
        QString result;
        int type = 0;
        if (!m_calc.EvaluateInChild(text, result, &type, false, false)) {
            return false;
        }
        if (type != CCaculate::TypeNumber) {
            m_calc.SetErrorCode(kTypeMismatch);
            return false;
        }
        value = CCaculate::ReadInt(result);
        return true;
    }

    // The default report's reference, or the evaluated argument's text.
    bool ReferenceArgument(const QString& args, int index, QString& reference)
    {
        const QString text = CCaculate::GetArgText(args, index);
        if (!CCaculate::IsNonBlank(text)) {
            reference = m_calc.m_defaultReport.m_path;
            return true;
        }
        // The type is not asked for, so an argument that evaluates to a number is accepted as its
        // text.
        return m_calc.EvaluateInChild(text, reference, nullptr, false, false);
    }

    bool DirText(const QString& args, QString& result)
    {
        int levels = 0;
        if (!IntArgument(args, 0, levels) || !ReferenceArgument(args, 1, result)) {
            return false;
        }
        // Each pass drops the last level, so one level up from "C:\a\12" is "C:\a". Zero or a
        // negative number leaves the reference whole.
        for (int i = 0; i < levels; ++i) {
            result = GetParentDir(result);
        }
        return true;
    }

    // The three names share the path from DirText: dir gives all of it, dirt its last level as
    // text, dirn that level as a number. More than two arguments fail with -12.
    bool Dir(const QString& name, const QString& args, QString& result, int& type)
    {
        if (CCaculate::CountArgs(args) >= 3) {
            m_calc.SetErrorCode(-12);
            return false;
        }
        if (!DirText(args, result)) {
            return false;
        }
        type = CCaculate::TypeText;
        if (name == u"dir") {
            return true;
        }
        result = LastLevel(result);
        if (name == u"dirn") {
            // dirn promises a number, so a last level such as "12a" fails with the type mismatch
            // code, while "12" passes.
            if (!IsAllDigits(result)) {
                m_calc.SetErrorCode(kTypeMismatch);
                return false;
            }
            type = CCaculate::TypeNumber;
        }
        return true;
    }

    // Picks one level, counted from 0, out of the default report's path. For a year file
    // "D:\y.dat" and the path "D:\y.dat\12\3", level 0 is "12" and level 1 is "3".
    bool Bbxh(const QString& args, QString& result, int& type)
    {
        if (CCaculate::CountArgs(args) >= 2) {
            m_calc.SetErrorCode(-12);
            return false;
        }
        int level = 0;
        if (!IntArgument(args, 0, level)) {
            return false;
        }
        QString rest = m_calc.m_defaultReport.m_path;
        CDaoDatabase* year = m_year;
        const QString file = year && year->IsOpen() ? year->GetName() : QString();
        // Only a path inside the open year file loses its file part. Without an open year file, or
        // for a report kept elsewhere, the levels are counted from the start of the full path.
        if (!file.isEmpty() && rest.startsWith(file)) {
            rest = rest.mid(file.size());
            if (!rest.isEmpty() && IsPathSeparator(rest.front())) {
                rest.remove(0, 1);
            }
        }
        result = level < 0 ? QString() : GetField(rest, level, QLatin1Char('\\'));
        type = CCaculate::TypeEmpty;
        return true;
    }

    // Looks up a report's name in the catalogue of the session's year file. Without an argument it
    // takes the parent of the default report, so for a sub-table "12\3" the name of report 12 is
    // sought.
    bool Bbna(const QString& args, QString& result, int& type)
    {
        QString reference;
        if (CCaculate::IsNonBlank(args)) {
            if (!m_calc.EvaluateInChild(args, reference, nullptr, false, false)) {
                return false;
            }
        } else {
            reference = GetParentDir(m_calc.m_defaultReport.m_path);
        }
        QString file;
        QString rel;
        int number = 0;
        // Splits the reference into file, report number and sub-table path; number and path become
        // the key of the catalogue query below.
        if (CFileTool().ParseReportPath(reference, file, number, rel) != 1) {
            return false;
        }
        CDaoDatabase* year = m_year;
        if (!year || !year->IsOpen()) {
            m_calc.SetErrorCode(-206);
            return false;
        }
        // Sub-table levels are stored joined by backslashes; the part comes
        // from a formula, so it reaches the statement bound.
        rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const Condition entry = SubTableRows(number, rel);
        try {
            // Count and Max without grouping return one row even when no entry matches, so an
            // unknown report gives an empty name instead of an error.
            result = SelectText(year, QStringLiteral("Select iif(Count(*)>0,Max(sNa),'') From ") +
                                          ReportTable(kReportCatalogue).Name() + QLatin1Char(' ') + entry.BoundWhere(),
                                entry.Params());
        } catch (const CDaoException&) {
            // A database failure becomes an error code here, so this exception does not pass
            // through the calculator.
            m_calc.SetErrorCode(-214);
            return false;
        }
        type = CCaculate::TypeText;
        return true;
    }

    // row and col tell the place of the default report's cell, vert and horz the place of the
    // group cell, which SumArea moves while it walks an area.
    bool Position(const QString& name, const QString& args, QString& result, int& type)
    {
        if (!m_calc.CheckArgCount(args, 0)) {
            return false;
        }
        int value = 0;
        if (name == u"row") {
            value = m_calc.m_defaultReport.m_cellRow;
        } else if (name == u"col") {
            value = m_calc.m_defaultReport.m_cellColumn;
        } else if (name == u"vert") {
            value = m_calc.m_groupRow;
        } else {
            value = m_calc.m_groupColumn;
        }
        // Places are held from 0 but shown from 1, so the first row answers 1.
        result = QString::number(value + 1);
        type = CCaculate::TypeNumber;
        return true;
    }

    bool Char(const QString& args, QString& result, int& type)
    {
        if (!m_calc.CheckArgCount(args, 1)) {
            return false;
        }
        QString text;
        int argType = 0;
        if (!m_calc.EvaluateInChild(args, text, &argType, false, false)) {
            return false;
        }
        if (argType != CCaculate::TypeNumber) {
            m_calc.SetErrorCode(kTypeMismatch);
            return false;
        }
        // The argument counts from 1 and the helper from 0, so char(col()) gives the letters of
        // the column the formula's cell stands in.
        result = ColumnIndexToLetters(CCaculate::ReadInt(text) - 1);
        type = CCaculate::TypeText;
        return true;
    }

    // An evaluated, trimmed area of a cell list's field.
    bool AreaField(const QString& field, int& c1, int& r1, int& c2, int& r2)
    {
        // The field is a formula itself, so an area can be put together from other functions; only
        // its evaluated text, trimmed, is parsed into corners.
        QString text;
        if (!m_calc.EvaluateInChild(field, text, nullptr, false, false)) {
            return false;
        }
        return m_calc.ParseCellArea(TrimFormulaText(text), c1, r1, c2, r2);
    }

    // Reads exactly one cell of one report. Lists are refused on the argument's text before
    // anything is evaluated, and an area of several cells after its corners are known.
    bool Get(const QString& args, QString& result, int& type)
    {
        if (!m_calc.CheckArgRange(args, 1, 2)) {
            return false;
        }
        const QString cellText = CCaculate::GetArgText(args, 0);
        if (CountFields(cellText, QLatin1Char(';'), QLatin1Char('"')) != 1) {
            m_calc.SetErrorCode(kBadArea);
            return false;
        }
        int c1 = 0;
        int r1 = 0;
        int c2 = 0;
        int r2 = 0;
        if (!AreaField(cellText, c1, r1, c2, r2)) {
            return false;
        }
        if (c1 != c2 || r1 != r2) {
            m_calc.SetErrorCode(kBadArea);
            return false;
        }
        // A blank argument passes this check and then stands for the default report in
        // ReferenceArgument.
        if (CountFields(CCaculate::GetArgText(args, 1), QLatin1Char(';'), QLatin1Char('"')) > 1) {
            m_calc.SetErrorCode(kTwoReports);
            return false;
        }
        QString reference;
        if (!ReferenceArgument(args, 1, reference) || !m_calc.SelectReport(TrimFormulaText(reference))) {
            return false;
        }
        // A reference is enough here, as nothing is evaluated between selecting the report and
        // reading the cell; SumArea keeps its own cache object because conditions run during its
        // loop.
        const OpenedReportCache& report = m_calc.m_currentReport;
        // Corners count from 0, so in a report of 10 rows a row index of 10 is already outside.
        if (c1 >= report.m_columns || r1 >= report.m_rows) {
            return false;
        }
        const QString text = report.CellText(c1, r1);
        // The cell's content decides the result's type: text is returned unchanged, a number is
        // rewritten in plain form.
        if (!IsNumber(text)) {
            result = text;
            type = CCaculate::TypeText;
            return true;
        }
        result = FormatNumberPlain(CCaculate::ReadDouble(text));
        type = CCaculate::TypeNumber;
        return true;
    }

    // Combines each listed report with each listed area and adds up the parts: two reports and two
    // areas make four SumArea calls. Areas that overlap count their common cells twice. The first
    // failure ends the call without a result.
    bool SumOrCount(bool sum, const QString& args, QString& result, int& type)
    {
        if (!m_calc.CheckArgRange(args, 1, 3)) {
            return false;
        }
        const QString areas = CCaculate::GetArgText(args, 0);
        const QString reports = CCaculate::GetArgText(args, 1);
        const QString condition = CCaculate::GetArgText(args, 2);
        const int areaCount = CountFields(areas, QLatin1Char(';'), QLatin1Char('"'));
        const int reportCount = CountFields(reports, QLatin1Char(';'), QLatin1Char('"'));
        double total = 0;
        for (int r = 0; r < reportCount; ++r) {
            const QString field = GetField(reports, r, QLatin1Char(';'), QLatin1Char('"'));
            QString report;
            // A blank field is not evaluated; report stays empty, which SumArea takes as the
            // default report.
            if (CCaculate::IsNonBlank(field) && !m_calc.EvaluateInChild(field, report, nullptr, false, false)) {
                return false;
            }
            report = TrimFormulaText(report);
            for (int a = 0; a < areaCount; ++a) {
                int c1 = 0;
                int r1 = 0;
                int c2 = 0;
                int r2 = 0;
                double part = 0;
                // The order matters: AreaField fills the corners that SumArea uses, and a failed
                // parse keeps SumArea from running.
                if (!AreaField(GetField(areas, a, QLatin1Char(';'), QLatin1Char('"')), c1, r1, c2, r2)
                    || !SumArea(m_calc, report, c1, r1, c2, r2, condition, sum, part)) {
                    return false;
                }
                total += part;
            }
        }
        // The format writes six decimals for count() too, so 3 cells give "3.000000".
        result = QString::asprintf("%lf", total);
        type = CCaculate::TypeNumber;
        return true;
    }

    CCaculateChild& m_calc;
    CDaoDatabase* m_year = nullptr;
};

} // namespace

int CBbDataType::CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                                     int* type)
{
    // These functions need the default report, group cell and report cache of CCaculateChild. Any
    // other calculator gets 0, as for an unknown name.
    auto* calc = dynamic_cast<CCaculateChild*>(calculator);
    if (!calc || !result || !type) {
        return 0;
    }
    // The year database is asked for at each call and not kept, since a login can change it.
    return ReportFunctions(*calc, YearDatabase()).Call(name, arguments, *result, *type);
}

