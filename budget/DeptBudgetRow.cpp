/*
 * Keeps the department budget rows of BmYs: loads them plain or summed, inserts and deletes them,
 * imports them from a data file, and sums them into indicator rows through fetch formulas. The
 * column declaration built by Table() gives the select list, the insert values and the mapping of
 * results to fields. A summed table needs its steps in order: load sorted by subject, insert empty
 * total lines, then add up into them. Loads use the called object as their read buffer, so its own
 * fields change. An import finishes its checks and questions before it replaces rows in one
 * transaction.
 */
#include "budget/DeptBudgetRow.h"

#include "budget/IndicatorRow.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileAmount.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordRows.h"
#include "core/RecordTable.h"
#include "core/ResultColumns.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "core/TextHelpers.h"
#include "fiscal/DimLevels.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/FormTables.h"

#include <QDir>

#include <cmath>

namespace {

// Figures up to this size count as zero when HasValues decides whether a row is worth storing.
constexpr double kZero = 1e-7;
// SysCsTab row of the last imported file.
// Units listed by name in the import's questions.
constexpr int kListedUnits = 15;

UserMessage StatementError(const QString& sql)
{
    return {QStringLiteral("执行下SQL语句出错！\n%1").arg(sql), fw::MB_OK | fw::MB_ICONERROR};
}

// The unit and every unit whose code begins with it; the code matches only
// itself, whatever it holds.
QString UnitPrefixCondition(const QString& unit)
{
    // Taken as finished SQL text because FetchFromDepartmentBudgets pastes it into its statement
    // and passes no bound values.
    return Condition::BeginsWith(QStringLiteral("DNO"), unit).Sql();
}

// The rows of a form of the template, of the unit and the units below it.
Condition FormRows(int templateNumber, int form, const QString& unit)
{
    // Shared by DeleteRows, LoadFormRows and LoadTable, so what is deleted for a unit is the same
    // set of rows that is loaded for it.
    return Condition::Equals(QStringLiteral("nFlag"), templateNumber) && Condition::Equals(QStringLiteral("nForm"), form) &&
           Condition::BeginsWith(QStringLiteral("DNO"), unit);
}

// The first amount of the data file that is no number or lies beyond the
// voucher bound, named by the file, the row (as the file holds them, from
// 1) and the value column; empty when every amount may be taken.
QString RefusedFileAmount(CDaoDatabase* file)
{
    QString sql = QStringLiteral("Select bd0");
    for (int i = 1; i < DeptBudgetRow::kValues; ++i) {
        sql += QStringLiteral(",bd%1").arg(i);
    }
    sql += QStringLiteral(" From BmYs");
    try {
        CDaoRowReader rows(file, sql);
        QList<int> values;
        for (int i = 0; i < DeptBudgetRow::kValues; ++i) {
            // Positions are looked up by name once, before the first row, and values[i] then
            // belongs to bd i in the loop below.
            values << ColumnOf(rows, QStringLiteral("bd%1").arg(i));
        }
        for (int row = 1; rows.MoveNext(); ++row) {
            for (int i = 0; i < DeptBudgetRow::kValues; ++i) {
                double amount = 0.0;
                QString why;
                if (!ReadFileAmount(rows, values[i], amount, &why)) {
                    return QStringLiteral("数据文件“%1”第%2行“数值%3”：%4\n不能导入数据！")
                        .arg(QDir::toNativeSeparators(file->GetName()))
                        .arg(row)
                        .arg(i)
                        .arg(why);
                }
            }
        }
    } catch (const CDaoException&) {
        // A file that cannot be read so is refused by its load.
    }
    return QString();
}

// Only the ASCII digits pass. QChar::isDigit also takes digits of other scripts, so
// ExpandFetchFormula must run this test before it relies on isDigit.
bool IsFormulaChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral(":;+-*/%()").contains(c);
}

} // namespace

DeptBudgetRow::DeptBudgetRow()
{
    Clear();
}

DeptBudgetRow::~DeptBudgetRow() = default;

void DeptBudgetRow::Clear()
{
    m_templateNumber = 0;
    m_form = 0;
    m_row = 0;
    m_unit.clear();
    // Both lists get their full length here. Other methods and the column setters index them
    // without a bounds check, so a row must keep 5 texts and 25 values.
    m_texts = QStringList(QList<QString>(kTexts));
    m_values = QList<double>(kValues, 0.0);
}

// Asked by both Insert and CheckAndImport, so a row of zeros is left out of BmYs on either path.
// One figure above the bound, negative or positive, is enough to keep the row.
bool DeptBudgetRow::HasValues() const
{
    return std::any_of(m_values.begin(), m_values.end(), [](double v) { return std::fabs(v) > kZero; });
}

// Builds the declaration on the first call and returns the same object afterwards. The text and
// value helpers capture the column number, so one pair of accessors serves each numbered column.
const RecordTable<DeptBudgetRow>& DeptBudgetRow::Table()
{
    using Table = RecordTable<DeptBudgetRow>;
    const auto text = [](int i) {
        return Table::Mapped<QString>(
            {QStringLiteral("bs%1").arg(i), ColumnType::Char, 80},
            [i](const DeptBudgetRow& r) { return r.m_texts.value(i); },
            [i](DeptBudgetRow& r, const QString& v) { r.m_texts[i] = v; });
    };
    const auto value = [](int i) {
        return Table::Mapped<double>(
            {QStringLiteral("bd%1").arg(i), ColumnType::Double}, [i](const DeptBudgetRow& r) { return r.m_values.value(i); },
            [i](DeptBudgetRow& r, double v) { r.m_values[i] = v; });
    };
    // The order of this list matters to the insert: InsertStatement takes the column names from it
    // and InsertValues the values. A new numbered column needs both an entry here and a higher
    // kTexts or kValues.
    static const Table table(
        QStringLiteral("BmYs"),
        {Table::Long(QStringLiteral("nFlag"), &DeptBudgetRow::m_templateNumber),
         Table::Long(QStringLiteral("nForm"), &DeptBudgetRow::m_form),
         Table::Char(QStringLiteral("DNO"), 16, &DeptBudgetRow::m_unit),
         Table::Long(QStringLiteral("nr"), &DeptBudgetRow::m_row),
         text(0), text(1), text(2), text(3), text(4),
         value(0), value(1), value(2), value(3), value(4), value(5), value(6), value(7), value(8), value(9),
         value(10), value(11), value(12), value(13), value(14), value(15), value(16), value(17), value(18),
         value(19), value(20), value(21), value(22), value(23), value(24)},
        {{QStringLiteral("BmYs"), {QStringLiteral("nFlag"), QStringLiteral("nForm"), QStringLiteral("DNO")}}});
    return table;
}

QString DeptBudgetRow::InsertStatement() const
{
    // Written as the program showed it when the engine refused a row.
    const int columns = int(Table()->Columns().size());
    // One placeholder per declared column: with 4 key columns, 5 texts and 25 figures that is 34,
    // written as 33 times "?," and a closing "?".
    return QStringLiteral("Insert Into BmYs(") + Table()->SelectList() + QStringLiteral(") Values(") +
           QStringLiteral("?,").repeated(columns - 1) + QStringLiteral("?)");
}

JetParams DeptBudgetRow::InsertValues() const
{
    return Table().Values(*this);
}

// A row without values returns true with the database untouched, so true does not prove that a row
// was written. The engine's exception ends here; callers who need a rollback must execute the
// statement themselves, as CheckAndImport does.
bool DeptBudgetRow::Insert(CDaoDatabase* db, UserMessage* told)
{
    if (!HasValues()) {
        return true;
    }
    const QString sql = InsertStatement();
    try {
        db->Execute(sql, dbFailOnError, InsertValues());
    } catch (const CDaoException&) {
        if (told) {
            *told = StatementError(sql);
        }
        return false;
    }
    return true;
}

void DeptBudgetRow::InsertRows(const DeptBudgetRowArray& rows, CDaoDatabase* db, QList<UserMessage>* told)
{
    // Copied because Insert is not const. No transaction is opened here, so rows stored before a
    // refused one are not undone by this method.
    for (DeptBudgetRow row : rows) {
        UserMessage refused;
        if (!row.Insert(db, &refused) && told) {
            told->append(refused);
        }
    }
}

void DeptBudgetRow::DeleteRows(int templateNumber, int form, const QString& unit, CDaoDatabase* db)
{
    Table().Delete(db, FormRows(templateNumber, form, unit));
}

int DeptBudgetRow::CountRows(int templateNumber, int form, const QString& unit, CDaoDatabase* db)
{
    Condition rows = Condition::Equals(QStringLiteral("nFlag"), templateNumber);
    // Form 0 is a form number like any other; only a negative form drops the restriction.
    if (form >= 0) {
        rows = rows && Condition::Equals(QStringLiteral("nForm"), form);
    }
    if (!unit.isEmpty()) {
        rows = rows && Condition::BeginsWith(QStringLiteral("DNO"), unit);
    }
    return Table()->Count(db, rows);
}

// Builds one Select for both kinds of load and reads it through this object, which afterwards
// holds the last row read. The count returned is that of the whole list, including rows the caller
// had in it before.
int DeptBudgetRow::LoadRows(bool summed, const Condition& condition, const SortOrder& order, DeptBudgetRowArray& rows,
                            CDaoDatabase* db, UserMessage* told)
{
    // The declared columns; summed, each figure's sum named after its column,
    // and the row number and unit left out (0 and "").
    QString sql = Table()->SelectList();
    QString groups;
    if (summed) {
        // Template and form are grouped as well, so figures of different forms never merge. The
        // unit is not, so the lines of several units with equal texts become one.
        QStringList columns{QStringLiteral("nFlag"), QStringLiteral("nForm")};
        for (int i = 0; i < kTexts; ++i) {
            columns << QStringLiteral("bs%1").arg(i);
        }
        groups = QStringLiteral(" Group By ") + columns.join(QLatin1Char(','));
        for (int i = 0; i < kValues; ++i) {
            columns << QStringLiteral("Sum(bd%1) As bd%1").arg(i);
        }
        sql = columns.join(QLatin1Char(','));
    }
    // Written out: a refused statement is shown as it ran.
    sql = QStringLiteral("Select ") + sql + QStringLiteral(" From BmYs ") + condition.Where() + groups +
          Table()->OrderBySql(order);
    // Collected apart from the caller's list, so an error halfway through the reading adds nothing
    // to it.
    DeptBudgetRowArray loaded;
    try {
        RecordRows<DeptBudgetRow> read(Table(), db, sql, {});
        while (read.Next(*this)) {
            loaded << *this;
        }
    } catch (const CDaoException&) {
        if (told) {
            *told = StatementError(sql);
        }
        return 0;
    }
    rows << loaded;
    return int(rows.size());
}

int DeptBudgetRow::LoadFormRows(int templateNumber, int form, const QString& unit, DeptBudgetRowArray& rows,
                                CDaoDatabase* db, UserMessage* told)
{
    // The row number comes last and only settles the order of lines with the same subject and item
    // texts.
    return LoadRows(false, FormRows(templateNumber, form, unit),
                    SortOrder::ByColumns({QStringLiteral("bs0"), QStringLiteral("bs2"), QStringLiteral("bs3"),
                                          QStringLiteral("bs4"), QStringLiteral("nr")}),
                    rows, db, told);
}

// The plain table is just LoadFormRows. The summed one uses bs1 as its marker: filled means a
// loaded row, empty means a total line. Marking and totalling run over the whole list, so rows
// already in it on entry would be treated as loaded ones too.
int DeptBudgetRow::LoadTable(const DimLevels& levels, bool summed, int decimals, int templateNumber, int form,
                             const QString& unit, DeptBudgetRowArray& rows, CDaoDatabase* db, UserMessage* told)
{
    if (!summed) {
        return LoadFormRows(templateNumber, form, unit, rows, db, told);
    }
    // The order stops at bs4 because nr is not among the grouped columns. Sorting by subject first
    // is required by InsertSubjectTotals, which compares neighbouring rows.
    LoadRows(true, FormRows(templateNumber, form, unit),
             SortOrder::ByColumns(
                 {QStringLiteral("bs0"), QStringLiteral("bs2"), QStringLiteral("bs3"), QStringLiteral("bs4")}),
             rows, db, told);
    for (DeptBudgetRow& row : rows) {
        // Replaces whatever bs1 held. A loaded row left with an empty bs1 would be taken for a
        // total line and have later rows added to its own figures.
        row.m_texts[1] = QStringLiteral("实体行");
    }
    InsertSubjectTotals(rows, levels);
    AccumulateSubjectTotals(rows, decimals);
    return int(rows.size());
}

// A line made by InsertSubjectTotals also has these three texts empty, which is what lets the
// climb there go on from a new line to its parent.
bool DeptBudgetRow::IsDetailRow() const
{
    return m_texts[2].isEmpty() && m_texts[3].isEmpty() && m_texts[4].isEmpty();
}

void DeptBudgetRow::InsertSubjectTotals(DeptBudgetRowArray& rows, const DimLevels& levels)
{
    // Runs from the end so that an insertion at i only shifts rows already handled; the positions
    // still to be visited stay valid.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        while (true) {
            const DeptBudgetRow& row = rows[i];
            const QString code = row.m_texts[0];
            // Only the first row of a subject may get a line above it. A code shorter than two
            // characters has nothing after its group digit and ends the climb.
            if ((i > 0 && rows[i - 1].m_texts[0] == code) || code.size() < 2) {
                break;
            }
            // A row with item texts needs a total for its own subject first; a subject's own line
            // goes straight to the parent.
            const QString total = row.IsDetailRow() ? levels.ParentCode(code) : code;
            // When the row above already lies under that total, the line belongs further up and is
            // left to an earlier row. Taking "2201" as parent of both "220101" and "220102", the
            // second adds no "2201" line because the first stands above it.
            if (total.size() < 2 || (i > 0 && rows[i - 1].m_texts[0].startsWith(total))) {
                break;
            }
            DeptBudgetRow line;
            line.m_texts[0] = total;
            // The new line now stands at i, so the next round examines it in turn. A first row
            // "220101" with item texts thus gets a "220101" line, then a "2201" line above that,
            // until the code is too short.
            rows.insert(i, line);
        }
    }
}

// Works from the top down, and that order prevents double counting: the total lines below are
// still zero when an upper one adds them. From the bottom up, "2201" would add both the filled
// total of "220101" and the rows beneath it.
void DeptBudgetRow::AccumulateSubjectTotals(DeptBudgetRowArray& rows, int decimals)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].m_texts[1].isEmpty()) {
            continue;
        }
        const QString code = rows[i].m_texts[0];
        for (qsizetype j = i + 1; j < rows.size(); ++j) {
            if (!rows[j].m_texts[0].startsWith(code)) {
                continue;
            }
            for (int k = 0; k < kValues; ++k) {
                // Rounded after each addition, so the running total keeps to the requested
                // decimals.
                rows[i].m_values[k] = RoundTo(rows[i].m_values[k] + rows[j].m_values[k], decimals);
            }
        }
    }
}

Condition DeptBudgetRow::AnyTemplateCondition(CDaoDatabase* db)
{
    // Each next number is one step along the index.
    const QString flagColumn = QStringLiteral("nFlag");
    QList<qint64> flags;
    Condition after = Condition::IsNotNull(flagColumn);
    // With flags 3, 3, 7 the first query yields 3, the next asks for numbers above 3 and yields 7,
    // and the third finds nothing and ends the loop. It takes one query per distinct number plus
    // one.
    while (true) {
        CDaoRowReader rows(db, QStringLiteral("Select Top 1 nFlag From BmYs ") + after.BoundWhere() +
                                   QStringLiteral(" Order By nFlag"),
                           after.Params());
        if (!rows.MoveNext()) {
            break;
        }
        flags << rows.GetInt(0);
        after = Condition::Greater(flagColumn, flags.last());
    }
    const Condition listed = Condition::InNumbers(flagColumn, flags);
    // The walk starts from rows that are not NULL and compares by size, so rows without a template
    // number have to be looked for separately.
    if (Table()->Count(db, Condition::IsNull(flagColumn)) > 0) {
        return listed || Condition::IsNull(flagColumn);
    }
    return listed;
}

// Entries at the same position of the two appended lists form a pair. Unlike LoadRows, this does
// not catch an engine error.
int DeptBudgetRow::ListFormsAndUnits(QStringList& units, QList<int>& forms, CDaoDatabase* db)
{
    RecordRows<DeptBudgetRow> read(Table(), db, QStringLiteral("Select distinct nForm,DNO From BmYs"), {});
    DeptBudgetRow pair;
    int n = 0;
    while (read.Next(pair)) {
        units << pair.m_unit;
        forms << pair.m_form;
        ++n;
    }
    return n;
}

// Turns "3:1;2" into "iif(nForm=3,bd1+bd2,0)": the figures count only in rows of form 3, and other
// rows add 0 to the sum. The term is changed only on success.
bool DeptBudgetRow::ConvertFetchTerm(QString& term)
{
    const qsizetype colon = term.indexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return false;
    }
    const QString form = term.left(colon);
    QString columns = term.mid(colon + 1);
    // A leading, trailing or doubled ";" would leave a "bd" without its number once the separators
    // are replaced.
    if (columns.isEmpty() || !IsAllDigits(form) || !IsAllDigits(QString(columns).remove(QLatin1Char(';'))) ||
        columns.startsWith(QLatin1Char(';')) || columns.endsWith(QLatin1Char(';')) ||
        columns.contains(QStringLiteral(";;"))) {
        return false;
    }
    const QStringList fields = columns.split(QLatin1Char(';'));
    for (const QString& f : fields) {
        // Figures are numbered from 0, so bd24 is the last one and "3:25" is refused.
        if (f.toInt() >= kValues) {
            return false;
        }
    }
    columns.replace(QLatin1Char(';'), QStringLiteral("+bd"));
    term = QStringLiteral("iif(nForm=%1,bd%2,0)").arg(form, columns);
    return true;
}

// Cuts the text at each colon, widens the cut to the digits before it and the column list after
// it, and copies what lies between terms unchanged. Operators and parentheses are not checked for
// balance; a formula the engine refuses surfaces as its exception when the query runs.
bool DeptBudgetRow::ExpandFetchFormula(QString& formula)
{
    QString rest = RemoveChars(formula, u" \n\t\r");
    // Anything but the fetch terms' own characters would reach the query.
    if (!std::all_of(rest.begin(), rest.end(), IsFormulaChar)) {
        return false;
    }
    QString result;
    qsizetype colon;
    while ((colon = rest.indexOf(QLatin1Char(':'))) >= 0) {
        // For "3:1;2+5:4" the first colon is at 1, start goes back to 0 and end stops at the "+"
        // at 5. The term is "3:1;2" and "+5:4" remains for the next round.
        qsizetype start = colon;
        while (start > 0 && rest[start - 1].isDigit()) {
            --start;
        }
        if (start == colon) {
            return false;
        }
        qsizetype end = colon + 1;
        while (end < rest.size() && (rest[end].isDigit() || rest[end] == QLatin1Char(';'))) {
            ++end;
        }
        QString term = rest.mid(start, end - start);
        if (!ConvertFetchTerm(term)) {
            return false;
        }
        // Converted text moves to result and is not scanned again; the loop ends when rest has no
        // colon left.
        result += rest.left(start) + term;
        rest = rest.mid(end);
    }
    // A plain number between terms is a constant; a ";" outside a term is not.
    if (rest.contains(QLatin1Char(';')) || result.contains(QLatin1Char(';'))) {
        return false;
    }
    formula = result + rest;
    return true;
}

// Groups the formula's sum by unit and subject and turns each group into an indicator row of the
// given item. An empty formula succeeds and adds nothing. This object serves as the template for
// the copies, so it ends up holding the last figures read.
bool IndicatorRow::FetchFromDepartmentBudgets(const QString& unitPrefix, const QString& itemCode,
                                              const QString& itemPath, IndicatorRowArray& rows, CDaoDatabase* db)
{
    QString formula = itemPath;
    if (formula.trimmed().isEmpty()) {
        return true;
    }
    DeptBudgetRow work;
    if (!work.ExpandFetchFormula(formula)) {
        return false;
    }
    // The sum stands in the first figure of a department budget row, which
    // reads the unit and subject beside it through the table's declaration.
    QString sql = QStringLiteral("Select sum(%1) As bd0,DNO,bs0 From BmYs").arg(formula);
    if (!unitPrefix.isEmpty()) {
        sql += QStringLiteral(" Where ") + UnitPrefixCondition(unitPrefix);
    }
    sql += QStringLiteral(" Group By DNO,bs0 Order By DNO,bs0");
    IndicatorRowArray fetched;
    try {
        RecordRows<DeptBudgetRow> read(DeptBudgetRow::Table(), db, sql, {});
        // Fields the loop does not set stay cleared in each copy.
        Clear();
        while (read.Next(work)) {
            MY = work.m_values[0];
            // Sums that cancel out to nearly nothing yield no indicator row.
            if (std::fabs(MY) >= 1e-6) {
                KNO4 = work.m_unit;
                KNO0 = work.m_texts[0];
                KNO2 = itemCode;
                if (!KNO0.isEmpty() && !KNO4.isEmpty()) {
                    fetched << *this;
                }
            }
        }
    } catch (const CDaoException&) {
        return false;
    }
    // Reached only when the whole result was read, so a failure adds no partial result.
    rows << fetched;
    return true;
}

// Goes from checks without questions, through the questions, to the writing, and returns false at
// the first step that fails or is declined. Until the transaction at the end, db is only read.
bool DeptBudgetRow::CheckAndImport(CDaoDatabase* file, CDaoDatabase* db, const UserQuestion& ask,
                                   QList<UserMessage>* told)
{
    // Returns false so that a refusal can be reported and returned in one statement.
    const auto tell = [&](const QString& text, unsigned style) {
        if (told) {
            told->append({text, style});
        }
        return false;
    };
    const auto asked = [&](const QString& question) {
        return ask && ask({question, fw::MB_YESNO | fw::MB_ICONQUESTION});
    };
    // The amounts come from outside: the file is refused before anything is
    // asked or written when one of them cannot be taken.
    const QString refused = RefusedFileAmount(file);
    if (!refused.isEmpty()) {
        return tell(refused, fw::MB_OK | fw::MB_ICONERROR);
    }
    DeptBudgetRowArray rows;
    UserMessage unreadable;
    // Uses the table declaration on the file's own BmYs. A failed load leaves rows empty, so its
    // message is followed by the one for a file without data.
    LoadRows(false, Condition(), SortOrder(), rows, file, &unreadable);
    if (!unreadable.IsEmpty() && told) {
        told->append(unreadable);
    }
    if (rows.isEmpty()) {
        return tell(QStringLiteral("报入数据文件中不含有数据！"), fw::MB_OK | fw::MB_ICONINFORMATION);
    }
    QStringList units, subjects;
    QList<int> forms;
    for (const DeptBudgetRow& row : rows) {
        if (!units.contains(row.m_unit)) {
            units << row.m_unit;
        }
        // A row may come without a subject, so an empty one is not looked up. Units are collected
        // as they stand.
        if (!row.m_texts[0].isEmpty() && !subjects.contains(row.m_texts[0])) {
            subjects << row.m_texts[0];
        }
        if (!forms.contains(row.m_form)) {
            forms << row.m_form;
        }
    }
    // Codes of the file are looked up as bound values.
    auto itemExists = [&](const QString& code) {
        return SelectLong(db, QStringLiteral("Select Count(*) From PRG Where KNO=?"), {code}) > 0;
    };
    // Gathers all the missing codes into one message. True means refused, and the "||" below then
    // skips the subjects once a unit is missing. Codes are shown without their first character,
    // the group digit.
    auto refuseMissing = [&](const QStringList& codes, const QString& head) {
        QString missing;
        for (const QString& code : codes) {
            if (!itemExists(code)) {
                missing += code.mid(1) + QLatin1Char('\t');
            }
        }
        if (missing.isEmpty()) {
            return false;
        }
        tell(head + missing, fw::MB_OK | fw::MB_ICONERROR);
        return true;
    };
    if (refuseMissing(units, QStringLiteral("报入数据中下列代码对应的单位不存在，不能导入数据！\n")) ||
        refuseMissing(subjects, QStringLiteral("报入数据中下列代码对应的预算科目不存在，不能导入数据！\n"))) {
        return false;
    }
    QString missingForms;
    for (int form : forms) {
        if (FormTables().first().Count(db, Condition::Equals(QStringLiteral("nForm"), form)) == 0) {
            missingForms += QString::number(form) + QLatin1Char('\t');
        }
    }
    if (!missingForms.isEmpty()) {
        return tell(QStringLiteral("报入数据中下列表号对应的表格不存在，不能导入数据！\n") + missingForms,
                    fw::MB_OK | fw::MB_ICONERROR);
    }
    QStringList names;
    // Kept in step with units, so names[i] is the name of units[i] in both questions.
    for (const QString& unit : units) {
        names << SelectText(db, QStringLiteral("Select Rtrim(Na) From PRG Where KNO=?"), {unit});
    }
    QString overwrite;
    int listed = 0;
    for (qsizetype i = 0; i < units.size(); ++i) {
        // Counts over every template and form and over units below this one, the same reach as the
        // delete further down.
        if (Table()->Count(db, Condition::BeginsWith(QStringLiteral("DNO"), units[i])) == 0) {
            continue;
        }
        // The limit is on the position in the file's units, not on the lines written. Existing
        // data of any unit after the fifteenth is shown by a single dotted line, which still
        // counts as listed, so the overwrite question is asked.
        if (i >= kListedUnits) {
            overwrite += QStringLiteral("……………………\n");
            ++listed;
            break;
        }
        overwrite += QStringLiteral("%1 ---- %2\n").arg(units[i].mid(1), names[i]);
        ++listed;
    }
    if (listed > 0 && !asked(QStringLiteral("报入数据中下列单位的数据已存在，覆盖吗？\n") + overwrite)) {
        return false;
    }
    QString confirm = QStringLiteral("报入数据中含下列单位的数据，继续吗？\n");
    for (qsizetype i = 0; i < units.size() && i < kListedUnits; ++i) {
        confirm += QStringLiteral("%1 ---- %2\n").arg(units[i].mid(1), names[i]);
    }
    // The figure is the number of all units in the file, including those named above it.
    if (units.size() > kListedUnits) {
        confirm += QStringLiteral("等%1个单位\n").arg(units.size());
    }
    if (!asked(confirm)) {
        return false;
    }
    // All of it or nothing: a refused row ends the import with the engine's
    // message and leaves BmYs as it was.
    try {
        RunInTransaction(db, [&] {
            // The deletes must be finished before the first insert. They reach units below as
            // well, so deleting "9101" after "910101" had been inserted would remove the new rows.
            for (const QString& unit : units) {
                Table().Delete(db, Condition::BeginsWith(QStringLiteral("DNO"), unit));
            }
            for (const DeptBudgetRow& row : rows) {
                if (row.HasValues()) {
                    // Executed directly rather than through Insert, which would swallow the
                    // exception that has to leave this block for the transaction to be undone.
                    db->Execute(row.InsertStatement(), dbFailOnError, row.InsertValues());
                }
            }
        });
    } catch (const CDaoException& e) {
        // As an engine error reaching the command loop is shown.
        return tell(QString::fromUtf8(e.what()), fw::MB_ICONSTOP);
    }
    return true;
}

QString DeptBudgetRow::LastImportPath(CDaoDatabase* db)
{
    return LastFolder(ParamCode::DeptBudgetImportNumber, db);
}

void DeptBudgetRow::RememberImportPath(const QString& path, CDaoDatabase* db)
{
    // Written under the same parameter number that LastImportPath reads; the two must change
    // together.
    RememberLastFolder(ParamCode::DeptBudgetImportNumber, QStringLiteral("部门预算数据文件位置"), path, db);
}
