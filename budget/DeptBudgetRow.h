#pragma once
// One department budget row of BmYs (a unit's line of a form of the
// department budget table: subject, item texts and 25 figures), and the
// table operations called on it: store, delete, count, the plain and the
// summed load with subject totals, the fetch formulas of indicator
// categories and the import of department budget data files (".dpx").
#include "core/UserMessage.h"
#include "platform/jet/DaoTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class Condition;
class DimLevels;
class SortOrder;
class DeptBudgetRow;
template <class Record>
class RecordTable;

using DeptBudgetRowArray = QList<DeptBudgetRow>;

class DeptBudgetRow {
public:
    static constexpr int kTexts = 5;
    static constexpr int kValues = 25;

    // BmYs, each column mapped to its field.
    static const RecordTable<DeptBudgetRow>& Table();

    DeptBudgetRow();
    DeptBudgetRow(const DeptBudgetRow& other) = default;
    DeptBudgetRow& operator=(const DeptBudgetRow& other) = default;
    virtual ~DeptBudgetRow();

    void Clear();
    // Stores the row unless its 25 values are all 0 within 1e-7; after an
    // engine refusal FALSE, told naming the statement.
    bool Insert(CDaoDatabase* db, UserMessage* told = nullptr);
    // Insert for each row in order; the ones refused are skipped, each
    // refusal appended to told.
    void InsertRows(const DeptBudgetRowArray& rows, CDaoDatabase* db, QList<UserMessage>* told = nullptr);
    // The rows of the form of the unit and of every unit whose code begins
    // with it.
    void DeleteRows(int templateNumber, int form, const QString& unit, CDaoDatabase* db);
    // form -1: every form; an empty unit: every unit.
    int CountRows(int templateNumber, int form, const QString& unit, CDaoDatabase* db);
    // Appends the rows the condition selects in the order of BmYs columns
    // given, summed per form, subject and item texts when summed; the list's
    // count, or 0 after an engine error, told naming the statement as it ran
    // (the list as it was). A column BmYs does not declare is refused
    // (CDaoException) before anything runs.
    int LoadRows(bool summed, const Condition& condition, const SortOrder& order, DeptBudgetRowArray& rows,
                 CDaoDatabase* db, UserMessage* told = nullptr);
    int LoadFormRows(int templateNumber, int form, const QString& unit, DeptBudgetRowArray& rows, CDaoDatabase* db,
                     UserMessage* told = nullptr);
    // What the department budget view shows: the plain rows of the unit
    // prefix, or the summed rows with a total line above each subject's
    // lines and each missing ancestor subject, the subjects' levels those of
    // the level table given. An engine error goes to told as LoadRows says.
    int LoadTable(const DimLevels& levels, bool summed, int decimals, int templateNumber, int form, const QString& unit,
                  DeptBudgetRowArray& rows, CDaoDatabase* db, UserMessage* told = nullptr);
    // A condition naming every template number BmYs holds (NULL included),
    // so that a sum over every template is read along the index that leads
    // with nFlag rather than by a scan of every row.
    static Condition AnyTemplateCondition(CDaoDatabase* db);
    // The distinct (unit, form) pairs of BmYs; their number.
    int ListFormsAndUnits(QStringList& units, QList<int>& forms, CDaoDatabase* db);
    // All three item texts empty: the subject's own line.
    bool IsDetailRow() const;
    // Inserts the total lines of the summed table (their bs1 empty): a
    // subject's parent is its code less its last level in the table.
    void InsertSubjectTotals(DeptBudgetRowArray& rows, const DimLevels& levels);
    // Adds to each total line the values of the later lines of its subject.
    void AccumulateSubjectTotals(DeptBudgetRowArray& rows, int decimals);

    // "3:1;2+5:4" becomes "iif(nForm=3,bd1+bd2,0)+iif(nForm=5,bd4,0)"; FALSE
    // for a formula of another shape (only digits, ":", ";", "+-*/%()" and
    // white space are taken), the text then unusable.
    bool ExpandFetchFormula(QString& formula);
    // One term "form:columns"; FALSE without a form number.
    bool ConvertFetchTerm(QString& term);

    // The checks and questions, then the units' rows replaced in one
    // transaction; TRUE when data were imported. The questions go to ask
    // (without one the answer is No); what the operator is to be told is
    // appended to told in order: a file that cannot be read, why the file
    // was refused, or the engine's message when a row was.
    bool CheckAndImport(CDaoDatabase* file, CDaoDatabase* db, const UserQuestion& ask = {},
                        QList<UserMessage>* told = nullptr);
    // The data file imported last ("" before the first import).
    static QString LastImportPath(CDaoDatabase* db);
    static void RememberImportPath(const QString& path, CDaoDatabase* db);

    int m_templateNumber = 0;  // nFlag
    int m_form = 0;            // nForm
    int m_row = 0;             // nr
    QString m_unit;            // DNO, with the group digit 9
    QStringList m_texts;       // bs0 … bs4
    QList<double> m_values;    // bd0 … bd24

private:
    // The statement and values of the row's insert.
    QString InsertStatement() const;
    JetParams InsertValues() const;
    bool HasValues() const;
};
